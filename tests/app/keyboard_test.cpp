// The keyboard: the focus order, the keys of each control, the shortcuts, and the wheel over
// the program list. Keys go through the pointer's handlers, so each is checked against the
// pointer doing the same.

#include <gtest/gtest.h>

#include "app_test_support.hpp"
#include "nav/program_list.hpp"

namespace cdmenu::app {
namespace {

using testing::cp;
using testing::TestDisc;
using testing::Window;

// The flags are given by position: ctrl, shift, alt. A change in the order of the fields would
// silently change what these constants mean.
constexpr Modifiers kNone{};
constexpr Modifiers kShift{false, true, false};
constexpr Modifiers kCtrl{true, false, false};
constexpr Modifiers kAlt{false, false, true};
// Where the list's rows start in the panel: below the 32-pixel title button.
constexpr int kListTop = 46;
constexpr std::int32_t kLongCount = 40;

// A catalogue whose first category has a list much taller than its window: every fourth name
// takes two lines.
std::string long_catalogue() {
  // The names of rows 3, 7, 11 and so on up to 39 are long, ten in all. Rows therefore differ in
  // height, and a test that reckoned positions as index times one height would go wrong. The
  // second category holds a single program.
  std::string xml =
      "<?xml version=\"1.0\"?>\n<cd wydanie=\"1/2030\" nazwa=\"Długa\">\n"
      "<grupa nazwa=\"Długa\" kolor=\"$0066CC\">\n";
  for (int i = 0; i < kLongCount; ++i) {
    const std::string name = i % 4 == 3
                                 ? "Program o bardzo długiej nazwie numer " + std::to_string(i)
                                 : "Program " + std::to_string(i);
    xml += "<program nazwa=\"" + name + "\" sciezka=\"programy\\p" + std::to_string(i) +
           "\">\n<status>freeware</status>\n</program>\n";
  }
  xml +=
      "</grupa>\n<grupa nazwa=\"Druga\" kolor=\"255\">\n"
      "<program nazwa=\"Jeden\" sciezka=\"programy\\jeden\">\n<status>freeware</status>\n"
      "</program>\n</grupa>\n</cd>\n";
  // The text is put together in UTF-8 and converted once at the end, so both the literals and the
  // numbered names go through the same conversion.
  return cp(xml);
}

struct LongDisc : TestDisc {
  // The catalogue is replaced while the disc is being built, before a window can be constructed on
  // it, since the form reads it at its start.
  LongDisc() { write("cdmenu\\index.xml", long_catalogue()); }
};

struct Pressed {
  KeyUse use = KeyUse::Passed;
  std::vector<Effect> effects;
};

Pressed key(Window& window, Key k, Modifiers modifiers = kNone) {
  Pressed pressed;
  // The event returns the effects, so the answer to the key comes out through the captured
  // reference. The key goes to whichever control has the focus at that moment.
  pressed.effects = window.event([&](TForm1& f) { pressed.use = f.key_down(k, modifiers); });
  return pressed;
}

// The focus goes to `control`, then the keys are pressed; what they all did.
std::vector<Effect> keys(Window& window, Control control, std::initializer_list<Key> pressed) {
  // What focusing itself does is left out of the result. Otherwise a comparison with the pointer,
  // which does not go through this step, would differ by a focus effect.
  window.event([control](TForm1& f) { f.control_focused(control); });
  std::vector<Effect> effects;
  for (Key k : pressed) {
    const std::vector<Effect> done = window.event([k](TForm1& f) { f.key_down(k, kNone); });
    effects.insert(effects.end(), done.begin(), done.end());
  }
  return effects;
}

std::vector<Control> focus_moves(const std::vector<Effect>& effects) {
  std::vector<Control> moves;
  // The order of the moves and any repeats are kept, so a key that moved the focus twice shows up
  // as two entries.
  for (const Effect& e : testing::of_kind(effects, Effect::Kind::Focus)) moves.push_back(e.control);
  return moves;
}

// The effects as text, to compare what two ways of doing a thing did.
std::string shown(const std::vector<Effect>& effects) {
  return ::testing::PrintToString(effects);
}

// Compares the painted boxes as well as the state behind them. Two windows could look alike and
// still differ in a mark or a scroll position, and the next key or press would then act
// differently.
void expect_same_panels(Window& by_keys, Window& by_pointer) {
  for (Control box : {Control::menukategorii, Control::menupanel, Control::tytulowypanel}) {
    // The pictures are compared inside EXPECT_TRUE, so a failure names the box and does not print
    // both pictures.
    EXPECT_TRUE(by_keys->paint_box(box) == by_pointer->paint_box(box)) << box;
  }
  EXPECT_EQ(by_keys->hover_category, by_pointer->hover_category);
  EXPECT_EQ(by_keys->current_category, by_pointer->current_category);
  EXPECT_EQ(by_keys->hover_element, by_pointer->hover_element);
  EXPECT_EQ(by_keys->current_element, by_pointer->current_element);
  EXPECT_EQ(by_keys->list_scroll_position(), by_pointer->list_scroll_position());
  EXPECT_EQ(by_keys->view_mode, by_pointer->view_mode);
}

// ---- the focus order ----------------------------------------------------------------------------

struct FocusCase {
  const char* name;
  bool archive;  // the disc has past issues
  // Brings the window from its start page to the view under test, before the first Tab.
  std::function<void(Window&)> go;
  // Begins with the control that the first Tab reaches in that view; the round must end there
  // again.
  std::vector<Control> order;
};

std::ostream& operator<<(std::ostream& out, const FocusCase& c) {
  return out << c.name;
}

class FocusOrder : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusOrder, TabGoesRoundTheShownControlsAndShiftTabGoesBack) {
  TestDisc disc;
  if (!GetParam().archive) disc.remove("cdmenu\\archiwum\\index.d");
  Window window(disc);
  GetParam().go(window);
  const std::vector<Control>& order = GetParam().order;

