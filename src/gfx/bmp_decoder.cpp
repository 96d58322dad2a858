// BMP files, read in the steps of the format: the file and info headers, the palette, then
// the pixels, either run-length encoded (RLE8, RLE4) or stored as rows (palette indices,
// 16- and 32-bit pixels cut into channels by bit masks, 24-bit BGR).

#include <bit>
#include <cstdint>
#include <vector>

#include "gfx/picture_decoding.hpp"

namespace cdmenu::gfx::decoding {

namespace {

enum Compression : std::uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,
  kBiAlphaBitfields = 6
};

constexpr std::size_t kFileHeaderBytes = 14;

// What the headers say of the picture and where its parts lie in the file.
struct BmpHeader {
  std::uint32_t pixels_offset = 0;
  long long width = 0;
  long long height = 0;
  bool top_down = false;  // the file gives the rows from the top (a negative height)
  int bits_per_pixel = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colours_used = 0;  // palette entries in the file; 0 is as many as the bits allow
  std::size_t palette_at = 0;
  std::size_t palette_entry_bytes = 4;
  bool has_masks = false;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

// OS/2 1.x: a 12-byte header of 16-bit sizes, palette entries of three bytes.
void read_core_header(const ByteReader& file, BmpHeader& header) {
  header.width = file.u16(18);
  header.height = file.u16(20);
  header.bits_per_pixel = file.u16(24);
  header.palette_at = kFileHeaderBytes + 12;
  header.palette_entry_bytes = 3;
}

// The bit masks of a bit-field file: after a 40-byte header (three, or four with alpha,
// where the palette would start), or inside a longer one.
void read_masks(const ByteReader& file, std::uint32_t header_bytes, BmpHeader& header) {
  header.has_masks = true;
  if (header_bytes == 40) {
    const int count = header.compression == kBiAlphaBitfields ? 4 : 3;
    for (int i = 0; i < count; ++i) header.masks[i] = file.u32(54 + 4 * i);
    header.palette_at += 4 * static_cast<std::size_t>(count);
  } else {
    for (int i = 0; i < 3; ++i) header.masks[i] = file.u32(54 + 4 * i);
    if (header_bytes >= 56) header.masks[3] = file.u32(66);
  }
}

// Windows headers of 40, 52, 56, 108 and 124 bytes, and OS/2 2.x's of 64.
void read_info_header(const ByteReader& file, std::uint32_t header_bytes, BmpHeader& header) {
  header.width = file.i32(18);
  const std::int32_t height = file.i32(22);
  if (height == INT32_MIN) throw BadPicture{};
  header.top_down = height < 0;
  header.height = header.top_down ? -static_cast<long long>(height) : height;
  header.bits_per_pixel = file.u16(28);
  header.compression = file.u32(30);
  header.colours_used = file.u32(46);
  header.palette_at = kFileHeaderBytes + header_bytes;
  // OS/2 2.x's Huffman and RLE24 share numbers with Windows' bit fields; neither is read.
  if (header_bytes == 64 && header.compression > kBiRle4) throw BadPicture{};
  if (header.compression == kBiBitfields || header.compression == kBiAlphaBitfields) {
    read_masks(file, header_bytes, header);
  }
}

bool is_info_header(std::uint32_t header_bytes) {
  switch (header_bytes) {
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
      return true;
    default:
      return false;
  }
}

// Each compression comes with its own bit depths, and run-length rows run bottom-up only.
// JPEG or PNG inside a BMP, and compressions not known, are not read.
void check_compression(const BmpHeader& header) {
  const int bits = header.bits_per_pixel;
  switch (header.compression) {
    case kBiRgb:
      if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 &&
          bits != 32)
        throw BadPicture{};
      return;
    case kBiRle8:
      if (bits != 8 || header.top_down) throw BadPicture{};
      return;
    case kBiRle4:
      if (bits != 4 || header.top_down) throw BadPicture{};
      return;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (bits != 16 && bits != 32) throw BadPicture{};
      return;
    default:
      throw BadPicture{};
  }
}

BmpHeader read_header(const ByteReader& file) {
  if (file.size() < 26 || file.u8(0) != 'B' || file.u8(1) != 'M') throw BadPicture{};
  BmpHeader header;
  header.pixels_offset = file.u32(10);
  const std::uint32_t header_bytes = file.u32(14);
  if (header_bytes == 12) {
    read_core_header(file, header);
  } else if (is_info_header(header_bytes)) {
    read_info_header(file, header_bytes, header);
  } else {
    throw BadPicture{};
  }
  check_compression(header);
  return header;
}

bool is_run_length(const BmpHeader& header) {
  return header.compression == kBiRle8 || header.compression == kBiRle4;
}

// Rows are stored in whole 32-bit words.
long long row_stride(const BmpHeader& header) {
  return ((header.width * header.bits_per_pixel + 31) / 32) * 4;
}

// Whether the file holds every row of plain pixels (the last row needs no padding).
bool holds_every_row(const ByteReader& file, const BmpHeader& header) {
  const long long last_row_bytes = (header.width * header.bits_per_pixel + 7) / 8;
  return static_cast<long long>(header.pixels_offset) + row_stride(header) * (header.height - 1) +
             last_row_bytes <=
         static_cast<long long>(file.size());
}

// The palette of a picture of up to 8 bits, always as many entries as the bits can index:
// entries the file does not hold (and those that would overlap the pixels) are black.
std::vector<Argb> read_palette(const ByteReader& file, const BmpHeader& header) {
  if (header.bits_per_pixel > 8) return {};
  const std::size_t entries = std::size_t{1} << header.bits_per_pixel;
  std::size_t count = entries;
  if (header.colours_used && header.colours_used < count) count = header.colours_used;
  std::vector<Argb> palette(entries, kBlack);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = header.palette_at + i * header.palette_entry_bytes;
    if (at + 3 > header.pixels_offset || at + 3 > file.size()) break;
    palette[i] = rgb(file.u8(at + 2), file.u8(at + 1), file.u8(at));
  }
  return palette;
}

