#pragma once
// The whole check of a disc: everything the menu loads, and every page it can show. Used by
// `cdmenu-tool check` and by the menu's preview, which prints the same findings after each
// reload.

#include <cstddef>
#include <vector>

#include "platform/disc_fs.hpp"
#include "tool/check/check_findings.hpp"

namespace cdmenu::tool {

struct DiscReport {
  std::vector<Finding> findings;  // by file, then by place, so a file reads top to bottom
  std::size_t errors = 0;
  std::size_t warnings() const { return findings.size() - errors; }
};

DiscReport check_whole_disc(const platform::DiscFs& disc);

// The same findings with the errors first, each group still in reading order.
std::vector<Finding> errors_first(std::vector<Finding> findings);

}  // namespace cdmenu::tool
