#include "platform/opener.hpp"

#include <cctype>

#include "platform/launcher.hpp"

namespace cdmenu::platform {

bool looks_like_uri(std::string_view text) {
  std::size_t i = 0;
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ':') break;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    ++i;
  }
  return i < text.size() && i >= 2;
}

bool DesktopOpener::open(const std::string& target, const std::string& directory) {
  // Only an absolute path or a URI: neither can be taken for an option.
  if (target.empty() || (target[0] != '/' && !looks_like_uri(target))) return false;
  if (auto xdg_open = find_program("xdg-open")) {
    return spawn_detached({*xdg_open, target}, directory);
  }
  if (auto gio = find_program("gio")) {
    return spawn_detached({*gio, "open", "--", target}, directory);
  }
  return false;
}

}  // namespace cdmenu::platform
