// The sample disc as a reader first meets it: its help names the controls as they are drawn,
// its installers' message reads rightly without zenity, and its archive is whole.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_disc.hpp"
#include "text/cp1250.hpp"
#include "tool_test_support.hpp"

namespace {

namespace fs = std::filesystem;

using cdmenu::tool::testing::kSampleDisc;

using cdmenu::test_support::TempDisc;
using cdmenu::tool::testing::read_file;
using cdmenu::tool::testing::run_tool;
using cdmenu::tool::testing::write_file;

// The search button's face says "szukaj"; there is no magnifying glass to click.
TEST(SampleDisc, HelpNamesTheSearchButtonByItsWord) {
  const std::string help = cdmenu::text::to_utf8(read_file(kSampleDisc / "cdmenu" / "pomoc.html"));
  EXPECT_NE(help.find("<b>szukaj</b>"), std::string::npos);
  EXPECT_EQ(help.find("lup"), std::string::npos);
}

// Without zenity an installer shows its message with xmessage, which reads every byte as a
// Latin-1 letter: what it is given must be plain ASCII, and still say what was installed.
TEST(SampleDisc, InstallersGiveXmessageTextItCanShow) {
  TempDisc folder(cdmenu::test_support::Start::Empty, "cdmenu-installers");
  const fs::path bin = folder.path() / "bin";
  fs::create_directories(bin);
  // Only what the installers need besides the shell's own commands: no zenity here.
  write_file(bin / "xmessage", "#!/bin/sh\nprintf '%s' \"$2\" > \"$SHOWN\"\n");
  fs::permissions(bin / "xmessage", fs::perms::owner_all);
  fs::create_symlink("/bin/sed", bin / "sed");

  int installers = 0;
  for (const auto& program : fs::directory_iterator(kSampleDisc / "programy")) {
    for (const auto& file : fs::directory_iterator(program.path())) {
      if (file.path().extension() != ".exe") continue;
      ++installers;
      SCOPED_TRACE(file.path().string());
      const fs::path shown = folder.path() / "shown";
      fs::remove(shown);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::chdir(folder.path().c_str());
        const std::string path = "PATH=" + bin.string();
        const std::string marks = "CDMENU_INSTALL_MARK_DIR=" + folder.path().string();
        const std::string shown_at = "SHOWN=" + shown.string();
        char* const env[] = {const_cast<char*>(path.c_str()), const_cast<char*>(marks.c_str()),
                             const_cast<char*>(shown_at.c_str()), const_cast<char*>("DISPLAY=:99"),
                             nullptr};
        char* const argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>(file.path().c_str()),
                              nullptr};
        ::execve("/bin/sh", argv, env);
        ::_exit(127);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      // xmessage runs in the background of the installer.
      for (int i = 0; i < 200 && (!fs::exists(shown) || fs::file_size(shown) == 0); ++i) {
        ::usleep(10000);
      }
      const std::string text = read_file(shown);
      EXPECT_EQ(text.rfind("Zainstalowano: ", 0), 0u) << text;
      EXPECT_GT(text.size(), std::string("Zainstalowano: ").size()) << text;
      for (const char c : text) {
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << text;
        if (static_cast<unsigned char>(c) >= 0x80) break;
      }
    }
  }
  EXPECT_GT(installers, 0);
}

// A search of all past issues on the sample disc finds what it finds without a message.
TEST(SampleDisc, ArchiveSearchOfAllIssuesOpensNoMessage) {
  const cdmenu::tool::testing::RunResult run =
      run_tool(kSampleDisc, {"replay"},
               "start\nsubmit skanuj_archiwum\tnazwa=\tstatus=0\twydanie=0\nclose\n");
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out.find("{\"message\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("{\"page\""), std::string::npos) << run.out;
}

}  // namespace