  // In the page view Tab is the view's own, for the page's links; after the last link the view
  // hands the focus to the control after it.
  std::vector<Control> reached;
  // One step more than there are controls, to see the order close on itself. The start page has
  // 10, so 11 steps are made and the last one must land on szukaj_edit again.
  for (std::size_t i = 0; i <= order.size(); ++i) {
    if (window->focused() == Control::infopanel) {
      EXPECT_EQ(key(window, Key::Tab).use, KeyUse::Passed);
      // The test plays the view's part and gives the focus on. On the start page infopanel is
      // order[4], reached at i = 4, so at i = 5 the focus goes to order[5], home_label. The
      // remainder covers a page that stands last in the order.
      window.event([&](TForm1& f) { f.control_focused(order[i % order.size()]); });
      reached.push_back(*window->focused());
      continue;
    }
    const Pressed tab = key(window, Key::Tab);
    EXPECT_EQ(tab.use, KeyUse::Used);
    // Each move is taken from the effects, not from the final focus, so a Tab that passed through
    // a second control would add an entry and fail the comparison.
    for (Control c : focus_moves(tab.effects)) reached.push_back(c);
  }
  std::vector<Control> round = order;
  round.push_back(order.front());
  EXPECT_EQ(reached, round);
  EXPECT_EQ(window->focused(), order.front());

  // Starts where the forward round ended, on the first control, so the first step back must reach
  // the last one.
  std::vector<Control> backward;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (window->focused() == Control::infopanel) {
      EXPECT_EQ(key(window, Key::Tab, kShift).use, KeyUse::Passed);
      // Step i backward belongs to order[size - 1 - i]. On the start page infopanel is reached at
      // i = 5, and at i = 6 the focus goes to order[3], menukategorii. In the archive the page
      // comes first, so this branch already runs at i = 0 and leads to the last label.
      window.event([&](TForm1& f) { f.control_focused(order[order.size() - 1 - i]); });
    } else {
      key(window, Key::Tab, kShift);
    }
    backward.push_back(*window->focused());
  }
  std::vector<Control> reversed(order.rbegin(), order.rend());
  EXPECT_EQ(backward, reversed);
}

constexpr Control kEdit = Control::szukaj_edit;
constexpr Control kStatus = Control::szukaj_status;
constexpr Control kButton = Control::szukaj_button;
constexpr Control kBar = Control::menukategorii;
constexpr Control kList = Control::menupanel;
constexpr Control kTitle = Control::tytulowypanel;
constexpr Control kPage = Control::infopanel;
constexpr Control kHome = Control::home_label;
constexpr Control kArchive = Control::archi_label;
constexpr Control kIssues = Control::wwydaniu_label;
constexpr Control kEditors = Control::redakcja_label;
constexpr Control kHelp = Control::pomoc_label;

