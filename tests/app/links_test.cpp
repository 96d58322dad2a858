// The link commands of the page view, and what the view follows itself.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app_test_support.hpp"
#include "text/messages.hpp"

namespace cdmenu::app {
namespace {

using testing::cp;
using testing::kCatalogue;
using testing::last_page;
using testing::of_kind;
using testing::page_lines;
using testing::TestDisc;
using testing::texts;
using testing::Window;

// Begins with the closing quote, so a case supplies the opening quote and the rejected text: "'ab"
// + kNotAnInteger reads as 'ab' followed by the message.
const std::string kNotAnInteger = cp("' nie jest prawidłową wartością całkowitą");

// Searches the paint boxes recorded by the platform, which lets a test tell a repaint from a mere
// change of state.
bool refreshed(const Window& window, Control paint_box) {
  const auto& boxes = window.platform.refreshed_paint_boxes;
  return std::find(boxes.begin(), boxes.end(), paint_box) != boxes.end();
}

// ---- moving around the current issue ------------------------------------------------------------

TEST(Dalej, OnTheStartPageOpensTheFirstProgramAndLaterKeepsTheChoice) {
  // The first click has no choice to keep and falls back to 0, 0. The second must show the program
  // 1, 1 again; the FF0000 in the eighth line is the red that the bar takes for category 1 in the
  // next test.
  TestDisc disc;
  Window window(disc);

  window.link("x:dalej");
  EXPECT_EQ(window->view_mode, view_category);
  EXPECT_EQ(window->current_category, 0);
  EXPECT_EQ(window->current_element, 0);

  window.link("x:element1_1");
  const std::vector<Effect> effects = window.link("x:dalej");
  EXPECT_EQ(window->current_category, 1);
  EXPECT_EQ(window->current_element, 1);
  EXPECT_NE(page_lines(last_page(effects)).at(7).find("FF0000"), std::string::npos);
}

TEST(Element, OnTheStartPageOpensTheCategoryLayoutAndMarksTheProgram) {
  TestDisc disc;
  Window window(disc);
  // Hover marks are set on the start page first, because following the link must drop them along
  // with the change of layout.
  window.event([](TForm1& f) {
    f.menupanelMouseMove(20, 60);
    f.menukategoriiMouseMove(20, 5);
  });

  const std::vector<Effect> effects = window.link("x:element1_1");

  EXPECT_EQ(window->view_mode, view_category);
  EXPECT_EQ(window->current_category, 1);
  EXPECT_EQ(window->current_element, 1);
  EXPECT_EQ(window->hover_category, -1);
  EXPECT_EQ(window->hover_element, -1);
  EXPECT_TRUE(window.visible(Control::menupanel));
  EXPECT_EQ(page_lines(last_page(effects)).at(2), "brak pliku");
  // The position comes after the page, so the view has the new text before it is told where to
  // scroll.
  EXPECT_EQ(effects.back().kind, Effect::Kind::Position);
  // The bar's bottom line takes the chosen category's colour.
  const gfx::Bitmap32& bar = window->paint_box(Control::menukategorii);
  EXPECT_EQ(bar.pixel(bar.width() - 1, 32), gfx::rgb(255, 0, 0));
  EXPECT_TRUE(refreshed(window, Control::menupanel));
}

// In the full layout neither the bar nor the list is visible. The link still changes the chosen
// program and sends its page, but must not switch the layout or repaint the two hidden panels.
TEST(Element, InThePastIssuesLayoutLeavesTheBarAndListAlone) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });

  const std::vector<Effect> effects = window.link("x:element0_1");

  EXPECT_EQ(window->view_mode, view_full);
  EXPECT_EQ(window->current_element, 1);
  EXPECT_EQ(page_lines(last_page(effects)).at(2), "1,00 kB");
  EXPECT_FALSE(refreshed(window, Control::menukategorii));
  EXPECT_FALSE(refreshed(window, Control::menupanel));
}

// Links whose numbers cannot be used: what is shown, and what the window keeps.
struct BadNumbers {
  // Used as the test name and as the printed form of the case.
  const char* name;
  std::string href;
  std::string error;  // empty: no error box
  // The choice expected after the click, which may be an index that exists nowhere in the
  // catalogue.
  std::int32_t category;
  std::int32_t element;
};

// Printing only the name matters here, since one of the links holds ten thousand digits.
std::ostream& operator<<(std::ostream& out, const BadNumbers& c) {
  return out << c.name;
}

