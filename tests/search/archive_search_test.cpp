#include "search/archive_search.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <typeinfo>

#include "platform/disc_fs.hpp"
#include "support/temp_disc.hpp"
using cdmenu::test_support::TempDisc;
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"

namespace cdmenu::search {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string cp(std::string_view utf8) {
  return text::from_utf8(utf8);
}

// The main window as the archive search sees it: the model, the archive state, the licence
// box and the holder.
class ArchiveHost : public ArchiveSearchHost, public catalogue::CatalogueHost {
 public:
  explicit ArchiveHost(const std::string& root) : disc_(root) {}

  catalogue::CatalogueHost& catalogue_host() override { return *this; }
  void set_archive_issue(std::int32_t issue) override { issues_set.push_back(issue); }
  const std::vector<std::string>& archive_index() const override { return index; }
  const std::vector<std::string>& licence_entries() const override { return licences; }
  pages::TemplateHolder& holder() override { return html; }
  PastCatalogues* past_catalogues() override { return kept; }

  const platform::DiscFs& disc() const override { return disc_; }
  std::vector<catalogue::kategoria>& categories() override { return model; }
  void set_issue_label(const std::string& label) override {
    issue_label = label;
    shown.push_back("label " + label);
  }
  void set_caption(const std::string& caption) override { shown.push_back("caption " + caption); }
  void reset_selection() override { selection = -1; }
  void show_message(const std::string& text) override {
    messages.push_back(text);
    shown.push_back("message " + text);
  }
  int name_width(std::string_view name) override { return 10 * static_cast<int>(name.size()); }
  int list_panel_width() const override { return 190; }
  int row_unit() const override { return 18; }
  void clear_category_pictures() override { pictures.clear(); }
  void compose_category_pictures(const catalogue::kategoria& category,
                                 std::string_view label) override {
    pictures.push_back(std::to_string(category.kolor) + " " + std::string(label));
  }

  std::vector<std::string> index;
  std::vector<std::string> licences = {"dowolna", "freeware", "GPL"};
  pages::TemplateHolder html;
  std::vector<catalogue::kategoria> model;
  std::string issue_label;
  std::vector<std::int32_t> issues_set;
  std::vector<std::string> messages;
  // What the window shows as the loads go: issue labels, captions and messages, in order.
  std::vector<std::string> shown;
  std::vector<std::string> pictures;
  std::int32_t selection = 0;
  PastCatalogues* kept = nullptr;

 private:
  platform::DiscFs disc_;
};

const std::string kTitle = "<font color=\"#aaaaaa\" size=\"+2\"><b>ARCHIWUM</b></font><br>";
const std::string kLinkBar =
    cp("<table cellspacing=\"1\" cellpadding=\"3\" bgcolor=\"#880000\" border=\"0\"><tr><td> "
       "&nbsp;<a href=\"x:powrot\"><font color=\"#ffffff\">powrót do bieżącego wydania</font></a> "
       "</td><td> &nbsp;<a href=\"x:newszuk\"><font color=\"#ffffff\">nowe wyszukiwanie</font></a> "
       "</td></tr></table>");
const std::string kPageStart = kTitle + kLinkBar + "<br><br>";

std::string single_heading(const std::string& name) {
  return "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>" + name + "</b></font><br>";
}
std::string all_heading(const std::string& name) {
  return "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>" + name + "</font></b><br>";
}
std::string hit(const std::string& link, const std::string& name, const std::string& teaser) {
  return "<a href=" + link + " >" + name + " </a>" + teaser + " \r\n";
}

// One issue's catalogue: one category, programs given as name, licence and teaser.
std::string issue_xml(const std::string& label, const std::string& category,
                      const std::vector<std::array<std::string, 3>>& programs) {
  std::string xml = "<cd wydanie=\"" + label + "\"><grupa nazwa=\"" + category + "\" kolor=\"0\">";
  for (const auto& [name, licence, teaser] : programs) {
    xml += "<program nazwa=\"" + name + "\"><status>" + licence + "</status><zajawka>" + teaser +
           "</zajawka></program>";
  }
  return xml + "</grupa></cd>";
}

class ArchiveSearchTest : public ::testing::Test {
 protected:
  ArchiveSearchTest() {
    disc_.write("cdmenu/szukaj.tmpl", "<a href=%cel >%nazwa </a>%zajawka \n");
    disc_.write("cdmenu/archiwum/cd01.xml",
                issue_xml("01", "Grafika",
                          {{{"GIMP", "GPL", "edytor"}}, {{"Paint", "freeware", "rysunki"}}}));
    disc_.write("cdmenu/archiwum/cd03.xml",
                issue_xml("03", "Internet", {{{"Gimpel", "freeware", "poczta"}}}));
    disc_.write("cdmenu/archiwum/cd04.xml",
                issue_xml("04", "Gry", {{{"Szachy", "freeware", "gra"}}}));
    // The second line names a catalogue that is not on the disc; the third is blank.
    host_.index = {"CD 01/2026;cd01", "CD 02/2026;cd02", "", "CD 03/2026;cd03", "CD 04/2026;cd04"};
  }

