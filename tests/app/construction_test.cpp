// The main window's construction: what it reads at start, what a missing file does to it,
// and what closing releases.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app_test_support.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"

namespace cdmenu::app {
namespace {

using testing::cp;
using testing::TestDisc;
using testing::texts;
using testing::Window;

// The page an empty catalogue gives: both tables are there but hold no rows. The test compares the
// whole page text with it, so the attributes and the CRLF after each table count as well.
constexpr std::string_view kEmptyColumns =
    "A=<table cellpadding=5 cellspacing=0></table>\r\nB=<table cellpadding=5 cellspacing=0>"
    "</table>\r\n";

TEST(Construction, OpensOnTheStartPageWithNothingChosen) {
  TestDisc disc;
  Window window(disc);
  TForm1& f = window.form();

  EXPECT_EQ(f.cd_root, disc.root());
  EXPECT_EQ(f.view_mode, view_start);
  // Categories and elements are numbered from 0, so -1 stands for none; a 0 here would mean that
  // the first one was already chosen or marked.
  EXPECT_EQ(f.current_category, -1);
  EXPECT_EQ(f.current_element, -1);
  EXPECT_EQ(f.hover_category, -1);
  EXPECT_EQ(f.hover_element, -1);
  EXPECT_EQ(f.archive_issue, 0);
  EXPECT_EQ(f.issue_label, "1/2030");
  EXPECT_EQ(f.caption(), cp("Płyta testowa 1/2030"));
  EXPECT_EQ(f.categories().size(), 3u);
  EXPECT_EQ(f.archive_index().size(), 3u);
  EXPECT_EQ(f.no_select(), Selection::On);
  EXPECT_EQ(window.platform.licence_entries(),
            (std::vector<std::string>{cp("dowolna"), "freeware", "shareware", "demo"}));
  EXPECT_EQ(window.platform.selected_licence, 0);
  for (Control label : kLinkLabels) EXPECT_EQ(f.label_colour(label), 0xAAAAAAu);
}

TEST(Construction, ShowsTheFirstPageWithTheDiscRootAsBaseAndNoScrolling) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect>& started = window.started;
  // An assertion that stops the test, because the next lines index both entries. The exact count
  // also shows that the start recorded no message, error or other effect beyond the caption and
  // the page.
  ASSERT_EQ(started.size(), 2u) << ::testing::PrintToString(started);
  EXPECT_EQ(started[0].kind, Effect::Kind::Caption);
  EXPECT_EQ(started[1].kind, Effect::Kind::Page);
  EXPECT_EQ(started[1].detail, disc.root());
}

// A start-up file that cannot be read ends the start with an error naming the file.
struct MissingStartFile {
  const char* file;    // the disc path removed
  bool named_in_full;  // the error names it as cd_root + "\" + file
};

class ConstructionWithout : public ::testing::TestWithParam<MissingStartFile> {};

TEST_P(ConstructionWithout, FailsNamingTheFile) {
  TestDisc disc;
  disc.remove(GetParam().file);
  // The name is looked for anywhere in the error text. For a file not named in full, only the disc
  // path has to appear, so a text holding the whole path would pass too.
  const std::string name = GetParam().named_in_full ? disc.full(GetParam().file) : GetParam().file;
  RecordingPlatform platform;
  // The error's text has to be read, so the exception is caught by hand. One of another type
  // leaves the test body, and GoogleTest reports it as a failure.
  try {
    TForm1 form(platform, disc.root());
    ADD_FAILURE() << "the start went on without " << GetParam().file;
  } catch (const FileOpenError& e) {
    EXPECT_NE(e.text().find(name), std::string::npos) << e.text();
  }
}

// Each case removes one file from a disc of its own, so the error can only be about that file. The
// button pictures are expected with the root in front, the last three files by their disc path
// alone.
INSTANTIATE_TEST_SUITE_P(StartUpFiles, ConstructionWithout,
                         ::testing::Values(MissingStartFile{"cdmenu\\przycisk.bmp", true},
                                           MissingStartFile{"cdmenu\\przyciskszary.bmp", true},
                                           MissingStartFile{"cdmenu\\przycisk_alfa.bmp", true},
                                           MissingStartFile{"cdmenu\\dprzycisk.bmp", true},
                                           MissingStartFile{"cdmenu\\dprzycisk_alfa.bmp", true},
                                           MissingStartFile{"cdmenu\\logo.bmp", false},
                                           MissingStartFile{"cdmenu\\licencje.txt", false},
                                           MissingStartFile{"cdmenu\\start.tmpl", false}));

// The disc root is the file system's text (UTF-8, "/media/user/płyta"); the boxes show
// Windows-1250, so the root's letters are converted where a path is named in them.
class PolishFolder {
 public:
  // The link lives in a temporary folder of its own and points at the disc's real root, so a file
  // removed through the disc also vanishes under root(). The disc must outlive this object, or the
  // link leads nowhere.
  explicit PolishFolder(const TestDisc& disc) {
    // A hex escape takes in every hex digit after it. Here the letters following the escapes are y
    // and t, which are not hex digits, so the literal needs no splitting.
    root_ = holder_.root() + "/p\xC5\x82yta \xC5\xBC\xC3\xB3\xC5\x82ta";  // "płyta żółta"
    std::filesystem::create_directory_symlink(disc.root(), root_);
  }
  const std::string& root() const { return root_; }
  // A program path under it, as the reader should be shown it.
  std::string shown(std::string_view disc_path) const {
    // The root keeps its forward slashes; just the join and the disc path use backslashes. Only
    // the root is converted, the disc path being plain ASCII in these tests.
    return cp(root_) + "\\" + std::string(disc_path);
  }

