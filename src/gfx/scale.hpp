#pragma once
// Drawing for a screen with more device pixels than logical ones. The window's layout, its
// click targets and every place the drawing rules name are in logical pixels; a screen scale
// of s shows each logical pixel as s x s device pixels. Drawing at scale s is drawing at s
// times the size: every coordinate and length times s (a one-pixel line becomes s device
// pixels wide), text in the font at s times its point size, and pictures at s times their
// size. Scale 1 is the drawing itself.

#include <algorithm>

#include "gfx/bitmap32.hpp"
#include "gfx/fonts.hpp"

namespace cdmenu::gfx {

class Scale {
 public:
  // The largest factor drawn: GTK 3 gives whole factors, 2 on most high-density screens; a
  // larger one asks for pictures far beyond any screen's.
  static constexpr int kMaxFactor = 4;

  constexpr Scale() = default;
  // A whole factor, held to 1..kMaxFactor.
  constexpr explicit Scale(int factor) : factor_(std::clamp(factor, 1, kMaxFactor)) {}

  constexpr int factor() const { return factor_; }
  // Device pixels of a logical length or coordinate.
  constexpr int operator()(int logical) const { return logical * factor_; }
  constexpr Rect operator()(const Rect& r) const {
    return Rect{(*this)(r.left), (*this)(r.top), (*this)(r.right), (*this)(r.bottom)};
  }
  // The font at the device size: its points times the factor.
  Font operator()(const Font& font) const {
    Font scaled = font;
    scaled.points = font.points * factor_;
    return scaled;
  }

  friend constexpr bool operator==(Scale, Scale) = default;

 private:
  int factor_ = 1;
};

// The picture at `scale` times its size, smoothly: each device pixel takes the bilinear mean of
// the four picture pixels nearest to its centre (edges repeat their outer pixels), each channel
// rounded to nearest. Scale 1 gives the picture itself. Draw mode and font are kept.
Bitmap32 scale_smoothly(const Bitmap32& picture, Scale scale);

}  // namespace cdmenu::gfx
