#pragma once
// Everything the main window reaches outside itself. TForm1 holds all behaviour and talks
// to the toolkit, the page view and the operating system only through this interface: the
// desktop front end implements it with wxWidgets and WebKitGTK, and a recording
// implementation drives the same TForm1 in tests and in `cdmenu-tool replay`.
//
// Texts are Windows-1250 bytes; paths are formed as the program forms them (cd_root, a
// backslash and a disc path) and turned into file system paths by platform::DiscFs.

#include <cstdint>
#include <string>
#include <vector>

#include "app/controls.hpp"
#include "platform/launcher.hpp"
#include "tester/system_facts.hpp"
#include "tester/tester.hpp"
#include "text/numbers.hpp"

namespace cdmenu::app {

enum class Selection { Off, On };

// The tester window's contents, made by TForm1 before the window opens.
struct TesterWindow {
  std::string requirements;  // requirements_text as handed to the tester
  std::string page;          // the page shown in `displej`
  tester::Verdict verdict = tester::Verdict::Met;
  std::string label;                        // the verdict bar's text
  std::uint32_t label_colour = 0xFF008000;  // the verdict bar's background, ARGB
};

// What the page view does itself with a link after the program's handler has run.
enum class FollowKind { None, Anchor, HtmlFile, Picture };
struct Follow {
  FollowKind kind = FollowKind::None;
  std::string target;  // the anchor name, or the program path of the file
  std::string anchor;  // HtmlFile: the anchor the file opens at, "" for its top
};

class Platform {
 public:
  virtual ~Platform() = default;

  // ---- the window and its controls ------------------------------------------------------------
  virtual ClientSize client_size() const = 0;
  // Device pixels per logical pixel of the screen the window is on, a whole number: 1 on most
  // screens, 2 on high-density ones. Sizes and positions stay logical.
  virtual int scale_factor() const = 0;
  virtual void set_caption(const std::string& caption) = 0;
  virtual void set_window_colour(std::uint32_t argb) = 0;
  // A control's place (in its parent's coordinates) and whether it shows.
  virtual void place_control(Control control, const Bounds& bounds, Visibility visibility) = 0;
  // A paint box's buffer changed: show it again (TForm1::paint_box() holds the pixels).
  virtual void refresh_paint_box(Control paint_box) = 0;
  virtual void set_label_colour(Control label, std::uint32_t rgb) = 0;
  virtual void set_label_background(Control label, std::uint32_t rgb) = 0;
  // The program list's scroll bar: its range and position, in pixels.
  virtual void set_scroll_bar(int max, int position) = 0;
  // The search button's face (78 x 20, ARGB, row by row).
  virtual void set_search_button_face(const std::vector<std::uint32_t>& pixels) = 0;
  // The licence box's entries, and the one selected.
  virtual void set_licence_entries(const std::vector<std::string>& entries, int selected) = 0;
  // What the user has in the search strip: the search text exactly as typed, the index of
  // the selected licence entry (-1 for none) and the licence box's text.
  virtual std::string search_text() const = 0;
  virtual int licence_index() const = 0;
  virtual std::string licence_text() const = 0;
  // The keyboard's focus goes to the control (one of kFocusOrder, shown).
  virtual void set_focus(Control control) = 0;
  // The window leaves the screen at once (closing).
  virtual void minimise() = 0;

  // ---- boxes and menus ------------------------------------------------------------------------
  // A modal box with the text, an OK button and the caption "CD menu".
  virtual void show_message(const std::string& text) = 0;
  // The error box: the stop icon, the text, the caption "CD menu".
  virtual void show_error(const std::string& text) = 0;
  // Opens the menu with "Kopiuj" at the pointer.
  virtual void popup_menu() = 0;
  // Opens the requirements tester modally; returns when it has been closed.
  virtual void show_tester(const TesterWindow& window) = 0;

  // ---- the page view `infopanel` --------------------------------------------------------------
  virtual void set_server_root(const std::string& cd_root) = 0;
  // The page replaces the one shown; relative paths in it resolve against base's folder.
  virtual void load_page(const std::string& page, const std::string& base) = 0;
  // The file replaces the page shown, from its top; FileOpenError when it cannot be read.
  virtual void load_page_file(const std::string& path) = 0;
  // Scrolls the page to the position (0: its top).
  virtual void set_page_position(int position) = 0;
  // NoSelect: Off lets the user select text; switching it On drops any selection.
  virtual void set_no_select(Selection no_select) = 0;
  virtual int selection_length() const = 0;
  // The selected text goes to the clipboard as plain text.
  virtual void copy_selection() = 0;
  // After the link handler: the view follows an anchor, an .htm/.html file or a picture.
  virtual void follow_link(const Follow& follow) = 0;

  // ---- the operating system -------------------------------------------------------------------
  // Opens a file, folder or address with the desktop's default application, from `directory`;
  // a Windows program or package is started instead. When the opener later answers that it
  // could not open the target, the front end calls TForm1::shell_open_failed with the same
  // target and directory.
  virtual platform::LaunchOutcome open_with_shell(const std::string& target,
                                                  const std::string& directory) = 0;
  // Starts a program from `directory` without waiting for it.
  virtual platform::LaunchOutcome start_process(const std::string& program,
                                                const std::string& directory) = 0;
  // The user's number separators ("#,##0.00").
  virtual text::NumberSeparators number_separators() const = 0;
  // The facts of the running computer that the requirements tester compares.
  virtual tester::SystemFacts system_facts() const = 0;
};

}  // namespace cdmenu::app
