/*
 * Checks how a template holder turns bytes into CR LF lines, lists the macros that the text refers
 * to and expands them into a page. Tables of cases cover reading, scanning and expanding;
 * holder_with loads a text first and then sets values by position, since the positions come from
 * the loaded text. Expansion is held both to pages written out by hand and to expand_step_by_step,
 * the plain reference, also on random templates. The rest follows values through reloads: they
 * carry over by name, case ignored, until the text or the macro list is cleared. The last tests
 * load files from the source tree.
 */
#include "pages/template_holder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disc_fs.hpp"
#include "step_by_step_expansion.hpp"
#include "text/errors.hpp"

namespace cdmenu::pages {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Values = std::vector<std::optional<std::string>>;

// Marks a macro without a value, whose references stay in the page as written. That differs from
// an empty string, which removes them.
constexpr auto unset = std::nullopt;

std::vector<std::string> names_of(const TemplateHolder& holder) {
  std::vector<std::string> names;
  for (const Macro& macro : holder.macros()) names.push_back(macro.name);
  return names;
}

// Entry n of the values goes to macro n, and an unset entry is skipped. More set values than
// macros would make set_value throw, so a wrong table entry shows up at once.
TemplateHolder holder_with(std::string_view text, const Values& values = {}) {
  TemplateHolder holder;
  holder.load_text(text);
  for (std::size_t position = 0; position < values.size(); ++position) {
    if (values[position]) holder.set_value(position, *values[position]);
  }
  return holder;
}

TEST(TemplateHolder, StartsWithAnEmptyTextAndAnUnsetTabelka) {
  const TemplateHolder holder;
  EXPECT_EQ(holder.text(), "");
  EXPECT_THAT(holder.lines(), ElementsAre());
  // The list isn't empty before the first load: it holds one unset macro, tabelka, although the
  // text has no reference to it. A first template without that name drops it, as the scan cases
  // show.
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"tabelka", unset}));
  EXPECT_EQ(holder.expand(), "");
}

// ---------------------------------------------------------------------------------------------
// Reading a template's bytes

struct LinesCase {
  const char* what;
  std::string bytes;
  std::string text;
};

// GoogleTest prints a failing parameter with this operator; without it the report would show the
// raw bytes of the struct instead of the case's name.
std::ostream& operator<<(std::ostream& out, const LinesCase& c) {
  return out << c.what;
}

class TemplateLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TemplateLines, EveryLineEndsWithCrLf) {
  TemplateHolder holder;
  holder.load_text(GetParam().bytes);
  EXPECT_EQ(holder.text(), GetParam().text);
}

// A CR LF pair is one break, and a CR or LF on its own is one too, so CR CR LF counts as two: the
// lone CR, then the pair. A last line without a break gets one, but an empty file stays empty.
// Strings with a zero byte are given with their length, 11 and 4, because the constructor from a
// plain literal would stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    Breaks, TemplateLines,
    ::testing::Values(LinesCase{"crlf", "a\r\nb\r\n", "a\r\nb\r\n"},
                      LinesCase{"last line without a break", "a\r\nb", "a\r\nb\r\n"},
                      LinesCase{"lf alone", "a\nb\n", "a\r\nb\r\n"},
                      LinesCase{"cr alone", "a\rb", "a\r\nb\r\n"},
                      LinesCase{"mixed, blank lines kept", "a\n\r\n\rb", "a\r\n\r\n\r\nb\r\n"},
                      LinesCase{"cr cr lf is two breaks", "a\r\r\nb", "a\r\n\r\nb\r\n"},
                      LinesCase{"empty file", "", ""}, LinesCase{"one break", "\n", "\r\n"},
                      LinesCase{"zero byte ends the text", std::string("a %x\0 %y\r\nb", 11),
                                "a %x\r\n"},
                      LinesCase{"zero byte first", std::string("\0abc", 4), ""}));

TEST(TemplateHolder, ZeroByteHidesTheMacrosAfterIt) {
  // The 12 bytes reach past the zero to the end of %d, so the two macros left out were really
  // passed in.
  const TemplateHolder holder = holder_with(std::string("%a %b\0 %c\n%d", 12));
  EXPECT_EQ(holder.text(), "%a %b\r\n");
  EXPECT_THAT(names_of(holder), ElementsAre("a", "b"));
}

