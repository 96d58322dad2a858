// GIF files (87a and 89a): the first image, LZW-decoded, placed on the logical screen.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gfx/picture_decoding.hpp"

namespace cdmenu::gfx::decoding {

namespace {

constexpr std::size_t kScreenDescriptorEnd = 13;
constexpr int kExtensionIntroducer = 0x21;
constexpr int kGraphicControlLabel = 0xF9;
constexpr int kImageSeparator = 0x2C;
constexpr int kMaxCodes = 4096;

// Skips a chain of data sub-blocks starting at `at`; the position after its terminator (or
// the end of the data when the terminator is missing).
std::size_t skip_sub_blocks(const ByteReader& file, std::size_t at) {
  while (at < file.size()) {
    const std::size_t length = file.u8(at++);
    if (length == 0) break;
    at += length;
  }
  return std::min(at, file.size());
}

// A colour table of 2 << `bits` entries at `at`, moved past; entries up to 256 beyond it are
// black.
std::vector<Argb> read_colour_table(const ByteReader& file, std::size_t& at, int bits) {
  std::vector<Argb> table(256, kBlack);
  const std::size_t entries = std::size_t{2} << bits;
  if (at + 3 * entries > file.size()) throw BadPicture{};
  for (std::size_t i = 0; i < entries; ++i) {
    table[i] = rgb(file.u8(at + 3 * i), file.u8(at + 3 * i + 1), file.u8(at + 3 * i + 2));
  }
  at += 3 * entries;
  return table;
}

// The image data's sub-blocks joined; data cut short by the end of the file is kept as far as
// it goes.
std::string read_image_data(const ByteReader& file, std::size_t& at) {
  std::string data;
  while (at < file.size()) {
    const std::size_t length = file.u8(at++);
    if (length == 0) break;
    if (at + length > file.size()) {
      data.append(file.bytes().substr(at));
      at = file.size();
      break;
    }
    data.append(file.bytes().substr(at, length));
    at += length;
  }
  return data;
}

// LZW-decodes the image data into at most `count` palette indices; the number decoded.
// A data stream that ends early leaves the rest undecoded; a code that cannot be is bad.
std::size_t decode_lzw(const std::string& data, int min_code_size, std::vector<std::uint8_t>& out,
                       std::size_t count) {
  const int clear = 1 << min_code_size;
  const int end_of_information = clear + 1;
  // The string of each code: the code before it, its last index, its first, its length.
  std::vector<std::int16_t> prefix(kMaxCodes, -1);
  std::vector<std::uint8_t> suffix(kMaxCodes, 0), first(kMaxCodes, 0);
  std::vector<std::uint16_t> length(kMaxCodes, 1);
  for (int i = 0; i < clear; ++i) {
    suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  }
  int code_size = min_code_size + 1;
  int next = clear + 2;
  int previous = -1;
  std::size_t produced = 0;
  std::size_t bit = 0;
  const std::size_t total_bits = data.size() * 8;
  // Writes the string of `code` at `produced`, cut at `count`.
  const auto emit = [&](int code) {
    const std::size_t string_length = length[static_cast<std::size_t>(code)];
    for (std::size_t i = string_length; i-- > 0;) {
      if (produced + i < count) out[produced + i] = suffix[static_cast<std::size_t>(code)];
      code = prefix[static_cast<std::size_t>(code)];
    }
    produced = std::min(count, produced + string_length);
  };
  while (produced < count && bit + static_cast<std::size_t>(code_size) <= total_bits) {
    int code = 0;
    for (int i = 0; i < code_size; ++i, ++bit) {
      if (static_cast<std::uint8_t>(data[bit >> 3]) & (1u << (bit & 7))) code |= 1 << i;
    }
    if (code == clear) {
      code_size = min_code_size + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end_of_information) break;
    if (previous < 0) {
      if (code >= clear) throw BadPicture{};
      emit(code);
      previous = code;
      continue;
    }
    if (code > next || (code == next && next >= kMaxCodes)) throw BadPicture{};
    const bool known = code < next;
    const std::uint8_t head =
        known ? first[static_cast<std::size_t>(code)] : first[static_cast<std::size_t>(previous)];
    if (next < kMaxCodes) {
      const auto added = static_cast<std::size_t>(next);
      prefix[added] = static_cast<std::int16_t>(previous);
      suffix[added] = head;
      first[added] = first[static_cast<std::size_t>(previous)];
      length[added] = static_cast<std::uint16_t>(length[static_cast<std::size_t>(previous)] + 1);
      ++next;
      if (next == (1 << code_size) && code_size < 12) ++code_size;
    }
    emit(code);
    previous = code;
  }
  return produced;
}

// The image's row of each row of its data: an interlaced image gives them in four passes.
std::vector<int> image_rows(int height, bool interlaced) {
  std::vector<int> row_of(static_cast<std::size_t>(height));
  if (interlaced) {
    std::size_t k = 0;
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < height; y += step) row_of[k++] = y;
  } else {
    for (int y = 0; y < height; ++y) row_of[static_cast<std::size_t>(y)] = y;
  }
  return row_of;
}

// The image whose descriptor starts at `at`, on a screen of transparent black.
Bitmap32 decode_image(const ByteReader& file, std::size_t at, int screen_width, int screen_height,
                      const std::vector<Argb>& global_table, int transparent) {
  const int left = file.u16(at), top = file.u16(at + 2);
  const int width = file.u16(at + 4), height = file.u16(at + 6);
  const int flags = file.u8(at + 8);
  at += 9;
  const std::vector<Argb> palette =
      (flags & 0x80) ? read_colour_table(file, at, flags & 7) : global_table;
  const int min_code_size = file.u8(at++);
  if (min_code_size < 1 || min_code_size > 11) throw BadPicture{};
  const std::string data = read_image_data(file, at);
  Bitmap32 out(screen_width, screen_height, kTransparent);
  if (width == 0 || height == 0) return out;
  check_picture_size(width, height, file.size(), PixelStorage::Compressed);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<std::uint8_t> indices(count, 0);
  const std::size_t decoded = decode_lzw(data, min_code_size, indices, count);
  const std::vector<int> row_of = image_rows(height, (flags & 0x40) != 0);
  for (std::size_t i = 0; i < decoded; ++i) {
    const int x = left + static_cast<int>(i % static_cast<std::size_t>(width));
    const int y = top + row_of[i / static_cast<std::size_t>(width)];
    const int index = indices[i];
    if (index != transparent) out.set_pixel(x, y, palette[static_cast<std::size_t>(index)]);
  }
  return out;
}

}  // namespace

