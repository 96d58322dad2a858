// GUI tests of what only the real page view shows: the window's first picture already has the
// start page, a link to an anchor of another page, and copying in a page's form fields.

#include "gui_fixture.hpp"

namespace {

using namespace gui_test;

std::string clipboard() {
  return run({"xclip", "-o", "-selection", "clipboard"});
}

void press_keys(const std::string& keys) {
  xdotool({"key", "--clearmodifiers", keys});
}

// The window is shown once the start page is in it: the first screenshot after the window
// appears already has the page, not an empty white view.
TEST_F(Gui, TheWindowIsNeverShownWithABlankPage) {
  pid_ = start({kProgram.string()}, kDisc, {"CDMENU_TRACE=" + trace_->path().string()});
  ASSERT_GT(pid_, 0);
  std::size_t at = 0;
  const auto window = trace_->await("window", 0, kPatience, &at);
  ASSERT_TRUE(window) << "the window did not open";
  x0_ = static_cast<int>(number(*window, "x").value_or(0));
  y0_ = static_cast<int>(number(*window, "y").value_or(0));
  const Rect page = place_of("infopanel");
  ASSERT_GT(page.w, 0);
  const int colours = colours_in(page.x, page.y, page.w, page.h);
  screenshot("TheWindowIsNeverShownWithABlankPageFirstShot");
  EXPECT_GT(colours, 8) << "the page view was blank when the window appeared";
  // The window record is the moment it is shown: the start page had been shown before it.
  std::size_t shown_at = 0;
  ASSERT_TRUE(trace_->await(
      [](const std::string& l) { return Trace::is(l, "page_shown") && flag(l, "first"); }, 0,
      kPatience, &shown_at));
  EXPECT_LT(shown_at, at);
}

TEST_F(Gui, ALinkToAnAnchorOfAnotherPageOpensThatPageAtTheAnchor) {
  const fs::path disc = disc_with_start_page("<a href=\"cdmenu\\strona.html#dol\">dalej</a>");
  // Green at the page's top, red from the anchor on.
  write_file(disc / "cdmenu" / "strona.html",
             "<div style=\"height:3000px;background:#00ff00\">g</div><a name=\"dol\"></a>"
             "<div style=\"height:3000px;background:#ff0000\">r</div>");
  start_menu({}, disc);
  const auto start_links = trace_->await("page_links");
  ASSERT_TRUE(start_links);
  const auto links = targets(*start_links);
  const Target* link = find(links, [](const Target& t) { return t.href.ends_with("#dol"); });
  ASSERT_TRUE(link);
  and_then_page([&] { click_at(link->cx(), link->cy()); });
  // (A loaded machine draws the page a while after it has loaded.)
  bool at_anchor = false;
  for (int i = 0; i < 40 && !at_anchor; ++i) {
    std::this_thread::sleep_for(250ms);
    at_anchor = page_shows("red");
  }
  EXPECT_TRUE(at_anchor) << "the page was not opened at its anchor";
  EXPECT_FALSE(page_shows("lime"));
}

// The archive form's name field: Ctrl+C and Ctrl+X work in it as in every text field, while
// the page's own text cannot be selected.
TEST_F(Gui, FormFieldsCopyAndCutAsEverywhere) {
  start_menu();
  const Rect label = place_of("archi_label", "dol");
  ASSERT_GT(label.w, 0) << "the sample disc has an archive";
  const auto form = and_then_page([&] { click_at(label.cx(), label.cy()); });
  const Target* field = find(form, [](const Target& t) { return t.control == "text"; });
  ASSERT_TRUE(field);
  click_at(field->cx(), field->cy());
  xdotool({"type", "edytor"});
  press_keys("ctrl+a");
  press_keys("ctrl+c");
  EXPECT_EQ(clipboard(), "edytor") << "Ctrl+C copied nothing from the field";

  press_keys("ctrl+a");
  press_keys("ctrl+x");
  EXPECT_EQ(clipboard(), "edytor") << "Ctrl+X put nothing on the clipboard";
  // The field is empty after the cut: what is typed next is all it holds.
  xdotool({"type", "gra"});
  press_keys("ctrl+a");
  press_keys("ctrl+c");
  EXPECT_EQ(clipboard(), "gra") << "Ctrl+X left the text in the field";

  // The page's text around the form stays out of reach while selection is off.
  click_at(field->x - 40, field->y - 40);
  press_keys("ctrl+a");
  press_keys("ctrl+c");
  EXPECT_EQ(clipboard(), "gra");
}

}  // namespace
