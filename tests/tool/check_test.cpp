// cdmenu-tool check, run as the editors run it: on a small disc made here, clean and then
// with one mistake of each kind, and on the sample disc.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tool_test_support.hpp"

namespace {

namespace fs = std::filesystem;

using cdmenu::tool::testing::kSampleDisc;

using cdmenu::tool::testing::read_file;
using cdmenu::tool::testing::run_tool;
using cdmenu::tool::testing::RunResult;

// The Polish letters of the fixtures, from UTF-8 to Windows-1250; the rest is ASCII.
std::string cp1250(std::string_view utf8) {
  // Each of these letters takes two bytes in UTF-8 and one in Windows-1250, so converting shortens
  // the text. That matters for the columns the tests expect, which count the bytes of the
  // converted file.
  static const std::pair<std::string_view, char> kLetters[] = {
      {"ą", '\xB9'}, {"ć", '\xE6'}, {"ę", '\xEA'}, {"ł", '\xB3'}, {"ń", '\xF1'}, {"ó", '\xF3'},
      {"ś", '\x9C'}, {"ź", '\x9F'}, {"ż", '\xBF'}, {"Ą", '\xA5'}, {"Ć", '\xC6'}, {"Ę", '\xCA'},
      {"Ł", '\xA3'}, {"Ń", '\xD1'}, {"Ó", '\xD3'}, {"Ś", '\x8C'}, {"Ź", '\x8F'}, {"Ż", '\xAF'}};
  std::string out;
  // The loop has no step of its own: a replaced letter moves i past both of its bytes, and
  // anything else is copied one byte at a time below. A character that is missing from the table
  // therefore goes through as its raw UTF-8 bytes.
  for (std::size_t i = 0; i < utf8.size();) {
    bool replaced = false;
    for (const auto& [letter, byte] : kLetters) {
      if (utf8.substr(i, letter.size()) == letter) {
        out += byte;
        i += letter.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += utf8[i++];
  }
  return out;
}

// A finding as read back from the tool's printed output. Line and column stay 0 when the output
// gives no place, which can't be mistaken for a real one because places count from 1.
struct Finding {
  std::string file;
  int line = 0;
  int column = 0;
  std::string severity;
  std::string message;
};

std::ostream& operator<<(std::ostream& out, const Finding& f) {
  return out << f.file << ":" << f.line << ":" << f.column << ": " << f.severity << ": "
             << f.message;
}

// Turns the tool's text output back into findings, so that the tests see what an editor sees. It
// also guards the format itself: a line that fits neither form and is not a fix fails the test
// that called it.
std::vector<Finding> findings_of(const std::string& output) {
  // This form has to be tried first. The looser one below would also match a line with a place,
  // since its file part takes any characters but blanks: "a.xml:3:5: error: x" would give a file
  // called "a.xml:3:5" and no place.
  static const std::regex with_place(R"(^(\S+):(\d+):(\d+): (error|warning): (.*)$)");
  static const std::regex without_place(R"(^(\S+): (error|warning): (.*)$)");
  std::vector<Finding> findings;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    // The line needs a variable of its own because the match keeps iterators into it. If the
    // output ends without a newline, end is npos, substr stops at the end of the text, and the
    // next statement moves start there so that the loop ends.
    const std::string line = output.substr(start, end - start);
    start = end == std::string::npos ? output.size() : end + 1;
    std::smatch m;
    if (std::regex_match(line, m, with_place)) {
      findings.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), m[4], m[5]});
    } else if (std::regex_match(line, m, without_place)) {
      findings.push_back({m[1], 0, 0, m[2], m[3]});
    } else if (!line.starts_with("    poprawka: ")) {
      // The failure is not fatal, so the remaining lines are still read and the caller can report
      // them.
      ADD_FAILURE() << "a line that is neither a finding nor its fix: " << line;
    }
  }
  return findings;
}

