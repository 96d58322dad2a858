#pragma once
// Which URLs a shown page may load by itself, without a click: the rule the page view's content
// policy holds the web engine to, told here in plain words so that the editors' check reads a
// page's style sheets, picture sets and styles the same way.
//
// A page is served by our own scheme, so a reference without a scheme (relative to the page,
// or from the disc root) stays on the disc and loads. A URL of our scheme loads; a data: URL
// loads only as a picture or a font, written into the page. Everything else is refused by the
// engine: every network scheme and a network path ("//host/..."), file://, and any other
// scheme. Web addresses open in the browser only when a link to one is clicked.

#include <string_view>

namespace cdmenu::pages {

// The scheme the page view serves the disc's files by.
inline constexpr std::string_view kPageScheme = "cdmenu-file";

// What a page asks the engine to load.
enum class LoadedAs { Picture, Font, Other };

enum class PageLoad {
  Allowed,
  Online,     // a network scheme or a network path: the view never goes online
  LocalFile,  // file://: the view never reads files outside our scheme
  Refused,    // any other scheme, or data: where only pictures and fonts may have it
};

PageLoad page_load(std::string_view url, LoadedAs as);

}  // namespace cdmenu::pages