TEST(TemplateHolder, KeepsTheLinesAsLoaded) {
  const TemplateHolder holder = holder_with("one\r\n\ntwo \xB9\xEA");
  // The lines come without their breaks, blank ones included, and bytes above 0x7F are handed back
  // unconverted.
  EXPECT_THAT(holder.lines(), ElementsAre("one", "", "two \xB9\xEA"));
}

// ---------------------------------------------------------------------------------------------
// The macro list that a text gives

struct ScanCase {
  const char* what;
  std::string text;
  // Expected list in the order of first reference; the index here is the position that set_value
  // takes.
  std::vector<std::string> names;
};

std::ostream& operator<<(std::ostream& out, const ScanCase& c) {
  return out << c.what;
}

class MacroScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(MacroScan, ListsTheNamesInTheOrderOfTheirFirstReference) {
  const TemplateHolder holder = holder_with(GetParam().text);
  // Compares the whole list, so a name too many fails as well as a missing or misplaced one.
  EXPECT_THAT(names_of(holder), ElementsAreArray(GetParam().names));
}

// A name runs to the next blank, comma, semicolon, closing bracket, full stop or line break, so
// the unquoted width=100% takes in the tags behind it and becomes the macro ><b>%x. Quotes switch
// a state that lasts across lines: the apostrophe of it's hides %a and %b until the one in let's
// ends it. Blanks inside quotes don't end a name. One pair of apostrophes is stripped, then one
// pair of double quotes, so %'"y"' gives y but %"'x'" keeps its apostrophes. A quoted name that
// isn't closed takes the rest of the text, with the CR LF added at its end.
INSTANTIATE_TEST_SUITE_P(
    Rules, MacroScan,
    ::testing::Values(
        ScanCase{"no references", "<b>plain</b>", {}},
        ScanCase{"blank ends a name", "a %nazwa b", {"nazwa"}},
        ScanCase{"order of first reference, each once", "%b %a %b %c", {"b", "a", "c"}},
        ScanCase{"case ignored, first spelling kept", "%opis x\r\n%Opis %OPIS", {"opis"}},
        ScanCase{"Polish letters by their case",
                 "%\xBF\xF3\xB3w %\xAF\xD3\xA3W %\x9C\x8C",
                 {"\xBF\xF3\xB3w", "\x9C\x8C"}},
        ScanCase{"every delimiter",
                 "%a,%b;%c)%d.%e %f\r\n%g\n%h",
                 {"a", "b", "c", "d", "e", "f", "g", "h"}},
        ScanCase{"tab, colon and brackets belong to the name",
                 "%a\tb %c:d %e(f] %g}",
                 {"a\tb", "c:d", "e(f]", "g}"}},
        ScanCase{
            "closing tag glued to a reference", "<b>%nazwa</b> %nazwa ", {"nazwa</b>", "nazwa"}},
        ScanCase{"percentage in quotes is plain text", "<td width=\"100%\">%x </td>", {"x"}},
        ScanCase{"percentage without quotes takes a position",
                 "<td width=100%><b>%x </b>\r\n%y ",
                 {"><b>%x", "y"}},
        ScanCase{"a pair of markers starts nothing", "100%% %a %%b", {"a"}},
        ScanCase{"a third marker after a pair starts a reference", "%%%a ", {"a"}},
        ScanCase{
            "apostrophe hides the references after it", "it's %a %b\r\nlet's %c %d", {"c", "d"}},
        ScanCase{"double quote hides too", "<a href=\"%a\">%b ", {"b"}},
        ScanCase{"a quote inside a name toggles the state", "%a\"b c\"d e %f", {"a\"b c\"d", "f"}},
        ScanCase{"quoted names may hold blanks",
                 "%'moje makro' i %\"inne makro\" x",
                 {"moje makro", "inne makro"}},
        ScanCase{"one apostrophe stripped at each end", "%''x'' ", {"'x'"}},
        ScanCase{"apostrophes stripped before double quotes", "%\"'x'\" %'\"y\"' ", {"'x'", "y"}},
        ScanCase{"unclosed quoted name runs to the end", "%'abc\r\n%d", {"abc\r\n%d\r\n"}},
        ScanCase{"marker inside a name", "%a%b %c", {"a%b", "c"}},
        ScanCase{"empty names", "100% of %\r\n%. ", {""}},
        ScanCase{"marker at the very end of a line", "50%\r\n%x", {"", "x"}}));