class ElementNumbers : public ::testing::TestWithParam<BadNumbers> {};

// Two kinds of failure are told apart. Text that is no number gives an error box and leaves the
// choice as it was; a number out of range is stored as it stands and gives no box.
TEST_P(ElementNumbers, ShowNoPageAndKeepWhatWasDoneBefore) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.link(GetParam().href);

  // The switch to the category layout came first and stays: it chose the first program.
  EXPECT_EQ(window->view_mode, view_category);
  EXPECT_EQ(window->current_category, GetParam().category);
  EXPECT_EQ(window->current_element, GetParam().element);
  const std::vector<std::string> errors = texts(effects, Effect::Kind::Error);
  if (GetParam().error.empty()) {
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  } else {
    EXPECT_EQ(errors, std::vector<std::string>{GetParam().error});
  }
  EXPECT_TRUE(texts(effects, Effect::Kind::Message).empty());
}

// With 1_x the category alone is readable, yet 0, 0 remains, so nothing is stored unless both
// parts are numbers. With no underscore the rejected text is empty, which leaves two quotes side
// by side. The dollar form is refused, and a very long number is quoted whole. Index 3 is one past
// the last category, as the catalogue has three, numbered 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Links, ElementNumbers,
    ::testing::Values(BadNumbers{"letters", "x:elementab_1", "'ab" + kNotAnInteger, 0, 0},
                      BadNumbers{"bad_program", "x:element1_x", "'x" + kNotAnInteger, 0, 0},
                      BadNumbers{"no_underscore", "x:element1", "'" + kNotAnInteger, 0, 0},
                      BadNumbers{"hexadecimal", "x:element$1_0", "'$1" + kNotAnInteger, 0, 0},
                      BadNumbers{"ten_thousand_digits",
                                 "x:element" + std::string(10000, '7') + "_0",
                                 "'" + std::string(10000, '7') + kNotAnInteger, 0, 0},
                      BadNumbers{"negative_category", "x:element-1_0", "", -1, 0},
                      BadNumbers{"negative_program", "x:element0_-1", "", 0, -1},
                      BadNumbers{"category_beyond", "x:element3_0", "", 3, 0},
                      BadNumbers{"program_beyond", "x:element0_3", "", 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- past issues --------------------------------------------------------------------------------

TEST(ArchElement, LoadsThePastIssueAndShowsItsProgram) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });

  const std::vector<Effect> effects = window.link("x:archelement0_0_0");

  EXPECT_EQ(texts(effects, Effect::Kind::Caption), std::vector<std::string>{"Archiwum 11/2029"});
  // The outer parentheses keep the commas of the list from being read as macro arguments.
  EXPECT_EQ(page_lines(last_page(effects)),
            (std::vector<std::string>{"Stary edytor", "Dawny opis", "nie podano", "Dawny",
                                      "freeware", "95;;8", "http://stary.example"}));
  EXPECT_EQ(effects.back().kind, Effect::Kind::Position);
  EXPECT_EQ(window->archive_issue, 0);
  EXPECT_EQ(window->current_category, 0);
  EXPECT_EQ(window->current_element, 0);
  EXPECT_EQ(window->view_mode, view_full);
  EXPECT_EQ(window->issue_label, "11/2029");
}

// Index 12 is the last of thirteen lines, so a reader that took one digit would leave
// archive_issue at 1. All lines name the same catalogue, which is why the caption alone could not
// show the mistake.
TEST(ArchElement, ReadsLongNumbersWhole) {
  TestDisc disc;
  std::string index;
  for (int i = 0; i < 13; ++i) index += "Wydanie " + std::to_string(i) + ";cd1129\r\n";
  disc.write("cdmenu\\archiwum\\index.d", index);
  Window window(disc);

  window.link("x:archelement12_0_0");

  EXPECT_EQ(window->archive_issue, 12);
  EXPECT_EQ(window->caption(), "Archiwum 11/2029");
}

// The link goes on after the message about the missing file: the pair 0, 1 is looked up in the
// current issue's categories, which are still loaded, and gives Kalkulator. The issue number is
// kept as 1 all the same.
TEST(ArchElement, WithTheIssuesCatalogueMissingTakesTheProgramFromTheModelItHas) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.link("x:archelement1_0_1");

  EXPECT_EQ(texts(effects, Effect::Kind::Message),
            std::vector<std::string>{cp("Nie znalazłem pliku cdmenu\\archiwum\\cd0000.xml")});
  EXPECT_EQ(page_lines(last_page(effects)).at(0), "Kalkulator");
  EXPECT_EQ(window->archive_issue, 1);
}