  std::string run(const std::vector<std::string>& fields) {
    return run_archive_search(host_, parse_archive_form(fields));
  }

  TempDisc disc_;
  ArchiveHost host_{disc_.root()};
};

TEST_F(ArchiveSearchTest, SingleIssueWithHits) {
  EXPECT_EQ(run({"nazwa=gimp", "status=0", "wydanie=4"}),
            kPageStart + single_heading("CD 03/2026") + category_heading("Internet") +
                hit("x:archelement3_0_0", "Gimpel", "poczta") + kLinkBar);
  EXPECT_THAT(host_.issues_set, ElementsAre(3));
  EXPECT_EQ(host_.issue_label, "03");  // the model now holds that issue
  EXPECT_THAT(host_.messages, IsEmpty());
}

TEST_F(ArchiveSearchTest, SingleIssueWithoutHits) {
  EXPECT_EQ(run({"nazwa=zzz", "status=0", "wydanie=1"}), kPageStart + kLinkBar);
  EXPECT_EQ(run({"nazwa=", "status=2", "wydanie=5"}), kPageStart + kLinkBar);  // no GPL there
}

TEST_F(ArchiveSearchTest, SingleIssueWhoseCatalogueIsMissing) {
  EXPECT_EQ(run({"nazwa=gimp", "wydanie=2"}), kPageStart + kLinkBar);
  EXPECT_THAT(host_.messages, ElementsAre(messages::file_not_found("cdmenu\\archiwum\\cd02.xml")));
}

TEST_F(ArchiveSearchTest, AllIssuesSkipTheMissingAndBlankLines) {
  EXPECT_EQ(run({"nazwa=gimp", "status=0", "wydanie=0"}),
            kPageStart + all_heading("CD 01/2026") + category_heading("Grafika") +
                hit("x:archelement0_0_0", "GIMP", "edytor") + "<br><br>" +
                all_heading("CD 03/2026") + category_heading("Internet") +
                hit("x:archelement3_0_0", "Gimpel", "poczta") + "<br><br>" + kLinkBar);
  EXPECT_THAT(host_.issues_set, ElementsAre(0, 1, 2, 3, 4));
  // One message for the search, naming every missing catalogue.
  EXPECT_THAT(host_.messages,
              ElementsAre(messages::file_not_found("cdmenu\\archiwum\\cd02.xml") + "\n" +
                          messages::file_not_found("cdmenu\\archiwum\\.xml")));
  EXPECT_EQ(host_.issue_label, "04");  // the last loadable issue, though it had no hit
}

TEST_F(ArchiveSearchTest, EmptyTextListsEveryProgramOfTheLicence) {
  const std::string page = run({"nazwa=", "status=1", "wydanie=0"});
  EXPECT_EQ(page, kPageStart + all_heading("CD 01/2026") + category_heading("Grafika") +
                      hit("x:archelement0_0_1", "Paint", "rysunki") + "<br><br>" +
                      all_heading("CD 03/2026") + category_heading("Internet") +
                      hit("x:archelement3_0_0", "Gimpel", "poczta") + "<br><br>" +
                      all_heading("CD 04/2026") + category_heading("Gry") +
                      hit("x:archelement4_0_0", "Szachy", "gra") + "<br><br>" + kLinkBar);
}

TEST_F(ArchiveSearchTest, DescriptionsOnRequest) {
  EXPECT_EQ(run({"nazwa=poczta", "wydanie=4"}), kPageStart + kLinkBar);
  EXPECT_EQ(run({"nazwa=poczta", "wydanie=4", "opis=on"}),
            kPageStart + single_heading("CD 03/2026") + category_heading("Internet") +
                hit("x:archelement3_0_0", "Gimpel", "poczta") + kLinkBar);
}

TEST_F(ArchiveSearchTest, NumbersBeyondTheirListsStopBeforeAnyLoad) {
  EXPECT_THROW(run({"status=3"}), ListIndexError);
  EXPECT_THROW(run({"status=-1"}), ListIndexError);
  EXPECT_THROW(run({"wydanie=6"}), ListIndexError);
  EXPECT_THROW(run({"wydanie=-1"}), ListIndexError);
  EXPECT_THAT(host_.issues_set, IsEmpty());
  EXPECT_THAT(host_.messages, IsEmpty());
}

TEST_F(ArchiveSearchTest, UnreadableCatalogueStopsTheSearch) {
  disc_.write("cdmenu/archiwum/cd03.xml", "<cd><grupa nazwa=\"x\"");
  EXPECT_THROW(run({"nazwa=gimp", "wydanie=0"}), XmlSyntaxError);
  EXPECT_THAT(host_.issues_set, ElementsAre(0, 1, 2, 3));
  // The missing catalogues found before the fault are still told, at once.
  EXPECT_THAT(host_.messages,
              ElementsAre(messages::file_not_found("cdmenu\\archiwum\\cd02.xml") + "\n" +
                          messages::file_not_found("cdmenu\\archiwum\\.xml")));
}

TEST_F(ArchiveSearchTest, AnIndexOfManyMissingCataloguesGivesOneMessage) {
  for (int i = 0; i < 1000; ++i) host_.index.push_back("CD;brak" + std::to_string(i));
  EXPECT_EQ(run({"nazwa=szachy", "wydanie=0"}),
            kPageStart + all_heading("CD 04/2026") + category_heading("Gry") +
                hit("x:archelement4_0_0", "Szachy", "gra") + "<br><br>" + kLinkBar);
  ASSERT_EQ(host_.messages.size(), 1u);
  const std::string& message = host_.messages[0];
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 20);
  EXPECT_TRUE(message.starts_with(messages::file_not_found("cdmenu\\archiwum\\cd02.xml") + "\n"));
  EXPECT_TRUE(message.ends_with(cp("\n… i jeszcze 982"))) << message;
}