// ---------------------------------------------------------------------------------------------
// Expansion

struct ExpandCase {
  const char* what;
  std::string text;
  // Values by position, as holder_with takes them; a list shorter than the macros leaves the last
  // ones unset.
  Values values;
  std::string page;
};

std::ostream& operator<<(std::ostream& out, const ExpandCase& c) {
  return out << c.what;
}

class Expansion : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(Expansion, GivesThePage) {
  const ExpandCase& c = GetParam();
  const TemplateHolder holder = holder_with(c.text, c.values);
  EXPECT_EQ(holder.expand(), c.page);
  // The reference gets the holder's own text and macro list, so this checks the replacing alone.
  // Should it give up after 1000 rounds, it returns nothing, which is unequal to any page.
  EXPECT_EQ(expand_step_by_step(holder.text(), holder.macros(), 1000), c.page);
}

// Macros are replaced from the highest position down, each until its first occurrence that fails:
// one followed by no delimiter, or standing after an odd number of quotes. In "%ab %a " the macro
// a goes first, meets %a inside %ab and stops, so the separate %a stays too. In "%low %high %low"
// the value l'avion puts one apostrophe before the second %low, which ends that macro after one
// replacement. A value may hold references to lower macros, which are replaced later, but those to
// higher ones come too late.
INSTANTIATE_TEST_SUITE_P(
    Steps, Expansion,
    ::testing::Values(
        ExpandCase{"one value", "<b>%nazwa </b>", {"Foo"}, "<b>Foo </b>\r\n"},
        ExpandCase{"every reference, the line break staying", "%a %a\r\n%a", {"X"}, "X X\r\nX\r\n"},
        ExpandCase{"unset macro left as written", "%a %b", {unset, "B"}, "%a B\r\n"},
        ExpandCase{"later capitalised reference stays", "%opis x %Opis", {"O"}, "O x %Opis\r\n"},
        ExpandCase{"glued closing tag disappears, and blocks the other name",
                   "<b>%nazwa</b> %nazwa ",
                   {"A", "B"},
                   "<b>A %nazwa \r\n"},
        ExpandCase{"full stop and comma stay after the value",
                   "%a. %a, %a; %a)",
                   {"X"},
                   "X. X, X; X)\r\n"},
        ExpandCase{"quoted percentage",
                   "<table width=\"100%\"><tr><td>%a </td>",
                   {"A"},
                   "<table width=\"100%\"><tr><td>A </td>\r\n"},
        ExpandCase{"unquoted percentage swallows the tags and shifts the positions",
                   "<table width=100%><tr><td>%a </td>\r\n%b ",
                   {"A", "B"},
                   "<table width=100A </td>\r\nB \r\n"},
        ExpandCase{"pair of markers stays", "100%% %a", {"A"}, "100%% A\r\n"},
        ExpandCase{"pair of markers blocks the empty name", "50%% i %", {"X"}, "50%% i %\r\n"},
        ExpandCase{"empty name", "100% sure", {"X"}, "100X sure\r\n"},
        ExpandCase{"a pair's second marker spells a reference",
                   "%a %%ab. %ab",
                   {"X", "AB"},
                   "X %AB. AB\r\n"},
        ExpandCase{"unbalanced apostrophe", "it's %a\r\n%b' %c", {"C"}, "it's %a\r\n%b' C\r\n"},
        ExpandCase{"reference in quotes is not replaced",
                   "%a <a href=\"%a\">%a ",
                   {"X"},
                   "X <a href=\"%a\">%a \r\n"},
        ExpandCase{
            "prefix name first met inside the longer one", "%ab %a ", {"AB", "A"}, "AB %a \r\n"},
        ExpandCase{"prefix name met alone first", "%a %ab %a ", {"A", "AB"}, "A AB A \r\n"},
        ExpandCase{"value with an odd quote blocks a later lower reference",
                   "%low %high %low",
                   {"L", "l'avion"},
                   "L l'avion %low\r\n"},
        ExpandCase{"value with an even number of quotes does not",
                   "%low %high %low",
                   {"L", "<a href=\"x\">"},
                   "L <a href=\"x\"> L\r\n"},
        ExpandCase{
            "values are searched by lower macros", "%a %b", {"A", "<i>%a </i>"}, "A <i>A </i>\r\n"},
        ExpandCase{"but not by higher ones", "%a %b", {"%b ", "B"}, "%b  B\r\n"},
        ExpandCase{"values are not escaped", "%a", {"<b>&amp;</b>\r\n"}, "<b>&amp;</b>\r\n\r\n"},
        ExpandCase{"a value's marker makes a reference with what follows",
                   "% %a",
                   {"X", "50%"},
                   "X 50X\r\n"},
        ExpandCase{"a removed reference joins its neighbours into a new one",
                   "%ab %x %a%x ",
                   {"AB", "b"},
                   "AB b AB \r\n"},
        ExpandCase{"empty value", "%a%b %b x", {unset, ""}, "%a  x\r\n"},
        ExpandCase{"name running to the end of the text", "x %a'b", {"V"}, "x V"},
        ExpandCase{"quoted name never matches its own reference",
                   "%'a b' %\"c\" ",
                   {"A", "C"},
                   "%'a b' %\"c\" \r\n"},
        ExpandCase{"quoted name matches its spelling without quotes",
                   "%'a b' %a b, \"%a b\"",
                   {"X"},
                   "%'a b' X, \"%a b\"\r\n"},
        ExpandCase{"first failing occurrence finishes the macro",
                   "%a %a, %ax %a ",
                   {"X"},
                   "X X, %ax %a \r\n"}));