// The picture's row of a row of the file.
int picture_row(const BmpHeader& header, long long file_row) {
  return static_cast<int>(header.top_down ? file_row : header.height - 1 - file_row);
}

// RLE8 and RLE4 pixels: runs of one index (of two alternating ones in RLE4), and escapes for
// the end of a line, the end of the picture, a jump ahead and a stretch of literal indices.
// Pixels the file skips keep the black the picture starts with; data that ends early ends
// the picture there, and pixels beyond the picture's width or height are dropped.
void decode_run_lengths(const ByteReader& file, const BmpHeader& header,
                        const std::vector<Argb>& palette, Bitmap32& out) {
  const std::uint8_t* data = file.data();
  const std::size_t end = file.size();
  const bool rle8 = header.compression == kBiRle8;
  std::size_t at = header.pixels_offset;
  long long x = 0, file_row = 0;
  const auto put = [&](int index) {
    if (x < header.width && file_row < header.height) {
      out.set_pixel(static_cast<int>(x), picture_row(header, file_row), palette[index & 0xFF]);
    }
    ++x;
  };
  // The i-th index of a run or stretch whose bytes hold one index (RLE8) or two (RLE4).
  const auto nibble = [](int byte, int i) { return (i & 1) ? (byte & 0x0F) : (byte >> 4); };
  while (at + 1 < end && file_row < header.height) {
    const int count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(rle8 ? value : nibble(value, i));
    } else if (value == 0) {  // end of the line
      x = 0;
      ++file_row;
    } else if (value == 1) {  // end of the picture
      break;
    } else if (value == 2) {  // a jump right and up
      if (at + 1 >= end) break;
      x += data[at];
      file_row += data[at + 1];
      at += 2;
    } else {  // `value` literal indices, padded to a 16-bit boundary
      const std::size_t bytes =
          rle8 ? static_cast<std::size_t>(value) : (static_cast<std::size_t>(value) + 1) / 2;
      if (at + bytes > end) break;
      for (int i = 0; i < value; ++i) {
        put(rle8 ? data[at + static_cast<std::size_t>(i)]
                 : nibble(data[at + static_cast<std::size_t>(i / 2)], i));
      }
      at += bytes + (bytes & 1);
    }
  }
}

