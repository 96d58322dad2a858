/*
 * Finds links and elements in a page through the tag walker, and rewrites or escapes its text.
 * Edits are collected in the order of the calls and take effect when applied to the original, so
 * their offsets refer to that text and not to a partly edited one.
 */
#include "tool/common/export_html.hpp"

#include <algorithm>
#include <optional>

namespace cdmenu::tool {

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
  // Stable, so that of two replacements beginning at the same place the one recorded first is met
  // first.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string out;
  std::size_t at = 0;
  for (const Edit& edit : edits) {
    // In "abcdef", replacing 1 to 3 by "X" and 2 to 4 by "Y" gives "aXdef". Insertions at one
    // place (begin equal to end) do not overlap and are both kept.
    if (edit.begin < at) continue;  // overlapping edits: the first one wins
    out += original.substr(at, edit.begin - at);
    out += edit.text;
    at = edit.end;
  }
  // The last edit may end past the text, where substr would throw.
  out += original.substr(std::min(at, original.size()));
  return out;
}

namespace {

// Where an element without its end tag ends.
enum class Unclosed { RunsToTheEnd, IsEmpty };

// The text between the first start tag of the element and its end tag, as the tag walker
// reads them; nothing when there is no start tag.
std::optional<std::string_view> inside_first(std::string_view html, std::string_view element,
                                             Unclosed unclosed) {
  const std::vector<HtmlTag> tags = scan_tags(html);
  for (auto open = tags.begin(); open != tags.end(); ++open) {
    if (open->closing || open->name != element) continue;
    // Nesting is not counted: the next end tag of that name closes the element.
    const auto close = std::find_if(open + 1, tags.end(), [&](const HtmlTag& tag) {
      return tag.closing && tag.name == element;
    });
    if (close != tags.end()) return html.substr(open->end, close->begin - open->end);
    if (unclosed == Unclosed::IsEmpty) return std::string_view();
    return html.substr(open->end);
  }
  return std::nullopt;
}

}  // namespace

std::string body_of(std::string_view html) {
  // An unclosed body runs to the end of the text, while an unclosed title below counts as empty.
  return std::string(inside_first(html, "body", Unclosed::RunsToTheEnd).value_or(html));
}

std::string title_of(std::string_view html) {
  return std::string(inside_first(html, "title", Unclosed::IsEmpty).value_or(std::string_view()));
}

std::string escape_html(std::string_view text) {
  std::string out;
  // Each character is read once, so the ampersands of the entities written here are not escaped
  // again.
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
