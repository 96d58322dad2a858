// The pages the main window shows: the start page, program pages, the static pages.

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace cdmenu::app {
namespace {

using testing::cp;
using testing::last_page;
using testing::of_kind;
using testing::page_lines;
using testing::TestDisc;
using testing::texts;
using testing::Window;

// ---- the start page -----------------------------------------------------------------------------

std::string start_row(std::string_view icon_folder, std::string_view name, std::string_view teaser,
                      int c, int e) {
  // Category and element are zero-based, so Warcaby at 1 and 1 gives "x:element1_1", the same form
  // of link the tests pass to window.link(). The row uses it twice, on the name and on an anchor
  // without text at the right.
  const std::string link = "x:element" + std::to_string(c) + "_" + std::to_string(e);
  std::string row = "<tr><td>";
  // An empty folder leaves out the whole image, not just its path; in the expected page only
  // Edytor has an icon.
  if (!icon_folder.empty()) {
    row +=
        "<img align=\"left\" src=\"\\" + std::string(icon_folder) + "\\ikona.jpg\" border=\"0\">";
  }
  return row + "<a href=\"" + link + "\"><font size=\"+1\"><b>" + std::string(name) +
         "</b></font></a><br>" + std::string(teaser) + "<br><div align=\"right\"><a href=\"" +
         link + "\"></a></div></td></tr>";
}

std::string table(const std::string& rows) {
  return "<table cellpadding=5 cellspacing=0>" + rows + "</table>";
}

// The featured programs of the test disc, counted across categories: the 1st and 3rd go to
// the second column, the 2nd and 4th to the first.
std::string test_disc_start_page() {
  // Counted through both categories the order is Edytor, Kalkulator, Szachy, Warcaby, so this
  // column gets Kalkulator and Warcaby and the other one Edytor and Szachy. Warcaby's empty teaser
  // still leaves both line breaks in its row.
  const std::string a =
      start_row("", "Kalkulator", "Liczy.", 0, 1) + start_row("", "Warcaby", "", 1, 1);
  const std::string b = start_row("programy\\edytor", "Edytor", "Pisze teksty.", 0, 0) +
                        start_row("", "Szachy", "Gra w szachy.", 1, 0);
  return "A=" + table(a) + "\r\nB=" + table(b) + "\r\n";
}

// Checks the page among the effects the window recorded while starting, so no event is sent first.
TEST(StartPage, PutsOddFeaturedProgramsInTheSecondColumn) {
  TestDisc disc;
  Window window(disc);

  EXPECT_EQ(last_page(window.started), test_disc_start_page());
}

// A program is chosen first, so that there is a mode, a choice and two visible panels for the
// press to undo. The page must come before the scrolling, since the position belongs to the new
// page.
TEST(StartPage, FromTheHomeLabelScrollsToTheTopAndClearsTheChoice) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element1_0");

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.home_labelMouseDown(); });

  // The size is asserted rather than expected because the lines below index both effects.
  ASSERT_EQ(effects.size(), 2u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].text, test_disc_start_page());
  EXPECT_EQ(effects[0].detail, disc.root());
  EXPECT_EQ(effects[1].kind, Effect::Kind::Position);
  EXPECT_EQ(window->view_mode, view_start);
  EXPECT_EQ(window->current_category, -1);
  EXPECT_EQ(window->current_element, -1);
  EXPECT_FALSE(window.visible(Control::menupanel));
  EXPECT_FALSE(window.visible(Control::tytulowypanel));
}

// The caption is asserted before the press to prove that a past issue was really loaded; otherwise
// the reload expected afterwards would show nothing. The current issue must be back before the
// page is built, as the page lists its programs.
TEST(StartPage, FromAPastIssueReloadsTheCurrentOne) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });
  window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"wydanie=1"}); });
  ASSERT_EQ(window->caption(), "Archiwum 11/2029");

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.home_labelMouseDown(); });

  EXPECT_EQ(texts(effects, Effect::Kind::Caption),
            std::vector<std::string>{cp("Płyta testowa 1/2030")});
  EXPECT_EQ(window->issue_label, "1/2030");
  EXPECT_EQ(last_page(effects), test_disc_start_page());
}

