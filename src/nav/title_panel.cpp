#include "nav/title_panel.hpp"

namespace cdmenu::nav {
namespace {

constexpr int kBandLeft = 10;
constexpr int kBandTop = 10;
// The band takes this strip of the title button, left of where its label usually starts.
constexpr int kStripLeft = 20;
constexpr int kStripWidth = 32;
constexpr gfx::Argb kShadow = gfx::argb(60, 0, 0, 0);
constexpr int kNameTop = 14;
constexpr int kButtonTop = 17;
constexpr int kPreviousLeft = 15;
constexpr int kNextFromRight = 85;
constexpr int kButtonWidth = 78;
constexpr int kButtonHeight = 20;

void cut_band_corners(gfx::Bitmap32& panel, int right) {
  panel.set_pixel(kBandLeft, kBandTop, gfx::kWhite);
  panel.set_pixel(kBandLeft, kBandTop + 1, gfx::kWhite);
  panel.set_pixel(kBandLeft + 1, kBandTop, gfx::kWhite);
  panel.set_pixel(kBandLeft + 1, kBandTop + 1, gfx::kBlack);
  panel.set_pixel(right, kBandTop, gfx::kWhite);
  panel.set_pixel(right, kBandTop + 1, gfx::kWhite);
  panel.set_pixel(right - 1, kBandTop, gfx::kWhite);
}

bool has_previous(const TitleState& s) {
  return s.current_element > 0;
}
bool has_next(const TitleState& s) {
  return s.current_element < s.program_count - 1;
}

// The buttons answer inside their pictures, less the top row and the left column.
bool inside_button(int x, int y, int left) {
  return left < x && x < left + kButtonWidth && kButtonTop < y && y < kButtonTop + kButtonHeight;
}

}  // namespace

void paint_title_panel(gfx::Bitmap32& panel, const gfx::Bitmap32& title_button,
                       const SystemPictures& system, const TitleState& state) {
  const int w = panel.width();
  const int h = title_button.height();
  const int band_right = w - 3;
  panel.clear(gfx::kWhite);
  panel.draw(title_button, gfx::Rect{kBandLeft, kBandTop, band_right + 1, h + kBandTop},
             gfx::Rect{kStripLeft, 0, kStripLeft + kStripWidth, h});
  panel.vline(kBandLeft, kBandTop + 2, h + kBandTop - 2, kShadow);
  cut_band_corners(panel, band_right);
  panel.draw_text_antialiased((w - panel.text_width(state.name)) / 2, kNameTop, state.name,
                              gfx::kWhite);
  if (has_previous(state)) panel.draw(system[0], kPreviousLeft, kButtonTop);
  if (has_next(state)) panel.draw(system[1], w - kNextFromRight, kButtonTop);
}

PanelPoint paging_button_middle(Paging paging, int width) {
  const int left = paging == Paging::Next ? width - kNextFromRight : kPreviousLeft;
  return {left + kButtonWidth / 2, kButtonTop + kButtonHeight / 2};
}

Paging title_panel_press(int x, int y, int width, const TitleState& state) {
  if (has_previous(state) && inside_button(x, y, kPreviousLeft)) return Paging::Previous;
  if (has_next(state) && inside_button(x, y, width - kNextFromRight)) return Paging::Next;
  return Paging::None;
}

}  // namespace cdmenu::nav
