// Picture files: BMP and GIF decoding of our own, JPEG/PNG through stb_image, PNG writing
// through stb_image_write, BMP and GIF writing of our own.

#include "gfx/picture_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "text/errors.hpp"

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
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace cdmenu::gfx {

namespace {

// Internal signal of a picture that cannot be decoded; turned into FileOpenError(shown_name).
struct BadPicture {};
// Internal signal of a picture beyond the bounds of the load under way, with its size.
struct PictureBeyondBounds {
  long long width;
  long long height;
};
// The bounds of the bounded load under way on this thread, if any.
thread_local const PictureBounds* g_bounds = nullptr;

constexpr long long kCompressedPixelsPerByte = 4096;
constexpr long long kCompressedPixelFloor = 4LL * 1024 * 1024;
constexpr std::size_t kMaxFileBytes = 512u * 1024 * 1024;

// A side of 0 passes: such a picture is empty, not damaged.
void check_size(long long w, long long h, std::size_t file_bytes, bool compressed) {
  if (w < 0 || h < 0) throw BadPicture{};
  if (g_bounds != nullptr && (w > g_bounds->width || h > g_bounds->height))
    throw PictureBeyondBounds{w, h};
  if (w > kMaxPictureSide || h > kMaxPictureSide) throw BadPicture{};
  const long long pixels = w * h;
  if (pixels > kMaxPicturePixels) throw BadPicture{};
  if (compressed && pixels > std::max(kCompressedPixelFloor, static_cast<long long>(file_bytes) *
                                                                 kCompressedPixelsPerByte))
    throw BadPicture{};
}

// ---- BMP -----------------------------------------------------------------------------------

class Reader {
 public:
  explicit Reader(std::string_view d) : d_(d) {}
  std::size_t size() const { return d_.size(); }
  std::uint8_t u8(std::size_t at) const {
    if (at >= d_.size()) throw BadPicture{};
    return static_cast<std::uint8_t>(d_[at]);
  }
  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8));
  }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(d_.data()); }

 private:
  std::string_view d_;
};

// A channel described by a bit mask, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      max = m >> shift;  // contiguous masks assumed; others still give some value
    }
  }
  int get(std::uint32_t v) const {
    if (!mask) return 0;
    const std::uint32_t raw = (v & mask) >> shift;
    if (max == 255) return static_cast<int>(raw);
    return static_cast<int>((static_cast<std::uint64_t>(raw) * 255 + max / 2) / max);
  }
};

enum : std::uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,
  kBiAlphaBitfields = 6
};