// The value equals its own reference, so repeating the step would never end and never change
// anything; it has to count as finished, not as an endless expansion.
TEST(Expansion, ReplacingAReferenceByItselfLeavesThePage) {
  const TemplateHolder holder = holder_with("%a x %a", {"%a"});
  EXPECT_EQ(holder.expand(), "%a x %a\r\n");
}

TEST(Expansion, AValueThatBringsBackItsOwnReferenceIsAnError) {
  // In each value %a is followed by a delimiter, its own or the blank of the text, so the
  // reference is there again after every replacement. With the last value a plain repetition would
  // lengthen the page by 100001 characters each time.
  for (const std::string& value :
       std::vector<std::string>{"x%a ", "%a %a", "%a.", std::string(100000, 'y') + "%a "}) {
    const TemplateHolder holder = holder_with("%a ", {value});
    // The message is cut to ten characters, as one of the values is over 100000 long.
    EXPECT_THROW((void)holder.expand(), EndlessExpansionError) << value.substr(0, 10);
  }
}

TEST(Expansion, LeavesTheTextAndTheValuesAsTheyWere) {
  TemplateHolder holder = holder_with("<b>%nazwa </b> %opis", {"Pierwszy", "jeden"});
  // Expansion works on a copy: if it wrote the page back, the reference would be gone and the
  // second value could not appear.
  EXPECT_EQ(holder.expand(), "<b>Pierwszy </b> jeden\r\n");
  holder.set_value(0, "Drugi");
  EXPECT_EQ(holder.expand(), "<b>Drugi </b> jeden\r\n");
  EXPECT_EQ(holder.text(), "<b>%nazwa </b> %opis\r\n");
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"nazwa", "Drugi"}, Macro{"opis", "jeden"}));
}

// A search fills one small template once per hit.
TEST(Expansion, SameHolderForEveryHit) {
  // Three positions are set anew for each hit without loading again, so a value left over from the
  // hit before would show in the next page.
  TemplateHolder holder = holder_with("<a href=%cel ><b>%nazwa </b></a><br>%zajawka ");
  std::string pages;
  for (int hit = 0; hit < 300; ++hit) {
    const std::string n = std::to_string(hit);
    holder.set_value(0, "x:" + n);
    holder.set_value(1, "P" + n);
    holder.set_value(2, "z" + n);
    pages += holder.expand();
  }
  // One page for hit 0 is 36 characters with its CR LF; the other 7 are the start of the next,
  // which shows that the pages follow each other with nothing between.
  EXPECT_EQ(pages.substr(0, 43), "<a href=x:0 ><b>P0 </b></a><br>z0 \r\n<a href");
  EXPECT_THAT(pages, ::testing::EndsWith("<a href=x:299 ><b>P299 </b></a><br>z299 \r\n"));
}

