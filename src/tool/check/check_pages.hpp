#pragma once
// Builds every page the menu can show from the disc (with the menu's own page builders) and
// reports the macro references that a program's texts keep from being replaced: a value
// with an odd number of quotes hides every later reference of a lower position.

#include <vector>

#include "catalogue/catalogue.hpp"
#include "tool/check/check_catalogue.hpp"
#include "tool/check/check_context.hpp"

namespace cdmenu::tool {

// The pages of the current issue: the start page, every program page, every search hit and
// every tester page. `places` come from the catalogue check, by category and program.
void check_current_pages(CheckContext& context, const std::vector<catalogue::kategoria>& issue,
                         const CatalogueReport& places);

// The pages of one archived issue: every archive program page and search hit.
void check_archived_pages(CheckContext& context, std::string_view disc_file, std::int32_t issue,
                          const std::vector<catalogue::kategoria>& model,
                          const CatalogueReport& places);

// The archive page with its search form.
void check_archive_page(CheckContext& context);

}  // namespace cdmenu::tool
