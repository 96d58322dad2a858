// The program list, pixel by pixel: the rows' fills and separators, the names on one or two
// lines, where a name breaks, the panel around the visible window of the list, the scroll
// bar's fitting and which row answers the pointer.

#include "nav/program_list.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/cp1250.hpp"
#include "twice_the_size.hpp"

namespace cdmenu::nav {
namespace {

using gfx::Argb;
using gfx::argb;
using gfx::Bitmap32;
using gfx::rgb;

const gfx::Font kRegular{"Arial", 9, gfx::FontStyle::Regular};
const gfx::Font kBold{"Arial", 9, gfx::FontStyle::Bold};
constexpr Argb kKolor = rgb(200, 40, 40);
constexpr Argb kSeparator = rgb(240, 240, 240);

// The height of a text line in the list, as the program sets it.
int row_unit() {
  return gfx::text_height(kRegular) + 4;
}

int width_of(std::string_view cp1250) {
  return gfx::text_width(kRegular, cp1250);
}

catalogue::kategoria category_with(const std::vector<std::pair<std::string, int>>& rows) {
  catalogue::kategoria category;
  category.kolor = kKolor;
  for (const auto& [name_utf8, height] : rows) {
    catalogue::element program;
    program.nazwa = text::from_utf8(name_utf8);
    program.row_height = height;
    category.list_height += height;
    category.elements.push_back(program);
  }
  return category;
}

// The list image as the program keeps it: drawn with its alpha, Arial 9 points, and holding
// an earlier rendering.
Bitmap32 used_list_image() {
  Bitmap32 image(190, 7, rgb(9, 9, 9));
  image.set_draw_mode(gfx::DrawMode::Blend);
  image.set_font(kRegular);
  return image;
}

Bitmap32 rendered(const catalogue::kategoria& category, std::int32_t current, std::int32_t hover) {
  Bitmap32 image = used_list_image();
  render_program_list(image, category, {current, hover, row_unit()});
  return image;
}

void expect_same(const Bitmap32& actual, const Bitmap32& expected) {
  EXPECT_EQ(gfx::first_difference(actual, expected), "");
}

// ---- split_name ---------------------------------------------------------------------------------

struct SplitCase {
  const char* what;
  const char* name;
  int measured_chars;  // the limit is the width of the name's first this many characters,
  int plus;            // plus this; -1 characters: the whole name
  const char* first;
  const char* rest;
};

// "Alpha Beta Gamma Delta Epsilon": characters 17 and 23 are spaces, 18 to 22 "Delta".
const SplitCase kSplitCases[] = {
    {"narrower than the limit", "Edytor", -1, 1, "Edytor", ""},
    {"exactly as wide as the limit", "Edytor tekstu", -1, 0, "Edytor tekstu", ""},
    {"overflows at character 20: breaks after the space before it",
     "Alpha Beta Gamma Delta Epsilon", 20, 0, "Alpha Beta Gamma ", "Delta Epsilon"},
    {"overflows at its last character", "Alpha Beta Gamma Delta Epsilon", -1, -1,
     "Alpha Beta Gamma Delta ", "Epsilon"},
    {"the overflowing character is a space: the rest begins with it",
     "Alpha Beta Gamma Delta Epsilon", 23, 0, "Alpha Beta Gamma Delta", " Epsilon"},
    {"a limit reached early: the break is looked for from character 20 on",
     "Alpha Beta Gamma Delta Epsilon", 3, 0, "Alpha Beta Gamma ", "Delta Epsilon"},
    {"a long first word: empty first line", "Supercalifragilisticexpialidocious tool", 25, 0, "",
     "Supercalifragilisticexpialidocious tool"},
    {"shorter than 20 characters: breaks after its last space", "Program Name X", 7, 0,
     "Program Name ", "X"},
    {"shorter than 20 characters, ending in a space", "Program Name ", 7, 0, "Program Name ", ""},
    {"shorter than 20 characters without a space", "Abcdefghijklmno", 5, 0, "", "Abcdefghijklmno"},
};

TEST(SplitName, BreaksAfterTheLastSpaceBeforeTheOverflowingCharacter) {
  for (const SplitCase& c : kSplitCases) {
    const std::string name = c.name;
    const int limit = width_of(c.measured_chars < 0
                                   ? name
                                   : name.substr(0, static_cast<std::size_t>(c.measured_chars))) +
                      c.plus;
    EXPECT_EQ(split_name(name, limit), (SplitName{c.first, c.rest}))
        << c.what << ", limit " << limit;
  }
}

// ---- render_program_list: fills and separators --------------------------------------------------

// A band of rows y0..y1 (both included) filled with a colour from column x0 to the right
// edge; everything outside the bands is transparent.
struct Band {
  int y0;
  int y1;
  int x0;
  Argb colour;
};

Bitmap32 bands_picture(int height, const std::vector<Band>& bands) {
  Bitmap32 expected(190, height);
  for (const Band& b : bands) expected.fill_rect(b.x0, b.y0, 190, b.y1 + 1, b.colour);
  return expected;
}

// Rows without names, 18, 36, 18 and 18 pixels high: they start at y 0, 18, 54 and 72.
TEST(ProgramList, ChosenAndHoveredRowsAreFilledAndOtherRowsGetASeparatorUnderThem) {
  const auto category = category_with({{"", 18}, {"", 36}, {"", 18}, {"", 18}});
  const struct {
    const char* what;
    std::int32_t current;
    std::int32_t hover;
    std::vector<Band> bands;
  } cases[] = {
      {"nothing chosen: a separator on the first line of every next row",
       -1,
       -1,
       {{18, 18, 10, kSeparator}, {54, 54, 10, kSeparator}, {72, 72, 10, kSeparator}}},
      {"the chosen row covers the separator above it and draws none under it",
       1,
       -1,
       {{18, 53, 9, gfx::kWhite}, {72, 72, 10, kSeparator}}},
      {"the hovered row covers the separator above it and draws none under it",
       -1,
       2,
       {{18, 18, 10, kSeparator}, {54, 71, 9, kKolor}}},
      {"the chosen row under the pointer is drawn chosen",
       1,
       1,
       {{18, 53, 9, gfx::kWhite}, {72, 72, 10, kSeparator}}},
      {"the first row hovered, the last chosen",
       3,
       0,
       {{0, 17, 9, kKolor}, {54, 54, 10, kSeparator}, {72, 89, 9, gfx::kWhite}}},
  };
  // One image for all cases, as the program keeps it: each rendering replaces the last.
  Bitmap32 image = used_list_image();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    render_program_list(image, category, {c.current, c.hover, row_unit()});
    expect_same(image, bands_picture(90, c.bands));
  }
}

TEST(ProgramList, CategoryWithoutProgramsGivesAnEmptyImage) {
  const Bitmap32 image = rendered(category_with({}), -1, -1);
  EXPECT_TRUE(image.empty());
}

// ---- render_program_list: names -----------------------------------------------------------------

// Names are drawn plain at x 14, two pixels below the row's top, and on a row two lines high
// the rest of a split name one row unit lower; the chosen name in bold in the category's
// colour, split by regular widths; the hovered one in white; the others in black.
TEST(ProgramList, NamesOnOneOrTwoLinesInTheirRowsLook) {
  const int u = row_unit();
  const std::string two_lines = "Menedżer Autostartu i Usług Systemowych";
  const std::string long_word = "Supercalifragilisticexpialidocious";
  const auto category =
      category_with({{"Edytor", u}, {two_lines, 2 * u}, {long_word, 2 * u}, {"Kopia zapasowa", u}});
  const Bitmap32 image = rendered(category, 1, 2);
  // Program names are measured with the list image's font when a catalogue is read.
  EXPECT_EQ(image.font(), kRegular);

  Bitmap32 expected = rendered(category_with({{"", u}, {"", 2 * u}, {"", 2 * u}, {"", u}}), 1, 2);
  const auto draw = [&expected](int y, const gfx::Font& font, std::string_view s, Argb colour) {
    expected.set_font(font);
    expected.draw_text(14, y, s, colour);
  };
  draw(2, kRegular, category.elements[0].nazwa, gfx::kBlack);
  const SplitName split = split_name(category.elements[1].nazwa, 160);
  ASSERT_FALSE(split.first.empty());
  ASSERT_FALSE(split.rest.empty());
  draw(u + 2, kBold, split.first, kKolor);
  draw(2 * u + 2, kBold, split.rest, kKolor);
  draw(3 * u + u + 2, kRegular, category.elements[2].nazwa, gfx::kWhite);
  draw(5 * u + 2, kRegular, category.elements[3].nazwa, gfx::kBlack);
  expect_same(image, expected);

  // The long word's first line is empty: its row shows only the fill there.
  for (int y = 3 * u; y < 4 * u; ++y) {
    for (int x = 9; x < 190; ++x) ASSERT_EQ(image.pixel(x, y), kKolor) << x << ", " << y;
  }
}

// ---- the scroll bar
// ---------------------------------------------------------------------------------

TEST(ProgramList, ScrollBarShowsOnlyForAListTallerThanItselfWithTheExcessAsMaximum) {
  const struct {
    const char* what;
    ScrollBar before;
    int list_height;
    ScrollBar after;
  } cases[] = {
      {"exactly as tall: hidden, maximum kept", {100, 0, 424, true}, 424, {100, 0, 424, false}},
      {"one pixel taller: shown with maximum 1", {100, 0, 424, false}, 425, {1, 0, 424, true}},
      {"a new maximum pulls the position down", {100, 60, 424, true}, 474, {50, 50, 424, true}},
      {"a position within the new maximum stays", {100, 30, 424, true}, 474, {50, 30, 424, true}},
      {"empty list: hidden, position and maximum kept",
       {37, 12, 424, true},
       0,
       {37, 12, 424, false}},
  };
  for (const auto& c : cases) {
    ScrollBar bar = c.before;
    fit_scroll_bar(bar, c.list_height);
    EXPECT_EQ(bar.max, c.after.max) << c.what;
    EXPECT_EQ(bar.position, c.after.position) << c.what;
    EXPECT_EQ(bar.shown, c.after.shown) << c.what;
  }
}

// ---- program_at
// -------------------------------------------------------------------------------------

// Rows 18, 36 and 18 high under a title button 32 high: the list starts at y 46, and row i
// answers for top - p < Y <= top + h - p.
TEST(ProgramList, PointerHitsTheRowUnderItFollowingTheScrollPosition) {
  const auto category = category_with({{"", 18}, {"", 36}, {"", 18}});
  const int top = list_top(32);
  EXPECT_EQ(top, 46);
  const struct {
    int y;
    int scroll;
    std::int32_t program;
  } cases[] = {{46, 0, -1}, {47, 0, 0},   {64, 0, 0},    {65, 0, 1},  {100, 0, 1},
               {101, 0, 2}, {118, 0, 2},  {119, 0, -1},  {47, 18, 1}, {82, 18, 1},
               {83, 18, 2}, {100, 18, 2}, {101, 18, -1}, {29, 18, 0}, {28, 18, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(program_at(category, c.y, top, c.scroll), c.program)
        << "y " << c.y << ", scrolled " << c.scroll;
  }
  EXPECT_EQ(program_at(category_with({}), 50, top, 0), -1);
}

// ---- compose_list_panel
// -------------------------------------------------------------------------------

// A title button 20 x 6 with a transparent and a half-transparent pixel in its top row.
Bitmap32 small_title_button() {
  Bitmap32 title(20, 6, rgb(0, 0, 255));
  title.set_draw_mode(gfx::DrawMode::Blend);
  title.set_pixel(0, 0, gfx::kTransparent);
  title.set_pixel(1, 0, argb(128, 0, 0, 255));
  return title;
}

// A list 60 rows high whose row r is (r, 100, 0) from x 9 on, with row 10 transparent.
Bitmap32 striped_list() {
  Bitmap32 list(190, 60);
  list.set_draw_mode(gfx::DrawMode::Blend);
  for (int r = 0; r < 60; ++r) {
    if (r != 10) list.fill_rect(9, r, 190, r + 1, rgb(r, 100, 0));
  }
  return list;
}

// Panel 190 x 100: white; the title button composited at (8, 10); the grey ground from x 9
// and y 6 + 14 = 20 to three rows above the bottom; over it the list's rows p to p + 19.
TEST(ProgramList, PanelShowsTitleButtonGroundAndTheScrolledWindowOfTheList) {
  const Bitmap32 title = small_title_button();
  const Bitmap32 list = striped_list();
  for (int scroll : {0, 7, 50}) {
    SCOPED_TRACE(scroll);
    Bitmap32 panel(190, 100, rgb(5, 5, 5));
    compose_list_panel(panel, title, 6, list, scroll, 20);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 190; ++x) {
        Argb want = gfx::kWhite;
        if (8 <= x && x < 28 && 10 <= y && y < 16) {
          want = rgb(0, 0, 255);
          if (x == 8 && y == 10) want = gfx::kWhite;
          if (x == 9 && y == 10) want = rgb(127, 127, 255);
        }
        if (x >= 9 && 20 <= y && y < 97) want = rgb(232, 232, 232);
        const int r = y - 20 + scroll;
        if (x >= 9 && 20 <= y && y < 40 && r < 60 && r != 10) want = rgb(r, 100, 0);
        ASSERT_EQ(gfx::to_hex(panel.pixel(x, y)), gfx::to_hex(want)) << x << ", " << y;
      }
    }
  }
}

