// Fonts and text: what the rules fix (sizes, metrics, faces, where text lands, which colours
// it writes, clipping), not a font's exact glyph pixels.

#include "gfx/fonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include "gfx/bitmap32.hpp"
#include "support/temp_disc.hpp"

namespace cdmenu::gfx {
namespace {

const Font kArial9{"Arial", 9, FontStyle::Regular};
const Font kArial9Bold{"Arial", 9, FontStyle::Bold};
const Font kMyriad12Bold{"MyriadPro-BoldCond", 12, FontStyle::Bold};
const Font kMyriad16{"MyriadPro-BoldCond", 16, FontStyle::Regular};

// Windows-1250: "Ąś" (the text of row_unit), "ŚRODOWISKO", "zażółć gęślą jaźń".
const std::string kAs = "\xA5\x9C";
const std::string kSrodowisko = "\x8CRODOWISKO";
const std::string kPolish = "za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";

// The box that holds every pixel differing from the background; empty when none does.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom inclusive
  bool none() const { return right < 0; }
};
Ink ink(const Bitmap32& b, Argb background) {
  Ink k;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) != background) {
        k.left = std::min(k.left, x);
        k.right = std::max(k.right, x);
        k.top = std::min(k.top, y);
        k.bottom = std::max(k.bottom, y);
      }
  return k;
}

// The window of `big` with its corner at (x, y), w x h.
Bitmap32 crop(const Bitmap32& big, int x, int y, int w, int h) {
  Bitmap32 out(w, h);
  out.draw(big, -x, -y);
  return out;
}

TEST(Fonts, PointsToPixelsIsMulDivAt96Dpi) {
  EXPECT_EQ(points_to_pixels(9), 12);
  EXPECT_EQ(points_to_pixels(12), 16);
  EXPECT_EQ(points_to_pixels(14), 19);  // 18.67
  EXPECT_EQ(points_to_pixels(16), 21);  // 21.33
  EXPECT_EQ(points_to_pixels(20), 27);  // 26.67
  EXPECT_EQ(points_to_pixels(10), 13);  // 13.33
  EXPECT_EQ(points_to_pixels(3), 4);    // exactly 4
  EXPECT_EQ(points_to_pixels(0), 0);
  EXPECT_EQ(points_to_pixels(-9), -12);
  EXPECT_EQ(points_to_pixels(16 * 16), 341);  // the supersampled size of 16 points
}

TEST(Fonts, ArialIsLiberationSansAndCourierNewLiberationMono) {
  auto& lib = FontLibrary::instance();
  const FaceInfo regular = lib.resolve("Arial", FontStyle::Regular);
  EXPECT_EQ(regular.family_name, "Liberation Sans");
  EXPECT_EQ(regular.style_name, "Regular");
  EXPECT_FALSE(regular.emboldened);
  const FaceInfo bold = lib.resolve("arial", FontStyle::Bold);  // case is ignored
  EXPECT_EQ(bold.family_name, "Liberation Sans");
  EXPECT_EQ(bold.style_name, "Bold");
  EXPECT_FALSE(bold.emboldened);
  EXPECT_EQ(lib.resolve("Courier New", FontStyle::Regular).family_name, "Liberation Mono");
}

TEST(Fonts, UnregisteredMyriadIsLiberationSansNarrowBold) {
  auto& lib = FontLibrary::instance();
  ASSERT_FALSE(lib.is_registered("MyriadPro-BoldCond"));
  for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
    const FaceInfo f = lib.resolve("MyriadPro-BoldCond", style);
    EXPECT_EQ(f.family_name, "Liberation Sans Narrow");
    EXPECT_EQ(f.style_name, "Bold");
    EXPECT_FALSE(f.registered);
    EXPECT_FALSE(f.emboldened);
    EXPECT_NE(f.file.find("LiberationSansNarrow-Bold"), std::string::npos) << f.file;
  }
}

