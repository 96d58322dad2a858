// The view modes and the geometry that follows the window's size.

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace cdmenu::app {
namespace {

using testing::TestDisc;
using testing::Window;

// One search flag in ModeLayout answers for these five controls together, so a control added to
// the strip goes unchecked until it is listed here.
constexpr std::array<Control, 5> kSearchControls = {Control::Label2, Control::szukaj_edit,
                                                    Control::Label1, Control::szukaj_status,
                                                    Control::szukaj_button};

struct ModeLayout {
  const char* name;
  std::int32_t mode;
  Bounds page;  // at the first client size, 792 x 569
  bool bar;
  bool list;
  bool title;
  bool search;
};

// GoogleTest finds this overload through the namespace of ModeLayout and prints the short name
// when a case fails, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ModeLayout& m) {
  return out << m.name;
}

class ViewMode : public ::testing::TestWithParam<ModeLayout> {};

// The mode is set and applied inside one event, then the window is read back. The disc is declared
// first so that it outlives the window built on it.
TEST_P(ViewMode, PlacesThePageAndShowsItsRegions) {
  TestDisc disc;
  Window window(disc);
  window.event([](TForm1& f) {
    f.view_mode = GetParam().mode;
    f.apply_view_mode();
  });

  EXPECT_EQ(window.bounds(Control::infopanel), GetParam().page);
  EXPECT_EQ(window.visible(Control::menukategorii), GetParam().bar);
  EXPECT_EQ(window.visible(Control::menupanel), GetParam().list);
  EXPECT_EQ(window.visible(Control::tytulowypanel), GetParam().title);
  for (Control c : kSearchControls) EXPECT_EQ(window.visible(c), GetParam().search) << c;
  // These four regions have no flag in the table because every mode shows them.
  EXPECT_TRUE(window.visible(Control::logos));
  EXPECT_TRUE(window.visible(Control::zamaska));
  EXPECT_TRUE(window.visible(Control::dol));
  EXPECT_TRUE(window.visible(Control::infopanel));
  EXPECT_EQ(window.bounds(Control::infopanel).bottom(), 569 - 26);
  EXPECT_EQ(window->no_select(), Selection::On);
  // A hidden title panel is not measured here; the resize test compares its width with the page in
  // every mode.
  if (GetParam().title) {
    EXPECT_EQ(window.bounds(Control::tytulowypanel).width, GetParam().page.width);
  }
}

// In each row the right edge is 782 and the bottom 543, for example 190 + 592 and 117 + 426 for
// the category layout. The title strip accounts for the 44 pixels between the tops 73 and 117.
// Case names become part of the test name, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ViewMode,
    ::testing::Values(
        ModeLayout{"full", view_full, {0, 40, 782, 503}, false, false, false, false},
        ModeLayout{"category", view_category, {190, 117, 592, 426}, true, true, true, true},
        ModeLayout{"results", view_results, {190, 73, 592, 470}, true, true, false, true},
        ModeLayout{"start", view_start, {0, 73, 782, 470}, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The window at other sizes: every mode keeps the page 26 pixels above the client bottom and
// 10 pixels from its right edge, and the strips follow the width.
struct Size {
  int width;
  int height;
};

class Resize : public ::testing::TestWithParam<std::tuple<std::int32_t, Size>> {};

TEST_P(Resize, KeepsThePageAndTheStripsInPlace) {
  const auto [mode, size] = GetParam();
  TestDisc disc;
  Window window(disc);
  // Capturing mode, a structured binding, by name needs C++20.
  window.event([mode](TForm1& f) {
    f.view_mode = mode;
    f.apply_view_mode();
  });
  // Taken before the platform reports the new size, because the page's left and top edges depend
  // on the mode alone and must survive the resize.
  const Bounds before = window.bounds(Control::infopanel);
  window.platform.size = {size.width, size.height};
  window.event([](TForm1& f) { f.FormResize(); });

  const bool beside_list = mode == view_category || mode == view_results;
  const Bounds page = window.bounds(Control::infopanel);
  EXPECT_EQ(page.left, before.left);
  EXPECT_EQ(page.top, before.top);
  EXPECT_EQ(page.right(), size.width - 10);
  EXPECT_EQ(page.bottom(), size.height - 26);
  // Beside the list the page loses the 190 pixels of the list as well as the margin of 10: a width
  // of 1024 leaves 824, against 1014 in the other two modes.
  EXPECT_EQ(page.width, beside_list ? size.width - 200 : size.width - 10);
  EXPECT_EQ(window.bounds(Control::tytulowypanel).width, page.width);
  // The bitmap behind a paint box has to grow with its control, so both widths are compared.
  EXPECT_EQ(window->paint_box(Control::tytulowypanel).width(), page.width);

  // The extra parentheses keep the macro from splitting the braces at their commas. The strips
  // must meet without gaps: the bar ends at 40 + 33 = 73, where the list starts, and the list ends
  // at height - 24, where the bottom strip starts.
  EXPECT_EQ(window.bounds(Control::menukategorii), (Bounds{0, 40, size.width, 33}));
  EXPECT_EQ(window.bounds(Control::zamaska), (Bounds{300, 0, size.width - 300, 40}));
  EXPECT_EQ(window.bounds(Control::dol), (Bounds{0, size.height - 24, size.width, 24}));
  EXPECT_EQ(window.bounds(Control::menupanel), (Bounds{0, 73, 190, size.height - 97}));
  EXPECT_EQ(window->paint_box(Control::menupanel).height(), size.height - 97);
  // The scroll bar fills the list's right edge, 174 + 16 = 190, and ends level with the page, at
  // height - 26.
  EXPECT_EQ(window.bounds(Control::skrollisty), (Bounds{174, 119, 16, size.height - 145}));
  EXPECT_EQ(window.bounds(Control::szukaj_button).left, size.width - 300 - 88);
  EXPECT_EQ(window.bounds(Control::Label2).left, size.width - 300 - 481);
  EXPECT_EQ(window.bounds(Control::pomoc_label).left, size.width - 49);
  EXPECT_EQ(window.bounds(Control::archi_label).left, size.width - 336);
}

// Four modes by three sizes give twelve cases. The 792 x 569 size checks that a resize event
// without a change of size moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Resize,
    ::testing::Combine(::testing::Values(view_full, view_category, view_results, view_start),
                       ::testing::Values(Size{792, 569}, Size{1024, 768}, Size{1600, 600})));

// Written as plain numbers, these catch a wrong offset that a formula might share with the code:
// 792 - 388 = 404 for the button and 792 - 781 = 11 for Label2.
TEST(Resize, AtTheFirstSizePlacesTheSearchStripAndTheLinks) {
  TestDisc disc;
  Window window(disc);

  const auto left = [&](Control c) { return window.bounds(c).left; };
  EXPECT_EQ(left(Control::szukaj_button), 404);
  EXPECT_EQ(left(Control::szukaj_status), 276);
  EXPECT_EQ(left(Control::Label1), 224);
  EXPECT_EQ(left(Control::szukaj_edit), 56);
  EXPECT_EQ(left(Control::Label2), 11);
  EXPECT_EQ(window.bounds(Control::home_label), (Bounds{10, 4, 91, 15}));
  EXPECT_EQ(window.bounds(Control::pomoc_label), (Bounds{743, 4, 39, 15}));
  EXPECT_EQ(window.bounds(Control::redakcja_label), (Bounds{683, 4, 50, 15}));
  EXPECT_EQ(window.bounds(Control::wwydaniu_label), (Bounds{560, 4, 113, 15}));
  EXPECT_EQ(window.bounds(Control::archi_label), (Bounds{456, 4, 74, 15}));
}

TEST(Resize, ScrollsTheProgramListToItsTop) {
  TestDisc disc;
  Window window(disc);
  window.link("x:dalej");
  window.event([](TForm1& f) { f.skrollistyScroll(5); });
  // Proves that the list did scroll, since otherwise the final zero would hold even if FormResize
  // left the position alone.
  ASSERT_EQ(window->list_scroll_position(), 5);

  window.event([](TForm1& f) { f.FormResize(); });

  EXPECT_EQ(window->list_scroll_position(), 0);
}

TEST(Resize, RepaintsTheTitlePanelOnlyBesideTheList) {
  TestDisc disc;
  Window window(disc);
  window.link("x:dalej");
  window.event([](TForm1& f) { f.FormResize(); });
  // A reference to the platform's own vector, so the later check sees its current contents. That
  // check passes only if the entry found here is gone by then.
  const auto& refreshed = window.platform.refreshed_paint_boxes;
  EXPECT_NE(std::find(refreshed.begin(), refreshed.end(), Control::tytulowypanel), refreshed.end());

  window.event([](TForm1& f) {
    f.view_mode = view_full;
    f.apply_view_mode();
  });
  window.event([](TForm1& f) { f.FormResize(); });
  EXPECT_EQ(std::find(refreshed.begin(), refreshed.end(), Control::tytulowypanel), refreshed.end());
}

// Entering the layout must choose a program and also show it: index 1 is the second line of the
// page, here the text 2.0.
TEST(CategoryView, WithNothingChosenChoosesTheFirstProgramOfTheFirstCategory) {
  TestDisc disc;
  Window window(disc);

  const std::vector<Effect> effects = window.event([](TForm1& f) {
    f.view_mode = view_category;
    f.apply_view_mode();
  });

  EXPECT_EQ(window->current_category, 0);
  EXPECT_EQ(window->current_element, 0);
  EXPECT_EQ(testing::page_lines(testing::last_page(effects)).at(1), "2.0");
}

// The catalogue must be on the disc before the window is built. Category 0 is chosen although it
// has no program, so the element stays -1, no page is sent, and the filled second category is not
// tried instead.
TEST(CategoryView, WhenTheFirstCategoryIsEmptyOnlyTheBarChanges) {
  TestDisc disc;
  disc.write("cdmenu\\index.xml",
             "<cd><grupa nazwa=\"Pusta\" kolor=\"0\"/><grupa nazwa=\"Pelna\" kolor=\"0\">"
             "<program nazwa=\"P\" sciezka=\"p\"/></grupa></cd>");
  Window window(disc);

  const std::vector<Effect> effects = window.event([](TForm1& f) {
    f.view_mode = view_category;
    f.apply_view_mode();
  });

  EXPECT_EQ(window->current_category, 0);
  EXPECT_EQ(window->current_element, -1);
  EXPECT_TRUE(effects.empty()) << ::testing::PrintToString(effects);
  EXPECT_EQ(window.platform.refreshed_paint_boxes, std::vector<Control>{Control::menukategorii});
}

// The first-program default applies when nothing is chosen. A detour through the results layout
// must not reset the pair 1, 1 to 0, 0.
TEST(CategoryView, KeepsAChoiceMadeBefore) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element1_1");
  window.event([](TForm1& f) {
    f.view_mode = view_results;
    f.apply_view_mode();
  });

  window.event([](TForm1& f) {
    f.view_mode = view_category;
    f.apply_view_mode();
  });

  EXPECT_EQ(window->current_category, 1);
  EXPECT_EQ(window->current_element, 1);
}

TEST(StartView, ClearsEveryChoiceAndHoverMark) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_1");
  window.event([](TForm1& f) {
    f.menupanelMouseMove(20, 60);
    f.menukategoriiMouseMove(150, 5);
  });
  // The marks are made to differ from the chosen pair 0, 1 and from -1, so that each of the four
  // resets below is really tested.
  ASSERT_EQ(window->hover_category, 1);
  ASSERT_EQ(window->hover_element, 0);

  window.event([](TForm1& f) {
    f.view_mode = view_start;
    f.apply_view_mode();
  });

  EXPECT_EQ(window->current_category, -1);
  EXPECT_EQ(window->current_element, -1);
  EXPECT_EQ(window->hover_category, -1);
  EXPECT_EQ(window->hover_element, -1);
  const gfx::Bitmap32& bar = window->paint_box(Control::menukategorii);
  // The bar is 33 pixels high, so row 32 is its bottom line, which goes back to black once no
  // category is chosen.
  EXPECT_EQ(bar.pixel(bar.width() - 1, 32), gfx::kBlack);
}

}  // namespace
}  // namespace cdmenu::app