TEST(ProgramList, PanelOfACategoryWithoutProgramsShowsTitleAndGroundOnly) {
  const auto category = category_with({});
  const Bitmap32 list = rendered(category, -1, -1);
  Bitmap32 panel(190, 100, rgb(5, 5, 5));
  compose_list_panel(panel, small_title_button(), 6, list, 0, 52);
  Bitmap32 without_list(190, 100, rgb(5, 5, 5));
  compose_list_panel(without_list, small_title_button(), 6, Bitmap32(), 0, 52);
  expect_same(panel, without_list);
  EXPECT_EQ(panel.pixel(100, 50), rgb(232, 232, 232));
  EXPECT_EQ(panel.pixel(100, 97), gfx::kWhite);
}

// ---- drawing only the rows that change ----------------------------------------------------------

// Names that reach the edges of their rows: accents above capitals, descenders, a bold
// chosen name, two-line rows, a long first word and a row that runs under the scroll bar.
catalogue::kategoria rows_reaching_their_edges() {
  const int u = row_unit();
  const char* const names[] = {"Śćżółę ĄĘŁŃÓŚŹŻ",
                               "jpgqy Ąę",
                               "Menedżer Autostartu i Usług Systemowych",
                               "Supercalifragilisticexpialidocious",
                               "Gg",
                               "ŻÓŁW",
                               "Przeglądarka zdjęć z obsługą formatów RAW",
                               "q",
                               "Édouard Ý",
                               ""};
  std::vector<std::pair<std::string, int>> rows;
  for (int i = 0; i < 40; ++i) {
    const std::string name = names[i % std::size(names)];
    const bool fits = width_of(text::from_utf8(name)) < 160;
    rows.push_back({name, fits ? u : 2 * u});
  }
  return category_with(rows);
}

