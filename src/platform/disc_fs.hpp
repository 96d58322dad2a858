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

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::platform {

class DiscFs {
 public:
  // cd_root as the program keeps it: the current directory, no trailing separator, in the
  // file system's bytes.
  explicit DiscFs(std::string cd_root);
  ~DiscFs();

  const std::string& cd_root() const { return cd_root_; }

  // The file system path for a program path. A component that cannot be found in any letter
  // case is kept as converted, so the result then names an entry that does not exist.
  std::string resolve(std::string_view program_path) const;

  bool file_exists(std::string_view program_path) const;  // a file, not a directory
  bool entry_exists(std::string_view program_path) const;  // any kind of entry
  bool directory_exists(std::string_view program_path) const;

  // Size of the first directory entry matching the path, whose last component may hold the
  // wildcards '*' and '?' (matched without regard to case). Entries are taken in byte order.
  // A directory counts as size 0. Nothing when no entry matches.
  std::optional<std::int64_t> first_match_size(std::string_view program_path) const;

  // The whole file, byte for byte; FileOpenError naming program_path when it cannot be read.
  std::string read_file(std::string_view program_path) const;

  // While a scope is alive, directory listings are read once and kept: a disc is a slow
  // optical drive and a catalogue load asks about the same folders many times.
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
  std::vector<std::string> list_directory(const std::string& fs_dir) const;

  std::string cd_root_;
  mutable int listing_scopes_ = 0;
  mutable std::map<std::string, std::vector<std::string>> listings_;
};

}  // namespace cdmenu::platform