TEST(Fonts, TextHeightIsTheWindowsCellHeight) {
  // ceil(1854 * 12 / 2048) + ceil(434 * 12 / 2048) = 11 + 3
  EXPECT_EQ(text_height(kArial9), 14);
  EXPECT_EQ(ascent(kArial9), 11);
  EXPECT_EQ(text_height(kArial9Bold), 14);
  Bitmap32 b;
  b.font() = kArial9;
  EXPECT_EQ(b.text_height(), 14);
  // Liberation Sans at 16 px: ceil(14.48) + ceil(3.39) = 15 + 4.
  EXPECT_EQ(text_height(Font{"Arial", 12, FontStyle::Regular}), 19);
}

TEST(Fonts, TextWidthIsAdditiveAndEmptyIsZero) {
  for (const Font& f : {kArial9, kArial9Bold, kMyriad12Bold, kMyriad16}) {
    EXPECT_EQ(text_width(f, ""), 0);
    const std::string parts[] = {"Total", " ", "Commander", kAs, "7.04a", kPolish, "W"};
    std::string all;
    int sum = 0;
    for (const std::string& p : parts) {
      const int w = text_width(f, p);
      EXPECT_GT(w, 0) << p;
      all += p;
      sum += w;
      EXPECT_EQ(text_width(f, all), sum) << all;
    }
  }
  // Whole pixels, measured at the normal size: "ii" is twice "i".
  EXPECT_EQ(text_width(kArial9, "iiii"), 4 * text_width(kArial9, "i"));
}

TEST(Fonts, WidthsOfTheDesignLabels) {
  // The design's labels are as wide as their captions in Arial bold 12 pixels.
  EXPECT_EQ(text_width(kArial9Bold, "pomoc"), 39);
  EXPECT_EQ(text_width(kArial9Bold, "redakcja"), 50);
  EXPECT_EQ(text_width(kArial9Bold, "licencja:"), 47);
  // The design gives 113 and 74 for these two, the only ones with a space; we measure one
  // pixel less (the space is 3 pixels here; Arial's hinted space may well be 4).
  EXPECT_NEAR(text_width(kArial9Bold, "wydania archiwalne"), 113, 1);
  EXPECT_NEAR(text_width(kArial9Bold, "archiwum cd"), 74, 1);
}

TEST(Fonts, BoldIsWiderAndBitmapMeasuresInItsFont) {
  EXPECT_GT(text_width(kArial9Bold, "Program"), text_width(kArial9, "Program"));
  Bitmap32 b;
  b.font() = kArial9Bold;
  EXPECT_EQ(b.text_width("Program"), text_width(kArial9Bold, "Program"));
}

class RegisteredFont : public ::testing::Test {
 protected:
  void TearDown() override {
    FontLibrary::instance().remove_font_file("MyriadPro-BoldCond");
    FontLibrary::instance().remove_font_file("Test Face");
  }
  static std::string serif() {
    return FontLibrary::instance().resolve("Times New Roman", FontStyle::Regular).file;
  }
};

TEST_F(RegisteredFont, AFileServesItsFamilyUntilRemoved) {
  auto& lib = FontLibrary::instance();
  const std::string file = serif();
  ASSERT_FALSE(file.empty());
  const int narrow = text_width(kMyriad16, "Registered");
  ASSERT_TRUE(lib.add_font_file("MyriadPro-BoldCond", file));
  EXPECT_TRUE(lib.is_registered("myriadpro-boldcond"));
  const FaceInfo f = lib.resolve("MyriadPro-BoldCond", FontStyle::Regular);
  EXPECT_TRUE(f.registered);
  EXPECT_EQ(f.family_name, "Liberation Serif");
  EXPECT_EQ(f.file, file);
  const int registered = text_width(kMyriad16, "Registered");
  EXPECT_NE(registered, narrow);
  EXPECT_EQ(registered, text_width(Font{"Times New Roman", 16, FontStyle::Regular}, "Registered"));

  lib.remove_font_file("MyriadPro-BoldCond");
  EXPECT_FALSE(lib.is_registered("MyriadPro-BoldCond"));
  EXPECT_EQ(lib.resolve("MyriadPro-BoldCond", FontStyle::Regular).family_name,
            "Liberation Sans Narrow");
  EXPECT_EQ(text_width(kMyriad16, "Registered"), narrow);
  lib.remove_font_file("MyriadPro-BoldCond");  // nothing registered: nothing happens
}

