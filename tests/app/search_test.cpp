// The search button, the archive page and the archive search form.

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace cdmenu::app {
namespace {

using testing::cp;
using testing::last_page;
using testing::of_kind;
using testing::TestDisc;
using testing::texts;
using testing::Window;

// Only the name goes through cp(), since the markup around it is plain ASCII.
std::string heading(std::string_view utf8_name) {
  return "<font color=\"#880000\" size=\"+1\"><b>&raquo; " + cp(utf8_name) + "</b></font><br>";
}
// Unlike heading(), this converts nothing, so its arguments must be ASCII or already in the code
// page. For example, x:element0_1, Kalkulator and Liczy. give "(x:element0_1,Kalkulator,Liczy.)"
// and a line break.
std::string hit(std::string_view link, std::string_view name, std::string_view teaser) {
  return "(" + std::string(link) + "," + std::string(name) + "," + std::string(teaser) + ")\r\n";
}
// Stands in place of all headings and hits when the search button finds nothing. The archive
// search uses no such text: an issue without hits leaves its part of the page empty.
const std::string kNoHits = cp("Nie znalazłem wyników pasujących do podanego wzorca.<br><br>");

// ---- the search button --------------------------------------------------------------------------

struct ButtonCase {
  const char* name;
  std::string text;  // typed into the search box
  int licence;       // the licence entry selected, -1 for none
  // Counts only when no entry is selected. A text equal to an entry, such as "shareware", filters
  // like that entry, and any other text does not filter.
  std::string typed_licence;
  std::string page;  // the results page
};

std::ostream& operator<<(std::ostream& out, const ButtonCase& c) {
  return out << c.name;
}

class SearchButton : public ::testing::TestWithParam<ButtonCase> {};

// Fills the search controls, presses the button and compares the whole results page, so the order
// of categories and hits is checked along with the hits.
TEST_P(SearchButton, ListsTheHitsByCategory) {
  TestDisc disc;
  Window window(disc);
  // Leaves the start page, where a search would keep the start layout, and picks program 1 so that
  // the checks at the end can tell a kept choice from a reset one.
  window.link("x:element0_1");
  window.platform.typed_search_text = GetParam().text;
  window.platform.selected_licence = GetParam().licence;
  window.platform.typed_licence_text = GetParam().typed_licence;

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.szukaj_buttonClick(); });

  // Exactly two effects, the page and then its scroll position. The count is asserted because the
  // lines below index into the list.
  ASSERT_EQ(effects.size(), 2u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].text, GetParam().page);
  // The page travels with the root folder of the disc.
  EXPECT_EQ(effects[0].detail, disc.root());
  EXPECT_EQ(effects[1].kind, Effect::Kind::Position);
  EXPECT_EQ(window->view_mode, view_results);
  // A search changes the layout but not the chosen program, which stays the one opened by the
  // link.
  EXPECT_EQ(window->current_category, 0);
  EXPECT_EQ(window->current_element, 1);
}