// A small disc the menu starts from without a single finding: the sample disc's skins,
// pictures, font, templates and static pages, and a catalogue of its own.
class TestDisc {
 public:
  // Starts from the sample disc's files and replaces just what the tests need to control: the
  // catalogue, the archive and one program. The folders are made first because copy_file does not
  // create them. A test then spoils one thing, and what check says can be put down to that change.
  TestDisc() {
    const fs::path disc = root();
    fs::create_directories(disc / "cdmenu" / "archiwum");
    for (const auto& entry : fs::directory_iterator(kSampleDisc / "cdmenu")) {
      // The sample's own catalogue is skipped because it names programs that are not copied here.
      // Subfolders are skipped too, and with them the sample's archive, which gets its own
      // contents below.
      if (entry.is_regular_file() && entry.path().filename() != "index.xml") {
        fs::copy_file(entry.path(), disc / "cdmenu" / entry.path().filename());
      }
    }
    const fs::path pictures = kSampleDisc / "programy" / "czysciciel";
    fs::create_directories(disc / "programy" / "edytor");
    // The icon and the screenshot are borrowed from another program of the sample disc. The
    // catalogue names "ekran1.jpg" itself, while the icon is expected under this name for a
    // program with hit="1".
    for (const char* name : {"ikona.jpg", "ekran1.jpg"}) {
      fs::copy_file(pictures / name, disc / "programy" / "edytor" / name);
    }
    // The content matters: check looks into an installer to see whether it is a program. A script
    // that starts with "#!" passes, and the InstallerNotAProgram case below overwrites it with
    // plain text to get the error.
    write("programy/edytor/setup.exe", "#!/bin/sh\nexit 0\n");
    // The part after the semicolon is the catalogue's file name without ".xml", so this line leads
    // to the file written next. The two have to change together, or the disc is no longer free of
    // findings.
    write("cdmenu/archiwum/index.d", "CD 11/2026;cd1126\r\n");
    // The folder "programy\stary" is not created, yet the disc must give no finding: an installer
    // missing from a past issue is not reported as one of the current issue would be.
    write("cdmenu/archiwum/cd1126.xml", catalogue_text(kArchivedProgram));
    write("cdmenu/index.xml", catalogue_text(kProgram));
  }
  fs::path root() const { return folder_.path(""); }

  // For text written in this source, which is UTF-8. Text that is already in Windows-1250, or that
  // must stay UTF-8, goes through write_bytes instead.
  void write(const std::string& path, std::string_view utf8) const {
    folder_.write(path, cp1250(utf8));
  }
  // Writes the bytes as they are. The table of mistakes depends on this: its text has been
  // converted and measured before it is written, and the Utf8Catalogue case would lose its mistake
  // in a conversion.
  void write_bytes(const std::string& path, std::string_view bytes) const {
    folder_.write(path, bytes);
  }

  static std::string catalogue_text(std::string_view programs) {
    return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
           "<cd wydanie=\"12/2026\" nazwa=\"Płyta testowa\">\r\n"
           "  <grupa nazwa=\"Biuro\" kolor=\"$CC6633\">\r\n" +
           std::string(programs) +
           "  </grupa>\r\n"
           "</cd>\r\n";
  }

  // Correct in the points that the mistakes below break one by one: sciezka stands before hit,
  // opis begins with CDATA, the status is one of the listed licences, the requirements can be
  // read, and the installer, icon and screenshot exist in the same letter case. Changing it can
  // give the clean disc a finding.
  static constexpr std::string_view kProgram =
      "    <program nazwa=\"Edytor Łatwy\" sciezka=\"programy\\edytor\" hit=\"1\" wersja=\"2\">\r\n"
      "      <exe>programy\\edytor\\setup.exe</exe>\r\n"
      "      <zajawka>Pisze teksty.</zajawka>\r\n"
      "      <opis><![CDATA[<b>Edytor</b> tekstów.]]></opis>\r\n"
      "      <status>freeware</status>\r\n"
      "      <wymagania>95/98/ME/2K/XP;Pentium 200 MHz;32 MB</wymagania>\r\n"
      "      <internet>http://edytor.example.com</internet>\r\n"
      "      <producent>Soft-Kraków</producent>\r\n"
      "      <screenshot>ekran1.jpg</screenshot>\r\n"
      "    </program>\r\n";

  // Has no hit and no screenshot, so no picture is expected for it.
  static constexpr std::string_view kArchivedProgram =
      "    <program nazwa=\"Edytor Stary\" sciezka=\"programy\\stary\" wersja=\"1\">\r\n"
      "      <exe>programy\\stary\\setup.exe</exe>\r\n"
      "      <opis><![CDATA[Poprzednia wersja.]]></opis>\r\n"
      "      <status>freeware</status>\r\n"
      "    </program>\r\n";

