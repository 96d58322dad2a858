#pragma once
// What every check of `cdmenu-tool check` works with: the disc, the findings, and what the
// menu reads once at start and later checks compare against.

#include <optional>
#include <string>
#include <vector>

#include "platform/disc_fs.hpp"
#include "tool/check/check_findings.hpp"

namespace cdmenu::tool {

// Where the catalogue stands: the current issue's is what the menu shows at start; an
// archived one is only searched and shown on archive pages, with no installers, icons,
// screenshots or program list, so its files are not looked for.
enum class CatalogueRole { Current, Archived };

// Where a checked program stands in its catalogue.
struct ProgramPlace {
  std::string nazwa;  // Windows-1250
  Place place;
};

struct CheckContext {
  const platform::DiscFs& disc;
  Findings& findings;
  // The lines of cdmenu\licencje.txt (Windows-1250); nothing when the file cannot be read.
  std::optional<std::vector<std::string>> licences;
  // The lines of cdmenu\archiwum\index.d; empty when there is none.
  std::vector<std::string> archive_index;
  // Whether the disc's font could be registered for measuring the category labels.
  bool label_font_ready = false;
};

}  // namespace cdmenu::tool
