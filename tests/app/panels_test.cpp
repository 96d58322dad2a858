// Presses on the category bar, the program list and the title panel, and the list's scroll
// bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "app_test_support.hpp"
#include "nav/program_list.hpp"

namespace cdmenu::app {
namespace {

using testing::last_page;
using testing::page_lines;
using testing::TestDisc;
using testing::Window;

// A press on the bar carries no coordinates and acts on the button marked by the last move, so
// each test moves the pointer first. Across the bar, 150 falls on the second category, 200 on the
// third, and 5 and 300 on no button.
void hover_bar(Window& window, int x) {
  window.event([x](TForm1& f) { f.menukategoriiMouseMove(x, 5); });
}

TEST(BarPress, OnTheStartPageOpensTheCategorysFirstProgram) {
  TestDisc disc;
  Window window(disc);
  hover_bar(window, 150);

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.menukategoriiMouseDown(); });

  EXPECT_EQ(window->view_mode, view_category);
  EXPECT_EQ(window->current_category, 1);
  EXPECT_EQ(window->current_element, 0);
  // Position 7 is the button column, whose FF0000 shows that the page belongs to category 1.
  EXPECT_NE(page_lines(last_page(effects)).at(7).find("FF0000"), std::string::npos);
  EXPECT_TRUE(window.visible(Control::tytulowypanel));
}

TEST(BarPress, ResetsTheListsScrollingOnlyForACategoryWithPrograms) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  // A position other than 0 is needed to tell a kept scroll position from a reset one.
  window.event([](TForm1& f) { f.skrollistyScroll(7); });

  hover_bar(window, 200);  // the empty third category
  // The empty category becomes the current one, but with no program to show there is no page, and
  // the scroll position of 7 survives.
  const std::vector<Effect> empty = window.event([](TForm1& f) { f.menukategoriiMouseDown(); });
  EXPECT_EQ(window->current_category, 2);
  EXPECT_EQ(window->current_element, -1);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(window->list_scroll_position(), 7);

  hover_bar(window, 150);
  window.event([](TForm1& f) { f.menukategoriiMouseDown(); });
  EXPECT_EQ(window->current_category, 1);
  EXPECT_EQ(window->list_scroll_position(), 0);
}

TEST(BarPress, DoesNothingOnTheChosenButtonOrBesideTheButtons) {
  TestDisc disc;
  Window window(disc);
  // The second program is chosen on purpose: a press that wrongly reopened the category would fall
  // back to its first program and change current_element.
  window.link("x:element1_1");

  for (const int x : {150, 5, 300}) {
    hover_bar(window, x);
    const std::vector<Effect> effects = window.event([](TForm1& f) { f.menukategoriiMouseDown(); });
    EXPECT_TRUE(effects.empty()) << x;
    EXPECT_TRUE(window.platform.refreshed_paint_boxes.empty()) << x;
    EXPECT_EQ(window->current_category, 1) << x;
    EXPECT_EQ(window->current_element, 1) << x;
  }
}

TEST(ListPress, ChoosesTheProgramUnderThePointer) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  window.event([](TForm1& f) { f.menupanelMouseMove(20, 85); });
  // The press takes no coordinates and chooses the hovered program, so the hover is asserted
  // before it.
  ASSERT_EQ(window->hover_element, 2);

  const std::vector<Effect> effects = window.event([](TForm1& f) { f.menupanelMouseDown(); });

  EXPECT_EQ(window->current_element, 2);
  EXPECT_EQ(page_lines(last_page(effects)).at(5), "95;Pentium 100 MHz;16 MB");
  EXPECT_EQ(window.platform.refreshed_paint_boxes.back(), Control::menupanel);
}

TEST(ListPress, BelowTheLastProgramOrOnTheChosenOneDoesNothing) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");

  // 300 lies below the three rows and 50 on the first program, which is already chosen.
  for (const int y : {300, 50}) {
    window.event([y](TForm1& f) { f.menupanelMouseMove(20, y); });
    EXPECT_TRUE(window.event([](TForm1& f) { f.menupanelMouseDown(); }).empty()) << y;
    EXPECT_EQ(window->current_element, 0);
  }
}

// The title panel is 592 pixels wide at the first window size: the previous-program button
// answers for 15 < X < 93, the next-program button for 507 < X < 585, both for 17 < Y < 37.
struct TitlePress {
  const char* name;
  std::int32_t element;  // chosen before the press, in the first category (three programs)
  int x;
  int y;
  std::int32_t chosen;  // after it
};

std::ostream& operator<<(std::ostream& out, const TitlePress& c) {
  return out << c.name;
}

class TitlePanelPress : public ::testing::TestWithParam<TitlePress> {};

