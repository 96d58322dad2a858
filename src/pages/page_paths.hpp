#pragma once
// The page view's path rules, as pure functions, and what the view follows itself
// after the link handler has run. Used by the GUI (picture references of a page, rewritten
// before the page is loaded) and by TForm1 (followed .htm/.html links).
//
// Results are "program paths" in the sense of platform::DiscFs: either cd_root followed by a
// separator and a disc path (a full path), or a disc path relative to the disc root.
//
// Decisions (tested in page_paths_test.cpp):
// - "Drive letter and colon" (a full path) is, on this build, a path that begins with the
//   server root (cd_root) followed by "\" or "/". The
//   server root plays the drive's part, so the "/" rules are applied to the rest only: a
//   Linux cd_root such as "/media/cd" keeps its slashes, exactly as "E:" has none to lose.
//   The same holds after a leading "file://" (the Windows "file:///E:/x" is our
//   "file://" + cd_root + "/x"). A real drive letter and colon ("E:\x") is still taken as
//   full and left unchanged, as written (it names nothing on this build).
// - The "/" rules apply only to a reference that contains "/" ("a path that
//   contains "/" loses ..., has ..., and ..."), in this order: a leading "file:///" or else
//   "file://" is dropped (matched exactly, lower case); every "/" becomes "\" and every "|"
//   becomes ":"; then, in one pass from left to right, "%" followed by two hexadecimal digits
//   becomes the character with that code, except a "%" that is the first character of what
//   is left. A decoded character is not looked at again ("%2F" gives "/", "%2541" gives
//   "%41").
// - The base name: its folder part is everything up to and including its last "\", "/" or
//   ":". The program passes cd_root itself as the base name of every page it builds; taken
//   literally that would resolve relative paths in the folder ABOVE the disc (on Windows the
//   disc is a drive root, "E:", whose folder part is "E:" itself, i.e. the disc root). So a
//   base name equal to the server root is taken as the disc root: relative references of a
//   template page resolve under cd_root. A static page's base name is its file name, so its
//   relative references resolve in its folder (cdmenu). An empty base name (the tester)
//   leaves a relative reference relative to the disc root.

#include <string>
#include <string_view>

namespace cdmenu::pages {

// A web address, which the shell opens in the browser and the view never takes for a file of
// the disc: a scheme of two or more characters followed by "://" (other than "file://"),
// "mailto:", or a text that begins with "www." (letter case ignored).
bool is_web_address(std::string_view href);

// The "/" rules alone (see above); a reference without "/" comes back unchanged.
std::string normalise_page_ref(std::string_view ref);

// Everything up to and including the last "\", "/" or ":" of a file name; empty when there
// is none. The base to use for the references of a page loaded from that file.
std::string page_file_folder(std::string_view program_path);

// Resolves a picture or link reference of a page shown with the given server root (cd_root)
// and base name, by the rules above. An empty reference gives the base folder.
std::string resolve_page_path(std::string_view ref, std::string_view server_root,
                              std::string_view base);

// What the page view does itself with a link after infopanelHotSpotClick has run.
enum class PageFollow {
  None,      // left alone: link commands ("x:..."), installers, documents, web addresses
  Anchor,    // "#name": scroll to the anchor of the page shown
  HtmlFile,  // the path's extension is ".htm" or ".html" (case ignored): load that file
  Picture,   // the link ends in ".bmp", ".gif", ".jpg", ".jpeg" or ".png" (case ignored)
};

struct FollowKindResult {
  PageFollow kind = PageFollow::None;
  // Anchor: the anchor's name (after "#"). HtmlFile and Picture: the link's path as written,
  // to be resolved with resolve_page_path; for HtmlFile without its "#anchor" part.
  std::string target;
  // HtmlFile: the anchor after "#" in "page.html#anchor", empty when none.
  std::string anchor;

  friend bool operator==(const FollowKindResult&, const FollowKindResult&) = default;
};

// Our decisions: links beginning with "x:" are link commands and never followed
// (the view leaves them alone); a web address (is_web_address) is not followed either, which
// settles the open question about web addresses ending in ".html": "www.x.pl/a.html" opens
// in the browser only, and raises no error about a missing file;
// "page.html#part" loads page.html and then goes to the anchor "part" (HtmlLite splits the
// anchor off the same way); the extensions are compared without regard to case (Windows
// files).
FollowKindResult follows(std::string_view href);

}  // namespace cdmenu::pages
