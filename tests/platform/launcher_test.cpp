#include "platform/launcher.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/opener.hpp"
#include "support/temp_disc.hpp"

namespace {

// When this test program is itself started by the launcher (as "an ELF installer"), it only
// leaves its mark in its current folder and ends.
const bool kActingAsInstaller = [] {
  if (const char* mark = std::getenv("CDMENU_LAUNCHER_TEST_MARK")) {
    std::ofstream(mark) << "elf ran";
    std::_Exit(0);
  }
  return false;
}();

}  // namespace

namespace cdmenu::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test_support::TempDisc;

void write_file(const std::string& path, std::string_view bytes, mode_t mode = 0644) {
  {
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(out) << path;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits up to five seconds for a file to appear with some content (programs are not waited for).
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) > 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The opener of the tests: remembers what it was given.
class RecordingOpener : public Opener {
 public:
  bool open(const std::string& target, const std::string& directory, Answer) override {
    targets.push_back(target);
    directories.push_back(directory);
    return true;
  }
  std::vector<std::string> targets;
  std::vector<std::string> directories;
};

std::optional<std::string> no_wine(std::string_view) {
  return std::nullopt;
}

TEST(LooksLikeUri, SchemesAndNotDrives) {
  EXPECT_TRUE(looks_like_uri("http://example.com/"));
  EXPECT_TRUE(looks_like_uri("https://example.com/a b"));
  EXPECT_TRUE(looks_like_uri("mailto:redakcja@example.com"));
  EXPECT_TRUE(looks_like_uri("svn+ssh://host/x"));
  EXPECT_FALSE(looks_like_uri("C:\\programy\\setup.exe"));
  EXPECT_FALSE(looks_like_uri("programy\\opis.pdf"));
  EXPECT_FALSE(looks_like_uri("-rf"));
  EXPECT_FALSE(looks_like_uri("/usr/bin"));
  EXPECT_FALSE(looks_like_uri(""));
  EXPECT_FALSE(looks_like_uri("www.example.com"));
}

TEST(ScriptInterpreter, LinuxRules) {
  TempDisc dir;
  const std::string s = dir.root() + "/s";
  write_file(s, "#!/bin/sh\necho\n");
  EXPECT_EQ(script_interpreter(s), (std::vector<std::string>{"/bin/sh"}));
  write_file(s, "#!  /usr/bin/env   python3 -u  \r\nprint()\r\n");
  EXPECT_EQ(script_interpreter(s), (std::vector<std::string>{"/usr/bin/env", "python3 -u"}));
  write_file(s, "#!/bin/sh\r\n");
  EXPECT_EQ(script_interpreter(s), (std::vector<std::string>{"/bin/sh"}));
  write_file(s, "#!sh\n");
  EXPECT_EQ(script_interpreter(s), std::nullopt);  // not an absolute interpreter
  write_file(s, "echo\n");
  EXPECT_EQ(script_interpreter(s), std::nullopt);
  EXPECT_EQ(script_interpreter(dir.root() + "/missing"), std::nullopt);
}

TEST(ProgramKind, FromFirstBytes) {
  TempDisc dir;
  const std::string p = dir.root() + "/p";
  write_file(p, "MZ\x90\x00", 0644);
  EXPECT_EQ(program_kind(p), ProgramKind::Windows);
  write_file(p,
             "\x7f"
             "ELF\x02\x01",
             0644);
  EXPECT_EQ(program_kind(p), ProgramKind::Elf);
  write_file(p, "#!/bin/sh\n", 0644);
  EXPECT_EQ(program_kind(p), ProgramKind::Script);
  write_file(p, "Atrapa instalatora", 0755);
  EXPECT_EQ(program_kind(p), ProgramKind::Unknown);
  EXPECT_EQ(program_kind(dir.root() + "/none"), ProgramKind::Missing);
  EXPECT_EQ(program_kind(dir.root()), ProgramKind::Missing);  // a folder
}

TEST(Launcher, ScriptWithoutRunBitRunsInItsFolderAndIsNotWaitedFor) {
  TempDisc dir;
  fs::create_directory(dir.root() + "/programy");
  const std::string script = dir.root() + "/programy/setup.exe";
  // Leaves its folder in a mark at once, and a second mark later: the launch must not wait.
  write_file(script, "#!/bin/sh\npwd > mark\nsleep 2\necho late > late\n", 0644);
  RecordingOpener opener;
  Launcher launcher(opener, no_wine);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(launcher.launch(script, dir.root() + "/programy"), LaunchOutcome::Started);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  ASSERT_TRUE(wait_for_file(dir.root() + "/programy/mark"));
  EXPECT_EQ(read_file(dir.root() + "/programy/mark"),
            fs::canonical(dir.root() + "/programy").native() + "\n");
  EXPECT_FALSE(fs::exists(dir.root() + "/programy/late"));
  // Nothing is left for us to reap: the program is not our child.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_TRUE(opener.targets.empty());
}

TEST(Launcher, ScriptArgumentsDoNotPassThroughAShell) {
  TempDisc dir;
  // A file name that a shell would take apart: the interpreter gets it as one argument.
  const std::string script = dir.root() + "/a b;touch pwned $(x).exe";
  write_file(script, "#!/bin/sh\nprintf '%s' \"$0\" > mark\n", 0644);
  RecordingOpener opener;
  Launcher launcher(opener, no_wine);
  EXPECT_EQ(launcher.launch(script, dir.root()), LaunchOutcome::Started);
  ASSERT_TRUE(wait_for_file(dir.root() + "/mark"));
  EXPECT_EQ(read_file(dir.root() + "/mark"), script);
  EXPECT_FALSE(fs::exists(dir.root() + "/pwned"));
}

TEST(Launcher, ElfRunsWithAndWithoutRunBit) {
  TempDisc dir;
  // This test program is the installer: see kActingAsInstaller above.
  const std::string self = fs::read_symlink("/proc/self/exe");
  for (const mode_t mode : {mode_t{0755}, mode_t{0644}}) {
    const std::string copy = dir.root() + "/instaluj" + std::to_string(mode);
    fs::copy_file(self, copy);
    ASSERT_EQ(::chmod(copy.c_str(), mode), 0);
    const std::string mark = dir.root() + "/mark" + std::to_string(mode);
    ::setenv("CDMENU_LAUNCHER_TEST_MARK", mark.c_str(), 1);
    RecordingOpener opener;
    Launcher launcher(opener, no_wine);
    EXPECT_EQ(launcher.launch(copy, dir.root()), LaunchOutcome::Started) << mode;
    ::unsetenv("CDMENU_LAUNCHER_TEST_MARK");
    EXPECT_TRUE(wait_for_file(mark)) << mode;
    EXPECT_TRUE(opener.targets.empty());
  }
  (void)kActingAsInstaller;
}

// A program is never handed to the desktop's opener, which may take it for a document (a
// browser offered to show setup.exe): without Wine nothing starts and the menu says why.
TEST(Launcher, WindowsProgramsWithoutWineAreNeverHandedToTheOpener) {
  TempDisc dir;
  fs::create_directories(dir.root() + "/programy");
  write_file(dir.root() + "/programy/setup.exe", std::string("MZ\x90\x00\x03", 5), 0755);
  write_file(dir.root() + "/programy/instaluj.bat", "@echo off\r\n", 0644);
  write_file(dir.root() + "/programy/pakiet.msi", "\xd0\xcf\x11\xe0", 0644);
  DiscFs disc(dir.root());
  RecordingOpener opener;
  Launcher launcher(opener, no_wine);
  for (const std::string name : {"setup.exe", "instaluj.bat", "pakiet.msi"}) {
    EXPECT_EQ(launcher.launch(dir.root() + "/programy/" + name, dir.root()),
              LaunchOutcome::NeedsWine)
        << name;
    EXPECT_EQ(launcher.start_process(disc, name, dir.root() + "\\programy\\"),
              LaunchOutcome::NeedsWine)
        << name;
    // Opened as a document from a page, as the shell of Windows would run it.
    EXPECT_EQ(launcher.open_with_shell(disc, "programy\\" + name, dir.root()),
              LaunchOutcome::NeedsWine)
        << name;
  }
  EXPECT_TRUE(opener.targets.empty()) << ::testing::PrintToString(opener.targets);
}

// A stand-in for wine: writes its arguments and its folder to a mark file next to itself.
std::string fake_wine(const TempDisc& dir) {
  const std::string wine = dir.root() + "/bin/wine";
  fs::create_directories(dir.root() + "/bin");
  write_file(wine,
             "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"" + dir.root() +
                 "/bin/wine-mark\"\n",
             0755);
  return wine;
}

TEST(Launcher, WindowsProgramGoesToWineWhenInstalled) {
  TempDisc dir;
  const std::string wine = fake_wine(dir);
  fs::create_directory(dir.root() + "/edytor");
  const std::string exe = dir.root() + "/edytor/setup.exe";
  write_file(exe, std::string("MZ\x90\x00", 4), 0644);
  RecordingOpener opener;
  Launcher launcher(opener, [&](std::string_view name) -> std::optional<std::string> {
    if (name == "wine") return wine;
    return std::nullopt;
  });
  EXPECT_EQ(launcher.launch(exe, dir.root() + "/edytor"), LaunchOutcome::Started);
  ASSERT_TRUE(wait_for_file(dir.root() + "/bin/wine-mark"));
  EXPECT_EQ(read_file(dir.root() + "/bin/wine-mark"),
            fs::canonical(dir.root() + "/edytor").native() + "\n" + exe + "\n");
  EXPECT_TRUE(opener.targets.empty());
}

TEST(Launcher, MsiPackageGoesToWineMsiexec) {
  TempDisc dir;
  const std::string wine = fake_wine(dir);
  const std::string msi = dir.root() + "/Pakiet.MSI";
  write_file(msi, "\xd0\xcf\x11\xe0", 0644);
  {
    RecordingOpener opener;
    Launcher launcher(opener, [&](std::string_view) -> std::optional<std::string> { return wine; });
    EXPECT_EQ(launcher.launch(msi, dir.root()), LaunchOutcome::Started);
    ASSERT_TRUE(wait_for_file(dir.root() + "/bin/wine-mark"));
    EXPECT_EQ(read_file(dir.root() + "/bin/wine-mark"),
              fs::canonical(dir.root()).native() + "\nmsiexec\n/i\n" + msi + "\n");
    EXPECT_TRUE(opener.targets.empty());
  }
}

TEST(Launcher, AWindowsProgramOpenedFromAPageGoesToWineFromItsFolder) {
  TempDisc dir;
  const std::string wine = fake_wine(dir);
  fs::create_directory(dir.root() + "/edytor");
  write_file(dir.root() + "/edytor/setup.exe", std::string("MZ\x90\x00", 4), 0644);
  DiscFs disc(dir.root());
  RecordingOpener opener;
  Launcher launcher(opener, [&](std::string_view) -> std::optional<std::string> { return wine; });
  EXPECT_EQ(launcher.open_with_shell(disc, "edytor\\SETUP.EXE", dir.root()),
            LaunchOutcome::Started);
  ASSERT_TRUE(wait_for_file(dir.root() + "/bin/wine-mark"));
  EXPECT_EQ(read_file(dir.root() + "/bin/wine-mark"),
            fs::canonical(dir.root() + "/edytor").native() + "\n" +
                fs::canonical(dir.root() + "/edytor/setup.exe").native() + "\n");
  EXPECT_TRUE(opener.targets.empty());
}

TEST(Launcher, UnknownFilesAndMissingFilesStartNothing) {
  TempDisc dir;
  const std::string text = dir.root() + "/setup.exe";
  write_file(text, "Atrapa instalatora", 0755);
  RecordingOpener opener;
  Launcher launcher(opener, no_wine);
  EXPECT_EQ(launcher.launch(text, dir.root()), LaunchOutcome::NotAProgram);
  EXPECT_EQ(launcher.launch(dir.root() + "/missing.exe", dir.root()), LaunchOutcome::NotFound);
  EXPECT_EQ(launcher.launch(dir.root() + "/missing.msi", dir.root()), LaunchOutcome::NotFound);
  EXPECT_EQ(launcher.launch("relative.exe", dir.root()), LaunchOutcome::NotFound);
  EXPECT_TRUE(opener.targets.empty());
}

TEST(Launcher, StartProcessTakesProgramPathsThroughTheDisc) {
  TempDisc dir;
  fs::create_directories(dir.root() + "/programy/edytor");
  write_file(dir.root() + "/programy/edytor/Setup.exe", "#!/bin/sh\necho ok > mark\n", 0444);
  DiscFs disc(dir.root());
  RecordingOpener opener;
  Launcher launcher(opener, no_wine);
  // As the installer link does it: the link's file-name part, from cd_root + "\" + its folder part.
  EXPECT_EQ(launcher.start_process(disc, "SETUP.EXE", dir.root() + "\\PROGRAMY\\Edytor\\"),
            LaunchOutcome::Started);
  ASSERT_TRUE(wait_for_file(dir.root() + "/programy/edytor/mark"));
  EXPECT_EQ(read_file(dir.root() + "/programy/edytor/mark"), "ok\n");
}

TEST(Launcher, OpenWithShellGivesTheOpenerAbsolutePathsAndAddresses) {
  TempDisc dir;
  fs::create_directories(dir.root() + "/programy/edytor");
  write_file(dir.root() + "/programy/edytor/opis.pdf", "%PDF");
  write_file(dir.root() + "/-rf", "x");
  DiscFs disc(dir.root());
  RecordingOpener opener;
  Launcher launcher(opener, no_wine);
  EXPECT_EQ(launcher.open_with_shell(disc,
                                     "http://example.com/\xB3\xF3"
                                     "d\x9F",
                                     dir.root()),
            LaunchOutcome::Started);
  EXPECT_EQ(launcher.open_with_shell(disc, "programy\\EDYTOR\\opis.pdf", dir.root()),
            LaunchOutcome::Started);
  EXPECT_EQ(launcher.open_with_shell(disc, dir.root() + "\\programy\\edytor\\", ""),
            LaunchOutcome::Started);
  EXPECT_EQ(launcher.open_with_shell(disc, "www.example.com", dir.root()), LaunchOutcome::Started);
  EXPECT_EQ(launcher.open_with_shell(disc, "-rf", dir.root()), LaunchOutcome::Started);
  // A package that is not there is not handed on either: nothing else would say so.
  EXPECT_EQ(launcher.open_with_shell(disc, "pakiet.msi", dir.root() + "\\programy\\edytor"),
            LaunchOutcome::NotFound);
  EXPECT_EQ(opener.targets,
            (std::vector<std::string>{"http://example.com/\xC5\x82\xC3\xB3"
                                      "d\xC5\xBA",
                                      dir.root() + "/programy/edytor/opis.pdf",
                                      dir.root() + "/programy/edytor/", "http://www.example.com",
                                      dir.root() + "/-rf"}));
  for (const std::string& t : opener.targets) EXPECT_NE(t.front(), '-') << t;
}

TEST(Launcher, OpenWithShellLeavesMissingFilesAlone) {
  TempDisc dir;
  DiscFs disc(dir.root());
  RecordingOpener opener;
  Launcher launcher(opener, no_wine);
  // A static page's link to a page in its own folder, offered to the shell from the disc root.
  EXPECT_EQ(launcher.open_with_shell(disc, "redakcja.html", dir.root()), LaunchOutcome::NotFound);
  EXPECT_TRUE(opener.targets.empty());
}

// A disc can start and open no more than a disc: ".." stops at the disc root, a link that
// leads out is missing, and a file: address is no file of the disc.
TEST(Launcher, NothingOutsideTheDiscIsStartedOrOpened) {
  TempDisc dir;
  const std::string root = dir.root() + "/disc";
  const std::string outside = dir.root() + "/outside";
  fs::create_directories(root + "/programy");
  fs::create_directories(outside);
  write_file(outside + "/run.sh", "#!/bin/sh\necho ran > " + outside + "/mark\n", 0755);
  write_file(root + "/x.exe", "MZ");
  fs::create_symlink(outside, root + "/programy/evil");
  DiscFs disc(root);
  RecordingOpener opener;
  Launcher launcher(opener, no_wine);
  EXPECT_EQ(launcher.start_process(disc, "run.sh", root + "\\programy\\evil\\"),
            LaunchOutcome::NotFound);
  EXPECT_EQ(launcher.start_process(disc, "programy\\evil\\run.sh", root), LaunchOutcome::NotFound);
  EXPECT_EQ(launcher.start_process(disc, "run.sh", root + "\\x.exe\\..\\..\\outside\\"),
            LaunchOutcome::NotFound);
  EXPECT_EQ(launcher.start_process(disc, "id", root + "\\x.exe\\..\\..\\..\\usr\\bin\\"),
            LaunchOutcome::NotFound);
  for (const std::string& target :
       {std::string("..\\outside\\run.sh"), std::string("programy\\evil"),
        std::string("programy\\evil\\run.sh"), std::string("file:///etc/passwd"),
        std::string("FILE://") + outside + "/run.sh"}) {
    EXPECT_EQ(launcher.open_with_shell(disc, target, root), LaunchOutcome::NotFound) << target;
  }
  // A folder link climbing out opens the disc root, as E:\.. is E:\.
  EXPECT_EQ(launcher.open_with_shell(disc, root + "\\..\\..\\", root), LaunchOutcome::Started);
  EXPECT_EQ(opener.targets, std::vector<std::string>{root});
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(outside + "/mark"));
}

