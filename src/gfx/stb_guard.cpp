// JPEG and PNG through stb_image, behind a guard: only the formats we read, from memory, no
// larger than our own limits, with the size checked before stb allocates any pixels, and a
// JPEG's Huffman tables checked before stb sees them.

#include <algorithm>
#include <cstdint>

#include "gfx/picture_decoding.hpp"

// stb: only the formats we read, from memory only, no larger than our own limit.
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include "stb/stb_image.h"
#ifndef STBI_CDMENU_PATCHED
// Debian's stb_image 2.27 shifts past 31 bits, overflows the DC sum and reads tables the file
// never defined on damaged JPEG scans; our copy in third_party/stb mends those.
#error "stb_image.h must be the patched copy in third_party/stb, not the system header"
#endif

namespace cdmenu::gfx::decoding {

namespace {

// stb_image 2.27 writes past a Huffman table whose code counts add up to more than 256
// (fixed in later versions). Every DHT segment of the file is checked before stb sees it.
bool jpeg_tables_sane(std::string_view d) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(d.data());
  const std::size_t n = d.size();
  std::size_t p = 2;
  while (p + 1 < n) {
    if (b[p] != 0xFF) {
      ++p;  // not at a marker: stb scans forward too
      continue;
    }
    const int m = b[p + 1];
    if (m == 0xFF) {
      ++p;  // fill byte
      continue;
    }
    p += 2;
    if (m == 0xD9) return true;
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
    if (p + 1 >= n) return true;
    const std::size_t len = static_cast<std::size_t>(b[p] << 8 | b[p + 1]);
    const std::size_t end = std::min(n, p + len);
    if (m == 0xC4) {
      std::size_t q = p + 2;
      while (q < end) {
        ++q;  // table class and number
        std::size_t sum = 0;
        for (int i = 0; i < 16; ++i) sum += q + i < n ? b[q + i] : 0;
        if (sum > 256) return false;
        q += 16 + sum;
      }
    }
    p = std::max(p + len, p + 2);
    if (m == 0xDA) {  // entropy-coded data up to the next marker
      while (p + 1 < n &&
             !(b[p] == 0xFF && b[p + 1] != 0 && !(b[p + 1] >= 0xD0 && b[p + 1] <= 0xD7)))
        ++p;
    }
  }
  return true;
}

Bitmap32 decode_with_stb(std::string_view data) {
  if (data.size() > static_cast<std::size_t>(INT32_MAX)) throw BadPicture{};
  const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
  const int len = static_cast<int>(data.size());
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(bytes, len, &w, &h, &comp)) throw BadPicture{};
  // stb refuses a JPEG or PNG without pixels itself; the copy loop below relies on that.
  if (w < 1 || h < 1) throw BadPicture{};
  check_picture_size(w, h, data.size(), PixelStorage::Compressed);
  int w2 = 0, h2 = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, len, &w2, &h2, &comp, 4);
  if (!pixels) throw BadPicture{};
  if (w2 != w || h2 != h) {
    stbi_image_free(pixels);
    throw BadPicture{};
  }
  Bitmap32 out(w, h);
  for (int y = 0; y < h; ++y) {
    auto row = out.row(y);
    const stbi_uc* s = pixels + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x)
      row[static_cast<std::size_t>(x)] = argb(s[4 * x + 3], s[4 * x], s[4 * x + 1], s[4 * x + 2]);
  }
  stbi_image_free(pixels);
  return out;
}

}  // namespace

Bitmap32 decode_jpeg(std::string_view bytes) {
  if (!jpeg_tables_sane(bytes)) throw BadPicture{};
  return decode_with_stb(bytes);
}

Bitmap32 decode_png(std::string_view bytes) {
  return decode_with_stb(bytes);
}

}  // namespace cdmenu::gfx::decoding
