/*
 * Turns HTML text into a list of tag records with lower-cased names, decoded values and byte
 * offsets, in one pass from left to right. scan_tags finds each "<", passes over comments and
 * reads the name; read_attributes and read_attribute then read a start tag's attributes. Each
 * helper returns the offset where reading goes on, and that offset is the only position kept.
 * After the start tag of a raw text element, raw_text_end moves the offset to its end tag. The
 * offsets count from the start of the scanned text, so they hold only while that text is
 * unchanged.
 */
#include "pages/html_tags.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "text/cp1250.hpp"

namespace cdmenu::pages {
namespace {

// Kept in lower case, because is_raw_text_element compares them exactly with names that scan_tags
// has already lower-cased.
constexpr std::array<std::string_view, 5> kRawTextElements = {"script", "style", "textarea", "xmp",
                                                              "plaintext"};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}
bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// A character of a tag's or an attribute's name.
bool is_name_char(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would fail the test against the
  // blank, cutting a name at its first Windows-1250 letter.
  const auto u = static_cast<unsigned char>(c);
  return u > ' ' && c != '=' && c != '>' && c != '/' && c != '"' && c != '\'' && c != '<';
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The word must be given in lower case, since only the text's side is lowered.
bool starts_with_ci(std::string_view text, std::size_t at, std::string_view word) {
  // Testing the offset first keeps the subtraction from wrapping around and substr from throwing.
  if (at > text.size() || text.size() - at < word.size()) return false;
  return lower_ascii(text.substr(at, word.size())) == word;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// For "#x41" the digits are "41": 4, then 4 * 16 + 1 = 65, the letter "A".
std::optional<unsigned char> numeric_reference(std::string_view name) {
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t code = 0;
  for (const char d : digits) {
    const int v = hex ? hex_value(d) : (d >= '0' && d <= '9' ? d - '0' : -1);
    // The limit is tested before a digit is added, so the code never exceeds 0x10FFFF * 16 + 15
    // and cannot overflow 32 bits, however many digits follow.
    if (v < 0 || code > 0x10FFFF) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
  }
  return text::from_unicode(static_cast<char32_t>(code));
}

std::optional<unsigned char> reference_byte(std::string_view name) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  return numeric_reference(name);
}

// Reads one attribute from `at` (its name's first character); returns where reading goes on.
std::size_t read_attribute(std::string_view html, std::size_t at, HtmlTag& tag) {
  const std::size_t n = html.size();
  HtmlAttribute attribute;
  attribute.begin = at;
  while (at < n && is_name_char(html[at])) ++at;
  attribute.name = lower_ascii(html.substr(attribute.begin, at - attribute.begin));
  attribute.end = at;
  // A separate offset looks ahead for "=", so that the blanks after a name without a value stay
  // outside the attribute's span.
  std::size_t q = at;
  while (q < n && is_space(html[q])) ++q;
  if (q < n && html[q] == '=') {
    ++q;
    while (q < n && is_space(html[q])) ++q;
    attribute.has_value = true;
    attribute.written_begin = q;
    if (q < n && (html[q] == '"' || html[q] == '\'')) {
      const std::size_t close = html.find(html[q], q + 1);
      attribute.value_begin = q + 1;
      attribute.value_end = close == std::string_view::npos ? n : close;
      attribute.end = close == std::string_view::npos ? n : close + 1;
    } else {
      // An unquoted value stops only at a blank or ">", so a "/" belongs to it, as paths need.
      std::size_t end = q;
      while (end < n && !is_space(html[end]) && html[end] != '>') ++end;
      attribute.value_begin = q;
      attribute.value_end = end;
      attribute.end = end;
    }
    attribute.value = decode_character_references(
        html.substr(attribute.value_begin, attribute.value_end - attribute.value_begin));
  }
  const std::size_t next = attribute.end;
  tag.attributes.push_back(std::move(attribute));
  return next;
}

// Reads a start tag's attributes from `at` up to its ">"; returns the offset after it.
std::size_t read_attributes(std::string_view html, std::size_t at, HtmlTag& tag) {
  const std::size_t n = html.size();
  while (at < n && html[at] != '>') {
    // The name test guarantees that read_attribute takes at least one character, so the loop moves
    // on every time.
    if (is_name_char(html[at])) {
      at = read_attribute(html, at, tag);
    } else {
      ++at;  // blanks, "/", and stray quotes or "=" between attributes
    }
  }
  return at < n ? at + 1 : n;
}

// Where the contents of a raw text element that start at `at` end: at its end tag.
std::size_t raw_text_end(std::string_view html, std::size_t at, std::string_view element) {
  if (element == "plaintext") return html.size();
  for (std::size_t end = html.find("</", at); end != std::string_view::npos;
       end = html.find("</", end + 2)) {
    // The offset returned is that of "</", so scan_tags then reads the end tag like any other.
    if (starts_with_ci(html, end + 2, element)) return end;
  }
  return html.size();
}

bool is_raw_text_element(std::string_view name) {
  for (const std::string_view raw : kRawTextElements) {
    if (name == raw) return true;
  }
  return false;
}

}  // namespace

const HtmlAttribute* HtmlTag::find(std::string_view attribute) const {
  for (const HtmlAttribute& a : attributes) {
    if (a.name == attribute) return &a;
  }
  return nullptr;
}

std::vector<HtmlTag> scan_tags(std::string_view html) {
  std::vector<HtmlTag> tags;
  const std::size_t n = html.size();
  std::size_t at = 0;
  while ((at = html.find('<', at)) != std::string_view::npos) {
    if (html.compare(at, 4, "<!--") == 0) {
      const std::size_t close = html.find("-->", at + 4);
      at = close == std::string_view::npos ? n : close + 3;
      continue;
    }
    HtmlTag tag;
    tag.begin = at;
    std::size_t name_at = at + 1;
    tag.closing = name_at < n && html[name_at] == '/';
    if (tag.closing) ++name_at;
    if (name_at >= n || !is_ascii_letter(html[name_at])) {
      // Going on by one character lets a tag that follows directly be found: in "<<b>" the second
      // "<" starts it.
      ++at;
      continue;
    }
    std::size_t name_end = name_at;
    while (name_end < n && is_name_char(html[name_end])) ++name_end;
    tag.name = lower_ascii(html.substr(name_at, name_end - name_at));
    if (tag.closing) {
      const std::size_t close = html.find('>', name_end);
      tag.end = close == std::string_view::npos ? n : close + 1;
    } else {
      tag.end = read_attributes(html, name_end, tag);
    }
    at = tag.end;
    // Only a start tag opens raw text; after an end tag, the markup that follows must be scanned.
    const bool raw = !tag.closing && is_raw_text_element(tag.name);
    // Copied because the tag is moved into the list before raw_text_end needs the name.
    const std::string name = tag.name;
    tags.push_back(std::move(tag));
    if (raw) at = raw_text_end(html, at, name);
  }
  return tags;
}

std::string decode_character_references(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // In "a&amp;b" the "&" is at 1 and the ";" at 5, so the name is the three characters from 2.
    // The distance limit of 10 leaves room for names of up to nine characters.
    const std::size_t semi = value[i] == '&' ? value.find(';', i) : std::string_view::npos;
    const std::optional<unsigned char> byte =
        semi != std::string_view::npos && semi - i <= 10
            ? reference_byte(value.substr(i + 1, semi - i - 1))
            : std::nullopt;
    if (byte) {
      out += static_cast<char>(*byte);
      // The loop's own step then passes the ";". Output is not read again, so "&amp;lt;" gives
      // "&lt;".
      i = semi;
    } else {
      // Only this one character is copied, so a reference further on is still decoded: "&x&lt;"
      // gives "&x<".
      out += value[i];
    }
  }
  return out;
}

bool is_picture_attribute(std::string_view attribute) {
  return lower_ascii(attribute) == "src" || lower_ascii(attribute) == "background";
}

// The tag name must already be in lower case, as scan_tags gives it; the attribute may be in
// either case.
bool is_clicked_link(std::string_view tag, std::string_view attribute) {
  return (tag == "a" || tag == "area") && lower_ascii(attribute) == "href";
}

}  // namespace cdmenu::pages