TEST_F(ArchiveSearchTest, MissingHitTemplate) {
  disc_.remove("cdmenu/szukaj.tmpl");
  EXPECT_THROW(run({"nazwa=gimp", "wydanie=1"}), FileOpenError);
}

// ---- catalogues kept from earlier searches ------------------------------------------------------

// The model, pictures, label and selection a window holds.
std::string model_of(const ArchiveHost& host) {
  std::string out;
  for (const catalogue::kategoria& category : host.model) {
    out += "\n" + ::testing::PrintToString(category);
    for (const catalogue::element& program : category.elements) {
      out += "\n  " + ::testing::PrintToString(program) + " " + program.zajawka + " " +
             program.opis + " " + program.status;
      for (const std::string& screenshot : program.screenshots) out += " " + screenshot;
    }
  }
  for (const std::string& picture : host.pictures) out += "\npicture " + picture;
  return out + "\nlabel " + host.issue_label + ", selection " + std::to_string(host.selection);
}

// Everything a search leaves behind: the page (or the error that stopped it), what the window
// showed on the way, the model, pictures and selection it ends with, and the template holder
// (whose values the next page's template takes over by name).
std::string outcome(ArchiveHost& host, const std::vector<std::string>& fields) {
  std::string out;
  host.shown.clear();
  try {
    out = run_archive_search(host, parse_archive_form(fields));
  } catch (const std::exception& e) {
    out = std::string("stopped: ") + typeid(e).name() + " " + e.what();
  }
  for (const std::string& line : host.shown) out += "\n" + line;
  out += "\nholder " + host.html.text();
  for (const pages::Macro& macro : host.html.macros()) out += " " + ::testing::PrintToString(macro);
  return out + model_of(host);
}