// Large enough that searching the page from its start for every macro would take very long. The
// apostrophes come in pairs, so each reference stands after an even number of them and all are
// replaced.
TEST(Expansion, ManyMacrosInOneTemplate) {
  constexpr int kMacros = 100000;
  std::string text;
  std::string page;
  for (int i = 0; i < kMacros; ++i) {
    const std::string n = std::to_string(i);
    // Every name is also the beginning of later names (m1, m10, m100...).
    text += "<td>%m" + n + " </td>'x'" + (i % 10 == 9 ? "\n" : "");
    // The template is given bare LF breaks after every tenth cell, while the page expects the CR
    // LF that loading makes of them. The last cell, 99999, ends with a break, so no extra one is
    // added.
    page += "<td>v" + n + " </td>'x'" + (i % 10 == 9 ? "\r\n" : "");
  }
  TemplateHolder holder = holder_with(text);
  ASSERT_EQ(holder.macro_count(), std::size_t{kMacros});
  for (int i = 0; i < kMacros; ++i)
    holder.set_value(static_cast<std::size_t>(i), "v" + std::to_string(i));
  EXPECT_EQ(holder.expand(), page);
}

TEST(Expansion, ValuesFullOfReferencesToLowerMacros) {
  // Macro 1's value holds a thousand references of macro 0.
  std::string value;
  // Once macro 1 is replaced, the page begins "%a %a '%a '%a". The first two references stand
  // before any apostrophe and become A; the third stands after one and stops macro 0.
  for (int i = 0; i < 1000; ++i) value += "%a '";
  const TemplateHolder holder = holder_with("%a %b", {"A", value});
  // Every second reference stands after an odd number of apostrophes, which ends the macro.
  const std::string expected = *expand_step_by_step(holder.text(), holder.macros(), 10000);
  EXPECT_EQ(holder.expand(), expected);
  EXPECT_THAT(expected, ::testing::StartsWith("A A '%a '%a"));
}

