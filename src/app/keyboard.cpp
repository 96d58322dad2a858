// TForm1: the keyboard's focus, the keys of each control, the shortcuts, and the wheel over
// the program list. Keys that move a mark or press something go through the pointer's own
// handlers, so what the panels show never depends on how the reader got there.

#include <algorithm>

#include "app/form1.hpp"
#include "nav/category_bar.hpp"
#include "nav/program_list.hpp"
#include "nav/title_panel.hpp"

namespace cdmenu::app {
namespace {

// The link that "wróć do wyników" on an archived program's page carries.
const std::string kBackToResults = "x:archbufor";
// The wheel scrolls the list this many rows a notch, as a list box does.
constexpr int kRowsPerNotch = 3;
// The program list's handler reads only the pointer's height; any column of the rows will do.
constexpr int kListPointerX = 100;

bool plain(Modifiers m) {
  return !m.ctrl && !m.alt && !m.shift;
}

bool is_link_label(Control control) {
  return std::find(kLinkLabels.begin(), kLinkLabels.end(), control) != kLinkLabels.end();
}

// The mark after an arrow, Home or End key, among `count` items; from -1 (no mark) the
// forward keys start at the first item and the backward keys at the last.
std::int32_t moved_mark(std::int32_t from, std::int32_t count, Key key) {
  switch (key) {
    case Key::Home:
      return 0;
    case Key::End:
      return count - 1;
    case Key::Left:
    case Key::Up:
      return from < 0 ? count - 1 : std::max(from - 1, 0);
    default:
      return from < 0 ? 0 : std::min(from + 1, count - 1);
  }
}

// Page Down marks the last program of the rows that fit in the list's window from the marked
// one down; Page Up the first of those that fit from it up. Either moves at least one row.
std::int32_t paged_mark(const catalogue::kategoria& category, std::int32_t from, Key key,
                        int window) {
  const auto count = static_cast<std::int32_t>(category.elements.size());
  if (from < 0) return key == Key::PageDown ? 0 : count - 1;
  const auto height = [&](std::int32_t i) {
    return category.elements[static_cast<std::size_t>(i)].row_height;
  };
  const int step = key == Key::PageDown ? 1 : -1;
  std::int32_t to = std::clamp(from + step, 0, count - 1);
  int span = height(from) + height(to);
  for (std::int32_t next = to + step; next >= 0 && next < count; next += step) {
    if (span + height(next) > window) break;
    span += height(next);
    to = next;
  }
  return to;
}

}  // namespace

// ---- the focus ----------------------------------------------------------------------------------

void TForm1::control_focused(Control control) {
  if (takes_focus(control)) focus_ = control;
}

void TForm1::move_focus(Control control) {
  focus_ = control;
  platform_.set_focus(control);
}

// The next shown control in the focus order, round from the last to the first.
void TForm1::focus_next(int step) {
  const auto count = static_cast<int>(kFocusOrder.size());
  int at = step > 0 ? -1 : count;
  if (focus_) {
    at = static_cast<int>(std::find(kFocusOrder.begin(), kFocusOrder.end(), *focus_) -
                          kFocusOrder.begin());
  }
  for (int tried = 0; tried < count; ++tried) {
    at = ((at + step) % count + count) % count;
    const Control candidate = kFocusOrder[static_cast<std::size_t>(at)];
    if (is_visible(candidate)) {
      move_focus(candidate);
      return;
    }
  }
}

// A control that is hidden while it has the focus hands it on, as the toolkit would leave it
// nowhere.
void TForm1::keep_focus_on_a_shown_control() {
  if (focus_ && !is_visible(*focus_)) focus_next(1);
}

// ---- keys ---------------------------------------------------------------------------------------

KeyUse TForm1::key_down(Key key, Modifiers modifiers) {
  if (shortcut(key, modifiers) == KeyUse::Used) return KeyUse::Used;
  if (!focus_ || !plain(modifiers)) return KeyUse::Passed;
  return key_on_control(*focus_, key);
}

KeyUse TForm1::shortcut(Key key, Modifiers m) {
  // In the page view Tab goes through the page's links; the view hands the focus on after
  // the last of them.
  if (key == Key::Tab && !m.ctrl && !m.alt && focus_ != Control::infopanel) {
    focus_next(m.shift ? -1 : 1);
    return KeyUse::Used;
  }
  const bool to_search = (key == Key::F && m.ctrl && !m.alt && !m.shift) ||
                         (key == Key::N && m.alt && !m.ctrl && !m.shift);
  if (to_search && is_visible(Control::szukaj_edit)) {
    move_focus(Control::szukaj_edit);
    return KeyUse::Used;
  }
  if (key == Key::Escape && plain(m) && shown_.kind == ShownPage::Kind::ArchivedProgram) {
    infopanelHotSpotClick(kBackToResults);
    return KeyUse::Used;
  }
  return KeyUse::Passed;
}

KeyUse TForm1::key_on_control(Control control, Key key) {
  const bool press = key == Key::Return || key == Key::Space;
  switch (control) {
    case Control::szukaj_edit:
      if (key != Key::Return) return KeyUse::Passed;
      szukaj_buttonClick();
      return KeyUse::Used;
    case Control::szukaj_button:
      if (!press) return KeyUse::Passed;
      szukaj_buttonClick();
      return KeyUse::Used;
    case Control::menukategorii:
      return key_on_bar(key);
    case Control::menupanel:
      return key_on_list(key);
    case Control::tytulowypanel:
      return key_on_title_panel(key);
    default:
      if (!press || !is_link_label(control)) return KeyUse::Passed;
      label_mouse_down(control);
      return KeyUse::Used;
  }
}

KeyUse TForm1::key_on_bar(Key key) {
  const auto count = static_cast<std::int32_t>(categories_.size());
  switch (key) {
    case Key::Return:
    case Key::Space:
      menukategoriiMouseDown();
      return KeyUse::Used;
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End: {
      if (count == 0) return KeyUse::Used;
      const std::int32_t from = hover_category >= 0 ? hover_category : current_category;
      menukategoriiMouseMove(nav::button_point(categories_, moved_mark(from, count, key)), 0);
      return KeyUse::Used;
    }
    default:
      return KeyUse::Passed;
  }
}

KeyUse TForm1::key_on_list(Key key) {
  switch (key) {
    case Key::Return:
      menupanelMouseDown();
      return KeyUse::Used;
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::PageUp:
    case Key::PageDown:
      break;
    default:
      return KeyUse::Passed;
  }
  if (!valid_category(current_category)) return KeyUse::Used;
  const catalogue::kategoria& category = categories_[static_cast<std::size_t>(current_category)];
  const auto count = static_cast<std::int32_t>(category.elements.size());
  if (count == 0) return KeyUse::Used;
  const std::int32_t from = hover_element >= 0 ? hover_element : current_element;
  const bool paging = key == Key::PageUp || key == Key::PageDown;
  mark_program(paging ? paged_mark(category, from, key, bounds_of(Control::skrollisty).height)
                      : moved_mark(from, count, key));
  return KeyUse::Used;
}

void TForm1::mark_program(std::int32_t i) {
  const catalogue::kategoria& category = categories_[static_cast<std::size_t>(current_category)];
  const int top = nav::row_top(category, i);
  const int bottom = top + category.elements[static_cast<std::size_t>(i)].row_height;
  const int window = bounds_of(Control::skrollisty).height;
  int position = scroll_.position;
  if (top < position) {
    position = top;
  } else if (bottom > position + window) {
    position = bottom - window;
  }
  position = std::clamp(position, 0, scroll_.max);
  if (position != scroll_.position) skrollistyScroll(position);
  menupanelMouseMove(kListPointerX, nav::list_top(dprzycisk.height()) + top - scroll_.position + 1);
}

KeyUse TForm1::key_on_title_panel(Key key) {
  if (key != Key::Left && key != Key::Right) return KeyUse::Passed;
  const nav::Paging paging = key == Key::Left ? nav::Paging::Previous : nav::Paging::Next;
  const nav::PanelPoint point =
      nav::paging_button_middle(paging, bounds_of(Control::tytulowypanel).width);
  tytulowypanelMouseDown(point.x, point.y);
  return KeyUse::Used;
}

// ---- the wheel ----------------------------------------------------------------------------------

// The list moves from row boundary to row boundary: a notch away from the reader brings the
// row three above the top one into the window's top, a notch towards them the row three below.
void TForm1::menupanelMouseWheel(int notches) {
  // A list that fits in its window has nothing to scroll.
  if (!valid_category(current_category) || notches == 0 || !is_visible(Control::skrollisty)) {
    return;
  }
  const catalogue::kategoria& category = categories_[static_cast<std::size_t>(current_category)];
  const auto count = static_cast<std::int32_t>(category.elements.size());
  // The row at the window's top, and whether the window starts exactly at its top.
  std::int32_t first = 0;
  int first_top = 0;
  while (first + 1 < count &&
         first_top + category.elements[static_cast<std::size_t>(first)].row_height <=
             scroll_.position) {
    first_top += category.elements[static_cast<std::size_t>(first)].row_height;
    ++first;
  }
  const int rows = kRowsPerNotch * notches;
  std::int32_t target = 0;
  if (rows > 0) {
    // Part of a row above the window's top counts as one row.
    const std::int32_t back = first_top < scroll_.position ? rows - 1 : rows;
    target = std::max(first - back, 0);
  } else {
    target = std::min(first - rows, count - 1);
  }
  const int position = std::clamp(nav::row_top(category, target), 0, scroll_.max);
  if (position != scroll_.position) skrollistyScroll(position);
}

}  // namespace cdmenu::app