struct ArchBadNumbers {
  const char* name;
  std::string href;
  std::string error;  // empty: none
  bool loaded;        // the past issue's catalogue was loaded before the failure
  // The issue number is stored before it is looked up, so an index out of range stays here after
  // the error.
  std::int32_t archive_issue;
};

std::ostream& operator<<(std::ostream& out, const ArchBadNumbers& c) {
  return out << c.name;
}

class ArchElementNumbers : public ::testing::TestWithParam<ArchBadNumbers> {};

// The caption shows how far the link got: it changes when the past issue has been loaded and
// otherwise still names the current disc.
TEST_P(ArchElementNumbers, ShowNoPage) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.link(GetParam().href);

  EXPECT_TRUE(of_kind(effects, Effect::Kind::Page).empty()) << ::testing::PrintToString(effects);
  const std::vector<std::string> errors = texts(effects, Effect::Kind::Error);
  if (GetParam().error.empty()) {
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  } else {
    EXPECT_EQ(errors, std::vector<std::string>{GetParam().error});
  }
  EXPECT_EQ(window->caption(), GetParam().loaded ? "Archiwum 11/2029" : cp("Płyta testowa 1/2030"));
  EXPECT_EQ(window->archive_issue, GetParam().archive_issue);
}

// The parts are used in turn, not checked together. A bad issue stops before loading, while a bad
// category or program is noticed with the past issue already in place. That issue has one category
// with one program, so index 1 is beyond both; the category then gives the list error, but the
// program gives no page and no error.
INSTANTIATE_TEST_SUITE_P(
    Links, ArchElementNumbers,
    ::testing::Values(
        ArchBadNumbers{"issue_beyond", "x:archelement3_0_0", cp("Indeks listy poza zakresem (3)"),
                       false, 3},
        ArchBadNumbers{"issue_negative", "x:archelement-1_0_0",
                       cp("Indeks listy poza zakresem (-1)"), false, -1},
        ArchBadNumbers{"issue_not_a_number", "x:archelementq_0_0", "'q" + kNotAnInteger, false, 0},
        ArchBadNumbers{"category_not_a_number", "x:archelement0_q_0", "'q" + kNotAnInteger, true,
                       0},
        ArchBadNumbers{"program_not_a_number", "x:archelement0_0_q", "'q" + kNotAnInteger, true, 0},
        ArchBadNumbers{"category_beyond", "x:archelement0_1_0",
                       cp("Indeks listy poza zakresem (1)"), true, 0},
        ArchBadNumbers{"program_beyond", "x:archelement0_0_1", "", true, 0},
        ArchBadNumbers{"program_negative", "x:archelement0_0_-1", "", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The second category fails on its colour, which is not a number. What was finished before it
// stays, so the link leaves a shortened model behind and not the previous issue's.
TEST(ArchElement, WithAFaultyCatalogueKeepsItsCompletedCategoriesAndTheirPictures) {
  TestDisc disc;
  disc.write("cdmenu\\archiwum\\cd1129.xml",
             "<cd><grupa nazwa=\"A\" kolor=\"1\"><program nazwa=\"p\"/></grupa>"
             "<grupa nazwa=\"B\" kolor=\"niebieski\"><program nazwa=\"q\"/></grupa></cd>");
  Window window(disc);
  // Starting from three pictures shows that the old ones are dropped. Pictures have to match the
  // categories one for one, or a category could be drawn with another's picture.
  ASSERT_EQ(window->category_pictures().size(), 3u);

  const std::vector<Effect> effects = window.link("x:archelement0_0_0");

  EXPECT_EQ(texts(effects, Effect::Kind::Error),
            std::vector<std::string>{"'niebieski" + kNotAnInteger});
  EXPECT_TRUE(of_kind(effects, Effect::Kind::Page).empty());
  // An assertion that stops the test, because the next line indexes the first category.
  ASSERT_EQ(window->categories().size(), 1u);
  EXPECT_EQ(window->categories()[0].nazwa, "A");
  EXPECT_EQ(window->category_pictures().size(), 1u);
  EXPECT_NE(window->category_pictures().at(0), nullptr);
}

// Without a search there is no stored result, yet the page is still sent, empty and with the disc
// root as its base, and the layout does not change.
TEST(ArchBufor, BeforeAnySearchShowsAnEmptyPage) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.link("x:archbufor");

  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Page);
  EXPECT_EQ(effects[0].text, "");
  EXPECT_EQ(effects[0].detail, disc.root());
  EXPECT_EQ(effects[1].kind, Effect::Kind::Position);
  EXPECT_EQ(window->view_mode, view_start);
}

TEST(Powrot, FromThePastIssuesReturnsToTheCurrentIssuesStartPage) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });
  // The search is run first so that the return has to undo its effect on the loaded issue as well
  // as the change of layout.
  window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"nazwa=edytor"}); });

  const std::vector<Effect> effects = window.link("x:powrot");

  EXPECT_EQ(texts(effects, Effect::Kind::Caption),
            std::vector<std::string>{cp("Płyta testowa 1/2030")});
  EXPECT_EQ(window->view_mode, view_start);
  // Three categories are the current issue's; the past issue has one. The count shows that the
  // model was loaded again and not just the caption restored.
  EXPECT_EQ(window->categories().size(), 3u);
  EXPECT_EQ(page_lines(last_page(effects)).size(), 2u);
}

