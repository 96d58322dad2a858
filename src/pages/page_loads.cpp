#include "pages/page_loads.hpp"

#include <string>

namespace cdmenu::pages {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_scheme_char(char c) {
  return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The URL's scheme in lower case, or "" when it has none. A single letter before ":" is a
// drive letter, which the view takes for a path.
std::string scheme_of(std::string_view url) {
  if (url.empty() || !is_ascii_letter(url.front())) return {};
  std::size_t end = 1;
  while (end < url.size() && is_scheme_char(url[end])) ++end;
  if (end < 2 || end >= url.size() || url[end] != ':') return {};
  return lower(url.substr(0, end));
}

bool is_network_scheme(std::string_view scheme) {
  static constexpr std::string_view kNetwork[] = {"http", "https", "ftp", "ws", "wss"};
  for (std::string_view network : kNetwork) {
    if (scheme == network) return true;
  }
  return false;
}

}  // namespace

PageLoad page_load(std::string_view url, LoadedAs as) {
  // The engine drops blanks around a URL before it reads its scheme.
  while (!url.empty() && is_blank(url.front())) url.remove_prefix(1);
  if (url.starts_with("//")) {
    return PageLoad::Online;
  }
  const std::string scheme = scheme_of(url);
  if (scheme.empty() || scheme == kPageScheme) return PageLoad::Allowed;
  if (scheme == "data") return as == LoadedAs::Other ? PageLoad::Refused : PageLoad::Allowed;
  if (scheme == "file") return PageLoad::LocalFile;
  if (is_network_scheme(scheme)) return PageLoad::Online;
  return PageLoad::Refused;
}

}  // namespace cdmenu::pages
