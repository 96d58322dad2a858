// The three pictures of a category, pixel by pixel: the tint of each skin, the black rule of
// the grey skin, the masks, and the labels that end at a fixed column.

#include "nav/category_pictures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "gfx/bitmap32.hpp"
#include "text/cp1250.hpp"

namespace cdmenu::nav {
namespace {

using gfx::Argb;
using gfx::argb;
using gfx::Bitmap32;
using gfx::rgb;

// The pictures made for one category.
struct Composed {
  Bitmap32 chosen;
  Bitmap32 normal;
  Bitmap32 title;
};

struct SkinSet {
  Bitmap32 przycisk;
  Bitmap32 przycisk_szary;
  Bitmap32 przycisk_alfa;
  Bitmap32 dprzycisk;
  Bitmap32 dprzycisk_alfa;

  Composed compose(Argb kolor, std::string_view label_utf8) const {
    std::vector<Bitmap32> przyciski;
    std::vector<Bitmap32> dprzyciski;
    const Skins skins{przycisk, przycisk_szary, przycisk_alfa, dprzycisk, dprzycisk_alfa};
    compose_category_pictures(skins, kolor, text::from_utf8(label_utf8), przyciski, dprzyciski);
    EXPECT_EQ(przyciski.size(), 2u);
    EXPECT_EQ(dprzyciski.size(), 1u);
    return {przyciski.at(0), przyciski.at(1), dprzyciski.at(0)};
  }
};

std::string rgb_hex(Argb c) {
  return gfx::to_hex(gfx::with_alpha(c, 0)).substr(2);
}

// One pixel position of the 4 x 4 skins: what each skin holds there and what the pictures
// must hold for the colour (200, 150, 100).
struct PixelCase {
  Argb przycisk;
  Argb szary;
  Argb alfa;
  Argb dprzycisk;
  Argb dalfa;
  Argb chosen;  // expected, alpha included
  Argb normal;
  Argb title;
};

constexpr Argb kKolor = rgb(200, 150, 100);

// Each value worked out by hand from the rules: chosen = (c * s) >> 8, normal = the grey skin
// 180/255 and the colour 75/255 rounded (black where the grey skin's intensity is 0), title
// = s * c / 255 dropping the remainder; alpha = (61 R + 174 G + 21 B) >> 8 of the mask.
const PixelCase kPixelCases[] = {
    // White skins: the tint by 255 keeps the colour, the shift by 8 loses one.
    {rgb(255, 255, 255), rgb(128, 128, 128), rgb(255, 255, 255), rgb(255, 255, 255),
     rgb(255, 255, 255), argb(255, 199, 149, 99), argb(255, 149, 134, 120),
     argb(255, 200, 150, 100)},
    // Black grey skin and black masks: black, fully transparent.
    {rgb(128, 64, 32), rgb(0, 0, 0), rgb(0, 0, 0), rgb(250, 100, 51), rgb(0, 0, 0),
     argb(0, 100, 37, 12), argb(0, 0, 0, 0), argb(0, 196, 58, 20)},
    // A grey skin pixel that is not black but has intensity 0 still gives black.
    {rgb(10, 20, 30), rgb(4, 0, 0), rgb(100, 100, 100), rgb(10, 20, 30), rgb(0, 2, 0),
     argb(100, 7, 11, 11), argb(100, 0, 0, 0), argb(1, 7, 11, 11)},
    // Intensity 1 already mixes grey and colour; a red mask gives alpha 60.
    {rgb(0, 0, 0), rgb(0, 2, 0), rgb(255, 0, 0), rgb(128, 128, 128), rgb(4, 0, 0),
     argb(60, 0, 0, 0), argb(60, 59, 46, 29), argb(0, 100, 75, 50)},
};

// Which case sits at (x, y): every case appears in every row and column, at places that a
// swap of x and y would confuse.
const PixelCase& case_at(int x, int y) {
  return kPixelCases[(x + 2 * y) % 4];
}

SkinSet four_by_four_skins() {
  SkinSet s{Bitmap32(4, 4), Bitmap32(4, 4), Bitmap32(4, 4), Bitmap32(4, 4), Bitmap32(4, 4)};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const PixelCase& c = case_at(x, y);
      s.przycisk.set_pixel(x, y, c.przycisk);
      s.przycisk_szary.set_pixel(x, y, c.szary);
      s.przycisk_alfa.set_pixel(x, y, c.alfa);
      s.dprzycisk.set_pixel(x, y, c.dprzycisk);
      s.dprzycisk_alfa.set_pixel(x, y, c.dalfa);
    }
  }
  return s;
}

