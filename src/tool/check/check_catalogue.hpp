#pragma once
// Checks of one catalogue file: its encoding and XML, the order and values of the
// attributes the menu reads, where detail elements stand, the description's CDATA, the
// files a program names, and what the program list and category bar will make of the names.

#include <string_view>
#include <vector>

#include "tool/check/check_context.hpp"

namespace cdmenu::tool {

struct CatalogueReport {
  bool read = false;  // the XML could be read
  // The programs as the menu's loader files them: by category, in document order.
  std::vector<std::vector<ProgramPlace>> programs;
};

// Checks the catalogue `disc_file` (a disc path such as "cdmenu\index.xml"), which exists.
CatalogueReport check_catalogue(CheckContext& context, std::string_view disc_file,
                                CatalogueRole role);

}  // namespace cdmenu::tool