Bitmap32 decode_bmp(std::string_view data) {
  const Reader r(data);
  if (r.size() < 26 || r.u8(0) != 'B' || r.u8(1) != 'M') throw BadPicture{};
  const std::uint32_t offset = r.u32(10);
  const std::uint32_t hsize = r.u32(14);
  long long w = 0, h = 0;
  int bpp = 0;
  std::uint32_t comp = kBiRgb;
  std::uint32_t clr_used = 0;
  std::size_t palette_at = 0;
  int palette_entry = 4;
  bool top_down = false;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  bool have_masks = false;

  if (hsize == 12) {  // BITMAPCOREHEADER
    w = r.u16(18);
    h = r.u16(20);
    bpp = r.u16(24);
    palette_at = 14 + 12;
    palette_entry = 3;
  } else if (hsize == 40 || hsize == 52 || hsize == 56 || hsize == 64 || hsize == 108 ||
             hsize == 124) {
    w = r.i32(18);
    const std::int32_t hh = r.i32(22);
    if (hh == INT32_MIN) throw BadPicture{};
    top_down = hh < 0;
    h = top_down ? -static_cast<long long>(hh) : hh;
    bpp = r.u16(28);
    comp = r.u32(30);
    clr_used = r.u32(46);
    palette_at = 14 + hsize;
    if (hsize == 64 && comp > kBiRle4) throw BadPicture{};  // OS/2 2.x Huffman, RLE24
    if (comp == kBiBitfields || comp == kBiAlphaBitfields) {
      have_masks = true;
      if (hsize == 40) {
        const int count = comp == kBiAlphaBitfields ? 4 : 3;
        for (int i = 0; i < count; ++i) masks[i] = r.u32(54 + 4 * i);
        palette_at += 4 * count;
      } else {
        for (int i = 0; i < 3; ++i) masks[i] = r.u32(54 + 4 * i);
        if (hsize >= 56) masks[3] = r.u32(66);
      }
    }
  } else {
    throw BadPicture{};
  }

  switch (comp) {
    case kBiRgb:
      if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        throw BadPicture{};
      break;
    case kBiRle8:
      if (bpp != 8 || top_down) throw BadPicture{};
      break;
    case kBiRle4:
      if (bpp != 4 || top_down) throw BadPicture{};
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (bpp != 16 && bpp != 32) throw BadPicture{};
      break;
    default:
      throw BadPicture{};  // JPEG or PNG inside a BMP, and the unknown
  }
  const bool compressed = comp == kBiRle8 || comp == kBiRle4;
  check_size(w, h, r.size(), compressed);
  if (w == 0 || h == 0) {
    // No pixel rows at all, so they may start at the very end of the file.
    if (offset > r.size()) throw BadPicture{};
    return Bitmap32{};
  }
  if (offset >= r.size()) throw BadPicture{};
  const long long row_bytes = (w * bpp + 7) / 8;
  const long long stride = ((w * bpp + 31) / 32) * 4;
  if (!compressed && static_cast<long long>(offset) + stride * (h - 1) + row_bytes >
                         static_cast<long long>(r.size()))
    throw BadPicture{};

  // The palette; missing entries (and indices past it) are black.
  std::vector<Argb> palette;
  if (bpp <= 8) {
    std::size_t count = std::size_t{1} << bpp;
    if (clr_used && clr_used < count) count = clr_used;
    palette.assign(std::size_t{1} << bpp, kBlack);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = palette_at + i * palette_entry;
      if (at + 3 > offset || at + 3 > r.size()) break;
      palette[i] = rgb(r.u8(at + 2), r.u8(at + 1), r.u8(at));
    }
  }

  const int width = static_cast<int>(w), height = static_cast<int>(h);
  Bitmap32 out(width, height, kBlack);
  auto dest_row = [&](long long file_row) {
    return static_cast<int>(top_down ? file_row : h - 1 - file_row);
  };

  if (compressed) {
    const std::uint8_t* d = r.bytes();
    const std::size_t n = r.size();
    std::size_t p = offset;
    long long x = 0, fr = 0;
    auto put = [&](int index) {
      if (x < w && fr < h) out.set_pixel(static_cast<int>(x), dest_row(fr), palette[index & 0xFF]);
      ++x;
    };
    const bool rle8 = comp == kBiRle8;
    while (p + 1 < n && fr < h) {
      const int a = d[p], b = d[p + 1];
      p += 2;
      if (a > 0) {
        for (int i = 0; i < a; ++i) put(rle8 ? b : ((i & 1) ? (b & 0x0F) : (b >> 4)));
      } else if (b == 0) {
        x = 0;
        ++fr;
      } else if (b == 1) {
        break;
      } else if (b == 2) {
        if (p + 1 >= n) break;
        x += d[p];
        fr += d[p + 1];
        p += 2;
      } else {
        const std::size_t bytes =
            rle8 ? static_cast<std::size_t>(b) : (static_cast<std::size_t>(b) + 1) / 2;
        if (p + bytes > n) break;
        for (int i = 0; i < b; ++i) {
          put(rle8 ? d[p + i] : ((i & 1) ? (d[p + i / 2] & 0x0F) : (d[p + i / 2] >> 4)));
        }
        p += bytes + (bytes & 1);
      }
    }
    return out;
  }

  Channel cr, cg, cb, ca;
  bool alpha_channel = false;
  if (bpp == 16 || bpp == 32) {
    if (have_masks) {
      cr = Channel(masks[0]);
      cg = Channel(masks[1]);
      cb = Channel(masks[2]);
      ca = Channel(masks[3]);
      alpha_channel = masks[3] != 0;
    } else if (bpp == 16) {
      cr = Channel(0x7C00);
      cg = Channel(0x03E0);
      cb = Channel(0x001F);
    } else {
      cr = Channel(0x00FF0000);
      cg = Channel(0x0000FF00);
      cb = Channel(0x000000FF);
      ca = Channel(0xFF000000);
      alpha_channel = true;
    }
  }

  bool any_alpha = false;
  const std::uint8_t* base = r.bytes() + offset;
  for (long long fr = 0; fr < h; ++fr) {
    const std::uint8_t* s = base + fr * stride;
    auto row = out.row(dest_row(fr));
    for (int x = 0; x < width; ++x) {
      Argb c;
      if (bpp <= 8) {
        const long long bit = static_cast<long long>(x) * bpp;
        const int shift = 8 - bpp - static_cast<int>(bit % 8);
        c = palette[(s[bit / 8] >> shift) & ((1 << bpp) - 1)];
      } else if (bpp == 24) {
        c = rgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
      } else {
        std::uint32_t v;
        if (bpp == 16) {
          v = static_cast<std::uint32_t>(s[2 * x] | (s[2 * x + 1] << 8));
        } else {
          v = static_cast<std::uint32_t>(s[4 * x]) |
              (static_cast<std::uint32_t>(s[4 * x + 1]) << 8) |
              (static_cast<std::uint32_t>(s[4 * x + 2]) << 16) |
              (static_cast<std::uint32_t>(s[4 * x + 3]) << 24);
        }
        const int a = alpha_channel ? ca.get(v) : 255;
        if (a) any_alpha = true;
        c = argb(a, cr.get(v), cg.get(v), cb.get(v));
      }
      row[static_cast<std::size_t>(x)] = c;
    }
  }
  if (alpha_channel && !any_alpha) out.transform([](Argb c) { return with_alpha(c, 255); });
  return out;
}

