#include "tool/common/export_html.hpp"

#include <algorithm>

namespace cdmenu::tool {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::size_t find_ci(std::string_view text, std::string_view needle, std::size_t from = 0) {
  const std::string lower = lower_ascii(text);
  return lower.find(lower_ascii(needle), from);
}

// Reads the attributes of a tag from `at` to its ">"; returns the offset after the ">".
std::size_t read_attributes(std::string_view html, std::size_t at, HtmlTag& tag) {
  while (at < html.size()) {
    while (at < html.size() && (is_space(html[at]) || html[at] == '/')) ++at;
    if (at >= html.size()) return at;
    if (html[at] == '>') return at + 1;
    HtmlAttribute attribute;
    const std::size_t name_begin = at;
    attribute.begin = at;
    while (at < html.size() && !is_space(html[at]) && html[at] != '=' && html[at] != '>') ++at;
    attribute.name = lower_ascii(html.substr(name_begin, at - name_begin));
    std::size_t look = at;
    while (look < html.size() && is_space(html[look])) ++look;
    if (look < html.size() && html[look] == '=') {
      at = look + 1;
      while (at < html.size() && is_space(html[at])) ++at;
      attribute.has_value = true;
      if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
        const char quote = html[at];
        const std::size_t close = html.find(quote, at + 1);
        attribute.value_begin = at + 1;
        attribute.value_end = close == std::string_view::npos ? html.size() : close;
        at = close == std::string_view::npos ? html.size() : close + 1;
      } else {
        attribute.value_begin = at;
        while (at < html.size() && !is_space(html[at]) && html[at] != '>') ++at;
        attribute.value_end = at;
      }
      attribute.value = std::string(
          html.substr(attribute.value_begin, attribute.value_end - attribute.value_begin));
    }
    attribute.end = attribute.has_value ? at : name_begin + attribute.name.size();
    if (!attribute.name.empty()) tag.attributes.push_back(std::move(attribute));
  }
  return at;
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
  std::size_t at = 0;
  while ((at = html.find('<', at)) != std::string_view::npos) {
    if (html.substr(at, 4) == "<!--") {
      const std::size_t close = html.find("-->", at + 4);
      at = close == std::string_view::npos ? html.size() : close + 3;
      continue;
    }
    HtmlTag tag;
    tag.begin = at;
    std::size_t name_at = at + 1;
    if (name_at < html.size() && html[name_at] == '/') {
      tag.closing = true;
      ++name_at;
    }
    if (name_at >= html.size() || !is_letter(html[name_at])) {
      ++at;
      continue;
    }
    std::size_t name_end = name_at;
    while (name_end < html.size() && !is_space(html[name_end]) && html[name_end] != '>' &&
           html[name_end] != '/') {
      ++name_end;
    }
    tag.name = lower_ascii(html.substr(name_at, name_end - name_at));
    tag.end = read_attributes(html, name_end, tag);
    at = tag.end;
    tags.push_back(std::move(tag));
  }
  return tags;
}

bool is_link_attribute(std::string_view tag, std::string_view attribute) {
  if (attribute == "href") return tag == "a" || tag == "area" || tag == "link";
  if (attribute == "src")
    return tag == "img" || tag == "input" || tag == "script" || tag == "embed";
  return attribute == "background";
}

void TextEdits::replace(std::size_t begin, std::size_t end, std::string text) {
  edits_.push_back({begin, end, std::move(text)});
}

std::string TextEdits::apply(std::string_view original) const {
  std::vector<Edit> edits = edits_;
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string out;
  std::size_t at = 0;
  for (const Edit& edit : edits) {
    if (edit.begin < at) continue;  // overlapping edits: the first one wins
    out += original.substr(at, edit.begin - at);
    out += edit.text;
    at = edit.end;
  }
  out += original.substr(std::min(at, original.size()));
  return out;
}

std::string body_of(std::string_view html) {
  const std::size_t open = find_ci(html, "<body");
  if (open == std::string_view::npos) return std::string(html);
  const std::size_t start = html.find('>', open);
  if (start == std::string_view::npos) return std::string(html);
  const std::size_t close = find_ci(html, "</body", start);
  return std::string(
      html.substr(start + 1, (close == std::string_view::npos ? html.size() : close) - start - 1));
}

std::string title_of(std::string_view html) {
  const std::size_t open = find_ci(html, "<title");
  if (open == std::string_view::npos) return {};
  const std::size_t start = html.find('>', open);
  const std::size_t close = find_ci(html, "</title", open);
  if (start == std::string_view::npos || close == std::string_view::npos || close < start)
    return {};
  return std::string(html.substr(start + 1, close - start - 1));
}

std::string escape_html(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace cdmenu::tool