// Two windows on one disc: one keeps what its searches read, the other reads every file
// afresh for every search.
class KeptCataloguesTest : public ArchiveSearchTest {
 protected:
  KeptCataloguesTest() {
    disc_.write(
        "cdmenu/archiwum/cd01.xml",
        "<cd wydanie=\"01\" nazwa=\"Numer 1\"><grupa nazwa=\"Grafika\" kolor=\"255\">"
        "<program nazwa=\"GIMP\" sciezka=\"p\\gimp\" hit=\"1\"><exe>p\\gimp\\setup.exe</exe>"
        "<screenshot>ekran.png</screenshot>"
        "<status>GPL</status><zajawka>edytor</zajawka><opis><![CDATA[<b>opis</b>]]></opis>"
        "</program></grupa><grupa kolor=\"65280\" nazwa=\"Bez nazwy\"><program "
        "nazwa=\"Paint\"><status>freeware</status><zajawka>rysunki</zajawka></program>"
        "</grupa></cd>");
    disc_.write("p/gimp/setup.exe", "MZ");
    reading.index = host_.index;
    reading.licences = host_.licences;
    keeping.index = host_.index;
    keeping.licences = host_.licences;
    keeping.kept = &kept;
  }

  // Runs the same search on both windows and expects the same outcome.
  void expect_same(const std::vector<std::string>& fields) {
    const std::string afresh = outcome(reading, fields);
    EXPECT_EQ(outcome(keeping, fields), afresh) << ::testing::PrintToString(fields);
  }

  ArchiveHost reading{disc_.root()};
  ArchiveHost keeping{disc_.root()};
  PastCatalogues kept;
};

TEST_F(KeptCataloguesTest, SearchesGiveWhatReadingEveryFileAfreshGives) {
  const std::vector<std::vector<std::string>> searches = {
      {"nazwa=gimp", "wydanie=0"},   {"nazwa=", "status=1", "wydanie=0"},
      {"nazwa=gimp", "wydanie=0"},   {"nazwa=gra", "opis=on", "wydanie=0"},
      {"nazwa=szachy", "wydanie=5"}, {"nazwa=gimp", "wydanie=1"},
      {"nazwa=gimp", "wydanie=2"},   {"nazwa=zzz", "wydanie=0"},
      {"nazwa=paint", "wydanie=1"},  {"nazwa=", "status=2", "wydanie=0"},
  };
  for (const auto& fields : searches) expect_same(fields);
  // Each of the three catalogues was read once; the missing ones are asked for every time.
  EXPECT_EQ(kept.reads(), 3u);
  EXPECT_EQ(keeping.messages, reading.messages);
}

