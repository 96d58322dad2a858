// Bitmap32: pixels, fills, lines, drawing and stretching, the per-pixel operations, each
// checked pixel by pixel on small pictures, with clipping at every edge.

#include "gfx/bitmap32.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

namespace cdmenu::gfx {
namespace {

// A picture whose every pixel differs, so that misplaced pixels show.
Bitmap32 pattern(int w, int h, int alpha = 255, unsigned seed = 7) {
  // A negative alpha asks for a random alpha per pixel instead of one fixed value. The size, alpha
  // and seed settle the picture, so a failing case can be run again, and tests pass different
  // seeds to keep source and destination apart.
  Bitmap32 b(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.set_pixel(x, y, with_alpha(rng(), alpha < 0 ? static_cast<int>(rng() & 0xFF) : alpha));
  return b;
}

// Every pixel of `b` is what `expect(x, y, before)` says.
void expect_each(const Bitmap32& before, const Bitmap32& after,
                 const std::function<Argb(int, int, Argb)>& expect, const std::string& what) {
  // The sizes come first because pixel() throws outside the picture. A failed ASSERT here leaves
  // only this helper, so the calling test carries on with its next case.
  ASSERT_EQ(before.width(), after.width());
  ASSERT_EQ(before.height(), after.height());
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      ASSERT_EQ(to_hex(after.pixel(x, y)), to_hex(expect(x, y, before.pixel(x, y))))
          << what << " at (" << x << ", " << y << ")";
}

TEST(Bitmap32, NewPictureHasSizeAndFill) {
  Bitmap32 empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.width(), 0);
  EXPECT_EQ(empty.draw_mode(), DrawMode::Opaque);
  EXPECT_EQ(empty.font(), (Font{"Arial", 9, FontStyle::Regular}));

  Bitmap32 b(3, 2, rgb(1, 2, 3));
  EXPECT_EQ(b.width(), 3);
  EXPECT_EQ(b.height(), 2);
  for (Argb p : b.pixels()) EXPECT_EQ(p, rgb(1, 2, 3));
  // With no fill colour given, the pixels start as kTransparent.
  EXPECT_EQ(Bitmap32(2, 2).pixel(1, 1), kTransparent);
  // A zero or negative side gives an empty picture rather than an error.
  EXPECT_TRUE(Bitmap32(-3, 5).empty());
  EXPECT_TRUE(Bitmap32(5, 0).empty());
}

TEST(Bitmap32, ResizeClearsToTransparentBlackAndKeepsFontAndMode) {
  Bitmap32 b(4, 4, kWhite);
  // Mode and font are moved off their defaults first, so that a resize which reset them would
  // show.
  b.set_draw_mode(DrawMode::Blend);
  b.font().points = 20;
  b.resize(2, 3);
  EXPECT_EQ(b.width(), 2);
  EXPECT_EQ(b.height(), 3);
  for (Argb p : b.pixels()) EXPECT_EQ(p, kTransparent);
  EXPECT_EQ(b.draw_mode(), DrawMode::Blend);
  EXPECT_EQ(b.font().points, 20);
  b.clear(kWhite);
  b.resize(2, 3);  // same size: still cleared
  for (Argb p : b.pixels()) EXPECT_EQ(p, kTransparent);
}

TEST(Bitmap32, PixelAccessAndSetPixelClipping) {
  Bitmap32 b(3, 2, kBlack);
  b.set_pixel(2, 1, argb(7, 8, 9, 10));  // unblended, even with alpha 7
  EXPECT_EQ(b.pixel(2, 1), argb(7, 8, 9, 10));
  const Bitmap32 before = b;
  // The first four points lie one step past the left, top, right and bottom edges of the 3 x 2
  // picture, where an off-by-one error in the clipping would show.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {-5, -5}, {100, 100}}) {
    b.set_pixel(x, y, kWhite);
    b.blend_pixel(x, y, kWhite);
    // Writes outside the picture are silently dropped, but a read has no value to give and throws.
    EXPECT_THROW((void)b.pixel(x, y), std::out_of_range);
  }
  EXPECT_EQ(b, before);
  // White at alpha 128 over opaque black gives 255 * 128 / 255 = 128 in each colour channel, and
  // the result stays opaque.
  b.blend_pixel(0, 0, argb(128, 255, 255, 255));
  EXPECT_EQ(b.pixel(0, 0), rgb(128, 128, 128));
}

TEST(Bitmap32, ClearWritesEveryPixel) {
  Bitmap32 b = pattern(5, 4);
  // The colour has alpha 0 but non-zero channels, so a clear that blended it or reduced it to
  // plain transparent black would fail.
  b.clear(argb(0, 1, 2, 3));
  for (Argb p : b.pixels()) EXPECT_EQ(p, argb(0, 1, 2, 3));
}

TEST(Bitmap32, FillRectIsHalfOpenAndClippedAtEveryEdge) {
  const Bitmap32 base = pattern(6, 5);
  const Argb c = argb(100, 1, 2, 3);  // written as it is, alpha and all
  // The ranges also produce empty and reversed rectangles. With x1 = 5 and x2 = 2 no x satisfies
  // x1 <= x < x2, so the expected picture is the untouched base: fill_rect must not swap its
  // corners.
  for (int x1 = -3; x1 <= 8; ++x1)
    for (int x2 = -2; x2 <= 9; x2 += 2)
      for (int y1 = -3; y1 <= 7; y1 += 2)
        for (int y2 = -1; y2 <= 8; y2 += 3) {
          Bitmap32 b = base;
          b.fill_rect(x1, y1, x2, y2, c);
          expect_each(
              base, b,
              [&](int x, int y, Argb old) {
                return (x >= x1 && x < x2 && y >= y1 && y < y2) ? c : old;
              },
              "fill_rect");
        }
}

TEST(Bitmap32, FillRectBlendedComposites) {
  const Bitmap32 base = pattern(6, 5);
  // The alphas cover both ends, 0 and 255, and two values between them.
  for (Argb c :
       {argb(0, 255, 0, 0), argb(26, 0, 0, 0), argb(200, 10, 250, 30), argb(255, 9, 9, 9)}) {
    Bitmap32 b = base;
    // The rectangle sticks out on the left and at the bottom of the 6 x 5 picture, so clipping
    // leaves columns 0 to 3 and rows 1 to 4.
    b.fill_rect_blended(-2, 1, 4, 99, c);
    expect_each(
        base, b, [&](int x, int y, Argb old) { return (x < 4 && y >= 1) ? blend(c, old) : old; },
        "fill_rect_blended " + to_hex(c));
  }
  // Over a transparent picture an opaque fill is the colour itself.
  Bitmap32 t(2, 2);
  t.fill_rect_blended(0, 0, 2, 2, kWhite);
  EXPECT_EQ(t, Bitmap32(2, 2, kWhite));
}

TEST(Bitmap32, LinesIncludeBothEndsInEitherOrderAndClip) {
  const Bitmap32 base = pattern(7, 6);
  const Argb c = rgb(240, 240, 240);
  // The ends run past both edges and come in either order, unlike the corners of fill_rect. Where
  // a equals z the line is a single pixel. The values -1 and 7 of `at` put the whole line outside
  // the picture.
  for (int a = -3; a <= 9; ++a)
    for (int z = -3; z <= 9; z += 2)
      for (int at = -1; at <= 7; ++at) {
        Bitmap32 h = base;
        h.hline(a, z, at, c);
        expect_each(
            base, h,
            [&](int x, int y, Argb old) {
              return (y == at && x >= std::min(a, z) && x <= std::max(a, z)) ? c : old;
            },
            "hline");
        Bitmap32 v = base;
        v.vline(at, a, z, c);
        expect_each(
            base, v,
            [&](int x, int y, Argb old) {
              return (x == at && y >= std::min(a, z) && y <= std::max(a, z)) ? c : old;
            },
            "vline");
      }
}

TEST(Bitmap32, LinesWithAlphaAreCompositedOpaqueLinesWritten) {
  // The title panel's shadow: (0, 0, 0, 60) over the band.
  Bitmap32 b(3, 10, rgb(200, 100, 50));
  // Black at alpha 60 adds nothing and leaves 255 - 60 = 195 parts of 255 of the band: 200 becomes
  // 153, 100 becomes 76 and 50 becomes 38.
  b.vline(1, 2, 7, argb(60, 0, 0, 0));
  for (int y = 0; y < 10; ++y) {
    const Argb expect = (y >= 2 && y <= 7) ? rgb(div255_round(200 * 195), div255_round(100 * 195),
                                                 div255_round(50 * 195))
                                           : rgb(200, 100, 50);
    EXPECT_EQ(b.pixel(1, y), expect) << y;
    // The column beside the line must stay as it was, since a vertical line is one pixel wide.
    EXPECT_EQ(b.pixel(0, y), rgb(200, 100, 50));
  }
  // An opaque line over a transparent picture is written as it is.
  Bitmap32 t(4, 1);
  t.hline(0, 3, 0, rgb(1, 2, 3));
  EXPECT_EQ(t, Bitmap32(4, 1, rgb(1, 2, 3)));
  // A line with alpha 0 changes nothing.
  Bitmap32 u = pattern(4, 4);
  const Bitmap32 before = u;
  u.hline(0, 3, 2, argb(0, 255, 255, 255));
  EXPECT_EQ(u, before);
}

TEST(Bitmap32, DrawOpaqueCopiesAllChannelsClippedAtEveryEdge) {
  const Bitmap32 base = pattern(6, 5, 255, 1);
  const Bitmap32 src = pattern(3, 4, -1, 2);  // random alpha: copied as it is
  // The offsets run from wholly outside on one side to wholly outside on the other. At ox = -4 the
  // three source columns fall on -4 to -2, and at ox = 6 they start just past the last column.
  for (int ox = -4; ox <= 7; ++ox)
    for (int oy = -5; oy <= 6; ++oy) {
      Bitmap32 b = base;
      b.draw(src, ox, oy);
      expect_each(
          base, b,
          [&](int x, int y, Argb old) {
            const int sx = x - ox, sy = y - oy;
            return (sx >= 0 && sy >= 0 && sx < 3 && sy < 4) ? src.pixel(sx, sy) : old;
          },
          "draw opaque at " + std::to_string(ox) + "," + std::to_string(oy));
    }
}

TEST(Bitmap32, DrawBlendCompositesWithTheSourceAlpha) {
  const Bitmap32 base = pattern(6, 5, 255, 3);
  Bitmap32 src = pattern(4, 3, -1, 4);
  // Random alphas may miss the two extremes, so one pixel is made fully transparent and one fully
  // opaque.
  src.set_pixel(0, 0, with_alpha(src.pixel(0, 0), 0));
  src.set_pixel(1, 0, with_alpha(src.pixel(1, 0), 255));
  // The mode is read from the picture being drawn, not from the one drawn onto: `b` keeps the mode
  // of `base`, which was never set to Blend.
  src.set_draw_mode(DrawMode::Blend);
  for (int ox = -4; ox <= 6; ox += 2)
    for (int oy = -3; oy <= 5; ++oy) {
      Bitmap32 b = base;
      b.draw(src, ox, oy);
      expect_each(
          base, b,
          [&](int x, int y, Argb old) {
            const int sx = x - ox, sy = y - oy;
            return (sx >= 0 && sy >= 0 && sx < 4 && sy < 3) ? blend(src.pixel(sx, sy), old) : old;
          },
          "draw blend");
    }
}

TEST(Bitmap32, DrawOntoItselfWorksOnACopy) {
  Bitmap32 b = pattern(4, 4);
  const Bitmap32 before = b;
  // Source and destination overlap. Copying in place from the top left would read pixels already
  // overwritten: (1, 1) takes the old (0, 0), then (2, 2) would take that same value instead of
  // the old (1, 1).
  b.draw(b, 1, 1);
  expect_each(
      before, b,
      [&](int x, int y, Argb old) { return (x >= 1 && y >= 1) ? before.pixel(x - 1, y - 1) : old; },
      "self draw");
}

TEST(Bitmap32, DrawEmptyPicturesDoNothing) {
  Bitmap32 b = pattern(3, 3);
  const Bitmap32 before = b;
  b.draw(Bitmap32(), 0, 0);
  b.draw(Bitmap32(0, 5), 0, 0);
  EXPECT_EQ(b, before);
  Bitmap32 e;
  e.draw(b, 0, 0);
  EXPECT_TRUE(e.empty());
}

TEST(Bitmap32, StretchByNearestNeighbour) {
  Bitmap32 src(2, 1);
  src.set_pixel(0, 0, rgb(1, 1, 1));
  src.set_pixel(1, 0, rgb(2, 2, 2));
  Bitmap32 wide(4, 1, kBlack);
  // The destination rectangle comes first, then the source. Column x reads source column ((2x + 1)
  // * 2) / (2 * 4), so x = 1 gives 6 / 8 = 0 and x = 2 gives 10 / 8 = 1.
  wide.draw(src, Rect{0, 0, 4, 1}, Rect{0, 0, 2, 1});
  EXPECT_EQ(wide.pixel(0, 0), rgb(1, 1, 1));
  EXPECT_EQ(wide.pixel(1, 0), rgb(1, 1, 1));
  EXPECT_EQ(wide.pixel(2, 0), rgb(2, 2, 2));
  EXPECT_EQ(wide.pixel(3, 0), rgb(2, 2, 2));

  // Shrinking takes the source pixel under each destination pixel's centre: 1 and 3 of 4.
  Bitmap32 four(4, 1);
  for (int x = 0; x < 4; ++x) four.set_pixel(x, 0, rgb(x, x, x));
  Bitmap32 two(2, 1, kBlack);
  two.draw(four, Rect{0, 0, 2, 1}, four.bounds());
  EXPECT_EQ(two.pixel(0, 0), rgb(1, 1, 1));
  EXPECT_EQ(two.pixel(1, 0), rgb(3, 3, 3));

  // Three to five: centres 0.3, 0.9, 1.5, 2.1, 2.7 -> 0, 0, 1, 2, 2.
  Bitmap32 three(3, 1);
  for (int x = 0; x < 3; ++x) three.set_pixel(x, 0, rgb(x, x, x));
  Bitmap32 five(5, 1, kBlack);
  five.draw(three, five.bounds(), three.bounds());
  const int expect5[] = {0, 0, 1, 2, 2};
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(five.pixel(x, 0), rgb(expect5[x], expect5[x], expect5[x])) << x;
}

TEST(Bitmap32, StretchOnlyTheWidthLikeTheTitleBand) {
  // The title band: the strip x 20..51, y 0..H-1 of the title button onto x 10..W-3, y 10..H+9.
  const int H = 32, W = 553;
  const Bitmap32 button = pattern(190, H, 255, 9);
  Bitmap32 panel(W, 44, kWhite);
  // Right and bottom are exclusive, hence W - 2 and H + 10 for a last column of W - 3 and a last
  // row of H + 9. Both rectangles are H high, so only the width is scaled, from 32 to W - 12 =
  // 541.
  panel.draw(button, Rect{10, 10, W - 2, H + 10}, Rect{20, 0, 52, H});
  for (int y = 0; y < 44; ++y) {
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= 10 && x <= W - 3 && y >= 10 && y <= H + 9;
      if (!inside) {
        ASSERT_EQ(panel.pixel(x, y), kWhite) << x << "," << y;
        continue;
      }
      // This is the pixel centre rule in whole numbers, doubled to avoid the half. At x = 10 it
      // gives 32 / 1082 = 0, source column 20; at x = 550 it gives 34592 / 1082 = 31, source
      // column 51.
      const int sx = 20 + ((2 * (x - 10) + 1) * 32) / (2 * (W - 12));
      ASSERT_EQ(panel.pixel(x, y), button.pixel(sx, y - 10)) << x << "," << y;  // rows one to one
    }
  }
  EXPECT_EQ(panel.pixel(10, 10), button.pixel(20, 0));
  EXPECT_EQ(panel.pixel(W - 3, H + 9), button.pixel(51, H - 1));
}