// Random templates against the plain step by step expansion: the holder finds references
// without searching the page from its start, so every way a reference can come and go counts.
TEST(Expansion, AgreesWithTheStepByStepExpansion) {
  // The fixed seed gives the same rounds on every run with the same library, so a failure can be
  // repeated.
  std::mt19937 random(20261215);
  // Letters are picked evenly, so repeating one makes it more frequent: three markers in the row
  // make pairs, triples and glued references common, and few letters make names that begin alike.
  // The capital A brings in references that differ by case alone.
  const std::string_view text_letters = "%%%aabbA  .'\"\n";
  const std::string_view value_letters = "%aab ''\"";
  const auto pick = [&](std::string_view letters, std::size_t longest) {
    // Both ends of the distribution are included, so a length of 0 can come up, and below the
    // upper end has to be the size less one. The blanks are placeholders that the loop overwrites.
    std::string result(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
    for (char& c : result) {
      c = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
    }
    return result;
  };
  int endless = 0;
  for (int round = 0; round < 30000; ++round) {
    TemplateHolder holder;
    // Short templates are expanded the plain way when no value holds a marker; longer ones,
    // with more markers, always by the engine.
    holder.load_text(pick(text_letters, round % 3 == 0 ? 120 : 30));
    // The number of macros is known only after loading, so values are drawn for whatever names the
    // random text happened to give.
    for (std::size_t position = 0; position < holder.macro_count(); ++position) {
      // About one macro in five stays unset, and a value of length 0 can be drawn too, so both
      // cases meet in one template.
      if (random() % 5 != 0) holder.set_value(position, pick(value_letters, 5));
    }
    const auto expected = expand_step_by_step(holder.text(), holder.macros(), 3000);
    // No page after 3000 replacements of one macro is taken as endless, and the holder must then
    // report an error; there is no page to compare, so the round ends here.
    if (!expected) {
      ++endless;
      EXPECT_THROW((void)holder.expand(), EndlessExpansionError) << holder.text();
      continue;
    }
    // Stops at the first difference, with text and macros printed in escaped form so that line
    // breaks and quotes in them can be read.
    ASSERT_EQ(holder.expand(), *expected)
        << "text: " << ::testing::PrintToString(holder.text())
        << "\nmacros: " << ::testing::PrintToString(holder.macros());
  }
  // Makes sure that the random values led to the endless case at least once; otherwise the check
  // for the error above would never have run.
  EXPECT_GT(endless, 0);
}

// ---------------------------------------------------------------------------------------------
// Values and the macro list

TEST(TemplateHolder, PositionsBeyondTheListAreListIndexErrors) {
  TemplateHolder holder = holder_with("%a %b", {"A"});
  try {
    // Two macros have positions 0 and 1, so 2, equal to the count, is already outside.
    holder.set_value(2, "C");
    FAIL() << "no error";
  } catch (const ListIndexError& error) {
    EXPECT_EQ(error.index(), 2);
  }
  EXPECT_THROW((void)holder.macro_name(2), ListIndexError);
  EXPECT_THROW((void)holder.macro_value(5), ListIndexError);
  // The values given before the error stay.
  EXPECT_EQ(holder.expand(), "A %b\r\n");
}

TEST(TemplateHolder, TemplateWithoutMacrosRefusesPositionZero) {
  TemplateHolder holder = holder_with("<p>no macros, 100% plain</p>\r\n");
  ASSERT_EQ(holder.macro_count(), 1u);  // "% plain" is the empty name
  holder = holder_with("<p>no macros</p>");
  EXPECT_EQ(holder.macro_count(), 0u);
  // With an empty list even position 0 is refused, and expansion still gives the text.
  EXPECT_THROW(holder.set_value(0, "x"), ListIndexError);
  EXPECT_EQ(holder.expand(), "<p>no macros</p>\r\n");
}

// A new holder already lists tabelka, so the first load finds that name and keeps its spelling
// over the template's %Tabelka. The list ignores case but expansion doesn't, so the value goes to
// the one reference written in small letters.
TEST(TemplateHolder, FirstTemplateTakesTheSpellingOfTabelka) {
  const TemplateHolder holder = holder_with("%Tabelka %tabelka %TABELKA", {"X"});
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"tabelka", "X"}));
  EXPECT_EQ(holder.expand(), "%Tabelka X %TABELKA\r\n");
}

TEST(TemplateHolder, ValuesAndSpellingsCarryOverByNameWithCaseIgnored) {
  // The third name is łódź in code page 1250, to show that Polish letters are matched by case as
  // well; %stary is not in the next text and drops out.
  TemplateHolder holder = holder_with(
      "%Nazwa %opis %\xB3\xF3"
      "d\x9F %stary",
      {"N", unset, "L"});
  holder.load_text(
      "%NAZWA %inny %Opis %\xA3\xD3"
      "D\x8F ");
  // The order is that of the new text and the spelling that of the old list. A value follows its
  // name, so L moves from position 2 to 3.
  EXPECT_THAT(holder.macros(),
              ElementsAre(Macro{"Nazwa", "N"}, Macro{"inny", unset}, Macro{"opis", unset},
                          Macro{"\xB3\xF3"
                                "d\x9F",
                                "L"}));
  // The references are written differently from the names the list took over.
  EXPECT_EQ(holder.expand(),
            "%NAZWA %inny %Opis %\xA3\xD3"
            "D\x8F \r\n");
  // The name inny came from the new text itself, so its spelling matches the reference and the
  // value shows, unlike those of the names taken over.
  holder.set_value(1, "I");
  EXPECT_EQ(holder.expand(),
            "%NAZWA I %Opis %\xA3\xD3"
            "D\x8F \r\n");
}

TEST(TemplateHolder, ClearingTheTextEmptiesTheListSoNothingCarriesOver) {
  TemplateHolder holder = holder_with("%a %b", {"A", "B"});
  // Clearing the text empties the macro list with it, so the next load finds no old names to take
  // values from.
  holder.clear_text();
  EXPECT_EQ(holder.text(), "");
  EXPECT_THAT(holder.macros(), ElementsAre());
  holder.load_text("%b %a");
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"b", unset}, Macro{"a", unset}));
}

