#include "gui/page_html.hpp"

#include <cctype>
#include <cstdint>
#include <optional>

#include "text/cp1250.hpp"

namespace cdmenu::gui {
namespace {

bool is_name_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > ' ' && c != '=' && c != '>' && c != '/' && c != '"' && c != '\'' && c != '<';
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool starts_with_ci(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
        std::tolower(static_cast<unsigned char>(word[i]))) {
      return false;
    }
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The attribute value with the few character references a file name may hold decoded. A
// numeric reference to a character outside Windows-1250 is left as written.
std::string decode_references(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '&') {
      out += value[i];
      continue;
    }
    const std::size_t semi = value.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) {
      out += value[i];
      continue;
    }
    const std::string_view name = value.substr(i + 1, semi - i - 1);
    std::optional<unsigned char> byte;
    if (name == "amp")
      byte = '&';
    else if (name == "lt")
      byte = '<';
    else if (name == "gt")
      byte = '>';
    else if (name == "quot")
      byte = '"';
    else if (name == "apos")
      byte = '\'';
    else if (name.size() >= 2 && name[0] == '#') {
      std::uint32_t code = 0;
      bool ok = true;
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      if (digits.empty()) ok = false;
      for (char d : digits) {
        const int v = hex ? hex_value(d) : (d >= '0' && d <= '9' ? d - '0' : -1);
        if (v < 0 || code > 0x10FFFF) {
          ok = false;
          break;
        }
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
      }
      if (ok) byte = text::from_unicode(static_cast<char32_t>(code));
    }
    if (byte) {
      out += static_cast<char>(*byte);
      i = semi;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

std::string url_of_program_path(std::string_view program_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url(kScheme);
  url += ":///";
  for (char c : program_path) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      url += c;
    } else {
      url += '%';
      url += kHex[u >> 4];
      url += kHex[u & 15];
    }
  }
  return url;
}

bool program_path_of_url(std::string_view url, std::string& program_path) {
  const std::string prefix = std::string(kScheme) + ":///";
  if (!starts_with_ci(url, 0, prefix)) return false;
  std::string_view rest = url.substr(prefix.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string decoded;
  decoded.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 &&
        hex_value(rest[i + 2]) >= 0) {
      decoded += static_cast<char>(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
      i += 2;
    } else {
      decoded += rest[i];
    }
  }
  program_path = std::move(decoded);
  return true;
}

