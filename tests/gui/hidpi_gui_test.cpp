// GUI tests of the window on a screen of scale factor 2 (GDK_SCALE=2): the paint boxes drawn at
// the device size rather than pixel-doubled, and the layout and clicks still in logical pixels.
// Their virtual screen is 2560 x 1600 device pixels (run-under-xvfb, CDMENU_XVFB_SCREEN), so that
// the window, 1584 x 1138 device pixels, fits on it; xdotool and the screenshots count device
// pixels, the trace logical ones.

#include "gui_fixture.hpp"

namespace {

using namespace gui_test;

constexpr int kScale = 2;

// How many pixels of a part of the screen (device place and size) differ from the same part
// pixel-doubled (each 2 x 2 block of device pixels given its top-left pixel's colour): 0 for a
// part drawn at scale 1 and doubled.
long differing_from_doubled(const fs::path& dir, int x, int y, int w, int h) {
  const fs::path shot = dir / "part.png";
  const fs::path doubled = dir / "doubled.png";
  run({"import", "-window", "root", "-crop",
       std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
           std::to_string(y),
       "+repage", shot.string()});
  run({"convert", shot.string(), "-sample", "50%", "-sample", "200%", doubled.string()});
  const std::string differing =
      run({"compare", "-metric", "AE", shot.string(), doubled.string(), "null:"}, nullptr, true);
  return std::atol(differing.c_str());
}

// The trace reports the window's logical size (the fixture checks 792 x 569); the category
// bar, the program list, the title panel and the logo strip show detail finer than 2 x 2
// device pixels; a press on a category button, found at its logical place, opens the
// category, and a press on the next-program button pages to the next program.
TEST_F(Gui, PanelsAtScaleTwoAreDrawnAtTheDeviceSizeAndClicksHitTheirLogicalPlaces) {
  start_menu({"GDK_SCALE=2"});
  // Logical places of the window's client area as device pixels of the screen.
  const auto dx = [this](int x) { return kScale * sx(x); };
  const auto dy = [this](int y) { return kScale * sy(y); };
  const auto click_logical = [&](int x, int y) { click_at(dx(x), dy(y)); };
  // A logical rectangle of the screen, against itself pixel-doubled.
  const auto not_doubled = [this](const Rect& r) {
    return differing_from_doubled(dir_, kScale * r.x, kScale * r.y, kScale * r.w, kScale * r.h);
  };
  screenshot("StartPageAtScaleTwo");
  EXPECT_GT(not_doubled({sx(0), sy(0), 300, 40}), 200) << "the logo strip";
  EXPECT_GT(not_doubled({sx(0), sy(40), 792, 33}), 500) << "the category bar";

  const auto page = and_then_page([&] {
    move_to(dx(10 + 91 + 45), dy(40 + 16));
    click_logical(10 + 91 + 46, 40 + 16);
  });
  EXPECT_TRUE(find(page, [](const Target& t) { return t.href.rfind("x:sysinfo_", 0) == 0; }));
  EXPECT_TRUE(flag(*trace_->last("place", "menupanel"), "shown"));
  EXPECT_TRUE(flag(*trace_->last("place", "tytulowypanel"), "shown"));
  const Rect list = place_of("menupanel");
  EXPECT_EQ(list.y, sy(73));
  EXPECT_GT(not_doubled({list.x, list.y + 46, 160, 100}), 500) << "the list's names";
  const Rect title = place_of("tytulowypanel");
  EXPECT_EQ(title.x, sx(190));
  EXPECT_GT(not_doubled(title), 500) << "the title";

  // The next-program button, 78 x 20 at (W - 85, 17) of the title panel.
  const std::size_t from = trace_->size();
  const auto next = and_then_page(
      [&] { click_logical(title.x - sx(0) + title.w - 85 + 40, title.y - sy(0) + 27); });
  EXPECT_TRUE(trace_->await("paint", from)) << "the title panel was not painted again";
  EXPECT_TRUE(find(next, [](const Target& t) { return t.href.rfind("x:sysinfo_", 0) == 0; }));
  std::size_t at = 0;
  ASSERT_TRUE(trace_->await("page_shown", from, kPatience, &at));
  EXPECT_FALSE(trace_->await("page_shown", at + 1, std::chrono::seconds(1)))
      << "more than one page for one press";
}

}  // namespace
