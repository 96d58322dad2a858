// TForm1: the search button, the archive search form and the requirements tester.

#include "search/search.hpp"

#include "app/form1.hpp"
#include "search/archive_search.hpp"
#include "tester/tester.hpp"

namespace cdmenu::app {
namespace {

const std::string kArchiveSearchAction = "skanuj_archiwum";

}  // namespace

void TForm1::szukaj_buttonClick() {
  const search::SearchRequest request =
      search::decide_search(platform_.search_text(), platform_.licence_index(),
                            platform_.licence_text(), licence_entries_);
  // A message ends the search here, leaving the page, the view mode and shown_ as they were. Past
  // this point the request must hold a RunSearch, or std::get throws.
  if (const auto* message = std::get_if<search::ShowMessage>(&request)) {
    show_message(message->text);
    return;
  }
  const auto& run = std::get<search::RunSearch>(request);
  if (view_mode != view_start) {
    view_mode = view_results;
    apply_view_mode();
  }
  // The button has left the full layout by now, so its hits link to the current issue's
  // program pages.
  const search::SearchQuery query{run.pattern, run.licence, search::Descriptions::NameOnly,
                                  search::LinkForm::Current};
  show_page(search::search_catalogue(HTML, disc_, categories_, query));
  platform_.set_page_position(0);
  // reload() reads the kind and query back from shown_ to run the same search on the freshly
  // loaded catalogue, so both must describe the page just shown.
  shown_ = ShownPage::of(ShownPage::Kind::SearchResults);
  shown_.query = query;
}

void TForm1::infopanelFormSubmit(const std::string& action,
                                 const std::vector<std::string>& fields) {
  if (action != kArchiveSearchAction) return;
  const search::ArchiveForm form = search::parse_archive_form(fields);
  // Kept in saved_page as well as shown; reload() rebuilds it from the stored form, also when an
  // archived program is open, so the way back leads to current results.
  saved_page = search::run_archive_search(model_, form);
  show_page(saved_page);
  platform_.set_page_position(0);
  set_no_select(Selection::Off);
  shown_ = ShownPage::of(ShownPage::Kind::ArchiveResults);
  shown_.form = form;
}

// Leaves shown_ alone, so a reload restores the page that was there before the tester opened. The
// computer's facts and number separators come from the platform, which lets a recording platform
// supply fixed ones.
void TForm1::open_tester(const std::string& argument) {
  requirements_text = argument;
  const tester::TesterResult result = tester::run_tester(
      HTML, disc_, requirements_text, platform_.system_facts(), platform_.number_separators());
  platform_.show_tester(
      {requirements_text, result.page, result.verdict, result.label, result.label_colour});
}

}  // namespace cdmenu::app