// Exactly three effects, none of them a caption, mean that no catalogue was loaded. The caption
// therefore still names the issue that the search left behind.
TEST(Newszuk, ShowsTheArchivePageAgainWithoutLoadingAnything) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });
  window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"wydanie=1"}); });

  const std::vector<Effect> effects = window.link("x:newszuk");

  ASSERT_EQ(effects.size(), 3u) << ::testing::PrintToString(effects);
  EXPECT_EQ(page_lines(effects[0].text).at(0).substr(0, 2), "L=");
  EXPECT_EQ(effects[1].kind, Effect::Kind::Position);
  EXPECT_EQ(effects[2].kind, Effect::Kind::Position);
  EXPECT_EQ(window->caption(), "Archiwum 11/2029");
}

// ---- folders, installers, documents -------------------------------------------------------------

struct Opening {
  const char* name;
  std::string href;
  Effect::Kind kind;   // Open or Launch
  std::string target;  // "@" stands for cd_root
  std::string folder;  // "@" stands for cd_root
};

std::ostream& operator<<(std::ostream& out, const Opening& c) {
  return out << c.name;
}

// The parameter tables are built before any test disc exists, so they cannot contain its path. The
// mark is replaced only at the start of the text; the empty check comes first because an empty
// target has no character to compare.
std::string with_root(std::string text, const std::string& root) {
  if (!text.empty() && text[0] == '@') text.replace(0, 1, root);
  return text;
}

class Openings : public ::testing::TestWithParam<Opening> {};

TEST_P(Openings, GoToTheDesktopFromTheirFolder) {
  TestDisc disc;
  // The programs start with MZ because an installer without it is refused, as the cases further
  // down show.
  disc.write("programy\\edytor\\setup.exe", "MZ");
  disc.write("programy\\edytor\\pakiet.msi", "MSI");
  disc.write("programy\\edytor\\a.Msi.EXE", "MZ");
  Window window(disc);
  window.platform.installed_programs.insert("wine");
  // A program has to be chosen before the click, since an installer link does nothing without one.
  // Its effects are not kept, so the count below covers the tested link alone.
  window.link("x:element0_0");

  const std::vector<Effect> effects = window.link(GetParam().href);

  ASSERT_EQ(effects.size(), 1u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, GetParam().kind);
  EXPECT_EQ(effects[0].text, with_root(GetParam().target, disc.root()));
  EXPECT_EQ(effects[0].detail, with_root(GetParam().folder, disc.root()));
  EXPECT_EQ(window->view_mode, view_category);
}

