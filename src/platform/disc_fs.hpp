#pragma once
// The one place where a disc path becomes a path of this file system.
//
// The program forms paths as the disc's editors wrote them: Windows-1250 bytes, backslashes,
// letter case as it happens to be. Discs are mastered on Windows, where case does not matter,
// so a name missing as written is looked up without regard to case, one component at a time
// (the exact name is always tried first; among names differing only in case, the first in
// byte order wins). cd_root keeps the file system's own bytes: a path beginning with cd_root
// followed by a backslash (or equal to it) is cd_root plus a disc path, and only that rest is
// converted. Any other path is a disc path relative to the disc root (the program keeps the
// current directory there).
//
// Details of the conversion of the disc part:
// - Backslashes and slashes both separate components (as on Windows). Empty components (a
//   leading separator, "a\\b") count as one separator; a trailing separator is kept, so the
//   OS then asks for a directory.
// - Each component's Windows-1250 bytes become UTF-8 (text::to_utf8, lossless).
// - "." and ".." are taken from the text, never passed to the OS; ".." stops at the disc root.
// - Symbolic links are followed only inside the disc root (confined_path).
// - A directory entry takes part in the case-insensitive lookup when its UTF-8 name has a
//   Windows-1250 form; names are compared by the Windows-1250 letter rules (text::equal_ci).
// - A text holding a NUL byte names nothing.
// - Every result lies inside the disc root: whatever reads or starts a disc file goes
//   through this class (or confined_path), so a disc can do no more than a disc.
// Nothing passes through a shell; only POSIX calls are used. Not thread-safe (the program has
// one thread); the listing cache is per DiscFs object.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::platform {

// Whether a Windows-1250 name matches a pattern with the wildcards '*' (any run of
// characters, also none) and '?' (exactly one character), letter case ignored by the
// Windows-1250 rules. As on Windows, a pattern ending in "." followed by stars also matches
// where the name has ended, so "*.*" and "setup.*" match names without a dot.
bool matches_wildcard(std::string_view pattern, std::string_view name);

// A wildcard pattern taken apart once, for matching many names: its text in capitals, cut
// at the stars. A name is matched in time linear in the name's length times the longest run
// between two stars, whatever the pattern's length, without backtracking: the runs between
// stars are placed leftmost one after another, which is where a match can always be found
// if there is one.
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern);
  // The name must already be in capitals (text::upper).
  bool matches_upper(std::string_view upper_name) const;

 private:
  struct Runs {
    std::vector<std::string> runs;  // the texts between stars, in capitals; '?' is any one
    std::size_t fixed_length = 0;   // their lengths summed
    bool leading_star = false;      // else runs.front() must stand at the name's start
    bool trailing_star = false;     // else runs.back() must stand at the name's end
  };
  static Runs cut(std::string_view upper_pattern);
  static bool matches(const Runs& runs, std::string_view upper_name);

  Runs whole_;
  // A pattern ending in "." and stars also matches where the name has ended: the pattern
  // without that ending.
  std::optional<Runs> without_dot_ending_;
};

class DiscFs {
 public:
  // cd_root as the program keeps it: the current directory, no trailing separator, in the
  // file system's bytes. An empty cd_root is the root directory.
  explicit DiscFs(std::string cd_root);
  ~DiscFs();
  // A copy has the same cd_root and starts with no listing scope and no kept listings.
  DiscFs(const DiscFs& other);
  DiscFs& operator=(const DiscFs& other);

  const std::string& cd_root() const { return cd_root_; }

  // A program path as the reader is shown it, in Windows-1250 like every text of the
  // program: cd_root is the file system's text (UTF-8), so it is converted from that (a
  // character Windows-1250 lacks becomes '?'); the disc path after it is Windows-1250
  // already and stays as it is.
  std::string shown_path(std::string_view program_path) const;

  // The file system path for a program path (confined_path below). A component that cannot
  // be found in any letter case is kept as converted, so the result then names an entry that
  // does not exist. The disc root itself with an empty cd_root is "/". A path that leaves the
  // disc gives the empty text, which names nothing to the OS.
  std::string resolve(std::string_view program_path) const;

  // The file system path of a program path, held inside the disc root, or nothing when the
  // path leaves the disc. As on a drive, where E:\.. is E:\, a ".." never climbs above the
  // disc root: "." and ".." are taken from the text before anything is looked up. A symbolic
  // link is followed only while it stays inside the disc root (a disc mastered on Linux can
  // carry one); a link that leads outside, nowhere or round in a loop makes the path name
  // nothing, so it counts as missing everywhere. The result is the real path, every link
  // already followed, so that opening it follows none; a missing tail is kept as converted.
  // Every other function of this class resolves through this one.
  std::optional<std::string> confined_path(std::string_view program_path) const;

  // Whether a program path stays on the disc as confined_path reads it: a ".." that would
  // climb above the disc root is stopped there, and a path through a link that leads outside
  // (or nowhere, or round in a loop) names nothing, so the menu finds no file there.
  enum class Confinement { Inside, ClimbsAboveRoot, LeavesDisc };
  Confinement confinement(std::string_view program_path) const;