TEST(CategoryPictures, TintGreyRuleAndMasksPixelByPixel) {
  const Composed p = four_by_four_skins().compose(kKolor, "Gry");
  ASSERT_EQ(p.chosen.width(), 4);
  ASSERT_EQ(p.chosen.height(), 4);
  ASSERT_EQ(p.normal.width(), 4);
  ASSERT_EQ(p.title.width(), 4);
  ASSERT_EQ(p.title.height(), 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const PixelCase& c = case_at(x, y);
      EXPECT_EQ(gfx::to_hex(p.chosen.pixel(x, y)), gfx::to_hex(c.chosen)) << x << ", " << y;
      EXPECT_EQ(gfx::to_hex(p.normal.pixel(x, y)), gfx::to_hex(c.normal)) << x << ", " << y;
      EXPECT_EQ(gfx::to_hex(p.title.pixel(x, y)), gfx::to_hex(c.title)) << x << ", " << y;
    }
  }
  // All three are drawn with their own alpha.
  EXPECT_EQ(p.chosen.draw_mode(), gfx::DrawMode::Blend);
  EXPECT_EQ(p.normal.draw_mode(), gfx::DrawMode::Blend);
  EXPECT_EQ(p.title.draw_mode(), gfx::DrawMode::Blend);
}

TEST(CategoryPictures, WhiteColourKeepsTheTitleSkinAndDimsTheChosenButtonByOne) {
  const SkinSet skins = four_by_four_skins();
  const Composed p = skins.compose(rgb(255, 255, 255), "");
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(rgb_hex(p.title.pixel(x, y)), rgb_hex(skins.dprzycisk.pixel(x, y)))
          << x << ", " << y;
      const Argb skin = skins.przycisk.pixel(x, y);
      const Argb chosen = p.chosen.pixel(x, y);
      EXPECT_EQ(gfx::red_of(chosen), gfx::red_of(skin) * 255 >> 8);
      EXPECT_EQ(gfx::green_of(chosen), gfx::green_of(skin) * 255 >> 8);
      EXPECT_EQ(gfx::blue_of(chosen), gfx::blue_of(skin) * 255 >> 8);
      EXPECT_LE(gfx::red_of(chosen), 254);
    }
  }
  EXPECT_EQ(rgb_hex(p.chosen.pixel(0, 0)), "FEFEFE");  // a white skin pixel
}

TEST(CategoryPictures, SkinsOfSizeZeroGivePicturesOfSizeZero) {
  const SkinSet none{};
  const Composed p = none.compose(kKolor, "Gry");
  EXPECT_TRUE(p.chosen.empty());
  EXPECT_TRUE(p.normal.empty());
  EXPECT_TRUE(p.title.empty());
}

TEST(CategoryPictures, EachCategoryAppendsItsPicturesAfterTheEarlierOnes) {
  const SkinSet skins = four_by_four_skins();
  std::vector<Bitmap32> przyciski;
  std::vector<Bitmap32> dprzyciski;
  const Skins refs{skins.przycisk, skins.przycisk_szary, skins.przycisk_alfa, skins.dprzycisk,
                   skins.dprzycisk_alfa};
  compose_category_pictures(refs, rgb(255, 0, 0), "", przyciski, dprzyciski);
  compose_category_pictures(refs, rgb(0, 0, 255), "", przyciski, dprzyciski);
  ASSERT_EQ(przyciski.size(), 4u);
  ASSERT_EQ(dprzyciski.size(), 2u);
  // Pixel (0, 0) is white in every skin: chosen button, normal button, title, per colour.
  EXPECT_EQ(rgb_hex(przyciski[0].pixel(0, 0)), "FE0000");
  EXPECT_EQ(rgb_hex(przyciski[2].pixel(0, 0)), "0000FE");
  EXPECT_EQ(rgb_hex(przyciski[1].pixel(0, 0)), "A55A5A");
  EXPECT_EQ(rgb_hex(przyciski[3].pixel(0, 0)), "5A5AA5");
  EXPECT_EQ(rgb_hex(dprzyciski[0].pixel(0, 0)), "FF0000");
  EXPECT_EQ(rgb_hex(dprzyciski[1].pixel(0, 0)), "0000FF");
}

// ---- labels -------------------------------------------------------------------------------------

