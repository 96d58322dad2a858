/*
 * Reads the current directory into a growing buffer and trims it to the form the program keeps.
 */
#include "platform/cd_root.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace cdmenu::platform {

std::string current_cd_root() {
  std::string path(256, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) throw std::system_error(errno, std::generic_category(), "getcwd");
    // ERANGE means the path did not fit: 256 bytes become 512, then 1024.
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace cdmenu::platform