 private:
  test_support::TempDisc holder_;
  std::string root_;
};

TEST(Construction, ADiscFolderWithPolishLettersIsNamedRightlyInEveryBox) {
  TestDisc disc;
  PolishFolder folder(disc);
  {
    Window window(folder.root());
    window.link("x:element1_1");  // Warcaby, whose installer is missing
    EXPECT_EQ(texts(window.link("programy\\warcaby\\setup.exe"), Effect::Kind::Message),
              std::vector<std::string>{
                  messages::file_not_found(folder.shown("programy\\warcaby\\setup.exe"))});

    // Removed while the window is open: the help page is read when its label is pressed, so its
    // absence shows there and not at the start.
    disc.remove("cdmenu\\pomoc.html");
    EXPECT_EQ(
        texts(window.event([](TForm1& f) { f.pomoc_labelMouseDown(); }), Effect::Kind::Error),
        std::vector<std::string>{messages::cannot_open_file(folder.shown("cdmenu\\pomoc.html"))});
  }
  disc.remove("cdmenu\\przycisk.bmp");
  RecordingPlatform platform;
  try {
    TForm1 form(platform, folder.root());
    ADD_FAILURE() << "the start went on without its skin";
  } catch (const FileOpenError& e) {
    EXPECT_EQ(e.text(), messages::cannot_open_file(folder.shown("cdmenu\\przycisk.bmp")));
  }
}

// A missing catalogue is no start-up error: the form is still built, with a message, no categories
// and a fixed caption in place of the disc's own.
TEST(Construction, WithoutCatalogueSaysSoAndOpensEmpty) {
  TestDisc disc;
  disc.remove("cdmenu\\index.xml");
  Window window(disc);

  EXPECT_EQ(texts(window.started, Effect::Kind::Message),
            std::vector<std::string>{cp("Nie znalazłem pliku cdmenu\\index.xml")});
  EXPECT_TRUE(window->categories().empty());
  EXPECT_EQ(window->caption(), "CD menu");
  EXPECT_EQ(testing::last_page(window.started), kEmptyColumns);
  EXPECT_EQ(window->view_mode, view_start);
}

TEST(Construction, WithAFaultyCatalogueFails) {
  TestDisc disc;
  // The colour is a word where a number such as 255 or $0066CC is needed. Unlike an absent
  // catalogue, one that cannot be converted stops the construction.
  disc.write("cdmenu\\index.xml", "<cd><grupa nazwa=\"a\" kolor=\"zielony\"></grupa></cd>");
  RecordingPlatform platform;
  EXPECT_THROW(TForm1(platform, disc.root()), ConversionError);
}

TEST(Construction, WithoutTheFontSaysSoAndGoesOn) {
  TestDisc disc;
  disc.remove("cdmenu\\MyriadPro-BoldCond.otf");
  Window window(disc);

  EXPECT_EQ(texts(window.started, Effect::Kind::Message),
            std::vector<std::string>{cp("Nie mogłem załadować czcionki")});
  EXPECT_EQ(window->categories().size(), 3u);
}

// The archive label shows only when the archive index has a line.
struct ArchiveIndexCase {
  const char* name;
  std::optional<std::string> contents;  // nothing: no file
  std::size_t lines;
};

// GoogleTest prints a case through this operator when a test fails.
std::ostream& operator<<(std::ostream& out, const ArchiveIndexCase& c) {
  return out << c.name;
}

class ArchiveLabel : public ::testing::TestWithParam<ArchiveIndexCase> {};

TEST_P(ArchiveLabel, ShowsOnlyForAnIndexWithLines) {
  TestDisc disc;
  // The test disc comes with an index of three lines, so it is removed first; otherwise the case
  // without contents would still find that one.
  disc.remove("cdmenu\\archiwum\\index.d");
  if (GetParam().contents) disc.write("cdmenu\\archiwum\\index.d", *GetParam().contents);
  Window window(disc);

  EXPECT_EQ(window->archive_index().size(), GetParam().lines);
  EXPECT_EQ(window.visible(Control::archi_label), GetParam().lines > 0);
  EXPECT_TRUE(texts(window.started, Effect::Kind::Message).empty());
}

// A line break ends a line and does not begin another: "a;b\nc;d\n" gives 2, not 3. A break alone
// still ends one blank line, so "\r\n" gives 1 and the label shows.
INSTANTIATE_TEST_SUITE_P(Index, ArchiveLabel,
                         ::testing::Values(ArchiveIndexCase{"missing", std::nullopt, 0},
                                           ArchiveIndexCase{"empty", "", 0},
                                           ArchiveIndexCase{"one_line", "Wydanie;cd1", 1},
                                           ArchiveIndexCase{"one_blank_line", "\r\n", 1},
                                           ArchiveIndexCase{"two_lines_and_a_break", "a;b\nc;d\n",
                                                            2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Closing, ReleasesThePicturesAndTheFont) {
  TestDisc disc;
  Window window(disc);
  // Without this check the test would also pass if the font had never been registered. The font
  // library is reached through one shared instance, not through the form.
  ASSERT_TRUE(gfx::FontLibrary::instance().is_registered("MyriadPro-BoldCond"));

  // The handler is called on a form that goes on existing, so its emptied members can still be
  // read below.
  window.event([](TForm1& f) { f.FormClose(); });

  EXPECT_FALSE(gfx::FontLibrary::instance().is_registered("MyriadPro-BoldCond"));
  EXPECT_TRUE(window->archive_index().empty());
  EXPECT_TRUE(window->przycisk.empty());
  EXPECT_TRUE(window->dprzycisk_alfa.empty());
  EXPECT_TRUE(window->list_image.empty());
}

}  // namespace
}  // namespace cdmenu::app
