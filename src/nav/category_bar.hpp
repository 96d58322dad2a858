#pragma once
// The category bar: one button per category, the chosen one pressed, the one under the
// pointer darkened along its lower edge, and a line in the chosen category's colour along
// the bottom.

#include <cstdint>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "gfx/bitmap32.hpp"

namespace cdmenu::nav {

inline constexpr int kBarHeight = 33;
inline constexpr int kFirstButtonLeft = 10;
inline constexpr int kButtonStep = 91;
inline constexpr gfx::Argb kStripGrey = gfx::rgb(91, 91, 91);

struct BarState {
  const std::vector<catalogue::kategoria>& categories;
  const std::vector<gfx::Bitmap32>& przyciski;  // two a category: chosen, normal
  std::int32_t hover_category = -1;
  std::int32_t current_category = -1;
};

// Redraws the whole bar into its buffer. Its left part continues the logo strip's bottom
// row downwards (the strip is logo_width x logo_height of `logo`).
void paint_category_bar(gfx::Bitmap32& bar, const gfx::Bitmap32& logo, int logo_width,
                        int logo_height, const BarState& state);

// The category whose button answers for pointer x, or -1.
std::int32_t category_at(const std::vector<catalogue::kategoria>& categories, int x);

}  // namespace cdmenu::nav