// A seeded walk of pointer moves, presses and scrolls: after every step the list image kept
// up to date row by row, and the panel composed from it, equal a whole rendering.
TEST(ProgramList, RowsDrawnAgainAfterRandomMovesEqualAWholeRendering) {
  const auto category = rows_reaching_their_edges();
  const int u = row_unit();
  const Bitmap32 title = small_title_button();
  constexpr int kWindow = 120;
  std::mt19937 random(1612);
  const auto pick = [&random](int n) {
    return static_cast<std::int32_t>(std::uniform_int_distribution<int>(-1, n - 1)(random));
  };

  Bitmap32 kept = used_list_image();
  std::optional<RenderedList> shown;
  ListState state{-1, -1, u};
  int scroll = 0;
  for (int step = 0; step < 400; ++step) {
    const int n = static_cast<int>(category.elements.size());
    switch (random() % 4) {
      case 0:
      case 1:  // the pointer moves to a row, or off the rows
        state.hover_element = pick(n);
        break;
      case 2:  // a press chooses the row under the pointer
        if (state.hover_element >= 0) state.current_element = state.hover_element;
        break;
      default:  // the scroll bar moves, which clears the hover mark
        scroll = static_cast<int>(random() % static_cast<unsigned>(category.list_height - kWindow));
        state.hover_element = -1;
        break;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": chosen " +
                 std::to_string(state.current_element) + ", hovered " +
                 std::to_string(state.hover_element));
    update_program_list(kept, category, {0, state}, shown);
    const Bitmap32 whole = rendered(category, state.current_element, state.hover_element);
    ASSERT_EQ(gfx::first_difference(kept, whole), "");

    Bitmap32 kept_panel(190, 200);
    compose_list_panel(kept_panel, title, 6, kept, scroll, kWindow);
    Bitmap32 whole_panel(190, 200);
    compose_list_panel(whole_panel, title, 6, whole, scroll, kWindow);
    ASSERT_EQ(gfx::first_difference(kept_panel, whole_panel), "");
  }
}

