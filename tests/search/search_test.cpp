/*
 * Runs the catalogue search and the search button's decision against small catalogues built in
 * memory. The fixture puts a hit template on a temporary disc, each search fills it through the
 * fixture's template holder, and the result page comes back as one string. Most tests cut that
 * page down to its headings and link targets, so an expectation shows which programs were hit and
 * under which heading; a few compare the text byte for byte. Literals here are UTF-8, while the
 * search works on Windows-1250, so Polish text is converted on the way in and headings on the way
 * out. The decision tests at the end need neither disc nor template.
 */
#include "search/search.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/disc_fs.hpp"
#include "support/temp_disc.hpp"
using cdmenu::test_support::TempDisc;
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"

namespace cdmenu::search {
namespace {

using ::testing::ElementsAreArray;

// Any Polish literal handed to the search must pass through here: UTF-8 writes a letter such as
// "ź" in two bytes, which would match nothing in Windows-1250 text.
std::string cp(std::string_view utf8) {
  return text::from_utf8(utf8);
}

// Teaser and description default to empty, so a test that leaves them out can only get hits by
// name.
catalogue::element program(std::string_view nazwa, std::string_view status,
                           std::string_view zajawka = "", std::string_view opis = "") {
  catalogue::element e;
  e.nazwa = cp(nazwa);
  e.status = cp(status);
  e.zajawka = cp(zajawka);
  e.opis = cp(opis);
  return e;
}

catalogue::kategoria category(std::string_view nazwa, std::vector<catalogue::element> elements) {
  catalogue::kategoria k;
  k.nazwa = cp(nazwa);
  k.elements = std::move(elements);
  return k;
}

// The headings ("# name") and hit links of a result, in page order, as the hit template of
// these tests writes them.
std::vector<std::string> outline(const std::string& result) {
  // The heading of an empty name, cut before its closing tag, is exactly the markup that comes
  // before any name. Taking it from category_heading keeps this helper working when the markup of
  // headings changes.
  const std::string heading = category_heading("");
  const std::string heading_start = heading.substr(0, heading.find("</b>"));
  const std::string link_start = "<a href=";
  std::vector<std::string> items;
  std::size_t at = 0;
  for (;;) {
    // Both searches start where the last item ended, and the nearer find is taken, which keeps
    // page order. A kind that no longer occurs gives npos, the largest value, so it loses the
    // comparison below without a check of its own.
    const std::size_t h = result.find(heading_start, at);
    const std::size_t l = result.find(link_start, at);
    if (h == std::string::npos && l == std::string::npos) break;
    if (h < l) {
      const std::size_t name = h + heading_start.size();
      // The end of the name is also where the next search starts, so each round moves forward and
      // the loop ends.
      at = result.find("</b>", name);
      items.push_back("# " + text::to_utf8(result.substr(name, at - name)));
    } else {
      const std::size_t target = l + link_start.size();
      // The template puts a blank after the link target, so the target runs up to the first blank.
      // A template without that blank would make the item swallow the text behind it.
      at = result.find(' ', target);
      items.push_back(result.substr(target, at - target));
    }
  }
  return items;
}

// Each test gets a new disc and a new holder, so a template rewritten or removed in one test does
// not reach the next.
class SearchTest : public ::testing::Test {
 protected:
  // The blank after a macro stays in the output, and "\n" comes out as "\r\n", as the test of the
  // full text shows. A test that needs another template overwrites this file before it searches.
  SearchTest() { disc_.write("cdmenu/szukaj.tmpl", "<a href=%cel >%nazwa </a>%zajawka \n"); }

  std::string search(const std::vector<catalogue::kategoria>& categories, SearchQuery query) {
    return search_catalogue(holder_, fs_, categories, query);
  }