// A folder link drops whatever follows the last backslash, be it a file name or the mark "!", and
// with no backslash opens the disc root. Packages and installers are given by bare name with their
// own folder, documents by whole path from the root. In a.Msi.EXE the package ending wins, so it
// is opened and not launched. Setup.Exe matches the file written as setup.exe but keeps the link's
// spelling.
INSTANTIATE_TEST_SUITE_P(
    Links, Openings,
    ::testing::Values(Opening{"installer_folder", "x:folder_programy\\edytor\\setup.exe",
                              Effect::Kind::Open, "@\\programy\\edytor\\", "@"},
                      Opening{"program_folder", "x:folder_programy\\edytor\\!", Effect::Kind::Open,
                              "@\\programy\\edytor\\", "@"},
                      Opening{"disc_root", "x:folder_setup.exe", Effect::Kind::Open, "@\\", "@"},
                      Opening{"package", "programy\\edytor\\pakiet.msi", Effect::Kind::Open,
                              "pakiet.msi", "@\\programy\\edytor\\"},
                      Opening{"package_before_installer", "programy\\edytor\\a.Msi.EXE",
                              Effect::Kind::Open, "a.Msi.EXE", "@\\programy\\edytor\\"},
                      Opening{"installer_any_case", "programy\\edytor\\Setup.Exe",
                              Effect::Kind::Launch, "Setup.Exe", "@\\programy\\edytor\\"},
                      Opening{"document", "programy\\edytor\\opis.pdf", Effect::Kind::Open,
                              "programy\\edytor\\opis.pdf", "@"},
                      Opening{"web_address", "http://edytor.example/", Effect::Kind::Open,
                              "http://edytor.example/", "@"}),
    [](const auto& info) { return std::string(info.param.name); });

// What cannot be started or opened is said in a message naming it and what would help; a
// program is never handed to the opener. "@" in a message stands for cd_root.
struct Refusal {
  const char* name;
  std::string href;
  std::string file;  // written into the disc before the click, if given
  std::string bytes;
  std::set<std::string> installed;
  // Holds the function that builds the expected text, not the text, because the full path is known
  // only when the test has its disc.
  std::function<std::string(const std::string&)> message;  // of the named path
  std::string named;                                       // "@" stands for cd_root
};

