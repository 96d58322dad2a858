// The pixel arithmetic of colour.hpp, checked exhaustively against the formulas written out
// in real numbers.

#include "gfx/colour.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace cdmenu::gfx {
namespace {

// Compares the integer pixel functions with the same formulas computed in doubles or written as
// shifts. Where the rule is rounding to nearest, round_nearest or a half-unit tolerance gives the
// expected value; modulate and intensity are held to a truncating shift by 8 instead. Small ranges
// are swept by nested loops, and blends of arbitrary pixels draw from a generator with a fixed
// seed, so a failure repeats on the next run.
int round_nearest(double v) {
  // A bare cast would truncate. Which way a half goes never matters here: a whole number over 255
  // cannot end in exactly .5, because 255 is odd.
  return static_cast<int>(std::floor(v + 0.5));
}

TEST(Colour, PacksAndUnpacksChannels) {
  constexpr Argb c = argb(1, 2, 3, 4);
  // These checks run while compiling, so the functions must stay constexpr or the test no longer
  // builds.
  static_assert(c == 0x01020304u);
  static_assert(alpha_of(c) == 1 && red_of(c) == 2 && green_of(c) == 3 && blue_of(c) == 4);
  static_assert(rgb(91, 91, 91) == 0xFF5B5B5Bu);
  static_assert(with_alpha(0xFF102030u, 0x40) == 0x40102030u);
}

TEST(Colour, Div255RoundsToNearestEverywhere) {
  // The switch from 0 to 1 falls between 127 (0.498) and 128 (0.502). One blended channel sums to
  // at most 255 * 255, so the sweep reaches twice that.
  for (int x = 0; x <= 255 * 255 * 2; ++x) {
    ASSERT_EQ(div255_round(x), round_nearest(x / 255.0)) << x;
  }
}

TEST(Blend, AlphaZeroLeavesTheDestinationUnchanged) {
  std::mt19937 rng(1);
  for (int i = 0; i < 10000; ++i) {
    // The source keeps random colour bits, which must not leak into the result.
    const Argb src = with_alpha(rng(), 0);
    const Argb dst = rng();
    ASSERT_EQ(blend(src, dst), dst);
  }
}

TEST(Blend, OpaqueSourceIsTheSource) {
  std::mt19937 rng(2);
  for (int i = 0; i < 10000; ++i) {
    const Argb src = with_alpha(rng(), 255);
    const Argb dst = rng();
    ASSERT_EQ(blend(src, dst), src);
  }
}

TEST(Blend, OverAnOpaqueDestinationFollowsTheDesignFormulaRounded) {
  // result = src * a + dst * (1 - a), a = A / 255, rounded to nearest; alpha stays 255.
  for (int a = 0; a <= 255; ++a) {
    for (int s = 0; s <= 255; ++s) {
      // Steps of 3 keep the sweep short and still hit both 0 and 255.
      for (int d = 0; d <= 255; d += 3) {
        // Each channel gets its own values, so swapped channels would show up.
        const Argb out = blend(argb(a, s, 255 - s, s / 2), argb(255, d, d / 3, 255 - d));
        const auto expect = [&](int sv, int dv) {
          return round_nearest((sv * a + dv * (255.0 - a)) / 255.0);
        };
        ASSERT_EQ(alpha_of(out), 255);
        ASSERT_EQ(red_of(out), expect(s, d)) << a << " " << s << " " << d;
        ASSERT_EQ(green_of(out), expect(255 - s, d / 3));
        ASSERT_EQ(blue_of(out), expect(s / 2, 255 - d));
      }
    }
  }
}

TEST(Blend, InBetweenExamples) {
  // The bar's darkened band: (0, 0, 0, 26) over grey 91 gives round(91 * 229 / 255) = 82.
  EXPECT_EQ(blend(argb(26, 0, 0, 0), rgb(91, 91, 91)), rgb(82, 82, 82));
  // Half-transparent white over black.
  EXPECT_EQ(blend(argb(128, 255, 255, 255), kBlack), rgb(128, 128, 128));
  EXPECT_EQ(blend(argb(127, 255, 255, 255), kBlack), rgb(127, 127, 127));
  // Alpha 120 white over black: 120.
  EXPECT_EQ(blend(argb(120, 255, 255, 255), kBlack), rgb(120, 120, 120));
}

TEST(Blend, OverATransparentDestinationIsTheSource) {
  std::mt19937 rng(3);
  for (int i = 0; i < 10000; ++i) {
    const Argb src = rng();
    const Argb dst = with_alpha(rng(), 0);
    // The rule for a zero source alpha wins even when both pixels are transparent: the destination
    // comes back with its colour bits intact.
    ASSERT_EQ(blend(src, dst), alpha_of(src) == 0 ? dst : src);
  }
}

TEST(Blend, OverATranslucentDestinationIsPorterDuffOver) {
  std::mt19937 rng(4);
  for (int i = 0; i < 200000; ++i) {
    const Argb src = rng();
    const Argb dst = rng();
    const double a = alpha_of(src) / 255.0;
    const double da = alpha_of(dst) / 255.0;
    const Argb out = blend(src, dst);
    // Leaving early also keeps out_a above zero for the division in ch.
    if (alpha_of(src) == 0) {
      ASSERT_EQ(out, dst);
      continue;
    }
    const double out_a = a + da * (1 - a);
    ASSERT_NEAR(alpha_of(out), out_a * 255, 0.5 + 1e-9);
    // Colours are not premultiplied, so the sum is divided by the resulting alpha. With both
    // alphas 51, out_a is 0.2 + 0.2 * 0.8 = 0.36; red 255 over red 0 then gives 51 / 0.36, about
    // 142.
    const auto ch = [&](int s, int d) { return (s * a + d * da * (1 - a)) / out_a; };
    ASSERT_NEAR(red_of(out), ch(red_of(src), red_of(dst)), 0.5 + 1e-9);
    ASSERT_NEAR(green_of(out), ch(green_of(src), green_of(dst)), 0.5 + 1e-9);
    ASSERT_NEAR(blue_of(out), ch(blue_of(src), blue_of(dst)), 0.5 + 1e-9);
  }
}

TEST(Blend, ScaledAlphaMultipliesAndRounds) {
  // alpha = round(A * m / 255)
  EXPECT_EQ(blend_scaled(argb(120, 255, 255, 255), kBlack, 255), rgb(120, 120, 120));
  EXPECT_EQ(blend_scaled(argb(120, 255, 255, 255), kBlack, 0), kBlack);
  // round(120 * 128 / 255) = 60
  EXPECT_EQ(blend_scaled(argb(120, 255, 255, 255), kBlack, 128), rgb(60, 60, 60));
  EXPECT_EQ(blend_scaled(kWhite, kBlack, 200), rgb(200, 200, 200));
}

// The shift divides by 256 and drops the remainder, so no channel can exceed 254: 100 * 255 =
// 25500 gives 99, and 50 * 2 gives 0.
TEST(Modulate, ShiftsEachChannelIncludingAlpha) {
  EXPECT_EQ(modulate(kWhite, kWhite), 0xFEFEFEFEu);  // the white-tint edge case: 254
  EXPECT_EQ(modulate(kBlack, kWhite), 0xFE000000u);
  EXPECT_EQ(modulate(argb(255, 200, 100, 50), argb(255, 128, 255, 2)),
            argb(254, (200 * 128) >> 8, (100 * 255) >> 8, (50 * 2) >> 8));
  for (int x = 0; x <= 255; ++x) {
    for (int y = 0; y <= 255; ++y) {
      const Argb m = modulate(argb(x, y, x, 255 - x), argb(y, x, 255 - y, y));
      ASSERT_EQ(alpha_of(m), (x * y) >> 8);
      ASSERT_EQ(red_of(m), (y * x) >> 8);
      ASSERT_EQ(green_of(m), (x * (255 - y)) >> 8);
      ASSERT_EQ(blue_of(m), ((255 - x) * y) >> 8);
    }
  }
}

TEST(Combine, WeightsAndRoundsToNearest) {
  const Argb x = argb(10, 200, 0, 255);
  const Argb y = argb(250, 0, 100, 1);
  // The weight belongs to the first pixel, and alpha is mixed like any other channel.
  EXPECT_EQ(combine(x, y, 255), x);
  EXPECT_EQ(combine(x, y, 0), y);
  for (int w = 0; w <= 255; ++w) {
    for (int a = 0; a <= 255; ++a) {
      for (int b = 0; b <= 255; b += 5) {
        const Argb c = combine(argb(a, b, a, 255), argb(b, a, 0, b), w);
        const auto expect = [&](int p, int q) {
          return round_nearest((p * w + q * (255.0 - w)) / 255.0);
        };
        ASSERT_EQ(alpha_of(c), expect(a, b));
        ASSERT_EQ(red_of(c), expect(b, a));
        ASSERT_EQ(green_of(c), expect(a, 0));
        ASSERT_EQ(blue_of(c), expect(255, b));
      }
    }
  }
  // The grey bar button: 180/255 of the grey picture and 75/255 of the colour.
  EXPECT_EQ(combine(rgb(128, 128, 128), rgb(255, 0, 0), 180),
            rgb(round_nearest((128 * 180 + 255 * 75) / 255.0), round_nearest(128 * 180 / 255.0),
                round_nearest(128 * 180 / 255.0)));
}

TEST(Intensity, WeighsTheChannelsAndIgnoresAlpha) {
  EXPECT_EQ(intensity(kWhite), 255);
  EXPECT_EQ(intensity(kBlack), 0);
  EXPECT_EQ(intensity(argb(0, 255, 255, 255)), 255);
  EXPECT_EQ(intensity(rgb(255, 0, 0)), (61 * 255) >> 8);   // 60
  EXPECT_EQ(intensity(rgb(0, 255, 0)), (174 * 255) >> 8);  // 173
  EXPECT_EQ(intensity(rgb(0, 0, 255)), (21 * 255) >> 8);   // 20
  // Each product alone is below 256, so the sum must be taken before the shift; shifting them one
  // by one would give 0.
  EXPECT_EQ(intensity(rgb(1, 1, 1)), 1);                   // (61 + 174 + 21) >> 8
  EXPECT_EQ(intensity(rgb(4, 0, 0)), 0);                   // 244 >> 8: a dark red counts as black
}

}  // namespace
}  // namespace cdmenu::gfx
