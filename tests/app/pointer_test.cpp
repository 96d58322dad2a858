// The pointer over the panels and the link labels, and copying out of the page view.

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace cdmenu::app {
namespace {

using testing::TestDisc;
using testing::Window;

// Pointer positions: over the second button of the bar, over the second row of the list
// (the list starts below the 32-pixel title button, at 46), over the list's title button.
constexpr int kBarX = 150;
// With the list starting at 46, this is 24 pixels into it, which the tests find to be row 1. The
// list test also relies on y 71 falling in the same row.
constexpr int kSecondRowY = 70;
constexpr int kTitleButtonY = 20;

struct Surface {
  const char* name;
  std::function<void(TForm1&)> move;
  bool clears_category;
  bool clears_element;
  // Compared as a whole vector, so the order counts: the window case repaints the bar before the
  // list, and the page case the other way round.
  std::vector<Control> repainted;  // with both marks set, in order
};

// GoogleTest prints a failing parameter through this operator. Without it, a struct that holds a
// std::function would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Surface& s) {
  return out << s.name;
}

class PointerOver : public ::testing::TestWithParam<Surface> {};

// Marks row 1 and button 1, moves over the surface of the case, then checks that each mark either
// falls to -1 or stays at 1.
TEST_P(PointerOver, ClearsOnlyItsMarksAndRepaintsWhatChanged) {
  TestDisc disc;
  Window window(disc);
  // Opening a program switches to the category layout, where the list has rows to mark.
  window.link("x:element0_0");
  window.event([](TForm1& f) {
    // The list is entered first because the bar leaves the list's mark alone, as the bar_margin
    // case shows, whereas the list's title button clears the bar's mark.
    f.menupanelMouseMove(20, kSecondRowY);
    f.menukategoriiMouseMove(kBarX, 5);
  });
  // Both marks must be set at this point; otherwise a -1 after the move would prove nothing.
  ASSERT_EQ(window->hover_element, 1);
  ASSERT_EQ(window->hover_category, 1);

  const std::vector<Effect> effects = window.event(GetParam().move);

  EXPECT_EQ(window->hover_category, GetParam().clears_category ? -1 : 1);
  EXPECT_EQ(window->hover_element, GetParam().clears_element ? -1 : 1);
  // The platform keeps the repaints of the latest event only, so the two moves that set the marks
  // are not counted here.
  EXPECT_EQ(window.platform.refreshed_paint_boxes, GetParam().repainted);
  // Repaints are recorded by the platform and not as effects, so a pointer move yields an empty
  // list of effects.
  EXPECT_TRUE(effects.empty());
}

// Both marks are unset here, so clearing them changes nothing, and a surface that repainted
// without comparing first would fail.
TEST_P(PointerOver, WithNothingMarkedRepaintsNothing) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");

  window.event(GetParam().move);

  EXPECT_TRUE(window.platform.refreshed_paint_boxes.empty())
      << ::testing::PrintToString(window.platform.refreshed_paint_boxes);
}

