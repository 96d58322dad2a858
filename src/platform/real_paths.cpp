/*
 * Resolves paths through the C library and compares resolved paths by whole components.
 */
#include "platform/real_paths.hpp"

#include <cstdlib>

namespace cdmenu::platform {

std::string real_path(const std::string& path) {
  // c_str() would end at a NUL byte, so a shortened path would be resolved instead.
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

bool lies_inside(std::string_view real_path, std::string_view real_folder) {
  if (real_path.empty() || real_folder.empty()) return false;
  // "/" already ends in the separator, so the check below would wrongly test the "m" of "/media".
  if (real_folder == "/") return real_path.front() == '/';
  if (!real_path.starts_with(real_folder)) return false;
  return real_path.size() == real_folder.size() || real_path[real_folder.size()] == '/';
}

}  // namespace cdmenu::platform