namespace {

// Calls `visit` for every attribute of every start tag (tag name in lower case, attribute
// name as written, value with character references decoded); where it returns a text, the
// value is replaced by that text in double quotes. Comments and the contents of raw text
// elements are passed over.
using AttributeVisitor = std::function<std::optional<std::string>(
    std::string_view tag, std::string_view name, const std::string& value)>;

std::string rewrite_attributes(std::string_view page, const AttributeVisitor& visit) {
  std::string out;
  out.reserve(page.size() + page.size() / 8);
  std::size_t i = 0;
  const std::size_t n = page.size();
  while (i < n) {
    const std::size_t lt = page.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(page.substr(i));
      break;
    }
    out.append(page.substr(i, lt - i));
    i = lt;
    if (page.compare(i, 4, "<!--") == 0) {
      std::size_t end = page.find("-->", i + 4);
      end = end == std::string_view::npos ? n : end + 3;
      out.append(page.substr(i, end - i));
      i = end;
      continue;
    }
    if (i + 1 >= n || !std::isalpha(static_cast<unsigned char>(page[i + 1]))) {
      out += '<';
      ++i;
      continue;
    }
    // A start tag: its name, then its attributes up to ">".
    std::size_t p = i + 1;
    while (p < n && is_name_char(page[p])) ++p;
    std::string tag(page.substr(i + 1, p - i - 1));
    for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.append(page.substr(i, p - i));
    while (p < n && page[p] != '>') {
      if (!is_name_char(page[p])) {
        out += page[p++];
        continue;
      }
      const std::size_t name_start = p;
      while (p < n && is_name_char(page[p])) ++p;
      const std::string_view name = page.substr(name_start, p - name_start);
      out.append(name);
      std::size_t q = p;
      while (q < n && is_space(page[q])) ++q;
      if (q >= n || page[q] != '=') continue;
      ++q;
      while (q < n && is_space(page[q])) ++q;
      std::size_t value_start = q;
      std::size_t value_end;
      std::size_t after;
      if (q < n && (page[q] == '"' || page[q] == '\'')) {
        const char quote = page[q];
        value_start = q + 1;
        value_end = page.find(quote, value_start);
        if (value_end == std::string_view::npos) value_end = n;
        after = value_end < n ? value_end + 1 : n;
      } else {
        value_end = q;
        while (value_end < n && !is_space(page[value_end]) && page[value_end] != '>') ++value_end;
        after = value_end;
      }
      const std::string_view value = page.substr(value_start, value_end - value_start);
      const std::optional<std::string> replaced = visit(tag, name, decode_references(value));
      if (replaced) {
        out.append(page.substr(p, q - p));  // blanks and "=", not the quote
        out += '"';
        out += *replaced;
        out += '"';
      } else {
        out.append(page.substr(p, after - p));
      }
      p = after;
    }
    if (p < n) out += page[p++];  // ">"
    i = p;
    // Raw text elements: their contents are no markup.
    for (std::string_view raw : {"script", "style", "textarea", "xmp", "plaintext"}) {
      if (tag != raw) continue;
      std::size_t end = i;
      for (;;) {
        end = page.find("</", end);
        if (end == std::string_view::npos || starts_with_ci(page, end + 2, raw)) break;
        end += 2;
      }
      if (raw == "plaintext" || end == std::string_view::npos) end = n;
      out.append(page.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

}  // namespace

std::string rewrite_pictures(std::string_view page,
                             const std::function<std::string(std::string_view)>& to_url) {
  return rewrite_attributes(page,
                            [&](std::string_view, std::string_view name,
                                const std::string& value) -> std::optional<std::string> {
                              const bool picture =
                                  (name.size() == 3 && starts_with_ci(name, 0, "src")) ||
                                  (name.size() == 10 && starts_with_ci(name, 0, "background"));
                              if (!picture || value.empty()) return std::nullopt;
                              return to_url(value);
                            });
}

PageLinks page_links(std::string_view page) {
  PageLinks links;
  rewrite_attributes(
      page,
      [&](std::string_view tag, std::string_view name,
          const std::string& value) -> std::optional<std::string> {
        if ((tag == "a" || tag == "area") && name.size() == 4 && starts_with_ci(name, 0, "href")) {
          links.hrefs.push_back(value);
        } else if (tag == "body" && name.size() == 5 && starts_with_ci(name, 0, "vlink")) {
          links.vlink = value;
        }
        return std::nullopt;
      });
  return links;
}

std::string visited_links_style(const std::vector<std::string>& visited_hrefs,
                                const std::optional<std::string>& vlink) {
  if (visited_hrefs.empty()) return {};
  std::string colour = "#800080";
  if (vlink) {
    // A colour as the page wrote it: letters, digits and "#" only.
    colour.clear();
    for (char c : *vlink) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '#') colour += c;
    }
    if (colour.empty()) return {};
  }
  std::string css = "<style>";
  for (std::size_t i = 0; i < visited_hrefs.size(); ++i) {
    css += i == 0 ? "" : ",";
    css += "a[href=\"";
    for (char c : visited_hrefs[i]) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        css += '\\';
        css += c;
      } else if (u < 0x20 || c == '<' || c == '>') {
        static constexpr char kHex[] = "0123456789abcdef";
        css += '\\';
        css += kHex[u >> 4];
        css += kHex[u & 15];
        css += ' ';
      } else {
        css += c;
      }
    }
    css += "\"]";
  }
  css += "{color:" + colour + "}</style>";
  return css;
}

std::string insert_at_start(std::string_view page, std::string_view text) {
  // After a leading <!DOCTYPE ...>, which must stay first (or the page changes its mode).
  std::size_t at = 0;
  while (at < page.size() && is_space(page[at])) ++at;
  if (starts_with_ci(page, at, "<!doctype")) {
    const std::size_t end = page.find('>', at);
    at = end == std::string_view::npos ? page.size() : end + 1;
  } else {
    at = 0;
  }
  std::string out(page.substr(0, at));
  out += text;
  out += page.substr(at);
  return out;
}

std::string picture_page(std::string_view picture_url) {
  std::string page = "<html><body><img src=\"";
  page += picture_url;
  page += "\"></body></html>";
  return page;
}

std::string_view mime_type_of(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string ext = text::lower(file_name.substr(dot + 1));
  if (ext == "gif") return "image/gif";
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe") return "image/jpeg";
  if (ext == "png") return "image/png";
  if (ext == "bmp") return "image/bmp";
  if (ext == "ico") return "image/x-icon";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "htm" || ext == "html") return "text/html";
  if (ext == "css") return "text/css";
  if (ext == "txt") return "text/plain";
  return "application/octet-stream";
}

}  // namespace cdmenu::gui
