// The three pictures the program carries: their size, their rounded transparent corners,
// opaque inside, dark outline, light gradient and dark caption; and the search button's face.

#include "nav/system_pictures.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace cdmenu::nav {
namespace {

using gfx::Argb;
using gfx::Bitmap32;

int grey_of(Argb c) {
  return gfx::intensity(c);
}

TEST(SystemPictures, ThreeLightRoundedButtonsWithDarkOutlineAndCaption) {
  const SystemPictures system = make_system_pictures();
  for (std::size_t i = 0; i < system.size(); ++i) {
    SCOPED_TRACE(i);
    const Bitmap32& b = system[i];
    ASSERT_EQ(b.width(), 78);
    ASSERT_EQ(b.height(), 20);
    EXPECT_EQ(b.draw_mode(), gfx::DrawMode::Blend);

    for (auto [x, y] : {std::pair{0, 0}, {77, 0}, {0, 19}, {77, 19}}) {
      EXPECT_EQ(gfx::alpha_of(b.pixel(x, y)), 0) << "corner " << x << ", " << y;
    }
    int partly = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 78; ++x) {
        const int a = gfx::alpha_of(b.pixel(x, y));
        partly += a > 0 && a < 255;
        const bool inside = x >= 2 && x <= 75 && y >= 2 && y <= 17;
        if (inside) {
          EXPECT_EQ(a, 255) << "inside at " << x << ", " << y;
        }
      }
    }
    EXPECT_GT(partly, 0) << "the rounded corners have partly transparent edge pixels";

    // The outline: the middle of every straight edge is opaque and dark.
    for (auto [x, y] : {std::pair{39, 0}, {39, 19}, {0, 10}, {77, 10}}) {
      EXPECT_EQ(gfx::alpha_of(b.pixel(x, y)), 255) << x << ", " << y;
      EXPECT_LE(grey_of(b.pixel(x, y)), 64) << "outline at " << x << ", " << y;
    }
    // The fill, right of the rounded corner and left of the caption: white at the top, about
    // 182 grey at the bottom.
    EXPECT_GE(grey_of(b.pixel(6, 1)), 240);
    EXPECT_NEAR(grey_of(b.pixel(6, 18)), 182, 12);
    for (int y = 2; y < 19; ++y) EXPECT_LE(grey_of(b.pixel(6, y)), grey_of(b.pixel(6, y - 1)));

    // The caption: dark pixels in the middle, none on the outline's inner rows.
    int darkest = 255;
    for (int y = 2; y < 18; ++y) {
      for (int x = 8; x < 70; ++x) darkest = std::min(darkest, grey_of(b.pixel(x, y)));
    }
    EXPECT_LE(darkest, 80) << "a dark caption";
    for (int x = 8; x < 70; ++x) EXPECT_GE(grey_of(b.pixel(x, 1)), 200) << x;
  }
  EXPECT_NE(gfx::first_difference(system[0], system[1]), "");
  EXPECT_NE(gfx::first_difference(system[0], system[2]), "");
  EXPECT_NE(gfx::first_difference(system[1], system[2]), "");
}

// The search button's face: opaque, the strip's colour where the picture is transparent, the
// picture where it is opaque, and the two composited at the edges.
TEST(SystemPictures, SearchFaceIsTheSearchPictureOverTheStripColour) {
  const SystemPictures system = make_system_pictures();
  constexpr Argb kStrip = gfx::rgb(91, 91, 91);
  const Bitmap32 face = search_button_face(system, gfx::argb(0, 91, 91, 91));
  ASSERT_EQ(face.width(), 78);
  ASSERT_EQ(face.height(), 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 78; ++x) {
      const Argb p = system[2].pixel(x, y);
      const int a = gfx::alpha_of(p);
      const Argb want = a == 0 ? kStrip : a == 255 ? p : gfx::blend(p, kStrip);
      ASSERT_EQ(gfx::to_hex(face.pixel(x, y)), gfx::to_hex(want)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace cdmenu::nav
