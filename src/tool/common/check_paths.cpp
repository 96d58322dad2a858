/*
 * Turns the disc paths that the menu and its pages use into paths of this file system and tells
 * whether a name matches exactly, in another letter case or not at all. Paths first lose the disc
 * root if they carry it, then go through the confinement and resolving of DiscFs, which ignores
 * case, while a separate stat call tests the spelling as written. The lookup result, with its
 * confinement, is then handed to the function that words the report for a path leaving the disc.
 */
#include "tool/common/check_paths.hpp"

#include <sys/stat.h>

#include "text/cp1250.hpp"

namespace cdmenu::tool {
namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// The file system path of a disc path with every component exactly as written.
std::string exact_fs_path(const platform::DiscFs& disc, std::string_view disc_path) {
  // With the root "/cd", the path "cdmenu\\index.xml" becomes "/cd/cdmenu/index.xml". Runs of
  // separators count as one, and one at the end adds nothing.
  std::string path = disc.cd_root();
  std::size_t at = 0;
  while (at < disc_path.size()) {
    while (at < disc_path.size() && is_separator(disc_path[at])) ++at;
    std::size_t end = at;
    while (end < disc_path.size() && !is_separator(disc_path[end])) ++end;
    // Converted one component at a time, as disc paths are in Windows-1250 and the names looked up
    // here in UTF-8.
    if (end > at) path += "/" + text::to_utf8(disc_path.substr(at, end - at));
    at = end;
  }
  // Empty when the root is an empty string and the path names no component: that is the file
  // system's own root.
  return path.empty() ? "/" : path;
}

bool exists(const std::string& fs_path, EntryKind kind) {
  struct stat info {};
  // A failure of stat for whatever reason, not just a missing name, counts as no entry.
  if (stat(fs_path.c_str(), &info) != 0) return false;
  return kind == EntryKind::AnyEntry || S_ISREG(info.st_mode);
}

}  // namespace

std::string display_path(const platform::DiscFs& disc, std::string_view disc_path) {
  const std::string resolved = disc.resolve(disc_relative(disc, disc_path));
  // A path that leads out of the disc has no place on it: shown as written.
  if (resolved.empty()) return text::to_utf8(disc_relative(disc, disc_path));
  // The slash belongs to the prefix, so that a root "/cd" does not match "/cdrom/a.gif".
  const std::string prefix = disc.cd_root() + "/";
  if (resolved.starts_with(prefix)) return resolved.substr(prefix.size());
  return resolved;
}

Lookup look_up(const platform::DiscFs& disc, std::string_view disc_path, EntryKind kind) {
  using Confinement = platform::DiscFs::Confinement;
  const std::string relative = disc_relative(disc, disc_path);
  const Confinement confinement = disc.confinement(relative);
  // Decided before the stat below, which follows links and would report a file outside the disc as
  // present.
  if (confinement == Confinement::LeavesDisc) return {Presence::Missing, {}, confinement};
  if (confinement == Confinement::ClimbsAboveRoot) {
    // The path as written names something above the disc; the menu looks where the ".."
    // stopped, so only that place counts.
    const bool found =
        kind == EntryKind::File ? disc.file_exists(relative) : disc.entry_exists(relative);
    // Letter case is not told apart here: a file found in other case still counts as Exact.
    return {found ? Presence::Exact : Presence::Missing, {}, confinement};
  }
  // The exact spelling goes first, since the resolver ignores case and its success alone could not
  // tell Exact from OtherCase.
  if (exists(exact_fs_path(disc, relative), kind)) return {Presence::Exact, {}};
  const bool found =
      kind == EntryKind::File ? disc.file_exists(relative) : disc.entry_exists(relative);
  if (!found) return {Presence::Missing, {}};
  return {Presence::OtherCase, display_path(disc, relative)};
}

std::optional<LeavingDisc> leaving_disc(const platform::DiscFs& disc, std::string_view disc_path,
                                        const Lookup& lookup) {
  using Confinement = platform::DiscFs::Confinement;
  const std::string written = "„" + text::to_utf8(disc_path) + "”";
  const std::string fix =
      "popraw ścieżkę tak, by nie wychodziła poza płytę (liczy się od katalogu "
      "głównego płyty, bez „..” ponad nim i bez dowiązań na zewnątrz)";
  switch (lookup.confinement) {
    case Confinement::Inside:
      return std::nullopt;
    case Confinement::LeavesDisc:
      return LeavingDisc{"ścieżka " + written +
                             " prowadzi przez dowiązanie symboliczne poza płytę (albo donikąd): "
                             "menu traktuje ją jak brakującą",
                         fix};
    case Confinement::ClimbsAboveRoot:
      return LeavingDisc{"ścieżka " + written +
                             " wychodzi „..” ponad katalog główny płyty: menu zatrzymuje się na "
                             "katalogu głównym i szuka „" +
                             display_path(disc, disc_path) + "”" +
                             (lookup.presence == Presence::Missing
                                  ? ", którego nie ma, więc traktuje ją jak brakującą"
                                  : ", a nie pliku spoza płyty"),
                         fix};
  }
  // Reached just for a value outside the enumerators handled above.
  return std::nullopt;
}

std::string disc_relative(const platform::DiscFs& disc, std::string_view program_path) {
  const std::string& root = disc.cd_root();
  // The root must be followed by a separator: with "/cd", "/cd/a.gif" gives "a.gif", but
  // "/cdrom/a.gif" and "/cd" itself come back whole. The size test also keeps the index within the
  // path.
  if (program_path.size() > root.size() && program_path.substr(0, root.size()) == root &&
      is_separator(program_path[root.size()])) {
    return std::string(program_path.substr(root.size() + 1));
  }
  return std::string(program_path);
}

}  // namespace cdmenu::tool