// ---- GIF -------------------------------------------------------------------------------------

// Skips a chain of data sub-blocks starting at p; returns the position after its terminator
// (or the end of the data when the terminator is missing).
std::size_t skip_sub_blocks(const Reader& r, std::size_t p) {
  while (p < r.size()) {
    const std::size_t len = r.u8(p++);
    if (len == 0) break;
    p += len;
  }
  return std::min(p, r.size());
}

// LZW-decodes the image data into at most `count` palette indices; the number decoded.
// A data stream that ends early leaves the rest undecoded; a code that cannot be is bad.
std::size_t gif_lzw(const std::string& data, int min_code_size, std::vector<std::uint8_t>& out,
                    std::size_t count) {
  const int clear = 1 << min_code_size;
  const int eoi = clear + 1;
  std::vector<std::int16_t> prefix(4096, -1);
  std::vector<std::uint8_t> suffix(4096, 0), first(4096, 0);
  std::vector<std::uint16_t> length(4096, 1);
  for (int i = 0; i < clear; ++i) {
    suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  }
  int code_size = min_code_size + 1;
  int next = clear + 2;
  int old = -1;
  std::size_t produced = 0;
  std::size_t bit = 0;
  const std::size_t total_bits = data.size() * 8;
  // Writes the string of `code` at `produced`, cut at `count`.
  auto emit = [&](int code) {
    const std::size_t len = length[static_cast<std::size_t>(code)];
    for (std::size_t i = len; i-- > 0;) {
      if (produced + i < count) out[produced + i] = suffix[static_cast<std::size_t>(code)];
      code = prefix[static_cast<std::size_t>(code)];
    }
    produced = std::min(count, produced + len);
  };
  while (produced < count && bit + static_cast<std::size_t>(code_size) <= total_bits) {
    int code = 0;
    for (int i = 0; i < code_size; ++i, ++bit) {
      if (static_cast<std::uint8_t>(data[bit >> 3]) & (1u << (bit & 7))) code |= 1 << i;
    }
    if (code == clear) {
      code_size = min_code_size + 1;
      next = clear + 2;
      old = -1;
      continue;
    }
    if (code == eoi) break;
    if (old < 0) {
      if (code >= clear) throw BadPicture{};
      emit(code);
      old = code;
      continue;
    }
    if (code > next || (code == next && next >= 4096)) throw BadPicture{};
    const bool known = code < next;
    const std::uint8_t head =
        known ? first[static_cast<std::size_t>(code)] : first[static_cast<std::size_t>(old)];
    if (next < 4096) {
      const auto n = static_cast<std::size_t>(next);
      prefix[n] = static_cast<std::int16_t>(old);
      suffix[n] = head;
      first[n] = first[static_cast<std::size_t>(old)];
      length[n] = static_cast<std::uint16_t>(length[static_cast<std::size_t>(old)] + 1);
      ++next;
      if (next == (1 << code_size) && code_size < 12) ++code_size;
    }
    emit(code);
    old = code;
  }
  return produced;
}

