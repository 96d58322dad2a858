// `cdmenu-tool catalogue` and `cdmenu-tool check`, run as a program.

#include <gtest/gtest.h>

#include <optional>

#include "text/cp1250.hpp"
#include "tool_test_support.hpp"

namespace cdmenu::tool {
namespace {

using test_support::Start;
using test_support::TempDisc;
using testing::at;
using testing::json;
using testing::number_of;
using testing::run_tool;
using testing::RunResult;
using testing::text_of;

// ---- catalogue ----------------------------------------------------------------------------------

// A small disc: one category of two programs; the first has its installer (5 bytes), its icon
// and one of its two screenshots.
void write_small_disc(const TempDisc& disc) {
  // The literal is UTF-8 in the source and from_utf8 turns it into the Windows-1250 bytes the disc
  // holds, so the Polish letters in the expected model also prove that they are decoded back.
  disc.write("cdmenu\\index.xml", text::from_utf8(R"(<?xml version="1.0"?>
<cd wydanie="1/2030" nazwa="Płyta">
<grupa nazwa="Gry" kolor="$0080FF">
<program sciezka="p" nazwa="Łamigłówka" hit="1" wersja="1.0">
<exe>p\setup.exe</exe>
<zajawka>Zagadki &amp; łamigłówki</zajawka>
<opis><![CDATA[<b>Opis</b>]]></opis>
<status>freeware</status>
<wymagania>XP;;64</wymagania>
<internet>http://p.example</internet>
<producent>Firma</producent>
<screenshot>a.jpg</screenshot>
<screenshot>b.jpg</screenshot>
</program>
<program nazwa="Drugi" sciezka="q"/>
</grupa>
</cd>
)"));
  // Five bytes here give the expected exe_size of 5. b.jpg is named in the catalogue but not
  // written, so it must drop out of the screenshots. Nothing is written under q, which gives the
  // second program exe_size -1 and no icon.
  disc.write("p\\setup.exe", "12345");
  disc.write("p\\a.jpg", "x");
  disc.write("p\\ikona.jpg", "x");
}

TEST(CatalogueCommand, PrintsTheModelOfTheDisc) {
  TempDisc disc;
  write_small_disc(disc);

  const RunResult result = run_tool(disc.root(), {"catalogue"});

  ASSERT_EQ(result.status, 0) << result;
  // Both sides are parsed before comparing, so the layout of the printed text does not matter. The
  // colour is written blue, green, red and comes out as alpha, red, green, blue: $0080FF becomes
  // FFFF8000. The list_height of 36 equals the two rows of 18.
  EXPECT_EQ(json(result.out), json(R"({"issue_label": "1/2030", "caption": "Płyta",
    "categories": [{"nazwa": "Gry", "kolor": "FFFF8000", "button_width": 91, "list_height": 36,
      "elements": [
        {"nazwa": "Łamigłówka", "wersja": "1.0", "sciezka": "p", "exe": "p\\setup.exe",
         "zajawka": "Zagadki & łamigłówki", "opis": "<b>Opis</b>", "status": "freeware",
         "wymagania": "XP;;64", "internet": "http://p.example", "producent": "Firma",
         "has_icon": true, "exe_size": 5, "screenshots": ["a.jpg"], "hit": true,
         "row_height": 18},
        {"nazwa": "Drugi", "wersja": "", "sciezka": "q", "exe": "", "zajawka": "", "opis": "",
         "status": "", "wymagania": "", "internet": "", "producent": "", "has_icon": false,
         "exe_size": -1, "screenshots": [], "hit": false, "row_height": 18}]}]})"));
}

// The disc has no cdmenu\index.xml, so success shows that the argument replaced the default file.
// The decimal colour 255 fills the lowest byte, which is red, hence FFFF0000.
TEST(CatalogueCommand, ReadsTheFileItIsGiven) {
  TempDisc disc;
  disc.write("cdmenu\\archiwum\\cd1.xml",
             "<cd wydanie=\"x\"><grupa nazwa=\"A\" kolor=\"255\"/></cd>");

  const RunResult result = run_tool(disc.root(), {"catalogue", "cdmenu\\archiwum\\cd1.xml"});

  ASSERT_EQ(result.status, 0) << result;
  const JsonValue model = json(result.out);
  EXPECT_EQ(text_of(at(model, "issue_label")), "x");
  EXPECT_EQ(text_of(at(at(model, "categories").array()->at(0), "kolor")), "FFFF0000");
}

struct CatalogueFault {
  const char* name;
  const char* xml;     // nothing: no catalogue file
  const char* member;  // "message" or "error"
  const char* says;    // part of its text
  int line;            // 0: no place
  int column;
  // A category that is open at the fault can count too: the last row expects 2 with its fault
  // inside the second group, while the syntax and unclosed rows expect 0 with theirs inside the
  // first.
  std::size_t categories;  // completed before the fault
};

// GoogleTest prints the parameter through this operator when a case fails, so the report shows the
// case's name.
std::ostream& operator<<(std::ostream& out, const CatalogueFault& c) {
  return out << c.name;
}

class CatalogueFaults : public ::testing::TestWithParam<CatalogueFault> {};

TEST_P(CatalogueFaults, AreReportedWithExitStatusOne) {
  TempDisc disc;
  // A null xml leaves the disc without a catalogue, which is the "missing" case.
  if (GetParam().xml) disc.write("cdmenu\\index.xml", GetParam().xml);

  const RunResult result = run_tool(disc.root(), {"catalogue"});

  EXPECT_EQ(result.status, 1) << result;
  // Even with status 1 the output must be a JSON model, holding the fault beside the categories
  // that were read.
  const JsonValue model = json(result.out);
  EXPECT_NE(text_of(at(model, GetParam().member)).find(GetParam().says), std::string::npos)
      << result.out;
  if (GetParam().line > 0) {
    EXPECT_EQ(number_of(at(model, "line")), GetParam().line);
    EXPECT_EQ(number_of(at(model, "column")), GetParam().column);
  } else {
    EXPECT_TRUE(at(model, "line").is_null());
  }
  // This has to be an ASSERT, because the next line dereferences the array.
  ASSERT_TRUE(at(model, "categories").array());
  EXPECT_EQ(at(model, "categories").array()->size(), GetParam().categories);
}

// Lines and columns count from 1, and a tab is one column: the last row's <exe> follows a tab and
// is at column 2. A bad attribute value is placed at the attribute's name, so the second kolor is
// at column 50; an unquoted value is placed at the value itself, column 18.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, CatalogueFaults,
    ::testing::Values(
        CatalogueFault{"missing", nullptr, "message", "Nie znalazłem pliku cdmenu\\index.xml", 0, 0,
                       0},
        CatalogueFault{"syntax", "<cd>\n<grupa nazwa=\"a\" kolor=\"0\">\n  <program nazwa=x>\n",
                       "error", "", 3, 18, 0},
        CatalogueFault{"unclosed", "<cd>\n<grupa nazwa=\"a\" kolor=\"0\">\n</cd>", "error", "", 3,
                       1, 0},
        CatalogueFault{"colour",
                       "<cd><grupa nazwa=\"a\" kolor=\"1\"/><grupa nazwa=\"b\" "
                       "kolor=\"zielony\"/></cd>",
                       "error", "zielony", 1, 50, 1},
        CatalogueFault{"program_first", "<cd><program nazwa=\"p\"/></cd>", "error", "", 1, 5, 0},
        CatalogueFault{"detail_before_the_program_of_a_later_category",
                       "<cd><grupa nazwa=\"a\" kolor=\"1\"><program/></grupa>\n"
                       "<grupa nazwa=\"b\" kolor=\"1\">\n\t<exe>x.exe</exe></grupa></cd>",
                       "error", "Indeks listy", 3, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- check --------------------------------------------------------------------------------------

std::vector<JsonValue> findings(const RunResult& result) {
  const JsonValue all = json(result.out);
  if (!all.array()) {
    // ASSERT macros cannot be used in a function that returns a value. The failure must be
    // recorded here, since a caller looping over the empty list would otherwise check nothing and
    // pass.
    ADD_FAILURE() << "not a list: " << result.out;
    return {};
  }
  return *all.array();
}

TEST(CheckCommand, FindsNoErrorOnTheSampleDisc) {
  TempDisc disc(Start::SampleDiscCopy);

  const RunResult result = run_tool(disc.root(), {"check", "--format", "json"});

  EXPECT_EQ(result.status, 0) << result;
  for (const JsonValue& finding : findings(result)) {
    // Findings of lower severity are allowed on the sample disc and must leave the exit status at
    // 0.
    EXPECT_NE(text_of(at(finding, "severity")), "error") << finding;
  }
}

TEST(CheckCommand, ReportsTheFaultsOfABrokenDiscWithTheirPlaces) {
  TempDisc disc(Start::SampleDiscCopy);
  std::filesystem::remove(disc.path("cdmenu/przycisk.bmp"));
  disc.write("cdmenu\\index.xml",
             "<cd>\n<grupa nazwa=\"a\" kolor=\"0\">\n<program nazwa=\"x\">\n"
             "</grupa>\n</cd>\n");
  disc.write("cdmenu\\element.tmpl", "%tylko_jedno\r\n");

  const RunResult result = run_tool(disc.root(), {"check", "--format", "json"});

  EXPECT_EQ(result.status, 1) << result;
  const std::vector<JsonValue> all = findings(result);
  // Returns the first error for the file; a finding of another severity does not satisfy it.
  // Findings name files with forward slashes, even where the test wrote them with backslashes.
  const auto find = [&](std::string_view file) -> std::optional<JsonValue> {
    for (const JsonValue& finding : all) {
      if (text_of(at(finding, "file")) == file && text_of(at(finding, "severity")) == "error") {
        return finding;
      }
    }
    return std::nullopt;
  };
  const std::optional<JsonValue> catalogue = find("cdmenu/index.xml");
  ASSERT_TRUE(catalogue) << result.out;
  EXPECT_EQ(number_of(at(*catalogue, "line")), 4);
  EXPECT_EQ(number_of(at(*catalogue, "column")), 1);
  EXPECT_TRUE(find("cdmenu/przycisk.bmp")) << result.out;
  EXPECT_TRUE(find("cdmenu/element.tmpl")) << result.out;
}

TEST(CheckCommand, WritesItsFindingsAsTextWithTheirPlaces) {
  TempDisc disc(Start::SampleDiscCopy);
  disc.write("cdmenu\\index.xml",
             "<cd>\n<grupa nazwa=\"a\" kolor=\"0\">\n<program nazwa=\"x\">\n"
             "</grupa>\n</cd>\n");

  // Without --format the findings come as text, each place written as file:line:column.
  const RunResult result = run_tool(disc.root(), {"check"});

  EXPECT_EQ(result.status, 1) << result;
  EXPECT_NE(result.out.find("cdmenu/index.xml:4:1: "), std::string::npos) << result.out;
}

TEST(CheckCommand, RefusesAnUnknownArgument) {
  TempDisc disc(Start::SampleDiscCopy);

  const RunResult result = run_tool(disc.root(), {"check", "--format", "xml"});

  // Status 2 sets a refused command line apart from status 1, which reports faults on the disc.
  // The sample disc itself passes, so the argument alone causes the refusal.
  EXPECT_EQ(result.status, 2) << result;
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace cdmenu::tool
