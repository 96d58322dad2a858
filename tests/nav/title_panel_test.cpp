// The title panel, pixel by pixel: the band stretched from a strip of the title button, its
// shadow and cut corners, the centred name, the paging buttons and where they answer.

#include "nav/title_panel.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "text/cp1250.hpp"
#include "twice_the_size.hpp"

namespace cdmenu::nav {
namespace {

using gfx::Argb;
using gfx::argb;
using gfx::Bitmap32;
using gfx::rgb;

constexpr int kWidth = 300;
const gfx::Font kPanelFont{"MyriadPro-BoldCond", 16, gfx::FontStyle::Regular};

// A title button 190 x 32 whose pixel (x, y) is (x, y, 50), with a transparent bottom row.
Bitmap32 title_button() {
  Bitmap32 b(190, 32);
  b.set_draw_mode(gfx::DrawMode::Blend);
  for (int y = 0; y < 31; ++y) {
    for (int x = 0; x < 190; ++x) b.set_pixel(x, y, rgb(x, y, 50));
  }
  return b;
}

constexpr Argb kPrevious = rgb(1, 2, 3);
constexpr Argb kNext = rgb(4, 5, 6);

// Plain pictures in the place of the built-in ones, each with a transparent top-left pixel.
SystemPictures plain_system_pictures() {
  SystemPictures system;
  const Argb colours[] = {kPrevious, kNext, rgb(7, 8, 9)};
  for (int i = 0; i < 3; ++i) {
    system[static_cast<std::size_t>(i)] = Bitmap32(78, 20, colours[i]);
    system[static_cast<std::size_t>(i)].set_draw_mode(gfx::DrawMode::Blend);
    system[static_cast<std::size_t>(i)].set_pixel(0, 0, gfx::kTransparent);
  }
  return system;
}

Bitmap32 painted(const TitleState& state, int width = kWidth) {
  Bitmap32 panel(width, kTitleHeight, rgb(9, 9, 9));
  panel.set_draw_mode(gfx::DrawMode::Blend);
  panel.set_font(kPanelFont);
  paint_title_panel(panel, title_button(), plain_system_pictures(), state);
  return panel;
}

// Compositing (0, 0, 0, 60) over an opaque pixel: each channel c * 195 / 255, rounded.
Argb shadowed(Argb c) {
  const auto d = [](int v) { return (v * 195 + 127) / 255; };
  return rgb(d(gfx::red_of(c)), d(gfx::green_of(c)), d(gfx::blue_of(c)));
}

void expect_same(const Bitmap32& actual, const Bitmap32& expected) {
  EXPECT_EQ(gfx::first_difference(actual, expected), "");
}

// The band x 10..297, y 10..41 takes columns 20..51 of the title button, stretched in width
// only; the button's transparent bottom row leaves the panel white. A shadow runs down
// x = 10 from y 12 to 40, and four pixels cut each upper corner.
TEST(TitlePanel, BandIsTheStretchedStripWithShadowAndCutCorners) {
  const Bitmap32 panel = painted({"", 0, 1});
  std::vector<int> strip_column(kWidth, -1);
  for (int x = 11; x <= 297; ++x)
    strip_column[static_cast<std::size_t>(x)] = gfx::red_of(panel.pixel(x, 20));
  strip_column[10] = 20;  // under the shadow; the pixel check below holds it to this
  std::set<int> shown;
  for (int x = 10; x <= 297; ++x) {
    const int column = strip_column[static_cast<std::size_t>(x)];
    shown.insert(column);
    if (x > 10) {
      EXPECT_GE(column, strip_column[static_cast<std::size_t>(x - 1)]) << x;
    }
  }
  EXPECT_EQ(shown.size(), 32u);
  EXPECT_EQ(*shown.begin(), 20);
  EXPECT_EQ(*shown.rbegin(), 51);
  EXPECT_EQ(strip_column[297], 51);

  for (int y = 0; y < kTitleHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Argb want = gfx::kWhite;
      const bool band = 10 <= x && x <= 297 && 10 <= y && y <= 40;
      if (band) want = rgb(strip_column[static_cast<std::size_t>(x)], y - 10, 50);
      if (x == 10 && 12 <= y && y <= 40) want = shadowed(want);
      if ((x == 10 && y == 10) || (x == 10 && y == 11) || (x == 11 && y == 10)) want = gfx::kWhite;
      if (x == 11 && y == 11) want = gfx::kBlack;
      if ((x == 297 && y == 10) || (x == 297 && y == 11) || (x == 296 && y == 10))
        want = gfx::kWhite;
      ASSERT_EQ(gfx::to_hex(panel.pixel(x, y)), gfx::to_hex(want)) << x << ", " << y;
    }
  }
}

TEST(TitlePanel, BandFollowsThePanelsWidth) {
  const Bitmap32 panel = painted({"", 0, 1}, 553);
  EXPECT_EQ(gfx::red_of(panel.pixel(550, 20)), 51);
  EXPECT_EQ(panel.pixel(551, 20), gfx::kWhite);
  EXPECT_EQ(panel.pixel(550, 10), gfx::kWhite);
  EXPECT_EQ(panel.pixel(549, 10), gfx::kWhite);
  EXPECT_EQ(panel.pixel(550, 11), gfx::kWhite);
  EXPECT_EQ(panel.pixel(549, 11), rgb(gfx::red_of(panel.pixel(549, 20)), 1, 50));
}

// The name in white, antialiased in the panel's font, its text cell at y 14 and centred:
// x = (W - width) / 2. A name wider than the panel is cut on both sides.
TEST(TitlePanel, NameIsCentredInWhite) {
  const Bitmap32 nameless = painted({"", 0, 1});
  for (const char* name_utf8 :
       {"Edytor", "Menedżer Autostartu", "Menedżer Autostartu i Usług Systemowych, wydanie 2026"}) {
    SCOPED_TRACE(name_utf8);
    const std::string name = text::from_utf8(name_utf8);
    const int left = (kWidth - gfx::text_width(kPanelFont, name)) / 2;
    // Drawn far from the edges of a wider copy, so that only the cut-out shows the panel's.
    constexpr int kMargin = 300;
    Bitmap32 wide(kWidth + 2 * kMargin, kTitleHeight, gfx::kWhite);
    wide.draw(nameless, kMargin, 0);
    wide.set_font(kPanelFont);
    wide.draw_text_antialiased(left + kMargin, 14, name, gfx::kWhite);
    Bitmap32 expected(kWidth, kTitleHeight);
    expected.draw(wide, expected.bounds(), gfx::Rect{kMargin, 0, kMargin + kWidth, kTitleHeight});
    const Bitmap32 panel = painted({name, 0, 1});
    expect_same(panel, expected);
    EXPECT_NE(gfx::first_difference(panel, nameless), "");
  }
}

// The previous-program picture at (15, 17) when there is a program before, the next-program
// picture at (W - 85, 17) when there is one after; composited with their alpha.
TEST(TitlePanel, ButtonsShowOnlyWhereThereIsAProgramToGoTo) {
  const Bitmap32 bare = painted({"", 0, 1});
  const struct {
    std::int32_t current;
    std::int32_t count;
    bool previous;
    bool next;
  } cases[] = {{0, 5, false, true}, {4, 5, true, false}, {2, 5, true, true}, {0, 1, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.count));
    Bitmap32 expected = bare;
    if (c.previous) expected.fill_rect(15, 17, 15 + 78, 17 + 20, kPrevious);
    if (c.previous) expected.set_pixel(15, 17, bare.pixel(15, 17));
    if (c.next) expected.fill_rect(kWidth - 85, 17, kWidth - 7, 17 + 20, kNext);
    if (c.next) expected.set_pixel(kWidth - 85, 17, bare.pixel(kWidth - 85, 17));
    expect_same(painted({"", c.current, c.count}), expected);
  }
}

