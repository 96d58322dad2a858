#pragma once
// 32-bit colours of the program's pictures: four 8-bit channels A, R, G, B packed as
// 0xAARRGGBB; A = 255 is opaque, A = 0 fully transparent. Colours are not premultiplied.
//
// The exact integer arithmetic of every pixel operation lives here, so that the pictures,
// the text renderer and the tests all agree on it.

#include <cstdint>

namespace cdmenu::gfx {

using Argb = std::uint32_t;

constexpr Argb argb(int a, int r, int g, int b) {
  return (static_cast<Argb>(a & 0xFF) << 24) | (static_cast<Argb>(r & 0xFF) << 16) |
         (static_cast<Argb>(g & 0xFF) << 8) | static_cast<Argb>(b & 0xFF);
}
// An opaque colour (A = 255).
constexpr Argb rgb(int r, int g, int b) {
  return argb(255, r, g, b);
}

constexpr int alpha_of(Argb c) {
  return static_cast<int>(c >> 24);
}
constexpr int red_of(Argb c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int green_of(Argb c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blue_of(Argb c) {
  return static_cast<int>(c & 0xFF);
}

// The same colour with another alpha.
constexpr Argb with_alpha(Argb c, int a) {
  return (c & 0x00FFFFFFu) | (static_cast<Argb>(a & 0xFF) << 24);
}

inline constexpr Argb kTransparent = 0x00000000u;
inline constexpr Argb kBlack = 0xFF000000u;
inline constexpr Argb kWhite = 0xFFFFFFFFu;

// x / 255 rounded to the nearest integer, for 0 <= x <= 255 * 255 * 255. (x / 255 never has
// a fraction of exactly one half, so "nearest" needs no tie rule.)
constexpr int div255_round(int x) {
  return (x + 127) / 255;
}

// ---- compositing -----------------------------------------------------------------------------
//
// Source-over with the source's alpha a (0..255), on colours that are not premultiplied
// ("merge" in Graphics32's words). The one rule of the whole module:
//
//   a = 0                    -> the destination, unchanged (all four channels);
//   a = 255                  -> the source, unchanged (all four channels);
//   destination alpha = 255  -> each of R, G, B = round((s * a + d * (255 - a)) / 255),
//                               A = 255 (source-over, rounded to nearest);
//   otherwise (a translucent destination, d_a < 255), Porter-Duff "over":
//       A = a + round(d_a * (255 - a) / 255)
//       c = round((s * a * 255 + d * d_a * (255 - a)) / (a * 255 + d_a * (255 - a)))
//           per R, G, B (the exact weighted mean, rounded once).
//
// The last case reduces to the third when d_a = 255, so the rule has no seam; over a fully
// transparent destination the result is the source itself.
constexpr Argb blend(Argb src, Argb dst) {
  const int a = alpha_of(src);
  if (a == 0) return dst;
  if (a == 255) return src;
  const int da = alpha_of(dst);
  const int na = 255 - a;
  if (da == 255) {
    return argb(255, div255_round(red_of(src) * a + red_of(dst) * na),
                div255_round(green_of(src) * a + green_of(dst) * na),
                div255_round(blue_of(src) * a + blue_of(dst) * na));
  }
  const int out_a = a + div255_round(da * na);
  const int ws = a * 255;   // weight of the source channel
  const int wd = da * na;   // weight of the destination channel
  const int den = ws + wd;  // > 0, as a > 0
  auto ch = [&](int s, int d) { return (s * ws + d * wd + den / 2) / den; };
  return argb(out_a, ch(red_of(src), red_of(dst)), ch(green_of(src), green_of(dst)),
              ch(blue_of(src), blue_of(dst)));
}

// blend() with the source's alpha first scaled by an extra opacity m (0..255):
// alpha = round(A * m / 255). Used for antialiased text (m = coverage).
constexpr Argb blend_scaled(Argb src, Argb dst, int m) {
  return blend(with_alpha(src, div255_round(alpha_of(src) * m)), dst);
}

// ---- the pixel operations of the category pictures -------------------------

// Each of A, R, G, B: (x * y) >> 8. White x white gives 254.
constexpr Argb modulate(Argb x, Argb y) {
  return argb((alpha_of(x) * alpha_of(y)) >> 8, (red_of(x) * red_of(y)) >> 8,
              (green_of(x) * green_of(y)) >> 8, (blue_of(x) * blue_of(y)) >> 8);
}

// Each of A, R, G, B: (x * w + y * (255 - w)) / 255 rounded to nearest; w = 255 gives x,
// w = 0 gives y. w outside 0..255 is clamped.
constexpr Argb combine(Argb x, Argb y, int w) {
  w = w < 0 ? 0 : (w > 255 ? 255 : w);
  const int v = 255 - w;
  return argb(div255_round(alpha_of(x) * w + alpha_of(y) * v),
              div255_round(red_of(x) * w + red_of(y) * v),
              div255_round(green_of(x) * w + green_of(y) * v),
              div255_round(blue_of(x) * w + blue_of(y) * v));
}

// (61 R + 174 G + 21 B) >> 8, a value 0..255 (alpha plays no part).
constexpr int intensity(Argb c) {
  return (61 * red_of(c) + 174 * green_of(c) + 21 * blue_of(c)) >> 8;
}

}  // namespace cdmenu::gfx