// The same search made again puts together the hits kept from the last one; a search that
// differs in anything, or a changed hit template, finds them again.
TEST_F(KeptCataloguesTest, TheSameSearchAgainLeavesWhatASearchAfreshLeaves) {
  const std::vector<std::vector<std::string>> searches = {
      {"nazwa=gimp", "wydanie=0"},
      {"nazwa=gimp", "wydanie=0"},
      {"nazwa=GIMP", "wydanie=0"},
      {"nazwa=paint", "wydanie=0"},
      {"nazwa=gimp", "wydanie=0"},
      {"nazwa=gimp", "wydanie=1"},
      {"nazwa=gimp", "status=3", "wydanie=0"},
      {"nazwa=gimp", "opis=on", "wydanie=0"},
  };
  for (const auto& fields : searches) expect_same(fields);
  disc_.write("cdmenu/szukaj.tmpl", "<p>%nazwa </p><i>%cel </i>%zajawka \n");
  expect_same({"nazwa=gimp", "wydanie=0"});
  expect_same({"nazwa=gimp", "wydanie=0"});
  disc_.write("cdmenu/szukaj.tmpl", "<p>%nazwa </p>\n");
  expect_same({"nazwa=gimp", "wydanie=0"});
  expect_same({"nazwa=gimp", "wydanie=0"});
  EXPECT_EQ(kept.reads(), 3u);
}

// An issue named twice in the index is searched twice in one search, with two kinds of links;
// what the second search keeps must not take the first one's hits from the page.
TEST_F(KeptCataloguesTest, AnIssueNamedTwiceInTheIndexKeepsBothHitsOnThePage) {
  for (ArchiveHost* window : {&reading, &keeping}) {
    window->index = {"CD 01/2026;cd01", "Znowu 01;cd01", "CD 03/2026;cd03"};
  }
  expect_same({"nazwa=gimp", "wydanie=0"});
  expect_same({"nazwa=gimp", "wydanie=0"});
  EXPECT_NE(outcome(keeping, {"nazwa=gimp", "wydanie=0"}).find("x:archelement1_0_0"),
            std::string::npos);
}

TEST_F(KeptCataloguesTest, AChangedFileIsReadAgain) {
  expect_same({"nazwa=gimp", "wydanie=0"});
  ASSERT_EQ(kept.reads(), 3u);
  const auto file = std::filesystem::path(disc_.root()) / "cdmenu/archiwum/cd03.xml";
  const auto modified = std::filesystem::last_write_time(file);

  // The same size, and even the same modification time set back: the file changed all the
  // same, and its status-change time says so.
  disc_.write("cdmenu/archiwum/cd03.xml",
              issue_xml("03", "Internet", {{{"Gimpex", "freeware", "poczta"}}}));
  std::filesystem::last_write_time(file, modified);
  expect_same({"nazwa=gimp", "wydanie=0"});
  EXPECT_EQ(kept.reads(), 4u);
  EXPECT_NE(outcome(keeping, {"nazwa=gimpex", "wydanie=4"}).find("Gimpex"), std::string::npos);

  // A file that appears is read; one that goes is missing again.
  disc_.write("cdmenu/archiwum/cd02.xml", issue_xml("02", "Gry", {{{"Gimp 2", "GPL", "nowy"}}}));
  expect_same({"nazwa=gimp", "wydanie=0"});
  EXPECT_EQ(kept.reads(), 5u);
  disc_.remove("cdmenu/archiwum/cd02.xml");
  expect_same({"nazwa=gimp", "wydanie=0"});
  expect_same({"nazwa=gimp", "wydanie=2"});
  EXPECT_EQ(kept.reads(), 5u);
}

