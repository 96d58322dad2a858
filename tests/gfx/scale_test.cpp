// Drawing at a screen scale: the factor's range, and pictures scaled smoothly.

#include "gfx/scale.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace cdmenu::gfx {
namespace {

TEST(Scale, MultipliesPlacesRectanglesAndFontPointsByAWholeFactorHeldInRange) {
  const Scale two(2);
  EXPECT_EQ(two(7), 14);
  EXPECT_EQ(two(Rect{1, 2, 3, 4}), (Rect{2, 4, 6, 8}));
  EXPECT_EQ(two(Font{"Arial", 9, FontStyle::Bold}), (Font{"Arial", 18, FontStyle::Bold}));
  EXPECT_EQ(Scale().factor(), 1);
  EXPECT_EQ(Scale(0).factor(), 1);
  EXPECT_EQ(Scale(-3).factor(), 1);
  EXPECT_EQ(Scale(1000).factor(), Scale::kMaxFactor);
}

// The red channel of row 0 of a picture scaled smoothly.
std::vector<int> reds(const Bitmap32& picture) {
  std::vector<int> out;
  for (int x = 0; x < picture.width(); ++x) out.push_back(red_of(picture.pixel(x, 0)));
  return out;
}

// Each device pixel is the bilinear mean of the picture pixels around its centre: a black and
// a white pixel become a ramp (the device pixel a quarter of a pixel from the white one's
// centre is three quarters white), the outer device pixels repeat the edge, and a uniform
// picture stays uniform. Scale 1 is the picture itself.
TEST(ScaleSmoothly, DevicePixelsAreTheBilinearMeanAroundTheirCentres) {
  Bitmap32 pair(2, 1);
  pair.set_pixel(0, 0, kBlack);
  pair.set_pixel(1, 0, kWhite);
  pair.set_draw_mode(DrawMode::Blend);
  const struct {
    int factor;
    std::vector<int> row;
  } cases[] = {
      {1, {0, 255}},
      {2, {0, 64, 191, 255}},
      {3, {0, 0, 85, 170, 255, 255}},
      {4, {0, 0, 32, 96, 159, 223, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    const Bitmap32 scaled = scale_smoothly(pair, Scale(c.factor));
    ASSERT_EQ(scaled.width(), 2 * c.factor);
    ASSERT_EQ(scaled.height(), c.factor);
    EXPECT_EQ(reds(scaled), c.row);
    for (int y = 1; y < scaled.height(); ++y) {
      for (int x = 0; x < scaled.width(); ++x) EXPECT_EQ(scaled.pixel(x, y), scaled.pixel(x, 0));
    }
    EXPECT_EQ(alpha_of(scaled.pixel(0, 0)), 255);
    EXPECT_EQ(scaled.draw_mode(), DrawMode::Blend);
  }
  // Across rows as across columns, and alpha as the colours.
  Bitmap32 column(1, 2);
  column.set_pixel(0, 0, argb(0, 0, 0, 0));
  column.set_pixel(0, 1, argb(255, 200, 100, 0));
  const Bitmap32 scaled = scale_smoothly(column, Scale(2));
  EXPECT_EQ(scaled.pixel(1, 1), argb(64, 50, 25, 0));
  EXPECT_EQ(scaled.pixel(0, 2), argb(191, 150, 75, 0));
  const Bitmap32 uniform(3, 2, rgb(10, 20, 30));
  EXPECT_EQ(scale_smoothly(uniform, Scale(2)), Bitmap32(6, 4, rgb(10, 20, 30)));
  EXPECT_TRUE(scale_smoothly(Bitmap32(), Scale(2)).empty());
}

}  // namespace
}  // namespace cdmenu::gfx
