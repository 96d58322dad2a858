#pragma once
// A tolerant reader of the tags of the disc's HTML (templates, static pages, built pages):
// enough to find and replace the values of link and picture attributes, quoted or not, and to
// drop a link while keeping its content. Texts are bytes; nothing is converted.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::tool {

struct HtmlAttribute {
  std::string name;  // lower case
  std::string value;
  std::size_t begin = 0;  // the whole attribute: from its name to after its value
  std::size_t end = 0;
  std::size_t value_begin = 0;  // offsets of the value in the text, quotes excluded
  std::size_t value_end = 0;
  bool has_value = false;
};

struct HtmlTag {
  std::size_t begin = 0;  // of "<"
  std::size_t end = 0;    // just after ">"
  std::string name;       // lower case, without "/"
  bool closing = false;   // "</name>"
  std::vector<HtmlAttribute> attributes;

  const HtmlAttribute* find(std::string_view attribute) const;
};

// Every tag of the text in order; comments are skipped, and a "<" that starts no tag is text.
std::vector<HtmlTag> scan_tags(std::string_view html);

// Whether an attribute of this tag names a file the page loads or links to.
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