TEST_F(RegisteredFont, TheFileIsReadAtRegistration) {
  const test_support::TempDisc folder;
  const std::string copy = folder.path("font_copy.ttf").string();
  std::filesystem::copy_file(serif(), copy, std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(FontLibrary::instance().add_font_file("Test Face", copy));
  std::filesystem::remove(copy);
  const Font f{"Test Face", 12, FontStyle::Regular};
  EXPECT_GT(text_width(f, "still there"), 0);
  Bitmap32 b(100, 30, kBlack);
  b.font() = f;
  b.draw_text(0, 0, "x", kWhite);
  EXPECT_FALSE(ink(b, kBlack).none());
}

TEST_F(RegisteredFont, MissingOrBrokenFilesAreRefused) {
  auto& lib = FontLibrary::instance();
  EXPECT_FALSE(lib.add_font_file("MyriadPro-BoldCond", "/nonexistent/MyriadPro-BoldCond.otf"));
  const test_support::TempDisc folder;
  const std::string junk = folder.path("not_a_font.otf").string();
  { std::ofstream(junk) << "this is not a font"; }
  EXPECT_FALSE(lib.add_font_file("MyriadPro-BoldCond", junk));
  const std::string empty = folder.path("empty.otf").string();
  { std::ofstream(empty).flush(); }
  EXPECT_FALSE(lib.add_font_file("MyriadPro-BoldCond", empty));
  EXPECT_FALSE(lib.is_registered("MyriadPro-BoldCond"));
  EXPECT_EQ(lib.resolve("MyriadPro-BoldCond", FontStyle::Bold).family_name,
            "Liberation Sans Narrow");
  std::filesystem::remove(junk);
  std::filesystem::remove(empty);
}

// A real font followed by zeros up to beyond the bound: FreeType would take it, but it is
// refused before it is read.
TEST_F(RegisteredFont, AFileBeyondTheBoundIsRefusedUnread) {
  const test_support::TempDisc folder;
  const std::string copy = folder.path("font_padded.ttf").string();
  std::filesystem::copy_file(serif(), copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(copy, FontLibrary::kMaxFontFileBytes);
  EXPECT_TRUE(FontLibrary::instance().add_font_file("Test Face", copy));
  FontLibrary::instance().remove_font_file("Test Face");
  std::filesystem::resize_file(copy, FontLibrary::kMaxFontFileBytes + 1);
  EXPECT_FALSE(FontLibrary::instance().add_font_file("Test Face", copy));
  EXPECT_FALSE(FontLibrary::instance().is_registered("Test Face"));
  std::filesystem::remove(copy);
}

TEST_F(RegisteredFont, BoldOfARegularOnlyFaceIsEmboldened) {
  auto& lib = FontLibrary::instance();
  ASSERT_TRUE(lib.add_font_file("Test Face", serif()));
  const Font regular{"Test Face", 12, FontStyle::Regular};
  const Font bold{"Test Face", 12, FontStyle::Bold};
  EXPECT_FALSE(lib.resolve("Test Face", FontStyle::Regular).emboldened);
  EXPECT_TRUE(lib.resolve("Test Face", FontStyle::Bold).emboldened);
  // 16 px: one pixel wider per glyph.
  EXPECT_EQ(text_width(bold, "abcde"), text_width(regular, "abcde") + 5);
  Bitmap32 r(200, 30, kBlack), b(200, 30, kBlack);
  r.font() = regular;
  b.font() = bold;
  r.draw_text(0, 0, "Iiiii", kWhite);
  b.draw_text(0, 0, "Iiiii", kWhite);
  const auto count = [](const Bitmap32& p) {
    return std::count(p.pixels().begin(), p.pixels().end(), kWhite);
  };
  EXPECT_GT(count(b), count(r));
}

// ---- plain text ------------------------------------------------------------------------------

TEST(PlainText, WritesOnlyTheExactColourInsideTheCell) {
  const Argb background = rgb(232, 232, 232);
  for (const Font& f : {kArial9, kArial9Bold, kMyriad16}) {
    for (Argb colour : {kBlack, argb(100, 10, 200, 30), rgb(255, 0, 0)}) {
      Bitmap32 b(300, 60, background);
      b.font() = f;
      const std::string text = "Hamburg 1234 " + kPolish;  // nothing above the cell
      b.draw_text(20, 10, text, colour);
      std::set<Argb> seen(b.pixels().begin(), b.pixels().end());
      EXPECT_EQ(seen, (std::set<Argb>{background, colour})) << f.family;
      const Ink k = ink(b, background);
      EXPECT_GE(k.left, 20);
      EXPECT_GE(k.top, 10);
      EXPECT_LT(k.bottom, 10 + text_height(f));
      EXPECT_LT(k.right, 20 + text_width(f, text));
    }
  }
}

TEST(PlainText, TheBaselineIsTopPlusAscent) {
  for (const Font& f : {kArial9, kMyriad16}) {
    Bitmap32 caps(200, 60, kBlack), desc(200, 60, kBlack);
    caps.font() = f;
    desc.font() = f;
    caps.draw_text(5, 7, "HIMEX", kWhite);
    desc.draw_text(5, 7, "gjpqy", kWhite);
    const int baseline = 7 + ascent(f);
    EXPECT_EQ(ink(caps, kBlack).bottom, baseline - 1) << f.family;  // capitals sit on it
    EXPECT_GE(ink(desc, kBlack).bottom, baseline + 1);              // descenders hang below
    // Capitals are roughly 0.72 em tall.
    const int em = points_to_pixels(f.points);
    EXPECT_NEAR(ink(caps, kBlack).bottom - ink(caps, kBlack).top + 1, em * 0.72, 1.5);
  }
}

TEST(PlainText, AccentedCapitalsOvershootTheCellByAtMostOnePixel) {
  // Hinting rounds the accents of Polish capitals up to 12 pixels above the baseline, one
  // more than Arial's Windows ascent (10.86 -> 11); like GDI, plain text does not clip them.
  Bitmap32 b(300, 40, kBlack);
  b.font() = kArial9;
  b.draw_text(10, 10, "\x8C\xA3\xD3\x8F\xAF\xC6\xD1", kWhite);  // ŚŁÓŹŻĆŃ
  EXPECT_GE(ink(b, kBlack).top, 9);
}

TEST(PlainText, ClippedAtEveryEdgeLikeACropOfTheWholeDrawing) {
  Bitmap32 whole(400, 60, kBlack);
  whole.font() = kArial9Bold;
  const std::string text = "Clip Me " + kPolish;
  whole.draw_text(100, 20, text, kWhite);
  for (int ox : {-150, -107, -100, -3, 0, 5, 40, 80}) {
    for (int oy : {-20, -12, -5, 0, 3, 9, 14}) {
      Bitmap32 small(30, 12, kBlack);
      small.font() = kArial9Bold;
      small.draw_text(ox, oy, text, kWhite);
      const Bitmap32 expect = crop(whole, 100 - ox, 20 - oy, 30, 12);
      ASSERT_EQ(small, expect) << ox << "," << oy << ": " << first_difference(small, expect);
    }
  }
}

TEST(PlainText, EmptyTextAndEmptyPicturesAreHarmless) {
  Bitmap32 b(10, 10, kBlack);
  b.draw_text(0, 0, "", kWhite);
  EXPECT_EQ(b, Bitmap32(10, 10, kBlack));
  Bitmap32 e;
  e.draw_text(0, 0, "text", kWhite);
  e.draw_text_antialiased(0, 0, "text", kWhite);
  EXPECT_TRUE(e.empty());
}

TEST(PlainText, FiveHundredNamesDrawQuickly) {
  // The program list is redrawn on every pointer move; plain text must be cheap once the
  // glyphs are cached. (The precise figure comes from bench/gfx_text_bench.cpp.)
  Bitmap32 list(190, 500 * 18);
  list.font() = kArial9;
  const std::string name = "Program numer " + kPolish;
  for (int i = 0; i < 500; ++i) list.draw_text(14, i * 18 + 2, name, kBlack);  // warm the cache
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 500; ++i) list.draw_text(14, i * 18 + 2, name, kBlack);
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
  }
  EXPECT_LT(best, 20.0);  // loose: sanitiser builds and a busy machine run here too
}

