#pragma once
// The issue as a static web site: every page the menu can show, built from the disc's own
// templates by the menu's own page builders, framed, rewritten to link to each other, and
// converted to UTF-8; and the disc files the pages show or offer.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/disc_fs.hpp"

namespace cdmenu::tool {

struct Site {
  std::map<std::string, std::string> pages;   // export path -> the page, UTF-8
  std::map<std::string, std::string> copies;  // export path -> the file system path to copy
  std::vector<std::string> notes;             // what the editor should know, UTF-8
};

// A disc that cannot be exported; the message is UTF-8.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the web site of the disc. Nothing is written.
Site build_site(const platform::DiscFs& disc);

// The names of the generated pages.
std::string program_page_path(std::size_t category, std::size_t program);
std::string archive_program_page_path(std::size_t issue, std::size_t category, std::size_t program);
inline constexpr std::string_view kStartPagePath = "index.html";
inline constexpr std::string_view kArchivePagePath = "archiwum.html";

}  // namespace cdmenu::tool
