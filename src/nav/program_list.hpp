#pragma once
// The program list: the chosen category's title button over a light grey ground with the
// names of its programs, one or two lines each. The whole list is rendered into an
// off-screen picture as tall as all rows together; the panel shows the window of it that
// the scroll bar selects.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"
#include "gfx/bitmap32.hpp"
#include "gfx/fonts.hpp"
#include "gfx/scale.hpp"

namespace cdmenu::nav {

inline constexpr int kListWidth = 190;
// Names narrower than the list width less this fit on one line.
inline constexpr int kNameMargin = 30;
// The names are written in Arial of this size, the current program's in bold.
inline constexpr int kListFontPoints = 9;
// A row of one line is this much taller than the text of the list's font.
inline constexpr int kRowPadding = 4;

// The font of the program names (regular or bold).
const gfx::Font& list_font(gfx::FontStyle style = gfx::FontStyle::Regular);
// The height of a row of one line (`row_unit`) for the text height of the list's font.
int row_unit_of(int text_height);

struct SplitName {
  std::string first;
  std::string rest;
  friend bool operator==(const SplitName&, const SplitName&) = default;
};
std::ostream& operator<<(std::ostream& out, const SplitName& s);

// Splits a program name for a two-line row, by widths in the list's regular font: normally
// after the last space before the character that overflows `limit`.
SplitName split_name(std::string_view name, int limit);

struct ListState {
  std::int32_t current_element = -1;
  std::int32_t hover_element = -1;
  int row_unit = 0;
};

// Renders every row of the category into list_image (resized to the list width x the
// category's list height). At a screen scale s the list image is drawn at s times that size,
// the names in the list's font at s times its points; rows, their lines and the names' line
// breaks stay where the logical layout has them.
void render_program_list(gfx::Bitmap32& list_image, const catalogue::kategoria& category,
                         const ListState& state, gfx::Scale scale = gfx::Scale());

// Draws the given rows of a list image rendered for the same category again, as they look in
// `state`, with exactly the pixels a whole rendering in `state` gives: a row's neighbours are
// drawn again where they reach into it. Indices outside the category are skipped.
void redraw_program_rows(gfx::Bitmap32& list_image, const catalogue::kategoria& category,
                         const ListState& state, std::span<const std::int32_t> rows,
                         gfx::Scale scale = gfx::Scale());

// What a list image shows: the rows of category `category`, drawn in `state`. Whoever changes
// the model forgets it.
struct RenderedList {
  std::int32_t category = -1;
  ListState state;
};

// Brings the list image to `wanted`. When it shows the same rows already (`shown`) and only
// the chosen or the hovered program differs, just the rows whose look changed are drawn
// again; anything else renders the whole list. `shown` then describes the image.
void update_program_list(gfx::Bitmap32& list_image, const catalogue::kategoria& category,
                         const RenderedList& wanted, std::optional<RenderedList>& shown,
                         gfx::Scale scale = gfx::Scale());

// The scroll bar after a rendering: its maximum grows when the list is taller than the bar
// (and the position follows it down), and it shows only when the list does not fit.
struct ScrollBar {
  int max = 100;
  int position = 0;
  int height = 0;
  bool shown = false;
};
void fit_scroll_bar(ScrollBar& bar, int list_height);

// Where the rows start in the panel: below the title button, whose height all categories
// share (the height of the title button's skin).
int list_top(int title_height);

// Composes the panel: the title button, the grey ground and the visible window of the list.
// The panel, the title button and the list image are at the screen's scale; title height,
// scroll position and window height are logical.
void compose_list_panel(gfx::Bitmap32& panel, const gfx::Bitmap32& title_button, int title_height,
                        const gfx::Bitmap32& list_image, int scroll_position, int window_height,
                        gfx::Scale scale = gfx::Scale());

// The program whose row answers for pointer y in the panel, or -1.
std::int32_t program_at(const catalogue::kategoria& category, int y, int top, int scroll_position);
// Where program i's row starts in list_image.
int row_top(const catalogue::kategoria& category, std::int32_t i);

}  // namespace cdmenu::nav
