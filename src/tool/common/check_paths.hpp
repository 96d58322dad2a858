#pragma once
// Files of the disc as the checker looks at them: where the editor finds a file, and whether
// a name the disc gives matches the file only in another letter case. The menu finds such a
// file here (disc paths ignore case, as on Windows), but a disc copied to a file system
// that keeps case, or a web server, will not.

#include <string>
#include <string_view>

#include "platform/disc_fs.hpp"

namespace cdmenu::tool {

// The path of a disc file relative to the disc root, as this file system spells it (UTF-8,
// "/" separators): the letter case found on the disc where the file exists.
std::string display_path(const platform::DiscFs& disc, std::string_view disc_path);

enum class Presence {
  Missing,    // no entry in any letter case
  Exact,      // an entry exactly as written
  OtherCase,  // an entry only when letter case is ignored
};

enum class EntryKind { File, AnyEntry };

struct Lookup {
  Presence presence = Presence::Missing;
  std::string found;  // OtherCase: the path as the disc spells it (display_path)
};

// Looks a disc path (relative to the disc root, backslashes) up exactly and, failing that,
// with letter case ignored.
Lookup look_up(const platform::DiscFs& disc, std::string_view disc_path,
               EntryKind kind = EntryKind::File);

// The disc path of a program path that begins with cd_root and a separator (a full path of
// the pages); any other path comes back as it is.
std::string disc_relative(const platform::DiscFs& disc, std::string_view program_path);

}  // namespace cdmenu::tool
