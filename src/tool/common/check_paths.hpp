#pragma once
// Files of the disc as the checker looks at them: where the editor finds a file, and whether
// a name the disc gives matches the file only in another letter case. The menu finds such a
// file here (disc paths ignore case, as on Windows), but a disc copied to a file system
// that keeps case, or a web server, will not.

#include <optional>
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
  // Whether the path stays on the disc as the menu reads it. A path through a link leading
  // outside is Missing; a ".." stopped at the disc root is looked up where the menu stops.
  platform::DiscFs::Confinement confinement = platform::DiscFs::Confinement::Inside;
};

// Looks a disc path (relative to the disc root, backslashes) up exactly and, failing that,
// with letter case ignored, always as the menu's resolver confines it to the disc.
Lookup look_up(const platform::DiscFs& disc, std::string_view disc_path,
               EntryKind kind = EntryKind::File);

// What to report about a looked-up path that leaves the disc, when it does: the message
// (naming the path as written, Windows-1250) and the fix.
struct LeavingDisc {
  std::string message;
  std::string fix;
};
std::optional<LeavingDisc> leaving_disc(const platform::DiscFs& disc, std::string_view disc_path,
                                        const Lookup& lookup);

// The disc path of a program path that begins with cd_root and a separator (a full path of
// the pages); any other path comes back as it is.
std::string disc_relative(const platform::DiscFs& disc, std::string_view program_path);

}  // namespace cdmenu::tool
