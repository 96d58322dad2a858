#pragma once
// What the export and the check do with the tags of the disc's HTML, read by the page view's
// own tag walker (pages/html_tags.hpp): which attributes name files, edits of a page's text,
// and its body and title. Texts are bytes; nothing is converted.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pages/html_tags.hpp"

namespace cdmenu::tool {

using pages::HtmlAttribute;
using pages::HtmlTag;
using pages::scan_tags;

// Whether an attribute of this tag names a file the page loads or links to: every picture
// reference the page view loads, the links it reports when clicked, and style sheets.
bool is_link_attribute(std::string_view tag, std::string_view attribute);

// Replacements of stretches of a text, applied together.
class TextEdits {
 public:
  void replace(std::size_t begin, std::size_t end, std::string text);
  std::string apply(std::string_view original) const;

 private:
  struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;
  };
  std::vector<Edit> edits_;
};

// The text between <body ...> and </body>, or the whole text when it has no body tag; and the
// text of its <title>, empty when none.
std::string body_of(std::string_view html);
std::string title_of(std::string_view html);

// "&", "<", ">" and the double quote as entities.
std::string escape_html(std::string_view text);

}  // namespace cdmenu::tool