std::ostream& operator<<(std::ostream& out, const Refusal& c) {
  return out << c.name;
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

// Each case must give exactly one message and no error box, so a refusal is neither silent nor
// reported twice.
TEST_P(Refusals, AreSaidNamingTheProgramAndWhatWouldHelp) {
  const Refusal& c = GetParam();
  TestDisc disc;
  if (!c.file.empty()) disc.write(c.file, c.bytes);
  Window window(disc);
  // Assigned, not inserted, so that the case's set is all the computer has; an empty set means
  // neither Wine nor an opener.
  window.platform.installed_programs = c.installed;
  window.link("x:element0_0");

  const std::vector<Effect> effects = window.link(c.href);

  EXPECT_EQ(texts(effects, Effect::Kind::Message),
            std::vector<std::string>{c.message(with_root(c.named, disc.root()))})
      << ::testing::PrintToString(effects);
  EXPECT_TRUE(texts(effects, Effect::Kind::Error).empty());
}

// An empty file field leaves the disc as it was: setup.exe is then the test disc's own, refused
// for its content even with Wine present, and pakiet.msi is absent. The batch file takes the path
// of an ordinary document, yet asks for Wine and is not passed to xdg-open. Relative links are
// named by full path, a web address as written.
INSTANTIATE_TEST_SUITE_P(Links, Refusals,
                         ::testing::Values(Refusal{"windows_program_without_wine",
                                                   "programy\\edytor\\setup.exe",
                                                   "programy\\edytor\\setup.exe",
                                                   "MZ\x90",
                                                   {"xdg-open"},
                                                   messages::needs_wine,
                                                   "@\\programy\\edytor\\setup.exe"},
                                           Refusal{"file_that_is_no_program",
                                                   "programy\\edytor\\setup.exe",
                                                   "",
                                                   "",
                                                   {"xdg-open", "wine"},
                                                   messages::not_a_program,
                                                   "@\\programy\\edytor\\setup.exe"},
                                           Refusal{"package_without_wine",
                                                   "programy\\edytor\\pakiet.msi",
                                                   "programy\\edytor\\pakiet.msi",
                                                   "MSI",
                                                   {"xdg-open"},
                                                   messages::needs_wine,
                                                   "@\\programy\\edytor\\pakiet.msi"},
                                           Refusal{"missing_package",
                                                   "programy\\edytor\\pakiet.msi",
                                                   "",
                                                   "",
                                                   {"xdg-open", "wine"},
                                                   messages::file_not_found,
                                                   "@\\programy\\edytor\\pakiet.msi"},
                                           Refusal{"windows_program_opened_from_a_page",
                                                   "programy\\edytor\\instaluj.bat",
                                                   "programy\\edytor\\instaluj.bat",
                                                   "@echo off",
                                                   {"xdg-open"},
                                                   messages::needs_wine,
                                                   "@\\programy\\edytor\\instaluj.bat"},
                                           Refusal{"document_without_opener",
                                                   "programy\\edytor\\opis.pdf",
                                                   "programy\\edytor\\opis.pdf",
                                                   "%PDF",
                                                   {},
                                                   messages::no_opener,
                                                   "@\\programy\\edytor\\opis.pdf"},
                                           Refusal{"folder_without_opener",
                                                   "x:folder_programy\\edytor\\!",
                                                   "",
                                                   "",
                                                   {},
                                                   messages::no_opener,
                                                   "@\\programy\\edytor\\"},
                                           Refusal{"address_without_opener",
                                                   "http://edytor.example/",
                                                   "",
                                                   "",
                                                   {},
                                                   messages::no_opener,
                                                   "http://edytor.example/"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares its suite name with the parameterized tests above; those run under the prefix Links, so
// the names do not clash. The missing brak.pdf is silent too, because only the opener's later
// answer can report it.
TEST(Openings, ThatStartSayNothing) {
  TestDisc disc;
  disc.write("programy\\edytor\\setup.exe", "MZ\x90");
  Window window(disc);
  window.platform.installed_programs = {"wine", "xdg-open"};
  window.link("x:element0_0");

  for (const std::string href : {"programy\\edytor\\setup.exe", "x:folder_programy\\edytor\\!",
                                 "http://edytor.example/", "programy\\edytor\\brak.pdf"}) {
    const std::vector<Effect> effects = window.link(href);
    EXPECT_TRUE(texts(effects, Effect::Kind::Message).empty())
        << href << ": " << ::testing::PrintToString(effects);
  }
}

// The opener answers after the click: its failure is said then, naming what it was given.
TEST(Openings, ThatTheOpenerCouldNotOpenAreSaidWhenItAnswers) {
  TestDisc disc;
  Window window(disc);

  // The failure arrives as an event of its own, with the target and folder that were handed over.
  // A relative target is completed with the folder, while a web address must stay untouched.
  const std::vector<Effect> document =
      window.event([](TForm1& f) { f.shell_open_failed("programy\\edytor\\opis.pdf", f.cd_root); });
  const std::vector<Effect> address =
      window.event([](TForm1& f) { f.shell_open_failed("http://edytor.example/", f.cd_root); });

  EXPECT_EQ(
      texts(document, Effect::Kind::Message),
      std::vector<std::string>{messages::not_opened(disc.full("programy\\edytor\\opis.pdf"))});
  EXPECT_EQ(texts(address, Effect::Kind::Message),
            std::vector<std::string>{messages::not_opened("http://edytor.example/")});
}

// A page or picture the view shows itself is seen whatever the desktop's opener makes of it.
TEST(Openings, OfPagesTheViewShowsItselfNeedNoWord) {
  TestDisc disc;
  Window window(disc);
  window.platform.installed_programs.clear();

  const std::vector<Effect> link = window.link("cdmenu\\redakcja.html");
  const std::vector<Effect> answer =
      window.event([](TForm1& f) { f.shell_open_failed("cdmenu\\redakcja.html", f.cd_root); });

  EXPECT_EQ(texts(link, Effect::Kind::PageFile),
            std::vector<std::string>{disc.full("cdmenu\\redakcja.html")});
  EXPECT_TRUE(texts(link, Effect::Kind::Message).empty()) << ::testing::PrintToString(link);
  EXPECT_TRUE(answer.empty()) << ::testing::PrintToString(answer);
}

// The link must stop at the message: a single effect means that nothing was launched or opened
// after it.
TEST(Installer, WhoseFileIsMissingIsReportedWithItsFullPath) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element1_1");

  const std::vector<Effect> effects = window.link("programy\\warcaby\\setup.exe");

  ASSERT_EQ(effects.size(), 1u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Message);
  EXPECT_EQ(effects[0].text,
            cp("Nie znalazłem pliku ") + disc.full("programy\\warcaby\\setup.exe"));
}

// A Windows program of the test disc's installer size (1023 bytes), for a computer with Wine.
const std::string kWindowsProgram = "MZ" + std::string(1021, '\0');

// The catalogue of the test disc with the editor's installer written otherwise.
std::string with_installer(const std::string& exe) {
  std::string catalogue(kCatalogue);
  const std::string written = "<exe>programy\\edytor\\setup.exe</exe>";
  catalogue.replace(catalogue.find(written), written.size(), "<exe>" + exe + "</exe>");
  return cp(catalogue);
}

// The page and the click have to resolve the pattern to the same file. The 1023 B on the page
// comes from the file written here, and the launch carries its real name, setup.exe, not the
// pattern.
TEST(Installer, WrittenWithAWildcardStartsTheFileWhoseSizeThePageShows) {
  TestDisc disc;
  disc.write("cdmenu\\index.xml", with_installer("programy\\edytor\\set*.exe"));
  disc.write("programy\\edytor\\setup.exe", kWindowsProgram);
  Window window(disc);
  window.platform.installed_programs.insert("wine");
  EXPECT_EQ(page_lines(last_page(window.link("x:element0_0"))).at(2), "1023 B");

  const std::vector<Effect> effects = window.link("programy\\edytor\\set*.exe");

  ASSERT_EQ(effects.size(), 1u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Launch);
  EXPECT_EQ(effects[0].text, "setup.exe");
  EXPECT_EQ(effects[0].detail, disc.full("programy\\edytor\\"));
}

// The last separator may be a slash as well as a backslash when the path is split into folder and
// name. The folder keeps the slashes as the catalogue wrote them.
TEST(Installer, WrittenWithSlashesStartsInItsFolderAndItsFolderButtonOpensIt) {
  TestDisc disc;
  disc.write("cdmenu\\index.xml", with_installer("programy/edytor/setup.exe"));
  disc.write("programy\\edytor\\setup.exe", kWindowsProgram);
  Window window(disc);
  window.platform.installed_programs.insert("wine");
  window.link("x:element0_0");

  const std::vector<Effect> launch = window.link("programy/edytor/setup.exe");
  const std::vector<Effect> folder = window.link("x:folder_programy/edytor/setup.exe");

  ASSERT_EQ(launch.size(), 1u) << ::testing::PrintToString(launch);
  EXPECT_EQ(launch[0].kind, Effect::Kind::Launch);
  EXPECT_EQ(launch[0].text, "setup.exe");
  EXPECT_EQ(launch[0].detail, disc.full("programy/edytor/"));
  ASSERT_EQ(folder.size(), 1u) << ::testing::PrintToString(folder);
  EXPECT_EQ(folder[0].kind, Effect::Kind::Open);
  EXPECT_EQ(folder[0].text, disc.full("programy/edytor/"));
}

// An installer link belongs to the chosen program; before any choice it gives no launch, no
// message and no error.
TEST(Installer, WithNoProgramChosenDoesNothing) {
  TestDisc disc;
  Window window(disc);

  EXPECT_TRUE(window.link("programy\\edytor\\setup.exe").empty());
}

// ---- the requirements tester --------------------------------------------------------------------

tester::SystemFacts computer() {
  tester::SystemFacts facts;
  facts.kind = tester::WindowsKind::xp;
  facts.version_text = "Windows XP";
  facts.cpu_name = "Athlon";
  facts.cpu_vendor = "AuthenticAMD";
  facts.mhz = 1000;
  facts.memory_bytes = 512ull << 20;
  facts.drives = {{"C", 2ll << 30, 4ll << 30}};
  return facts;
}

TEST(Tester, ComparesTheLinksRequirementsWithTheComputer) {
  TestDisc disc;
  Window window(disc);
  window.platform.facts = computer();

  // The text after the underscore is split at semicolons into installer size, system, processor
  // and memory. The processor is left empty here: the page shows "brak danych" for it, and the
  // verdict is still Met.
  const std::vector<Effect> effects = window.link("x:sysinfo_1023;XP;;256");

  ASSERT_EQ(effects.size(), 1u) << ::testing::PrintToString(effects);
  const TesterWindow& tester = effects[0].tester;
  EXPECT_EQ(tester.requirements, "1023;XP;;256");
  EXPECT_EQ(window->requirements_text, "1023;XP;;256");
  EXPECT_EQ(tester.verdict, tester::Verdict::Met);
  EXPECT_EQ(tester.label, cp("Twój komputer spełnia wymagania programu."));
  // Each requirement is followed by what the computer has, then come the installer size and the
  // drives. The drive line follows from the facts: 2 of 4 GB is 2,00 GB and 50%.
  EXPECT_EQ(
      page_lines(tester.page),
      (std::vector<std::string>{
          "XP", "Windows XP", "brak danych",
          "Athlon<br><font color=\"#aaaaaa\" size=\"-1\">zegar: 1000 MHz</font>", "256", "512 MB",
          "1023 B", "C: 2,00 GB <font color=\"#aaaaaa\" size=\"-1\">[50% woln.]</font><br>"}));
}

// The system matches and 512 MB exceeds the 64 MB asked for, but 1000 MHz is below 1200. One unmet
// requirement is enough to change the verdict, and the -1 in the size field raises no error.
TEST(Tester, SaysWhenTheComputerFallsShort) {
  TestDisc disc;
  Window window(disc);
  window.platform.facts = computer();

  const std::vector<Effect> effects = window.link("x:sysinfo_-1;XP;Pentium 1200 MHz;64 MB");

  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].tester.verdict, tester::Verdict::NotMet);
  EXPECT_EQ(effects[0].tester.label, cp("Twój komputer nie spełnia wymagań programu."));
}

// The size must be a whole number, so 1,5 gives the error box in place of the tester window. The
// requirements text is stored before it is read, and so remains after the failure.
TEST(Tester, ThatCannotReadTheInstallerSizeOpensNoWindow) {
  TestDisc disc;
  Window window(disc);
  window.platform.facts = computer();

  const std::vector<Effect> effects = window.link("x:sysinfo_1,5;XP");

  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Error);
  EXPECT_EQ(effects[0].text, "'1,5" + kNotAnInteger);
  EXPECT_EQ(window->requirements_text, "1,5;XP");
}