// The cases differ in which controls are shown. The start page has neither list nor title panel,
// the search results have the list without the title panel, and the archive has no search strip or
// category bar. Without past issues archi_label drops out and its neighbours close up.
INSTANTIATE_TEST_SUITE_P(
    Views, FocusOrder,
    ::testing::Values(
        FocusCase{
            "start_page",
            true,
            [](Window&) {},
            {kEdit, kStatus, kButton, kBar, kPage, kHome, kArchive, kIssues, kEditors, kHelp}},
        FocusCase{"program_page",
                  true,
                  [](Window& w) { w.link("x:element0_0"); },
                  {kEdit, kStatus, kButton, kBar, kList, kTitle, kPage, kHome, kArchive, kIssues,
                   kEditors, kHelp}},
        FocusCase{"search_results",
                  true,
                  [](Window& w) {
                    w.link("x:element0_0");
                    // Typed before the button is pressed, as the search takes the text from the
                    // platform at that moment.
                    w.platform.typed_search_text = "e";
                    w.event([](TForm1& f) { f.szukaj_buttonClick(); });
                  },
                  {kEdit, kStatus, kButton, kBar, kList, kPage, kHome, kArchive, kIssues, kEditors,
                   kHelp}},
        FocusCase{"archive",
                  true,
                  [](Window& w) { w.event([](TForm1& f) { f.archi_labelMouseDown(); }); },
                  {kPage, kHome, kArchive, kIssues, kEditors, kHelp}},
        FocusCase{"no_past_issues",
                  false,
                  [](Window&) {},
                  {kEdit, kStatus, kButton, kBar, kPage, kHome, kIssues, kEditors, kHelp}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, AControlHiddenWhileItHasTheFocusHandsItToTheNextShownOne) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  window.event([](TForm1& f) { f.control_focused(Control::tytulowypanel); });

  // The link leaves the program's view, and the title panel that has the focus is no longer shown
  // there. In the order the page follows it, so exactly one move, to infopanel, is expected. A
  // focus left on a hidden control would send later keys to something the user cannot see.
  const std::vector<Effect> effects = window.link("x:powrot");

  EXPECT_EQ(focus_moves(effects), std::vector<Control>{kPage});
  EXPECT_EQ(window->focused(), kPage);
}

// ---- the category bar ---------------------------------------------------------------------------

TEST(Keyboard, BarKeysMoveTheMarkThePointerMakes) {
  // With no mark yet, Right starts at the first category and Left at the last, 2. Once there is a
  // mark the ends hold: End then Right stays at 2, and Right then Left stays at 0 and does not go
  // round to 2.
  struct Case {
    std::vector<Key> keys;
    std::int32_t mark;
  };
  // Three categories, none chosen on the start page.
  const Case cases[] = {
      {{Key::Right}, 0},
      {{Key::Right, Key::Right}, 1},
      {{Key::Left}, 2},
      {{Key::End}, 2},
      {{Key::End, Key::Right}, 2},
      {{Key::End, Key::Left}, 1},
      {{Key::End, Key::Home}, 0},
      {{Key::Right, Key::Left}, 0},
  };
  TestDisc disc;
  for (const Case& c : cases) {
    // A new window for each case, so that every sequence starts without a mark; a mark left by the
    // case before would change where the first key lands.
    Window window(disc);
    window.event([](TForm1& f) { f.control_focused(Control::menukategorii); });
    for (Key k : c.keys) EXPECT_EQ(key(window, k).use, KeyUse::Used);
    EXPECT_EQ(window->hover_category, c.mark) << ::testing::PrintToString(c.keys);
  }
}

// Two windows on the same disc go the two ways, and their effects and panels are then compared.
// The keys must choose the marked category exactly as a press on it does.
TEST(Keyboard, ReturnOrSpaceOnTheBarChoosesAsAPressDoes) {
  TestDisc disc;
  for (Key press : {Key::Return, Key::Space}) {
    Window by_keys(disc);
    Window by_pointer(disc);

    // Two steps right from no mark give category 1, the same one the pointer marks at x = 150
    // below.
    const std::vector<Effect> keyed = keys(by_keys, kBar, {Key::Right, Key::Right, press});
    by_pointer.event([](TForm1& f) { f.menukategoriiMouseMove(150, 10); });
    const std::vector<Effect> pressed =
        by_pointer.event([](TForm1& f) { f.menukategoriiMouseDown(); });

    EXPECT_EQ(by_keys->current_category, 1) << press;
    EXPECT_EQ(shown(keyed), shown(pressed));
    expect_same_panels(by_keys, by_pointer);
  }
}

// ---- the program list ---------------------------------------------------------------------------

// The list's window, in list_image rows.
struct ListWindow {
  int top;
  int bottom;
};

// The scroll position is the first picture row in sight, and the height of skrollisty gives how
// many follow. The bottom is therefore one past the last visible row, to match row_bottom.
ListWindow list_window(Window& window) {
  const int position = window->list_scroll_position();
  return {position, position + window.bounds(Control::skrollisty).height};
}

// Looks at category 0 alone, so it holds only while that category's list is shown, as it is after
// x:element0_0.
int row_top(Window& window, std::int32_t i) {
  return nav::row_top(window->categories()[0], i);
}
int row_bottom(Window& window, std::int32_t i) {
  // The row's own height is added, since a name on two lines makes its row taller than the others.
  return row_top(window, i) +
         window->categories()[0].elements[static_cast<std::size_t>(i)].row_height;
}

// Each key goes through one helper that also checks that the marked row lies wholly inside the
// window. The expected indexes follow from program 0 being chosen first, and each step carries on
// from the one before.
TEST(Keyboard, ListKeysMoveTheMarkAndKeepItInSight) {
  LongDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  ASSERT_GT(window->list_scroll_max(), 0) << "the list must be taller than its window";
  window.event([](TForm1& f) { f.control_focused(Control::menupanel); });
  const int window_height = window.bounds(Control::skrollisty).height;

  std::int32_t before = window->current_element;
  const auto step = [&](Key k) {
    // Taken before the key is sent: the row it starts from is the marked one or, without a mark,
    // the chosen one. The page checks below read it after the step, so it is kept outside the
    // lambda.
    before = window->hover_element >= 0 ? window->hover_element : window->current_element;
    EXPECT_EQ(key(window, k).use, KeyUse::Used) << k;
    const std::int32_t mark = window->hover_element;
    const ListWindow shown_rows = list_window(window);
    EXPECT_LE(shown_rows.top, row_top(window, mark)) << k;
    EXPECT_GE(shown_rows.bottom, row_bottom(window, mark)) << k;
    return mark;
  };

  EXPECT_EQ(step(Key::Down), 1);
  EXPECT_EQ(step(Key::Down), 2);
  EXPECT_EQ(step(Key::Up), 1);
  // Rows count from 0, so the last of 40 is 39. A further Down stays there, as Up does on row 0:
  // the list does not go round.
  EXPECT_EQ(step(Key::End), kLongCount - 1);
  EXPECT_EQ(window->list_scroll_position(), window->list_scroll_max());
  EXPECT_EQ(step(Key::Down), kLongCount - 1);
  EXPECT_EQ(step(Key::Home), 0);
  EXPECT_EQ(window->list_scroll_position(), 0);
  EXPECT_EQ(step(Key::Up), 0);

  // A page down marks the last row that fits in one window with the row marked before it,
  // and a page up from there comes back to a row that fits with it.
  for (Key page : {Key::PageDown, Key::PageDown, Key::PageUp}) {
    const std::int32_t mark = step(page);
    const std::int32_t from = before;
    const std::int32_t low = std::min(from, mark);
    const std::int32_t high = std::max(from, mark);
    EXPECT_NE(mark, from) << page;
    // From the top of the upper row to the bottom of the lower one must fit in the window, so the
    // old and the new mark can be seen together.
    EXPECT_LE(row_bottom(window, high) - row_top(window, low), window_height) << page;
    // The row just past the new mark in the direction of the page. With it the span must be too
    // tall, which shows that the key went as far as it could and did not stop short.
    const std::int32_t further = page == Key::PageDown ? high + 1 : low - 1;
    // At either end of the list there is no further row to measure, so a page cut short by the end
    // is accepted.
    if (further >= 0 && further < kLongCount) {
      EXPECT_GT(std::max(row_bottom(window, further), row_bottom(window, high)) -
                    std::min(row_top(window, further), row_top(window, low)),
                window_height)
          << page;
    }
  }
}

TEST(Keyboard, ListKeysDrawWhatThePointerDrawsAndReturnChooses) {
  LongDisc disc;
  Window by_keys(disc);
  Window by_pointer(disc);
  for (Window* w : {&by_keys, &by_pointer}) w->link("x:element0_0");

  // End marks row 39 and Up row 38, which gives the kLongCount - 2 expected after Return.
  keys(by_keys, kList, {Key::End, Key::Up});
  const std::int32_t mark = by_keys->hover_element;
  const int position = by_keys->list_scroll_position();
  by_pointer.event([&](TForm1& f) {
    // The pointer's list is scrolled to the same place first, because the y of a row depends on
    // it. The row's top less the scroll position, below kListTop, gives its place in the panel,
    // and 2 more pixels put the pointer inside the row and not on its edge.
    f.skrollistyScroll(position);
    f.menupanelMouseMove(20, kListTop + row_top(by_pointer, mark) - position + 2);
  });
  expect_same_panels(by_keys, by_pointer);

  // Focusing the list a second time must leave the mark where it was, or Return would choose
  // another program than the pointer's press.
  const std::vector<Effect> keyed = keys(by_keys, kList, {Key::Return});
  const std::vector<Effect> pressed = by_pointer.event([](TForm1& f) { f.menupanelMouseDown(); });
  EXPECT_EQ(by_keys->current_element, kLongCount - 2);
  EXPECT_EQ(shown(keyed), shown(pressed));
  expect_same_panels(by_keys, by_pointer);
}

// ---- the title panel ----------------------------------------------------------------------------

TEST(Keyboard, LeftAndRightOnTheTitlePanelArePreviousAndNext) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  window.event([](TForm1& f) { f.control_focused(Control::tytulowypanel); });

  // The steps run in one window, each from the element the last one left. Category 0 has programs
  // 0 to 2. At either end the key still counts as used, but the element stays and no page is shown
  // again.
  const struct {
    Key key;
    std::int32_t element;
    bool page;
  } steps[] = {
      {Key::Left, 0, false},  // the first program has no previous one
      {Key::Right, 1, true},  {Key::Right, 2, true},
      {Key::Right, 2, false},  // nor the last a next one
      {Key::Left, 1, true},
  };
  for (const auto& s : steps) {
    const Pressed pressed = key(window, s.key);
    EXPECT_EQ(pressed.use, KeyUse::Used);
    const std::vector<Effect>& effects = pressed.effects;
    EXPECT_EQ(window->current_element, s.element) << s.key;
    EXPECT_EQ(testing::of_kind(effects, Effect::Kind::Page).size(), s.page ? 1u : 0u) << s.key;
  }
}

