// TForm1: the pages of the page view: the start page, program pages, static pages, the
// archive page, copying, and what the view follows itself.

#include "app/form1.hpp"
#include "pages/archive_pages.hpp"
#include "pages/page_paths.hpp"
#include "pages/program_page.hpp"
#include "pages/start_page.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"

namespace cdmenu::app {

// Puts pages into the page view and records what is on view. A built page is a template filled
// into HTML, expanded and passed to show_page, which makes cd_root the base; a page from the disc
// goes through load_page_file, which makes the file itself the base. follow_link resolves relative
// links against that base, page_base_. shown_ is set after the page has loaded, so a FileOpenError
// leaves it describing the earlier page.
void TForm1::show_page(const std::string& page) {
  page_base_ = cd_root;
  platform_.load_page(page, cd_root);
}

// The page view reads the file itself; the window checks it first, so a missing file is the
// error box and the page shown stays.
void TForm1::load_page_file(const std::string& path) {
  // Thrown before page_base_ changes, so links on the page still on view keep resolving against
  // their own base.
  if (!disc_.file_exists(path)) throw FileOpenError(disc_.shown_path(path));
  page_base_ = path;
  platform_.load_page_file(path);
}

void TForm1::set_no_select(Selection selection) {
  no_select_ = selection;
  platform_.set_no_select(selection);
}

void TForm1::reload_current_issue_if_archived() {
  // view_full is the mark that an archived issue may be in model_, so callers must run this before
  // they set view_mode.
  if (view_mode == view_full) catalogue::load_catalogue(model_, "cdmenu\\index.xml");
}

// ---- the start page -----------------------------------------------------------------------------

void TForm1::build_start_page() {
  reload_current_issue_if_archived();
  pages::fill_start_template(HTML, disc_, pages::build_start_columns(categories_));
  view_mode = view_start;
  apply_view_mode();
  show_page(HTML.expand());
  platform_.set_page_position(0);
  shown_ = {};
}

void TForm1::home_labelMouseDown() {
  build_start_page();
}

// ---- program pages ------------------------------------------------------------------------------

void TForm1::show_program_page() {
  // An invalid choice, such as the current_element of -1 that an empty category leaves, changes
  // neither the page nor the layout.
  if (!valid_program(current_category, current_element)) return;
  paint_title_panel();
  const catalogue::kategoria& category = categories_[static_cast<std::size_t>(current_category)];
  pages::fill_program_template(HTML, disc_, category,
                               category.elements[static_cast<std::size_t>(current_element)],
                               platform_.number_separators());
  // Relies on the order of the view constants: a mode after view_category drops back to it, one
  // before it stays.
  if (view_mode > view_category) {
    view_mode = view_category;
    apply_view_mode();
  }
  show_page(HTML.expand());
  platform_.set_page_position(0);
  shown_ = ShownPage::of(ShownPage::Kind::Program);
}

// ---- static pages -------------------------------------------------------------------------------

void TForm1::show_static_page(std::string_view file) {
  reload_current_issue_if_archived();
  view_mode = view_start;
  apply_view_mode();
  load_page_file(full_path(file));
  shown_ = ShownPage::of(ShownPage::Kind::File);
  shown_.file = full_path(file);
}

void TForm1::pomoc_labelMouseDown() {
  show_static_page("cdmenu\\pomoc.html");
}
void TForm1::redakcja_labelMouseDown() {
  show_static_page("cdmenu\\redakcja.html");
}
void TForm1::wwydaniu_labelMouseDown() {
  show_static_page("cdmenu\\wydanie.html");
}

// ---- the archive page ---------------------------------------------------------------------------

void TForm1::show_archive_page() {
  // With no issues there is nothing to search, so the layout, the page and shown_ stay as they
  // were.
  if (archive_index_.empty()) {
    show_message(messages::archive_empty());
    return;
  }
  pages::fill_archive_search_template(HTML, disc_, licence_entries_, archive_index_);
  // view_full also tells reload_current_issue_if_archived to load the current catalogue again when
  // the reader leaves for the start page or a static page.
  view_mode = view_full;
  apply_view_mode();
  show_page(HTML.expand());
  platform_.set_page_position(0);
  shown_ = ShownPage::of(ShownPage::Kind::ArchiveForm);
}

void TForm1::archi_labelMouseDown() {
  show_archive_page();
}

// ---- copying ------------------------------------------------------------------------------------

void TForm1::infopanelKeyUp(int key, Modifiers modifiers) {
  // Ctrl+C ends here even with nothing selected, so it does not go on to shortcut.
  if (key == kKeyC && modifiers.ctrl) {
    if (platform_.selection_length() != 0) platform_.copy_selection();
    return;
  }
  // The page view moves through its links itself; the window's shortcuts reach it from there
  // as releases.
  const std::optional<Key> known = key_from_code(key);
  // known is empty for a code that key_from_code does not map to a Key.
  if (known && *known != Key::Tab) shortcut(*known, modifiers);
}

void TForm1::Kopiuj1Click() {
  if (platform_.selection_length() != 0) platform_.copy_selection();
}

void TForm1::infopanelRightClick() {
  if (platform_.selection_length() != 0) platform_.popup_menu();
}

// ---- what the view follows itself ---------------------------------------------------------------

void TForm1::follow_link(const std::string& href) {
  const pages::FollowKindResult follow = pages::follows(href);
  switch (follow.kind) {
    case pages::PageFollow::None:
      return;
    case pages::PageFollow::Anchor:
      // An anchor lies in the page on view, so page_base_ and shown_ do not change.
      platform_.follow_link({FollowKind::Anchor, follow.target, {}});
      return;
    case pages::PageFollow::Picture:
      platform_.follow_link(
          {FollowKind::Picture, pages::resolve_page_path(follow.target, cd_root, page_base_), {}});
      return;
    case pages::PageFollow::HtmlFile: {
      // Resolved before page_base_ is replaced, because the link is relative to the page it stands
      // on. A missing file throws with the old base still in place.
      const std::string path = pages::resolve_page_path(follow.target, cd_root, page_base_);
      if (!disc_.file_exists(path)) throw FileOpenError(disc_.shown_path(path));
      page_base_ = path;
      platform_.follow_link({FollowKind::HtmlFile, path, follow.anchor});
      shown_ = ShownPage::of(ShownPage::Kind::File);
      shown_.file = path;
      return;
    }
  }
}

}  // namespace cdmenu::app
