#pragma once
// What the picture decoders share inside src/gfx (picture_files.hpp is the contract the rest
// of the program sees): the signals a decoder throws, a reader of the file's bytes that
// cannot read past them, the size check every decoder makes before it allocates a picture,
// and the decoders themselves, one file each.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/bitmap32.hpp"

namespace cdmenu::gfx::decoding {

// A picture that cannot be decoded; turned into FileOpenError naming the picture.
struct BadPicture {};

// A picture beyond the bounds of the load under way, with its size; turned into
// PictureTooLargeError.
struct PictureBeyondBounds {
  long long width;
  long long height;
};

// Little-endian numbers of a file's bytes; a read past the end is BadPicture.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  std::uint8_t u8(std::size_t at) const {
    if (at >= bytes_.size()) throw BadPicture{};
    return static_cast<std::uint8_t>(bytes_[at]);
  }
  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8));
  }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  // Unchecked access, for loops whose bounds were checked beforehand.
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }
  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// Whether the pixels are stored as they are, or compressed (which lets a small file declare
// a large picture).
enum class PixelStorage { Plain, Compressed };

// Checks the size a file declares against the bounds of the load under way, the sanity
// limits of picture_files.hpp and, for compressed pixels, the size of the file, before
// anything is allocated. A side of 0 passes: such a picture is empty, not damaged.
void check_picture_size(long long width, long long height, std::size_t file_bytes,
                        PixelStorage storage);

Bitmap32 decode_bmp(std::string_view bytes);   // bmp_decoder.cpp
Bitmap32 decode_gif(std::string_view bytes);   // gif_decoder.cpp
Bitmap32 decode_jpeg(std::string_view bytes);  // stb_guard.cpp
Bitmap32 decode_png(std::string_view bytes);   // stb_guard.cpp

}  // namespace cdmenu::gfx::decoding
