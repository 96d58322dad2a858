#pragma once
// Picture files: reading the disc's BMP, GIF and JPEG pictures (and PNG) into Bitmap32, and
// writing PNG, BMP and GIF files of our own (the sample disc, the tool, test output).
//
// Reading:
// - The format is recognised by the file's first bytes, not by its name.
// - BMP (our own decoder): the core (OS/2 1.x, 12-byte) and Windows headers (40, 52, 56,
//   108, 124 bytes); 1, 4, 8 bits with palette, 16 (5-5-5 or bit fields), 24 and 32 bits;
//   uncompressed, RLE8, RLE4 and bit fields; bottom-up and top-down. Pixels are opaque
//   (A = 255) except in 32-bit files whose fourth byte (or alpha bit field) is not 0
//   everywhere: then that byte is the alpha (a 32-bit file whose fourth bytes are all 0 is
//   opaque, as the fourth byte is usually unused). Pixels an RLE file skips are opaque
//   black; palette indices beyond the palette are opaque black.
// - GIF (our own decoder; 87a and 89a, interlaced or not): the first image, placed on the
//   logical screen; pixels of its transparent index (from the Graphic Control Extension
//   before it) and screen pixels the image does not cover are transparent black
//   (0, 0, 0, 0); every other pixel is opaque. Image data that ends early leaves the
//   remaining pixels transparent; a code that cannot be decoded is an error.
// - JPEG (stb_image; baseline and progressive): opaque. (Huffman tables are checked
//   first: stb_image 2.27 overruns a table on a damaged file. Our copy of stb_image in
//   third_party/stb mends its undefined behaviour on damaged scans.)
// - PNG (stb_image): with its own alpha.
// - A BMP that declares a width or height of 0, or a GIF whose logical screen does, is an
//   empty picture (0 x 0), not an error; it draws nothing.
// - Sanity limits, checked before anything large is allocated: width and height at most
//   kMaxPictureSide (16384), at most kMaxPicturePixels pixels, and the file must
//   be able to hold the picture it declares: an uncompressed BMP must contain all its pixel
//   rows; a compressed picture (RLE BMP, GIF, JPEG, PNG) may declare at most
//   4096 pixels per byte of file, or 4 Mpixels, whichever is larger.
// A file that cannot be opened, read or decoded, or breaks a limit, is FileOpenError naming
// `shown_name` (the name as the program formed it, e.g. "cdmenu\logo.bmp"). Only regular
// files are read, and the open does not wait: a FIFO or a device on a disc is refused at once.
//
// Writing throws FileOpenError naming the path when the file cannot be written. The writers
// are a library of their own, cdmenu_picture_writers (src/gfx/writers/): the tool, the sample
// disc's pictures and the tests link it; the menu, which writes no picture, does not.

#include <cstddef>
#include <string>
#include <string_view>

#include "gfx/bitmap32.hpp"

namespace cdmenu::gfx {

inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

// The largest picture a place of the window can use.
struct PictureBounds {
  int width;
  int height;
};

// The picture in the file at fs_path. The result's draw mode is Opaque and its font the
// default one.
Bitmap32 load_picture(const std::string& fs_path, const std::string& shown_name);
// The same for a picture that must fit `bounds`: a larger one is PictureTooLargeError,
// found from the file's header before its pixels take any memory.
Bitmap32 load_picture(const std::string& fs_path, const std::string& shown_name,
                      PictureBounds bounds);
// The same, from the file's bytes already in memory.
Bitmap32 decode_picture(std::string_view bytes, const std::string& shown_name);

// PNG with all four channels.
void write_png(const Bitmap32& picture, const std::string& fs_path);

enum class BmpFormat {
  Rgb24,   // 24 bits per pixel, alpha dropped
  Argb32,  // 32 bits per pixel (BI_RGB), the fourth byte is the alpha
};
// An uncompressed bottom-up BMP with a 40-byte header.
void write_bmp(const Bitmap32& picture, const std::string& fs_path,
               BmpFormat format = BmpFormat::Rgb24);

// A GIF89a with one image and a global palette of at most 256 colours. Pixels with alpha
// below 128 become the transparent index; the others keep their R, G, B exactly when the
// picture has few enough distinct colours (255 with transparency, 256 without), otherwise
// they get the nearest colour of a median-cut palette (no dithering). An empty picture is
// written as 1 x 1 transparent.
void write_gif(const Bitmap32& picture, const std::string& fs_path);
// The GIF file's bytes.
std::string encode_gif(const Bitmap32& picture);

}  // namespace cdmenu::gfx
