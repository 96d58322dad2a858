/*
 * Turns program paths, written with either slash and in any letter case, into file system paths
 * confined to the disc root, and examines or reads what stands there. A path is split by parse;
 * resolve_components then walks it from the real root, trying each name as written, then searching
 * a directory listing with case ignored, while confined_entry checks where links lead. The
 * existence tests, find_file, first_match_size and read_bytes build on that walk. While a
 * ListingScope lives, listings and resolved folders are kept for reuse; the last scope to end
 * drops them.
 */
#include "platform/disc_fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/real_paths.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::platform {

namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool has_wildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// System calls stop at a zero byte, so a path holding one would name a different, shorter path.
bool has_nul(std::string_view path) {
  return path.find('\0') != std::string_view::npos;
}

// fs_dir as a directory to open: the empty cd_root is the root directory.
std::string directory_name(const std::string& fs_dir) {
  return fs_dir.empty() ? "/" : fs_dir;
}

// An empty fs_dir stands for the root directory and gives "/name".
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

// Whether the run (capitals, '?' any one character) stands in the name at `at`.
bool run_at(std::string_view run, std::string_view name, std::size_t at) {
  // There is no range check here: the caller makes sure that at + run.size() does not pass the end
  // of the name.
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (run[i] != '?' && run[i] != name[at + i]) return false;
  }
  return true;
}

}  // namespace

// Cuts the pattern at its stars and keeps the runs between them. "A*B?" gives the runs "A" and
// "B?", neither star flag, and fixed_length 3, the length of the shortest name that can match.
WildcardPattern::Runs WildcardPattern::cut(std::string_view upper_pattern) {
  Runs cut;
  cut.leading_star = upper_pattern.starts_with('*');
  cut.trailing_star = upper_pattern.ends_with('*');
  std::size_t pos = 0;
  // pos may equal the size, so that the piece after a last star is looked at too. When no star is
  // left, the end of the pattern takes its place and the loop ends.
  while (pos <= upper_pattern.size()) {
    const std::size_t star = std::min(upper_pattern.find('*', pos), upper_pattern.size());
    const std::string_view run = upper_pattern.substr(pos, star - pos);
    // Empty runs (between two stars, or at an end with a star) place nothing.
    if (!run.empty() || (pos == 0 && !cut.leading_star)) {
      cut.runs.emplace_back(run);
      cut.fixed_length += run.size();
    }
    pos = star + 1;
  }
  // A pattern of stars alone leaves no run. The empty run added here fits anywhere, so such a
  // pattern matches every name.
  if (cut.runs.empty()) cut.runs.emplace_back();
  return cut;
}

WildcardPattern::WildcardPattern(std::string_view pattern) {
  const std::string upper = text::upper(pattern);
  whole_ = cut(upper);
  // A pattern ending in a dot and stars also matches names without that dot: "README.*" is cut a
  // second time as "README", and "*.*" as "*", which takes names that have no extension.
  const std::size_t stars = upper.find_last_not_of('*');
  if (stars != std::string::npos && stars + 1 < upper.size() && upper[stars] == '.') {
    without_dot_ending_ = cut(std::string_view(upper).substr(0, stars));
  }
}

