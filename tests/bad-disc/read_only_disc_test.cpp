// The menu writes nothing: a whole replay over a read-only copy of the sample disc leaves
// every file and folder under the disc as it was, and nothing appears in the user's home.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "replay_run.hpp"

namespace cdmenu::bad_disc {
namespace {

namespace fs = std::filesystem;

struct EntryState {
  fs::file_type type;
  std::string content;  // files only
  long long modified_ns = 0;
  unsigned mode = 0;
  bool operator==(const EntryState&) const = default;
};

// Everything under `root`, by path. The modification time catches a file rewritten with
// the same bytes.
std::map<std::string, EntryState> snapshot(const fs::path& root) {
  std::map<std::string, EntryState> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) throw std::runtime_error("lstat failed");
    EntryState state{entry.symlink_status().type(),
                     {},
                     info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                     info.st_mode};
    if (entry.is_regular_file()) state.content = read_whole(entry.path());
    entries.emplace(fs::relative(entry.path(), root).string(), std::move(state));
  }
  return entries;
}

void make_read_only(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    fs::permissions(entry.path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  fs::permissions(root, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Every kind of event: the panels, the program pages and their buttons (install, folder,
// tester), the search, the archive and its program pages, the static pages, copying and
// closing.
constexpr std::string_view kWholeReplay =
    "start\n"
    "move bar 12 10\npress bar\nmove list 20 30\npress list\nmove title 40 10\npress title 40 10\n"
    "scroll 3\nresize 1024 768\nmove logo\nmove page\nmove form\n"
    "enter home_label\nleave home_label\n"
    "link x:dalej\nlink x:element1_0\nlink programy\\edytor\\setup.exe\n"
    "link x:folder_programy\\edytor\\setup.exe\nlink x:sysinfo_1024;XP;500 MHz;128 MB\npress "
    "Button1\n"
    "link programy\\edytor\\ekran1.jpg\nlink http://example.com/\n"
    "type edytor\nlicence 0\npress szukaj_button\ntype\nlicence -1 freeware\npress szukaj_button\n"
    "press archi_label\nsubmit skanuj_archiwum\tnazwa=*\tstatus=0\twydanie=0\topis=on\n"
    "select Edytor\nkey ctrl+c\nrightclick\nmenu Kopiuj1\n"
    "link x:archelement1_0_0\nlink x:archbufor\nlink x:powrot\nlink x:newszuk\n"
    "press wwydaniu_label\nlink pomoc.html\npress redakcja_label\npress pomoc_label\n"
    "press home_label\nlink x:element0_0\nclose\n";

TEST(ReadOnlyDisc, AWholeReplayWritesNothing) {
  TempDisc folder;
  const fs::path disc = copy_sample_disc(folder.root());
  const fs::path home = folder.path("home");
  fs::create_directory(home);
  make_read_only(disc);
  const auto before = snapshot(disc);

  const ReplayResult result =
      run_replay(disc, kWholeReplay, folder.root(), {},
                 {"HOME=" + home.string(), "XDG_CACHE_HOME=" + (home / ".cache").string(),
                  "XDG_CONFIG_HOME=" + (home / ".config").string(),
                  "XDG_DATA_HOME=" + (home / ".local/share").string()});
  ASSERT_FALSE(result.timed_out) << result.describe();
  ASSERT_EQ(result.signal, 0) << result.describe();
  ASSERT_EQ(result.exit_status, 0) << result.describe();
  // The walk reached the pages it names: program pages, the archive, the static pages.
  EXPECT_GE(result.count_lines_starting("{\"page\":"), 5u);
  EXPECT_TRUE(result.has_line_containing("{\"launch\":"));
  EXPECT_TRUE(result.has_line_containing("{\"tester\":"));
  EXPECT_TRUE(result.has_line_containing("{\"page_file\":"));

  const auto after = snapshot(disc);
  for (const auto& [path, state] : after) {
    const auto it = before.find(path);
    if (it == before.end()) {
      ADD_FAILURE() << "appeared under the disc: " << path;
    } else if (!(it->second == state)) {
      ADD_FAILURE() << "changed under the disc: " << path;
    }
  }
  for (const auto& [path, state] : before) {
    if (!after.contains(path)) ADD_FAILURE() << "vanished from the disc: " << path;
  }
  EXPECT_TRUE(fs::is_empty(home)) << "the replay wrote into the home folder";
}

}  // namespace
}  // namespace cdmenu::bad_disc
