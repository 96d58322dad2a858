// Writing pictures: PNG through stb_image_write, BMP of our own, GIF through gif_encoder.cpp.
// Used by the tool, the sample disc's pictures and the tests; the menu writes no picture.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/picture_files.hpp"
#include "gfx/writers/file_bytes.hpp"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace cdmenu::gfx {

using writing::put16;
using writing::put32;
using writing::write_file;

void write_png(const Bitmap32& picture, const std::string& fs_path) {
  // stb wants the bytes in R, G, B, A order, so the packed pixels are unpacked rather than passed
  // as they are.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(picture.width()) * picture.height() * 4);
  std::size_t i = 0;
  for (Argb c : picture.pixels()) {
    rgba[i++] = static_cast<unsigned char>(red_of(c));
    rgba[i++] = static_cast<unsigned char>(green_of(c));
    rgba[i++] = static_cast<unsigned char>(blue_of(c));
    rgba[i++] = static_cast<unsigned char>(alpha_of(c));
  }
  // The PNG is collected in memory, so a failed encoding throws before the target file is opened
  // and truncated.
  std::string png;
  auto sink = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                           static_cast<std::size_t>(size));
  };
  // A PNG cannot have a side of 0, so an empty picture becomes one transparent pixel.
  if (picture.empty()) {
    const unsigned char none[4] = {0, 0, 0, 0};
    if (!stbi_write_png_to_func(sink, &png, 1, 1, 4, none, 4)) throw FileOpenError(fs_path);
  } else if (!stbi_write_png_to_func(sink, &png, picture.width(), picture.height(), 4, rgba.data(),
                                     picture.width() * 4)) {
    throw FileOpenError(fs_path);
  }
  write_file(fs_path, png);
}

void write_bmp(const Bitmap32& picture, const std::string& fs_path, BmpFormat format) {
  const int w = picture.width(), h = picture.height();
  const int bpp = format == BmpFormat::Argb32 ? 32 : 24;
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, which round up to
  // 4 words, or 16 bytes.
  const std::uint32_t stride = static_cast<std::uint32_t>(((w * bpp + 31) / 32) * 4);
  const std::uint32_t data_size = stride * static_cast<std::uint32_t>(h);
  std::string s;
  s.reserve(54 + data_size);
  s += "BM";
  put32(s, 54 + data_size);
  put32(s, 0);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  put32(s, 54);
  put32(s, 40);
  put32(s, static_cast<std::uint32_t>(w));
  // A positive height means bottom-up rows, which is why the loop below starts at h - 1.
  put32(s, static_cast<std::uint32_t>(h));
  put16(s, 1);
  put16(s, static_cast<unsigned>(bpp));
  put32(s, 0);  // BI_RGB
  put32(s, data_size);
  put32(s, 3780);  // 96 dpi
  put32(s, 3780);
  put32(s, 0);
  put32(s, 0);
  for (int y = h - 1; y >= 0; --y) {
    const std::size_t start = s.size();
    // BMP stores blue first, then green and red.
    for (Argb c : picture.row(y)) {
      s.push_back(static_cast<char>(blue_of(c)));
      s.push_back(static_cast<char>(green_of(c)));
      s.push_back(static_cast<char>(red_of(c)));
      if (bpp == 32) s.push_back(static_cast<char>(alpha_of(c)));
    }
    while (s.size() - start < stride) s.push_back('\0');
  }
  write_file(fs_path, s);
}

// Encoding comes first, so a picture too large for GIF throws std::length_error without touching
// an existing file.
void write_gif(const Bitmap32& picture, const std::string& fs_path) {
  write_file(fs_path, encode_gif(picture));
}

}  // namespace cdmenu::gfx
