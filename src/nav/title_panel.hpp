#pragma once
// The title panel above a program page: the category's colour as a wide band, the program's
// name centred on it, and buttons to the previous and the next program of the category.

#include <array>
#include <cstdint>
#include <string_view>

#include "gfx/bitmap32.hpp"
#include "gfx/scale.hpp"

namespace cdmenu::nav {

inline constexpr int kTitleHeight = 44;

// The three built-in pictures: previous program, next program, search button.
using SystemPictures = std::array<gfx::Bitmap32, 3>;

struct TitleState {
  std::string_view name;
  std::int32_t current_element = 0;
  std::int32_t program_count = 0;
};

// Paints the panel at the screen's scale: `panel` (its font in logical points), the title button
// and the system pictures are at the device size; the geometry is logical times the scale and
// the name is drawn in the panel's font at the device size, centred by its device width.
void paint_title_panel(gfx::Bitmap32& panel, const gfx::Bitmap32& title_button,
                       const SystemPictures& system, const TitleState& state,
                       gfx::Scale scale = gfx::Scale());

enum class Paging { None, Previous, Next };
// What a press at (x, y) on a panel `width` wide does.
Paging title_panel_press(int x, int y, int width, const TitleState& state);
// The middle of the paging button, a point that title_panel_press answers with `paging`
// whenever the button is there.
struct PanelPoint {
  int x = 0;
  int y = 0;
};
PanelPoint paging_button_middle(Paging paging, int width);

}  // namespace cdmenu::nav
