#include "platform/disc_fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::platform {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_wildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// fs_dir as a directory to open: the empty cd_root is the root directory.
std::string directory_name(const std::string& fs_dir) { return fs_dir.empty() ? "/" : fs_dir; }

std::string join(const std::string& fs_dir, std::string_view name) {
  std::string out;
  out.reserve(fs_dir.size() + 1 + name.size());
  out += fs_dir;
  out += '/';
  out += name;
  return out;
}

bool stat_path(const std::string& path, struct stat& st) {
  return !has_nul(path) && ::stat(path.c_str(), &st) == 0;
}

bool lstat_path(const std::string& path, struct stat& st) {
  return !has_nul(path) && ::lstat(path.c_str(), &st) == 0;
}

// A rest of a pattern that does not begin with a star matches where the name has ended when
// it is "." and one or more stars (Windows lets "*.*" and "name.*" match a name without a dot).
bool matches_end(std::string_view rest) {
  return rest.size() >= 2 && rest.front() == '.' &&
         rest.find_first_not_of('*', 1) == std::string_view::npos;
}

}  // namespace

bool matches_wildcard(std::string_view pattern, std::string_view name) {
  const std::size_t np = pattern.size();
  const std::size_t nn = name.size();
  // can[p][n]: pattern from p matches name from n. Filled from the ends backwards.
  std::vector<char> can((np + 1) * (nn + 1), 0);
  const auto at = [&](std::size_t p, std::size_t n) -> char& { return can[p * (nn + 1) + n]; };
  for (std::size_t p = np + 1; p-- > 0;) {
    for (std::size_t n = nn + 1; n-- > 0;) {
      bool result;
      if (p == np) {
        result = n == nn;
      } else if (n == nn) {
        result = pattern[p] == '*' ? at(p + 1, n) : matches_end(pattern.substr(p));
      } else if (pattern[p] == '*') {
        result = at(p + 1, n) || at(p, n + 1);
      } else if (pattern[p] == '?') {
        result = at(p + 1, n + 1);
      } else {
        result = text::to_upper(static_cast<unsigned char>(pattern[p])) ==
                     text::to_upper(static_cast<unsigned char>(name[n])) &&
                 at(p + 1, n + 1);
      }
      at(p, n) = result ? 1 : 0;
    }
  }
  return at(0, 0) != 0;
}

// A directory's entries in byte order of their names, without "." and "..".
struct DiscFs::Listing {
  struct Entry {
    std::string name;    // the file system's bytes
    std::string cp1250;  // the name in Windows-1250, unmappable characters as '?'
    bool exact_cp1250;   // the name has a Windows-1250 form (cp1250 is exact)
  };
  std::vector<Entry> entries;

  // The first entry whose name equals the Windows-1250 name, letter case ignored.
  const Entry* find_ci(std::string_view cp1250_name) const {
    for (const Entry& entry : entries) {
      if (entry.exact_cp1250 && text::equal_ci(entry.cp1250, cp1250_name)) return &entry;
    }
    return nullptr;
  }
};

// A program path taken apart: the file system directory it starts from and its disc
// components (Windows-1250 bytes, no empty ones).
struct DiscFs::Parsed {
  std::string base;  // cd_root's bytes ("" = the root directory)
  std::vector<std::string_view> components;
  bool trailing_separator = false;
};

DiscFs::DiscFs(std::string cd_root) : cd_root_(std::move(cd_root)) {}
DiscFs::~DiscFs() = default;

DiscFs::DiscFs(const DiscFs& other) : cd_root_(other.cd_root_) {}

DiscFs& DiscFs::operator=(const DiscFs& other) {
  if (this != &other) {
    cd_root_ = other.cd_root_;
    listings_.clear();  // kept for the old cd_root; the scopes alive on *this stay counted
  }
  return *this;
}

DiscFs::ListingScope::ListingScope(const DiscFs& fs) : fs_(fs) { ++fs_.listing_scopes_; }

DiscFs::ListingScope::~ListingScope() {
  if (--fs_.listing_scopes_ == 0) fs_.listings_.clear();
}

DiscFs::Parsed DiscFs::parse(std::string_view program_path) const {
  Parsed parsed;
  parsed.base = cd_root_;
  std::string_view rest = program_path;
  if (rest.substr(0, cd_root_.size()) == cd_root_ &&
      (rest.size() == cd_root_.size() || is_separator(rest[cd_root_.size()]))) {
    rest.remove_prefix(cd_root_.size());
  }
  std::size_t pos = 0;
  while (pos < rest.size()) {
    const std::size_t end = std::min(rest.find_first_of("\\/", pos), rest.size());
    if (end > pos) parsed.components.push_back(rest.substr(pos, end - pos));
    pos = end + 1;
  }
  parsed.trailing_separator =
      !parsed.components.empty() && !rest.empty() && is_separator(rest.back());
  return parsed;
}