// Rows drawn for another category, or an image changed behind the list's back, are never
// patched: the whole list is rendered again.
TEST(ProgramList, ImageOfOtherRowsIsRenderedWhole) {
  const auto first = rows_reaching_their_edges();
  const auto second = category_with({{"Jeden", row_unit()}, {"Dwa", row_unit()}});
  const int u = row_unit();
  const struct {
    const char* what;
    RenderedList before;
    const catalogue::kategoria* before_rows;
    RenderedList after;
    const catalogue::kategoria* after_rows;
  } cases[] = {
      {"another category", {0, {1, 2, u}}, &first, {1, {1, 0, u}}, &second},
      {"a category of another height under the same index",
       {0, {0, -1, u}},
       &second,
       {0, {0, 1, u}},
       &first},
      {"lines of another height", {0, {1, 2, u + 1}}, &first, {0, {1, 3, u}}, &first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap32 kept = used_list_image();
    std::optional<RenderedList> shown;
    update_program_list(kept, *c.before_rows, c.before, shown);
    update_program_list(kept, *c.after_rows, c.after, shown);
    Bitmap32 whole = used_list_image();
    render_program_list(whole, *c.after_rows, c.after.state);
    expect_same(kept, whole);
  }
}

}  // namespace
}  // namespace cdmenu::nav

