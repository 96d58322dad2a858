#pragma once
// The links and pictures of a page as the exported web site needs them: link commands become
// relative links to the generated pages, installers, documents and pictures become links to
// their copies, and what leads nowhere is dropped (its content kept). Pages are Windows-1250
// while they are rewritten; the links written into them are ASCII (percent-encoded UTF-8).

#include <optional>
#include <string>
#include <string_view>

#include "pages/link_commands.hpp"

namespace cdmenu::tool {

// Links of the export's own frame name generated pages directly with this prefix.
inline constexpr std::string_view kSiteLinkPrefix = "site:";

// Where a page of the web site stands and how the menu would show it.
struct PageSpot {
  std::string export_path;  // relative to the web site's folder, "/" separators, UTF-8
  std::string base;         // the base name of the page view's path rules (a program path)
};

// What the rewriting asks of the web site being built. Every answer is an export path, or
// nothing when the link leads to nothing on the site.
class SiteMap {
 public:
  virtual ~SiteMap() = default;
  // The page a link command opens ("x:dalej", "x:element0_2", ...).
  virtual std::optional<std::string> command_page(const pages::Link& link) = 0;
  // A generated page named by the frame (kSiteLinkPrefix + its export path).
  virtual std::optional<std::string> site_page(std::string_view export_path) = 0;
  // The exported copy of an HTML page of the disc (a disc path), made when first asked for.
  virtual std::optional<std::string> disc_page(const std::string& disc_path) = 0;
  // The page listing a folder of the disc ("programy\edytor\"), made when first asked for.
  virtual std::optional<std::string> folder_page(const std::string& disc_folder) = 0;
  // The copy of a file of the disc.
  virtual std::optional<std::string> file(const std::string& disc_path) = 0;
  // A disc path of a program path (cd_root, a separator and the rest; or relative already).
  virtual std::string disc_path_of(const std::string& program_path) const = 0;
  virtual const std::string& cd_root() const = 0;
  // Something the editor should know about the export (UTF-8).
  virtual void note(const std::string& text) = 0;
};

// The page with every link and picture reference rewritten for the web site.
std::string rewrite_links(std::string_view html, const PageSpot& spot, SiteMap& site);

// The href that leads from one export path to another.
std::string relative_href(std::string_view from_page, std::string_view to);

}  // namespace cdmenu::tool
