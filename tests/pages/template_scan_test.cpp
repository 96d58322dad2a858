/*
 * Checks the template scanner on short literal texts: first which markers it reports as references
 * or as hidden by quotes, then whether the first spelling of a macro name can be replaced, and
 * last the counting of whole spellings.
 */
#include "pages/template_scan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::pages {
namespace {

std::vector<std::string> names_with_offsets(std::string_view text) {
  std::vector<std::string> seen;
  for (const TemplateReference& r : scan_template(text).references) {
    seen.push_back(std::to_string(r.offset) + ":" + std::string(r.name) + "|" +
                   std::string(r.written));
  }
  return seen;
}

TEST(TemplateScan, ReferencesWithTheirPlacesNamesAndWrittenForms) {
  // The doubled percent sign at 4 yields no reference, while the lone one at 21 yields an empty
  // name.
  EXPECT_EQ(names_with_offsets("%a, %%b %'x y'.%c<b> %"),
            (std::vector<std::string>{"0:a|a", "8:x y|'x y'", "15:c<b>|c<b>", "21:|"}));
}

TEST(TemplateScan, MarkersInsideQuotesAreNamedWithTheQuoteThatHidesThem) {
  // Either quote character ends an open quote: the apostrophe hides %a, the first double quote
  // closes it, and the second opens another that hides %c.
  const std::string_view text = "Don't %a <x href=\"y\"> %c";
  const TemplateScan scan = scan_template(text);
  ASSERT_EQ(scan.quoted_markers.size(), 2u);
  EXPECT_EQ(scan.quoted_markers[0].offset, text.find("%a"));
  EXPECT_EQ(scan.quoted_markers[0].quote_offset, text.find('\''));
  EXPECT_EQ(scan.quoted_markers[1].offset, text.find("%c"));
  EXPECT_EQ(scan.quoted_markers[1].quote_offset, text.rfind('"'));
  EXPECT_TRUE(scan.references.empty());
}

struct ReplacementCase {
  std::string_view text;
  std::string_view name;
  Replacement expected;
};

TEST(ReplacementAt, TheFirstSpellingDecidesForTheWholeMacro) {
  const ReplacementCase cases[] = {
      {"x %a.", "a", Replacement::Made},
      {"x %a", "a", Replacement::Made},
      {"x %ab %a", "a", Replacement::NameGoesOn},
      {"'x' %a", "a", Replacement::Made},
      {"\"%a\" %a", "a", Replacement::InsideQuotes},
  };
  for (const ReplacementCase& c : cases) {
    const auto first = first_spelling(c.text, c.name);
    ASSERT_TRUE(first) << c.text;
    EXPECT_EQ(replacement_at(c.text, *first, c.name), c.expected) << c.text;
  }
  EXPECT_FALSE(first_spelling("x %b", "a"));
}

TEST(CountWholeSpellings, OnlyThoseThatEndAtADelimiterOrTheEnd) {
  EXPECT_EQ(count_whole_spellings("%a %ab %a,%a", "a"), 3u);
  // The explicit length 5 carries the NUL into the view; the result stops before it.
  EXPECT_EQ(template_text(std::string_view("ab\0cd", 5)), "ab");
}

}  // namespace
}  // namespace cdmenu::pages
