#pragma once
// Helpers of the tests that draw the panels at a screen scale of 2: the pixel-doubled picture a
// drawing at scale 1 would give on such a screen, which the panels must not be.

#include "gfx/bitmap32.hpp"

namespace cdmenu::nav::test {

// Every pixel of the picture as a 2 x 2 block.
inline gfx::Bitmap32 pixel_doubled(const gfx::Bitmap32& picture) {
  gfx::Bitmap32 out(2 * picture.width(), 2 * picture.height());
  gfx::Bitmap32 source = picture;
  source.set_draw_mode(gfx::DrawMode::Opaque);
  out.draw(source, out.bounds(), source.bounds());
  return out;
}

// How many 2 x 2 blocks (at even coordinates) hold more than one colour: none in a
// pixel-doubled picture.
inline int mixed_blocks(const gfx::Bitmap32& picture) {
  int mixed = 0;
  for (int y = 0; y + 1 < picture.height(); y += 2) {
    for (int x = 0; x + 1 < picture.width(); x += 2) {
      const gfx::Argb p = picture.pixel(x, y);
      if (picture.pixel(x + 1, y) != p || picture.pixel(x, y + 1) != p ||
          picture.pixel(x + 1, y + 1) != p) {
        ++mixed;
      }
    }
  }
  return mixed;
}

}  // namespace cdmenu::nav::test