std::string DiscFs::resolve_components(const Parsed& parsed, std::size_t count) const {
  std::string current = parsed.base;
  // Once a component is missing in every letter case, nothing below it can be found.
  bool lost = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view component = parsed.components[i];
    const std::string converted = text::to_utf8(component);
    std::string next = join(current, converted);
    if (!lost && component != "." && component != "..") {
      struct stat st;
      if (has_nul(converted)) {
        lost = true;
      } else if (::lstat(next.c_str(), &st) != 0) {
        const bool parent_is_directory = errno != ENOTDIR;
        const std::shared_ptr<const Listing> listing =
            parent_is_directory ? list_directory(directory_name(current)) : nullptr;
        if (const Listing::Entry* entry = listing ? listing->find_ci(component) : nullptr) {
          next = join(current, entry->name);
        } else {
          lost = true;
        }
      }
    }
    current = std::move(next);
  }
  return current;
}

std::string DiscFs::resolve_parsed(const Parsed& parsed) const {
  std::string path = resolve_components(parsed, parsed.components.size());
  if (parsed.trailing_separator) path += '/';
  return directory_name(path);
}

std::string DiscFs::resolve(std::string_view program_path) const {
  return resolve_parsed(parse(program_path));
}

bool DiscFs::file_exists(std::string_view program_path) const {
  struct stat st;
  return stat_path(resolve(program_path), st) && S_ISREG(st.st_mode);
}

bool DiscFs::entry_exists(std::string_view program_path) const {
  struct stat st;
  return lstat_path(resolve(program_path), st);
}

bool DiscFs::directory_exists(std::string_view program_path) const {
  struct stat st;
  return stat_path(resolve(program_path), st) && S_ISDIR(st.st_mode);
}

std::optional<std::int64_t> DiscFs::first_match_size(std::string_view program_path) const {
  const auto size_of = [](const std::string& path) -> std::optional<std::int64_t> {
    struct stat st;
    if (!stat_path(path, st) && !lstat_path(path, st)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return 0;
    return static_cast<std::int64_t>(st.st_size);
  };

  const Parsed parsed = parse(program_path);
  if (parsed.components.empty() || parsed.trailing_separator ||
      !has_wildcard(parsed.components.back())) {
    return size_of(resolve_parsed(parsed));
  }
  const std::string dir = resolve_components(parsed, parsed.components.size() - 1);
  const std::string_view pattern = parsed.components.back();
  const std::shared_ptr<const Listing> listing = list_directory(directory_name(dir));
  for (const Listing::Entry& entry : listing->entries) {
    if (!matches_wildcard(pattern, entry.cp1250)) continue;
    if (std::optional<std::int64_t> size = size_of(join(dir, entry.name))) return size;
  }
  return std::nullopt;
}

std::string DiscFs::read_file(std::string_view program_path) const {
  const std::string path = resolve(program_path);
  const auto fail = [&] { return FileOpenError(std::string(program_path)); };
  if (has_nul(path)) throw fail();
  // Non-blocking, so that a FIFO cannot hang the open; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw fail();
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw fail();
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw fail();
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::shared_ptr<const DiscFs::Listing> DiscFs::list_directory(const std::string& fs_dir) const {
  if (listing_scopes_ > 0) {
    if (const auto found = listings_.find(fs_dir); found != listings_.end()) return found->second;
  }
  auto listing = std::make_shared<Listing>();
  if (DIR* dir = has_nul(fs_dir) ? nullptr : ::opendir(fs_dir.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string cp1250 = text::from_utf8(name, text::Unmappable::Fail);
      const bool exact = !cp1250.empty();
      if (!exact) cp1250 = text::from_utf8(name, text::Unmappable::Replace);
      listing->entries.push_back({std::string(name), std::move(cp1250), exact});
    }
    ::closedir(dir);
  }
  std::sort(listing->entries.begin(), listing->entries.end(),
            [](const Listing::Entry& a, const Listing::Entry& b) { return a.name < b.name; });
  if (listing_scopes_ > 0) listings_.emplace(fs_dir, listing);
  return listing;
}

}  // namespace cdmenu::platform