// ---- presses ------------------------------------------------------------------------------------

struct PressCase {
  const char* name;
  Control control;
  Key key;
  // An empty function is the sign for a key that must pass; nullptr in the list below makes one.
  std::function<void(TForm1&)> pointer;  // the press the key stands for; none: the key passes
};

std::ostream& operator<<(std::ostream& out, const PressCase& c) {
  return out << c.name;
}

class KeyPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(KeyPress, DoesWhatThePressDoes) {
  TestDisc disc;
  Window by_keys(disc);
  Window by_pointer(disc);
  for (Window* w : {&by_keys, &by_pointer}) {
    // Both windows get the same page and the same typed text, so any difference afterwards comes
    // from the key or the press. The text matters only to the cases that search.
    w->link("x:element0_0");
    w->platform.typed_search_text = cp("edy");
  }

  // Done as an event of its own, so the focus move does not end up among the effects compared with
  // the press.
  by_keys.event([](TForm1& f) { f.control_focused(GetParam().control); });
  KeyUse use = KeyUse::Passed;
  const std::vector<Effect> keyed =
      by_keys.event([&](TForm1& f) { use = f.key_down(GetParam().key, kNone); });

  if (!GetParam().pointer) {
    EXPECT_EQ(use, KeyUse::Passed);
    // A passed key must also leave no trace: it belongs to the control, such as a space typed into
    // the search box, and the form must not act on it as well.
    EXPECT_TRUE(keyed.empty()) << shown(keyed);
    return;
  }
  EXPECT_EQ(use, KeyUse::Used);
  const std::vector<Effect> pressed = by_pointer.event(GetParam().pointer);
  // Two empty lists would compare equal, so a press that did nothing would prove nothing about the
  // key.
  EXPECT_FALSE(pressed.empty());
  EXPECT_EQ(shown(keyed), shown(pressed));
  EXPECT_EQ(by_keys->view_mode, by_pointer->view_mode);
}