// A search loads its hit template again for every catalogue; the same bytes must leave the
// holder exactly as a fresh load of them would.
TEST(TemplateHolder, LoadingTheSameBytesAgainBuildsTheSameList) {
  TemplateHolder holder = holder_with("%a %b\r\n", {"A", "B"});
  holder.load_text("%a %b\r\n");
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"a", "A"}, Macro{"b", "B"}));
  // The list is now empty while the text is the same as the bytes to come. Skipping the scan
  // because nothing changed would leave the list empty, so it has to be built anew.
  holder.clear_macros();
  holder.load_text("%a %b\r\n");
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"a", unset}, Macro{"b", unset}));
  holder.clear_text();
  // Ten bytes with a zero after the first CR LF: different input, but the part that counts is the
  // same, so text and list must be too.
  holder.load_text(std::string("%a %b\r\n\0%c", 10));
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"a", unset}, Macro{"b", unset}));
  EXPECT_EQ(holder.text(), "%a %b\r\n");
}

TEST(TemplateHolder, ClearingTheMacrosKeepsTheText) {
  TemplateHolder holder = holder_with("%a %b", {"A", "B"});
  holder.clear_macros();
  EXPECT_EQ(holder.text(), "%a %b\r\n");
  EXPECT_EQ(holder.macro_count(), 0u);
  EXPECT_THROW(holder.set_value(0, "x"), ListIndexError);
  // The references are still in the text, but with no macros listed nothing is replaced.
  EXPECT_EQ(holder.expand(), "%a %b\r\n");
  holder.load_text("%a %c");
  // The values went with the list, so a later load finds nothing to carry over, even for the name
  // that comes back.
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"a", unset}, Macro{"c", unset}));
}

// Loading is no reset: a caller that wants empty values has to clear the text or the macros
// itself.
TEST(TemplateHolder, ReloadingTheSameTemplateKeepsItsValues) {
  TemplateHolder holder = holder_with("%cel %nazwa", {"x:1", "P"});
  holder.load_text("%cel %nazwa");
  EXPECT_EQ(holder.expand(), "x:1 P\r\n");
}

// ---------------------------------------------------------------------------------------------
// Loading from the disc

class TemplateFiles : public ::testing::Test {
 protected:
  // Gives a full path under the disc's root, with both kinds of slash, so the disc has to accept
  // each as a separator. The start page tests load by a path relative to the root instead.
  static std::string path(std::string_view name) {
    return std::string(CDMENU_SOURCE_DIR) + "/tests/pages\\templates\\" + std::string(name);
  }
  // The source directory is a string literal set by the build, which is why it can be joined to
  // the next literal without a plus.
  platform::DiscFs disc{CDMENU_SOURCE_DIR "/tests/pages"};
};

TEST_F(TemplateFiles, LoadsTheBytesOfATemplateFile) {
  TemplateHolder holder;
  holder.load_file(disc, path("mixed_breaks.tmpl"));
  // The file's breaks are of several kinds and all come out as CR LF. %Nazwa stays in the text but
  // adds no macro, being the same name as the first.
  EXPECT_EQ(holder.text(), "Strona %nazwa \r\n<b>%opis </b>\r\n%Nazwa\r\n%wersja\r\n");
  EXPECT_THAT(names_of(holder), ElementsAre("nazwa", "opis", "wersja"));
}

TEST_F(TemplateFiles, AMissingFileChangesNothing) {
  TemplateHolder holder;
  holder.load_file(disc, path("second.tmpl"));
  // A value at position 1 shows below that a failed load keeps the values as well as the text and
  // the names.
  holder.set_value(1, "B");
  // The file has to be read completely before the holder is touched; changing the text first would
  // lose the template already loaded.
  EXPECT_THROW(holder.load_file(disc, path("missing.tmpl")), FileOpenError);
  EXPECT_EQ(holder.text(), "%a %b\r\n");
  EXPECT_THAT(holder.macros(), ElementsAre(Macro{"a", unset}, Macro{"b", "B"}));

  // Where the builder cleared the text first, the holder stays empty.
  holder.clear_text();
  EXPECT_THROW(holder.load_file(disc, path("missing.tmpl")), FileOpenError);
  EXPECT_EQ(holder.text(), "");
  EXPECT_EQ(holder.macro_count(), 0u);
}

}  // namespace
}  // namespace cdmenu::pages
