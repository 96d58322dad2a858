// Loading the disc again while the window is open: the reader stays where they were, and a
// disc that no longer loads leaves the window as it was.

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace cdmenu::app {
namespace {

using testing::cp;
using testing::kCatalogue;
using testing::last_page;
using testing::of_kind;
using testing::TestDisc;
using testing::texts;
using testing::Window;

// Replaces the first occurrence only. It works on the text before cp() converts it, so the pieces
// are written as in the catalogue source.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  const std::size_t at = out.find(from);
  // A non-fatal check, because ASSERT_NE cannot be used in a function that returns a value. When
  // the piece is missing, the failure is recorded and the text comes back unchanged.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

// Runs the reload inside window.event() so that its effects are gathered, and hands them over only
// when the caller passes a vector.
ReloadOutcome reload(Window& window, int page_position, std::vector<Effect>* effects = nullptr) {
  ReloadOutcome outcome;
  const std::vector<Effect> done =
      window.event([&](TForm1& f) { outcome = f.reload(page_position); });
  if (effects != nullptr) *effects = done;
  return outcome;
}

TEST(Reload, ShowsTheChangedProgramPageInPlace) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  // Written after the program page is open, so the new text can reach the window only through the
  // reload.
  disc.write("cdmenu\\index.xml",
             cp(replaced(kCatalogue, "<b>Edytor</b> tekstów", "<b>Edytor</b> nowy opis")));

  std::vector<Effect> effects;
  const ReloadOutcome outcome = reload(window, 120, &effects);

  EXPECT_EQ(outcome.status, ReloadOutcome::Status::Reloaded) << outcome;
  EXPECT_EQ(window->view_mode, view_category);
  EXPECT_EQ(window->current_category, 0);
  EXPECT_EQ(window->current_element, 0);
  EXPECT_NE(last_page(effects).find("<b>Edytor</b> nowy opis"), std::string::npos)
      << last_page(effects);
  const std::vector<Effect> positions = of_kind(effects, Effect::Kind::Position);
  ASSERT_FALSE(positions.empty());
  // Only the last position counts, because it decides where the reader ends up.
  EXPECT_EQ(positions.back().number, 120);
}

TEST(Reload, KeepsTheNearestProgramThatStillExists) {
  TestDisc disc;
  Window window(disc);
  // Notatnik is the third program of its category, so removing it leaves indices 0 and 1, and 1 is
  // the nearest to the old 2.
  window.link("x:element0_2");
  std::string catalogue(kCatalogue);
  const std::size_t from = catalogue.find("<program nazwa=\"Notatnik\"");
  // The span ends at the first closing tag after the opening one, so it relies on Notatnik having
  // a closing tag of its own. If the opening tag were not found, erase() would throw
  // std::out_of_range.
  const std::size_t to = catalogue.find("</program>", from) + std::string("</program>").size();
  catalogue.erase(from, to - from);
  disc.write("cdmenu\\index.xml", cp(catalogue));

  const ReloadOutcome outcome = reload(window, 0);

  EXPECT_EQ(outcome.status, ReloadOutcome::Status::Reloaded) << outcome;
  EXPECT_EQ(window->current_category, 0);
  EXPECT_EQ(window->current_element, 1);
  EXPECT_EQ(window->view_mode, view_category);
}

// The new catalogue has to be read completely before anything in the window is replaced: a failure
// leaves the model, the chosen program and the page as they were, with no effects.
TEST(Reload, ABrokenCatalogueChangesNothingAndNamesItsPlace) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element1_0");
  const std::string page = window.platform.page();
  disc.write("cdmenu\\index.xml",
             cp("<?xml version=\"1.0\"?>\n<cd wydanie=\"1\">\n<grupa </cd>\n"));

  std::vector<Effect> effects;
  const ReloadOutcome failed = reload(window, 10, &effects);

  EXPECT_EQ(failed.status, ReloadOutcome::Status::Failed);
  EXPECT_EQ(failed.fault.rfind("cdmenu\\index.xml:3:", 0), 0u) << failed.fault;
  EXPECT_TRUE(effects.empty()) << ::testing::PrintToString(effects);
  EXPECT_EQ(window->current_category, 1);
  EXPECT_EQ(window->current_element, 0);
  EXPECT_EQ(window->categories().size(), 3u);
  EXPECT_EQ(window.platform.page(), page);

  // A failed reload must not stand in the way of a later one, so the same window now loads a good
  // catalogue.
  disc.write("cdmenu\\index.xml", cp(replaced(kCatalogue, "Szachy", "Szachy 3D")));
  const ReloadOutcome mended = reload(window, 0);
  EXPECT_EQ(mended.status, ReloadOutcome::Status::Reloaded) << mended;
  // The model holds names in the code page of the disc, hence cp() on the expected value.
  EXPECT_EQ(window->categories()[1].elements[0].nazwa, cp("Szachy 3D"));
  EXPECT_EQ(window->current_category, 1);
}

TEST(Reload, ShowsTheSameStaticPageAgain) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.pomoc_labelMouseDown(); });
  disc.write("cdmenu\\pomoc.html", "<p>nowa pomoc</p>");

  std::vector<Effect> effects;
  reload(window, 5, &effects);

  // A static page is shown by its path, so the effect carries no text. What is checked is that the
  // file is shown again, once.
  EXPECT_EQ(texts(effects, Effect::Kind::PageFile),
            std::vector<std::string>{disc.full("cdmenu\\pomoc.html")});
  EXPECT_EQ(window->view_mode, view_start);
}

TEST(Reload, MakesTheSearchResultsAgainFromTheNewCatalogue) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_1");
  window.platform.typed_search_text = "edytor";
  window.event([](TForm1& f) { f.szukaj_buttonClick(); });
  // The box no longer holds the words that were searched for. The reload has to use "edytor"
  // again, since a search for this text would not find Edytor Pro.
  window.platform.typed_search_text = "something typed since";
  disc.write("cdmenu\\index.xml",
             cp(replaced(kCatalogue, "nazwa=\"Edytor\"", "nazwa=\"Edytor Pro\"")));

  std::vector<Effect> effects;
  reload(window, 0, &effects);

  EXPECT_NE(last_page(effects).find("Edytor Pro"), std::string::npos) << last_page(effects);
  EXPECT_EQ(window->view_mode, view_results);
  EXPECT_EQ(window->current_category, 0);
  EXPECT_EQ(window->current_element, 1);
}

TEST(Reload, MakesTheArchiveResultsAgain) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });
  // No issue is given, so all of them are searched, and cd1129.xml is among them.
  window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"nazwa=stary"}); });
  disc.write("cdmenu\\archiwum\\cd1129.xml",
             cp(replaced(testing::kArchive1129, "Stary edytor", "Stary edytor 2")));

  std::vector<Effect> effects;
  const ReloadOutcome outcome = reload(window, 0, &effects);

  EXPECT_EQ(outcome.status, ReloadOutcome::Status::Reloaded) << outcome;
  EXPECT_NE(last_page(effects).find("Stary edytor 2"), std::string::npos) << last_page(effects);
  // The kept page must be renewed as well, or the link back to the results would show the old
  // ones.
  EXPECT_EQ(window->saved_page, last_page(effects));
  EXPECT_EQ(window->view_mode, view_full);
  EXPECT_EQ(window->no_select(), Selection::Off);
}

}  // namespace
}  // namespace cdmenu::app
