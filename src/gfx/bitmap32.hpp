#pragma once
// Bitmap32: the program's 32-bit picture. Width x height pixels
// of A, R, G, B (see colour.hpp), a font for the text drawn on it and a draw mode that says
// how the picture itself is drawn onto another one.
//
// Conventions, fixed for the whole module:
// - Coordinates: x grows to the right, y downwards, (0, 0) is the top-left pixel.
// - Rectangles are half-open: Rect{left, top, right, bottom} covers left <= x < right and
//   top <= y < bottom (as Graphics32's FillRect). Lines are the exception: both ends are
//   included (hline(x1, x2, y), vline(x, y1, y2)), and they may be given in either order.
// - Everything is clipped at the picture's edges; pixels outside it are never touched and
//   nothing throws for coordinates outside (except pixel(), which reads).
// - "Composited" means blend() of colour.hpp: source-over with the source's alpha,
//   Porter-Duff "merge" semantics for the resulting alpha. Over an opaque destination the
//   result is opaque and each of R, G, B is round((s * a + d * (255 - a)) / 255).
// - "Written" means the pixel becomes the colour, all four channels, unblended.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/colour.hpp"
#include "gfx/fonts.hpp"

namespace cdmenu::gfx {

// How a picture is drawn onto another one (draw()): copied, or composited with its own alpha.
enum class DrawMode { Opaque, Blend };

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Bitmap32 {
 public:
  // An empty picture (0 x 0), draw mode Opaque, font Arial 9 points regular.
  Bitmap32() = default;
  // A picture of the size with every pixel `fill` (default transparent black). Negative
  // sizes count as 0.
  Bitmap32(int width, int height, Argb fill = kTransparent);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  Rect bounds() const { return Rect{0, 0, width_, height_}; }

  // New size; every pixel becomes transparent black (0, 0, 0, 0), even when the size stays.
  // Font and draw mode are kept. Negative sizes count as 0.
  void resize(int width, int height);

  DrawMode draw_mode() const { return draw_mode_; }
  void set_draw_mode(DrawMode mode) { draw_mode_ = mode; }

  // The font of the text drawn on this picture (and measured for it).
  const Font& font() const { return font_; }
  Font& font() { return font_; }
  void set_font(Font font) { font_ = std::move(font); }

  // ---- pixels ---------------------------------------------------------------------------------
  // The pixel at (x, y); std::out_of_range outside the picture.
  Argb pixel(int x, int y) const;
  // Writes the colour (unblended); ignored outside the picture.
  void set_pixel(int x, int y, Argb colour);
  // Composites the colour over the pixel; ignored outside the picture.
  void blend_pixel(int x, int y, Argb colour);
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Raw rows for fast loops: row(y) has width() pixels; y must be inside.
  std::span<Argb> row(int y);
  std::span<const Argb> row(int y) const;
  const std::vector<Argb>& pixels() const { return pixels_; }

  // ---- filling and lines ----------------------------------------------------------------------
  // Every pixel written with the colour.
  void clear(Argb colour);
  // Writes the colour into x1 <= x < x2, y1 <= y < y2 (clipped; an empty rectangle does
  // nothing, the corners are not reordered).
  void fill_rect(int x1, int y1, int x2, int y2, Argb colour);
  void fill_rect(const Rect& r, Argb colour) {
    fill_rect(r.left, r.top, r.right, r.bottom, colour);
  }
  // Composites the colour over x1 <= x < x2, y1 <= y < y2 (clipped).
  void fill_rect_blended(int x1, int y1, int x2, int y2, Argb colour);
  void fill_rect_blended(const Rect& r, Argb colour) {
    fill_rect_blended(r.left, r.top, r.right, r.bottom, colour);
  }
  // Horizontal line on row y from x1 to x2 and vertical line on column x from y1 to y2, both
  // ends included, in either order. An opaque colour (A = 255) is written; a colour with
  // A < 255 is composited over the picture ("lines with alpha are composited over").
  void hline(int x1, int x2, int y, Argb colour);
  void vline(int x, int y1, int y2, Argb colour);

  // ---- drawing pictures -----------------------------------------------------------------------
  // Draws the whole of src with its top-left corner at (x, y), in src's draw mode: Opaque
  // copies src's pixels (all four channels), Blend composites them with their alpha. Clipped
  // at this picture's edges. Drawing a picture onto itself is allowed (it works on a copy).
  void draw(const Bitmap32& src, int x, int y);
  // Draws the part src_rect of src into dst_rect of this picture, in src's draw mode. When
  // the sizes differ the picture is stretched by nearest-neighbour sampling: destination
  // pixel (dx, dy) of the rectangle (counted from its corner) takes source pixel
  //   sx = src_rect.left + ((2 dx + 1) * src_rect.width()) / (2 * dst_rect.width())
  //   sy = src_rect.top  + ((2 dy + 1) * src_rect.height()) / (2 * dst_rect.height())
  // (the source pixel under the destination pixel's centre; equal sizes copy one to one).
  // Destination pixels outside this picture, or whose source pixel lies outside src, are
  // not drawn. Empty rectangles draw nothing.
  void draw(const Bitmap32& src, const Rect& dst_rect, const Rect& src_rect);

  // ---- per-pixel operations -------------------------------------------------
  // The alpha of each pixel becomes intensity() of the mask's pixel at the same place; R, G,
  // B stay. Pixels outside the mask's area keep their alpha.
  void set_alpha_from_mask(const Bitmap32& mask);
  // Every pixel p becomes f(p).
  template <class F>
  void transform(F f) {
    for (Argb& p : pixels_) p = f(p);
  }

  // ---- text in this picture's font (see fonts.hpp for the metrics) ----------------------------
  // Width of the text (Windows-1250 bytes): the sum of its glyphs' advances at the font's
  // normal size. Height: the font's cell height, whatever the text.
  int text_width(std::string_view cp1250) const;
  int text_height() const;
  // Plain text (antialiasing level 0): glyphs rasterised monochrome at the font's size; each
  // glyph pixel is written with the colour (all four channels), other pixels stay untouched.
  // (x, y) is the top-left corner of the text cell; the baseline is y + ascent. Glyph parts
  // that overhang the cell (a negative left bearing) are drawn; only the picture clips.
  void draw_text(int x, int y, std::string_view cp1250, Argb colour);
  // Antialiased text (level 4): the text is laid out at 16 times the font's point size
  // (pixel size = points_to_pixels(16 * points)) and rasterised monochrome without
  // smoothing; each 16 x 16 block of that drawing gives coverage = (set pixels * 255) >> 8
  // (0..255), and the colour is composited over pixel (x + i, y + j) of block (i, j) with
  // alpha = round(coverage * A / 255). The drawing's top-left corner is the text cell's, so
  // nothing is drawn above y or left of x (as Graphics32 does, parts of glyphs left of the
  // cell or above it are cut off).
  void draw_text_antialiased(int x, int y, std::string_view cp1250, Argb colour);

  // Same size and same pixels (font and draw mode are not compared).
  friend bool operator==(const Bitmap32& a, const Bitmap32& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
  }

 private:
  Argb* at(int x, int y) { return &pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  int width_ = 0;
  int height_ = 0;
  std::vector<Argb> pixels_;
  DrawMode draw_mode_ = DrawMode::Opaque;
  Font font_{};
};

// Hexadecimal AARRGGBB, e.g. "FF5B5B5B".
std::string to_hex(Argb colour);
// "W x H" and, for pictures of at most 256 pixels, every pixel row by row; larger pictures
// print their size and two corner pixels only.
std::ostream& operator<<(std::ostream& os, const Bitmap32& b);
// Describes the first pixel where two pictures differ ("" when equal): for test messages.
std::string first_difference(const Bitmap32& a, const Bitmap32& b);

}  // namespace cdmenu::gfx
