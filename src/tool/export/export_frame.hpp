#pragma once
// The frame of every page of the exported web site: the logo strip with the issue label, the
// category bar, on a program page the category's program list and the title band with the
// previous and next program, and the bottom links of the menu. The frame is Windows-1250
// HTML whose links are the menu's own link commands and disc paths, so that it goes through
// the same link rewriting as the pages it holds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.hpp"

namespace cdmenu::tool {

// A generated page the frame links to, with the text of its link (Windows-1250).
struct FrameLink {
  std::string export_path;
  std::string caption;
};

struct ProgramSpot {
  std::size_t category = 0;
  std::size_t program = 0;
};

struct FrameInput {
  std::string title;        // Windows-1250
  std::string caption;      // the issue's name, the menu's window caption
  std::string issue_label;  // drawn on the logo strip
  const std::vector<catalogue::kategoria>* categories = nullptr;  // the current issue
  std::optional<ProgramSpot> program;                             // on a program page
  std::vector<FrameLink> licences;
  bool has_archive = false;
  std::string font_href;  // the disc's font, relative to the page (UTF-8, encoded)
};

// The whole HTML document (Windows-1250) around the page's body.
std::string framed_page(const FrameInput& frame, std::string_view body);

}  // namespace cdmenu::tool
