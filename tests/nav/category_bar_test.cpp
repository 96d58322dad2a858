// The category bar, pixel by pixel: the logo's bottom row continued, the buttons' places and
// overlap, the pressed and the hovered look, the bottom line, and which button answers the
// pointer.

#include "nav/category_bar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace cdmenu::nav {
namespace {

using gfx::Argb;
using gfx::argb;
using gfx::Bitmap32;
using gfx::rgb;

constexpr int kMinimumWidth = 792;

// A logo picture larger than the strip it shows, each row its own colour, so that a row
// or a column read from the wrong place shows.
Bitmap32 logo_picture() {
  Bitmap32 logo(320, 45);
  for (int y = 0; y < logo.height(); ++y) {
    for (int x = 0; x < logo.width(); ++x) logo.set_pixel(x, y, rgb(x % 256, y, 77));
  }
  return logo;
}

// The background the bar shows where no button lies: the logo strip's bottom row (row 39)
// under its 300 columns, the search strip's grey to the right.
Argb background(int x) {
  return x < 300 ? rgb(x % 256, 39, 77) : rgb(91, 91, 91);
}

// Compositing (0, 0, 0, 26) over an opaque pixel: each channel c * 229 / 255, rounded.
Argb darkened(Argb c) {
  const auto d = [](int v) { return (v * 229 + 127) / 255; };
  return rgb(d(gfx::red_of(c)), d(gfx::green_of(c)), d(gfx::blue_of(c)));
}

std::vector<catalogue::kategoria> categories_of(int n) {
  std::vector<catalogue::kategoria> categories(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) categories[static_cast<std::size_t>(i)].kolor = rgb(i, 100 + i, 200);
  return categories;
}

// A button picture: one colour with the left column in another, so that the left edge shows.
Bitmap32 button(int width, int height, Argb body, Argb left_column) {
  Bitmap32 b(width, height, body);
  b.set_draw_mode(gfx::DrawMode::Blend);
  for (int y = 0; y < height; ++y) b.set_pixel(0, y, left_column);
  return b;
}

// The bar as painted from a bar buffer that held something else before.
Bitmap32 painted(int width, const BarState& state) {
  Bitmap32 bar(width, kBarHeight, rgb(1, 2, 3));
  paint_category_bar(bar, logo_picture(), 300, 40, state);
  return bar;
}

void expect_bar(const Bitmap32& bar, const std::function<Argb(int, int)>& expected) {
  for (int y = 0; y < bar.height(); ++y) {
    for (int x = 0; x < bar.width(); ++x) {
      ASSERT_EQ(gfx::to_hex(bar.pixel(x, y)), gfx::to_hex(expected(x, y)))
          << "at " << x << ", " << y;
    }
  }
}

TEST(CategoryBar, WithoutCategoriesTheLogoRowContinuesOverGreyAndTheLineIsBlack) {
  const std::vector<catalogue::kategoria> none;
  const std::vector<Bitmap32> no_pictures;
  for (int width : {kMinimumWidth, 250}) {
    SCOPED_TRACE(width);
    const Bitmap32 bar = painted(width, {none, buttons_of(no_pictures), -1, -1});
    expect_bar(bar, [](int x, int y) { return y == 32 ? gfx::kBlack : background(x); });
  }
}

// The ninth button starts at 738 and is cut by the bar's right edge. Buttons 95 pixels wide
// overlap their right-hand neighbours by 4: the left one lies on top.
TEST(CategoryBar, ButtonsStartEvery91PixelsFrom10AndEachLiesOverItsRightNeighbour) {
  const auto categories = categories_of(9);
  for (int width : {91, 95}) {
    SCOPED_TRACE(width);
    std::vector<Bitmap32> przyciski;
    for (int i = 0; i < 9; ++i) {
      przyciski.push_back(button(width, 33, rgb(0, 0, i), rgb(255, 0, i)));   // chosen
      przyciski.push_back(button(width, 33, rgb(0, 10, i), rgb(0, 255, i)));  // normal
    }
    const Bitmap32 bar = painted(kMinimumWidth, {categories, buttons_of(przyciski), -1, -1});
    if (width == 91) {
      std::vector<int> lefts;
      for (int x = 0; x < kMinimumWidth; ++x) {
        if (gfx::green_of(bar.pixel(x, 0)) == 255) lefts.push_back(x);
      }
      EXPECT_EQ(lefts, (std::vector<int>{10, 101, 192, 283, 374, 465, 556, 647, 738}));
    }
    expect_bar(bar, [width](int x, int y) {
      if (y == 32) return gfx::kBlack;
      for (int i = 0; i < 9; ++i) {
        const int left = 10 + 91 * i;
        if (left <= x && x < left + width) return x == left ? rgb(0, 255, i) : rgb(0, 10, i);
      }
      return background(x);
    });
  }
}

// Three small buttons with a transparent corner: the chosen one drawn one pixel left and one
// down, the hovered one too with the 91-pixel band from its unshifted left edge darkened on
// rows 28 to 31 (row 32 is the line), the third in place; the line in the chosen colour.
TEST(CategoryBar, ChosenIsPressedHoveredIsPressedAndDarkenedAlongItsBottom) {
  const auto categories = categories_of(3);
  std::vector<Bitmap32> przyciski;
  for (int i = 0; i < 3; ++i) {
    przyciski.push_back(button(5, 4, rgb(200, 0, i), rgb(201, 0, i)));
    przyciski.push_back(button(5, 4, rgb(0, 200, i), rgb(0, 201, i)));
    for (Bitmap32* b : {&przyciski[przyciski.size() - 2], &przyciski.back()}) {
      b->set_pixel(4, 3, gfx::kTransparent);
    }
  }
  const Bitmap32 bar = painted(kMinimumWidth, {categories, buttons_of(przyciski), 1, 0});
  const auto in_picture = [](int x, int y, int left, int top) {
    return left <= x && x < left + 5 && top <= y && y < top + 4 && !(x == left + 4 && y == top + 3);
  };
  expect_bar(bar, [&](int x, int y) {
    if (y == 32) return categories[0].kolor;
    if (in_picture(x, y, 9, 1)) return x == 9 ? rgb(201, 0, 0) : rgb(200, 0, 0);
    if (in_picture(x, y, 100, 1)) return x == 100 ? rgb(0, 201, 1) : rgb(0, 200, 1);
    if (in_picture(x, y, 192, 0)) return x == 192 ? rgb(0, 201, 2) : rgb(0, 200, 2);
    if (101 <= x && x <= 191 && y >= 28) return darkened(background(x));
    return background(x);
  });
}

TEST(CategoryBar, HoveringTheChosenButtonDrawsItChosenWithoutDarkening) {
  const auto categories = categories_of(2);
  std::vector<Bitmap32> przyciski;
  for (int i = 0; i < 2; ++i) {
    przyciski.push_back(button(91, 33, rgb(200, 0, i), rgb(201, 0, i)));
    przyciski.push_back(button(91, 33, rgb(0, 200, i), rgb(0, 201, i)));
  }
  const Bitmap32 bar = painted(kMinimumWidth, {categories, buttons_of(przyciski), 0, 0});
  expect_bar(bar, [&](int x, int y) {
    if (y == 32) return categories[0].kolor;
    if (9 <= x && x < 100 && y >= 1) return x == 9 ? rgb(201, 0, 0) : rgb(200, 0, 0);
    if (101 <= x && x < 192) return x == 101 ? rgb(0, 201, 1) : rgb(0, 200, 1);
    return background(x);
  });
}

// A catalogue of thousands of categories: the bar asks only for the buttons it shows (the
// ninth begins at 738, inside the minimum width; the tenth at 829, past it).
TEST(CategoryBar, AsksOnlyForTheButtonsThatShow) {
  const auto categories = categories_of(28000);
  std::vector<std::size_t> asked;
  const Bitmap32 picture = button(95, 33, rgb(0, 0, 9), rgb(0, 255, 9));
  const BarButtons counting = [&](std::size_t category, ButtonFace) {
    asked.push_back(category);
    return std::shared_ptr<const Bitmap32>(std::shared_ptr<void>(), &picture);
  };
  painted(kMinimumWidth, {categories, counting, 27999, 8});
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Button i answers for 10 + 91 i < X <= 10 + 91 (i + 1); the margin and the rest answer -1.
TEST(CategoryBar, PointerHitsAButtonFromJustRightOfItsLeftEdgeToItsRightEdge) {
  const auto categories = categories_of(8);
  const struct {
    int x;
    std::int32_t category;
  } cases[] = {{-5, -1}, {0, -1},  {10, -1}, {11, 0},   {101, 0}, {102, 1},
               {192, 1}, {193, 2}, {738, 7}, {739, -1}, {791, -1}};
  for (const auto& c : cases) EXPECT_EQ(category_at(categories, c.x), c.category) << c.x;

  auto narrow = categories_of(2);
  narrow[0].button_width = 50;
  EXPECT_EQ(category_at(narrow, 60), 0);
  EXPECT_EQ(category_at(narrow, 61), 1);
  EXPECT_EQ(category_at(narrow, 151), 1);
  EXPECT_EQ(category_at(narrow, 152), -1);
  EXPECT_EQ(category_at({}, 50), -1);
}

}  // namespace
}  // namespace cdmenu::nav

