#pragma once
// What the picture writers share: little-endian numbers appended to a file's bytes, and the
// bytes written out as a whole file.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "text/errors.hpp"

namespace cdmenu::gfx::writing {

inline void put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// FileOpenError naming the path when the file cannot be written whole.
inline void write_file(const std::string& fs_path, std::string_view bytes) {
  std::ofstream out(fs_path, std::ios::binary | std::ios::trunc);
  if (!out) throw FileOpenError(fs_path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw FileOpenError(fs_path);
}

}  // namespace cdmenu::gfx::writing
