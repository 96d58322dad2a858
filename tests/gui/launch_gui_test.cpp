// Starting and opening from the real window: the desktop opener's answer is awaited from the
// event loop, and a failure is said in a message box.

#include <cstdlib>
#include <fstream>

#include "gui_fixture.hpp"

using namespace gui_test;

// An opener that cannot open anything (xdg-open's status 3: no program for it). The window
// takes the answer later, from its event loop, and says so in a message box; the window goes
// on answering meanwhile.
TEST_F(Gui, AFolderTheOpenerCannotOpenIsSaidInAMessage) {
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  {
    std::ofstream xdg_open(bin / "xdg-open");
    xdg_open << "#!/bin/sh\nsleep 1\nexit 3\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  start_menu({"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")});
  const auto page = choose_category(1);
  const Target* folder =
      find(page, [](const Target& t) { return t.href.rfind("x:folder_", 0) == 0; });
  ASSERT_TRUE(folder);

  const std::size_t from = trace_->size();
  click_at(folder->cx(), folder->cy());
  const auto open = trace_->await("open", from);
  ASSERT_TRUE(open);
  EXPECT_TRUE(flag(*open, "started")) << *open;
  // While the opener runs, the window still answers: the bar's next category opens.
  const auto next = choose_category(2);
  EXPECT_FALSE(next.empty());
  std::size_t answered = 0;
  const auto answer = trace_->await("opener_answer", from, kPatience, &answered);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(flag(*answer, "opened")) << *answer;
  const auto message = trace_->await("message", answered);
  ASSERT_TRUE(message);
  EXPECT_NE(text(*message, "text").find("otworzy"), std::string::npos) << *message;
  EXPECT_NE(text(*message, "text").find("programy"), std::string::npos) << *message;
  ASSERT_TRUE(trace_->await("box_shown", answered));
  screenshot("OpenerFailedMessage");
  std::this_thread::sleep_for(300ms);
  xdotool({"key", "Return"});
}