// The first image of a GIF on its logical screen. Pixels of the transparent index (when
// the image's Graphic Control Extension sets one) and screen pixels outside the image are
// transparent black (0, 0, 0, 0); the others are opaque.
Bitmap32 decode_gif(std::string_view bytes) {
  const Reader r(bytes);
  if (r.size() < 13) throw BadPicture{};
  const int sw = r.u16(6), sh = r.u16(8);
  const int packed = r.u8(10);
  check_size(sw, sh, r.size(), true);
  std::size_t p = 13;
  auto read_palette = [&](int bits) {
    std::vector<Argb> pal(256, kBlack);
    const std::size_t n = std::size_t{2} << bits;
    if (p + 3 * n > r.size()) throw BadPicture{};
    for (std::size_t i = 0; i < n; ++i)
      pal[i] = rgb(r.u8(p + 3 * i), r.u8(p + 3 * i + 1), r.u8(p + 3 * i + 2));
    p += 3 * n;
    return pal;
  };
  std::vector<Argb> global(256, kBlack);
  if (packed & 0x80) global = read_palette(packed & 7);
  int transparent = -1;
  for (;;) {
    const int block = r.u8(p++);
    if (block == 0x21) {
      const int label = r.u8(p++);
      if (label == 0xF9 && r.u8(p) >= 4) {
        transparent = (r.u8(p + 1) & 1) ? r.u8(p + 4) : -1;
      }
      p = skip_sub_blocks(r, p);
    } else if (block == 0x2C) {
      const int fx = r.u16(p), fy = r.u16(p + 2), fw = r.u16(p + 4), fh = r.u16(p + 6);
      const int ipacked = r.u8(p + 8);
      p += 9;
      const std::vector<Argb> palette = (ipacked & 0x80) ? read_palette(ipacked & 7) : global;
      const int min_code_size = r.u8(p++);
      if (min_code_size < 1 || min_code_size > 11) throw BadPicture{};
      std::string data;
      while (p < r.size()) {
        const std::size_t len = r.u8(p++);
        if (len == 0) break;
        if (p + len > r.size()) {
          data.append(bytes.substr(p));
          p = r.size();
          break;
        }
        data.append(bytes.substr(p, len));
        p += len;
      }
      Bitmap32 out(sw, sh, kTransparent);
      if (fw == 0 || fh == 0) return out;
      check_size(fw, fh, r.size(), true);
      const std::size_t count = static_cast<std::size_t>(fw) * fh;
      std::vector<std::uint8_t> indices(count, 0);
      const std::size_t decoded = gif_lzw(data, min_code_size, indices, count);
      // Rows of an interlaced image come in four passes.
      std::vector<int> row_of(static_cast<std::size_t>(fh));
      if (ipacked & 0x40) {
        std::size_t k = 0;
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
          for (int y = start; y < fh; y += step) row_of[k++] = y;
      } else {
        for (int y = 0; y < fh; ++y) row_of[static_cast<std::size_t>(y)] = y;
      }
      for (std::size_t i = 0; i < decoded; ++i) {
        const int x = fx + static_cast<int>(i % static_cast<std::size_t>(fw));
        const int y = fy + row_of[i / static_cast<std::size_t>(fw)];
        const int index = indices[i];
        if (index != transparent) out.set_pixel(x, y, palette[static_cast<std::size_t>(index)]);
      }
      return out;
    } else {
      throw BadPicture{};  // the trailer before any image, or garbage
    }
  }
}

