// The start page builders.

#include "pages/start_page.hpp"

#include <gtest/gtest.h>

#include "page_builders_support.hpp"
#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "text/errors.hpp"

namespace cdmenu::pages {
namespace {

using catalogue::element;
using catalogue::kategoria;
using test_support::TempDisc;
using testing::expect_golden;

// Builds a program whose other texts all follow from its name: "Gra" gets the folder programy\Gra
// and the teaser "Zajawka Gra.". The hit flag decides whether it is featured on the start page.
element program(std::string nazwa, bool hit, bool icon = false) {
  element e;
  e.nazwa = std::move(nazwa);
  // Reads e.nazwa, not the parameter, which was moved from in the line above.
  e.sciezka = "programy\\" + e.nazwa;
  e.zajawka = "Zajawka " + e.nazwa + ".";
  e.hit = hit;
  e.has_icon = icon;
  return e;
}

kategoria category(std::string nazwa, std::vector<element> elements) {
  kategoria k;
  k.nazwa = std::move(nazwa);
  k.elements = std::move(elements);
  return k;
}

// A start template of the test's own: the two columns in a frame, a third macro after them.
constexpr std::string_view kStartTemplate =
    "<html><body>\r\n<table><tr><td>%lewa </td>\r\n<td>%prawa </td></tr></table>\r\n"
    "<a href=\"x:dalej\">dalej</a>\r\n</body></html>";

// Runs the whole path from the model to the finished page: the columns are built, set into the
// template on a temporary disc and expanded. Nothing is kept between calls.
std::string expand_start_page(const std::vector<kategoria>& categories) {
  TempDisc disc_folder;
  disc_folder.write("cdmenu\\start.tmpl", kStartTemplate);
  const platform::DiscFs disc(disc_folder.root());
  TemplateHolder holder;
  fill_start_template(holder, disc, build_start_columns(categories));
  return holder.expand();
}

TEST(StartRow, WithoutIconIsTheSpecsRow) {
  element e = program("Edytor", true);
  // Markup in the name and a bare ampersand in the teaser must reach the row unescaped, as
  // catalogue texts may hold HTML.
  e.nazwa = "Edytor <i>X</i>";
  e.zajawka = "Pisze & liczy";
  EXPECT_EQ(start_row(e, 1, 2),
            "<tr><td><a href=\"x:element1_2\"><font size=\"+1\"><b>Edytor <i>X</i></b></font>"
            "</a><br>Pisze & liczy<br><div align=\"right\"><a href=\"x:element1_2\"></a></div>"
            "</td></tr>");
}

// The picture is ikona.jpg in the program's own folder, addressed from the root by a leading
// backslash; only the flag is set here, as no disc is passed in.
TEST(StartRow, WithIconHasTheFloatingPicture) {
  const element e = program("Gra", true, true);
  EXPECT_EQ(start_row(e, 0, 0),
            "<tr><td><img align=\"left\" src=\"\\programy\\Gra\\ikona.jpg\" border=\"0\">"
            "<a href=\"x:element0_0\"><font size=\"+1\"><b>Gra</b></font></a><br>Zajawka Gra."
            "<br><div align=\"right\"><a href=\"x:element0_0\"></a></div></td></tr>");
}

TEST(StartRow, NumbersAreDecimalWithoutLeadingZeros) {
  const std::string row = start_row(program("A", true), 12, 105);
  // The row links to the program twice, and what follows each address tells the two apart: the
  // title's font tag here, the empty right-aligned link below.
  EXPECT_NE(row.find("\"x:element12_105\"><font"), std::string::npos);
  EXPECT_NE(row.find("\"x:element12_105\"></a>"), std::string::npos);
}

TEST(StartColumns, NothingFeaturedGivesTwoEmptyColumns) {
  EXPECT_EQ(build_start_columns({}), StartColumns{});
  // A category without featured programs and one without programs at all both add nothing to
  // either column.
  const std::vector<kategoria> model = {category("A", {program("a", false)}), category("B", {})};
  EXPECT_EQ(build_start_columns(model), StartColumns{});
  // An empty column still gives a table, so the template's cell gets valid markup.
  EXPECT_EQ(column_table(""), "<table cellpadding=5 cellspacing=0></table>");
}

TEST(StartColumns, OneFeaturedGoesToColumnB) {
  const std::vector<kategoria> model = {category("A", {program("a0", false), program("a1", false)}),
                                        category("B", {program("b0", false), program("b1", true)})};
  const StartColumns columns = build_start_columns(model);
  EXPECT_EQ(columns.a, "");
  // The first featured program goes to column b. Its link is element1_1 because the numbers are
  // places in the catalogue, counted from zero with b0 included, and not places among the featured
  // ones.
  EXPECT_EQ(columns.b, start_row(model[1].elements[1], 1, 1));
  expect_golden("start_one_featured.html", expand_start_page(model));
}

TEST(StartColumns, FiveFeaturedAlternateAcrossCategoriesStartingWithB) {
  // The empty category stays in the model to show that it still uses up number 1: the program i1
  // links as 2_1.
  const std::vector<kategoria> model = {
      category("Grafika", {program("g0", true, true), program("g1", false), program("g2", true)}),
      category("Pusta", {}), category("Internet", {program("i0", false), program("i1", true)}),
      category("Gry", {program("y0", true, true), program("y1", false), program("y2", true)})};
  const StartColumns columns = build_start_columns(model);
  // Featured in catalogue order: g0 (1st), g2 (2nd), i1 (3rd), y0 (4th), y2 (5th).
  EXPECT_EQ(columns.b, start_row(model[0].elements[0], 0, 0) +
                           start_row(model[2].elements[1], 2, 1) +
                           start_row(model[3].elements[2], 3, 2));
  // The side changes with each featured program and doesn't start afresh in a new category. The
  // 1st, 3rd and 5th go to b, the 2nd and 4th to a, so y0 lands in a although it is the first of
  // its category.
  EXPECT_EQ(columns.a,
            start_row(model[0].elements[2], 0, 2) + start_row(model[3].elements[0], 3, 0));
  expect_golden("start_five_featured.html", expand_start_page(model));
}

TEST(StartColumns, ThirdProgramOfSecondCategoryLinksElement1_2) {
  const std::vector<kategoria> model = {
      category("A", {program("a0", false)}),
      category("B", {program("b0", false), program("b1", false), program("b2", true)})};
  // Being the single featured program, it must be in column b; the closing quote in the search
  // keeps a longer number such as 1_20 from matching.
  EXPECT_NE(build_start_columns(model).b.find("x:element1_2\""), std::string::npos);
}

TEST(FillStartTemplate, SetsPositionsZeroAndOneAsTables) {
  TempDisc disc_folder;
  disc_folder.write("cdmenu\\start.tmpl", "%x %y %z");
  const platform::DiscFs disc(disc_folder.root());
  TemplateHolder holder;
  fill_start_template(holder, disc, StartColumns{"A", "B"});
  ASSERT_EQ(holder.macro_count(), 3u);
  // Column a goes to position 0 and b to position 1, so the first featured program stands under
  // the template's second macro.
  EXPECT_EQ(holder.macro_value(0), "<table cellpadding=5 cellspacing=0>A</table>");
  EXPECT_EQ(holder.macro_value(1), "<table cellpadding=5 cellspacing=0>B</table>");
  // Further macros are left unset for the holder to print as written.
  EXPECT_EQ(holder.macro_value(2), std::nullopt);
}

TEST(FillStartTemplate, DoesNotClearTheHolderFirst) {
  // A value of the template loaded before carries over to a macro of the same name (rule 9),
  // which is how "without clearing" shows.
  TempDisc disc_folder;
  disc_folder.write("cdmenu\\start.tmpl", "%a %b %Stopka ");
  disc_folder.write("inny.tmpl", "%stopka %q");
  const platform::DiscFs disc(disc_folder.root());
  TemplateHolder holder;
  holder.load_file(disc, "inny.tmpl");
  // Set at position 0 and found again at position 2, so the value moves by name, and %Stopka
  // matches %stopka although the capitals differ.
  holder.set_value(0, "kept");
  fill_start_template(holder, disc, StartColumns{});
  ASSERT_EQ(holder.macro_count(), 3u);
  EXPECT_EQ(holder.macro_value(2), "kept");
}

TEST(FillStartTemplate, MissingTemplateThrowsAndLeavesTheHolder) {
  TempDisc disc_folder;
  const platform::DiscFs disc(disc_folder.root());
  TemplateHolder holder;
  holder.load_text("%old");
  holder.set_value(0, "v");
  // The file is read before the holder is changed, so a failure leaves the old list and its value
  // in place. The program page builder clears first and ends up empty in the same situation.
  EXPECT_THROW(fill_start_template(holder, disc, StartColumns{}), FileOpenError);
  EXPECT_EQ(holder.macro_name(0), "old");
  EXPECT_EQ(holder.macro_value(0), "v");
}

TEST(FillStartTemplate, TemplateWithOneMacroThrowsAtPositionOneAfterSettingZero) {
  TempDisc disc_folder;
  disc_folder.write("cdmenu\\start.tmpl", "only %one");
  const platform::DiscFs disc(disc_folder.root());
  TemplateHolder holder;
  try {
    fill_start_template(holder, disc, StartColumns{"A", "B"});
    FAIL() << "no ListIndexError";
  } catch (const ListIndexError& error) {
    // Position 0 is set before position 1 is tried, so the error names 1 and column a's table
    // stays in the holder.
    EXPECT_EQ(error.index(), 1);
  }
  EXPECT_EQ(holder.macro_value(0), "<table cellpadding=5 cellspacing=0>A</table>");
}

TEST(FillStartTemplate, WorksWithTheSampleDiscTemplate) {
  const platform::DiscFs disc(std::string(CDMENU_SOURCE_DIR) + "/sample-disc");
  TemplateHolder holder;
  const std::vector<kategoria> model = {category("A", {program("a0", true)})};
  fill_start_template(holder, disc, build_start_columns(model));
  const std::string page = holder.expand();
  // A single featured program fills column b, so the page must hold one table with its row and,
  // for column a, the empty table checked below.
  EXPECT_NE(page.find(column_table(start_row(model[0].elements[0], 0, 0))), std::string::npos);
  EXPECT_NE(page.find("<table cellpadding=5 cellspacing=0></table>"), std::string::npos);
}

}  // namespace
}  // namespace cdmenu::pages