TEST_P(TitlePanelPress, PagesThroughTheCategory) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_" + std::to_string(GetParam().element));
  // Puts the hover mark on the first program, so that the check below can tell a cleared mark, -1,
  // from an untouched one, 0.
  window.event([](TForm1& f) { f.menupanelMouseMove(20, 50); });

  const std::vector<Effect> effects =
      window.event([](TForm1& f) { f.tytulowypanelMouseDown(GetParam().x, GetParam().y); });

  EXPECT_EQ(window->current_element, GetParam().chosen);
  // Equal values mark a press that must do nothing: no effects, and the hover mark stays.
  if (GetParam().chosen == GetParam().element) {
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(window->hover_element, 0);
  } else {
    EXPECT_EQ(window->hover_element, -1);
    EXPECT_FALSE(testing::of_kind(effects, Effect::Kind::Page).empty());
  }
}

// The limits themselves are outside the buttons. The points 16, 18 and 584, 36 are the outermost
// corners that still answer, while X of 15 or 507 and Y of 17 do not. Paging stops at both ends of
// the category instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(Presses, TitlePanelPress,
                         ::testing::Values(TitlePress{"previous", 1, 16, 18, 0},
                                           TitlePress{"next", 1, 584, 36, 2},
                                           TitlePress{"previous_at_first", 0, 50, 25, 0},
                                           TitlePress{"next_at_last", 2, 550, 25, 2},
                                           TitlePress{"previous_top_row", 1, 50, 17, 1},
                                           TitlePress{"previous_left_column", 1, 15, 25, 1},
                                           TitlePress{"next_left_column", 1, 507, 25, 1},
                                           TitlePress{"between_buttons", 1, 300, 25, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// 1000 is cut to the maximum and -3 to 0. Scrolling moves the rows under a resting pointer, so the
// hover mark is dropped, and the list is the only paint box drawn again.
TEST(ListScroll, IsHeldToItsRangeAndClearsTheHoverMark) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  window.event([](TForm1& f) { f.menupanelMouseMove(20, 70); });

  window.event([](TForm1& f) { f.skrollistyScroll(1000); });
  EXPECT_EQ(window->list_scroll_position(), window->list_scroll_max());
  EXPECT_EQ(window->hover_element, -1);
  EXPECT_EQ(window.platform.refreshed_paint_boxes, std::vector<Control>{Control::menupanel});

  window.event([](TForm1& f) { f.skrollistyScroll(-3); });
  EXPECT_EQ(window->list_scroll_position(), 0);
}

// The program list as a whole rendering and composition of the window's state draw it.
gfx::Bitmap32 list_panel_drawn_whole(TForm1& f) {
  // A category must be chosen: -1 would turn into a huge index here.
  const auto& category = f.categories()[static_cast<std::size_t>(f.current_category)];
  gfx::Bitmap32 list;
  list.set_draw_mode(gfx::DrawMode::Blend);
  // The font is taken from the window's own list image, so that the texts of the two renderings
  // can match pixel for pixel.
  list.set_font(f.list_image.font());
  nav::render_program_list(list, category, {f.current_element, f.hover_element, f.row_unit()});
  const gfx::Bitmap32& drawn = f.paint_box(Control::menupanel);
  // The panel takes the size of the drawn one, and composing it with the window's scroll position
  // and scroll bar height repeats the visible part of the list.
  gfx::Bitmap32 panel(drawn.width(), drawn.height());
  const auto pictures = f.category_pictures().at(static_cast<std::size_t>(f.current_category));
  nav::compose_list_panel(panel, pictures->title, f.dprzycisk.height(), list,
                          f.list_scroll_position(),
                          f.control_state(Control::skrollisty).bounds.height);
  return panel;
}

// A seeded walk over the list, the bar, the scroll bar and past issues' program pages (two
// past issues whose lists are equally tall): whenever the list is drawn, it shows what a
// whole rendering of the window's state shows, though a hover change draws only its rows.
TEST(ListPanel, DrawnAfterRandomMovesAsAWholeRenderingDrawsIt) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  // The fixed seed makes a failing walk repeatable. The numbers are reduced with % because the
  // standard fixes the output of mt19937 but not that of its distributions.
  std::mt19937 random(2029);
  // The pointer move is listed twice to make it twice as likely as any other step, as hover
  // changes are what the partial drawing is for. The archive links bring in lists of equal height
  // but different content, where a row left over from the previous issue would show.
  const std::vector<std::function<void(TForm1&)>> steps = {
      [&random](TForm1& f) { f.menupanelMouseMove(20, static_cast<int>(random() % 160)); },
      [&random](TForm1& f) { f.menupanelMouseMove(20, static_cast<int>(random() % 160)); },
      [](TForm1& f) { f.menupanelMouseDown(); },
      [&random](TForm1& f) { f.skrollistyScroll(static_cast<int>(random() % 3)); },
      [](TForm1& f) { f.FormMouseMove(); },
      [](TForm1& f) { f.infopanelHotSpotClick("x:element0_1"); },
      [](TForm1& f) { f.infopanelHotSpotClick("x:element1_1"); },
      [](TForm1& f) { f.infopanelHotSpotClick("x:archelement0_0_0"); },
      [](TForm1& f) { f.infopanelHotSpotClick("x:archelement2_0_0"); },
  };
  int drawn = 0;
  for (int step = 0; step < 300; ++step) {
    const std::size_t which = random() % steps.size();
    window.event(steps[which]);
    const auto& refreshed = window.platform.refreshed_paint_boxes;
    // A step that did not refresh the list, such as a move within the same row, gives nothing to
    // compare.
    if (std::find(refreshed.begin(), refreshed.end(), Control::menupanel) == refreshed.end()) {
      continue;
    }
    ++drawn;
    // first_difference() gives an empty text for equal pictures; otherwise its text is reported
    // with the step and the action that led there.
    ASSERT_EQ(gfx::first_difference(window->paint_box(Control::menupanel),
                                    list_panel_drawn_whole(window.form())),
              "")
        << "step " << step << ", action " << which;
  }
  // Keeps the test from passing on a walk that hardly ever drew the list: more than 40 of the 300
  // steps must have been compared.
  EXPECT_GT(drawn, 40);
}

}  // namespace
}  // namespace cdmenu::app