namespace cdmenu::nav {
namespace {

// At scale 2 the bar is the drawing at twice the size: the logo's bottom device row (row 79 of
// a logo at twice the size) continued down over the first 600 columns, each button picture
// (made at twice the size) at twice its place, the hover band over twice its columns and rows,
// and the bottom line two rows high.
TEST(CategoryBar, AtScaleTwoIsTheDrawingAtTwiceTheSize) {
  const auto categories = categories_of(3);
  std::vector<Bitmap32> przyciski;
  for (int i = 0; i < 3; ++i) {
    przyciski.push_back(button(10, 8, rgb(200, 0, i), rgb(201, 0, i)));
    przyciski.push_back(button(10, 8, rgb(0, 200, i), rgb(0, 201, i)));
  }
  Bitmap32 logo(640, 90);
  for (int y = 0; y < logo.height(); ++y) {
    for (int x = 0; x < logo.width(); ++x) logo.set_pixel(x, y, rgb(x % 256, y, 77));
  }
  Bitmap32 bar(2 * kMinimumWidth, 2 * kBarHeight, rgb(1, 2, 3));
  paint_category_bar(bar, logo, 300, 40, {categories, buttons_of(przyciski), 1, 0}, gfx::Scale(2));

  const auto twice_background = [](int x) {
    return x < 600 ? rgb(x % 256, 79, 77) : rgb(91, 91, 91);
  };
  const auto in_picture = [](int x, int y, int left, int top) {
    return left <= x && x < left + 10 && top <= y && y < top + 8;
  };
  expect_bar(bar, [&](int x, int y) {
    if (y >= 64) return categories[0].kolor;
    if (in_picture(x, y, 18, 2)) return x == 18 ? rgb(201, 0, 0) : rgb(200, 0, 0);
    if (in_picture(x, y, 200, 2)) return x == 200 ? rgb(0, 201, 1) : rgb(0, 200, 1);
    if (in_picture(x, y, 384, 0)) return x == 384 ? rgb(0, 201, 2) : rgb(0, 200, 2);
    if (202 <= x && x < 202 + 182 && y >= 56) return darkened(twice_background(x));
    return twice_background(x);
  });
}

}  // namespace
}  // namespace cdmenu::nav