// ---- antialiased text ------------------------------------------------------------------------

TEST(AntialiasedText, CoverageBlendsTheColourWithinItsAlpha) {
  // White at alpha 120 over opaque black: every pixel is grey between 0 and 120, and
  // over opaque white black at alpha 120 never goes below 135.
  Bitmap32 b(200, 30, kBlack);
  b.font() = kMyriad12Bold;
  b.draw_text_antialiased(4, 3, kSrodowisko, argb(120, 255, 255, 255));
  std::set<int> levels;
  for (Argb p : b.pixels()) {
    ASSERT_EQ(alpha_of(p), 255);
    ASSERT_EQ(red_of(p), green_of(p));
    ASSERT_EQ(red_of(p), blue_of(p));
    ASSERT_LE(red_of(p), 120);
    levels.insert(red_of(p));
  }
  EXPECT_TRUE(levels.count(120)) << "full coverage somewhere";
  EXPECT_GT(levels.size(), 5u) << "antialiased edges";

  Bitmap32 w(200, 30, kWhite);
  w.font() = kMyriad12Bold;
  w.draw_text_antialiased(4, 3, kSrodowisko, argb(120, 0, 0, 0));
  for (Argb p : w.pixels()) ASSERT_GE(red_of(p), 135);
}

TEST(AntialiasedText, EveryPixelIsABlendOfTheColourAtSomeCoverage) {
  const Argb colour = argb(200, 255, 40, 0);
  const Argb background = rgb(10, 60, 110);
  Bitmap32 b(220, 40, background);
  b.font() = kMyriad16;
  b.draw_text_antialiased(3, 5, "Adobe Reader 7.0 " + kPolish, colour);
  std::set<Argb> possible;
  for (int m = 0; m <= 255; ++m) possible.insert(blend_scaled(colour, background, m));
  for (Argb p : b.pixels()) ASSERT_TRUE(possible.count(p)) << to_hex(p);
  EXPECT_TRUE(std::count(b.pixels().begin(), b.pixels().end(), blend(colour, background)) > 0);
}