// Places the runs in order: the first at the start unless a star leads, the last at the end unless
// a star trails, and the others at the leftmost place that fits, which leaves the most room for
// those after them. For "A*B*C" and "AXBC", A takes position 0, C takes 3, and B is found at 2.
bool WildcardPattern::matches(const Runs& cut, std::string_view name) {
  if (cut.fixed_length > name.size()) return false;
  // Without a star, one run must fill the whole name. The steps below would place it at the start
  // and not look further, so "AB" would match "ABC".
  const bool no_star = !cut.leading_star && !cut.trailing_star && cut.runs.size() == 1;
  if (no_star) return name.size() == cut.fixed_length && run_at(cut.runs.front(), name, 0);
  std::size_t first = 0;
  std::size_t last = cut.runs.size();
  std::size_t pos = 0;
  std::size_t end = name.size();
  if (!cut.leading_star) {
    if (!run_at(cut.runs.front(), name, 0)) return false;
    pos = cut.runs.front().size();
    ++first;
  }
  if (!cut.trailing_star && last > first) {
    const std::string& run = cut.runs.back();
    if (end - pos < run.size() || !run_at(run, name, end - run.size())) return false;
    end -= run.size();
    --last;
  }
  for (std::size_t r = first; r < last; ++r) {
    const std::string& run = cut.runs[r];
    bool placed = false;
    for (; pos + run.size() <= end; ++pos) {
      if (run_at(run, name, pos)) {
        placed = true;
        break;
      }
    }
    if (!placed) return false;
    pos += run.size();
  }
  return true;
}

// The name must already be in capitals, as the pattern was put in capitals when it was built. This
// lets one pattern be tried on many entries without converting it again.
bool WildcardPattern::matches_upper(std::string_view upper_name) const {
  return matches(whole_, upper_name) ||
         (without_dot_ending_ && matches(*without_dot_ending_, upper_name));
}

bool matches_wildcard(std::string_view pattern, std::string_view name) {
  return WildcardPattern(pattern).matches_upper(text::upper(name));
}

// A directory's entries in byte order of their names, without "." and "..".
struct DiscFs::Listing {
  struct Entry {
    std::string name;    // the file system's bytes
    std::string cp1250;  // the name in Windows-1250, unmappable characters as '?'
    std::string upper;   // cp1250 in capitals, for wildcard matching
    bool exact_cp1250;   // the name has a Windows-1250 form (cp1250 is exact)
  };
  std::vector<Entry> entries;

