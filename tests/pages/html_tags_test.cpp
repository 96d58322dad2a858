/*
 * Feeds short HTML snippets to a tag scanner, a character-reference decoder and two attribute
 * classifiers, and compares the results with fixed values. The table cases flatten the scanned
 * tags into strings such as "img.src=a.gif", so one vector comparison covers order, lower-cased
 * names and decoded values. A separate test cuts pieces out of the input by the recorded offsets,
 * which therefore count bytes of the text as written, not of the decoded values.
 */
#include "pages/html_tags.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::pages {
namespace {

// Every attribute of every start tag as "tag.name=value", values decoded.
std::vector<std::string> attributes_of(std::string_view html) {
  std::vector<std::string> seen;
  for (const HtmlTag& tag : scan_tags(html)) {
    for (const HtmlAttribute& a : tag.attributes) {
      // The "=" depends on has_value, so a bare ismap gives "img.ismap" and stays distinct from an
      // attribute whose value is empty.
      seen.push_back(tag.name + "." + a.name + (a.has_value ? "=" + a.value : ""));
    }
  }
  return seen;
}

struct WalkCase {
  const char* name;
  std::string_view html;
  std::vector<std::string> attributes;
};

class TagWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TagWalk, FindsTheAttributesABrowserSees) {
  EXPECT_EQ(attributes_of(GetParam().html), GetParam().attributes);
}

// In references_decoded, &#38; is "&" and &#x32; is the digit 2, so the value ends in "y=2<".
// 99999999 lies past the last Unicode code point, 0x10FFFF, and stays as written.
INSTANTIATE_TEST_SUITE_P(
    Table, TagWalk,
    ::testing::Values(
        WalkCase{"quoted_unquoted_and_bare",
                 "<IMG SRC=a.gif Alt='x y' border=\"0\" ismap>",
                 {"img.src=a.gif", "img.alt=x y", "img.border=0", "img.ismap"}},
        WalkCase{"references_decoded",
                 "<a href=\"a&amp;b.html?x=1&#38;y=&#x32;&lt;\">",
                 {"a.href=a&b.html?x=1&y=2<"}},
        WalkCase{"unknown_reference_kept",
                 "<a href=\"a&nbsp;b&#99999999;\">",
                 {"a.href=a&nbsp;b&#99999999;"}},
        WalkCase{"script_contents_are_no_markup",
                 "<script>document.write('<img src=\"x.gif\">')</script><img src=y.gif>",
                 {"img.src=y.gif"}},
        WalkCase{"style_and_textarea_too",
                 "<style>a{}</STYLE><textarea><b id=1></textarea><b id=2>",
                 {"b.id=2"}},
        WalkCase{"comments_skipped", "<!-- <img src=a.gif> --><img src=b.gif>", {"img.src=b.gif"}},
        WalkCase{"stray_lt_is_text", "1 < 2 <3 <img/src=a.gif>", {"img.src=a.gif"}},
        WalkCase{"closing_tags_have_no_attributes", "</a href=x><p>", {}},
        WalkCase{"open_quote_runs_to_the_end", "<img src=\"a.gif><p>", {"img.src=a.gif><p>"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagWalk, GivesEachPieceItsSpan) {
  const std::string_view html = "x<A href = \"a&amp;b\" id=7>t</A>";
  const std::vector<HtmlTag> tags = scan_tags(html);
  // Fatal on a mismatch, because the lines below index tags[0] and tags[1].
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(html.substr(tags[0].begin, tags[0].end - tags[0].begin), "<A href = \"a&amp;b\" id=7>");
  EXPECT_FALSE(tags[0].closing);
  const HtmlAttribute& href = *tags[0].find("href");
  EXPECT_EQ(html.substr(href.begin, href.end - href.begin), "href = \"a&amp;b\"");
  EXPECT_EQ(html.substr(href.value_begin, href.value_end - href.value_begin), "a&amp;b");
  // written_begin sits on the opening quote, value_begin one byte after it.
  EXPECT_EQ(html.substr(href.written_begin, href.end - href.written_begin), "\"a&amp;b\"");
  const HtmlAttribute& id = *tags[0].find("id");
  EXPECT_EQ(html.substr(id.written_begin, id.end - id.written_begin), "7");
  EXPECT_TRUE(tags[1].closing);
  EXPECT_EQ(tags[1].name, "a");
  EXPECT_EQ(html.substr(tags[1].begin, tags[1].end - tags[1].begin), "</A>");
}

TEST(DecodeCharacterReferences, PolishLettersByTheirCodeAndOthersAsWritten) {
  // Decimal 322 and hexadecimal 142 are the same letter, byte B3 in Windows-1250; 8222 is the low
  // opening quote, byte 84.
  EXPECT_EQ(decode_character_references("&#322;&#x142;&#8222;"), "\xB3\xB3\x84");
  // 1234 has no Windows-1250 byte, "&;" has no name and "&amp" lacks its semicolon.
  EXPECT_EQ(decode_character_references("&#1234;&;&amp"), "&#1234;&;&amp");
}

TEST(AttributeRoles, PicturesOfEveryTagAndClickedLinksOfAAndArea) {
  EXPECT_TRUE(is_picture_attribute("src"));
  EXPECT_TRUE(is_picture_attribute("BACKGROUND"));
  EXPECT_FALSE(is_picture_attribute("href"));
  EXPECT_TRUE(is_clicked_link("a", "href"));
  EXPECT_TRUE(is_clicked_link("area", "HREF"));
  EXPECT_FALSE(is_clicked_link("link", "href"));
}

}  // namespace
}  // namespace cdmenu::pages