// Return in the search box and either key on the button must all equal this one press.
const auto kSearch = [](TForm1& f) { f.szukaj_buttonClick(); };

INSTANTIATE_TEST_SUITE_P(
    Controls, KeyPress,
    ::testing::Values(
        PressCase{"return_in_the_search_box", kEdit, Key::Return, kSearch},
        PressCase{"space_in_the_search_box_types", kEdit, Key::Space, nullptr},
        PressCase{"return_on_the_search_button", kButton, Key::Return, kSearch},
        PressCase{"space_on_the_search_button", kButton, Key::Space, kSearch},
        PressCase{"return_in_the_licence_box_is_its_own", kStatus, Key::Return, nullptr},
        PressCase{"return_on_home", kHome, Key::Return, [](TForm1& f) { f.home_labelMouseDown(); }},
        PressCase{"space_on_help", kHelp, Key::Space, [](TForm1& f) { f.pomoc_labelMouseDown(); }},
        PressCase{"return_on_editors", kEditors, Key::Return,
                  [](TForm1& f) { f.redakcja_labelMouseDown(); }},
        PressCase{"space_on_issues", kIssues, Key::Space,
                  [](TForm1& f) { f.wwydaniu_labelMouseDown(); }},
        PressCase{"return_on_archive", kArchive, Key::Return,
                  [](TForm1& f) { f.archi_labelMouseDown(); }},
        PressCase{"arrow_on_a_label_passes", kHome, Key::Right, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- shortcuts ----------------------------------------------------------------------------------

TEST(Keyboard, CtrlFAndAltNGoToTheSearchBoxWhereItIsShown) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  window.event([](TForm1& f) { f.control_focused(Control::menupanel); });

  for (const Modifiers m : {kCtrl, kAlt}) {
    const Key k = m.ctrl ? Key::F : Key::N;
    // The shortcut before this one left the focus in the search box. Put back on the list, the
    // second shortcut has a move to make, and the check for exactly one move means something.
    window.event([](TForm1& f) { f.control_focused(Control::menupanel); });
    const Pressed pressed = key(window, k, m);
    EXPECT_EQ(pressed.use, KeyUse::Used) << k;
    EXPECT_EQ(focus_moves(pressed.effects), std::vector<Control>{kEdit}) << k;
  }
  // The page view keeps its keys: the shortcut reaches the window as a release there.
  window.event([](TForm1& f) { f.control_focused(Control::infopanel); });
  // The release comes with the key as a plain number, hence the cast. The view has the key press
  // for itself, so the form can only react here.
  const std::vector<Effect> released =
      window.event([](TForm1& f) { f.infopanelKeyUp(static_cast<int>(Key::F), kCtrl); });
  EXPECT_EQ(focus_moves(released), std::vector<Control>{kEdit});
  // Only the shortcut's own modifiers.
  EXPECT_EQ(key(window, Key::F, kNone).use, KeyUse::Passed);
  // The two shortcuts do not share modifiers: N goes with Alt and F with Ctrl, so Ctrl+N is left
  // to the control.
  EXPECT_EQ(key(window, Key::N, kCtrl).use, KeyUse::Passed);

  // The archive's pages have no search strip.
  window.event([](TForm1& f) { f.archi_labelMouseDown(); });
  // With the search box hidden the shortcut must pass and not be swallowed, and the focus must not
  // go to a control that is out of sight.
  const Pressed pressed = key(window, Key::F, kCtrl);
  EXPECT_EQ(pressed.use, KeyUse::Passed);
  EXPECT_TRUE(focus_moves(pressed.effects).empty());
}

TEST(Keyboard, EscapeOnAnArchivedProgramGoesBackToTheResults) {
  TestDisc disc;
  Window by_keys(disc);
  Window by_link(disc);
  for (Window* w : {&by_keys, &by_link}) {
    w->event([](TForm1& f) { f.archi_labelMouseDown(); });
    // The archive search fills the results that both ways lead back to, so it has to run before an
    // archived program is opened.
    w->event([](TForm1& f) { f.infopanelFormSubmit("skanuj_archiwum", {"wydanie=1"}); });
  }
  // Before a program of a past issue is open, Escape is not the window's.
  EXPECT_EQ(key(by_keys, Key::Escape).use, KeyUse::Passed);
  for (Window* w : {&by_keys, &by_link}) w->link("x:archelement0_0_0");

  // The first Escape is pressed on a label, outside the page view, where key_down can use it. The
  // page view's own case comes at the end of the test.
  by_keys.event([](TForm1& f) { f.control_focused(Control::home_label); });
  const Pressed escape = key(by_keys, Key::Escape);
  EXPECT_EQ(escape.use, KeyUse::Used);
  const std::vector<Effect>& keyed = escape.effects;
  const std::vector<Effect> linked = by_link.link("x:archbufor");
  EXPECT_EQ(shown(keyed), shown(linked));
  // Guards against two equal but wrong answers: the page returned to must really list the found
  // program.
  EXPECT_NE(testing::last_page(keyed).find(cp("Stary edytor")), std::string::npos);

  // From the page view, where the key is the view's, its release does the same.
  by_keys.link("x:archelement0_0_0");
  const std::vector<Effect> released =
      by_keys.event([](TForm1& f) { f.infopanelKeyUp(static_cast<int>(Key::Escape), kNone); });
  // Compared with the effects of the earlier link, so going back a second time must bring the same
  // results as the first.
  EXPECT_EQ(shown(released), shown(linked));
}

// ---- the wheel ----------------------------------------------------------------------------------

TEST(Keyboard, TheWheelScrollsTheListByWholeRows) {
  LongDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  // Puts a mark under the pointer before the first turn. After every turn hover_element must be
  // -1, since the rows have moved and the mark would no longer be the row under the pointer.
  window.event([](TForm1& f) { f.menupanelMouseMove(20, kListTop + 2); });
  const int max = window->list_scroll_max();

  // A notch is three rows, negative towards the end of the list. The positions build on each
  // other: from row 0 to 3, two notches more to 9, then one back to 6. They are taken from row_top
  // because rows differ in height.
  const struct {
    const char* what;
    std::function<void(TForm1&)> turn;
    int position;
  } steps[] = {
      {"a notch towards the reader", [](TForm1& f) { f.menupanelMouseWheel(-1); },
       row_top(window, 3)},
      {"two notches", [](TForm1& f) { f.menupanelMouseWheel(-2); }, row_top(window, 9)},
      {"a notch away", [](TForm1& f) { f.menupanelMouseWheel(1); }, row_top(window, 6)},
      // Part of a row above the window counts as one of the three.
      {"away from between rows",
       [&](TForm1& f) {
         // Five pixels into row 6 its upper part is hidden. Going back, row 6 itself is the first
         // of the three, then 5 and 4, so the list stops at row 4 and not at row 3.
         f.skrollistyScroll(row_top(window, 6) + 5);
         f.menupanelMouseWheel(1);
       },
       row_top(window, 4)},
      {"past the end", [](TForm1& f) { f.menupanelMouseWheel(-100); }, max},
      {"past the top", [](TForm1& f) { f.menupanelMouseWheel(100); }, 0},
  };
  // Turns of 100 notches ask for far more than 40 rows, so the position must stop at
  // list_scroll_max() and at 0 and not run past them.
  for (const auto& s : steps) {
    window.event(s.turn);
    EXPECT_EQ(window->list_scroll_position(), s.position) << s.what;
    EXPECT_EQ(window->hover_element, -1) << s.what;
  }
}

TEST(Keyboard, TheWheelLeavesAListThatFitsItsWindow) {
  TestDisc disc;
  Window window(disc);
  window.link("x:element0_0");
  // The scroll control is hidden when all rows fit, which is what this test needs; on a taller
  // list the turn below would rightly move it.
  ASSERT_FALSE(window.visible(Control::skrollisty));

  window.event([](TForm1& f) { f.menupanelMouseWheel(-1); });

  EXPECT_EQ(window->list_scroll_position(), 0);
  // A turn that moves nothing must not ask for a repaint either.
  EXPECT_TRUE(window.platform.refreshed_paint_boxes.empty());
}

}  // namespace
}  // namespace cdmenu::app
