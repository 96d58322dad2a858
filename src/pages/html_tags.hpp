#pragma once
// The one reading of the tags of the disc's HTML (templates, static pages, built pages): what
// the page view rewrites before the web engine sees a page, and what the editors' check and
// export look at. Tolerant, as a browser is: a "<" that starts no tag is text, a quote left
// open runs to the end, comments are passed over, and the contents of <script>, <style>,
// <textarea>, <xmp> and <plaintext> are no markup. Texts are Windows-1250 bytes; attribute
// values come with their character references decoded, and every piece with its byte span.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::pages {

struct HtmlAttribute {
  std::string name;   // ASCII letters in lower case
  std::string value;  // character references decoded; empty without a value
  bool has_value = false;
  std::size_t begin = 0;  // the whole attribute, from its name to after its value
  std::size_t end = 0;
  std::size_t value_begin = 0;  // the value as written, quotes excluded
  std::size_t value_end = 0;
  std::size_t written_begin = 0;  // the value as written with its quotes (ends at `end`)
};

struct HtmlTag {
  std::size_t begin = 0;  // of "<"
  std::size_t end = 0;    // just after ">" (the end of the text when the tag is not closed)
  std::string name;       // ASCII letters in lower case, without "/"
  bool closing = false;   // "</name ...>": its attributes are not read
  std::vector<HtmlAttribute> attributes;

  // The first attribute of that name (lower case), or none.
  const HtmlAttribute* find(std::string_view attribute) const;
};

// Every tag of the text, in order.
std::vector<HtmlTag> scan_tags(std::string_view html);

// The character references a file name or an address may hold, decoded: &amp; &lt; &gt;
// &quot; &apos; &#N; &#xN;. A reference to a character outside Windows-1250, and anything
// else after "&", stays as written.
std::string decode_character_references(std::string_view value);

// Whether the page view takes an attribute's value for a picture it loads: `src` and
// `background`, of any tag.
bool is_picture_attribute(std::string_view attribute);

// Whether an attribute is a link that the page view reports when it is clicked: the `href`
// of <a> and <area>.
bool is_clicked_link(std::string_view tag, std::string_view attribute);

}  // namespace cdmenu::pages