namespace cdmenu::nav {
namespace {

// ---- at a screen scale of 2 ---------------------------------------------------------------------

const gfx::Font kRegularTwice{"Arial", 18, gfx::FontStyle::Regular};
const gfx::Font kBoldTwice{"Arial", 18, gfx::FontStyle::Bold};

// At scale 2 the list image is the drawing at twice the size: 380 pixels wide and twice the
// list's height, each fill and separator over twice its rows and columns, and each name in the
// list's font at twice its points at twice its place. Names break where the logical layout
// breaks them (by their widths at the logical size), so rows keep their lines.
TEST(ProgramList, AtScaleTwoIsTheDrawingAtTwiceTheSize) {
  const int u = row_unit();
  const std::string long_name = "Menedżer Autostartu i Usług Systemowych";
  const auto category = category_with({{"Gimp", u}, {long_name, 2 * u}, {"Jpgqy", u}, {"Ącki", u}});
  Bitmap32 image = used_list_image();
  render_program_list(image, category, {1, 2, u}, gfx::Scale(2));

  Bitmap32 expected(380, 2 * category.list_height);
  expected.fill_rect(20, 2 * u, 380, 2 * u + 2, kSeparator);    // under "Gimp"
  expected.fill_rect(18, 2 * u, 380, 6 * u, gfx::kWhite);       // the chosen row
  expected.fill_rect(18, 6 * u, 380, 8 * u, kKolor);            // the hovered row
  expected.fill_rect(20, 10 * u, 380, 10 * u + 2, kSeparator);  // under "Ącki", outside
  expected.set_font(kRegularTwice);
  expected.draw_text(28, 4, text::from_utf8("Gimp"), gfx::kBlack);
  expected.draw_text(28, 2 * (3 * u + 2), text::from_utf8("Jpgqy"), gfx::kWhite);
  expected.draw_text(28, 2 * (4 * u + 2), text::from_utf8("Ącki"), gfx::kBlack);
  const SplitName split = split_name(text::from_utf8(long_name), 160);
  ASSERT_FALSE(split.rest.empty());
  expected.set_font(kBoldTwice);
  expected.draw_text(28, 2 * (u + 2), split.first, kKolor);
  expected.draw_text(28, 2 * (2 * u + 2), split.rest, kKolor);
  expect_same(image, expected);
  // Names and widths stay measured in the logical font.
  EXPECT_EQ(image.font(), kRegular);
  EXPECT_GT(test::mixed_blocks(image), 100);

  // The panel around it: the title button at (16, 20), the ground from x 18 and y 2 (6 + 14)
  // to six rows above the bottom, the window of the list from the scrolled row times two.
  Bitmap32 title(40, 12, rgb(0, 0, 255));
  title.set_draw_mode(gfx::DrawMode::Blend);
  Bitmap32 panel(380, 200, rgb(5, 5, 5));
  compose_list_panel(panel, title, 6, image, 3, 30, gfx::Scale(2));
  Bitmap32 expected_panel(380, 200, gfx::kWhite);
  expected_panel.fill_rect(16, 20, 56, 32, rgb(0, 0, 255));
  expected_panel.fill_rect(18, 40, 380, 194, rgb(232, 232, 232));
  Bitmap32 list = image;
  list.set_draw_mode(gfx::DrawMode::Blend);
  expected_panel.draw(list, gfx::Rect{0, 40, 380, 100}, gfx::Rect{0, 6, 380, 66});
  expect_same(panel, expected_panel);
}

// Drawing only the rows that change gives, at scale 2 too, the whole rendering.
TEST(ProgramList, RowsDrawnAgainAtScaleTwoEqualAWholeRendering) {
  const auto category = rows_reaching_their_edges();
  const int u = row_unit();
  Bitmap32 kept = used_list_image();
  std::optional<RenderedList> shown;
  const ListState steps[] = {{-1, -1, u}, {-1, 3, u}, {3, 3, u}, {3, 4, u}, {3, -1, u}, {8, 2, u}};
  for (const ListState& state : steps) {
    SCOPED_TRACE(std::to_string(state.current_element) + ", " +
                 std::to_string(state.hover_element));
    update_program_list(kept, category, {0, state}, shown, gfx::Scale(2));
    Bitmap32 whole = used_list_image();
    render_program_list(whole, category, state, gfx::Scale(2));
    ASSERT_EQ(gfx::first_difference(kept, whole), "");
  }
}

}  // namespace
}  // namespace cdmenu::nav
