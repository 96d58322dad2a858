#pragma once
// Names for screen readers of what a page shows, which the page view's script puts on the page
// (the page's text stays as the disc made it). No toolkit here: tested without a screen.
//
// - A link of the program's own buttons says what it does: the install link (an installer or
//   a package), the folder link and the test link, followed by the shown program's name
//   when a program is shown.
// - A picture that lies in a program's folder (its icon, its screenshots) has the program's
//   name.
//
// Keys are what the script sees: a link's href as written (character references decoded),
// a picture's src as the page view has rewritten it (the URL of its program path).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cdmenu::gui {

// A program of the catalogue as the names need it: its name (Windows-1250) and its folder, a
// program path (cd_root, a backslash and `sciezka`).
struct NamedProgram {
  std::string name;
  std::string folder;
};

// Every name in UTF-8.
struct PageNames {
  std::vector<std::pair<std::string, std::string>> links;     // href, name
  std::vector<std::pair<std::string, std::string>> pictures;  // src URL, name

  friend bool operator==(const PageNames&, const PageNames&) = default;
};

// The names of a page (Windows-1250) shown with the server root and base name; `shown_program`
// (Windows-1250, empty for none) is the program whose page it is.
PageNames page_names(std::string_view page, std::string_view server_root, std::string_view base,
                     const std::vector<NamedProgram>& programs, std::string_view shown_program);

// The names as the JavaScript object literal the script reads: {links: {...}, pictures: {...}}.
std::string page_names_literal(const PageNames& names);

}  // namespace cdmenu::gui
