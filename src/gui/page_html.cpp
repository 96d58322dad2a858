/*
 * Turns pages and file paths into the forms a web view takes. Program paths become URLs under
 * kScheme and are decoded back from them, and the page functions take HTML text and return new
 * text or the links found in it. page_links supplies the hrefs and the vlink colour that
 * visited_links_style takes; the style block it returns is text that insert_at_start can put into
 * a page. The functions keep no state between calls.
 */
#include "gui/page_html.hpp"

#include <cctype>
#include <cstdint>
#include <optional>

#include "pages/html_tags.hpp"
#include "text/cp1250.hpp"

namespace cdmenu::gui {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Needs at <= text.size(): the subtraction is unsigned and would wrap past the end. The casts
// matter because std::tolower is undefined for negative char values.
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

// Returns -1 for a non-digit, so that callers can tell it from the digit 0.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Works byte by byte and encodes separators too: a backslash is 0x5C, so kHex[5] and kHex[12] give
// "%5C". No quote, "?" or "#" from the path survives, so the result fits in a quoted attribute and
// program_path_of_url can cut at those marks.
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

// On false, program_path is left untouched. The scheme is matched without regard to case.
bool program_path_of_url(std::string_view url, std::string& program_path) {
  const std::string prefix = std::string(kScheme) + ":///";
  if (!starts_with_ci(url, 0, prefix)) return false;
  std::string_view rest = url.substr(prefix.size());
  // Cut before decoding, so that an encoded "%3F" stays part of the path while a bare "?" ends it.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string decoded;
  decoded.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands; "%5C" gives 5 * 16 + 12 = 92,
    // the backslash.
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

// Copies the page through unchanged except for the picture values. `copied` marks the end of what
// is already handled, so tags and attributes must come in page order.
std::string rewrite_pictures(std::string_view page,
                             const std::function<std::string(std::string_view)>& to_url) {
  std::string out;
  out.reserve(page.size() + page.size() / 8);
  std::size_t copied = 0;
  for (const pages::HtmlTag& tag : pages::scan_tags(page)) {
    for (const pages::HtmlAttribute& attribute : tag.attributes) {
      if (!pages::is_picture_attribute(attribute.name) || attribute.value.empty()) continue;
      out.append(page.substr(copied, attribute.written_begin - copied));
      // The new value is always quoted, however the page wrote it, and is not escaped here: to_url
      // must return no double quote.
      out += '"';
      out += to_url(attribute.value);
      out += '"';
      copied = attribute.end;
    }
  }
  out.append(page.substr(copied));
  return out;
}

// Hrefs keep page order and duplicates. A vlink without a value leaves links.vlink unset, and a
// later one replaces an earlier one.
PageLinks page_links(std::string_view page) {
  PageLinks links;
  for (const pages::HtmlTag& tag : pages::scan_tags(page)) {
    for (const pages::HtmlAttribute& attribute : tag.attributes) {
      if (!attribute.has_value) continue;
      if (pages::is_clicked_link(tag.name, attribute.name)) {
        links.hrefs.push_back(attribute.value);
      } else if (tag.name == "body" && attribute.name == "vlink") {
        links.vlink = attribute.value;
      }
    }
  }
  return links;
}

std::string visited_links_style(const std::vector<std::string>& visited_hrefs,
                                const std::optional<std::string>& vlink) {
  // An empty selector list would make an invalid rule.
  if (visited_hrefs.empty()) return {};
  std::string colour = "#800080";
  if (vlink) {
    // A colour as the page wrote it: letters, digits and "#" only.
    colour.clear();
    for (char c : *vlink) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '#') colour += c;
    }
    // Nothing usable was left of vlink, so no style is written at all.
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
        // A CSS hex escape, ended by the space so that following characters aren't read as digits:
        // "<" becomes "\3c ". This keeps an href from closing the style element.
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
    // An unclosed doctype swallows the whole page, so the text goes at its end.
    at = end == std::string_view::npos ? page.size() : end + 1;
  } else {
    // Without a doctype the text goes before any leading white space as well.
    at = 0;
  }
  std::string out(page.substr(0, at));
  out += text;
  out += page.substr(at);
  return out;
}

// The URL goes in unescaped, so it must already be fit for a quoted attribute.
std::string picture_page(std::string_view picture_url) {
  std::string page = "<html><body><img src=\"";
  page += picture_url;
  page += "\"></body></html>";
  return page;
}

// Only what follows the last dot counts: "a.tar.GIF" gives "gif".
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