  // The first entry whose name equals the Windows-1250 name, letter case ignored.
  const Entry* find_ci(std::string_view cp1250_name) const {
    for (const Entry& entry : entries) {
      // An inexact name is passed over, because the '?' in its cp1250 form stands for some other
      // character. If A.TXT and a.txt both exist, byte order puts A.TXT first and it is the one
      // found.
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
  bool climbed_above_root = false;  // a ".." was stopped at the disc root
};

DiscFs::DiscFs(std::string cd_root) : cd_root_(std::move(cd_root)) {}
DiscFs::~DiscFs() = default;

// Copies only the root. What the other object has cached stays behind, and a scope alive on it
// goes on counting there, not here.
DiscFs::DiscFs(const DiscFs& other) : cd_root_(other.cd_root_) {}

DiscFs& DiscFs::operator=(const DiscFs& other) {
  if (this != &other) {
    cd_root_ = other.cd_root_;
    real_root_known_ = false;
    listings_.clear();  // kept for the old cd_root; the scopes alive on *this stay counted
    folders_.clear();
  }
  return *this;
}

DiscFs::ListingScope::ListingScope(const DiscFs& fs) : fs_(fs) {
  ++fs_.listing_scopes_;
}

DiscFs::ListingScope::~ListingScope() {
  // Scopes may overlap or nest, so the kept listings go only when the count falls back to zero.
  if (--fs_.listing_scopes_ == 0) {
    fs_.listings_.clear();
    fs_.folders_.clear();
  }
}

// The components are views into program_path, so that text must outlive the result. With the root
// /media/cd, the path "/media/cd\DOC\..\A.HTM" loses its root, DOC is taken back by "..", and
// A.HTM is the only component left.
DiscFs::Parsed DiscFs::parse(std::string_view program_path) const {
  Parsed parsed;
  parsed.base = cd_root_;
  std::string_view rest = program_path;
  // The root must be followed by a separator or the end: /media/cdrom does not begin with the root
  // /media/cd.
  if (rest.substr(0, cd_root_.size()) == cd_root_ &&
      (rest.size() == cd_root_.size() || is_separator(rest[cd_root_.size()]))) {
    rest.remove_prefix(cd_root_.size());
  }
  std::size_t pos = 0;
  while (pos < rest.size()) {
    const std::size_t end = std::min(rest.find_first_of("\\/", pos), rest.size());
    const std::string_view component = rest.substr(pos, end - pos);
    // "." stays, ".." goes one folder up but never above the disc root, as on a drive.
    if (component == "..") {
      if (parsed.components.empty()) {
        parsed.climbed_above_root = true;
      } else {
        parsed.components.pop_back();
      }
    } else if (!component.empty() && component != ".") {
      parsed.components.push_back(component);
    }
    pos = end + 1;
  }
  parsed.trailing_separator =
      !parsed.components.empty() && !rest.empty() && is_separator(rest.back());
  return parsed;
}

// Link targets are compared with this path in their resolved form. If the root itself were reached
// through a link and kept as written, targets inside it would seem to lie outside.
const std::string& DiscFs::real_root() const {
  if (!real_root_known_) {
    // A disc root that cannot be resolved (not there yet) is taken as written, and asked
    // again next time.
    real_root_ = cd_root_;
    const std::string real = real_path(directory_name(cd_root_));
    if (!real.empty()) {
      real_root_ = real == "/" ? "" : real;
      real_root_known_ = true;
    }
  }
  return real_root_;
}

bool DiscFs::inside_root(std::string_view real) const {
  // The root directory is kept as "", and every path lies inside it.
  const std::string& root = real_root();
  return root.empty() || lies_inside(real, root);
}

// Gives the path to go on from after one entry, or nothing when a link cannot be resolved or leads
// outside the root. A link is replaced by its real target, so the next component is joined to a
// resolved path. Callers that already know the kind spare the lstat.
std::optional<std::string> DiscFs::confined_entry(const std::string& fs_dir,
                                                  const std::string& name, EntryKind kind) const {
  std::string path = join(fs_dir, name);
  if (kind == EntryKind::Unknown) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return path;
    kind = S_ISLNK(st.st_mode) ? EntryKind::Link : EntryKind::NotLink;
  }
  if (kind == EntryKind::NotLink) return path;
  const std::string real = real_path(path);
  if (real.empty()) return std::nullopt;
  std::string target = real == "/" ? "" : real;
  if (!inside_root(target)) return std::nullopt;
  return target;
}

// Carries the status of the last component out of the walk. It is filled only when that name
// exists as written and is not a link.
struct DiscFs::LastEntry {
  bool known = false;
  struct stat status {};
};

// Walks the first count components from the real root. The result is empty when a converted name
// holds a zero byte or confined_entry refuses a link. A name that is only missing is reported
// through missing, or, when the caller passes no pointer, joined as converted so that a full path
// still comes back.
std::optional<std::string> DiscFs::resolve_components(const Parsed& parsed, std::size_t count,
                                                      bool* missing, LastEntry* last) const {
  std::string current = real_root();
  // Once a component is missing in every letter case, nothing below it can be found.
  bool lost = false;
  std::size_t start = 0;
  // The components before the one being resolved, joined: the key of their folder in folders_.
  std::string folder;
  const bool keeps_folders = listing_scopes_ > 0;
  if (keeps_folders && count > 1 && !folders_.empty()) {
    for (std::size_t i = 0; i + 1 < count; ++i) {
      if (i > 0) folder += '\\';
      folder += parsed.components[i];
    }
    // Looks for the longest folder already resolved. For A\B\C.HTM it tries "A\B", then "A"; if
    // "A" is kept, the walk starts at component 1. Afterwards folder holds the key of the part
    // skipped, which keep_folder extends.
    for (std::size_t k = count - 1; k > 0 && start == 0; --k) {
      if (const auto kept = folders_.find(folder); kept != folders_.end()) {
        current = kept->second.path;
        lost = kept->second.lost;
        start = k;
      } else {
        folder.resize(k > 1 ? folder.rfind('\\') : 0);
      }
    }
  }
  const auto keep_folder = [&](std::size_t i) {
    // The last component is not kept, since it may be a file. Lost folders are kept as well, which
    // spares later paths below them the same search.
    if (!keeps_folders || i + 1 >= count) return;
    if (i > 0) folder += '\\';
    folder += parsed.components[i];
    folders_.emplace(folder, KeptFolder{current, lost});
  };
  for (std::size_t i = start; i < count; ++i) {
    const std::string_view component = parsed.components[i];
    const std::string converted = text::to_utf8(component);
    if (has_nul(converted)) return std::nullopt;
    if (lost) {
      // A caller that asks whether something is missing has no use for the rest of the path.
      if (missing != nullptr) break;
      current = join(current, converted);
      keep_folder(i);
      continue;
    }
    std::string name = converted;
    struct stat st;
    // The entry's kind is known when it exists as written; a name found by its letters alone
    // is asked about again.
    EntryKind kind = EntryKind::Unknown;
    // The name as written comes first: it wins over names that differ only in case, and the
    // directory need not be listed when it exists.
    if (::lstat(join(current, name).c_str(), &st) == 0) {
      kind = S_ISLNK(st.st_mode) ? EntryKind::Link : EntryKind::NotLink;
      // For an entry that is not a link, lstat and stat give the same answer, so find_file can use
      // this status without asking again.
      if (last != nullptr && i + 1 == count && kind == EntryKind::NotLink) {
        last->known = true;
        last->status = st;
      }
    } else {
      // errno still belongs to the lstat above and must be read before another call changes it.
      // ENOTDIR means that current is not a directory, so there is nothing to list.
      const bool parent_is_directory = errno != ENOTDIR;
      const std::shared_ptr<const Listing> listing =
          parent_is_directory ? list_directory(directory_name(current)) : nullptr;
      if (const Listing::Entry* entry = listing ? listing->find_ci(component) : nullptr) {
        name = entry->name;
      } else {
        lost = true;
        current = join(current, converted);
        keep_folder(i);
        continue;
      }
    }
    std::optional<std::string> next = confined_entry(current, name, kind);
    if (!next) return std::nullopt;
    current = std::move(*next);
    keep_folder(i);
  }
  if (missing != nullptr) *missing = lost;
  return current;
}

std::optional<std::string> DiscFs::resolve_parsed(const Parsed& parsed, bool* missing,
                                                  LastEntry* last) const {
  std::optional<std::string> path =
      resolve_components(parsed, parsed.components.size(), missing, last);
  if (!path) return std::nullopt;
  // With the separator back in place the system accepts only a directory here, so "A.HTM\" does
  // not open the file A.HTM.
  if (parsed.trailing_separator) *path += '/';
  return directory_name(*path);
}

std::optional<std::string> DiscFs::confined_path(std::string_view program_path) const {
  return resolve_parsed(parse(program_path));
}

DiscFs::Confinement DiscFs::confinement(std::string_view program_path) const {
  const Parsed parsed = parse(program_path);
  // This test comes first, so a path that both climbs above the root and leaves the disc through a
  // link is reported as leaving it.
  if (!resolve_parsed(parsed)) return Confinement::LeavesDisc;
  return parsed.climbed_above_root ? Confinement::ClimbsAboveRoot : Confinement::Inside;
}

std::string DiscFs::shown_path(std::string_view program_path) const {
  const bool begins_with_root =
      !cd_root_.empty() && program_path.substr(0, cd_root_.size()) == cd_root_ &&
      (program_path.size() == cd_root_.size() || program_path[cd_root_.size()] == '\\' ||
       program_path[cd_root_.size()] == '/');
  if (!begins_with_root) return std::string(program_path);
  // Only the root is in the file system's bytes. The rest of a program path is already
  // Windows-1250 and is appended unchanged.
  return text::from_utf8(cd_root_) + std::string(program_path.substr(cd_root_.size()));
}

std::string DiscFs::resolve(std::string_view program_path) const {
  return confined_path(program_path).value_or(std::string());
}

std::optional<std::string> DiscFs::found_path(std::string_view program_path) const {
  bool missing = false;
  std::optional<std::string> path = resolve_parsed(parse(program_path), &missing);
  // When something is missing the walk stops early, and path may cover only part of what was asked
  // for.
  if (missing) return std::nullopt;
  return path;
}

std::optional<DiscFs::FoundFile> DiscFs::find_file(std::string_view program_path) const {
  bool missing = false;
  LastEntry last;
  const Parsed parsed = parse(program_path);
  std::optional<std::string> path = resolve_parsed(parsed, &missing, &last);
  // The separator has to be tested here: the status saved by the walk describes the entry without
  // it, so "A.HTM\" would otherwise pass as a regular file.
  if (!path || missing || parsed.trailing_separator) return std::nullopt;
  struct stat st;
  if (last.known) {
    st = last.status;
  } else if (!stat_path(*path, st)) {
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  // Joins both parts of a time into one number: 2 s and 5 ns give 2,000,000,005. Changes within
  // the same second can thus still differ.
  const auto nanoseconds = [](const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  return FoundFile{
      std::move(*path),
      {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
       static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)}};
}

bool DiscFs::file_exists(std::string_view program_path) const {
  struct stat st;
  const std::optional<std::string> path = found_path(program_path);
  return path && stat_path(*path, st) && S_ISREG(st.st_mode);
}

bool DiscFs::entry_exists(std::string_view program_path) const {
  struct stat st;
  const std::optional<std::string> path = found_path(program_path);
  return path && lstat_path(*path, st);
}

bool DiscFs::directory_exists(std::string_view program_path) const {
  struct stat st;
  const std::optional<std::string> path = found_path(program_path);
  return path && stat_path(*path, st) && S_ISDIR(st.st_mode);
}

// Gives the size of the named entry, or of the first matching entry in byte order when the last
// component has a wildcard; a directory counts as 0. Wildcards in earlier components are taken as
// plain characters.
std::optional<std::int64_t> DiscFs::first_match_size(std::string_view program_path) const {
  const auto size_of = [](const std::string& path) -> std::optional<std::int64_t> {
    struct stat st;
    if (!stat_path(path, st)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return 0;
    return static_cast<std::int64_t>(st.st_size);
  };

  const Parsed parsed = parse(program_path);
  if (parsed.components.empty() || parsed.trailing_separator ||
      !has_wildcard(parsed.components.back())) {
    bool missing = false;
    const std::optional<std::string> path = resolve_parsed(parsed, &missing);
    return path && !missing ? size_of(*path) : std::nullopt;
  }
  bool missing = false;
  const std::optional<std::string> dir =
      resolve_components(parsed, parsed.components.size() - 1, &missing);
  if (!dir || missing) return std::nullopt;
  const WildcardPattern pattern(parsed.components.back());
  const std::shared_ptr<const Listing> listing = list_directory(directory_name(*dir));
  for (const Listing::Entry& entry : listing->entries) {
    if (!pattern.matches_upper(entry.upper)) continue;
    const std::optional<std::string> path = confined_entry(*dir, entry.name, EntryKind::Unknown);
    // A refused link does not end the search; the next matching entry is tried.
    if (!path) continue;
    if (std::optional<std::int64_t> size = size_of(*path)) return size;
  }
  return std::nullopt;
}

std::string DiscFs::read_file(std::string_view program_path, std::uint64_t max_bytes) const {
  // With Fail, read_bytes throws wherever it would otherwise return nothing, so there is a value
  // to take.
  return *read_bytes(program_path, max_bytes, WhenAbsent::Fail);
}

std::optional<std::string> DiscFs::read_file_if_present(std::string_view program_path,
                                                        std::uint64_t max_bytes) const {
  return read_bytes(program_path, max_bytes, WhenAbsent::Nothing);
}

// The absent mode decides what happens when no regular file stands at the path: an empty result or
// FileOpenError. A file larger than max_bytes, or a read that fails, throws in both modes.
std::optional<std::string> DiscFs::read_bytes(std::string_view program_path,
                                              std::uint64_t max_bytes, WhenAbsent absent) const {
  const auto fail = [&] { return FileOpenError(shown_path(program_path)); };
  const auto no_file = [&]() -> std::optional<std::string> {
    if (absent == WhenAbsent::Nothing) return std::nullopt;
    throw fail();
  };
  // With Fail, a missing name still gives a path, and the open below reports it. With Nothing,
  // found_path usually settles it before any open.
  const std::optional<std::string> path =
      absent == WhenAbsent::Nothing ? found_path(program_path) : confined_path(program_path);
  if (!path) return no_file();
  if (has_nul(*path)) throw fail();
  // Non-blocking, so that a FIFO cannot hang the open; only regular files are read. The
  // path is real, so a link that appears in its place now is not followed.
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return no_file();
    throw fail();
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  // Kind and size are taken from the open descriptor, so they describe the file being read even if
  // its name has since been given to another.
  if (::fstat(fd, &st) != 0) throw fail();
  if (!S_ISREG(st.st_mode)) return no_file();
  const auto too_large = [&](std::uint64_t size) {
    return FileTooLargeError(shown_path(program_path), static_cast<long long>(size),
                             static_cast<long long>(max_bytes));
  };
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) throw too_large(st.st_size);
  // Read straight into the text, with room for one byte more than the file holds, so that a
  // file of the size it had read whole ends in the second read; one that grows while it is
  // read gets more room, and is held to the same bound.
  std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    // A file reported as 0 bytes starts with room for 1; if that fills, the buffer grows to 65,536
    // bytes and doubles from there.
    if (filled == bytes.size()) bytes.resize(std::max<std::size_t>(2 * filled, 65536));
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw fail();
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled > max_bytes) throw too_large(filled);
  }
  bytes.resize(filled);
  return bytes;
}