TEST(DesktopOpener, RefusesTextsThatCouldReadAsOptions) {
  DesktopOpener opener;
  EXPECT_FALSE(opener.open("--help", "/", {}));
  EXPECT_FALSE(opener.open("relative/path", "/", {}));
  EXPECT_FALSE(opener.open("", "/", {}));
}

// Puts a folder of stand-in programs first on PATH for the object's life.
class PathFirst {
 public:
  explicit PathFirst(const std::string& dir) {
    if (const char* path = std::getenv("PATH")) saved_ = path;
    ::setenv("PATH", (dir + ":" + saved_).c_str(), 1);
  }
  ~PathFirst() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// The opener's exit status is its answer: xdg-open's 2, 3 and 4 (gio's 2) say it could not
// open the target; a program that replaced it and ended otherwise is no failure of opening.
TEST(DesktopOpener, AnswersWithTheOpenersExitStatusWatchedWithoutBlocking) {
  TempDisc dir;
  fs::create_directories(dir.root() + "/bin");
  struct Case {
    int status;
    bool opened;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false},
                       Case{5, true}}) {
    write_file(dir.root() + "/bin/xdg-open", "#!/bin/sh\nexit " + std::to_string(c.status) + "\n",
               0755);
    PathFirst path(dir.root() + "/bin");
    pid_t watched = -1;
    std::function<void(int)> done;
    DesktopOpener opener([&](pid_t child, std::function<void(int)> callback) {
      watched = child;
      done = std::move(callback);
    });
    std::optional<bool> answer;
    ASSERT_TRUE(opener.open(dir.root(), "", [&](bool opened) { answer = opened; }));
    // Nothing is answered from inside open(): the event loop hands the status on later.
    ASSERT_GT(watched, 0);
    EXPECT_FALSE(answer.has_value());
    int status = 0;
    ASSERT_EQ(::waitpid(watched, &status, 0), watched);
    done(status);
    EXPECT_EQ(answer, c.opened) << "exit " << c.status;
  }
}

TEST(Launcher, WithoutAnOpenerSaysSo) {
  TempDisc dir;
  write_file(dir.root() + "/opis.pdf", "%PDF");
  fs::create_directories(dir.root() + "/bin");
  DiscFs disc(dir.root());
  DesktopOpener opener;
  Launcher launcher(opener, no_wine);
  const char* saved = std::getenv("PATH");
  const std::string saved_path = saved != nullptr ? saved : "";
  ::setenv("PATH", (dir.root() + "/bin").c_str(), 1);  // neither xdg-open nor gio
  const LaunchOutcome outcome = launcher.open_with_shell(disc, "opis.pdf", dir.root());
  ::setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(outcome, LaunchOutcome::NoOpener);
}

}  // namespace
}  // namespace cdmenu::platform