// The window and the page clear both marks. The other four clear only the bar's mark, and that
// includes two places inside the panels themselves: the title button above the rows and the margin
// left of the first button.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, PointerOver,
    ::testing::Values(
        Surface{"window",
                [](TForm1& f) { f.FormMouseMove(); },
                true,
                true,
                {Control::menukategorii, Control::menupanel}},
        Surface{"page",
                [](TForm1& f) { f.infopanelMouseMove(); },
                true,
                true,
                {Control::menupanel, Control::menukategorii}},
        Surface{
            "logo", [](TForm1& f) { f.logosMouseMove(); }, true, false, {Control::menukategorii}},
        Surface{"title",
                [](TForm1& f) { f.tytulowypanelMouseMove(); },
                true,
                false,
                {Control::menukategorii}},
        Surface{"list_title_button",
                [](TForm1& f) { f.menupanelMouseMove(20, kTitleButtonY); },
                true,
                false,
                {Control::menukategorii}},
        Surface{"bar_margin",
                [](TForm1& f) { f.menukategoriiMouseMove(5, 5); },
                true,
                false,
                {Control::menukategorii}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the edge between the first two buttons: x 101 still belongs to button 0 and x 102 to button
// 1.
TEST(PointerOverBar, RepaintsOnlyWhenTheButtonUnderItChanges) {
  TestDisc disc;
  Window window(disc);

  window.event([](TForm1& f) { f.menukategoriiMouseMove(20, 5); });
  EXPECT_EQ(window->hover_category, 0);
  EXPECT_EQ(window.platform.refreshed_paint_boxes.size(), 1u);

  // Both x and y move a good way inside the same button, so a repaint on every move would be
  // caught.
  window.event([](TForm1& f) { f.menukategoriiMouseMove(101, 30); });
  EXPECT_EQ(window->hover_category, 0);
  EXPECT_TRUE(window.platform.refreshed_paint_boxes.empty());

  // One repaint covers both the button left and the button entered, since the whole bar is a
  // single paint box.
  window.event([](TForm1& f) { f.menukategoriiMouseMove(102, 30); });
  EXPECT_EQ(window->hover_category, 1);
  EXPECT_EQ(window.platform.refreshed_paint_boxes.size(), 1u);
}

TEST(PointerOverList, RepaintsOnlyWhenTheRowUnderItChanges) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");

  window.event([](TForm1& f) { f.menupanelMouseMove(20, kSecondRowY); });
  EXPECT_EQ(window.platform.refreshed_paint_boxes, std::vector<Control>{Control::menupanel});

  // Goes 70 pixels sideways and one down, still within row 1, so the mark does not change and
  // nothing is repainted.
  window.event([](TForm1& f) { f.menupanelMouseMove(90, kSecondRowY + 1); });
  EXPECT_TRUE(window.platform.refreshed_paint_boxes.empty());
}

// ---- the link labels ----------------------------------------------------------------------------

TEST(LinkLabels, LightUpUnderThePointerEachOnItsOwn) {
  TestDisc disc;
  Window window(disc);

  window.event([](TForm1& f) { f.label_mouse_enter(Control::pomoc_label); });
  window.event([](TForm1& f) { f.label_mouse_enter(Control::home_label); });
  // The pointer leaves the first label only after entering the second. A single record of the lit
  // label, reset on leaving, would darken home_label here.
  window.event([](TForm1& f) { f.label_mouse_leave(Control::pomoc_label); });

  EXPECT_EQ(window->label_colour(Control::home_label), 0xFFFFFFu);
  EXPECT_EQ(window->label_colour(Control::pomoc_label), 0xAAAAAAu);
  EXPECT_EQ(window->label_colour(Control::redakcja_label), 0xAAAAAAu);
}

TEST(LinkLabels, AHiddenLabelNeverLightsUp) {
  TestDisc disc;
  // Removed before the window is built, so that it starts with the archive label hidden.
  disc.remove("cdmenu\\archiwum\\index.d");
  Window window(disc);
  ASSERT_FALSE(window.visible(Control::archi_label));

  // The handler is called directly, although a hidden label gets no pointer, so the refusal has to
  // come from the handler's own path.
  window.event([](TForm1& f) { f.label_mouse_enter(Control::archi_label); });

  EXPECT_EQ(window->label_colour(Control::archi_label), 0xAAAAAAu);
}

// ---- copying ------------------------------------------------------------------------------------

enum class Shown { StartPage, ArchiveResults };

// One way of asking for a copy, with the page it happens on and the text selected there.
struct CopyCase {
  const char* name;
  Shown shown;
  std::string selected;
  std::function<void(TForm1&)> action;
  std::string clipboard;  // empty: nothing copied
  // Whether the action opens the popup menu, which is a matter apart from the clipboard: a right
  // click with a selection opens it and copies nothing.
  bool popup;
};

std::ostream& operator<<(std::ostream& out, const CopyCase& c) {
  return out << c.name;
}

class Copying : public ::testing::TestWithParam<CopyCase> {};

TEST_P(Copying, HappensOnlyWithASelection) {
  TestDisc disc;
  Window window(disc);
  // The results page is one that allows selecting, as the archive tests find no_select() Off
  // there. The start page needs no step, because a new window opens on it.
  if (GetParam().shown == Shown::ArchiveResults) {
    window.event([](TForm1& f) { f.archi_labelMouseDown(); });
    window.event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"wydanie=1"}); });
  }
  // The platform is given the selection whatever the page allows, so in the start page cases it is
  // the program that refuses to copy.
  window.platform.select(GetParam().selected);

  const std::vector<Effect> effects = window.event(GetParam().action);

  // Comparing the whole list means exactly one copy or none, so a text copied twice fails too.
  EXPECT_EQ(testing::texts(effects, Effect::Kind::Clipboard),
            GetParam().clipboard.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{GetParam().clipboard});
  EXPECT_EQ(testing::of_kind(effects, Effect::Kind::Popup).size(), GetParam().popup ? 1u : 0u);
}

// The braces hold the state of ctrl, shift and alt, in that order.
const auto kCtrlC = [](TForm1& f) { f.infopanelKeyUp(kKeyC, {true, false, false}); };
const auto kCtrlShiftC = [](TForm1& f) { f.infopanelKeyUp(kKeyC, {true, true, false}); };
const auto kCtrlAltC = [](TForm1& f) { f.infopanelKeyUp(kKeyC, {true, false, true}); };
const auto kShiftC = [](TForm1& f) { f.infopanelKeyUp(kKeyC, {false, true, false}); };
const auto kCtrlV = [](TForm1& f) { f.infopanelKeyUp('V', {true, false, false}); };
const auto kMenu = [](TForm1& f) { f.Kopiuj1Click(); };
const auto kRightClick = [](TForm1& f) { f.infopanelRightClick(); };

// Ctrl with C copies even when shift or alt is also down, while shift alone does not. Every start
// page case has "abc" selected and still expects neither a copy nor a popup.
INSTANTIATE_TEST_SUITE_P(
    Cases, Copying,
    ::testing::Values(
        CopyCase{"ctrl_c", Shown::ArchiveResults, "abc", kCtrlC, "abc", false},
        CopyCase{"ctrl_shift_c", Shown::ArchiveResults, "abc", kCtrlShiftC, "abc", false},
        CopyCase{"ctrl_alt_c", Shown::ArchiveResults, "abc", kCtrlAltC, "abc", false},
        CopyCase{"shift_c", Shown::ArchiveResults, "abc", kShiftC, "", false},
        CopyCase{"ctrl_v", Shown::ArchiveResults, "abc", kCtrlV, "", false},
        CopyCase{"menu", Shown::ArchiveResults, "abc", kMenu, "abc", false},
        CopyCase{"right_click", Shown::ArchiveResults, "abc", kRightClick, "", true},
        CopyCase{"right_click_nothing_selected", Shown::ArchiveResults, "", kRightClick, "", false},
        CopyCase{"ctrl_c_nothing_selected", Shown::ArchiveResults, "", kCtrlC, "", false},
        CopyCase{"start_page_ctrl_c", Shown::StartPage, "abc", kCtrlC, "", false},
        CopyCase{"start_page_menu", Shown::StartPage, "abc", kMenu, "", false},
        CopyCase{"start_page_right_click", Shown::StartPage, "abc", kRightClick, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdmenu::app
