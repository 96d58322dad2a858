// TForm1: the category bar, the program list, the title panel, and the pointer over them.

#include <algorithm>
#include <utility>

#include "app/form1.hpp"
#include "nav/category_bar.hpp"
#include "nav/program_list.hpp"
#include "nav/title_panel.hpp"

namespace cdmenu::app {
namespace {

// Paints the category bar, the program list and the title panel, and turns pointer events over
// them into a new choice. Each panel is drawn into its own buffer, then the platform is asked to
// refresh the paint box. In the bar and the list a move stores the index under the pointer in
// hover_category or hover_element, and a press takes that index instead of its own position, so a
// move must come first. An index of -1 means none.
constexpr int kLogoWidth = 300;
constexpr int kLogoHeight = 40;
constexpr std::uint32_t kLabelGrey = 0xAAAAAA;
constexpr std::uint32_t kLabelWhite = 0xFFFFFF;

}  // namespace

// With five categories, 0 to 4 pass, while -1 and 5 fail.
bool TForm1::valid_category(std::int32_t c) const {
  return c >= 0 && static_cast<std::size_t>(c) < categories_.size();
}

bool TForm1::valid_program(std::int32_t c, std::int32_t e) const {
  // The category is tested first, since the second half indexes categories_ with c.
  return valid_category(c) && e >= 0 &&
         static_cast<std::size_t>(e) < categories_[static_cast<std::size_t>(c)].elements.size();
}

// ---- category bar -------------------------------------------------------------------------------

void TForm1::paint_category_bar() {
  fit_buffer(Control::menukategorii);
  const nav::BarButtons buttons = [this](std::size_t category, nav::ButtonFace face) {
    std::shared_ptr<const nav::CategoryPictureSet> set = category_pictures_.at(category);
    if (!set) return std::shared_ptr<const gfx::Bitmap32>();
    const gfx::Bitmap32& picture = face == nav::ButtonFace::Chosen ? set->chosen : set->normal;
    // The returned pointer shares ownership of the whole set but points at one picture in it, so
    // the picture lives as long as the painter holds the pointer. Moving set hands over ownership
    // only; picture still refers to the same object.
    return std::shared_ptr<const gfx::Bitmap32>(std::move(set), &picture);
  };
  nav::paint_category_bar(menukategorii_buffer_, logos_buffer_, kLogoWidth, kLogoHeight,
                          {categories_, buttons, hover_category, current_category}, scale_);
  platform_.refresh_paint_box(Control::menukategorii);
}

void TForm1::menukategoriiMouseMove(int x, int /*y*/) {
  const std::int32_t hit = nav::category_at(categories_, x);
  // Moves within one button end here, so the bar is repainted only when the hit changes.
  if (hit == hover_category) return;
  hover_category = hit;
  paint_category_bar();
}

void TForm1::menukategoriiMouseDown() {
  const std::int32_t h = hover_category;
  if (h < 0 || h == current_category) return;
  current_category = h;
  // Done before the test for programs, so an empty category is still painted as the chosen one;
  // the list and the page then stay as they were.
  paint_category_bar();
  hover_element = -1;
  current_element = -1;
  if (!valid_category(h) || categories_[static_cast<std::size_t>(h)].elements.empty()) return;
  current_element = 0;
  scroll_.position = 0;
  platform_.set_scroll_bar(scroll_.max, scroll_.position);
  compose_program_panel();
  show_program_page();
}

// ---- program list -------------------------------------------------------------------------------

std::shared_ptr<const gfx::Bitmap32> TForm1::current_title_button() {
  // Callers dereference the result without a test, so a missing picture set yields this empty
  // bitmap, not null. It is static, so the pointer made from it needs no owner.
  static const gfx::Bitmap32 kNone;
  std::shared_ptr<const nav::CategoryPictureSet> set =
      valid_category(current_category)
          ? category_pictures_.at(static_cast<std::size_t>(current_category))
          : nullptr;
  if (!set) return std::shared_ptr<const gfx::Bitmap32>(std::shared_ptr<void>(), &kNone);
  const gfx::Bitmap32& title = set->title;
  return std::shared_ptr<const gfx::Bitmap32>(std::move(set), &title);
}

void TForm1::render_program_list() {
  if (!valid_category(current_category)) return;
  catalogue::kategoria& category = categories_[static_cast<std::size_t>(current_category)];
  nav::update_program_list(list_image, category,
                           {current_category, {current_element, hover_element, row_unit_}},
                           list_image_shows_, scale_);
  // Starts from the stored range and position and the visible height. fit_scroll_bar may adjust
  // both for the height of the list, and they are copied back so that the drawing uses the fitted
  // position.
  nav::ScrollBar bar{scroll_.max, scroll_.position, bounds_of(Control::skrollisty).height, false};
  nav::fit_scroll_bar(bar, category.list_height);
  scroll_.max = bar.max;
  scroll_.position = bar.position;
  platform_.set_scroll_bar(scroll_.max, scroll_.position);
  // menupanelMouseMove looks for a program only once this is set, so a list that has not been
  // drawn is not hit.
  category.list_shown = true;
  set_visible(Control::skrollisty, bar.shown ? Visibility::Shown : Visibility::Hidden);
}

void TForm1::compose_program_panel() {
  if (!valid_category(current_category)) return;
  // Comes first because it brings list_image and scroll_.position up to date, and
  // compose_list_panel reads both.
  render_program_list();
  fit_buffer(Control::menupanel);
  nav::compose_list_panel(menupanel_buffer_, *current_title_button(), dprzycisk.height(),
                          list_image, scroll_.position, bounds_of(Control::skrollisty).height,
                          scale_);
  platform_.refresh_paint_box(Control::menupanel);
}

void TForm1::menupanelMouseMove(int /*x*/, int y) {
  clear_hover_category();
  if (!valid_category(current_category)) return;
  const int top = nav::list_top(dprzycisk.height());
  if (y < top) return;
  const catalogue::kategoria& category = categories_[static_cast<std::size_t>(current_category)];
  if (!category.list_shown) return;
  const std::int32_t hit = nav::program_at(category, y, top, scroll_.position);
  if (hit == hover_element) return;
  hover_element = hit;
  compose_program_panel();
}

void TForm1::menupanelMouseDown() {
  const std::int32_t h = hover_element;
  if (h < 0 || h == current_element) return;
  current_element = h;
  show_program_page();
  compose_program_panel();
}

void TForm1::skrollistyScroll(int position) {
  // With a maximum of 120, a position of 150 becomes 120 and -5 becomes 0.
  scroll_.position = std::clamp(position, 0, scroll_.max);
  platform_.set_scroll_bar(scroll_.max, scroll_.position);
  // The rows move under a still pointer, so the old index no longer holds; the next move finds it
  // anew.
  hover_element = -1;
  compose_program_panel();
}

// ---- title panel --------------------------------------------------------------------------------

void TForm1::paint_title_panel() {
  if (!valid_program(current_category, current_element)) return;
  fit_buffer(Control::tytulowypanel);
  const auto c = static_cast<std::size_t>(current_category);
  const catalogue::kategoria& category = categories_[c];
  nav::paint_title_panel(tytulowypanel_buffer_, *current_title_button(), system_,
                         {category.elements[static_cast<std::size_t>(current_element)].nazwa,
                          current_element, static_cast<std::int32_t>(category.elements.size())},
                         scale_);
  platform_.refresh_paint_box(Control::tytulowypanel);
}

void TForm1::tytulowypanelMouseDown(int x, int y) {
  if (!valid_program(current_category, current_element)) return;
  const catalogue::kategoria& category = categories_[static_cast<std::size_t>(current_category)];
  const nav::TitleState state{
      {}, current_element, static_cast<std::int32_t>(category.elements.size())};
  // Paging goes one program at a time within the category: from index 1, Previous gives 0 and Next
  // gives 2. None leaves without a repaint.
  switch (nav::title_panel_press(x, y, bounds_of(Control::tytulowypanel).width, state)) {
    case nav::Paging::Previous:
      --current_element;
      break;
    case nav::Paging::Next:
      ++current_element;
      break;
    case nav::Paging::None:
      return;
  }
  hover_element = -1;
  compose_program_panel();
  show_program_page();
}

// ---- pointer tracking ---------------------------------------------------------------------------

void TForm1::clear_hover_category() {
  // Without a hover there is nothing to erase, so pointer moves elsewhere do not repaint the bar.
  if (hover_category < 0) return;
  hover_category = -1;
  paint_category_bar();
}

void TForm1::clear_hover_element() {
  if (hover_element < 0) return;
  hover_element = -1;
  compose_program_panel();
}

void TForm1::FormMouseMove() {
  clear_hover_category();
  clear_hover_element();
}

void TForm1::logosMouseMove() {
  clear_hover_category();
}

void TForm1::tytulowypanelMouseMove() {
  clear_hover_category();
}

void TForm1::infopanelMouseMove() {
  clear_hover_element();
  clear_hover_category();
}

void TForm1::label_mouse_enter(Control label) {
  if (!is_visible(label)) return;
  label_colours_[static_cast<std::size_t>(label)] = kLabelWhite;
  platform_.set_label_colour(label, kLabelWhite);
}

void TForm1::label_mouse_down(Control label) {
  // The array has one slot for each link label. A label added to kLinkLabels needs a row here too,
  // since an unfilled slot would hold a null method pointer.
  static constexpr std::array<std::pair<Control, void (TForm1::*)()>, kLinkLabels.size()> kPresses{{
      {Control::home_label, &TForm1::home_labelMouseDown},
      {Control::archi_label, &TForm1::archi_labelMouseDown},
      {Control::wwydaniu_label, &TForm1::wwydaniu_labelMouseDown},
      {Control::redakcja_label, &TForm1::redakcja_labelMouseDown},
      {Control::pomoc_label, &TForm1::pomoc_labelMouseDown},
  }};
  for (const auto& [control, press] : kPresses) {
    if (control == label) (this->*press)();
  }
}

void TForm1::label_mouse_leave(Control label) {
  // Unlike label_mouse_enter, there is no visibility test, so a label hidden while white still
  // goes back to grey.
  label_colours_[static_cast<std::size_t>(label)] = kLabelGrey;
  platform_.set_label_colour(label, kLabelGrey);
}

}  // namespace cdmenu::app
