#include "nav/program_list.hpp"

#include <ostream>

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
               const ListState& state, Argb colour) {
  if (h > state.row_unit) {
    const SplitName split = split_name(program.nazwa, image.width() - kNameMargin);
    image.draw_text(kTextLeft, y + kTextTop, split.first, colour);
    image.draw_text(kTextLeft, y + state.row_unit + kTextTop, split.rest, colour);
  } else {
    image.draw_text(kTextLeft, y + kTextTop, program.nazwa, colour);
  }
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
                         const ListState& state) {
  // Resizing leaves every pixel transparent black, even at the same size: a second fill of a
  // list image megabytes large would cost as much as all its rows.
  list_image.resize(kListWidth, category.list_height);
  const int right = list_image.width();
  int y = 0;
  for (std::size_t i = 0; i < category.elements.size(); ++i) {
    const catalogue::element& program = category.elements[i];
    const int h = program.row_height;
    const auto index = static_cast<std::int32_t>(i);
    Argb colour = gfx::kBlack;
    gfx::FontStyle style = gfx::FontStyle::Regular;
    if (index == state.current_element) {
      list_image.fill_rect(kRowLeft, y, right, y + h, gfx::kWhite);
      style = gfx::FontStyle::Bold;
      colour = category.kolor;
    } else if (index == state.hover_element) {
      list_image.fill_rect(kRowLeft, y, right, y + h, category.kolor);
      colour = gfx::kWhite;
    } else {
      // On the next row's first line; the next row's fill covers it when that row is chosen
      // or hovered.
      list_image.hline(kSeparatorLeft, right - 1, y + h, kSeparator);
    }
    list_image.font() = list_font(style);
    draw_name(list_image, program, y, h, state, colour);
    y += h;
  }
  list_image.font() = list_font(gfx::FontStyle::Regular);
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
                        const gfx::Bitmap32& list_image, int scroll_position, int window_height) {
  const int top = list_top(title_height);
  panel.clear(gfx::kWhite);
  panel.draw(title_button, kTitleButtonLeft, kTitleButtonTop);
  panel.fill_rect(kRowLeft, top, panel.width(), panel.height() - kGroundBottomMargin, kGround);
  const gfx::Rect window{0, scroll_position, list_image.width(), scroll_position + window_height};
  panel.draw(list_image, gfx::Rect{0, top, list_image.width(), top + window_height}, window);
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

}  // namespace cdmenu::nav
