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
// - "." and ".." are passed to the OS as they are.
// - A directory entry takes part in the case-insensitive lookup when its UTF-8 name has a
//   Windows-1250 form; names are compared by the Windows-1250 letter rules (text::equal_ci).
// - A text holding a NUL byte names nothing.
// Nothing passes through a shell; only POSIX calls are used. Not thread-safe (the program has
// one thread); the listing cache is per DiscFs object.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cdmenu::platform {

// Whether a Windows-1250 name matches a pattern with the wildcards '*' (any run of
// characters, also none) and '?' (exactly one character), letter case ignored by the
// Windows-1250 rules. As on Windows, a pattern ending in "." followed by stars also matches
// where the name has ended, so "*.*" and "setup.*" match names without a dot.
bool matches_wildcard(std::string_view pattern, std::string_view name);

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

  // The file system path for a program path. A component that cannot be found in any letter
  // case is kept as converted, so the result then names an entry that does not exist. The
  // disc root itself with an empty cd_root is "/".
  std::string resolve(std::string_view program_path) const;

  bool file_exists(std::string_view program_path) const;  // a regular file (links followed)
  bool entry_exists(std::string_view program_path) const;  // any kind of entry
  bool directory_exists(std::string_view program_path) const;  // links followed

  // Size of the first directory entry matching the path, whose last component may hold the
  // wildcards '*' and '?' (matched without regard to case, see matches_wildcard). Entries are
  // taken in byte order of their names, hidden ones included; "." and ".." are not entries.
  // A directory counts as size 0. Nothing when no entry matches.
  std::optional<std::int64_t> first_match_size(std::string_view program_path) const;

  // The whole file, byte for byte; FileOpenError naming program_path when it cannot be
  // opened or read, or is not a regular file (a directory, say).
  std::string read_file(std::string_view program_path) const;

  // While a scope is alive, directory listings are read once and kept: a disc is a slow
  // optical drive and a catalogue load asks about the same folders many times. Scopes may
  // nest; the listings are dropped when the last one ends. Without a scope nothing is kept.
  // Only the case-insensitive lookups and wildcard searches use listings; a name that exists
  // exactly as written is always found by asking the OS. A scope must end before its DiscFs.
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
  // The file system path of the first `count` components of the parsed path.
  std::string resolve_components(const Parsed& parsed, std::size_t count) const;
  std::string resolve_parsed(const Parsed& parsed) const;
  std::shared_ptr<const Listing> list_directory(const std::string& fs_dir) const;

  std::string cd_root_;
  mutable int listing_scopes_ = 0;
  mutable std::map<std::string, std::shared_ptr<const Listing>> listings_;
};

}  // namespace cdmenu::platform
