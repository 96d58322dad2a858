#pragma once
// Checks of the links and pictures of a template or a static page: link commands that name
// no program or issue, unknown "x:" commands, pages and files that are not on the disc.

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "tool/check/check_context.hpp"

namespace cdmenu::tool {

// A template's links may hold macro references, filled only when the page is built.
enum class PageSource { Template, StaticPage };

// `base` is the base name the page is shown with: cd_root for the pages built from
// templates, the page's own file for a static page. `current_issue` is the current issue's
// model, or null when it could not be loaded.
void check_page_links(CheckContext& context, const std::string& file, std::string_view bytes,
                      PageSource source, std::string_view base,
                      const std::vector<catalogue::kategoria>* current_issue);

}  // namespace cdmenu::tool
