#include "nav/category_bar.hpp"

#include <algorithm>

namespace cdmenu::nav {
namespace {

constexpr gfx::Argb kHoverShade = gfx::argb(26, 0, 0, 0);
constexpr int kHoverBandTop = 28;
constexpr int kHoverBandBottom = 34;  // exclusive; the bar cuts it at 33

void copy_logo_bottom_row(gfx::Bitmap32& bar, const gfx::Bitmap32& logo, int logo_width,
                          int logo_height, gfx::Scale s) {
  const int source_y = s(logo_height) - 1;
  if (source_y < 0 || source_y >= logo.height()) return;
  const int width = std::min({s(logo_width), logo.width(), bar.width()});
  for (int y = 0; y < bar.height(); ++y) {
    for (int x = 0; x < width; ++x) bar.set_pixel(x, y, logo.pixel(x, source_y));
  }
}

void draw_button(gfx::Bitmap32& bar, const BarState& state, int i, int x, gfx::Scale s) {
  const auto index = static_cast<std::size_t>(i);
  if (i == state.hover_category && i != state.current_category) {
    if (const auto normal = state.przyciski(index, ButtonFace::Normal))
      bar.draw(*normal, s(x - 1), s(1));
    bar.fill_rect_blended(s(x), s(kHoverBandTop), s(x + kButtonStep), s(kHoverBandBottom),
                          kHoverShade);
  } else if (i == state.current_category) {
    // One pixel left and one down looks pressed.
    if (const auto chosen = state.przyciski(index, ButtonFace::Chosen))
      bar.draw(*chosen, s(x - 1), s(1));
  } else {
    if (const auto normal = state.przyciski(index, ButtonFace::Normal)) bar.draw(*normal, s(x), 0);
  }
}

// The left edge of category i's button (the pressed and darkened ones stand a pixel left).
int button_left(int i) {
  return kButtonStep * (i + 1) - 81;
}

}  // namespace

BarButtons buttons_of(const std::vector<gfx::Bitmap32>& przyciski) {
  return [&przyciski](std::size_t category, ButtonFace face) {
    const std::size_t index = 2 * category + (face == ButtonFace::Chosen ? 0 : 1);
    // Not owned: the list keeps the picture.
    return index < przyciski.size()
               ? std::shared_ptr<const gfx::Bitmap32>(std::shared_ptr<void>(), &przyciski[index])
               : nullptr;
  };
}

void paint_category_bar(gfx::Bitmap32& bar, const gfx::Bitmap32& logo, int logo_width,
                        int logo_height, const BarState& state, gfx::Scale s) {
  bar.clear(kStripGrey);
  copy_logo_bottom_row(bar, logo, logo_width, logo_height, s);
  // From the last button to the first, so that each button lies over its right neighbour.
  // A button beginning past the right edge draws nothing, so its pictures are not needed.
  int n = static_cast<int>(state.categories.size());
  while (n > 0 && s(button_left(n - 1) - 1) >= bar.width()) --n;
  for (int i = n - 1; i >= 0; --i) draw_button(bar, state, i, button_left(i), s);
  const bool chosen = state.current_category >= 0 &&
                      state.current_category < static_cast<std::int32_t>(state.categories.size());
  const gfx::Argb line =
      chosen ? state.categories[static_cast<std::size_t>(state.current_category)].kolor
             : gfx::kBlack;
  // The bar's last logical row.
  bar.fill_rect(0, bar.height() - s(1), bar.width(), bar.height(), line);
}

std::int32_t category_at(const std::vector<catalogue::kategoria>& categories, int x) {
  int edge = kFirstButtonLeft;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    if (edge < x && x <= edge + categories[i].button_width) return static_cast<std::int32_t>(i);
    edge += categories[i].button_width;
  }
  return -1;
}

int button_point(const std::vector<catalogue::kategoria>& categories, std::int32_t i) {
  int edge = kFirstButtonLeft;
  for (std::int32_t before = 0; before < i; ++before) {
    edge += categories[static_cast<std::size_t>(before)].button_width;
  }
  return edge + categories[static_cast<std::size_t>(i)].button_width;
}

}  // namespace cdmenu::nav
