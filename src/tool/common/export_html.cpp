#include "tool/common/export_html.hpp"

#include <algorithm>

namespace cdmenu::tool {
namespace {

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

}  // namespace

bool is_link_attribute(std::string_view tag, std::string_view attribute) {
  if (pages::is_picture_attribute(attribute) || pages::is_clicked_link(tag, attribute)) {
    return true;
  }
  return tag == "link" && attribute == "href";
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
