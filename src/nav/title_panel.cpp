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

// A logical pixel: s x s device pixels, written.
void set_block(gfx::Bitmap32& panel, gfx::Scale s, int x, int y, gfx::Argb colour) {
  panel.fill_rect(s(x), s(y), s(x + 1), s(y + 1), colour);
}

void cut_band_corners(gfx::Bitmap32& panel, gfx::Scale s, int right) {
  set_block(panel, s, kBandLeft, kBandTop, gfx::kWhite);
  set_block(panel, s, kBandLeft, kBandTop + 1, gfx::kWhite);
  set_block(panel, s, kBandLeft + 1, kBandTop, gfx::kWhite);
  set_block(panel, s, kBandLeft + 1, kBandTop + 1, gfx::kBlack);
  set_block(panel, s, right, kBandTop, gfx::kWhite);
  set_block(panel, s, right, kBandTop + 1, gfx::kWhite);
  set_block(panel, s, right - 1, kBandTop, gfx::kWhite);
}

// Antialiased text in the picture's font at the device size, the picture's font kept.
void draw_name(gfx::Bitmap32& panel, gfx::Scale s, int top, std::string_view name) {
  const gfx::Font logical = panel.font();
  panel.set_font(s(logical));
  panel.draw_text_antialiased((panel.width() - panel.text_width(name)) / 2, s(top), name,
                              gfx::kWhite);
  panel.set_font(logical);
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
                       const SystemPictures& system, const TitleState& state, gfx::Scale s) {
  // Logical width and title height; the pictures are s times as large.
  const int w = panel.width() / s.factor();
  const int h = title_button.height() / s.factor();
  const int band_right = w - 3;
  panel.clear(gfx::kWhite);
  panel.draw(title_button, s(gfx::Rect{kBandLeft, kBandTop, band_right + 1, h + kBandTop}),
             s(gfx::Rect{kStripLeft, 0, kStripLeft + kStripWidth, h}));
  // The shadow, a vertical line from y 12 to y h + 8, both ends included.
  panel.fill_rect_blended(s(gfx::Rect{kBandLeft, kBandTop + 2, kBandLeft + 1, h + kBandTop - 1}),
                          kShadow);
  cut_band_corners(panel, s, band_right);
  draw_name(panel, s, kNameTop, state.name);
  if (has_previous(state)) panel.draw(system[0], s(kPreviousLeft), s(kButtonTop));
  if (has_next(state)) panel.draw(system[1], s(w - kNextFromRight), s(kButtonTop));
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