  // Must be declared before fs_, which is built from this folder's root; members are initialised
  // in the order of declaration.
  TempDisc disc_;
  platform::DiscFs fs_{disc_.root()};
  pages::TemplateHolder holder_;
};

// Grafika appears twice, apart, so that it gets a heading each time it has hits after
// another category's hits.
const std::vector<catalogue::kategoria>& sample_catalogue() {
  // Links number the category and then the program, both from 0 and counting those without hits:
  // Inkscape is x:element2_0, and Paint.NET is x:element0_1 even where GIMP is not a hit.
  // Inserting an entry here therefore shifts the expected links of the tests.
  static const std::vector<catalogue::kategoria> categories = {
      category("Grafika", {program("GIMP", "GPL", "edytor grafiki"),
                           program("Paint.NET", "Freeware", "", "prosty edytor"),
                           program("ŹRÓDŁO Foto", "freeware")}),
      category("Dźwięk", {program("Audacity", "GPL", "edytor dźwięku"),
                          program("Edit Pad", "Freeware "), program("a*b player", "Shareware")}),
      category("Grafika", {program("Inkscape", "GPL")}),
      category("Narzędzia", {program("Notepad Edit", "Freeware")}),
  };
  return categories;
}

struct SearchCase {
  std::string what;
  std::string pattern;  // UTF-8
  // No value means any licence; a value must equal the program's status exactly.
  std::optional<std::string> licence;
  Descriptions descriptions;
  std::vector<std::string> outline;  // empty: the no-hit text
};

// Names the failing row in the messages of the loop.
std::ostream& operator<<(std::ostream& out, const SearchCase& c) {
  return out << c.what;
}

TEST_F(SearchTest, HitsByPatternAndLicence) {
  const auto names = Descriptions::NameOnly;
  const auto all = Descriptions::NamesAndDescriptions;
  // Near misses in the sample make the rows tell. "Edit " with its blank finds "Edit Pad" but not
  // "Notepad Edit", where nothing follows the word. "a*" finds only "a*b player", though a
  // wildcard would find many more. "Freeware" leaves out both "freeware" and "Freeware ".
  const SearchCase cases[] = {
      {"case ignored", "gimp", {}, names, {"# Grafika", "x:element0_0"}},
      {"Polish lower case finds capitals", "źródło", {}, names, {"# Grafika", "x:element0_2"}},
      {"Polish capitals find capitals", "ŹRÓ", {}, names, {"# Grafika", "x:element0_2"}},
      {"not trimmed", "Edit ", {}, names, {"# Dźwięk", "x:element1_1"}},
      {"anywhere in the name",
       "Edit",
       {},
       names,
       {"# Dźwięk", "x:element1_1", "# Narzędzia", "x:element3_0"}},
      {"star alone is every program",
       "*",
       {},
       names,
       {"# Grafika", "x:element0_0", "x:element0_1", "x:element0_2", "# Dźwięk", "x:element1_0",
        "x:element1_1", "x:element1_2", "# Grafika", "x:element2_0", "# Narzędzia",
        "x:element3_0"}},
      {"star inside is a character", "a*", {}, names, {"# Dźwięk", "x:element1_2"}},
      {"star at the end is a character", "GIMP*", {}, names, {}},
      {"licence exact: case and trailing blank count",
       "*",
       "Freeware",
       names,
       {"# Grafika", "x:element0_1", "# Narzędzia", "x:element3_0"}},
      {"licence with a trailing blank", "*", "Freeware ", names, {"# Dźwięk", "x:element1_1"}},
      {"licence and pattern both",
       "e",
       "GPL",
       names,
       {"# Grafika", "x:element2_0"}},  // Inkscape; GIMP and Audacity have no "e"
      {"licence nobody has", "GIMP", "GPL ", names, {}},
      {"teaser and description not searched by default", "edytor", {}, names, {}},
      {"teaser and description searched on request",
       "EDYTOR",
       {},
       all,
       {"# Grafika", "x:element0_0", "x:element0_1", "# Dźwięk", "x:element1_0"}},
  };
  for (const SearchCase& c : cases) {
    const std::string result = search(sample_catalogue(), {.pattern = cp(c.pattern),
                                                           .licence = c.licence,
                                                           .descriptions = c.descriptions,
                                                           .links = LinkForm::Current});
    // An outline without items would also come from a page of other text, so rows without hits
    // compare the whole result with the no-hit text.
    if (c.outline.empty()) {
      EXPECT_EQ(result, no_hits_text()) << c;
    } else {
      EXPECT_THAT(outline(result), ElementsAreArray(c.outline)) << c;
    }
  }
}

// A heading is written when a hit's category name differs from that of the hit before it. "C" has
// no hit, so it neither gets a heading nor ends the run: x4 and x5 stand under one "# A". An empty
// name after "A" is a change like any other and gets an empty heading.
TEST_F(SearchTest, OneHeadingPerRunOfEqualNames) {
  const std::vector<catalogue::kategoria> categories = {
      category("A", {program("x1", "")}),   category("A", {program("x2", "")}),
      category("B", {program("x3", "")}),   category("A", {program("x4", "")}),
      category("C", {program("none", "")}), category("A", {program("x5", "")}),
      category("", {program("x6", "")}),
  };
  EXPECT_THAT(outline(search(categories, {.pattern = "x"})),
              ElementsAreArray({"# A", "x:element0_0", "x:element1_0", "# B", "x:element2_0", "# A",
                                "x:element3_0", "x:element5_0", "# ", "x:element6_0"}));
}

// Before the first hit the previous name counts as empty, so a category with an empty name brings
// no change and no heading.
TEST_F(SearchTest, NamelessFirstCategoryHasNoHeading) {
  const std::vector<catalogue::kategoria> categories = {category("", {program("x1", "")}),
                                                        category("A", {program("x2", "")})};
  EXPECT_THAT(outline(search(categories, {.pattern = "x"})),
              ElementsAreArray({"x:element0_0", "# A", "x:element1_0"}));
}

TEST_F(SearchTest, ResultTextInFull) {
  const std::vector<catalogue::kategoria> categories = {
      category("Gry", {program("Szachy", "Freeware", "gra w szachy"), program("Warcaby", "")})};
  // Warcaby is not a hit and leaves no trace, not even an empty line.
  EXPECT_EQ(search(categories, {.pattern = "sza"}),
            "<font color=\"#880000\" size=\"+1\"><b>&raquo; Gry</b></font><br>"
            "<a href=x:element0_0 >Szachy </a>gra w szachy \r\n");
}

// The archive's number comes first in the link, then the category and the program: 12, 1, 1. The
// empty category "A" still takes number 0.
TEST_F(SearchTest, ArchiveLinks) {
  const std::vector<catalogue::kategoria> categories = {
      category("A", {}), category("B", {program("a", ""), program("b", "")})};
  EXPECT_THAT(outline(search(categories, {.pattern = "b", .links = LinkForm::Archive{12}})),
              ElementsAreArray({"# B", "x:archelement12_1_1"}));
}

TEST_F(SearchTest, NoProgramsGiveTheNoHitText) {
  EXPECT_EQ(search({}, {.pattern = "*"}), no_hits_text());
  EXPECT_EQ(search({category("Pusta", {})}, {.pattern = "*"}), no_hits_text());
  // The literal is cut after \xB3 and \xB9 because the letters that follow, "e" and "c", are
  // hexadecimal digits and would be read as part of the escape.
  EXPECT_EQ(no_hits_text(),
            "Nie znalaz\xB3"
            "em wynik\xF3w pasuj\xB9"
            "cych do podanego wzorca.<br><br>");
}

TEST_F(SearchTest, TemplateIsLoadedWithoutClearingTheHolder) {
  // A macro beyond the three filled ones keeps the value of the same name from before.
  holder_.load_text("%extra ");
  // The value is set at position 0, but %extra is the fourth macro of the template loaded next.
  // That it still appears shows that values are carried over by name and not by position.
  holder_.set_value(0, "kept");
  disc_.write("cdmenu/szukaj.tmpl", "%cel %nazwa %zajawka %extra ");
  EXPECT_EQ(search({category("A", {program("p", "", "t")})}, {.pattern = "p"}),
            category_heading("A") + "x:element0_0 p t kept \r\n");
}

TEST_F(SearchTest, TemplateFaults) {
  const std::vector<catalogue::kategoria> categories = {category("A", {program("p", "")})};
  disc_.write("cdmenu/szukaj.tmpl", "%cel %nazwa ");
  // The template has two macros for three values, and the third finds no place. This shows only
  // when a hit is filled in.
  EXPECT_THROW(search(categories, {.pattern = "p"}), ListIndexError);
  EXPECT_EQ(search(categories, {.pattern = "q"}), no_hits_text());  // no hit: nothing to fill
  disc_.remove("cdmenu/szukaj.tmpl");
  // The template is loaded even when there is nothing to search, so a missing file fails with an
  // empty catalogue too.
  EXPECT_THROW(search({}, {.pattern = "p"}), FileOpenError);
}

struct DecideCase {
  std::string text;
  // The position chosen in the licence list, or -1 when none is chosen and the text of the box
  // decides.
  int index;
  std::string licence_text;
  SearchRequest expected;
};

TEST(DecideSearch, SearchButtonChoices) {
  const std::vector<std::string> entries = {"dowolna", "Freeware", "GPL"};
  const ShowMessage no_criteria{messages::no_search_criteria()};
  // An empty text together with a licence becomes "*", every program of that licence; an empty
  // text with no licence gives the message. The pattern keeps its blanks. "gpl" differs from the
  // entry in case, so it counts as no licence, and without a text nothing is left to search for.
  const DecideCase cases[] = {
      {"", 0, "dowolna", no_criteria},
      {"", -1, "", no_criteria},
      {"", 1, "Freeware", RunSearch{"*", "Freeware"}},
      {"gimp", 0, "dowolna", RunSearch{"gimp", {}}},
      {" gimp ", 2, "GPL", RunSearch{" gimp ", "GPL"}},
      {"*", 0, "dowolna", RunSearch{"*", {}}},
      // Typed licence text: an entry's text counts as that entry, anything else as "dowolna".
      {"", -1, "GPL", RunSearch{"*", "GPL"}},
      {"x", -1, "GPL", RunSearch{"x", "GPL"}},
      {"", -1, "gpl", no_criteria},
      {"", -1, "dowolna", no_criteria},
      {"x", -1, "Sharewre", RunSearch{"x", {}}},
  };
  for (const DecideCase& c : cases) {
    EXPECT_EQ(decide_search(c.text, c.index, c.licence_text, entries), c.expected)
        << "\"" << c.text << "\" " << c.index << " \"" << c.licence_text << "\"";
  }
  EXPECT_EQ(messages::no_search_criteria(), cp("Nie zdefiniowaś kryteriów wyszukiwania."));
}

TEST(DecideSearch, IndexBeyondTheEntries) {
  const std::vector<std::string> entries = {"dowolna", "GPL"};
  // Valid positions here are 0 and 1, and -1 stands for typed text. Anything else throws and does
  // not fall back to "dowolna".
  EXPECT_THROW(decide_search("x", 2, "", entries), ListIndexError);
  EXPECT_THROW(decide_search("x", -2, "", entries), ListIndexError);
}

}  // namespace
}  // namespace cdmenu::search