TEST(Bitmap32, StretchClipsAtEveryEdgeAndSkipsSourceOutside) {
  const Bitmap32 src = pattern(3, 2, 255, 11);
  const Bitmap32 base = pattern(5, 5, 255, 12);
  for (int ox = -7; ox <= 5; ++ox)
    for (int oy = -5; oy <= 5; ++oy) {
      Bitmap32 b = base;
      const Rect dst{ox, oy, ox + 6, oy + 4};  // 2x enlargement
      b.draw(src, dst, src.bounds());
      expect_each(
          base, b,
          [&](int x, int y, Argb old) {
            // This test must come before the division below. Integer division rounds towards zero,
            // so x - ox = -1 would give source column 0 and pass for a pixel inside.
            if (x < dst.left || x >= dst.right || y < dst.top || y >= dst.bottom) return old;
            return src.pixel((x - ox) / 2, (y - oy) / 2);
          },
          "stretch clip");
    }
  // A source rectangle partly outside the source: those destination pixels stay.
  Bitmap32 b = base;
  // The scale is one to one and the source has only columns 0 to 2. Destination columns 0 and 1
  // therefore receive source columns 1 and 2, while columns 2 and 3 keep their old pixels.
  b.draw(src, Rect{0, 0, 4, 2}, Rect{1, 0, 5, 2});  // source columns 1, 2, 3, 4
  expect_each(
      base, b,
      [&](int x, int y, Argb old) {
        if (y < 2 && x < 2) return src.pixel(x + 1, y);
        return old;
      },
      "source outside");
  // Empty rectangles draw nothing.
  Bitmap32 c = base;
  // First the destination has no width, then the source.
  c.draw(src, Rect{0, 0, 0, 3}, src.bounds());
  c.draw(src, Rect{0, 0, 3, 3}, Rect{1, 1, 1, 2});
  EXPECT_EQ(c, base);
}