namespace cdmenu::app {
namespace {

// On a screen of scale 2 every paint box is drawn at twice its control's size while the
// controls, and the places the handlers are given, stay logical: the same pointer position
// hovers the same program and the same press chooses it. A window whose screen changes to
// scale 2 draws every paint box again as a window started there does, and back at scale 1 as
// before.
TEST(PanelsAtScaleTwo, AreDrawnAtTwiceTheSizeWhileTheHandlersKeepLogicalPlaces) {
  TestDisc disc;
  Window at_two(disc, 2);
  Window at_one(disc);
  // Both windows get the same steps with the same coordinates. This also leaves them in equal
  // states, which the picture comparison after the scale change relies on.
  for (Window* window : {&at_two, &at_one}) {
    window->link("x:element0_0");
    window->event([](TForm1& f) { f.menupanelMouseMove(20, 85); });
    ASSERT_EQ((*window)->hover_element, 2);
    window->event([](TForm1& f) { f.menupanelMouseDown(); });
    EXPECT_EQ((*window)->current_element, 2);
  }
  constexpr Control kPaintBoxes[] = {Control::logos, Control::menukategorii, Control::menupanel,
                                     Control::tytulowypanel};
  // The pictures are copied, since the scale change below draws over the window's own. They are
  // compared again at the end.
  const std::vector<std::pair<Control, gfx::Bitmap32>> before = [&] {
    std::vector<std::pair<Control, gfx::Bitmap32>> pictures;
    for (Control box : kPaintBoxes) pictures.emplace_back(box, at_one->paint_box(box));
    return pictures;
  }();
  for (Control box : kPaintBoxes) {
    SCOPED_TRACE(control_name(box));
    EXPECT_EQ(at_two.bounds(box), at_one.bounds(box));
    const gfx::Bitmap32& twice = at_two->paint_box(box);
    EXPECT_EQ(twice.width(), 2 * at_one->paint_box(box).width());
    EXPECT_EQ(twice.height(), 2 * at_one->paint_box(box).height());
  }
  // Ties the picture to the control's logical width as well, not only to the picture of the other
  // window.
  EXPECT_EQ(at_two->paint_box(Control::menupanel).width(),
            2 * at_two.bounds(Control::menupanel).width);

  // Setting the platform's scale does nothing by itself; the window takes it over in
  // FormScaleChange().
  at_one.platform.scale = 2;
  const std::vector<Effect> changed = at_one.event([](TForm1& f) { f.FormScaleChange(); });
  EXPECT_EQ(at_one->scale().factor(), 2);
  for (Control box : kPaintBoxes) {
    SCOPED_TRACE(control_name(box));
    EXPECT_EQ(gfx::first_difference(at_one->paint_box(box), at_two->paint_box(box)), "");
    // A picture drawn again must also be refreshed, or the screen would keep showing the old one.
    EXPECT_NE(std::find(at_one.platform.refreshed_paint_boxes.begin(),
                        at_one.platform.refreshed_paint_boxes.end(), box),
              at_one.platform.refreshed_paint_boxes.end());
  }
  EXPECT_TRUE(testing::of_kind(changed, Effect::Kind::Page).empty()) << "the page stays as it is";

  at_one.platform.scale = 1;
  at_one.event([](TForm1& f) { f.FormScaleChange(); });
  // Going back to scale 1 has to give the first pictures pixel for pixel, so nothing of scale 2
  // may remain in what is drawn.
  for (const auto& [box, picture] : before) {
    SCOPED_TRACE(control_name(box));
    EXPECT_EQ(gfx::first_difference(at_one->paint_box(box), picture), "");
  }
}

}  // namespace
}  // namespace cdmenu::app
