#pragma once
// Checks of the disc's files other than catalogues and templates: the skins, the logo and
// the program page's pictures, the font, the licence list, the static pages, and the archive
// index with every archived catalogue it names.

#include <vector>

#include "catalogue/catalogue.hpp"
#include "tool/check/check_context.hpp"

namespace cdmenu::tool {

void check_pictures(CheckContext& context);

// Registers the disc's font for measuring the category labels, as the menu does at start.
void check_font(CheckContext& context);

// Reads cdmenu\licencje.txt into the context and checks its lines.
void check_licences(CheckContext& context);

// Reads cdmenu\archiwum\index.d into the context (nothing when there is none).
void read_archive_index(CheckContext& context);

// Every line of the archive index, and every archived catalogue checked like the current one.
void check_archive(CheckContext& context);

// The three static pages: present, in Windows-1250, their links and pictures found.
void check_static_pages(CheckContext& context,
                        const std::vector<catalogue::kategoria>* current_issue);

// The links and pictures of the six templates.
void check_template_links(CheckContext& context,
                          const std::vector<catalogue::kategoria>* current_issue);

}  // namespace cdmenu::tool