// ---- what the view follows ----------------------------------------------------------------------

TEST(FollowedLinks, OpenHtmlFilesRelativeToThePageShown) {
  TestDisc disc;
  Window window(disc);
  // The help page lies in the cdmenu folder, which makes it the base for the link that follows.
  window.event([](TForm1& f) { f.pomoc_labelMouseDown(); });

  const std::vector<Effect> effects = window.link("redakcja.html");

  // An HTML link goes two ways, in this order: first to the desktop's opener, then into the view
  // itself.
  ASSERT_EQ(effects.size(), 2u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Open);
  EXPECT_EQ(effects[1].kind, Effect::Kind::PageFile);
  EXPECT_EQ(effects[1].text, disc.full("cdmenu\\redakcja.html"));
}

// The view loads the file and then goes to the anchor, wherever the link was written.
TEST(FollowedLinks, AnHtmlFileWithAnAnchorOpensAtTheAnchor) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.pomoc_labelMouseDown(); });

  const std::vector<Effect> effects = window.link("redakcja.html#zespol");

  // The anchor is cut from the path before the file is looked up and travels separately, without
  // its # sign.
  ASSERT_EQ(effects.size(), 2u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[1].kind, Effect::Kind::PageFile);
  EXPECT_EQ(effects[1].text, disc.full("cdmenu\\redakcja.html"));
  EXPECT_EQ(effects[1].detail, "zespol");
}

