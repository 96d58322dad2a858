#pragma once
// The category bar: one button per category, the chosen one pressed, the one under the
// pointer darkened along its lower edge, and a line in the chosen category's colour along
// the bottom.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "gfx/bitmap32.hpp"
#include "gfx/scale.hpp"

namespace cdmenu::nav {

inline constexpr int kBarHeight = 33;
inline constexpr int kFirstButtonLeft = 10;
inline constexpr int kButtonStep = 91;
inline constexpr gfx::Argb kStripGrey = gfx::rgb(91, 91, 91);

enum class ButtonFace { Chosen, Normal };

// The bar button of a category, asked for only when the button shows in the bar; nothing when
// the category has none.
using BarButtons =
    std::function<std::shared_ptr<const gfx::Bitmap32>(std::size_t category, ButtonFace face)>;

// Bar buttons kept in a list, two a category: [2i] chosen, [2i + 1] normal. The list must
// outlive the result.
BarButtons buttons_of(const std::vector<gfx::Bitmap32>& przyciski);

struct BarState {
  const std::vector<catalogue::kategoria>& categories;
  BarButtons przyciski;
  std::int32_t hover_category = -1;
  std::int32_t current_category = -1;
};

// Redraws the whole bar into its buffer. Buttons that would begin past the bar's right edge
// draw nothing and are not asked for. Its left part continues the logo strip's bottom
// row downwards (the strip is logo_width x logo_height logical pixels of `logo`). The bar, the
// logo and the button pictures are at the screen's scale; the geometry is logical times it.
void paint_category_bar(gfx::Bitmap32& bar, const gfx::Bitmap32& logo, int logo_width,
                        int logo_height, const BarState& state, gfx::Scale scale = gfx::Scale());

// The category whose button answers for pointer x, or -1.
std::int32_t category_at(const std::vector<catalogue::kategoria>& categories, int x);
// A pointer x that category_at answers with category i (its button's last column).
int button_point(const std::vector<catalogue::kategoria>& categories, std::int32_t i);

}  // namespace cdmenu::nav