// ---- JPEG and PNG through stb ------------------------------------------------------------------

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
  check_size(w, h, data.size(), true);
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

bool starts_with(std::string_view d, std::string_view magic) {
  return d.size() >= magic.size() && d.substr(0, magic.size()) == magic;
}

void write_file(const std::string& fs_path, std::string_view bytes) {
  std::ofstream out(fs_path, std::ios::binary | std::ios::trunc);
  if (!out) throw FileOpenError(fs_path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw FileOpenError(fs_path);
}

void put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// ---- GIF writing -----------------------------------------------------------------------------

using Rgb = std::uint32_t;  // 0x00RRGGBB

struct Weighted {
  Rgb colour;
  std::uint64_t count;
};

int channel(Rgb c, int which) {
  return static_cast<int>((c >> (16 - 8 * which)) & 0xFF);
}

// At most `target` colours for the weighted colours, by median cut.
std::vector<Rgb> median_cut(std::vector<Weighted> colours, std::size_t target) {
  struct Box {
    std::size_t begin, end;
  };
  std::vector<Box> boxes{{0, colours.size()}};
  auto extent = [&](const Box& b, int& widest) {
    int best = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (std::size_t i = b.begin; i < b.end; ++i) {
        lo = std::min(lo, channel(colours[i].colour, ch));
        hi = std::max(hi, channel(colours[i].colour, ch));
      }
      if (hi - lo > best) {
        best = hi - lo;
        widest = ch;
      }
    }
    return best;
  };
  while (boxes.size() < target) {
    // Split the box with the largest extent weighted by its population share.
    std::size_t pick = boxes.size();
    double pick_score = -1;
    int pick_channel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].end - boxes[i].begin < 2) continue;
      int ch = 0;
      const int e = extent(boxes[i], ch);
      std::uint64_t pop = 0;
      for (std::size_t k = boxes[i].begin; k < boxes[i].end; ++k) pop += colours[k].count;
      const double score = static_cast<double>(e) * std::sqrt(static_cast<double>(pop));
      if (e > 0 && score > pick_score) {
        pick_score = score;
        pick = i;
        pick_channel = ch;
      }
    }
    if (pick == boxes.size()) break;
    Box b = boxes[pick];
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(b.begin),
              colours.begin() + static_cast<std::ptrdiff_t>(b.end),
              [&](const Weighted& x, const Weighted& y) {
                return channel(x.colour, pick_channel) < channel(y.colour, pick_channel);
              });
    std::uint64_t total = 0;
    for (std::size_t k = b.begin; k < b.end; ++k) total += colours[k].count;
    std::uint64_t acc = 0;
    std::size_t cut = b.begin + 1;
    for (std::size_t k = b.begin; k < b.end - 1; ++k) {
      acc += colours[k].count;
      cut = k + 1;
      if (acc * 2 >= total) break;
    }
    boxes[pick] = Box{b.begin, cut};
    boxes.push_back(Box{cut, b.end});
  }
  std::vector<Rgb> palette;
  for (const Box& b : boxes) {
    std::uint64_t sum[3] = {0, 0, 0}, n = 0;
    for (std::size_t k = b.begin; k < b.end; ++k) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += channel(colours[k].colour, ch) * colours[k].count;
      n += colours[k].count;
    }
    if (!n) continue;
    palette.push_back(static_cast<Rgb>(((sum[0] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 |
                                       ((sum[2] + n / 2) / n)));
  }
  return palette;
}