  bool file_exists(std::string_view program_path) const;       // a regular file (links followed)
  bool entry_exists(std::string_view program_path) const;      // any kind of entry
  bool directory_exists(std::string_view program_path) const;  // links followed

  // Size of the first directory entry matching the path, whose last component may hold the
  // wildcards '*' and '?' (matched without regard to case, see matches_wildcard). Entries are
  // taken in byte order of their names, hidden ones included; "." and ".." are not entries.
  // A directory counts as size 0. Nothing when no entry matches.
  std::optional<std::int64_t> first_match_size(std::string_view program_path) const;

  // The most read_file reads: far more than any catalogue, template, list or page of a disc,
  // and little enough that a file of gigabytes cannot fill the memory before it is refused.
  static constexpr std::uint64_t kMaxReadBytes = 64u * 1024 * 1024;

  // The whole file, byte for byte; FileOpenError naming program_path when it cannot be
  // opened or read, or is not a regular file (a directory, say); FileTooLargeError naming it
  // when it holds more than max_bytes.
  std::string read_file(std::string_view program_path,
                        std::uint64_t max_bytes = kMaxReadBytes) const;
  // What tells one state of a file from another: its place, size, modification and
  // status-change times.
  struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };
  struct FoundFile {
    std::string path;  // as confined_path gives it
    FileStamp stamp;
  };
  // The regular file a program path names (links followed), or nothing where file_exists
  // finds none. A file found as written, and not through a link, is asked about once.
  std::optional<FoundFile> find_file(std::string_view program_path) const;

  // The same as read_file, but nothing where file_exists finds no file (missing, or not a regular
  // file): one look at the disc where asking file_exists first would take two.
  std::optional<std::string> read_file_if_present(std::string_view program_path,
                                                  std::uint64_t max_bytes = kMaxReadBytes) const;

  // While a scope is alive, directory listings are read once and kept: a disc is a slow
  // optical drive and a catalogue load asks about the same folders many times. Scopes may
  // nest; the listings are dropped when the last one ends. Without a scope nothing is kept.
  // Only the case-insensitive lookups and wildcard searches use listings; a name that exists
  // exactly as written is always found by asking the OS, except that a folder a path went
  // through is kept, as found, for the paths through it after. A scope must end before its
  // DiscFs.
  class ListingScope {
   public:
    explicit ListingScope(const DiscFs& fs);
    ~ListingScope();
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;

   private:
    const DiscFs& fs_;
  };

 private:
  struct Listing;
  struct Parsed;

  Parsed parse(std::string_view program_path) const;
  // The real path of the first `count` components of the parsed path, or nothing when they
  // leave the disc root. `missing` tells whether a component is missing in every letter case
  // (the path then names nothing that exists, and is not made whole).
  // `last` receives what the OS said of the last component when it was found as written and is
  // no link (the status of the file itself).
  struct LastEntry;
  std::optional<std::string> resolve_components(const Parsed& parsed, std::size_t count,
                                                bool* missing = nullptr,
                                                LastEntry* last = nullptr) const;
  std::optional<std::string> resolve_parsed(const Parsed& parsed, bool* missing = nullptr,
                                            LastEntry* last = nullptr) const;
  // The real path when every component exists, in some letter case; nothing when one is
  // missing (no file there needs asking about) or the path leaves the disc.
  std::optional<std::string> found_path(std::string_view program_path) const;
  enum class WhenAbsent { Fail, Nothing };
  std::optional<std::string> read_bytes(std::string_view program_path, std::uint64_t max_bytes,
                                        WhenAbsent absent) const;
  // The real path of the entry `name` in the real directory `fs_dir`: fs_dir/name, or the
  // target of a link there when it lies inside the disc root; nothing for a link that leads
  // outside, nowhere or in a loop. `kind` tells what the caller already knows of the entry
  // (a lookup costs a system call, and a disc path asks about every folder on its way).
  enum class EntryKind { Unknown, Link, NotLink };
  std::optional<std::string> confined_entry(const std::string& fs_dir, const std::string& name,
                                            EntryKind kind) const;
  // The disc root's real path ("" for the root directory).
  const std::string& real_root() const;
  bool inside_root(std::string_view real) const;
  std::shared_ptr<const Listing> list_directory(const std::string& fs_dir) const;

  std::string cd_root_;
  mutable std::string real_root_;
  mutable bool real_root_known_ = false;
  mutable int listing_scopes_ = 0;
  mutable std::map<std::string, std::shared_ptr<const Listing>> listings_;
  // While a scope is alive: the real paths of the folders that paths went through (or found
  // missing), by their components as written, joined with backslashes. A search through a hundred
  // catalogues of one folder then asks the OS about that folder once.
  struct KeptFolder {
    std::string path;
    bool lost = false;  // missing in every letter case: the path as converted
  };
  mutable std::map<std::string, KeptFolder, std::less<>> folders_;
};

}  // namespace cdmenu::platform
