#include "nav/program_list.hpp"

#include <algorithm>
#include <ostream>
#include <vector>

namespace cdmenu::nav {
namespace {

using gfx::Argb;

constexpr int kRowLeft = 9;
constexpr int kSeparatorLeft = 10;
constexpr int kTextLeft = 14;
constexpr int kTextTop = 2;
constexpr Argb kSeparator = gfx::rgb(240, 240, 240);
constexpr Argb kGround = gfx::rgb(232, 232, 232);
constexpr int kTitleButtonLeft = 8;
constexpr int kTitleButtonTop = 10;
constexpr int kGroundBottomMargin = 3;
// The first line break is looked for only from this many characters on.
constexpr std::size_t kShortestFirstLine = 20;

void draw_name(gfx::Bitmap32& image, const catalogue::element& program, int y, int h,
               const ListState& state, gfx::Scale s, Argb colour) {
  if (h > state.row_unit) {
    // Split by the logical layout, whatever the scale.
    const SplitName split = split_name(program.nazwa, image.width() / s.factor() - kNameMargin);
    image.draw_text(s(kTextLeft), s(y + kTextTop), split.first, colour);
    image.draw_text(s(kTextLeft), s(y + state.row_unit + kTextTop), split.rest, colour);
  } else {
    image.draw_text(s(kTextLeft), s(y + kTextTop), program.nazwa, colour);
  }
}

// Draws program `index` as a whole rendering does: its fill or its separator, then its name.
// y is the row's logical top.
void draw_row(gfx::Bitmap32& image, const catalogue::kategoria& category, std::size_t index, int y,
              const ListState& state, gfx::Scale s) {
  const catalogue::element& program = category.elements[index];
  const int h = program.row_height;
  const int right = image.width();
  const auto i = static_cast<std::int32_t>(index);
  Argb colour = gfx::kBlack;
  gfx::FontStyle style = gfx::FontStyle::Regular;
  if (i == state.current_element) {
    image.fill_rect(s(kRowLeft), s(y), right, s(y + h), gfx::kWhite);
    style = gfx::FontStyle::Bold;
    colour = category.kolor;
  } else if (i == state.hover_element) {
    image.fill_rect(s(kRowLeft), s(y), right, s(y + h), category.kolor);
    colour = gfx::kWhite;
  } else {
    // On the next row's first line; the next row's fill covers it when that row is chosen
    // or hovered.
    image.fill_rect(s(kSeparatorLeft), s(y + h), right, s(y + h + 1), kSeparator);
  }
  image.font() = s(list_font(style));
  draw_name(image, program, y, h, state, s, colour);
  image.font() = list_font(gfx::FontStyle::Regular);
}

// How far a row's drawing may reach beyond its own lines: its separator lies one line below
// it, and a glyph may overhang its text cell, though never by a whole line.
int reach_beyond_row(const ListState& state) {
  return 2 * std::max(state.row_unit, 1);
}

// Draws the band of logical rows top <= y < bottom again: emptied, then every row that can
// reach into it drawn in list order into a picture of the band alone, whose edges clip as the
// list image's rows would, and copied in.
void redraw_band(gfx::Bitmap32& list_image, const catalogue::kategoria& category,
                 const std::vector<int>& row_tops, int top, int bottom, const ListState& state,
                 gfx::Scale s) {
  gfx::Bitmap32 band(list_image.width(), s(bottom - top));
  const int reach = reach_beyond_row(state);
  for (std::size_t j = 0; j < category.elements.size(); ++j) {
    const int y = row_tops[j];
    if (y - reach >= bottom) break;
    if (y + category.elements[j].row_height + reach <= top) continue;
    draw_row(band, category, j, y - top, state, s);
  }
  for (int y = s(top); y < s(bottom); ++y) {
    const auto from = band.row(y - s(top));
    std::copy(from.begin(), from.end(), list_image.row(y).begin());
  }
}

// The same category's rows, in lines of the same height.
bool same_rows(const RenderedList& shown, const RenderedList& wanted) {
  return shown.category == wanted.category && shown.state.row_unit == wanted.state.row_unit;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SplitName& s) {
  return out << "SplitName{\"" << s.first << "\", \"" << s.rest << "\"}";
}

SplitName split_name(std::string_view name, int limit) {
  const gfx::Font& font = list_font(gfx::FontStyle::Regular);
  if (gfx::text_width(font, name) <= limit) return {std::string(name), ""};
  // n counts characters from 1; a count beyond the name measures the whole name.
  std::size_t n = kShortestFirstLine;
  while (gfx::text_width(font, name.substr(0, n)) < limit) ++n;
  std::size_t cut = 1;
  if (n <= name.size() && name[n - 1] == ' ') {
    cut = n;
  } else {
    const std::size_t space = name.substr(0, n - 1).rfind(' ');
    cut = space == std::string_view::npos ? 1 : space + 2;
  }
  return {std::string(name.substr(0, cut - 1)), std::string(name.substr(cut - 1))};
}

void render_program_list(gfx::Bitmap32& list_image, const catalogue::kategoria& category,
                         const ListState& state, gfx::Scale s) {
  // Resizing leaves every pixel transparent black, even at the same size: a second fill of a
  // list image megabytes large would cost as much as all its rows.
  list_image.resize(s(kListWidth), s(category.list_height));
  int y = 0;
  for (std::size_t i = 0; i < category.elements.size(); ++i) {
    draw_row(list_image, category, i, y, state, s);
    y += category.elements[i].row_height;
  }
  list_image.font() = list_font(gfx::FontStyle::Regular);
}

void redraw_program_rows(gfx::Bitmap32& list_image, const catalogue::kategoria& category,
                         const ListState& state, std::span<const std::int32_t> rows, gfx::Scale s) {
  if (rows.empty()) return;
  std::vector<int> row_tops;
  row_tops.reserve(category.elements.size());
  int y = 0;
  for (const catalogue::element& program : category.elements) {
    row_tops.push_back(y);
    y += program.row_height;
  }
  const int reach = reach_beyond_row(state);
  for (const std::int32_t row : rows) {
    if (row < 0 || static_cast<std::size_t>(row) >= category.elements.size()) continue;
    const auto r = static_cast<std::size_t>(row);
    const int top = std::max(0, row_tops[r] - reach);
    const int bottom = std::min(list_image.height() / s.factor(),
                                row_tops[r] + category.elements[r].row_height + reach);
    if (top < bottom) redraw_band(list_image, category, row_tops, top, bottom, state, s);
  }
}

void update_program_list(gfx::Bitmap32& list_image, const catalogue::kategoria& category,
                         const RenderedList& wanted, std::optional<RenderedList>& shown,
                         gfx::Scale s) {
  // A list image of another scale has another size, and is rendered whole.
  const bool fits =
      list_image.width() == s(kListWidth) && list_image.height() == s(category.list_height);
  if (shown && fits && same_rows(*shown, wanted)) {
    const ListState& was = shown->state;
    const ListState& now = wanted.state;
    // A row's look depends only on whether it is the chosen one, the hovered one, or neither.
    std::vector<std::int32_t> changed;
    if (was.current_element != now.current_element) {
      changed.insert(changed.end(), {was.current_element, now.current_element});
    }
    if (was.hover_element != now.hover_element) {
      changed.insert(changed.end(), {was.hover_element, now.hover_element});
    }
    redraw_program_rows(list_image, category, now, changed, s);
  } else {
    render_program_list(list_image, category, wanted.state, s);
  }
  shown = wanted;
}

void fit_scroll_bar(ScrollBar& bar, int list_height) {
  if (list_height > bar.height) {
    bar.max = list_height - bar.height;
    if (bar.position > bar.max) bar.position = bar.max;
  }
  bar.shown = list_height > bar.height;
}

const gfx::Font& list_font(gfx::FontStyle style) {
  static const gfx::Font regular{"Arial", kListFontPoints, gfx::FontStyle::Regular};
  static const gfx::Font bold{"Arial", kListFontPoints, gfx::FontStyle::Bold};
  return style == gfx::FontStyle::Bold ? bold : regular;
}

int row_unit_of(int text_height) {
  return text_height + kRowPadding;
}

int list_top(int title_height) {
  return title_height + kTitleButtonTop + 4;
}

void compose_list_panel(gfx::Bitmap32& panel, const gfx::Bitmap32& title_button, int title_height,
                        const gfx::Bitmap32& list_image, int scroll_position, int window_height,
                        gfx::Scale s) {
  const int top = list_top(title_height);
  panel.clear(gfx::kWhite);
  panel.draw(title_button, s(kTitleButtonLeft), s(kTitleButtonTop));
  panel.fill_rect(s(kRowLeft), s(top), panel.width(), panel.height() - s(kGroundBottomMargin),
                  kGround);
  const gfx::Rect window{0, s(scroll_position), list_image.width(),
                         s(scroll_position + window_height)};
  panel.draw(list_image, gfx::Rect{0, s(top), list_image.width(), s(top + window_height)}, window);
}

std::int32_t program_at(const catalogue::kategoria& category, int y, int top, int scroll_position) {
  int edge = top;
  for (std::size_t i = 0; i < category.elements.size(); ++i) {
    const int h = category.elements[i].row_height;
    if (edge - scroll_position < y && y <= edge + h - scroll_position) {
      return static_cast<std::int32_t>(i);
    }
    edge += h;
  }
  return -1;
}

int row_top(const catalogue::kategoria& category, std::int32_t i) {
  int top = 0;
  for (std::int32_t before = 0; before < i; ++before) {
    top += category.elements[static_cast<std::size_t>(before)].row_height;
  }
  return top;
}

}  // namespace cdmenu::nav
