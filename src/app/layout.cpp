// TForm1: the view modes and the geometry that follows the window's size.

#include "app/form1.hpp"
#include "nav/program_list.hpp"

namespace cdmenu::app {
namespace {

constexpr int kPageRightMargin = 10;
// The page view ends this far above the client area's bottom, in every mode.
constexpr int kPageBottomGap = 26;
// The scroll bar starts 46 below the list panel's top and is 48 shorter, so it ends 2 above the
// panel's bottom: a panel from 73 to 576 gets a bar from 119 to 574.
constexpr int kScrollBarTopOffset = 46;
constexpr int kScrollBarHeightLess = 48;
constexpr int kBottomStripHeight = 24;

constexpr std::array<Control, 5> kSearchControls = {Control::Label1, Control::Label2,
                                                    Control::szukaj_edit, Control::szukaj_status,
                                                    Control::szukaj_button};

// True for view_category and view_results, the modes that show the program list beside the page;
// view_full (0) and view_start (100) fall outside the range.
bool has_list(std::int32_t mode) {
  return mode > 0 && mode < view_start;
}

}  // namespace

void TForm1::show_search_controls(Visibility visibility) {
  for (Control control : kSearchControls) set_visible(control, visibility);
}

// Lays the window out for view_mode, which the caller sets first. A value without a case here
// moves and hides nothing.
void TForm1::apply_view_mode() {
  set_no_select(Selection::On);
  const ClientSize size = client();
  const Bounds bar = bounds_of(Control::menukategorii);
  const Bounds list = bounds_of(Control::menupanel);
  switch (view_mode) {
    case view_full:
      for (Control c : {Control::tytulowypanel, Control::menupanel, Control::menukategorii}) {
        set_visible(c, Visibility::Hidden);
      }
      show_search_controls(Visibility::Hidden);
      set_visible(Control::skrollisty, Visibility::Hidden);
      // 66 is the top, 40, plus the bottom gap, 26: in a client area 600 high the page is 534 high
      // and ends at 574.
      set_bounds(Control::infopanel, {0, 40, size.width - kPageRightMargin, size.height - 66});
      break;
    case view_start:
      set_visible(Control::tytulowypanel, Visibility::Hidden);
      set_visible(Control::menupanel, Visibility::Hidden);
      set_visible(Control::menukategorii, Visibility::Shown);
      show_search_controls(Visibility::Shown);
      set_bounds(Control::infopanel, {0, bar.height + 40, size.width - kPageRightMargin,
                                      size.height - 66 - bar.height});
      set_visible(Control::skrollisty, Visibility::Hidden);
      // The marks are cleared before the bar is painted, so that the painting finds no category
      // current or hovered.
      current_element = hover_element = current_category = hover_category = -1;
      paint_category_bar();
      break;
    case view_category: {
      const Bounds title = bounds_of(Control::tytulowypanel);
      set_bounds(Control::infopanel,
                 {list.width, title.bottom(), size.width - list.width - kPageRightMargin,
                  size.height - 99 - title.height});
      // The title panel is as wide as the page below it; its buffer is fitted to the new width
      // before anything is drawn there.
      set_width(Control::tytulowypanel, bounds_of(Control::infopanel).width);
      fit_buffer(Control::tytulowypanel);
      set_visible(Control::tytulowypanel, Visibility::Shown);
      set_visible(Control::menupanel, Visibility::Shown);
      set_visible(Control::menukategorii, Visibility::Shown);
      show_search_controls(Visibility::Shown);
      // With no category chosen yet, the first category and its first program are taken. If that
      // category is empty, the break leaves the switch with no page shown, and the focus check
      // below still runs.
      if (!categories_.empty() && current_category == -1) {
        current_category = 0;
        paint_category_bar();
        if (categories_[0].elements.empty()) break;
        current_element = 0;
        compose_program_panel();
        show_program_page();
      } else {
        paint_category_bar();
        compose_program_panel();
        show_program_page();
      }
      break;
    }
    case view_results:
      set_visible(Control::tytulowypanel, Visibility::Hidden);
      set_visible(Control::menupanel, Visibility::Shown);
      set_visible(Control::menukategorii, Visibility::Shown);
      show_search_controls(Visibility::Shown);
      // With the title panel hidden, the page starts right under the category bar.
      set_bounds(
          Control::infopanel,
          {list.width, bar.bottom(), size.width - list.width - kPageRightMargin, size.height - 99});
      break;
    default:
      break;
  }
  // Comes last, once the mode has settled what is visible: a focused control that was just hidden
  // passes the focus on.
  keep_focus_on_a_shown_control();
}

// Fits the layout to the client size without changing the mode or what is visible. The order
// matters: later steps read bounds that earlier ones have set.
void TForm1::FormResize() {
  const ClientSize size = client();

  set_width(Control::menukategorii, size.width);
  fit_buffer(Control::menukategorii);
  paint_category_bar();

  const int strip_width = size.width - bounds_of(Control::logos).width;
  set_width(Control::zamaska, strip_width);
  // Works from right to left, so the neighbour must already be in place: with the button at 610, a
  // status box 100 wide and a gap of 15 goes to 495.
  const auto place_left_of = [this](Control control, Control neighbour, int gap) {
    set_left(control, bounds_of(neighbour).left - bounds_of(control).width - gap);
  };
  set_left(Control::szukaj_button, strip_width - bounds_of(Control::szukaj_button).width - 10);
  place_left_of(Control::szukaj_status, Control::szukaj_button, 15);
  place_left_of(Control::Label1, Control::szukaj_status, 5);
  place_left_of(Control::szukaj_edit, Control::Label1, 15);
  place_left_of(Control::Label2, Control::szukaj_edit, 5);

  set_top(Control::dol, size.height - kBottomStripHeight);
  set_width(Control::dol, size.width);

  const Bounds list = bounds_of(Control::menupanel);
  // The panel reaches down to the bottom strip; `list` keeps the old height, so the bounds are
  // read again below.
  set_height(Control::menupanel, size.height - list.top - kBottomStripHeight);
  fit_buffer(Control::menupanel);
  const Bounds& panel = bounds_of(Control::menupanel);
  set_bounds(Control::skrollisty,
             {panel.width - bounds_of(Control::skrollisty).width, panel.top + kScrollBarTopOffset,
              bounds_of(Control::skrollisty).width, panel.height - kScrollBarHeightLess});
  // A resize takes the list back to its top, and the position is reset before the panel is
  // composed.
  scroll_.position = 0;
  platform_.set_scroll_bar(scroll_.max, scroll_.position);
  compose_program_panel();

  // In a window 1000 wide with a list of 250, the page is 740 wide beside the list and 990 without
  // it.
  const int page_width = has_list(view_mode) ? size.width - panel.width - kPageRightMargin
                                             : size.width - kPageRightMargin;
  const Bounds page = bounds_of(Control::infopanel);
  set_bounds(Control::infopanel,
             {page.left, page.top, page_width, size.height - page.top - kPageBottomGap});

  // Resized even while hidden, but painted only in a list mode with a current program.
  set_width(Control::tytulowypanel, page_width);
  fit_buffer(Control::tytulowypanel);
  if (has_list(view_mode) && current_element >= 0) paint_title_panel();

  const Bounds strip = bounds_of(Control::dol);
  const Bounds home = bounds_of(Control::home_label);
  // Centres the labels in the strip: a label 16 high in a strip of 24 sits at 4.
  const int label_top = (strip.height - home.height) / 2;
  set_bounds(Control::home_label, {10, label_top, home.width, home.height});
  // Each label is placed against the left edge of the one set just before it, so the calls must
  // run from the right.
  const auto place_label = [&](Control label, int right_edge, int gap) {
    const Bounds b = bounds_of(label);
    set_bounds(label, {right_edge - b.width - gap, label_top, b.width, b.height});
  };
  place_label(Control::pomoc_label, size.width, 10);
  place_label(Control::redakcja_label, bounds_of(Control::pomoc_label).left, 10);
  place_label(Control::wwydaniu_label, bounds_of(Control::redakcja_label).left, 10);
  place_label(Control::archi_label, bounds_of(Control::wwydaniu_label).left, 30);
}

}  // namespace cdmenu::app