 private:
  cdmenu::test_support::TempDisc folder_;
};

// ---- the clean disc, the sample disc and the command line ------------------------------------

TEST(CheckCommand, CleanDiscHasNoFinding) {
  // The base of the tests that follow: if this one fails, they may be reporting the disc's own
  // findings and not the mistake they make.
  const TestDisc disc;
  const RunResult run = run_tool(disc.root(), {"check"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
}

// Whether a finding of the file mentions the text.
bool mentions(const std::vector<Finding>& findings, std::string_view file, std::string_view text) {
  // The file must be equal, while the text may stand anywhere in the message, so the wording
  // around it can change freely.
  return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
    return f.file == file && f.message.find(text) != std::string::npos;
  });
}

// The sample disc is what a reader sees first: its one gap is a missing installer, and its
// archive is whole, so that a search of all past issues opens no message.
TEST(CheckCommand, SampleDiscHasNoErrorAndWarnsOnlyOfItsMissingInstaller) {
  // Runs on the sample disc in place, without a copy, because check is given nothing to change
  // here.
  const RunResult run = run_tool(kSampleDisc, {"check"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<Finding> findings = findings_of(run.out);
  for (const Finding& finding : findings) EXPECT_EQ(finding.severity, "warning") << finding;
  EXPECT_TRUE(mentions(findings, "cdmenu/index.xml", "programy\\pisanie\\setup.exe")) << run.out;
  // With the one expected warning found above, a count of 1 shows that there is no other.
  EXPECT_EQ(findings.size(), 1u) << run.out;
}

TEST(CheckCommand, WarnsOfAPastIssueWhoseCatalogueIsMissing) {
  // A copy, because the test overwrites the archive's index. A missing past issue is a warning, so
  // the status stays 0, and the message gives the full path built from "cd0926" and not just the
  // name in the index.
  cdmenu::test_support::TempDisc disc(cdmenu::test_support::Start::SampleDiscCopy);
  disc.write("cdmenu/archiwum/index.d", "CD 09/2026;cd0926\r\nCD 10/2026;cd1026\r\n");
  const RunResult run = run_tool(disc.root(), {"check"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(
      mentions(findings_of(run.out), "cdmenu/archiwum/index.d", "cdmenu/archiwum/cd0926.xml"))
      << run.out;
}

// The catalogue's one flaw is an installer that does not exist, which is a warning. The same disc
// therefore ends with status 0, and with 1 once --strict makes warnings count.
TEST(CheckCommand, StrictFailsOnWarnings) {
  TestDisc disc;
  disc.write("cdmenu/index.xml",
             TestDisc::catalogue_text("    <program nazwa=\"A\" sciezka=\"programy\\edytor\">\r\n"
                                      "      <exe>programy\\edytor\\brak.exe</exe>\r\n"
                                      "    </program>\r\n"));
  EXPECT_EQ(run_tool(disc.root(), {"check"}).status, 0);
  EXPECT_EQ(run_tool(disc.root(), {"check", "--strict"}).status, 1);
}

// The disc is spoiled twice on purpose, to get both kinds of finding: hit before sciezka gives an
// error with a line and column, and the removed template gives one without. Both changes are made
// before the first run, so the two formats describe the same disc.
TEST(CheckCommand, JsonListsTheSameFindingsWithNullsForNoPlace) {
  TestDisc disc;
  disc.write("cdmenu/index.xml",
             TestDisc::catalogue_text(
                 "    <program nazwa=\"A\" hit=\"1\" sciezka=\"programy\\edytor\">\r\n"
                 "      <exe>programy\\edytor\\setup.exe</exe>\r\n"
                 "    </program>\r\n"));
  fs::remove(disc.root() / "cdmenu" / "szukaj.tmpl");
  const RunResult text = run_tool(disc.root(), {"check"});
  const RunResult json = run_tool(disc.root(), {"check", "--format", "json"});
  EXPECT_EQ(json.status, 1);
  ASSERT_TRUE(json.out.starts_with("[")) << json.out;
  EXPECT_TRUE(json.out.ends_with("]\n")) << json.out;
  // The text output serves as the list of what JSON must hold, so the test needs no expected
  // findings of its own. A line of 0 in the parsed text has to appear in JSON as null for both
  // line and column.
  for (const Finding& f : findings_of(text.out)) {
    const std::string place = f.line > 0 ? "\"line\": " + std::to_string(f.line) +
                                               ", \"column\": " + std::to_string(f.column)
                                         : "\"line\": null, \"column\": null";
    // The compared piece ends after the severity. The message is left out because a path in it has
    // backslashes, which JSON writes doubled, so the plain text would not be found.
    EXPECT_NE(json.out.find("{\"file\": \"" + f.file + "\", " + place + ", \"severity\": \"" +
                            f.severity + "\""),
              std::string::npos)
        << f << "\n"
        << json.out;
  }
  EXPECT_NE(json.out.find("\"fix\": \""), std::string::npos);
}

// Status 2 keeps a wrong command line apart from a disc with errors, which gives 1, so a script
// can tell them from each other.
TEST(CheckCommand, RefusesUnknownArguments) {
  const TestDisc disc;
  EXPECT_EQ(run_tool(disc.root(), {"check", "--format", "xml"}).status, 2);
  EXPECT_EQ(run_tool(disc.root(), {"check", "extra"}).status, 2);
}

// ---- one mistake at a time -------------------------------------------------------------------

// A mistake, the file it is written into, and the finding it must give. "@" in the text
// marks where the finding stands (it is taken out before the file is written); a text
// without "@" expects a finding without a place.
enum class Encoding { Cp1250, Utf8 };

// A case changes the disc through file and text, through also, or through both. The finding is
// expected in file unless reported_file names another, which a case with no file of its own has to
// do.
struct Mistake {
  std::string name;
  std::string file;  // disc path with "/"; empty when only `also` changes the disc
  std::string text;
  std::string severity;
  std::string message;  // a piece of the message
  std::function<void(const TestDisc&)> also = nullptr;
  std::string reported_file = "";  // when the finding names another file
  Encoding encoding = Encoding::Cp1250;
};

std::ostream& operator<<(std::ostream& out, const Mistake& m) {
  return out << m.name;
}

std::string catalogue(std::string_view programs) {
  return TestDisc::catalogue_text(programs);
}

std::string program(std::string_view attributes, std::string_view details) {
  return "    <program " + std::string(attributes) + ">\r\n" + std::string(details) +
         "    </program>\r\n";
}

// Has no hit, so a case built on it needs no icon and can't run into the rule about the order of
// hit and sciezka.
const std::string kGood = "nazwa=\"Edytor\" sciezka=\"programy\\edytor\"";

class CheckFindsMistake : public ::testing::TestWithParam<Mistake> {};

// Works out the place from the marker, so that the table holds no numbers and a text can be edited
// without counting columns again. The tool is then run on the finished disc, and its printed
// output is searched for one finding that agrees in file, place, severity and message.
TEST_P(CheckFindsMistake, NamesItWithItsPlace) {
  const Mistake& mistake = GetParam();
  TestDisc disc;
  // Converted before the marker is looked for, because columns count bytes of the file: a Polish
  // letter before the marker takes two bytes in UTF-8 and would push the column one too far.
  std::string text = mistake.encoding == Encoding::Utf8 ? mistake.text : cp1250(mistake.text);
  const std::size_t marker = text.find('@');
  // These stay 0 without a marker, which is how findings_of stores a finding that has no place.
  int line = 0;
  int column = 0;
  if (marker != std::string::npos) {
    // Taken out before the file is written, or the marker would be a second mistake. What stands
    // before it does not move, so its old index still bounds the count below.
    text.erase(marker, 1);
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < marker; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else if (text[i] != '\r') {
        ++column;
      }
    }
  }
  // Skipped for the cases whose mistake is a removed file; an empty path would name no file to
  // write.
  if (!mistake.file.empty()) disc.write_bytes(mistake.file, text);
  // Comes after the file is written and before the tool runs, so it can add to the mistake, as
  // when the installer is replaced by plain text under a catalogue that names it correctly.
  if (mistake.also) mistake.also(disc);
  const RunResult run = run_tool(disc.root(), {"check"});
  const std::string file = mistake.reported_file.empty() ? mistake.file : mistake.reported_file;
  const std::vector<Finding> findings = findings_of(run.out);
  // One matching finding is enough and others may stand beside it, because a mistake can have side
  // effects: a program reduced to one element may be reported for more than the case is about.
  const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
    return f.file == file && f.line == line && f.column == column &&
           f.severity == mistake.severity && f.message.find(mistake.message) != std::string::npos;
  });
  EXPECT_TRUE(found) << "expected " << file << ":" << line << ":" << column << ": "
                     << mistake.severity << ": …" << mistake.message << "…\ngot:\n"
                     << run.out;
  // Also guards the severity of the side effects: a case that expects a warning must give no error
  // at all, or the status would be 1.
  EXPECT_EQ(run.status, mistake.severity == "error" ? 1 : 0) << run.out;
}

// A sound installer and description, for cases whose mistake lies in the attributes or outside the
// program.
const std::string kDetails =
    "      <exe>programy\\edytor\\setup.exe</exe>\r\n"
    "      <opis><![CDATA[Opis.]]></opis>\r\n";

// The marker shows where an editor should look: at the attribute when its value or order is wrong,
// at the element when an attribute is missing. Small differences decide: "1 " is no integer
// because of one blank, and "$CC6633" is a colour where "#3366CC" is not. In the apostrophe case
// "Rock'n Soft" holds one apostrophe, an odd number, so the quote it opens hides the reference
// that follows the producer in the changed template; the finding stands at the program, not at the
// producer.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, CheckFindsMistake,
    ::testing::Values(
        Mistake{"XmlError", "cdmenu/index.xml",
                catalogue(program("nazwa=\"Edytor\" sciezka=@programy", "")), "error", "błąd XML"},
        Mistake{"HitBeforeSciezka", "cdmenu/index.xml",
                catalogue(program("nazwa=\"E\" @hit=\"1\" sciezka=\"programy\\edytor\"", kDetails)),
                "error", "hit stoi przed sciezka"},
        Mistake{"KolorBeforeNazwa", "cdmenu/index.xml",
                "<cd>\r\n  <grupa @kolor=\"255\" nazwa=\"Biuro\">\r\n" + program(kGood, kDetails) +
                    "  </grupa>\r\n</cd>\r\n",
                "error", "kolor stoi przed nazwa"},
        Mistake{"KolorMissing", "cdmenu/index.xml",
                "<cd>\r\n  @<grupa nazwa=\"Biuro\">\r\n" + program(kGood, kDetails) +
                    "  </grupa>\r\n</cd>\r\n",
                "error", "bez atrybutu kolor"},
        Mistake{"KolorDoubled", "cdmenu/index.xml",
                "<cd>\r\n  <grupa nazwa=\"Biuro\" kolor=\"1\" @kolor=\"2\">\r\n" +
                    program(kGood, kDetails) + "  </grupa>\r\n</cd>\r\n",
                "error", "atrybut kolor powtórzony"},
        Mistake{"NazwaMissing", "cdmenu/index.xml",
                "<cd>\r\n  @<grupa kolor=\"1\">\r\n" + program(kGood, kDetails) +
                    "  </grupa>\r\n</cd>\r\n",
                "error", "bez atrybutu nazwa"},
        Mistake{"DetailOutsideProgram", "cdmenu/index.xml",
                catalogue(program(kGood, kDetails) + "    @<zajawka>Sama.</zajawka>\r\n"), "error",
                "stoi poza <program>"},
        Mistake{"DetailBeforeAnyProgram", "cdmenu/index.xml",
                catalogue("    @<status>freeware</status>\r\n" + program(kGood, kDetails)), "error",
                "przed pierwszym <program>"},
        Mistake{"ProgramBeforeAnyGrupa", "cdmenu/index.xml",
                "<cd>\r\n  @<program nazwa=\"A\" sciezka=\"programy\\edytor\"/>\r\n</cd>\r\n",
                "error", "przed pierwszą <grupa>"},
        Mistake{"OpisWithoutCdata", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<opis>Zwykły tekst.</opis>\r\n")), "error",
                "opis bez sekcji CDATA"},
        Mistake{"OpisStartingWithText", "cdmenu/index.xml",
                catalogue(program(kGood, "      <opis>@Wstęp <![CDATA[Opis.]]></opis>\r\n")),
                "error", "nie od sekcji CDATA"},
        Mistake{"ElementNameInOtherCase", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<Opis><![CDATA[Opis.]]></Opis>\r\n")), "error",
                "rozróżnia wielkość liter"},
        Mistake{"HitNotAnInteger", "cdmenu/index.xml",
                catalogue(program("nazwa=\"E\" sciezka=\"programy\\edytor\" @hit=\"1 \"", kDetails)),
                "error", "nie jest liczbą całkowitą"},
        Mistake{"HtmlColour", "cdmenu/index.xml",
                "<cd>\r\n  <grupa nazwa=\"Biuro\" @kolor=\"#3366CC\">\r\n" +
                    program(kGood, kDetails) + "  </grupa>\r\n</cd>\r\n",
                "error", "nie jest liczbą całkowitą"},
        Mistake{"MarkupInTextDetail", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<zajawka>Nowy <b>edytor</b></zajawka>\r\n")),
                "error", "wartość będzie pusta"},
        Mistake{"ExeWithBlanks", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<exe> programy\\edytor\\setup.exe </exe>\r\n")),
                "error", "spacje"},
        Mistake{"InstallerNotAProgram", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<exe>programy\\edytor\\setup.exe</exe>\r\n")),
                "error", "nie jest programem",
                [](const TestDisc& d) { d.write("programy/edytor/setup.exe", "tekst"); }},
        Mistake{"InstallerMissing", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<exe>programy\\edytor\\instaluj.exe</exe>\r\n")),
                "warning", "brak instalatora"},
        Mistake{"ScreenshotMissing", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<screenshot>ekran9.jpg</screenshot>\r\n")),
                "warning", "zrzut ekranu"},
        Mistake{"IconMissing", "cdmenu/index.xml",
                catalogue(program("nazwa=\"E\" sciezka=\"programy\\edytor\" @hit=\"1\"", kDetails)),
                "warning", "ikona polecanego programu",
                [](const TestDisc& d) { fs::remove(d.root() / "programy/edytor/ikona.jpg"); }},
        Mistake{"ScreenshotInOtherCase", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<screenshot>EKRAN1.JPG</screenshot>\r\n")),
                "warning", "inna wielkość liter"},
        Mistake{"InstallerInOtherCase", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<exe>Programy\\Edytor\\SETUP.EXE</exe>\r\n")),
                "warning", "inna wielkość liter"},
        Mistake{"Utf8Catalogue", "cdmenu/index.xml",
                "<cd>\r\n  <grupa nazwa=\"Narz@ędzia\" kolor=\"1\">\r\n  </grupa>\r\n</cd>\r\n",
                "error", "zapisany w UTF-8", nullptr, "", Encoding::Utf8},
        Mistake{"NameTooWideForTwoLines", "cdmenu/index.xml",
                catalogue(program("@nazwa=\"Menedżer Zdjęć Cyfrowych i Filmów Wakacyjnych dla "
                                  "Całej Rodziny\" sciezka=\"programy\\edytor\"",
                                  kDetails)),
                "warning", "nie mieści się w dwóch wierszach"},
        Mistake{"LicenceNotListed", "cdmenu/index.xml",
                catalogue(program(kGood, "      @<status>Freeware</status>\r\n")), "warning",
                "nie ma w cdmenu/licencje.txt"},
        Mistake{"RequirementTheTesterCannotRead", "cdmenu/index.xml",
                catalogue(program(kGood,
                                  "      @<wymagania>XP;Athlon 64 3000+;64 MB</wymagania>\r\n")),
                "warning", "nie sprawdzi"},
        Mistake{"ApostropheHidingALaterReference", "cdmenu/index.xml",
                catalogue("    @<program " + kGood + ">\r\n"
                          "      <exe>programy\\edytor\\setup.exe</exe>\r\n"
                          "      <producent>Rock'n Soft</producent>\r\n"
                          "    </program>\r\n"),
                "error", "nieparzystą liczbę apostrofów",
                [](const TestDisc& d) {
                  // The producer (position 3) now stands before the version (position 1).
                  d.write("cdmenu/element.tmpl",
                          "%opis %wersja %rozmiar <p>%producent %licencja %wymagania %www "
                          "%przyciski %ekrany %wersja\r\n");
                }},
        Mistake{"ArchiveCatalogueMissing", "cdmenu/archiwum/index.d",
                "CD 11/2026;cd1126\r\nCD 10/2026;@cd1026\r\n", "warning", "brak katalogu wydania"},
        Mistake{"ArchivedCatalogueCheckedLikeTheCurrent", "cdmenu/archiwum/cd1126.xml",
                catalogue(program("nazwa=\"Stary\" sciezka=\"programy\\stary\"",
                                  "      @<opis>Bez CDATA.</opis>\r\n")),
                "error", "opis bez sekcji CDATA"}),
    [](const auto& info) { return info.param.name; });