TEST(AntialiasedText, OpaqueWhiteReachesFullWhite) {
  Bitmap32 b(200, 30, kBlack);
  b.font() = kMyriad12Bold;
  b.draw_text_antialiased(0, 0, "GRAFIKA", kWhite);
  EXPECT_GT(std::count(b.pixels().begin(), b.pixels().end(), kWhite), 10);
}

TEST(AntialiasedText, StaysInItsCellRightOfXAndBelowY) {
  for (const Font& f :
       {kArial9, kMyriad12Bold, kMyriad16, Font{"MyriadPro-BoldCond", 20, FontStyle::Regular}}) {
    Bitmap32 b(400, 80, kBlack);
    b.font() = f;
    const std::string text = kSrodowisko + " " + kPolish + " jgq";
    b.draw_text_antialiased(30, 20, text, kWhite);
    const Ink k = ink(b, kBlack);
    ASSERT_FALSE(k.none());
    EXPECT_GE(k.left, 30) << f.points;
    EXPECT_GE(k.top, 20) << f.points;
    // The supersampled layout may differ from the normal size by a pixel or two over a line.
    EXPECT_LE(k.right, 30 + text_width(f, text) + 2) << f.points;
    EXPECT_LE(k.bottom, 20 + text_height(f)) << f.points;
  }
}

