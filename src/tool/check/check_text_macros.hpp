#pragma once
// Catalogue texts that name a macro of the page they go into: the menu's own page builders
// are run for every program, and a page that the template holder cannot finish (a value
// that brings back the reference it replaces, such as a version "v %wersja") is reported at
// the program, with the page that stops.

#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "tool/check/check_catalogue.hpp"
#include "tool/check/check_context.hpp"

namespace cdmenu::tool {

// The start page, and every program's page, search hit and tester page of the current issue.
void check_current_text_macros(CheckContext& context,
                               const std::vector<catalogue::kategoria>& issue,
                               const CatalogueReport& places);

// Every archived program's page and search hit.
void check_archived_text_macros(CheckContext& context, std::string_view disc_file,
                                std::int32_t issue, const std::vector<catalogue::kategoria>& model,
                                const CatalogueReport& places);

}  // namespace cdmenu::tool
