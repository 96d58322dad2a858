// The real window driven with the keyboard alone, and the wheel over the program list.

#include "gui_fixture.hpp"

using namespace gui_test;

namespace {

// A copy of the sample disc's catalogue whose first category lists its programs five times,
// so that its list is much taller than its window.
std::string with_a_long_first_category(const std::string& catalogue) {
  const std::size_t open = catalogue.find("<grupa");
  const std::size_t first = catalogue.find('>', open) + 1;
  const std::size_t close = catalogue.find("</grupa>", first);
  const std::string programs = catalogue.substr(first, close - first);
  std::string longer = catalogue.substr(0, close);
  for (int i = 0; i < 4; ++i) longer += programs;
  return longer + catalogue.substr(close);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

namespace {

// The window gets the keyboard, as a desktop gives it to the window it opens.
void give_the_keyboard_to(pid_t pid) {
  const std::string windows =
      run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
  std::istringstream lines(windows);
  std::string id;
  ASSERT_TRUE(std::getline(lines, id)) << "no window of the menu";
  xdotool({"windowfocus", "--sync", id});
}

void key(const std::string& name, int times = 1) {
  for (int i = 0; i < times; ++i) xdotool({"key", name});
}

// Presses the key and waits for the focus to reach the control.
void focus_with(const Trace& trace, const std::string& name, int times,
                const std::string& control) {
  const std::size_t from = trace.size();
  key(name, times);
  EXPECT_TRUE(trace.await(
      [&](const std::string& l) { return Trace::is(l, "focus") && text(l, "control") == control; },
      from, 20s))
      << name << " x " << times << " did not reach " << control;
}

// How many presses of Tab reach the target from the top of a page just shown.
int tabs_to(const std::vector<Target>& page, const Target* target) {
  return static_cast<int>(target - page.data()) + 1;
}

// Closes the message boxes a search opens until its page is shown; the page's targets.
std::vector<Target> page_past_messages(const Trace& trace, std::size_t from) {
  std::size_t boxes_seen = from;
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < end) {
    if (trace.await("message", boxes_seen, 1s, &boxes_seen)) {
      ++boxes_seen;
      std::this_thread::sleep_for(500ms);
      key("Return");
      continue;
    }
    std::size_t shown = 0;
    if (trace.await("page_shown", from, 1s, &shown)) {
      const auto links = trace.await("page_links", shown + 1, 10s);
      return links ? targets(*links) : std::vector<Target>{};
    }
  }
  ADD_FAILURE() << "no page was shown";
  return {};
}

bool links_to(const std::vector<Target>& page, const std::string& prefix) {
  for (const Target& t : page) {
    if (t.href.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

}  // namespace

TEST_F(Gui, KeysAloneBrowseInstallTestSearchAndTheArchive) {
  start_menu();
  give_the_keyboard_to(pid_);

  // Browse: to the bar, the second category, its second program, back with "poprzedni".
  // The search box may have the focus already: Ctrl+F then moves nothing.
  key("ctrl+f");
  focus_with(*trace_, "Tab", 3, "menukategorii");
  key("Right", 2);
  and_then_page([&] { key("Return"); });
  focus_with(*trace_, "Tab", 1, "menupanel");
  key("Down");
  and_then_page([&] { key("Return"); });
  focus_with(*trace_, "Tab", 1, "tytulowypanel");
  const std::vector<Target> page = and_then_page([&] { key("Left"); });
  screenshot("KeyboardFocusOnTheTitlePanel");

  // Install and test from the page's own links.
  const Target* install = find(page, [](const Target& t) {
    return t.href.rfind("x:", 0) != 0 && (t.href.ends_with(".exe") || t.href.ends_with(".EXE"));
  });
  const Target* test =
      find(page, [](const Target& t) { return t.href.rfind("x:sysinfo_", 0) == 0; });
  ASSERT_TRUE(install && test);
  focus_with(*trace_, "Tab", 1, "infopanel");
  std::size_t from = trace_->size();
  key("Tab", tabs_to(page, install));
  key("Return");
  EXPECT_TRUE(trace_->await("launch", from, 20s)) << "Return on the install link";
  from = trace_->size();
  key("Tab", tabs_to(page, test) - tabs_to(page, install));
  key("Return");
  ASSERT_TRUE(trace_->await("tester_shown", from, 30s)) << "Return on the test link";
  std::this_thread::sleep_for(500ms);
  key("Escape");
  ASSERT_TRUE(trace_->await("tester_closed", from, 20s));

  // Search from the page: Ctrl+F reaches the search box, Return searches.
  focus_with(*trace_, "ctrl+f", 1, "szukaj_edit");
  xdotool({"type", "--delay", "30", "edytor"});
  const std::vector<Target> results = and_then_page([&] { key("Return"); });
  int hits = 0;
  for (const Target& t : results) hits += t.href.rfind("x:element", 0) == 0 ? 1 : 0;
  EXPECT_EQ(hits, 3);

  // The archive: its link from the bottom strip, the form's button, a past issue's program,
  // and Escape back to the results.
  focus_with(*trace_, "shift+Tab", 4, "archi_label");
  const std::vector<Target> form = and_then_page([&] { key("Return"); });
  const Target* submit = find(form, [](const Target& t) { return t.control == "submit"; });
  ASSERT_TRUE(submit);
  focus_with(*trace_, "shift+Tab", 2, "infopanel");
  from = trace_->size();
  key("Tab", tabs_to(form, submit));
  key("Return");
  const std::vector<Target> found = page_past_messages(*trace_, from);
  const Target* program =
      find(found, [](const Target& t) { return t.href.rfind("x:archelement", 0) == 0; });
  ASSERT_TRUE(program) << "the archive search found no programs";
  and_then_page([&] {
    key("Tab", tabs_to(found, program));
    key("Return");
  });
  const std::vector<Target> back = and_then_page([&] { key("Escape"); });
  EXPECT_TRUE(links_to(back, "x:archelement")) << "Escape did not go back to the results";

  // Copy: the whole list of results, with the keys alone (xdotool lets go of Ctrl first).
  key("ctrl+a");
  std::this_thread::sleep_for(300ms);
  from = trace_->size();
  key("ctrl+c");
  const auto copied = trace_->await("clipboard", from, 10s);
  ASSERT_TRUE(copied) << "Ctrl+C copied nothing";
  EXPECT_NE(text(*copied, "text").find("CD"), std::string::npos) << *copied;
  EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), text(*copied, "text"));
}

TEST_F(Gui, TheWheelScrollsTheProgramListByRows) {
  const fs::path disc = copy_of_sample_disc();
  const fs::path catalogue = disc / "cdmenu" / "index.xml";
  write_file(catalogue, with_a_long_first_category(read_file(catalogue)));
  start_menu({}, disc);
  choose_category(0);
  const auto range = trace_->last("scroll_bar");
  ASSERT_TRUE(range);
  ASSERT_GT(number(*range, "max").value_or(0), 60) << "the list fits its window";

  // A notch down over the list: a whole step of rows.
  long long position = 0;
  const auto wheel_at = [&](int x, int y) {
    move_to(x, y);
    const std::size_t from = trace_->size();
    xdotool({"click", "5"});
    const auto moved = trace_->await(
        [&](const std::string& l) {
          return Trace::is(l, "scroll_bar") && number(l, "position").value_or(0) != position;
        },
        from, 10s);
    return moved ? number(*moved, "position").value_or(-1) : -1;
  };
  position = wheel_at(sx(90), sy(73 + 120));
  EXPECT_GT(position, 30) << "three rows, not three pixels";
  screenshot("TheWheelScrolledTheList");

  // A notch down over the list's scroll bar: as many rows again.
  const Rect bar = place_of("skrollisty");
  ASSERT_GT(bar.h, 0);
  const long long over_the_list = position;
  position = wheel_at(bar.cx(), bar.cy());
  EXPECT_GT(position - over_the_list, 30) << "three rows over the bar, not the bar's own step";
}