// Uniform skins the size of a real disc's, with masks whose every pixel has its own alpha.
SkinSet label_skins() {
  SkinSet s{Bitmap32(92, 32, rgb(160, 160, 160)), Bitmap32(92, 32, rgb(120, 120, 120)),
            Bitmap32(92, 32), Bitmap32(180, 32, rgb(180, 180, 180)), Bitmap32(180, 32)};
  for (Bitmap32* mask : {&s.przycisk_alfa, &s.dprzycisk_alfa}) {
    for (int y = 0; y < mask->height(); ++y) {
      for (int x = 0; x < mask->width(); ++x) {
        const int level = (3 * x + 5 * y) % 256;
        mask->set_pixel(x, y, rgb(level, level, level));
      }
    }
  }
  return s;
}

// How one of the three pictures carries its label.
struct LabelLook {
  const char* picture;
  Bitmap32 Composed::*member;
  gfx::Font font;
  int end;  // the label ends at this column
  int top;
  Argb colour;
  Argb ground;  // the tinted skin under the label, for the colour (200, 150, 100)
};

const LabelLook kLooks[] = {
    {"chosen",
     &Composed::chosen,
     {"MyriadPro-BoldCond", 12, gfx::FontStyle::Bold},
     84,
     10,
     gfx::kWhite,
     rgb(125, 93, 62)},
    {"normal",
     &Composed::normal,
     {"MyriadPro-BoldCond", 12, gfx::FontStyle::Bold},
     84,
     10,
     argb(120, 255, 255, 255),
     rgb(144, 129, 114)},
    {"title",
     &Composed::title,
     {"MyriadPro-BoldCond", 14, gfx::FontStyle::Regular},
     175,
     7,
     gfx::kWhite,
     rgb(141, 105, 70)},
};

// The label composited over an opaque ground with its text cell's left edge at `left`, as
// a picture `width` wide whose column x shows what lies at x. It is drawn far from the
// edges, so that no edge cuts it, and then cut out.
Bitmap32 uncut_label(const LabelLook& look, std::string_view capitals, int left, int width,
                     int height) {
  constexpr int kMargin = 600;
  Bitmap32 wide(width + 2 * kMargin, height, look.ground);
  wide.set_font(look.font);
  wide.draw_text_antialiased(left + kMargin, look.top, capitals, look.colour);
  Bitmap32 out(width, height);
  out.draw(wide, gfx::Rect{0, 0, width, height}, gfx::Rect{kMargin, 0, kMargin + width, height});
  return out;
}

enum class InkPastTheEnd { No, Yes, Either };

struct LabelCase {
  const char* name;      // UTF-8, as the catalogue gives it
  const char* capitals;  // UTF-8, as it must be drawn
  bool wider_than_the_room;
  // Whether the antialiased ink of the last letter reaches past the column where the label's
  // plain width ends, in one of the pictures at least.
  InkPastTheEnd ink_past_the_end;
};

const LabelCase kLabelCases[] = {
    {"Grafika", "GRAFIKA", false, InkPastTheEnd::Either},
    {"Użytki ąę", "UŻYTKI ĄĘ", false, InkPastTheEnd::Either},
    // The last "A" of a sample disc's category, whose ink runs past the end.
    {"Ochrona", "OCHRONA", false, InkPastTheEnd::Yes},
    {"Programy użytkowe i narzędzia systemowe", "PROGRAMY UŻYTKOWE I NARZĘDZIA SYSTEMOWE", true,
     InkPastTheEnd::Either},
    {"", "", false, InkPastTheEnd::No},
};

// Each picture shows the label whole, composited over the tinted skin as over an opaque
// ground (the mask's alpha comes after): its plain width ends at the label's column, and the
// ink its antialiased letters spread beyond that column is drawn too. Only the picture's own
// edges cut it: a label wider than its room starts left of the picture and is cut there.
TEST(CategoryPictures, LabelsInCapitalsEndAtTheirColumnDrawnWholeAndTheMaskCutsThem) {
  const SkinSet skins = label_skins();
  for (const LabelCase& label : kLabelCases) {
    const Composed composed = skins.compose(kKolor, label.name);
    const std::string capitals = text::from_utf8(label.capitals);
    bool ink_past_the_end = false;
    for (const LabelLook& look : kLooks) {
      SCOPED_TRACE(std::string(look.picture) + " picture, label \"" + label.name + "\"");
      const Bitmap32& picture = composed.*look.member;
      const Bitmap32& mask = look.end == 84 ? skins.przycisk_alfa : skins.dprzycisk_alfa;
      const int left = look.end - gfx::text_width(look.font, capitals);
      EXPECT_EQ(left < 0, label.wider_than_the_room) << "left " << left;
      const Bitmap32 expected =
          uncut_label(look, capitals, left, picture.width(), picture.height());
      bool label_seen = false;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const Argb want = expected.pixel(x, y);
          label_seen = label_seen || want != look.ground;
          ink_past_the_end = ink_past_the_end || (x >= look.end && want != look.ground);
          ASSERT_EQ(rgb_hex(picture.pixel(x, y)), rgb_hex(want)) << "at " << x << ", " << y;
          ASSERT_EQ(gfx::alpha_of(picture.pixel(x, y)), gfx::red_of(mask.pixel(x, y)))
              << "alpha at " << x << ", " << y;
        }
      }
      EXPECT_EQ(label_seen, !capitals.empty());
    }
    if (label.ink_past_the_end != InkPastTheEnd::Either) {
      EXPECT_EQ(ink_past_the_end, label.ink_past_the_end == InkPastTheEnd::Yes) << label.name;
    }
  }
}