// No file has been opened yet, so the base is the disc root and the link must name the cdmenu
// folder itself. The result is the same file as from the help page.
TEST(FollowedLinks, FromTheFirstPageResolveAgainstTheDiscRoot) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.link("cdmenu\\redakcja.html");

  const std::vector<std::string> files = texts(effects, Effect::Kind::PageFile);
  EXPECT_EQ(files, std::vector<std::string>{disc.full("cdmenu\\redakcja.html")});
}

// The address ends in .html, yet the view must not look for it on the disc. A single effect shows
// that neither a page nor an error box followed.
TEST(FollowedLinks, AWebAddressWithoutSchemeOpensInTheBrowserOnly) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.link("www.example.com/strona.html");

  ASSERT_EQ(effects.size(), 1u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Open);
  EXPECT_EQ(effects[0].text, "www.example.com/strona.html");
}

// The second effect is an error where a page file would otherwise stand, so the view receives
// nothing to replace its page with. The box has to name the file, but its exact wording is left
// open.
TEST(FollowedLinks, ToAMissingHtmlFileAreTheErrorBoxAndThePageStays) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.link("brak.html");

  ASSERT_EQ(effects.size(), 2u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Open);
  EXPECT_EQ(effects[1].kind, Effect::Kind::Error);
  EXPECT_NE(effects[1].text.find("brak.html"), std::string::npos);
}

}  // namespace
}  // namespace cdmenu::app
