#include "nav/category_pictures.hpp"

#include <algorithm>

#include "text/cp1250.hpp"

namespace cdmenu::nav {
namespace {

using gfx::Argb;
using gfx::Bitmap32;

// The bar buttons' label ends here, and the title button's.
constexpr int kBarLabelRight = 84;
constexpr int kBarLabelTop = 10;
constexpr int kTitleLabelRight = 175;
constexpr int kTitleLabelTop = 7;
// The grey button is this much grey picture (of 255) and the rest colour.
constexpr int kGreyWeight = 180;
constexpr Argb kTranslucentWhite = gfx::argb(120, 255, 255, 255);

// A black picture the size of `like`, its font the label's at the device size.
Bitmap32 new_picture(const Bitmap32& like, int points, gfx::FontStyle style, gfx::Scale s) {
  Bitmap32 picture(like.width(), like.height(), gfx::kBlack);
  picture.set_font(s(gfx::Font{std::string(kLabelFamily), points, style}));
  picture.set_draw_mode(gfx::DrawMode::Blend);
  return picture;
}

// A pixel of a skin, or opaque black where the skin is smaller than the base picture.
Argb skin_pixel(const Bitmap32& skin, int x, int y) {
  return skin.contains(x, y) ? skin.pixel(x, y) : gfx::kBlack;
}

Argb tint(Argb pixel, Argb colour) {
  return gfx::rgb(gfx::red_of(pixel) * gfx::red_of(colour) / 255,
                  gfx::green_of(pixel) * gfx::green_of(colour) / 255,
                  gfx::blue_of(pixel) * gfx::blue_of(colour) / 255);
}

// Draws the label with its plain width ending at column `right`, composited as over an
// opaque ground: the tinted chosen button still has alpha 254 here, and the mask sets every
// alpha afterwards, so only the colours may change. The label is drawn whole: the ink that
// its antialiased letters spread past `right` belongs to the last letter, and only the
// picture's own edges cut it.
void draw_label_ending_at(Bitmap32& picture, int right, int top, std::string_view label,
                          Argb colour) {
  if (label.empty() || picture.empty()) return;
  Bitmap32 ground(picture.width(), picture.height());
  ground.set_font(picture.font());
  for (int y = 0; y < picture.height(); ++y) {
    const auto from = picture.row(y);
    const auto to = ground.row(y);
    for (int x = 0; x < picture.width(); ++x) to[x] = gfx::with_alpha(from[x], 255);
  }
  ground.draw_text_antialiased(right - picture.text_width(label), top, label, colour);
  for (int y = 0; y < picture.height(); ++y) {
    const auto from = ground.row(y);
    const auto to = picture.row(y);
    for (int x = 0; x < picture.width(); ++x)
      to[x] = gfx::with_alpha(from[x], gfx::alpha_of(to[x]));
  }
}

}  // namespace

void compose_category_pictures(const Skins& skins, std::uint32_t kolor, std::string_view label,
                               std::vector<Bitmap32>& przyciski, std::vector<Bitmap32>& dprzyciski,
                               gfx::Scale s) {
  const std::string capitals = text::upper(label);

  Bitmap32 chosen = new_picture(skins.przycisk, 12, gfx::FontStyle::Bold, s);
  Bitmap32 normal = new_picture(skins.przycisk, 12, gfx::FontStyle::Bold, s);
  for (int y = 0; y < chosen.height(); ++y) {
    for (int x = 0; x < chosen.width(); ++x) {
      chosen.set_pixel(x, y, gfx::modulate(kolor, skins.przycisk.pixel(x, y)));
      const Argb grey = skin_pixel(skins.przycisk_szary, x, y);
      // The grey skin's black stays black whatever the colour: it draws the button's edges.
      normal.set_pixel(
          x, y, gfx::intensity(grey) == 0 ? gfx::kBlack : gfx::combine(grey, kolor, kGreyWeight));
    }
  }
  draw_label_ending_at(normal, s(kBarLabelRight), s(kBarLabelTop), capitals, kTranslucentWhite);
  draw_label_ending_at(chosen, s(kBarLabelRight), s(kBarLabelTop), capitals, gfx::kWhite);
  // The mask is applied after the label, so it cuts the label too.
  chosen.set_alpha_from_mask(skins.przycisk_alfa);
  normal.set_alpha_from_mask(skins.przycisk_alfa);

  Bitmap32 title = new_picture(skins.dprzycisk, 14, gfx::FontStyle::Regular, s);
  for (int y = 0; y < title.height(); ++y) {
    for (int x = 0; x < title.width(); ++x)
      title.set_pixel(x, y, tint(skins.dprzycisk.pixel(x, y), kolor));
  }
  draw_label_ending_at(title, s(kTitleLabelRight), s(kTitleLabelTop), capitals, gfx::kWhite);
  title.set_alpha_from_mask(skins.dprzycisk_alfa);

  przyciski.push_back(std::move(chosen));
  przyciski.push_back(std::move(normal));
  dprzyciski.push_back(std::move(title));
}

void CategoryPictures::add(std::uint32_t kolor, std::string_view label) {
  recipes_.push_back({kolor, std::string(label)});
}

std::shared_ptr<const CategoryPictureSet> CategoryPictures::at(std::size_t i) {
  if (i >= recipes_.size()) return nullptr;
  const Recipe& recipe = recipes_[i];
  for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
    if (kept->recipe.kolor == recipe.kolor && kept->recipe.label == recipe.label) {
      kept_.splice(kept_.begin(), kept_, kept);
      return kept_.front().pictures;
    }
  }
  std::vector<Bitmap32> bar;
  std::vector<Bitmap32> title;
  compose_category_pictures(skins_at_scale(), recipe.kolor, recipe.label, bar, title, scale_);
  auto made = std::make_shared<CategoryPictureSet>(
      CategoryPictureSet{std::move(bar[0]), std::move(bar[1]), std::move(title[0])});
  ++made_count_;
  const auto bytes_of = [](const Bitmap32& picture) {
    return static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()) *
           sizeof(Argb);
  };
  const std::size_t bytes = bytes_of(made->chosen) + bytes_of(made->normal) + bytes_of(made->title);
  kept_.push_front({recipe, made, bytes});
  kept_bytes_ += bytes;
  // The set just made stays even if it alone were over the limit.
  while (kept_bytes_ > kKeptBytes && kept_.size() > 1) {
    kept_bytes_ -= kept_.back().bytes;
    kept_.pop_back();
  }
  return made;
}

Skins CategoryPictures::skins_at_scale() {
  if (scale_.factor() == 1) return skins_;
  if (!scaled_skins_) {
    scaled_skins_ = std::make_unique<ScaledSkins>(
        ScaledSkins{gfx::scale_smoothly(skins_.przycisk, scale_),
                    gfx::scale_smoothly(skins_.przycisk_szary, scale_),
                    gfx::scale_smoothly(skins_.przycisk_alfa, scale_),
                    gfx::scale_smoothly(skins_.dprzycisk, scale_),
                    gfx::scale_smoothly(skins_.dprzycisk_alfa, scale_)});
  }
  const ScaledSkins& k = *scaled_skins_;
  return {k.przycisk, k.przycisk_szary, k.przycisk_alfa, k.dprzycisk, k.dprzycisk_alfa};
}

}  // namespace cdmenu::nav