// The template is removed only after the window has started, so the press itself meets the missing
// file. The error must leave the mode and the chosen category as they were, unlike a missing
// static page, where the layout has already switched.
TEST(StartPage, WithoutItsTemplateKeepsTheModeAndThePage) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element1_0");
  disc.remove("cdmenu\\start.tmpl");

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.home_labelMouseDown(); });

  EXPECT_EQ(of_kind(effects, Effect::Kind::Page).size(), 0u);
  EXPECT_EQ(of_kind(effects, Effect::Kind::Error).size(), 1u);
  EXPECT_EQ(window->view_mode, view_category);
  EXPECT_EQ(window->current_category, 1);
}

// ---- program pages ------------------------------------------------------------------------------

std::string button_head(std::string_view colour) {
  // Opens the table of the button column, which test_button_and_tail() closes. The expected column
  // is therefore always this head, then install_buttons() or folder_button(), then the tail. The
  // colour is given as six hex digits without the hash sign.
  return "<table cellpadding=0 cellspacing=0 width=\"100%\" bgcolor=\"#" + std::string(colour) +
         "\"><tr><td><img src=\"\\cdmenu\\maska.gif\" width=\"90\" height=\"7\" border=\"0\">"
         "</td></tr>";
}
// The first button links to the installer's path itself, the second puts "x:folder_" before the
// same path, with a spacer row between them.
std::string install_buttons(std::string_view exe) {
  return "<tr><td align=\"center\"><a href=\"" + std::string(exe) +
         "\"><img src=\"\\cdmenu\\instalacja.gif\" width=\"78\" height=\"20\" border=\"0\"></a>"
         "</td></tr><tr><td><img src=\"\\cdmenu\\pustka.gif\" width=\"1\" height=\"6\"></td>"
         "</tr><tr><td align=\"center\"><a href=\"x:folder_" +
         std::string(exe) +
         "\"><img src=\"\\cdmenu\\folder.gif\" width=\"78\" height=\"20\" border=\"0\"></a>"
         "</td></tr>";
}
// With no installer to name, an exclamation mark takes the place of the file name after the
// folder, as in "x:folder_programy\notatnik\!".
std::string folder_button(std::string_view folder) {
  return "<tr><td align=\"center\"><a href=\"x:folder_" + std::string(folder) +
         "\\!\"><img src=\"\\cdmenu\\folder.gif\" width=\"78\" height=\"20\" border=\"0\"></a>"
         "</td></tr>";
}
// The requirements text starts with the installer's size in bytes, or -1 when there is none to
// give, followed by the program's requirements, all separated by semicolons.
std::string test_button_and_tail(std::string_view requirements) {
  return "<tr><td><img src=\"\\cdmenu\\pustka.gif\" width=\"1\" height=\"6\"></td></tr><tr><td "
         "align=\"center\"><a href=\"x:sysinfo_" +
         std::string(requirements) +
         "\"><img src=\"\\cdmenu\\test.gif\" width=\"78\" height=\"20\" border=\"0\"></a></td>"
         "</tr><tr><td><img src=\"\\cdmenu\\maska2.gif\" width=\"90\" height=\"7\" "
         "border=\"0\"></td></tr></table>";
}

TEST(ProgramPage, FillsTheNinePositionsOfTheCurrentProgram) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.link("x:element0_0");

  // The order of these lines is what the indices in the other tests refer to: 1 is the version, 2
  // the installer size, 5 the requirements, 7 the button column and 8 the screenshot. Note the
  // requirements: the visible text drops the empty middle field and reads "XP;256", while the link
  // in the button column keeps its place as "XP;;256".
  const std::vector<std::string> expected = {
      cp("<b>Edytor</b> tekstów"),
      "2.0",
      "1023 B",
      "Soft",
      "freeware",
      "XP;256",
      "http://edytor.example",
      button_head("CC6600") + install_buttons("programy\\edytor\\setup.exe") +
          test_button_and_tail("1023;XP;;256"),
      "<br><img src=\"" + disc.full("programy\\edytor\\ekran.jpg") + "\" border=\"0\"><br><br>",
  };
  EXPECT_EQ(page_lines(last_page(effects)), expected);
  EXPECT_EQ(of_kind(effects, Effect::Kind::Page).back().detail, disc.root());
  EXPECT_EQ(effects.back().kind, Effect::Kind::Position);
}

