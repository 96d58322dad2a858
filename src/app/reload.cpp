// TForm1: loading the disc again while the window is open, and putting the reader back where
// they were. An editor keeps the menu open on the disc they are making and sees every saved
// change in place; a save that breaks the disc must not cost them the window.

#include <algorithm>

#include "app/form1.hpp"
#include "app/recording_platform.hpp"
#include "gfx/fonts.hpp"
#include "search/archive_search.hpp"
#include "text/cp1250.hpp"

namespace cdmenu::app {
namespace {

constexpr const char* kCatalogueFile = "cdmenu\\index.xml";

// The fault as the error box shows it, led by its place when it has one. Faults of the XML
// reading lie in the catalogue; other format faults name their own file in their text.
std::string describe_fault(const Error& error) {
  const auto* format = dynamic_cast<const FormatError*>(&error);
  if (format == nullptr) return error.text();
  const std::string place = std::to_string(format->line()) + ":" + std::to_string(format->column());
  if (dynamic_cast<const XmlSyntaxError*>(&error) != nullptr) {
    return std::string(kCatalogueFile) + ":" + place + ": " + error.text();
  }
  return place + ": " + error.text();
}

// The disc as a start would find it, tried on a window nobody sees.
std::optional<std::string> fault_of_a_fresh_start(const std::string& cd_root) {
  RecordingPlatform unseen;
  try {
    TForm1 trial(unseen, cd_root);
  } catch (const Error& e) {
    return describe_fault(e);
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

std::int32_t nearest_index(std::int32_t wanted, std::size_t count) {
  if (count == 0) return -1;
  return std::clamp<std::int32_t>(wanted, 0, static_cast<std::int32_t>(count) - 1);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ReloadOutcome& outcome) {
  if (outcome.status == ReloadOutcome::Status::Reloaded) return out << "reloaded";
  return out << "failed: " << text::to_utf8(outcome.fault);
}

ReloadOutcome TForm1::reload(int page_position) {
  if (const std::optional<std::string> fault = fault_of_a_fresh_start(cd_root)) {
    return {ReloadOutcome::Status::Failed, *fault};
  }
  const ShownPage shown = shown_;
  const std::int32_t mode = view_mode;
  const int list_position = scroll_.position;
  try {
    load_disc_again();
    view_mode = mode;
    show_again(shown, list_position, page_position);
  } catch (const Error& e) {
    // The disc changed again between the trial and this load: the next save brings it back.
    return {ReloadOutcome::Status::Failed, describe_fault(e)};
  }
  return {};
}

void TForm1::load_disc_again() {
  const std::int32_t category = current_category;
  const std::int32_t element = current_element;
  load_skins();
  category_pictures_.forget_made();
  register_font();
  catalogue::load_catalogue(model_, kCatalogueFile);
  const int licence = platform_.licence_index();
  load_licences();
  if (licence > 0 && static_cast<std::size_t>(licence) < licence_entries_.size()) {
    platform_.set_licence_entries(licence_entries_, licence);
  }
  draw_logo();
  load_archive_index();
  set_visible(Control::archi_label,
              archive_index_.empty() ? Visibility::Hidden : Visibility::Shown);
  keep_focus_on_a_shown_control();
  // The same positions, or the nearest that still exist.
  current_category = category < 0 ? -1 : nearest_index(category, categories_.size());
  current_element = -1;
  if (current_category >= 0 && element >= 0) {
    current_element = nearest_index(
        element, categories_[static_cast<std::size_t>(current_category)].elements.size());
  }
}

void TForm1::show_again(const ShownPage& page, int list_position, int page_position) {
  using Kind = ShownPage::Kind;
  switch (page.kind) {
    case Kind::Start:
      build_start_page();
      break;
    case Kind::Program:
      show_program_again(list_position, ProgramPage::Show);
      break;
    case Kind::File:
      if (disc_.file_exists(page.file)) {
        load_page_file(page.file);
        shown_ = page;
      } else {
        build_start_page();
      }
      break;
    case Kind::SearchResults:
      show_page(search::search_catalogue(HTML, disc_, categories_, page.query));
      shown_ = page;
      if (view_mode == view_results) show_program_again(list_position, ProgramPage::Keep);
      break;
    case Kind::ArchiveForm:
      show_archive_page();
      if (archive_index_.empty()) build_start_page();
      break;
    case Kind::ArchiveResults:
      saved_page = search::run_archive_search(model_, page.form);
      show_page(saved_page);
      set_no_select(Selection::Off);
      shown_ = page;
      break;
    case Kind::ArchivedProgram:
      // The results are made again first, so "back to the results" shows them as they are now.
      saved_page = search::run_archive_search(model_, page.form);
      open_archived_program(page.argument);
      shown_ = page;
      break;
  }
  platform_.set_page_position(page_position);
}

// The panels of the category and program brought back by the load; the list keeps its
// scroll position as far as its new length allows. The program's page is shown again only
// when it was the page shown.
void TForm1::show_program_again(int list_position, ProgramPage page) {
  if (current_category < 0) {
    if (page == ProgramPage::Show) build_start_page();
    return;
  }
  hover_category = hover_element = -1;
  paint_category_bar();
  compose_program_panel();
  skrollistyScroll(std::min(list_position, scroll_.max));
  if (page == ProgramPage::Show) show_program_page();
}

}  // namespace cdmenu::app