TEST(Bitmap32, StretchUsesTheSourceDrawMode) {
  Bitmap32 src(1, 1, argb(128, 255, 255, 255));
  src.set_draw_mode(DrawMode::Blend);
  Bitmap32 b(2, 2, kBlack);
  b.draw(src, b.bounds(), src.bounds());
  EXPECT_EQ(b, Bitmap32(2, 2, rgb(128, 128, 128)));
  // The same source now overwrites: its alpha of 128 arrives unchanged, so the grey left by the
  // blended draw has no influence on the result.
  src.set_draw_mode(DrawMode::Opaque);
  b.draw(src, b.bounds(), src.bounds());
  EXPECT_EQ(b, Bitmap32(2, 2, argb(128, 255, 255, 255)));
}

TEST(Bitmap32, AlphaFromMaskIsTheMaskIntensity) {
  Bitmap32 p = pattern(4, 3, 255, 13);
  const Bitmap32 before = p;
  Bitmap32 mask = pattern(4, 3, -1, 14);
  // Three known pixels back up the comparison below, which itself relies on intensity() and could
  // not reveal a mistake there.
  mask.set_pixel(0, 0, kWhite);
  mask.set_pixel(1, 0, kBlack);
  mask.set_pixel(2, 0, argb(0, 255, 255, 255));  // the mask's own alpha plays no part
  p.set_alpha_from_mask(mask);
  expect_each(
      before, p,
      [&](int x, int y, Argb old) { return with_alpha(old, intensity(mask.pixel(x, y))); }, "mask");
  EXPECT_EQ(alpha_of(p.pixel(0, 0)), 255);
  EXPECT_EQ(alpha_of(p.pixel(1, 0)), 0);
  EXPECT_EQ(alpha_of(p.pixel(2, 0)), 255);

  // A smaller mask leaves the rest alone.
  Bitmap32 q = before;
  // The mask covers only pixels (0, 0) and (1, 0) of the 4 x 3 picture. Black has intensity 0, so
  // just those two become transparent, with their colours kept.
  q.set_alpha_from_mask(Bitmap32(2, 1, kBlack));
  expect_each(
      before, q,
      [&](int x, int y, Argb old) { return (x < 2 && y < 1) ? with_alpha(old, 0) : old; },
      "small mask");
}