// Covers the fallback texts for a missing version and installer. A value with no fallback, such as
// position 3, must still leave an empty line, or the later positions would move up.
TEST(ProgramPage, WithoutInstallerHasAFolderButtonForTheProgramsFolder) {
  TestDisc disc;
  Window window(disc);

  const std::vector<std::string> lines = page_lines(last_page(window.link("x:element0_2")));

  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], "nie podano");
  EXPECT_EQ(lines[2], "brak pliku");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[5], "95;Pentium 100 MHz;16 MB");
  EXPECT_EQ(lines[7], button_head("CC6600") + folder_button("programy\\notatnik") +
                          test_button_and_tail("-1;95;Pentium 100 MHz;16 MB"));
  EXPECT_EQ(lines[8], "<br>");
}

// Category 0 gives CC6600 in the tests above and category 1 gives FF0000 here. The install buttons
// are expected although the size field is -1, so they do not depend on a known installer size.
TEST(ProgramPage, ButtonColumnTakesTheColourOfTheProgramsCategory) {
  TestDisc disc;
  Window window(disc);

  const std::vector<std::string> lines = page_lines(last_page(window.link("x:element1_1")));

  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[7], button_head("FF0000") + install_buttons("programy\\warcaby\\setup.exe") +
                          test_button_and_tail("-1;"));
}

// The window has read the catalogue before the file goes, so the screenshot has to be looked for
// when the page is made. Position 8 then holds the same lone line break as for a program without a
// screenshot.
TEST(ProgramPage, LeavesOutAScreenshotRemovedAfterTheCatalogueWasRead) {
  TestDisc disc;
  Window window(disc);
  disc.remove("programy\\edytor\\ekran.jpg");

  const std::vector<std::string> lines = page_lines(last_page(window.link("x:element0_0")));

  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[8], "<br>");
}

TEST(ProgramPage, FromTheStartPageSwitchesToTheCategoryLayout) {
  TestDisc disc;
  Window window(disc);

  // The fields are set directly, without a link, to show that show_program_page() itself makes the
  // switch from the start layout.
  window.event([](TForm1& f) {
    f.current_category = 1;
    f.current_element = 0;
    f.show_program_page();
  });

  EXPECT_EQ(window->view_mode, view_category);
  EXPECT_TRUE(window.visible(Control::menupanel));
  EXPECT_TRUE(window.visible(Control::tytulowypanel));
  // The page area starts at 190 here, beside the program list that has just become visible.
  EXPECT_EQ(window.bounds(Control::infopanel).left, 190);
}

// The same call as in the test above, but made from the archive, where it must not bring back the
// category layout.
TEST(ProgramPage, InAPastIssueKeepsTheFullLayout) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });

  window.event([](TForm1& f) {
    f.current_category = 0;
    f.current_element = 0;
    f.show_program_page();
  });

  EXPECT_EQ(window->view_mode, view_full);
}

TEST(ProgramPage, WithoutAProgramChosenDoesNothing) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.event([](TForm1& f) {
    f.current_category = 0;
    // Category 0 has three programs, 0 to 2, so 3 is the first index past the end. The check has
    // to come before the layout switch, or the mode would no longer be view_start.
    f.current_element = 3;
    f.show_program_page();
  });

  EXPECT_TRUE(effects.empty());
  EXPECT_TRUE(window.platform.refreshed_paint_boxes.empty());
  EXPECT_EQ(window->view_mode, view_start);
}

// The installer size text, with the separators of the user's locale.
struct SizeCase {
  std::uintmax_t bytes;  // 0: no installer file
  const char* point_comma;
  const char* comma_space;
};

class InstallerSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(InstallerSize, IsWrittenInItsUnit) {
  TestDisc disc;
  // The catalogue is replaced before the window is made, because the window reads it on starting.
  // It holds one program, reached as element 0 of category 0.
  disc.write("cdmenu\\index.xml",
             "<cd><grupa nazwa=\"g\" kolor=\"0\"><program nazwa=\"p\" sciezka=\"p\">"
             "<exe>p\\setup.exe</exe></program></grupa></cd>");
  // For 0 bytes the catalogue still names an installer but no file is written, which gives the
  // "brak pliku" case.
  if (GetParam().bytes > 0) disc.write_sized("p\\setup.exe", GetParam().bytes);
  Window window(disc);