// The text is looked for in names, ignoring case and keeping spaces: "teksty" stands only in a
// teaser and "Edytor " has a trailing space, so neither finds anything. A star matches every name,
// and an empty text is allowed when a licence is given. Categories without hits get no heading. In
// the last case "inna" is no known licence, so only the letter a filters, which drops Edytor.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchButton,
    ::testing::Values(
        ButtonCase{"part_of_a_name", "kal", 0, "",
                   heading("Narzędzia") + hit("x:element0_1", "Kalkulator", "Liczy.")},
        ButtonCase{"case_ignored", "SZACH", 0, "",
                   heading("Gry") + hit("x:element1_0", "Szachy", "Gra w szachy.")},
        ButtonCase{"names_only", "teksty", 0, "", kNoHits},
        ButtonCase{"not_trimmed", "Edytor ", 0, "", kNoHits},
        ButtonCase{"licence_alone", "", 1, "",
                   heading("Narzędzia") + hit("x:element0_0", "Edytor", "Pisze teksty.") +
                       hit("x:element0_2", "Notatnik", "")},
        ButtonCase{"star_alone", "*", 0, "",
                   heading("Narzędzia") + hit("x:element0_0", "Edytor", "Pisze teksty.") +
                       hit("x:element0_1", "Kalkulator", "Liczy.") +
                       hit("x:element0_2", "Notatnik", "") + heading("Gry") +
                       hit("x:element1_0", "Szachy", "Gra w szachy.") +
                       hit("x:element1_1", "Warcaby", "")},
        ButtonCase{"star_with_licence", "*", 2, "",
                   heading("Narzędzia") + hit("x:element0_1", "Kalkulator", "Liczy.")},
        ButtonCase{"typed_licence_entry", "", -1, "shareware",
                   heading("Narzędzia") + hit("x:element0_1", "Kalkulator", "Liczy.")},
        ButtonCase{"typed_licence_other", "a", -1, "inna",
                   heading("Narzędzia") + hit("x:element0_1", "Kalkulator", "Liczy.") +
                       hit("x:element0_2", "Notatnik", "") + heading("Gry") +
                       hit("x:element1_0", "Szachy", "Gra w szachy.") +
                       hit("x:element1_1", "Warcaby", "")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchButton, WithNoCriteriaOnlySaysSo) {
  // Entry 0 means any licence, and -1 comes with a typed text that is no entry. Neither is a
  // criterion, and the search text is left empty. Each round builds its own disc and window, so
  // nothing carries over.
  for (const int licence : {0, -1}) {
    TestDisc disc;
    Window window(disc);
    window.link("x:element0_1");
    window.platform.selected_licence = licence;
    window.platform.typed_licence_text = "inna";

    const std::vector<Effect> effects = window.event([](TForm1& f) { f.szukaj_buttonClick(); });

    EXPECT_EQ(texts(effects, Effect::Kind::Message),
              std::vector<std::string>{cp("Nie zdefiniowaś kryteriów wyszukiwania.")});
    EXPECT_EQ(effects.size(), 1u);
    // The criteria are checked before the layout is switched, so the program page stays.
    EXPECT_EQ(window->view_mode, view_category);
  }
}

// No link is followed first, so the window is still on its start page. The hits are shown there
// without moving to view_results, and the list panel stays hidden.
TEST(SearchButton, OnTheStartPageKeepsTheStartLayout) {
  TestDisc disc;
  Window window(disc);
  window.platform.typed_search_text = "szachy";

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.szukaj_buttonClick(); });

  EXPECT_EQ(last_page(effects), heading("Gry") + hit("x:element1_0", "Szachy", "Gra w szachy."));
  EXPECT_EQ(window->view_mode, view_start);
  EXPECT_FALSE(window.visible(Control::menupanel));
}

TEST(SearchButton, WithoutItsTemplateHasAlreadySwitchedTheLayout) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  // Removed while the window is open: the template is read at each search and not kept from the
  // start.
  disc.remove("cdmenu\\szukaj.tmpl");
  window.platform.typed_search_text = "a";

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.szukaj_buttonClick(); });

  EXPECT_EQ(of_kind(effects, Effect::Kind::Error).size(), 1u);
  EXPECT_TRUE(of_kind(effects, Effect::Kind::Page).empty());
  // The layout changes before the template is read, so the error leaves the results layout with no
  // new page in it.
  EXPECT_EQ(window->view_mode, view_results);
}

// ---- the archive page ---------------------------------------------------------------------------

TEST(ArchivePage, OffersTheLicencesAndTheIssuesWhoseCatalogueExists) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.archi_labelMouseDown(); });

  ASSERT_EQ(effects.size(), 2u) << ::testing::PrintToString(effects);
  // The option values are places in the index counted from 1, with 0 kept for any issue. The
  // second index entry has no catalogue, so value 2 is left out and the third entry keeps its 3
  // instead of moving up.
  EXPECT_EQ(effects[0].text,
            cp("L=<option value=\"0\">dowolna<option value=\"1\">freeware<option value=\"2\">"
               "shareware<option value=\"3\">demo\r\nI=<option value=\"0\">dowolnym<option "
               "value=\"1\">Wydanie 11/2029<option value=\"3\">Wydanie 12/2029\r\n"));
  EXPECT_EQ(effects[1].kind, Effect::Kind::Position);
  EXPECT_EQ(window->view_mode, view_full);
  EXPECT_FALSE(window.visible(Control::menukategorii));
  EXPECT_FALSE(window.visible(Control::szukaj_edit));
  // The form page does not allow selecting; the results page that follows a search does.
  EXPECT_EQ(window->no_select(), Selection::On);
}