// The issue a search leaves in the model has its programs' files as they are now, as loading
// its catalogue gives them, though the catalogue was kept from a search before the installer
// grew and the icon and screenshot appeared; the same when a load stops halfway.
TEST_F(KeptCataloguesTest, TheIssueLeftInTheModelHasItsFilesAsTheyAreNow) {
  const auto expect_as_loaded = [&](const std::vector<std::string>& fields) {
    ArchiveHost loaded(disc_.root());
    loaded.issue_label = keeping.issue_label;  // a catalogue without `wydanie` keeps it
    try {
      catalogue::load_catalogue(loaded, "cdmenu\\archiwum\\cd01.xml");
    } catch (const ConversionError&) {
    }
    loaded.selection = -1;
    expect_same(fields);
    EXPECT_EQ(model_of(keeping), model_of(loaded)) << ::testing::PrintToString(fields);
    EXPECT_EQ(model_of(reading), model_of(loaded)) << ::testing::PrintToString(fields);
  };
  expect_as_loaded({"nazwa=gimp", "wydanie=1"});
  disc_.write("p/gimp/setup.exe", std::string(5000, 'x'));
  disc_.write("p/gimp/ikona.jpg", "x");
  disc_.write("p/gimp/ekran.png", "x");
  expect_as_loaded({"nazwa=gimp", "wydanie=1"});
  expect_as_loaded({"nazwa=paint", "wydanie=1"});
  EXPECT_NE(model_of(keeping).find("exe_size=5000 hit=1 has_icon=1"), std::string::npos);
  EXPECT_EQ(kept.reads(), 1u);

  disc_.write("cdmenu/archiwum/cd01.xml",
              "<cd><grupa nazwa=\"Grafika\" kolor=\"255\"><program nazwa=\"GIMP\" "
              "sciezka=\"p\\gimp\" hit=\"1\"><exe>p\\gimp\\setup.exe</exe><screenshot>ekran.png"
              "</screenshot></program><program hit=\"x\"/></grupa></cd>");
  expect_as_loaded({"nazwa=gimp", "wydanie=1"});
  EXPECT_NE(model_of(keeping).find("exe_size=5000 hit=1 has_icon=1"), std::string::npos);
}

// A search that stops leaves the model as it stands when every file is read afresh: the
// issue loaded last, or what a failed read left.
TEST_F(KeptCataloguesTest, ASearchThatStopsLeavesTheModelAsReadingAfreshDoes) {
  expect_same({"nazwa=gimp", "wydanie=0"});
  disc_.remove("cdmenu/szukaj.tmpl");
  expect_same({"nazwa=gimp", "wydanie=0"});
  expect_same({"nazwa=gimp", "wydanie=4"});
  disc_.write("cdmenu/szukaj.tmpl", "<a href=%cel >%nazwa </a>%zajawka \n");
  disc_.write("cdmenu/archiwum/cd04.xml",
              "<cd wydanie=\"04\"><grupa nazwa=\"Gry\" kolor=\"x\"/></cd>");
  expect_same({"nazwa=gimp", "wydanie=0"});
  disc_.write("cdmenu/archiwum/cd04.xml", "<cd><grupa nazwa=\"x\"");
  expect_same({"nazwa=gimp", "wydanie=0"});
}

struct FormCase {
  std::vector<std::string> fields;
  ArchiveForm expected;
};

TEST(ParseArchiveForm, Fields) {
  const auto names = Descriptions::NameOnly;
  const auto all = Descriptions::NamesAndDescriptions;
  const FormCase cases[] = {
      {{}, {"", 0, 0, names}},
      {{"nazwa=gimp", "status=2", "wydanie=3", "opis=on", "szukaj=Szukaj"}, {"gimp", 2, 3, all}},
      {{"nazwa=a", "status=1", "wydanie=2", "nazwa=b", "status=0", "wydanie=0"},
       {"b", 0, 0, names}},
      {{"nazwa=a=b c "}, {"a=b c ", 0, 0, names}},
      {{"Nazwa=x", "status =3", "OPIS=on", "opisy=on"}, {"", 0, 0, names}},
      {{"opis"}, {"", 0, 0, all}},
      {{"opis="}, {"", 0, 0, all}},
      {{"nazwa"}, {"", 0, 0, names}},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(parse_archive_form(c.fields), c.expected) << ::testing::PrintToString(c.fields);
  }
}

TEST(ParseArchiveForm, BadNumbers) {
  for (const std::vector<std::string>& fields : {std::vector<std::string>{"status=abc"},
                                                 {"wydanie="},
                                                 {"status=1.5"},
                                                 {"status"},
                                                 {"wydanie=99999999999"},
                                                 {"status=2", "wydanie=x", "status=1"}}) {
    EXPECT_THROW(parse_archive_form(fields), ConversionError) << ::testing::PrintToString(fields);
  }
}

}  // namespace
}  // namespace cdmenu::search
