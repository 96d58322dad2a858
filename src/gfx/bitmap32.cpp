/*
 * Keeps a picture as one row-major array of pixels, whose length always matches the stored width
 * and height because the constructor and resize() set all three together. Rectangle operations are
 * first cut to the picture, and the loops then write through raw pointers without further checks.
 * Lines become blended rectangles, and opaque blended rectangles become plain fills. Both forms of
 * draw() end in one nearest-neighbour loop, where the draw mode of the source, not of the
 * destination, chooses between copying and blending, so it must be set on the source beforehand.
 */
#include "gfx/bitmap32.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace cdmenu::gfx {

Bitmap32::Bitmap32(int width, int height, Argb fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // One zero side makes both zero: a 5 x 0 request is stored as 0 x 0, so all empty pictures
  // compare equal.
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  pixels_.assign(static_cast<std::size_t>(width_) * height_, fill);
}

void Bitmap32::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  // assign() overwrites the old pixels as well, and it may move the storage, so spans taken from
  // row() must not be used afterwards.
  pixels_.assign(static_cast<std::size_t>(width_) * height_, kTransparent);
}

Argb Bitmap32::pixel(int x, int y) const {
  if (!contains(x, y)) {
    throw std::out_of_range("Bitmap32::pixel(" + std::to_string(x) + ", " + std::to_string(y) +
                            ") outside " + std::to_string(width_) + " x " +
                            std::to_string(height_));
  }
  // The cast comes before the multiplication so that the index is computed in std::size_t and not
  // in int.
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Bitmap32::set_pixel(int x, int y, Argb colour) {
  if (contains(x, y)) *at(x, y) = colour;
}

void Bitmap32::blend_pixel(int x, int y, Argb colour) {
  if (contains(x, y)) {
    Argb* p = at(x, y);
    *p = blend(colour, *p);
  }
}

std::span<Argb> Bitmap32::row(int y) {
  return {pixels_.data() + static_cast<std::size_t>(y) * width_, static_cast<std::size_t>(width_)};
}

std::span<const Argb> Bitmap32::row(int y) const {
  return {pixels_.data() + static_cast<std::size_t>(y) * width_, static_cast<std::size_t>(width_)};
}

void Bitmap32::clear(Argb colour) {
  std::fill(pixels_.begin(), pixels_.end(), colour);
}

namespace {

// The part of [x1, x2) x [y1, y2) inside 0..w x 0..h; empty when nothing is.
Rect clip(int x1, int y1, int x2, int y2, int w, int h) {
  // A rectangle wholly outside comes back inverted, not zeroed: x from 12 to 15 with w = 10 gives
  // left 12 and right 10. Callers must therefore test empty() before using width() or a pointer.
  Rect r{std::max(x1, 0), std::max(y1, 0), std::min(x2, w), std::min(y2, h)};
  return r;
}

}  // namespace

void Bitmap32::fill_rect(int x1, int y1, int x2, int y2, Argb colour) {
  const Rect r = clip(x1, y1, x2, y2, width_, height_);
  if (r.empty()) return;
  for (int y = r.top; y < r.bottom; ++y)
    std::fill(at(r.left, y), at(r.left, y) + r.width(), colour);
}

void Bitmap32::fill_rect_blended(int x1, int y1, int x2, int y2, Argb colour) {
  const int a = alpha_of(colour);
  if (a == 0) return;
  if (a == 255) return fill_rect(x1, y1, x2, y2, colour);
  const Rect r = clip(x1, y1, x2, y2, width_, height_);
  if (r.empty()) return;
  for (int y = r.top; y < r.bottom; ++y) {
    Argb* p = at(r.left, y);
    for (int i = 0; i < r.width(); ++i) p[i] = blend(colour, p[i]);
  }
}

void Bitmap32::hline(int x1, int x2, int y, Argb colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (x2 == INT_MAX) --x2;  // keep x2 + 1 in range
  // The inclusive end becomes an exclusive one: hline(7, 3, y, c) is swapped to 3..7 and fills 3
  // <= x < 8, five pixels.
  fill_rect_blended(x1, y, x2 + 1, y + 1, colour);
}

void Bitmap32::vline(int x, int y1, int y2, Argb colour) {
  if (y1 > y2) std::swap(y1, y2);
  // Nothing visible is lost here, since the largest possible row index is INT_MAX - 1.
  if (y2 == INT_MAX) --y2;
  fill_rect_blended(x, y1, x + 1, y2 + 1, colour);
}

void Bitmap32::draw(const Bitmap32& src, int x, int y) {
  draw(src, Rect{x, y, x + src.width_, y + src.height_}, src.bounds());
}

void Bitmap32::draw(const Bitmap32& src, const Rect& dst_rect, const Rect& src_rect) {
  // Without the copy, overlapping areas would read pixels this call had already written. The copy
  // carries the draw mode along and has another address, so the call nests only once.
  if (&src == this) {
    const Bitmap32 copy = src;
    draw(copy, dst_rect, src_rect);
    return;
  }
  if (dst_rect.empty() || src_rect.empty() || src.empty() || empty()) return;
  const Rect d =
      clip(dst_rect.left, dst_rect.top, dst_rect.right, dst_rect.bottom, width_, height_);
  if (d.empty()) return;
  // 64-bit values keep the products in the sampling formula from overflowing int.
  const long long sw = src_rect.width(), sh = src_rect.height();
  const long long dw = dst_rect.width(), dh = dst_rect.height();
  const bool blend_mode = src.draw_mode_ == DrawMode::Blend;

  // Source column for every destination column of the clipped rectangle (-1: none).
  std::vector<int> map_x(static_cast<std::size_t>(d.width()));
  for (int i = 0; i < d.width(); ++i) {
    // The offset counts from the unclipped rectangle, so cutting at an edge does not shift or
    // rescale the picture. It is never negative, because clipping only moves the left edge
    // rightwards.
    const long long dx = d.left + i - dst_rect.left;
    // Stretching 2 columns to 4 gives (1, 3, 5, 7) * 2 / 8, thus source columns 0, 0, 1, 1;
    // shrinking 4 to 2 gives 1 and 3.
    const long long sx = src_rect.left + ((2 * dx + 1) * sw) / (2 * dw);
    map_x[static_cast<std::size_t>(i)] = (sx >= 0 && sx < src.width_) ? static_cast<int>(sx) : -1;
  }
  for (int yy = d.top; yy < d.bottom; ++yy) {
    const long long dy = yy - dst_rect.top;
    const long long sy = src_rect.top + ((2 * dy + 1) * sh) / (2 * dh);
    // src_rect may reach beyond src; such rows are left as they were, just as columns marked -1
    // are.
    if (sy < 0 || sy >= src.height_) continue;
    const Argb* srow = src.pixels_.data() + static_cast<std::size_t>(sy) * src.width_;
    Argb* drow = at(d.left, yy);
    for (int i = 0; i < d.width(); ++i) {
      const int sx = map_x[static_cast<std::size_t>(i)];
      if (sx < 0) continue;
      drow[i] = blend_mode ? blend(srow[sx], drow[i]) : srow[sx];
    }
  }
}

void Bitmap32::set_alpha_from_mask(const Bitmap32& mask) {
  // Only the overlap counted from both top-left corners is visited, so the sizes may differ.
  const int w = std::min(width_, mask.width_);
  const int h = std::min(height_, mask.height_);
  for (int y = 0; y < h; ++y) {
    Argb* p = at(0, y);
    const Argb* m = mask.pixels_.data() + static_cast<std::size_t>(y) * mask.width_;
    for (int x = 0; x < w; ++x) p[x] = with_alpha(p[x], intensity(m[x]));
  }
}

std::string to_hex(Argb colour) {
  // Eight digits and the terminating zero.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(colour));
  return buf;
}

std::ostream& operator<<(std::ostream& os, const Bitmap32& b) {
  os << b.width() << " x " << b.height();
  if (b.width() * b.height() <= 256) {
    for (int y = 0; y < b.height(); ++y) {
      os << "\n ";
      for (int x = 0; x < b.width(); ++x) os << ' ' << to_hex(b.pixel(x, y));
    }
  } else {
    // More than 256 pixels means the picture is not empty, so neither corner read can throw.
    os << " (top-left " << to_hex(b.pixel(0, 0)) << ", bottom-right "
       << to_hex(b.pixel(b.width() - 1, b.height() - 1)) << ")";
  }
  return os;
}

std::string first_difference(const Bitmap32& a, const Bitmap32& b) {
  std::ostringstream os;
  if (a.width() != b.width() || a.height() != b.height()) {
    os << "size " << a.width() << " x " << a.height() << " vs " << b.width() << " x " << b.height();
    return os.str();
  }
  // The sizes are equal from here on, so every pixel() call is in range for both; the scan goes
  // row by row, and the topmost, then leftmost, difference is reported.
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        os << "pixel (" << x << ", " << y << "): " << to_hex(a.pixel(x, y)) << " vs "
           << to_hex(b.pixel(x, y));
        return os.str();
      }
    }
  }
  return "";
}

}  // namespace cdmenu::gfx