TEST(ArchivePage, WithAnEmptyIndexOnlySaysSo) {
  TestDisc disc;
  // An index that exists but is empty is a different case from a missing one, which hides the
  // archive label altogether.
  disc.write("cdmenu\\archiwum\\index.d", "");
  Window window(disc);

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.archi_labelMouseDown(); });

  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].text, cp("Archiwum jest puste."));
  // The message comes instead of the page, so the start layout is not left.
  EXPECT_EQ(window->view_mode, view_start);
}

// ---- the archive search -------------------------------------------------------------------------

const std::string kLinkBar =
    cp("<table cellspacing=\"1\" cellpadding=\"3\" bgcolor=\"#880000\" border=\"0\"><tr><td> "
       "&nbsp;<a href=\"x:powrot\"><font color=\"#ffffff\">powrót do bieżącego wydania</font></a> "
       "</td><td> &nbsp;<a href=\"x:newszuk\"><font color=\"#ffffff\">nowe wyszukiwanie</font></a> "
       "</td></tr></table>");
// Built from kLinkBar, so it must stay below it: constants of one file are initialised in the
// order they are defined.
const std::string kArchiveTop =
    "<font color=\"#aaaaaa\" size=\"+2\"><b>ARCHIWUM</b></font><br>" + kLinkBar + "<br><br>";

// A form as the page submits it, and all that the search leaves behind: the page, the messages,
// the loaded catalogue and the number of its issue.
struct ArchiveCase {
  const char* name;
  // Each entry is name=value. A missing wydanie works like 0 and searches all issues.
  std::vector<std::string> fields;
  std::string between;  // the page between its top and its closing link bar
  std::vector<std::string> messages;
  std::string caption;  // of the catalogue left in the model
  // Counted from 0, unlike the form: wydanie=1 leaves 0 here, and wydanie=3 leaves 2.
  std::int32_t archive_issue;
};

std::ostream& operator<<(std::ostream& out, const ArchiveCase& c) {
  return out << c.name;
}

// The second issue of the index has no catalogue. A search of all issues reports it and goes on,
// while a search of one other issue does not meet it.
const std::string kMissingIssue = cp("Nie znalazłem pliku cdmenu\\archiwum\\cd0000.xml");

class ArchiveSearch : public ::testing::TestWithParam<ArchiveCase> {};

// Submits the form from the archive page, then follows the link back to the results to prove that
// the page was kept.
TEST_P(ArchiveSearch, ShowsTheHitsOfTheSearchedIssuesAndKeepsThePage) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });

  const std::vector<Effect> effects =
      window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", GetParam().fields); });

  // The link bar appears twice, since kArchiveTop already ends with one.
  const std::string page = kArchiveTop + GetParam().between + kLinkBar;
  EXPECT_EQ(last_page(effects), page);
  EXPECT_EQ(effects.back().kind, Effect::Kind::Position);
  EXPECT_EQ(texts(effects, Effect::Kind::Message), GetParam().messages);
  EXPECT_EQ(window->saved_page, page);
  EXPECT_EQ(window->no_select(), Selection::Off);
  EXPECT_EQ(window->view_mode, view_full);
  // The model is left holding the last catalogue that was loaded, not that of the current disc.
  EXPECT_EQ(window->caption(), GetParam().caption);
  EXPECT_EQ(window->archive_issue, GetParam().archive_issue);
  // The indices now refer to another catalogue, so no category may stay chosen.
  EXPECT_EQ(window->current_category, -1);

  // The results come back from the saved page, byte for byte, and selecting is still allowed on
  // them.
  EXPECT_EQ(last_page(window.link("x:archbufor")), page);
  EXPECT_EQ(window->no_select(), Selection::Off);
}

