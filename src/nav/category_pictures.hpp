#pragma once
// The pictures of a category: two bar buttons (chosen and not chosen) and a title button,
// made from the disc's skin pictures, tinted with the category's colour and labelled with
// its name in capitals.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap32.hpp"
#include "gfx/scale.hpp"

namespace cdmenu::nav {

// The five skin pictures of the disc.
struct Skins {
  const gfx::Bitmap32& przycisk;
  const gfx::Bitmap32& przycisk_szary;
  const gfx::Bitmap32& przycisk_alfa;
  const gfx::Bitmap32& dprzycisk;
  const gfx::Bitmap32& dprzycisk_alfa;
};

// The largest skins the window can show. A bar button stands in the category bar, which is
// 790 x 33 pixels by design and only ever grows in width; a title button heads the program
// list, 190 x 440 by design, and lends a strip to the title panel. Larger skins are refused
// when they are loaded: every category makes three pictures of their size.
inline constexpr int kMaxBarSkinWidth = 800;
inline constexpr int kMaxBarSkinHeight = 64;
inline constexpr int kMaxTitleSkinWidth = 800;
inline constexpr int kMaxTitleSkinHeight = 440;

// The face the labels are drawn in.
inline constexpr std::string_view kLabelFamily = "MyriadPro-BoldCond";

// Appends the chosen and the normal bar button to `przyciski` and the title button to
// `dprzyciski`, all drawn with their own alpha. `label` is the name as it stood when the
// colour was read; it is drawn in capitals. At a screen scale s the skins given are already s
// times their size, and the label is drawn in its font at s times its points, its plain width
// ending at s times its column.
void compose_category_pictures(const Skins& skins, std::uint32_t kolor, std::string_view label,
                               std::vector<gfx::Bitmap32>& przyciski,
                               std::vector<gfx::Bitmap32>& dprzyciski,
                               gfx::Scale scale = gfx::Scale());

// The three pictures of one category.
struct CategoryPictureSet {
  gfx::Bitmap32 chosen;  // bar button of the chosen category
  gfx::Bitmap32 normal;  // bar button of a category not chosen
  gfx::Bitmap32 title;   // title button
};

// The pictures of the loaded catalogue's categories, made when first drawn. A catalogue load
// only notes each category's colour and label; a picture set is made when the bar, the list
// or the title panel first draws the category, and a bounded number of sets is kept, the
// least recently drawn going first. Sets are shared by categories with the same colour and
// label (issues repeat their categories), across loads too. The pictures are those
// compose_category_pictures makes.
class CategoryPictures {
 public:
  // The memory the kept sets may take; with the largest skins that is still a dozen sets,
  // more than the bar shows at once on a common screen.
  static constexpr std::size_t kKeptBytes = 32u * 1024 * 1024;

  // The skins must outlive this and stay unchanged (until forget_made()).
  explicit CategoryPictures(const Skins& skins) : skins_(skins) {}

  // A catalogue load begins: no categories.
  void clear() { recipes_.clear(); }
  // Drops every kept set, for skins that have been loaded again.
  void forget_made() {
    kept_.clear();
    kept_bytes_ = 0;
    scaled_skins_.reset();
  }
  // The screen's scale the pictures are made for: the skins scaled smoothly to it, the labels
  // drawn at the device size. A new scale drops every kept set.
  void set_scale(gfx::Scale scale) {
    if (scale == scale_) return;
    scale_ = scale;
    forget_made();
  }
  gfx::Scale scale() const { return scale_; }
  // The next category, with its colour and its label as it stood when the colour was read.
  void add(std::uint32_t kolor, std::string_view label);
  std::size_t size() const { return recipes_.size(); }

  // The pictures of category i, made now if they are not kept; nothing when there is no
  // category i. The set stays valid while it is held, even once it is no longer kept.
  std::shared_ptr<const CategoryPictureSet> at(std::size_t i);

  // The memory the kept sets take now, and how many sets were made so far.
  std::size_t kept_bytes() const { return kept_bytes_; }
  std::size_t made_count() const { return made_count_; }

 private:
  struct Recipe {
    std::uint32_t kolor;
    std::string label;
  };
  struct Kept {
    Recipe recipe;
    std::shared_ptr<const CategoryPictureSet> pictures;
    std::size_t bytes;
  };

  // The skins at the scale, made when first needed (the skins themselves at scale 1).
  struct ScaledSkins {
    gfx::Bitmap32 przycisk;
    gfx::Bitmap32 przycisk_szary;
    gfx::Bitmap32 przycisk_alfa;
    gfx::Bitmap32 dprzycisk;
    gfx::Bitmap32 dprzycisk_alfa;
  };
  Skins skins_at_scale();

  Skins skins_;
  gfx::Scale scale_;
  std::unique_ptr<ScaledSkins> scaled_skins_;
  std::vector<Recipe> recipes_;
  std::list<Kept> kept_;  // the most recently drawn first
  std::size_t kept_bytes_ = 0;
  std::size_t made_count_ = 0;
};

}  // namespace cdmenu::nav