class BitWriter {
 public:
  void put(unsigned code, int bits) {
    acc_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  std::string finish() {
    if (count_ > 0) bytes_.push_back(static_cast<char>(acc_ & 0xFF));
    acc_ = 0;
    count_ = 0;
    return std::move(bytes_);
  }

 private:
  std::uint32_t acc_ = 0;
  int count_ = 0;
  std::string bytes_;
};

std::string lzw(const std::vector<std::uint8_t>& indices, int min_code_size) {
  const unsigned clear = 1u << min_code_size;
  const unsigned eoi = clear + 1;
  std::vector<std::uint16_t> child(4096 * 256, 0);
  BitWriter out;
  int code_size = min_code_size + 1;
  unsigned last = eoi;  // the last code assigned
  out.put(clear, code_size);
  int cur = -1;
  for (std::uint8_t px : indices) {
    if (cur < 0) {
      cur = px;
      continue;
    }
    const std::uint16_t next = child[static_cast<std::size_t>(cur) * 256 + px];
    if (next) {
      cur = next;
      continue;
    }
    out.put(static_cast<unsigned>(cur), code_size);
    child[static_cast<std::size_t>(cur) * 256 + px] = static_cast<std::uint16_t>(++last);
    if (last >= (1u << code_size)) ++code_size;
    if (last == 4095) {
      out.put(clear, code_size);
      std::fill(child.begin(), child.end(), 0);
      code_size = min_code_size + 1;
      last = eoi;
    }
    cur = px;
  }
  if (cur >= 0) out.put(static_cast<unsigned>(cur), code_size);
  out.put(eoi, code_size);
  return out.finish();
}

}  // namespace

Bitmap32 decode_picture(std::string_view bytes, const std::string& shown_name) {
  try {
    if (starts_with(bytes, "BM")) return decode_bmp(bytes);
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return decode_gif(bytes);
    if (starts_with(bytes, "\xFF\xD8\xFF")) {
      if (!jpeg_tables_sane(bytes)) throw BadPicture{};
      return decode_with_stb(bytes);
    }
    if (starts_with(bytes, "\x89PNG\r\n\x1A\n")) return decode_with_stb(bytes);
  } catch (const BadPicture&) {
  } catch (const std::bad_alloc&) {
  }
  throw FileOpenError(shown_name);
}

namespace {

// The whole file, if it is a regular file of at most kMaxFileBytes. The open does not block,
// so that a FIFO cannot hang it.
std::string read_picture_file(const std::string& fs_path, const std::string& shown_name) {
  if (fs_path.empty() || fs_path.find('\0') != std::string::npos) throw FileOpenError(shown_name);
  const int fd = ::open(fs_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw FileOpenError(shown_name);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw FileOpenError(shown_name);
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) throw FileOpenError(shown_name);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileOpenError(shown_name);
    }
    if (got == 0) break;
    bytes.append(buf, static_cast<std::size_t>(got));
    if (bytes.size() > kMaxFileBytes) throw FileOpenError(shown_name);
  }
  return bytes;
}

}  // namespace

Bitmap32 load_picture(const std::string& fs_path, const std::string& shown_name) {
  return decode_picture(read_picture_file(fs_path, shown_name), shown_name);
}

Bitmap32 load_picture(const std::string& fs_path, const std::string& shown_name,
                      PictureBounds bounds) {
  const std::string bytes = read_picture_file(fs_path, shown_name);
  struct BoundsInForce {
    explicit BoundsInForce(const PictureBounds& b) { g_bounds = &b; }
    ~BoundsInForce() { g_bounds = nullptr; }
  } in_force(bounds);
  try {
    return decode_picture(bytes, shown_name);
  } catch (const PictureBeyondBounds& beyond) {
    throw PictureTooLargeError(shown_name, beyond.width, beyond.height, bounds.width,
                               bounds.height);
  }
}

void write_png(const Bitmap32& picture, const std::string& fs_path) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(picture.width()) * picture.height() * 4);
  std::size_t i = 0;
  for (Argb c : picture.pixels()) {
    rgba[i++] = static_cast<unsigned char>(red_of(c));
    rgba[i++] = static_cast<unsigned char>(green_of(c));
    rgba[i++] = static_cast<unsigned char>(blue_of(c));
    rgba[i++] = static_cast<unsigned char>(alpha_of(c));
  }
  std::string png;
  auto sink = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                           static_cast<std::size_t>(size));
  };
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
  const std::uint32_t stride = static_cast<std::uint32_t>(((w * bpp + 31) / 32) * 4);
  const std::uint32_t data_size = stride * static_cast<std::uint32_t>(h);
  std::string s;
  s.reserve(54 + data_size);
  s += "BM";
  put32(s, 54 + data_size);
  put32(s, 0);
  put32(s, 54);
  put32(s, 40);
  put32(s, static_cast<std::uint32_t>(w));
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

