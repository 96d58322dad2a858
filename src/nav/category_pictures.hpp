#pragma once
// The pictures of a category: two bar buttons (chosen and not chosen) and a title button,
// made from the disc's skin pictures, tinted with the category's colour and labelled with
// its name in capitals.

#include <cstdint>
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

}  // namespace cdmenu::nav