TEST(Bitmap32, CategoryButtonCompositionEdgeCases) {
  // A bar button with colour white and a white skin: the bar button is at most 254.
  Bitmap32 skin(2, 1, kWhite);
  Bitmap32 p(2, 1, kBlack);
  const Argb c = rgb(255, 255, 255);
  for (int x = 0; x < 2; ++x) p.set_pixel(x, 0, modulate(c, skin.pixel(x, 0)));
  // White modulated by white gives 254, not 255, and the alpha channel is affected in the same way
  // as the colours.
  EXPECT_EQ(p.pixel(0, 0), 0xFEFEFEFEu);
  // A grey pixel of intensity 0 makes the unchosen button black; intensity 1 mixes.
  EXPECT_EQ(intensity(rgb(0, 1, 0)), 0);
  EXPECT_EQ(intensity(rgb(1, 1, 1)), 1);
  // Only the alpha is brought back to 255; the colour channels stay at 254.
  p.transform([](Argb v) { return with_alpha(v, 255); });
  EXPECT_EQ(p.pixel(1, 0), rgb(254, 254, 254));
}

TEST(Bitmap32, EqualityAndPrinting) {
  Bitmap32 a(2, 1, kBlack);
  Bitmap32 b(2, 1, kBlack);
  // Font and mode are made to differ on purpose, to show that equality ignores them.
  b.font().points = 30;
  b.set_draw_mode(DrawMode::Blend);
  EXPECT_EQ(a, b);  // pixels only
  b.set_pixel(1, 0, kWhite);
  EXPECT_NE(a, b);
  EXPECT_EQ(first_difference(a, b), "pixel (1, 0): FF000000 vs FFFFFFFF");
  EXPECT_EQ(first_difference(a, a), "");
  // Size is compared before pixels: the first pixels differ here too, black against transparent,
  // yet the size is what gets reported.
  EXPECT_EQ(first_difference(a, Bitmap32(1, 1)), "size 2 x 1 vs 1 x 1");
  std::ostringstream os;
  os << b;
  EXPECT_EQ(os.str(), "2 x 1\n  FF000000 FFFFFFFF");
  // Leading zeros are kept, so a colour is printed with eight digits even when its alpha is 0.
  EXPECT_EQ(to_hex(0x0012ABCDu), "0012ABCD");
}

TEST(Bitmap32, RowsGiveDirectAccess) {
  Bitmap32 b(3, 2, kBlack);
  // The row refers to the picture's own pixels, so the write through `r` below must show up in
  // pixel(2, 1).
  auto r = b.row(1);
  ASSERT_EQ(r.size(), 3u);
  r[2] = kWhite;
  EXPECT_EQ(b.pixel(2, 1), kWhite);
  // The const reference checks that a row can also be read from a picture that may not be changed.
  const Bitmap32& cb = b;
  EXPECT_EQ(cb.row(0)[0], kBlack);
}

}  // namespace
}  // namespace cdmenu::gfx