// A button answers inside its picture less the top row and the left column, and only when
// it shows.
TEST(TitlePanel, PressesPageOnlyInsideAShownButton) {
  const int w = kWidth;
  const struct {
    int x;
    int y;
    std::int32_t current;
    std::int32_t count;
    Paging paging;
  } cases[] = {
      {15, 20, 2, 5, Paging::None},     {16, 20, 2, 5, Paging::Previous},
      {92, 20, 2, 5, Paging::Previous}, {93, 20, 2, 5, Paging::None},
      {50, 17, 2, 5, Paging::None},     {50, 18, 2, 5, Paging::Previous},
      {50, 36, 2, 5, Paging::Previous}, {50, 37, 2, 5, Paging::None},
      {w - 85, 20, 2, 5, Paging::None}, {w - 84, 20, 2, 5, Paging::Next},
      {w - 8, 20, 2, 5, Paging::Next},  {w - 7, 20, 2, 5, Paging::None},
      {w - 50, 17, 2, 5, Paging::None}, {w - 50, 18, 2, 5, Paging::Next},
      {w - 50, 36, 2, 5, Paging::Next}, {w - 50, 37, 2, 5, Paging::None},
      {50, 20, 0, 5, Paging::None},     {w - 50, 20, 0, 5, Paging::Next},
      {50, 20, 4, 5, Paging::Previous}, {w - 50, 20, 4, 5, Paging::None},
      {50, 20, 0, 1, Paging::None},     {w - 50, 20, 0, 1, Paging::None},
      {150, 20, 2, 5, Paging::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(title_panel_press(c.x, c.y, w, {"", c.current, c.count}), c.paging)
        << c.x << ", " << c.y << " with program " << c.current << " of " << c.count;
  }
  // On a panel too narrow for both, the previous-program button answers first.
  EXPECT_EQ(title_panel_press(50, 20, 100, {"", 2, 5}), Paging::Previous);
  EXPECT_EQ(title_panel_press(50, 20, 100, {"", 0, 5}), Paging::Next);
}

}  // namespace
}  // namespace cdmenu::nav