// Positions count from 0, so in a search result the order is %cel, %nazwa, %zajawka at 0, 1 and 2,
// and a template that starts with %nazwa has it at 0. Two macros are too few for three values and
// give an error for the whole file, hence no marker; a fourth is a warning, as it gets no value.
// "x:element0_7" fails because the catalogue has a single program. The cases that remove a file
// name it in reported_file.
INSTANTIATE_TEST_SUITE_P(
    TemplatesAndPages, CheckFindsMistake,
    ::testing::Values(
        Mistake{"FewerMacrosThanPositions", "cdmenu/szukaj.tmpl", "<a href=%cel >%nazwa </a>\r\n",
                "error", "wynik wyszukiwania wypełnia 3"},
        Mistake{"ReferenceHiddenByApostrophe", "cdmenu/szukaj.tmpl",
                "<a href=%cel >%nazwa </a> Rock'n roll @%zajawka\r\n", "error", "jest ukryte"},
        Mistake{"ReferenceInQuotedAttribute", "cdmenu/szukaj.tmpl",
                "<a title=\"@%cel\">x</a> <a href=%cel >%nazwa </a> %zajawka\r\n", "error",
                "stoi w cudzysłowie"},
        Mistake{"ReferenceGluedToTag", "cdmenu/szukaj.tmpl",
                "<a href=%cel ><b>@%nazwa</b></a> %zajawka\r\n", "error",
                "sklejone ze znacznikiem"},
        Mistake{"UnquotedPercentInTag", "cdmenu/start.tmpl",
                "<table width=100@%><tr><td>%lewa </td><td>%prawa </td></tr></table>\r\n", "error",
                "bez cudzysłowu"},
        Mistake{"ReferenceInOtherCase", "cdmenu/szukaj.tmpl",
                "<a href=%cel >%nazwa </a> %zajawka @%Nazwa\r\n", "error",
                "porównuje nazwy dokładnie"},
        Mistake{"MacrosInTheWrongOrder", "cdmenu/szukaj.tmpl",
                "@%nazwa <a href=%cel >x</a> %zajawka\r\n", "error", "stoi na pozycji 0"},
        Mistake{"MacroWithoutValue", "cdmenu/szukaj.tmpl",
                "<a href=%cel >%nazwa </a> %zajawka @%data\r\n", "warning", "nie dostaje wartości"},
        Mistake{"TemplateMissing", "", "", "error", "brak szablonu",
                [](const TestDisc& d) { fs::remove(d.root() / "cdmenu/archelement.tmpl"); },
                "cdmenu/archelement.tmpl"},
        Mistake{"LinkToMissingProgram", "cdmenu/pomoc.html",
                "<html><body><a href=\"@x:element0_7\">program</a></body></html>\r\n", "error",
                "wskazuje program 7"},
        Mistake{"UnknownLinkCommand", "cdmenu/pomoc.html",
                "<html><body><a href=\"@x:start\">start</a></body></html>\r\n", "error",
                "nieznane polecenie"},
        Mistake{"LinkToMissingPage", "cdmenu/pomoc.html",
                "<html><body><a href=\"@kontakt.html\">kontakt</a></body></html>\r\n", "error",
                "cdmenu\\kontakt.html"},
        Mistake{"SkinMissing", "", "", "error", "menu przerwie start",
                [](const TestDisc& d) { fs::remove(d.root() / "cdmenu/przycisk_alfa.bmp"); },
                "cdmenu/przycisk_alfa.bmp"},
        Mistake{"FontMissing", "", "", "error", "brak czcionki",
                [](const TestDisc& d) { fs::remove(d.root() / "cdmenu/MyriadPro-BoldCond.otf"); },
                "cdmenu/MyriadPro-BoldCond.otf"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
