// TForm1: the link commands of the page view.

#include "app/form1.hpp"
#include "pages/archive_pages.hpp"
#include "pages/link_commands.hpp"
#include "pages/page_paths.hpp"
#include "pages/program_page.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"

namespace cdmenu::app {

// Turns a click on a link in the page view into an action. classify_link splits the href into a
// command and an argument, the switch runs the handler for it, and follow_link then gets the same
// href so that the view can go to an anchor, a file or a picture. An exception from a handler
// skips that last step. The methods that open a program set current_category and current_element
// before they show its page, and the launching methods report through report_launch.
void TForm1::infopanelHotSpotClick(const std::string& href) {
  const pages::Link link = pages::classify_link(href);
  switch (link.command) {
    case pages::LinkCommand::Dalej:
      view_mode = view_category;
      apply_view_mode();
      break;
    case pages::LinkCommand::Powrot:
      build_start_page();
      break;
    case pages::LinkCommand::Newszuk:
      show_archive_page();
      platform_.set_page_position(0);
      break;
    case pages::LinkCommand::Element:
      open_current_program(link.argument);
      break;
    case pages::LinkCommand::ArchElement:
      open_archived_program(link.argument);
      break;
    case pages::LinkCommand::ArchBufor:
      show_page(saved_page);
      platform_.set_page_position(0);
      shown_.kind = ShownPage::Kind::ArchiveResults;
      break;
    case pages::LinkCommand::Folder:
      open_folder(link.argument);
      break;
    case pages::LinkCommand::SysInfo:
      open_tester(link.argument);
      break;
    case pages::LinkCommand::Package:
      // Gets the whole href instead of the argument, because open_package splits it into folder
      // and file name itself.
      open_package(href);
      break;
    case pages::LinkCommand::Installer:
      start_installer(href);
      break;
    case pages::LinkCommand::Other:
      // A relative path names a file on the disc; a web address opens in the browser. A page
      // or picture that the view shows itself needs no word when the desktop cannot open it.
      if (pages::follows(href).kind == pages::PageFollow::None) {
        open_with_shell(href, cd_root, WhenMissing::Silent);
      } else {
        // Calls the platform directly and drops the outcome, so no launch result is reported for a
        // link the view follows itself.
        platform_.open_with_shell(href, cd_root);
      }
      break;
  }
  // By now a handler may have changed page_base_, and follow_link resolves relative paths against
  // the new value.
  follow_link(href);
}

void TForm1::open_current_program(const std::string& argument) {
  if (!is_visible(Control::menupanel) && view_mode != view_full) {
    view_mode = view_category;
    apply_view_mode();
  }
  const pages::ElementRef ref = pages::parse_element_argument(argument);
  current_category = ref.c;
  current_element = ref.e;
  hover_category = hover_element = -1;
  show_program_page();
  // Tested again because show_program_page may have moved view_mode to view_category. For an
  // invalid program it returns early, and a full view then stays without a repaint of bar and
  // list.
  if (view_mode != view_full) {
    paint_category_bar();
    compose_program_panel();
  }
}

// Loads an archived issue into model_ and shows one of its programs. With three issues in the
// index, 0 to 2 are accepted, while -1 and 3 throw before anything is loaded. view_mode is left
// alone, since view_full is what later makes reload_current_issue_if_archived bring the current
// catalogue back.
void TForm1::open_archived_program(const std::string& argument) {
  const std::int32_t issue = pages::archive_issue_of(argument);
  archive_issue = issue;
  if (issue < 0 || static_cast<std::size_t>(issue) >= archive_index_.size()) {
    throw ListIndexError(issue);
  }
  catalogue::load_catalogue(
      model_, pages::archive_catalogue_file(archive_index_[static_cast<std::size_t>(issue)]));
  const std::int32_t c = pages::category_of(argument);
  const std::int32_t e = pages::program_of(argument);
  current_category = c;
  current_element = e;
  hover_category = hover_element = -1;
  if (!valid_category(c)) throw ListIndexError(c);
  // A category out of range throws above, but a program out of range only ends the method, and the
  // page on view stays.
  if (!valid_program(c, e)) return;
  pages::fill_archive_program_template(
      HTML, disc_, categories_[static_cast<std::size_t>(c)].elements[static_cast<std::size_t>(e)]);
  show_page(HTML.expand());
  platform_.set_page_position(0);
  shown_.kind = ShownPage::Kind::ArchivedProgram;
  shown_.argument = argument;
}

void TForm1::open_folder(const std::string& argument) {
  open_with_shell(full_path(pages::folder_part(argument)), cd_root, WhenMissing::Silent);
}

// A package is installed by its installer; nothing else reports it missing.
void TForm1::open_package(const std::string& link) {
  open_with_shell(pages::file_name_part(link), full_path(pages::folder_part(link)),
                  WhenMissing::Say);
}

void TForm1::open_with_shell(const std::string& target, const std::string& directory,
                             WhenMissing missing) {
  const platform::LaunchOutcome outcome = platform_.open_with_shell(target, directory);
  // Silent holds back NotFound alone; an outcome such as NeedsWine or NoOpener still reaches
  // report_launch.
  if (outcome == platform::LaunchOutcome::NotFound && missing == WhenMissing::Silent) return;
  report_launch(outcome, opened_path(target, directory));
}

void TForm1::shell_open_failed(const std::string& target, const std::string& directory) {
  // Matches the choice made for LinkCommand::Other: a target opened from cd_root that the view
  // shows itself gets no message.
  if (directory == cd_root && pages::follows(target).kind != pages::PageFollow::None) return;
  show_message(messages::not_opened(disc_.shown_path(opened_path(target, directory))));
}

// The file or address as the reader knows it: a web address as written, a path on the disc
// in full.
std::string TForm1::opened_path(const std::string& target, const std::string& directory) const {
  if (platform::looks_like_uri(target) || target.rfind(cd_root, 0) == 0 || directory.empty()) {
    return target;
  }
  std::string path = directory;
  // Directory D:\gry and target a.exe give D:\gry\a.exe; a directory that already ends in a
  // backslash gets no second one. back() needs a non-empty string, which the test above ensures.
  if (path.back() != '\\') path += '\\';
  return path + target;
}

void TForm1::report_launch(platform::LaunchOutcome outcome, const std::string& program_path) {
  using platform::LaunchOutcome;
  const std::string name = disc_.shown_path(program_path);
  switch (outcome) {
    case LaunchOutcome::Started:
      return;
    case LaunchOutcome::NeedsWine:
      return show_message(messages::needs_wine(name));
    case LaunchOutcome::NotAProgram:
      return show_message(messages::not_a_program(name));
    case LaunchOutcome::NotFound:
      return show_message(messages::file_not_found(name));
    case LaunchOutcome::NoOpener:
      return show_message(messages::no_opener(name));
    case LaunchOutcome::Failed:
      return show_message(messages::not_started(name));
  }
}

// A wildcard in the installer's path stands for the file whose size the program page shows,
// both for the existence test and for the launch.
void TForm1::start_installer(const std::string& link) {
  // Must come first, because the reference below indexes categories_ and elements directly.
  if (!valid_program(current_category, current_element)) return;
  const catalogue::element& program = categories_[static_cast<std::size_t>(current_category)]
                                          .elements[static_cast<std::size_t>(current_element)];
  // The existence test uses the exe of the current program, while the launch below uses the
  // clicked link. The message names the exe as the catalogue writes it, wildcard included.
  if (!disc_.file_exists(full_path(pages::installer_to_start(disc_, program.exe)))) {
    show_message(messages::file_not_found(disc_.shown_path(full_path(program.exe))));
    return;
  }
  const std::string installer = pages::installer_to_start(disc_, link);
  report_launch(platform_.start_process(pages::file_name_part(installer),
                                        full_path(pages::folder_part(installer))),
                full_path(installer));
}

}  // namespace cdmenu::app