  // The decimal mark comes first and the thousands separator second. Changing them between two
  // links to the same program shows that the size is formatted anew for each page, and that a link
  // to the program already shown still gives a page.
  window.platform.separators = {'.', ','};
  EXPECT_EQ(page_lines(last_page(window.link("x:element0_0"))).at(2), GetParam().point_comma);
  window.platform.separators = {',', '\xA0'};
  EXPECT_EQ(page_lines(last_page(window.link("x:element0_0"))).at(2), GetParam().comma_space);
}

// The sizes sit on both sides of each unit's limit. The unit is chosen before rounding: 1048575
// bytes are 1023.999 kB, written as 1,024.00 kB, and one byte more gives 1.00 MB. Megabytes are
// the largest unit, so 3221225472 bytes become 3,072.00 MB. The literals are split after \xA0
// because a hex escape would otherwise take in the digits that follow.
INSTANTIATE_TEST_SUITE_P(Sizes, InstallerSize,
                         ::testing::Values(SizeCase{0, "brak pliku", "brak pliku"},
                                           SizeCase{1, "1 B", "1 B"},
                                           SizeCase{1023, "1023 B", "1023 B"},
                                           SizeCase{1024, "1.00 kB", "1,00 kB"},
                                           SizeCase{1048575, "1,024.00 kB",
                                                    "1\xA0"
                                                    "024,00 kB"},
                                           SizeCase{1048576, "1.00 MB", "1,00 MB"},
                                           SizeCase{3221225472, "3,072.00 MB",
                                                    "3\xA0"
                                                    "072,00 MB"}));

// ---- static pages -------------------------------------------------------------------------------

struct StaticPage {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  void (TForm1::*press)();
  const char* file;
};

// GoogleTest uses this to print the parameter of a failing case; without it the struct would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const StaticPage& p) {
  return out << p.name;
}

class StaticPages : public ::testing::TestWithParam<StaticPage> {};

// A program is chosen first, so that the press has a choice to clear. The page arrives as a
// PageFile effect carrying the full path, not as a Page effect with text.
TEST_P(StaticPages, ShowTheirFileBelowTheBarWithNothingChosen) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element1_1");

  const std::vector<Effect> effects = window.event([](TForm1& f) { (f.*GetParam().press)(); });

  ASSERT_EQ(effects.size(), 1u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, Effect::Kind::PageFile);
  EXPECT_EQ(effects[0].text, disc.full(GetParam().file));
  EXPECT_EQ(window->view_mode, view_start);
  EXPECT_EQ(window->current_category, -1);
  EXPECT_EQ(window->current_element, -1);
  EXPECT_FALSE(window.visible(Control::menupanel));
  EXPECT_EQ(window->no_select(), Selection::On);
}

TEST_P(StaticPages, FromAPastIssueReloadTheCurrentIssueFirst) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });
  window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"wydanie=3"}); });

  const std::vector<Effect> effects = window.event([](TForm1& f) { (f.*GetParam().press)(); });

  // The reload shows as the caption effect and has to come before the page.
  ASSERT_EQ(effects.size(), 2u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].text, cp("Płyta testowa 1/2030"));
  EXPECT_EQ(effects[1].text, disc.full(GetParam().file));
  EXPECT_EQ(window->categories().size(), 3u);
}

// Here the layout switches before the file is opened, so the mode is view_start even though only
// the error appears. The message must contain the full path of the missing file.
TEST_P(StaticPages, MissingIsTheErrorBoxAfterTheLayoutHasSwitched) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element1_1");
  disc.remove(GetParam().file);

  const std::vector<Effect> effects = window.event([](TForm1& f) { (f.*GetParam().press)(); });

  ASSERT_EQ(effects.size(), 1u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Error);
  EXPECT_NE(effects[0].text.find(disc.full(GetParam().file)), std::string::npos);
  EXPECT_EQ(window->view_mode, view_start);
}

INSTANTIATE_TEST_SUITE_P(Labels, StaticPages,
                         ::testing::Values(StaticPage{"pomoc", &TForm1::pomoc_labelMouseDown,
                                                      "cdmenu\\pomoc.html"},
                                           StaticPage{"redakcja", &TForm1::redakcja_labelMouseDown,
                                                      "cdmenu\\redakcja.html"},
                                           StaticPage{"wydanie", &TForm1::wwydaniu_labelMouseDown,
                                                      "cdmenu\\wydanie.html"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdmenu::app
