#pragma once
// Real paths: paths of this file system with "." and ".." taken out and every symbolic link
// followed, as the OS resolves them. Whether a path stays on the disc comes down to whether
// its real path lies inside the disc root's; the disc's paths (disc_fs.hpp) and the files the
// page view serves are both held to that here.

#include <string>
#include <string_view>

namespace cdmenu::platform {

// The real path of `path`, or "" when it names nothing, leads through a link that goes
// nowhere or round a loop, or is no path at all (empty, or holding a NUL byte).
std::string real_path(const std::string& path);

// Whether a real path lies inside (or is) a real folder, compared by whole components, so
// that "/media/cd2" is not inside "/media/cd". Every real path lies inside "/"; an empty
// path or folder holds nothing.
bool lies_inside(std::string_view real_path, std::string_view real_folder);

}  // namespace cdmenu::platform
