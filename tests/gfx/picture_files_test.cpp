// Picture files: tiny files with known pixels, written byte by byte here (BMP, GIF) or by
// stb_image_write (JPEG), decoded pixel by pixel; our writers round-tripped; errors that
// name the file; absurd sizes refused before anything large is allocated.

#include "gfx/picture_files.hpp"

#include <gtest/gtest.h>

#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/temp_disc.hpp"
#include "text/errors.hpp"

namespace cdmenu::gfx {
namespace {

void put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A BMP file around the given pixel bytes (already in file order, rows padded).
struct Bmp {
  int width = 0;
  int height = 0;  // negative: top-down
  int bpp = 24;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> masks;    // after a 40-byte header (bit fields)
  std::uint32_t clr_used = 0;
  int header = 40;  // 12: core header
  std::string pixels;

  std::string bytes() const {
    std::string info;
    if (header == 12) {
      put32(info, 12);
      put16(info, static_cast<unsigned>(width));
      put16(info, static_cast<unsigned>(height));
      put16(info, 1);
      put16(info, static_cast<unsigned>(bpp));
    } else {
      put32(info, static_cast<std::uint32_t>(header));
      put32(info, static_cast<std::uint32_t>(width));
      put32(info, static_cast<std::uint32_t>(height));
      put16(info, 1);
      put16(info, static_cast<unsigned>(bpp));
      put32(info, compression);
      put32(info, static_cast<std::uint32_t>(pixels.size()));
      put32(info, 2835);
      put32(info, 2835);
      put32(info, clr_used);
      put32(info, 0);
      while (info.size() < static_cast<std::size_t>(header)) info.push_back('\0');
    }
    for (std::uint32_t m : masks) put32(info, m);
    for (std::uint32_t c : palette) {
      info.push_back(static_cast<char>(c & 0xFF));
      info.push_back(static_cast<char>((c >> 8) & 0xFF));
      info.push_back(static_cast<char>((c >> 16) & 0xFF));
      if (header != 12) info.push_back('\0');
    }
    std::string file = "BM";
    put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    put32(file, 0);
    put32(file, static_cast<std::uint32_t>(14 + info.size()));
    return file + info + pixels;
  }
};

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// A GIF whose LZW data holds only literal codes, with a clear code before the table would
// grow: an encoder independent of ours. `frames` are index lists of the full screen size.
std::string make_gif(int w, int h, const std::vector<std::uint32_t>& palette, int transparent,
                     const std::vector<std::vector<int>>& frames, const char* version = "GIF89a") {
  int bits = 1;
  while ((1u << bits) < palette.size()) ++bits;
  const int m = std::max(2, bits);
  std::string s = version;
  put16(s, static_cast<unsigned>(w));
  put16(s, static_cast<unsigned>(h));
  s.push_back(static_cast<char>(0x80 | 0x70 | (bits - 1)));
  s.push_back('\0');
  s.push_back('\0');
  for (std::size_t i = 0; i < (1u << bits); ++i) {
    const std::uint32_t c = i < palette.size() ? palette[i] : 0;
    s.push_back(static_cast<char>((c >> 16) & 0xFF));
    s.push_back(static_cast<char>((c >> 8) & 0xFF));
    s.push_back(static_cast<char>(c & 0xFF));
  }
  for (const auto& frame : frames) {
    if (transparent >= 0) {
      s += bytes({0x21, 0xF9, 0x04, 0x01, 0, 0, transparent, 0});
    }
    s.push_back(',');
    put16(s, 0);
    put16(s, 0);
    put16(s, static_cast<unsigned>(w));
    put16(s, static_cast<unsigned>(h));
    s.push_back('\0');
    s.push_back(static_cast<char>(m));
    std::string data;
    std::uint32_t acc = 0;
    int count = 0;
    auto put = [&](unsigned code) {
      acc |= code << count;
      count += m + 1;
      while (count >= 8) {
        data.push_back(static_cast<char>(acc & 0xFF));
        acc >>= 8;
        count -= 8;
      }
    };
    const unsigned clear = 1u << m;
    const std::size_t per_clear = (1u << m) - 2;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      if (i % per_clear == 0) put(clear);
      put(static_cast<unsigned>(frame[i]));
    }
    put(clear + 1);
    if (count) data.push_back(static_cast<char>(acc & 0xFF));
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      s.push_back(static_cast<char>(n));
      s.append(data, at, n);
    }
    s.push_back('\0');
  }
  s.push_back(';');
  return s;
}

// The folder the tests write their files in, removed when they end.
const test_support::TempDisc& scratch_folder() {
  static const test_support::TempDisc folder;
  return folder;
}

std::string temp_path(const std::string& name) {
  return scratch_folder().path(name).string();
}