// The markup has to match exactly: a search of one issue closes its heading with b before font,
// while a search of all issues closes font first and adds two breaks after the hits. Issues
// without hits get no heading. In the descriptions case the only hit is in 11/2029, yet the
// caption is that of 12/2029, the last one loaded. Status 3 is the demo entry of the licence list.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArchiveSearch,
    ::testing::Values(
        ArchiveCase{
            "one_issue",
            {"nazwa=edytor", "status=0", "wydanie=1"},
            "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>Wydanie 11/2029</b></font><br>" +
                heading("Stare") + hit("x:archelement0_0_0", "Stary edytor", "Dawna zajawka."),
            {},
            "Archiwum 11/2029",
            0},
        ArchiveCase{
            "one_issue_without_hits", {"nazwa=zzz", "wydanie=3"}, "", {}, "Archiwum 12/2029", 2},
        ArchiveCase{
            "all_issues",
            {"nazwa=edytor", "status=0", "wydanie=0"},
            "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>Wydanie 11/2029</font></b><br>" +
                heading("Stare") + hit("x:archelement0_0_0", "Stary edytor", "Dawna zajawka.") +
                "<br><br><font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>Wydanie 12/2029"
                "</font></b><br>" +
                heading("Inne") + hit("x:archelement2_0_0", "Edytor plus", "") + "<br><br>",
            {kMissingIssue},
            "Archiwum 12/2029",
            2},
        ArchiveCase{
            "descriptions",
            {"nazwa=dawny opis", "opis=1"},
            "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>Wydanie 11/2029</font></b><br>" +
                heading("Stare") + hit("x:archelement0_0_0", "Stary edytor", "Dawna zajawka.") +
                "<br><br>",
            {kMissingIssue},
            "Archiwum 12/2029",
            2},
        ArchiveCase{
            "licence",
            {"status=3"},
            "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>Wydanie 12/2029</font></b><br>" +
                heading("Inne") + hit("x:archelement2_0_0", "Edytor plus", "") + "<br><br>",
            {kMissingIssue},
            "Archiwum 12/2029",
            2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveSearch, WithAFieldThatIsNotANumberLoadsNothing) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });

  const std::vector<Effect> effects = window.event([](TForm1& f) {
    // The digit in front does not help: "1a" is refused as a whole and not read as 1.
    f.infopanelFormSubmit("skanuj_archiwum", {"nazwa=a", "wydanie=1a"});
  });

  ASSERT_EQ(effects.size(), 1u) << ::testing::PrintToString(effects);
  EXPECT_EQ(effects[0].kind, Effect::Kind::Error);
  // Still the caption of the current disc, so the fields are converted before any archive
  // catalogue is loaded.
  EXPECT_EQ(window->caption(), cp("Płyta testowa 1/2030"));
  EXPECT_EQ(window->saved_page, "");
  EXPECT_EQ(window->no_select(), Selection::On);
}

TEST(ArchiveSearch, WithAnUnreadableCatalogueKeepsTheSavedPage) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });
  // A first, successful search, so that there is a saved page to lose.
  window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"wydanie=1"}); });
  const std::string saved = window->saved_page;
  // Issue 3 of the form is the one kept in cd1229.xml. Its grupa tag is never closed, so reading
  // it fails.
  disc.write("cdmenu\\archiwum\\cd1229.xml", "<cd><grupa></cd>");

  const std::vector<Effect> effects =
      window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"wydanie=3"}); });

  EXPECT_EQ(of_kind(effects, Effect::Kind::Error).size(), 1u);
  EXPECT_TRUE(of_kind(effects, Effect::Kind::Page).empty());
  // The page is saved only after a search succeeds, so the link back still shows the earlier
  // results.
  EXPECT_EQ(window->saved_page, saved);
}

TEST(ArchiveSearch, IgnoresOtherForms) {
  TestDisc disc;
  Window window(disc);

  // The form name must match in full; "skanuj" is only the beginning of the one that is handled.
  const std::vector<Effect> effects =
      window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj", {"nazwa=a"}); });

  EXPECT_TRUE(effects.empty());
  EXPECT_EQ(window->saved_page, "");
}

}  // namespace
}  // namespace cdmenu::app
