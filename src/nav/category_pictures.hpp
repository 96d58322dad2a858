#pragma once
// The pictures of a category: two bar buttons (chosen and not chosen) and a title button,
// made from the disc's skin pictures, tinted with the category's colour and labelled with
// its name in capitals.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap32.hpp"

namespace cdmenu::nav {

// The five skin pictures of the disc.
struct Skins {
  const gfx::Bitmap32& przycisk;
  const gfx::Bitmap32& przycisk_szary;
  const gfx::Bitmap32& przycisk_alfa;
  const gfx::Bitmap32& dprzycisk;
  const gfx::Bitmap32& dprzycisk_alfa;
};

// The face the labels are drawn in.
inline constexpr std::string_view kLabelFamily = "MyriadPro-BoldCond";

// Appends the chosen and the normal bar button to `przyciski` and the title button to
// `dprzyciski`, all drawn with their own alpha. `label` is the name as it stood when the
// colour was read; it is drawn in capitals.
void compose_category_pictures(const Skins& skins, std::uint32_t kolor, std::string_view label,
                               std::vector<gfx::Bitmap32>& przyciski,
                               std::vector<gfx::Bitmap32>& dprzyciski);

// Makes the pictures of categories, keeping those already made: the archive search loads
// every past issue's catalogue in turn, and issues repeat their categories' names and colours,
// so most sets are made once. The pictures are the same as compose_category_pictures makes.
class CategoryPictureMaker {
 public:
  // The skins must outlive the maker and stay unchanged.
  explicit CategoryPictureMaker(const Skins& skins) : skins_(skins) {}

  void compose(std::uint32_t kolor, std::string_view label, std::vector<gfx::Bitmap32>& przyciski,
               std::vector<gfx::Bitmap32>& dprzyciski);
  // Forgets the sets made so far, for skins that have been loaded again.
  void forget() { made_.clear(); }

 private:
  struct Made {
    std::uint32_t kolor;
    std::string label;
    gfx::Bitmap32 chosen, normal, title;
  };
  // Bounded, so a disc of endless variety cannot fill the memory.
  static constexpr std::size_t kMaxKept = 256;

  Skins skins_;
  std::vector<Made> made_;
};

}  // namespace cdmenu::nav
