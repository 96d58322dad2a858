#include "pages/page_paths.hpp"

#include <optional>

#include "text/cp1250.hpp"

namespace cdmenu::pages {

namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_separator(char c) {
  return c == '\\' || c == '/';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_ci(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && text::equal_ci(text.substr(0, start.size()), start);
}

bool ends_with_ci(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text::equal_ci(text.substr(text.size() - end.size()), end);
}

// Turns "/" into "\" and "|" into ":", then decodes "%XX" in one pass; a "%" at index 0 is
// decoded only when decode_first is set.
std::string convert(std::string_view path, bool decode_first) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '%' && (i > 0 || decode_first) && i + 2 < path.size() && hex_value(path[i + 1]) >= 0 &&
        hex_value(path[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(path[i + 1]) * 16 + hex_value(path[i + 2]));
      i += 2;
    } else if (c == '/') {
      out += '\\';
    } else if (c == '|') {
      out += ':';
    } else {
      out += c;
    }
  }
  return out;
}

// The rest of ref after the server root, when ref begins with the server root followed by a
// separator: a full path of this build.
std::optional<std::string_view> after_server_root(std::string_view ref,
                                                  std::string_view server_root) {
  if (ref.size() <= server_root.size() || ref.substr(0, server_root.size()) != server_root ||
      !is_separator(ref[server_root.size()])) {
    return std::nullopt;
  }
  return ref.substr(server_root.size());
}

// A full path: the server root kept as it is, the "/" rules applied to the rest (which begins
// with a separator, so none of its "%" is a first character).
std::string full_path(std::string_view server_root, std::string_view rest) {
  std::string out(server_root);
  if (rest.find('/') == std::string_view::npos) {
    out += rest;
  } else {
    out += convert(rest, true);
  }
  return out;
}

bool is_scheme_char(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '+' || c == '.' || c == '-';
}

}  // namespace

bool is_web_address(std::string_view href) {
  // The opener hands an address that begins with "www." to the browser.
  if (starts_with_ci(href, "mailto:") || starts_with_ci(href, "www.")) return true;
  const std::size_t at = href.find("://");
  if (at == std::string_view::npos || at < 2 || !is_ascii_letter(href[0])) return false;
  for (std::size_t i = 0; i < at; ++i) {
    if (!is_scheme_char(href[i])) return false;
  }
  return !text::equal_ci(href.substr(0, at), "file");
}

std::string normalise_page_ref(std::string_view ref) {
  if (ref.find('/') == std::string_view::npos) return std::string(ref);
  if (ref.starts_with("file:///")) {
    ref.remove_prefix(8);
  } else if (ref.starts_with("file://")) {
    ref.remove_prefix(7);
  }
  return convert(ref, false);
}

std::string page_file_folder(std::string_view program_path) {
  const std::size_t at = program_path.find_last_of("\\/:");
  return at == std::string_view::npos ? std::string() : std::string(program_path.substr(0, at + 1));
}

std::string resolve_page_path(std::string_view ref, std::string_view server_root,
                              std::string_view base) {
  // cd_root + separator: full, in the place of drive letter and colon.
  if (const auto rest = after_server_root(ref, server_root)) return full_path(server_root, *rest);
  if (ref.starts_with("file://")) {
    if (const auto rest = after_server_root(ref.substr(7), server_root)) {
      return full_path(server_root, *rest);
    }
  }
  const std::string path = normalise_page_ref(ref);
  // A drive letter and a colon: unchanged.
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return path;
  // A leading backslash: joined to the server root.
  if (!path.empty() && path[0] == '\\') return std::string(server_root) + path;
  // Anything else: joined to the folder part of the base name; cd_root as the base name is
  // the disc root (see the header).
  std::string folder;
  if (base == server_root) {
    if (!server_root.empty()) folder = std::string(server_root) + "\\";
  } else {
    folder = page_file_folder(base);
  }
  return folder + path;
}

FollowKindResult follows(std::string_view href) {
  if (href.starts_with("#")) return {PageFollow::Anchor, std::string(href.substr(1)), {}};
  if (href.starts_with("x:") || is_web_address(href)) return {};

  const std::size_t hash = href.find('#');
  const std::string_view path = href.substr(0, hash);
  const std::string_view anchor =
      hash == std::string_view::npos ? std::string_view() : href.substr(hash + 1);
  const std::string resolved = normalise_page_ref(path);
  const std::size_t separator = resolved.find_last_of("\\:");
  const std::string_view name =
      std::string_view(resolved).substr(separator == std::string::npos ? 0 : separator + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string_view extension = name.substr(dot);
    if (text::equal_ci(extension, ".htm") || text::equal_ci(extension, ".html")) {
      return {PageFollow::HtmlFile, std::string(path), std::string(anchor)};
    }
  }

  for (const std::string_view picture : {".bmp", ".gif", ".jpg", ".jpeg", ".png"}) {
    if (ends_with_ci(href, picture)) return {PageFollow::Picture, std::string(href), {}};
  }
  return {};
}

}  // namespace cdmenu::pages
