#pragma once
// What the page view does to a page before the web engine sees it.
// No toolkit here: these are pure functions over Windows-1250 bytes, tested without a screen.
//
// - Pictures: every `src` and `background` attribute of every tag is resolved by the page
//   view's path rules (pages::resolve_page_path) into a program path, and replaced by an
//   absolute URL of our scheme that names that program path. The web engine would otherwise
//   apply web rules to "\cdmenu\maska.gif" first. Link `href`s are left exactly as written.
// - URLs of our scheme: "cdmenu-file:///" followed by the program path's Windows-1250 bytes,
//   every byte but ASCII letters, digits, "-", ".", "_" and "~" written as %XX. So the
//   URL carries the program path unchanged and the scheme handler hands it to DiscFs.
//   ("/" is encoded too: the path after "cdmenu-file:///" is one opaque piece.)

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/page_loads.hpp"

namespace cdmenu::gui {

inline constexpr std::string_view kScheme = pages::kPageScheme;

// The URL of our scheme that names a program path.
std::string url_of_program_path(std::string_view program_path);
// The program path an URL of our scheme names (its query and fragment dropped); nothing
// (false) for any other URL.
bool program_path_of_url(std::string_view url, std::string& program_path);

// Replaces the value of every `src` and `background` attribute (names compared without
// regard to case; values quoted or not; character references &amp; &lt; &gt; &quot; &#N;
// &#xN; decoded first) by "to_url(value)", written in double quotes. Empty values, comments
// and the contents of <script>, <style>, <textarea>, <xmp> and <plaintext> are left alone.
std::string rewrite_pictures(std::string_view page,
                             const std::function<std::string(std::string_view)>& to_url);

// What the view needs of a page's links: the href of every <a> and <area>, as written
// (character references decoded), and the vlink colour of its <body>, if any.
struct PageLinks {
  std::vector<std::string> hrefs;
  std::optional<std::string> vlink;
};
PageLinks page_links(std::string_view page);

// Visited links (the view marks the files it has followed itself): a <style>
// element that colours the links with these hrefs in the visited colour, the page's vlink
// or else #800080; "" when there are none. Links are matched by their href as written.
std::string visited_links_style(const std::vector<std::string>& visited_hrefs,
                                const std::optional<std::string>& vlink);

// The page with the text put first (after a leading <!DOCTYPE>, which must stay first).
std::string insert_at_start(std::string_view page, std::string_view text);

// The page shown for a picture followed as a link: the picture alone.
std::string picture_page(std::string_view picture_url);

// The MIME type our scheme serves a file name with (by its extension, case ignored).
std::string_view mime_type_of(std::string_view file_name);

}  // namespace cdmenu::gui