// A channel of 16- and 32-bit pixels, given by its bit mask, scaled to 0..255.
class MaskedChannel {
 public:
  MaskedChannel() = default;
  explicit MaskedChannel(std::uint32_t mask) : mask_(mask) {
    if (mask) {
      shift_ = std::countr_zero(mask);
      max_ = mask >> shift_;  // contiguous masks assumed; others still give some value
    }
  }
  int of(std::uint32_t pixel) const {
    if (!mask_) return 0;
    const std::uint32_t raw = (pixel & mask_) >> shift_;
    if (max_ == 255) return static_cast<int>(raw);
    return static_cast<int>((static_cast<std::uint64_t>(raw) * 255 + max_ / 2) / max_);
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint32_t max_ = 0;
};

struct PixelChannels {
  MaskedChannel red, green, blue, alpha;
  bool has_alpha = false;
};

// The file's own masks, or else 5-5-5 for 16 bits and BGRA bytes for 32.
PixelChannels channels_of(const BmpHeader& header) {
  PixelChannels c;
  if (header.has_masks) {
    c.red = MaskedChannel(header.masks[0]);
    c.green = MaskedChannel(header.masks[1]);
    c.blue = MaskedChannel(header.masks[2]);
    c.alpha = MaskedChannel(header.masks[3]);
    c.has_alpha = header.masks[3] != 0;
  } else if (header.bits_per_pixel == 16) {
    c.red = MaskedChannel(0x7C00);
    c.green = MaskedChannel(0x03E0);
    c.blue = MaskedChannel(0x001F);
  } else {
    c.red = MaskedChannel(0x00FF0000);
    c.green = MaskedChannel(0x0000FF00);
    c.blue = MaskedChannel(0x000000FF);
    c.alpha = MaskedChannel(0xFF000000);
    c.has_alpha = true;
  }
  return c;
}

// The 16- or 32-bit little-endian value of pixel x of a row.
std::uint32_t packed_pixel(const std::uint8_t* row, int x, int bits_per_pixel) {
  if (bits_per_pixel == 16) return static_cast<std::uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
  return static_cast<std::uint32_t>(row[4 * x]) |
         (static_cast<std::uint32_t>(row[4 * x + 1]) << 8) |
         (static_cast<std::uint32_t>(row[4 * x + 2]) << 16) |
         (static_cast<std::uint32_t>(row[4 * x + 3]) << 24);
}

// Plain rows, whose presence in the file was checked. A picture whose alpha channel is 0
// everywhere is opaque: the fourth byte of a 32-bit file is usually unused.
void decode_rows(const ByteReader& file, const BmpHeader& header, const std::vector<Argb>& palette,
                 Bitmap32& out) {
  const int bits = header.bits_per_pixel;
  const PixelChannels channels = bits == 16 || bits == 32 ? channels_of(header) : PixelChannels{};
  const long long stride = row_stride(header);
  bool any_alpha = false;
  for (long long file_row = 0; file_row < header.height; ++file_row) {
    const std::uint8_t* bytes = file.data() + header.pixels_offset + file_row * stride;
    auto row = out.row(picture_row(header, file_row));
    for (int x = 0; x < out.width(); ++x) {
      Argb colour;
      if (bits <= 8) {
        const long long bit = static_cast<long long>(x) * bits;
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        colour = palette[(bytes[bit / 8] >> shift) & ((1 << bits) - 1)];
      } else if (bits == 24) {
        colour = rgb(bytes[3 * x + 2], bytes[3 * x + 1], bytes[3 * x]);
      } else {
        const std::uint32_t pixel = packed_pixel(bytes, x, bits);
        const int alpha = channels.has_alpha ? channels.alpha.of(pixel) : 255;
        if (alpha) any_alpha = true;
        colour =
            argb(alpha, channels.red.of(pixel), channels.green.of(pixel), channels.blue.of(pixel));
      }
      row[static_cast<std::size_t>(x)] = colour;
    }
  }
  if (channels.has_alpha && !any_alpha) out.transform([](Argb c) { return with_alpha(c, 255); });
}

}  // namespace

Bitmap32 decode_bmp(std::string_view bytes) {
  const ByteReader file(bytes);
  const BmpHeader header = read_header(file);
  const bool run_length = is_run_length(header);
  check_picture_size(header.width, header.height, file.size(),
                     run_length ? PixelStorage::Compressed : PixelStorage::Plain);
  if (header.width == 0 || header.height == 0) {
    // No pixel rows at all, so they may start at the very end of the file.
    if (header.pixels_offset > file.size()) throw BadPicture{};
    return Bitmap32{};
  }
  if (header.pixels_offset >= file.size()) throw BadPicture{};
  if (!run_length && !holds_every_row(file, header)) throw BadPicture{};
  const std::vector<Argb> palette = read_palette(file, header);
  Bitmap32 out(static_cast<int>(header.width), static_cast<int>(header.height), kBlack);
  if (run_length) {
    decode_run_lengths(file, header, palette, out);
  } else {
    decode_rows(file, header, palette, out);
  }
  return out;
}

}  // namespace cdmenu::gfx::decoding