TEST(LazyCategoryPictures, AreThoseAFreshCompositionMakesSharedByColourAndLabel) {
  const SkinSet skins = label_skins();
  const Skins refs{skins.przycisk, skins.przycisk_szary, skins.przycisk_alfa, skins.dprzycisk,
                   skins.dprzycisk_alfa};
  CategoryPictures pictures(refs);
  // The same name in another colour, and another name in the same colour, are other sets.
  const std::pair<Argb, std::string_view> categories[] = {
      {rgb(200, 0, 0), "Grafika"},
      {rgb(0, 0, 200), "Grafika"},
      {rgb(200, 0, 0), "Dźwięk"},
      {rgb(200, 0, 0), "Grafika"},
  };
  for (const auto& [kolor, label] : categories) pictures.add(kolor, text::from_utf8(label));
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_EQ(pictures.made_count(), 0u);  // nothing is made before it is drawn
  for (std::size_t i = 0; i < 4; ++i) {
    const auto set = pictures.at(i);
    ASSERT_NE(set, nullptr);
    const Composed fresh = skins.compose(categories[i].first, categories[i].second);
    EXPECT_EQ(gfx::first_difference(set->chosen, fresh.chosen), "") << i;
    EXPECT_EQ(gfx::first_difference(set->normal, fresh.normal), "") << i;
    EXPECT_EQ(gfx::first_difference(set->title, fresh.title), "") << i;
  }
  EXPECT_EQ(pictures.made_count(), 3u);
  EXPECT_EQ(pictures.at(4), nullptr);

  // A new load of the same categories makes nothing again.
  pictures.clear();
  EXPECT_EQ(pictures.at(0), nullptr);
  pictures.add(rgb(0, 0, 200), text::from_utf8("Grafika"));
  EXPECT_EQ(pictures.at(0)->title.pixel(0, 0),
            skins.compose(rgb(0, 0, 200), "Grafika").title.pixel(0, 0));
  EXPECT_EQ(pictures.made_count(), 3u);
}

TEST(LazyCategoryPictures, KeepABoundedAmountWhateverTheNumberOfCategories) {
  // The largest skins the window takes.
  const Bitmap32 bar(kMaxBarSkinWidth, kMaxBarSkinHeight, gfx::kWhite);
  const Bitmap32 title(kMaxTitleSkinWidth, kMaxTitleSkinHeight, gfx::kWhite);
  CategoryPictures pictures({bar, bar, bar, title, title});
  for (std::uint32_t i = 0; i < 28000; ++i) pictures.add(rgb(i % 256, i / 256, 0), "");
  std::shared_ptr<const CategoryPictureSet> first = pictures.at(0);
  const Argb first_colour = first->title.pixel(0, 0);
  for (std::size_t i = 1; i < 40; ++i) {
    ASSERT_NE(pictures.at(i), nullptr);
    EXPECT_LE(pictures.kept_bytes(), CategoryPictures::kKeptBytes) << i;
  }
  EXPECT_EQ(pictures.made_count(), 40u);
  // A set held while it is dropped stays whole; asked again, it is made again.
  EXPECT_EQ(first->title.pixel(0, 0), first_colour);
  EXPECT_EQ(first->title.width(), kMaxTitleSkinWidth);
  EXPECT_EQ(pictures.at(0)->title.pixel(0, 0), first_colour);
  EXPECT_EQ(pictures.made_count(), 41u);
}

}  // namespace
}  // namespace cdmenu::nav