std::shared_ptr<const DiscFs::Listing> DiscFs::list_directory(const std::string& fs_dir) const {
  // Outside a scope the directory is read afresh on each call. Inside one, a change made after the
  // first listing is not seen until the last scope ends.
  if (listing_scopes_ > 0) {
    if (const auto found = listings_.find(fs_dir); found != listings_.end()) return found->second;
  }
  auto listing = std::make_shared<Listing>();
  // A directory that cannot be opened gives an empty listing, not a null pointer, so callers can
  // loop over the result without a test.
  if (DIR* dir = has_nul(fs_dir) ? nullptr : ::opendir(fs_dir.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string cp1250 = text::from_utf8(name, text::Unmappable::Fail);
      // An entry name is never empty, so an empty conversion means that some character has no
      // Windows-1250 form. The name is then converted again with '?' in those places, for wildcard
      // matching only.
      const bool exact = !cp1250.empty();
      if (!exact) cp1250 = text::from_utf8(name, text::Unmappable::Replace);
      std::string upper = text::upper(cp1250);
      listing->entries.push_back({std::string(name), std::move(cp1250), std::move(upper), exact});
    }
    ::closedir(dir);
  }
  // readdir promises no order. Sorting makes "the first match" the same entry however the file
  // system stores the directory.
  std::sort(listing->entries.begin(), listing->entries.end(),
            [](const Listing::Entry& a, const Listing::Entry& b) { return a.name < b.name; });
  // The listing is shared, so a caller still holding it can go on using it after the scope has
  // dropped its own copy.
  if (listing_scopes_ > 0) listings_.emplace(fs_dir, listing);
  return listing;
}

}  // namespace cdmenu::platform