void write(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// decode_picture must fail with FileOpenError naming `shown`.
void expect_refused(const std::string& data, const std::string& why) {
  try {
    (void)decode_picture(data, "cdmenu\\przycisk.bmp");
    ADD_FAILURE() << why << ": decoded";
  } catch (const FileOpenError& e) {
    EXPECT_EQ(e.file(), "cdmenu\\przycisk.bmp") << why;
  }
}

// ---- BMP -------------------------------------------------------------------------------------

TEST(Bmp, TwentyFourBitsBottomUpWithRowPadding) {
  Bmp b;
  b.width = 3;
  b.height = 2;
  // Bottom row first: (0,1) red, (1,1) green, (2,1) blue; then top row: white, black, grey.
  b.pixels = bytes(
      {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0});
  const Bitmap32 p = decode_picture(b.bytes(), "x.bmp");
  ASSERT_EQ(p.width(), 3);
  ASSERT_EQ(p.height(), 2);
  EXPECT_EQ(p.pixel(0, 0), kWhite);
  EXPECT_EQ(p.pixel(1, 0), kBlack);
  EXPECT_EQ(p.pixel(2, 0), rgb(128, 128, 128));
  EXPECT_EQ(p.pixel(0, 1), rgb(255, 0, 0));
  EXPECT_EQ(p.pixel(1, 1), rgb(0, 255, 0));
  EXPECT_EQ(p.pixel(2, 1), rgb(0, 0, 255));
  EXPECT_EQ(p.draw_mode(), DrawMode::Opaque);
}

TEST(Bmp, ThirtyTwoBitsTopDownKeepsItsAlpha) {
  Bmp b;
  b.width = 2;
  b.height = -2;
  b.bpp = 32;
  b.pixels = bytes({1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 10, 11, 12, 1});
  const Bitmap32 p = decode_picture(b.bytes(), "x.bmp");
  EXPECT_EQ(p.pixel(0, 0), argb(255, 3, 2, 1));
  EXPECT_EQ(p.pixel(1, 0), argb(0, 6, 5, 4));
  EXPECT_EQ(p.pixel(0, 1), argb(128, 9, 8, 7));
  EXPECT_EQ(p.pixel(1, 1), argb(1, 12, 11, 10));
}

TEST(Bmp, ThirtyTwoBitsWithTheFourthByteUnusedIsOpaque) {
  Bmp b;
  b.width = 2;
  b.height = 1;
  b.bpp = 32;
  b.pixels = bytes({1, 2, 3, 0, 4, 5, 6, 0});
  const Bitmap32 p = decode_picture(b.bytes(), "x.bmp");
  EXPECT_EQ(p.pixel(0, 0), rgb(3, 2, 1));
  EXPECT_EQ(p.pixel(1, 0), rgb(6, 5, 4));
}

TEST(Bmp, EightBitPalette) {
  Bmp b;
  b.width = 3;
  b.height = 2;
  b.bpp = 8;
  b.palette = {0x000000, 0xFF0000, 0x00FF00, 0x123456};
  b.clr_used = 4;
  b.pixels = bytes({3, 2, 1, 0, 0, 1, 9, 0});  // index 9 lies past the palette: black
  const Bitmap32 p = decode_picture(b.bytes(), "x.bmp");
  EXPECT_EQ(p.pixel(0, 0), rgb(0, 0, 0));
  EXPECT_EQ(p.pixel(1, 0), rgb(255, 0, 0));
  EXPECT_EQ(p.pixel(2, 0), kBlack);
  EXPECT_EQ(p.pixel(0, 1), rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(p.pixel(1, 1), rgb(0, 255, 0));
  EXPECT_EQ(p.pixel(2, 1), rgb(255, 0, 0));
}

TEST(Bmp, FourAndOneBitPalettes) {
  Bmp four;
  four.width = 3;
  four.height = 1;
  four.bpp = 4;
  four.palette = std::vector<std::uint32_t>(16, 0);
  four.palette[1] = 0x010101;
  four.palette[15] = 0xFFFFFF;
  four.pixels = bytes({0x1F, 0x10, 0, 0});
  const Bitmap32 p4 = decode_picture(four.bytes(), "x.bmp");
  EXPECT_EQ(p4.pixel(0, 0), rgb(1, 1, 1));
  EXPECT_EQ(p4.pixel(1, 0), kWhite);
  EXPECT_EQ(p4.pixel(2, 0), rgb(1, 1, 1));

  Bmp one;
  one.width = 10;
  one.height = 1;
  one.bpp = 1;
  one.palette = {0x0000FF, 0xFFFF00};
  one.pixels = bytes({0xA5, 0x40, 0, 0});  // 1010 0101 01
  const Bitmap32 p1 = decode_picture(one.bytes(), "x.bmp");
  const int bits[] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 1};
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(p1.pixel(x, 0), bits[x] ? rgb(255, 255, 0) : rgb(0, 0, 255)) << x;
}

TEST(Bmp, CoreHeaderWithThreeBytePalette) {
  Bmp b;
  b.header = 12;
  b.width = 2;
  b.height = 1;
  b.bpp = 8;
  b.palette = std::vector<std::uint32_t>(256, 0);
  b.palette[7] = 0xABCDEF;
  b.pixels = bytes({7, 0, 0, 0});
  const Bitmap32 p = decode_picture(b.bytes(), "x.bmp");
  EXPECT_EQ(p.pixel(0, 0), rgb(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(p.pixel(1, 0), kBlack);
}

TEST(Bmp, SixteenBitsFiveFiveFiveAndBitFields) {
  Bmp b;
  b.width = 2;
  b.height = 1;
  b.bpp = 16;
  b.pixels = bytes({0x00, 0x7C, 0x1F, 0x00});  // 5-5-5: red, blue
  const Bitmap32 p = decode_picture(b.bytes(), "x.bmp");
  EXPECT_EQ(p.pixel(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(p.pixel(1, 0), rgb(0, 0, 255));

  Bmp f = b;
  f.compression = 3;
  f.masks = {0xF800, 0x07E0, 0x001F};          // 5-6-5
  f.pixels = bytes({0xE0, 0x07, 0x10, 0x84});  // green; (16, 32, 16) of (31, 63, 31)
  const Bitmap32 q = decode_picture(f.bytes(), "x.bmp");
  EXPECT_EQ(q.pixel(0, 0), rgb(0, 255, 0));
  EXPECT_EQ(q.pixel(1, 0), rgb((16 * 255 + 15) / 31, (32 * 255 + 31) / 63, (16 * 255 + 15) / 31));
}

TEST(Bmp, RunLengthEncodedEightAndFourBits) {
  Bmp b;
  b.width = 4;
  b.height = 2;
  b.bpp = 8;
  b.compression = 1;
  b.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // Bottom row: 3 x index 1, then an absolute run of three 3s cut at the width; end of line.
  // Top row: delta 2 right, then 2 x index 2; end of bitmap.
  b.pixels = bytes({3, 1, 0, 3, 3, 3, 3, 0, 0, 0, 0, 2, 2, 0, 2, 2, 0, 1});
  const Bitmap32 p = decode_picture(b.bytes(), "x.bmp");
  EXPECT_EQ(p.pixel(0, 1), rgb(255, 0, 0));
  EXPECT_EQ(p.pixel(2, 1), rgb(255, 0, 0));
  EXPECT_EQ(p.pixel(3, 1), rgb(0, 0, 255));
  EXPECT_EQ(p.pixel(0, 0), kBlack);  // skipped by the delta
  EXPECT_EQ(p.pixel(1, 0), kBlack);
  EXPECT_EQ(p.pixel(2, 0), rgb(0, 255, 0));
  EXPECT_EQ(p.pixel(3, 0), rgb(0, 255, 0));

  Bmp four;
  four.width = 5;
  four.height = 1;
  four.bpp = 4;
  four.compression = 2;
  four.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  four.pixels = bytes({3, 0x12, 0, 3, 0x30, 0x20, 0, 1});  // 1 2 1, then absolute 3 0 2
  const Bitmap32 q = decode_picture(four.bytes(), "x.bmp");
  const Argb expect[] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(255, 0, 0), rgb(0, 0, 255), kBlack};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(q.pixel(x, 0), expect[x]) << x;
}

TEST(Bmp, OurWriterRoundTrips) {
  Bitmap32 pic(5, 3);
  std::mt19937 rng(5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) pic.set_pixel(x, y, rng());
  const std::string p24 = temp_path("rt24.bmp"), p32 = temp_path("rt32.bmp");
  write_bmp(pic, p24);
  write_bmp(pic, p32, BmpFormat::Argb32);
  const Bitmap32 a = load_picture(p24, "rt24.bmp");
  const Bitmap32 b = load_picture(p32, "rt32.bmp");
  Bitmap32 opaque = pic;
  opaque.transform([](Argb c) { return with_alpha(c, 255); });
  EXPECT_EQ(a, opaque) << first_difference(a, opaque);
  EXPECT_EQ(b, pic) << first_difference(b, pic);
  EXPECT_EQ(std::filesystem::file_size(p24), 54u + 3 * 16);  // rows of 15 bytes padded to 16
  std::filesystem::remove(p24);
  std::filesystem::remove(p32);
}

TEST(Bmp, BrokenFilesAreRefused) {
  Bmp good;
  good.width = 3;
  good.height = 2;
  good.pixels = std::string(24, '\0');
  const std::string file = good.bytes();
  ASSERT_NO_THROW((void)decode_picture(file, "x"));
  expect_refused(file.substr(0, file.size() - 4), "truncated pixel rows");
  expect_refused(file.substr(0, 20), "truncated header");
  expect_refused("", "empty");
  expect_refused("BM", "just the magic");
  expect_refused("GIF89a", "just the magic");
  expect_refused("\xFF\xD8\xFF\xE0 junk", "broken JPEG");
  expect_refused("hello, world", "not a picture");
  Bmp jpeg = good;
  jpeg.compression = 4;  // BI_JPEG
  expect_refused(jpeg.bytes(), "JPEG inside BMP");
  Bmp odd = good;
  odd.bpp = 7;
  expect_refused(odd.bytes(), "7 bits per pixel");
  Bmp rle_top = good;
  rle_top.bpp = 8;
  rle_top.compression = 1;
  rle_top.height = -2;
  expect_refused(rle_top.bytes(), "top-down RLE");
}

// A skin picture of no pixels loads as an empty picture, which draws nothing.
TEST(Bmp, ZeroWidthOrHeightIsAnEmptyPicture) {
  Bmp none;
  none.width = 0;
  none.height = 0;
  Bmp no_width = none;
  no_width.height = 2;
  Bmp no_height = none;
  no_height.width = 3;
  Bmp top_down = no_width;
  top_down.height = -2;
  Bmp stray_pixels = no_width;  // pixel bytes nobody asked for
  stray_pixels.pixels = std::string(24, '\x7F');
  Bmp core = none;
  core.header = 12;
  Bmp rle = no_height;
  rle.bpp = 8;
  rle.compression = 1;
  rle.palette = {0xFF0000};
  Bmp fields = no_width;
  fields.bpp = 32;
  fields.compression = 3;
  fields.masks = {0xFF0000, 0xFF00, 0xFF};
  for (const auto& [name, bmp] : {std::pair{"0 x 0", none},
                                  {"0 x 2", no_width},
                                  {"3 x 0", no_height},
                                  {"0 x 2 top-down", top_down},
                                  {"0 x 2 with pixel bytes", stray_pixels},
                                  {"core header 0 x 0", core},
                                  {"RLE8 3 x 0", rle},
                                  {"bit fields 0 x 2", fields}}) {
    const std::string file = bmp.bytes();
    // The pixel rows (none) begin at the very end of the file, where nothing is left to read.
    const auto pixels_at = static_cast<std::size_t>((file[10] & 0xFF) | (file[11] & 0xFF) << 8);
    if (bmp.pixels.empty()) {
      ASSERT_EQ(pixels_at, file.size()) << name;
    }
    try {
      const Bitmap32 p = decode_picture(file, "cdmenu\\przycisk.bmp");
      EXPECT_EQ(p.width(), 0) << name;
      EXPECT_EQ(p.height(), 0) << name;
      EXPECT_EQ(p.draw_mode(), DrawMode::Opaque) << name;
    } catch (const FileOpenError&) {
      ADD_FAILURE() << name << ": refused";
    }
  }

  // What makes a BMP bad still does when it has no pixels.
  Bmp odd = no_width;
  odd.bpp = 7;
  expect_refused(odd.bytes(), "0 x 2 with 7 bits per pixel");
  Bmp negative = no_height;
  negative.width = -3;
  expect_refused(negative.bytes(), "-3 x 0");
  Bmp tall = no_width;
  tall.height = kMaxPictureSide + 1;
  expect_refused(tall.bytes(), "0 x 16385");
  std::string past_end = none.bytes();
  past_end[10] = static_cast<char>(past_end.size() + 1);  // pixel rows after the end of the file
  expect_refused(past_end, "0 x 0 with its pixel rows past the end");
}

TEST(PictureFiles, AnEmptySkinDrawsNothing) {
  Bmp none;
  const Bitmap32 skin = decode_picture(none.bytes(), "cdmenu\\dprzycisk.bmp");
  const Bitmap32 mask = decode_picture(none.bytes(), "cdmenu\\dprzycisk_alfa.bmp");
  Bitmap32 panel(40, 20, rgb(1, 2, 3));
  panel.set_pixel(5, 5, argb(7, 8, 9, 10));
  const Bitmap32 before = panel;
  panel.draw(skin, 3, 4);
  // Stretched as the title band is, from where the strip of a real skin would be.
  panel.draw(skin, Rect{10, 10, 37, 20}, Rect{20, 0, 51, 32});
  panel.draw(skin, panel.bounds(), skin.bounds());
  panel.set_alpha_from_mask(mask);
  EXPECT_EQ(panel, before) << first_difference(panel, before);

  Bitmap32 onto_empty = skin;
  onto_empty.draw(before, 0, 0);
  onto_empty.draw(before, Rect{0, 0, 5, 5}, before.bounds());
  onto_empty.set_alpha_from_mask(before);
  EXPECT_TRUE(onto_empty.empty());
}

TEST(Bmp, AbsurdSizesAreRefusedWithoutAllocating) {
  const auto start = std::chrono::steady_clock::now();
  Bmp huge;
  huge.width = 100000;
  huge.height = 100000;
  huge.pixels = std::string(64, '\0');
  expect_refused(huge.bytes(), "100000 x 100000");
  Bmp side = huge;
  side.width = 16385;
  side.height = 1;
  expect_refused(side.bytes(), "wider than 16384");
  Bmp big = huge;
  big.width = 16384;
  big.height = 16384;
  expect_refused(big.bytes(), "16384 x 16384 pixels in 64 bytes");
  Bmp rle = huge;
  rle.width = 16000;
  rle.height = 16000;
  rle.bpp = 8;
  rle.compression = 1;
  rle.palette = {0};
  rle.pixels = bytes({0, 1});
  expect_refused(rle.bytes(), "RLE 16000 x 16000 in a few bytes");
  Bmp negative = huge;
  negative.width = -5;
  negative.height = 2;
  expect_refused(negative.bytes(), "negative width");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

// ---- GIF -------------------------------------------------------------------------------------

TEST(Gif, TransparentIndexBecomesAlphaZero) {
  const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  const std::string gif = make_gif(3, 2, palette, 2, {{0, 1, 2, 3, 2, 0}});
  const Bitmap32 p = decode_picture(gif, "maska.gif");
  ASSERT_EQ(p.width(), 3);
  ASSERT_EQ(p.height(), 2);
  EXPECT_EQ(p.pixel(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(p.pixel(1, 0), rgb(0, 255, 0));
  EXPECT_EQ(alpha_of(p.pixel(2, 0)), 0);
  EXPECT_EQ(p.pixel(0, 1), kWhite);
  EXPECT_EQ(alpha_of(p.pixel(1, 1)), 0);
  EXPECT_EQ(p.pixel(2, 1), rgb(255, 0, 0));
}

TEST(Gif, WithoutTransparencyEverythingIsOpaqueAndOnlyTheFirstFrameCounts) {
  std::vector<std::uint32_t> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 0x010101);
  std::vector<int> first(20 * 15), second(20 * 15, 7);
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<int>(i % 256);
  const std::string gif = make_gif(20, 15, palette, -1, {first, second}, "GIF87a");
  const Bitmap32 p = decode_picture(gif, "x.gif");
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) {
      const int v = (y * 20 + x) % 256;
      ASSERT_EQ(p.pixel(x, y), rgb(v, v, v)) << x << "," << y;
    }
}

TEST(Gif, OurWriterRoundTripsExactColoursAndTransparency) {
  Bitmap32 pic(37, 23, rgb(10, 20, 30));
  for (int x = 0; x < 37; ++x) pic.set_pixel(x, 5, rgb(250, 0, x));
  pic.fill_rect(0, 10, 37, 14, argb(0, 1, 2, 3));
  pic.set_pixel(3, 3, argb(127, 9, 9, 9));  // below 128: transparent
  pic.set_pixel(4, 3, argb(128, 9, 9, 9));  // 128 and up: opaque
  const std::string path = temp_path("rt.gif");
  write_gif(pic, path);
  const Bitmap32 back = load_picture(path, "rt.gif");
  ASSERT_EQ(back.width(), 37);
  ASSERT_EQ(back.height(), 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const Argb c = pic.pixel(x, y);
      if (alpha_of(c) < 128) {
        ASSERT_EQ(alpha_of(back.pixel(x, y)), 0) << x << "," << y;
      } else {
        ASSERT_EQ(back.pixel(x, y), with_alpha(c, 255)) << x << "," << y;
      }
    }
  std::filesystem::remove(path);
}

TEST(Gif, OurWriterHandlesLongDataAndManyColours) {
  // 300 x 200 random pixels of 200 colours: the LZW table fills and is cleared many times.
  Bitmap32 pic(300, 200);
  std::mt19937 rng(8);
  std::vector<Argb> colours;
  for (int i = 0; i < 200; ++i) colours.push_back(with_alpha(rng(), 255));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) pic.set_pixel(x, y, colours[rng() % (x < 150 ? 200 : 3)]);
  EXPECT_EQ(decode_picture(encode_gif(pic), "x.gif"), pic);

  // A smooth gradient of 65536 colours: quantised to 256, each pixel near its colour.
  Bitmap32 grad(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) grad.set_pixel(x, y, rgb(x, y, (x + y) / 2));
  const Bitmap32 q = decode_picture(encode_gif(grad), "x.gif");
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const Argb a = grad.pixel(x, y), b = q.pixel(x, y);
      ASSERT_EQ(alpha_of(b), 255);
      ASSERT_LE(std::abs(red_of(a) - red_of(b)) + std::abs(green_of(a) - green_of(b)) +
                    std::abs(blue_of(a) - blue_of(b)),
                60)
          << x << "," << y << " " << to_hex(a) << " " << to_hex(b);
    }

  // One colour and an empty picture.
  EXPECT_EQ(decode_picture(encode_gif(Bitmap32(1, 1, kWhite)), "x.gif"), Bitmap32(1, 1, kWhite));
  const Bitmap32 empty = decode_picture(encode_gif(Bitmap32()), "x.gif");
  ASSERT_EQ(empty.width(), 1);
  EXPECT_EQ(alpha_of(empty.pixel(0, 0)), 0);
}

TEST(Gif, AbsurdScreenSizeIsRefused) {
  std::string gif = make_gif(2, 2, {0, 0xFFFFFF}, -1, {{0, 1, 1, 0}});
  gif[6] = gif[7] = gif[8] = gif[9] = static_cast<char>(0xFF);  // 65535 x 65535
  expect_refused(gif, "65535 x 65535 GIF");
  gif[6] = 0x00;  // 16128 x 16128 in a few dozen bytes
  gif[7] = 0x3F;
  gif[8] = 0x00;
  gif[9] = 0x3F;
  expect_refused(gif, "16128 x 16128 GIF");
  gif[7] = 0x10;  // 4096 x 2048: 8 Mpixels in a few dozen bytes
  gif[9] = 0x08;
  expect_refused(gif, "4096 x 2048 GIF in a tiny file");
}

TEST(Gif, ZeroSizeLogicalScreenIsAnEmptyPicture) {
  const std::string two_by_two = make_gif(2, 2, {0, 0xFFFFFF}, -1, {{0, 1, 1, 0}});
  for (auto [w, h] : {std::pair{0, 0}, {0, 2}, {2, 0}}) {
    std::string gif = two_by_two;
    gif[6] = static_cast<char>(w);
    gif[8] = static_cast<char>(h);
    const Bitmap32 p = decode_picture(gif, "cdmenu\\pustka.gif");
    EXPECT_TRUE(p.width() == 0 && p.height() == 0) << w << " x " << h << " gave " << p;
  }
  // The 2 x 2 image on the empty screen is still read: a code it cannot hold is an error.
  std::string broken = two_by_two;
  broken[6] = broken[8] = 0;
  const std::size_t data = broken.size() - 6;  // sub-block of 3 bytes, its end, the trailer
  ASSERT_EQ(broken[data], 3) << "the image's only sub-block";
  ASSERT_EQ(broken[data + 1], 0x44) << "3-bit codes: clear (4), 0, then the low bits of 1";
  broken[data + 1] = 0x7C;  // the first code after the clear code becomes 7
  expect_refused(broken, "0 x 0 GIF whose image has a code past the table");
  expect_refused(bytes({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, ';'}),
                 "0 x 0 GIF with no image before the trailer");
}

// ---- JPEG and PNG ----------------------------------------------------------------------------

std::string jpeg_of(const Bitmap32& pic) {
  std::vector<unsigned char> rgb_bytes;
  for (Argb c : pic.pixels()) {
    rgb_bytes.push_back(static_cast<unsigned char>(red_of(c)));
    rgb_bytes.push_back(static_cast<unsigned char>(green_of(c)));
    rgb_bytes.push_back(static_cast<unsigned char>(blue_of(c)));
  }
  std::string out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
      },
      &out, pic.width(), pic.height(), 3, rgb_bytes.data(), 100);
  return out;
}

TEST(Jpeg, DecodesOpaqueAndCloseToTheColours) {
  Bitmap32 pic(32, 16, rgb(200, 30, 40));
  pic.fill_rect(16, 0, 32, 16, rgb(20, 90, 220));
  const std::string path = temp_path("ikona.jpg");
  write(path, jpeg_of(pic));
  const Bitmap32 p = load_picture(path, "programy\\x\\ikona.jpg");
  ASSERT_EQ(p.width(), 32);
  ASSERT_EQ(p.height(), 16);
  for (Argb c : p.pixels()) ASSERT_EQ(alpha_of(c), 255);
  for (auto [x, expect] : {std::pair{3, rgb(200, 30, 40)}, {28, rgb(20, 90, 220)}}) {
    const Argb got = p.pixel(x, 8);
    EXPECT_NEAR(red_of(got), red_of(expect), 4) << x;
    EXPECT_NEAR(green_of(got), green_of(expect), 4) << x;
    EXPECT_NEAR(blue_of(got), blue_of(expect), 4) << x;
  }
  std::filesystem::remove(path);
}

// A JPEG written bit by bit: one grey component of 8 x 8 blocks, quantisation table 0 with
// every entry `quantiser`, the Huffman tables given, one scan of `bits`, then EOI.
struct Jpeg {
  int frame = 0xC0;  // baseline; 0xC2 progressive
  int width = 8;
  int height = 8;
  int quantiser = 1;
  bool sixteen_bit_quantiser = false;
  std::vector<std::string> huffman;  // DHT payloads, from huffman_table()
  int scan_tables = 0x00;            // DC table << 4 | AC table
  int spectral_end = 63;
  int successive = 0;  // high << 4 | low
  std::string bits;    // the entropy-coded bits as '0' and '1'; anything else is ignored

  static void segment(std::string& s, int marker, const std::string& payload) {
    s += gfx::bytes({0xFF, marker, static_cast<int>((payload.size() + 2) >> 8),
                     static_cast<int>((payload.size() + 2) & 0xFF)});
    s += payload;
  }
  // Codes given as (length, symbol) in order of length: canonical codes from all zeros up.
  static std::string huffman_table(int class_and_id,
                                   std::initializer_list<std::pair<int, int>> codes) {
    std::string counts(16, '\0'), symbols;
    for (auto [length, symbol] : codes) {
      ++counts[static_cast<std::size_t>(length - 1)];
      symbols.push_back(static_cast<char>(symbol));
    }
    return static_cast<char>(class_and_id) + counts + symbols;
  }
  std::string entropy_coded() const {
    std::string out;
    int acc = 0, count = 0;
    auto put_byte = [&](int b) {
      out.push_back(static_cast<char>(b));
      if (b == 0xFF) out.push_back('\0');  // stuffed, as a data byte
    };
    for (char c : bits) {
      if (c != '0' && c != '1') continue;
      acc = acc << 1 | (c - '0');
      if (++count == 8) {
        put_byte(acc);
        acc = count = 0;
      }
    }
    if (count) put_byte(acc << (8 - count) | ((1 << (8 - count)) - 1));  // padded with ones
    return out;
  }
  std::string bytes() const {
    std::string s = "\xFF\xD8";
    std::string dqt(1, sixteen_bit_quantiser ? '\x10' : '\0');
    for (int i = 0; i < 64; ++i) {
      if (sixteen_bit_quantiser) dqt.push_back(static_cast<char>(quantiser >> 8));
      dqt.push_back(static_cast<char>(quantiser & 0xFF));
    }
    segment(s, 0xDB, dqt);
    segment(s, frame,
            gfx::bytes({8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1, 0x11, 0}));
    for (const std::string& table : huffman) segment(s, 0xC4, table);
    segment(s, 0xDA, gfx::bytes({1, 1, scan_tables, 0, spectral_end, successive}));
    return s + entropy_coded() + "\xFF\xD9";
  }
};

std::string repeated(const std::string& bits, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += bits;
  return out;
}

// Damaged scans on which stb_image 2.27 as shipped has undefined behaviour (a shift past 31
// bits, a signed overflow; the sanitizer build stops on them) decode to a picture of their
// size, as the damage is in the pixels only.
TEST(Jpeg, DamagedScansDecodeWithoutUndefinedBehaviour) {
  const std::string dc_15_bits = Jpeg::huffman_table(0x00, {{1, 15}});  // "0": 15 bits follow
  const std::string ac_end_of_block = Jpeg::huffman_table(0x10, {{1, 0x00}});

  // The first grow of the bit buffer takes 32 bits and stops short of EOI; the next stops at
  // it with no bits left. Taking 15 magnitude bits then left -15 bits and the next grow
  // shifted by 39.
  Jpeg magnitude_past_marker;
  magnitude_past_marker.huffman = {dc_15_bits, Jpeg::huffman_table(0x10, {{16, 0x0F}})};
  magnitude_past_marker.bits = "0 111111111111111  0000000000000000";

  // The same through the fast AC path: after a 16-bit zero run (ZRL) the buffer is empty at
  // EOI and the 8 bits of code "0" and its magnitude left -8 bits: a shift by 32.
  Jpeg fast_ac_past_marker;
  fast_ac_past_marker.huffman = {dc_15_bits, Jpeg::huffman_table(0x10, {{1, 0x07}, {16, 0xF0}})};
  fast_ac_past_marker.bits = "0 111111111111111  1000000000000000";

  // Two DC differences of 32767 times a 16-bit quantiser of 65535: past the int range.
  Jpeg dc_times_quantiser;
  dc_times_quantiser.width = 16;
  dc_times_quantiser.quantiser = 65535;
  dc_times_quantiser.sixteen_bit_quantiser = true;
  dc_times_quantiser.huffman = {dc_15_bits, ac_end_of_block};
  dc_times_quantiser.bits = repeated("0 111111111111111 0 ", 2);

  // 65538 DC differences of 32767 add up past the int range (16384 x 264: 67584 blocks).
  Jpeg dc_sum;
  dc_sum.width = 16384;
  dc_sum.height = 264;
  dc_sum.huffman = {dc_15_bits, ac_end_of_block};
  dc_sum.bits = repeated("0 111111111111111 0 ", 67584);

  // Progressive: the DC of the first scan is scaled by 2^13, past the int range by block 9.
  Jpeg progressive_dc;
  progressive_dc.frame = 0xC2;
  progressive_dc.width = 128;
  progressive_dc.huffman = {dc_15_bits};
  progressive_dc.spectral_end = 0;
  progressive_dc.successive = 13;
  progressive_dc.bits = repeated("0 111111111111111 ", 16);

  for (const auto& [name, jpeg] :
       {std::pair{"magnitude bits past the marker", magnitude_past_marker},
        {"fast AC bits past the marker", fast_ac_past_marker},
        {"DC times a 16-bit quantiser", dc_times_quantiser},
        {"sum of DC differences", dc_sum},
        {"progressive DC scaled", progressive_dc}}) {
    try {
      const Bitmap32 p = decode_picture(jpeg.bytes(), "programy\\x\\ikona.jpg");
      EXPECT_EQ(p.width(), jpeg.width) << name;
      EXPECT_EQ(p.height(), jpeg.height) << name;
      EXPECT_EQ(alpha_of(p.pixel(0, 0)), 255) << name;
    } catch (const FileOpenError&) {
      ADD_FAILURE() << name << ": refused";
    }
  }
}

// A scan may name Huffman tables the file never defined. They read as empty, every
// coefficient 0: flat mid grey, not whatever the heap held before.
TEST(Jpeg, TablesNeverDefinedReadAsEmpty) {
  // First a file that does define tables 3, which the second one names but does not define.
  Jpeg defines;
  defines.huffman = {Jpeg::huffman_table(0x03, {{1, 15}}), Jpeg::huffman_table(0x13, {{1, 0x00}})};
  defines.scan_tables = 0x33;
  defines.bits = "0 000000000000000 0";
  const Bitmap32 dark = decode_picture(defines.bytes(), "x.jpg");
  ASSERT_LT(red_of(dark.pixel(0, 0)), 100) << dark;

  Jpeg names_undefined = defines;
  names_undefined.huffman.clear();
  names_undefined.bits = "01011010 10100101 01011010";
  const Bitmap32 p = decode_picture(names_undefined.bytes(), "x.jpg");
  EXPECT_EQ(p, Bitmap32(8, 8, rgb(128, 128, 128)))
      << first_difference(p, Bitmap32(8, 8, rgb(128, 128, 128)));
}

std::string source_file(const std::string& relative) {
  std::ifstream in(std::string(CDMENU_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input on which the fuzzer found the shift past 31 bits: its scan runs out after a
// marker. What stb reads then is refused.
TEST(Jpeg, TheFuzzersHuffmanBitsRunOutFile) {
  expect_refused(source_file("fuzz/regressions/pictures/jpeg_huffman_bits_run_out.jpg"),
                 "the fuzzer's JPEG");
}

// A progressive 16 x 16 grey JPEG of four scans: DC first (DC values 20, 35, -10, 5 of the
// four blocks at half scale), AC first (two coefficients of block 0), DC refinement (bits
// 1, 0, 1, 0) and AC refinement (corrections and one new coefficient of block 0), with a
// quantiser of 4. Each block's mean is 128 + 4 * DC / 8; only block 0 has any AC.
TEST(Jpeg, ProgressiveScansAllCount) {
  const Bitmap32 p = decode_picture(source_file("fuzz/corpus/pictures/progressive.jpg"), "x.jpg");
  ASSERT_EQ(p.width(), 16);
  ASSERT_EQ(p.height(), 16);
  const int dc[2][2] = {{2 * 20 + 1, 2 * 35}, {2 * -10 + 1, 2 * 5}};
  for (int by = 0; by < 2; ++by) {
    for (int bx = 0; bx < 2; ++bx) {
      int sum = 0, low = 255, high = 0;
      for (int y = 8 * by; y < 8 * by + 8; ++y) {
        for (int x = 8 * bx; x < 8 * bx + 8; ++x) {
          const Argb c = p.pixel(x, y);
          ASSERT_EQ(c, rgb(red_of(c), red_of(c), red_of(c))) << x << "," << y;
          sum += red_of(c);
          low = std::min(low, red_of(c));
          high = std::max(high, red_of(c));
        }
      }
      EXPECT_NEAR(sum / 64.0, 128 + 4 * dc[by][bx] / 8.0, 0.5) << "block " << bx << "," << by;
      EXPECT_EQ(high > low, bx == 0 && by == 0) << "block " << bx << "," << by;
    }
  }
}

TEST(Png, OurWriterRoundTripsAllFourChannels) {
  Bitmap32 pic(7, 4);
  std::mt19937 rng(9);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) pic.set_pixel(x, y, rng());
  const std::string path = temp_path("rt.png");
  write_png(pic, path);
  EXPECT_EQ(load_picture(path, "rt.png"), pic);
  std::filesystem::remove(path);
}

// ---- errors ----------------------------------------------------------------------------------

TEST(PictureFiles, AMissingFileIsFileOpenErrorNamingTheShownName) {
  try {
    (void)load_picture("/nonexistent/dir/logo.bmp", "cdmenu\\logo.bmp");
    FAIL() << "loaded";
  } catch (const FileOpenError& e) {
    EXPECT_EQ(e.file(), "cdmenu\\logo.bmp");
    EXPECT_NE(std::string(e.what()).find("cdmenu\\logo.bmp"), std::string::npos) << e.what();
  }
  // A directory is not a picture either.
  EXPECT_THROW((void)load_picture(scratch_folder().root(), "dir"), FileOpenError);
}

// A FIFO on a disc (an ISO image can carry one) would wait for a writer for ever; the
// child is stopped by the alarm if the load waits.
TEST(PictureFilesDeathTest, AFifoIsRefusedAtOnce) {
  const std::string path = temp_path("fifo.bmp");
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        ::alarm(5);
        try {
          (void)load_picture(path, "cdmenu\\logo.bmp");
        } catch (const FileOpenError& e) {
          std::_Exit(e.file() == "cdmenu\\logo.bmp" ? 0 : 2);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
  std::filesystem::remove(path);
}

// A skin of a few kilobytes may declare 4096 x 4096 pixels; where the window shows at most
// 800 x 64 it is refused by its header, with its size and the largest it may have.
TEST(PictureFiles, APictureBeyondItsBoundsIsRefusedSayingItsSize) {
  Bmp rle;
  rle.width = 4096;
  rle.height = 4096;
  rle.bpp = 8;
  rle.compression = 1;
  rle.palette = {0xFFFFFF};
  for (int i = 0; i < 2500; ++i) rle.pixels += bytes({255, 0});
  rle.pixels += bytes({0, 1});
  const std::string path = temp_path("huge_skin.bmp");
  write(path, rle.bytes());
  try {
    (void)load_picture(path, "cdmenu\\przycisk.bmp", PictureBounds{800, 64});
    ADD_FAILURE() << "loaded";
  } catch (const PictureTooLargeError& e) {
    EXPECT_EQ(e.file(), "cdmenu\\przycisk.bmp");
    for (const char* part : {"cdmenu\\przycisk.bmp", "4096 x 4096", "800 x 64"}) {
      EXPECT_NE(e.text().find(part), std::string::npos) << e.text();
    }
  }
  Bmp fits;
  fits.width = 800;
  fits.height = 64;
  fits.bpp = 8;
  fits.compression = 1;
  fits.palette = {0xFFFFFF};
  fits.pixels = bytes({0, 1});
  write(path, fits.bytes());
  EXPECT_EQ(load_picture(path, "skin", PictureBounds{800, 64}).width(), 800);
  EXPECT_THROW((void)load_picture(path, "skin", PictureBounds{799, 64}), PictureTooLargeError);
  EXPECT_THROW((void)load_picture(path, "skin", PictureBounds{800, 63}), PictureTooLargeError);
  std::filesystem::remove(path);
}

TEST(PictureFiles, AFileThatIsNoPictureNamesTheShownName) {
  const std::string path = temp_path("not_a_picture.bmp");
  write(path, "plain text, not a bitmap");
  try {
    (void)load_picture(path, "cdmenu\\przycisk_alfa.bmp");
    FAIL() << "loaded";
  } catch (const FileOpenError& e) {
    EXPECT_EQ(e.file(), "cdmenu\\przycisk_alfa.bmp");
  }
  std::filesystem::remove(path);
}

TEST(PictureFiles, DamagedFilesAreDecodedOrRefusedNeverCrash) {
  // Valid files of every kind, then bytes changed at random and tails cut off: each result
  // is a picture within the limits or FileOpenError. (Run under the sanitiser build too.)
  std::vector<std::string> files;
  Bmp b24;
  b24.width = 7;
  b24.height = 5;
  b24.pixels = std::string(5 * 24, '\x55');
  files.push_back(b24.bytes());
  Bmp b8 = b24;
  b8.bpp = 8;
  b8.palette = {0x112233, 0x445566, 0x778899};
  b8.pixels = std::string(5 * 8, '\x01');
  files.push_back(b8.bytes());
  Bmp rle = b8;
  rle.compression = 1;
  rle.pixels = bytes({3, 1, 0, 3, 2, 2, 2, 0, 0, 0, 0, 2, 2, 1, 4, 2, 0, 0, 0, 1});
  files.push_back(rle.bytes());
  Bmp rle4 = rle;
  rle4.bpp = 4;
  rle4.compression = 2;
  files.push_back(rle4.bytes());
  Bmp fields;
  fields.width = 3;
  fields.height = 2;
  fields.bpp = 32;
  fields.compression = 3;
  fields.masks = {0xFF0000, 0xFF00, 0xFF};
  fields.pixels = std::string(24, '\x7F');
  files.push_back(fields.bytes());
  files.push_back(make_gif(6, 4, {0, 0xFF0000, 0xFF, 0xFFFFFF}, 1, {std::vector<int>(24, 3)}));
  Bitmap32 pic(16, 8, rgb(10, 200, 30));
  files.push_back(encode_gif(pic));
  files.push_back(jpeg_of(pic));
  std::mt19937 rng(10);
  int decoded = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string f = files[rng() % files.size()];
    const int changes = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < changes; ++i) f[rng() % f.size()] = static_cast<char>(rng());
    if (rng() % 4 == 0) f.resize(rng() % f.size());
    try {
      const Bitmap32 p = decode_picture(f, "x");
      ASSERT_LE(p.width(), kMaxPictureSide);
      ASSERT_LE(p.height(), kMaxPictureSide);
      ++decoded;
    } catch (const FileOpenError& e) {
      ASSERT_EQ(e.file(), "x");
      ++refused;
    }
  }
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

TEST(PictureFiles, WritingWhereNoFileCanBeMadeIsFileOpenError) {
  EXPECT_THROW(write_png(Bitmap32(1, 1), "/nonexistent/dir/x.png"), FileOpenError);
  EXPECT_THROW(write_gif(Bitmap32(1, 1), "/nonexistent/dir/x.gif"), FileOpenError);
  EXPECT_THROW(write_bmp(Bitmap32(1, 1), "/nonexistent/dir/x.bmp"), FileOpenError);
}

}  // namespace
}  // namespace cdmenu::gfx