TEST(AntialiasedText, TheBaselineMatchesThePlainText) {
  Bitmap32 b(200, 60, kBlack);
  b.font() = kMyriad16;
  b.draw_text_antialiased(5, 7, "HIMEX", kWhite);
  const Ink k = ink(b, kBlack);
  // Capitals end on the baseline (7 + ascent), give or take the 1/16 pixel of the layout.
  EXPECT_NEAR(k.bottom, 7 + ascent(kMyriad16) - 1, 1);
}

TEST(AntialiasedText, ClippedAtEveryEdgeLikeACropOfTheWholeDrawing) {
  Bitmap32 whole(400, 80, kBlack);
  whole.font() = kMyriad16;
  const std::string text = "Clip " + kSrodowisko;
  whole.draw_text_antialiased(120, 30, text, argb(200, 255, 255, 255));
  for (int ox : {-170, -121, -120, -9, 0, 7, 50, 100}) {
    for (int oy : {-30, -22, -8, 0, 3, 10, 19}) {
      Bitmap32 small(40, 20, kBlack);
      small.font() = kMyriad16;
      small.draw_text_antialiased(ox, oy, text, argb(200, 255, 255, 255));
      const Bitmap32 expect = crop(whole, 120 - ox, 30 - oy, 40, 20);
      ASSERT_EQ(small, expect) << ox << "," << oy << ": " << first_difference(small, expect);
    }
  }
}

TEST(AntialiasedText, NameWiderThanThePictureIsCutOnTheLeft) {
  // The bar button's label ends at x = 84; a wide one starts left of the picture.
  const std::string name = "OPROGRAMOWANIE U\xAFYTKOWE";
  Bitmap32 q(90, 30, kBlack);
  q.font() = kMyriad12Bold;
  const int w = q.text_width(name);
  ASSERT_GT(w, 84);
  q.draw_text_antialiased(84 - w, 10, name, kWhite);
  const Ink k = ink(q, kBlack);
  EXPECT_EQ(k.left, 0);
  EXPECT_LE(k.right, 86);
}

TEST(AntialiasedText, PositionsAtTheEndsOfTheIntRangeDrawNothing) {
  // A label ending at a column starts at column - width, and a width is held at INT_MAX: such
  // positions lie far outside the picture and must neither overflow nor draw.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {kMin, 0}, {kMin + 1, 0}, {84 - kMax, 10}, {kMax, 0}, {0, kMin}, {0, kMax}}) {
    Bitmap32 b(90, 30, kBlack);
    b.font() = kMyriad12Bold;
    b.draw_text_antialiased(x, y, "GRAFIKA", kWhite);
    EXPECT_EQ(b, Bitmap32(90, 30, kBlack)) << x << "," << y;
  }
}

TEST(AntialiasedText, OverATransparentPictureTheAlphaIsTheCoverage) {
  Bitmap32 b(120, 30);
  b.font() = kMyriad12Bold;
  b.draw_text_antialiased(2, 2, "ABC", argb(128, 255, 255, 255));
  bool any = false;
  for (Argb p : b.pixels()) {
    if (p == kTransparent) continue;
    any = true;
    ASSERT_EQ(p & 0xFFFFFFu, 0xFFFFFFu) << to_hex(p);  // the colour itself...
    ASSERT_LE(alpha_of(p), 128);                       // ...at most at its own alpha
  }
  EXPECT_TRUE(any);
}

TEST(AntialiasedText, AlphaZeroDrawsNothing) {
  Bitmap32 b(100, 30, kBlack);
  b.font() = kMyriad12Bold;
  b.draw_text_antialiased(0, 0, "ABC", argb(0, 255, 255, 255));
  EXPECT_EQ(b, Bitmap32(100, 30, kBlack));
}

}  // namespace
}  // namespace cdmenu::gfx