namespace cdmenu::nav {
namespace {

// ---- at a screen scale of 2 ---------------------------------------------------------------------

// The title button and the system pictures as they are made for a scale of 2: twice the size.
Bitmap32 title_button_at_twice_the_size() {
  Bitmap32 b(380, 64);
  b.set_draw_mode(gfx::DrawMode::Blend);
  for (int y = 0; y < 62; ++y) {
    for (int x = 0; x < 380; ++x) b.set_pixel(x, y, rgb(x / 2, y / 2, 50));
  }
  return b;
}

SystemPictures system_pictures_at_twice_the_size() {
  SystemPictures system = plain_system_pictures();
  for (Bitmap32& picture : system) {
    Bitmap32 twice(156, 40, picture.pixel(1, 1));
    twice.set_draw_mode(gfx::DrawMode::Blend);
    twice.fill_rect(0, 0, 2, 2, gfx::kTransparent);
    picture = twice;
  }
  return system;
}

// At scale 2 the panel is the drawing at twice the size: every place and length of the panel
// doubled (the one-pixel shadow and corner pixels as 2 x 2 device pixels), the name in the
// panel's font at twice its points, centred by its width in that font, the pictures given at
// twice their size drawn one to one. So no element is pixel-doubled and none is misplaced.
TEST(TitlePanel, AtScaleTwoIsTheDrawingAtTwiceTheSize) {
  const std::string name = text::from_utf8("Menedżer Autostartu");
  const int w = 2 * kWidth;
  const Bitmap32 button = title_button_at_twice_the_size();
  const SystemPictures system = system_pictures_at_twice_the_size();
  Bitmap32 panel(w, 2 * kTitleHeight, rgb(9, 9, 9));
  panel.set_font(kPanelFont);
  paint_title_panel(panel, button, system, {name, 2, 5}, gfx::Scale(2));

  Bitmap32 expected(w, 2 * kTitleHeight, gfx::kWhite);
  // The band: x 20 to 2 (W - 3) + 1, y 20 to 83, from the strip x 40..103 of the button.
  expected.draw(button, gfx::Rect{20, 20, 2 * (kWidth - 3) + 2, 84}, gfx::Rect{40, 0, 104, 64});
  expected.fill_rect_blended(20, 24, 22, 82, argb(60, 0, 0, 0));
  for (auto [x, y, colour] :
       {std::tuple{20, 20, gfx::kWhite}, std::tuple{20, 22, gfx::kWhite},
        std::tuple{22, 20, gfx::kWhite}, std::tuple{22, 22, gfx::kBlack},
        std::tuple{w - 6, 20, gfx::kWhite}, std::tuple{w - 6, 22, gfx::kWhite},
        std::tuple{w - 8, 20, gfx::kWhite}}) {
    expected.fill_rect(x, y, x + 2, y + 2, colour);
  }
  const gfx::Font twice_the_font{"MyriadPro-BoldCond", 32, gfx::FontStyle::Regular};
  expected.set_font(twice_the_font);
  expected.draw_text_antialiased((w - gfx::text_width(twice_the_font, name)) / 2, 28, name,
                                 gfx::kWhite);
  expected.draw(system[0], 30, 34);
  expected.draw(system[1], w - 170, 34);
  expect_same(panel, expected);
  // The panel's font stays the logical one.
  EXPECT_EQ(panel.font(), kPanelFont);

  // The name is drawn at the device size: its edges cut through 2 x 2 blocks, which a name
  // doubled from the drawing at scale 1 never does.
  Bitmap32 nameless(w, 2 * kTitleHeight);
  nameless.set_font(kPanelFont);
  paint_title_panel(nameless, button, system, {"", 2, 5}, gfx::Scale(2));
  EXPECT_GT(test::mixed_blocks(panel) - test::mixed_blocks(nameless), 50);
  EXPECT_EQ(test::mixed_blocks(test::pixel_doubled(painted({name, 2, 5}))), 0);
}

}  // namespace
}  // namespace cdmenu::nav
