#pragma once

#include <string>

namespace cdmenu::platform {

// The disc root as the program keeps it: the current directory without a trailing
// separator, in the file system's own bytes; the root directory gives "".
std::string current_cd_root();

}  // namespace cdmenu::platform