// Pixels of the transparent index (when the image's Graphic Control Extension sets one) and
// screen pixels outside the image are transparent black (0, 0, 0, 0); the others are opaque.
Bitmap32 decode_gif(std::string_view bytes) {
  const ByteReader file(bytes);
  if (file.size() < kScreenDescriptorEnd) throw BadPicture{};
  const int screen_width = file.u16(6), screen_height = file.u16(8);
  const int screen_flags = file.u8(10);
  check_picture_size(screen_width, screen_height, file.size(), PixelStorage::Compressed);
  std::size_t at = kScreenDescriptorEnd;
  std::vector<Argb> global_table(256, kBlack);
  if (screen_flags & 0x80) global_table = read_colour_table(file, at, screen_flags & 7);
  int transparent = -1;
  for (;;) {
    const int block = file.u8(at++);
    if (block == kExtensionIntroducer) {
      const int label = file.u8(at++);
      if (label == kGraphicControlLabel && file.u8(at) >= 4) {
        transparent = (file.u8(at + 1) & 1) ? file.u8(at + 4) : -1;
      }
      at = skip_sub_blocks(file, at);
    } else if (block == kImageSeparator) {
      return decode_image(file, at, screen_width, screen_height, global_table, transparent);
    } else {
      throw BadPicture{};  // the trailer before any image, or garbage
    }
  }
}

}  // namespace cdmenu::gfx::decoding