std::string encode_gif(const Bitmap32& picture) {
  const Bitmap32 blank(1, 1, kTransparent);
  const Bitmap32& pic = picture.empty() ? blank : picture;
  const int w = pic.width(), h = pic.height();
  if (w > 65535 || h > 65535) throw std::length_error("GIF larger than 65535 pixels");

  bool transparent = false;
  std::unordered_map<Rgb, std::uint64_t> counts;
  for (Argb c : pic.pixels()) {
    if (alpha_of(c) < 128) {
      transparent = true;
    } else {
      ++counts[c & 0xFFFFFF];
    }
  }
  const std::size_t room = transparent ? 255 : 256;
  std::vector<Rgb> palette;
  std::unordered_map<Rgb, std::uint8_t> index_of;
  if (counts.size() <= room) {
    for (const auto& [c, n] : counts) palette.push_back(c);
    std::sort(palette.begin(), palette.end());
    for (std::size_t i = 0; i < palette.size(); ++i)
      index_of[palette[i]] = static_cast<std::uint8_t>(i);
  } else {
    std::vector<Weighted> weighted;
    weighted.reserve(counts.size());
    for (const auto& [c, n] : counts) weighted.push_back({c, n});
    std::sort(weighted.begin(), weighted.end(),
              [](const Weighted& a, const Weighted& b) { return a.colour < b.colour; });
    palette = median_cut(std::move(weighted), room);
    for (const auto& [c, n] : counts) {
      int best = 0;
      long long best_d = -1;
      for (std::size_t i = 0; i < palette.size(); ++i) {
        long long d = 0;
        for (int ch = 0; ch < 3; ++ch) {
          const long long e = channel(c, ch) - channel(palette[i], ch);
          d += e * e;
        }
        if (best_d < 0 || d < best_d) {
          best_d = d;
          best = static_cast<int>(i);
        }
      }
      index_of[c] = static_cast<std::uint8_t>(best);
    }
  }
  const std::size_t transparent_index = palette.size();
  const std::size_t entries = palette.size() + (transparent ? 1 : 0);
  int bits = 1;
  while ((std::size_t{1} << bits) < entries) ++bits;
  const int min_code_size = std::max(2, bits);

  std::vector<std::uint8_t> indices;
  indices.reserve(pic.pixels().size());
  for (Argb c : pic.pixels()) {
    indices.push_back(alpha_of(c) < 128 ? static_cast<std::uint8_t>(transparent_index)
                                        : index_of.at(c & 0xFFFFFF));
  }

  std::string s = "GIF89a";
  put16(s, static_cast<unsigned>(w));
  put16(s, static_cast<unsigned>(h));
  s.push_back(static_cast<char>(0xF0 | (bits - 1)));  // global table, 8-bit resolution
  s.push_back('\0');                                  // background index
  s.push_back('\0');                                  // aspect
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    const Rgb c = i < palette.size() ? palette[i] : 0;
    s.push_back(static_cast<char>((c >> 16) & 0xFF));
    s.push_back(static_cast<char>((c >> 8) & 0xFF));
    s.push_back(static_cast<char>(c & 0xFF));
  }
  if (transparent) {
    s += "\x21\xF9\x04\x01";
    put16(s, 0);  // delay
    s.push_back(static_cast<char>(transparent_index));
    s.push_back('\0');
  }
  s.push_back(',');
  put16(s, 0);
  put16(s, 0);
  put16(s, static_cast<unsigned>(w));
  put16(s, static_cast<unsigned>(h));
  s.push_back('\0');
  s.push_back(static_cast<char>(min_code_size));
  const std::string data = lzw(indices, min_code_size);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    s.push_back(static_cast<char>(n));
    s.append(data, at, n);
  }
  s.push_back('\0');
  s.push_back(';');
  return s;
}

void write_gif(const Bitmap32& picture, const std::string& fs_path) {
  write_file(fs_path, encode_gif(picture));
}

}  // namespace cdmenu::gfx
