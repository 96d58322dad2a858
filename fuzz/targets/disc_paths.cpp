// The disc path resolver: whatever path a disc or a page names, the file system path it gives
// lies inside the disc root, links followed. The input's lines are program paths (Windows-1250
// bytes), tried on a small disc with links that lead out of it, around it and in circles; the
// first line is also matched as a wildcard pattern against the others.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace {

namespace fs = std::filesystem;

// The disc, beside a folder that is not the disc's, made once for the whole run.
struct Disc {
  cdmenu::fuzz::ScratchFolder scratch;
  std::string root;

  Disc() {
    scratch.write("outside/secret.txt", "secret");
    scratch.write("disc/Cdmenu/Index.XML", "<cd/>");
    scratch.write("disc/programy/Edytor/Setup.exe", "MZ");
    const fs::path disc = scratch.root() / "disc";
    fs::create_directory_symlink(scratch.root() / "outside", disc / "programy/evil");
    fs::create_directory_symlink("../../outside", disc / "programy/sneaky");
    fs::create_directory_symlink("../Cdmenu", disc / "programy/inner");
    fs::create_symlink("../outside/secret.txt", disc / "secret.lnk");
    fs::create_directory_symlink("..", disc / "up");
    fs::create_symlink("loop", disc / "loop");
    root = fs::canonical(disc).string();
  }
};

bool inside(const std::string& root, const std::string& path) {
  return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

void check_path(const Disc& disc, const cdmenu::platform::DiscFs& fs, const std::string& path) {
  if (const auto confined = fs.confined_path(path)) {
    if (!inside(disc.root, *confined)) abort();
    // What exists of it is already its real path: nothing there leads elsewhere.
    std::error_code error;
    const fs::path real = fs::canonical(*confined, error);
    if (!error && !inside(disc.root, real.string())) abort();
  }
  if (fs.file_exists(path)) {
    if (fs.read_file(path) == "secret") abort();
  }
  fs.first_match_size(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Disc disc;
  const cdmenu::platform::DiscFs fs(disc.root);
  const auto lines = cdmenu::fuzz::split(cdmenu::fuzz::as_text(data, size), '\n');
  for (const std::string& line : lines) {
    check_path(disc, fs, line);
    check_path(disc, fs, disc.root + "\\" + line);
  }
  // Letter case never changes a match.
  const cdmenu::platform::WildcardPattern pattern(lines.front());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string upper = cdmenu::text::upper(lines[i]);
    if (cdmenu::platform::matches_wildcard(lines.front(), lines[i]) != pattern.matches_upper(upper))
      abort();
  }
  return 0;
}
