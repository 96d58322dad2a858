/*
 * Draws three captioned buttons pixel by pixel and lays one of them over a coloured strip. Each
 * pixel's coverage by two nested rounded rectangles gives its alpha and its mix of black outline
 * and grey gradient; the caption goes on last. Sizes are logical and pass through the scale,
 * except in the search button's face, which stays at scale 1.
 */
#include "nav/system_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "text/cp1250.hpp"

namespace cdmenu::nav {
namespace {

constexpr double kCornerRadius = 5.0;
// Samples per axis, so a pixel is tested at 16 points and coverage moves in steps of 1/16.
constexpr int kSubsamples = 4;
constexpr int kBottomGrey = 182;

// How much of the pixel at (x, y) lies inside the rounded rectangle that fills the picture
// and inside the rectangle inset by one pixel (the outline's inner edge), each 0..1.
struct Coverage {
  // The inset rectangle lies within the outer one, so inner never exceeds outer.
  double outer = 0;
  double inner = 0;
};

bool inside_rounded(double px, double py, double left, double top, double right, double bottom,
                    double radius) {
  if (px < left || px > right || py < top || py > bottom) return false;
  // The nearest point of the rectangle shrunk by the radius: in a corner this is the arc's centre,
  // so the distance test rounds only the corners. The radius must not exceed half of either side,
  // or clamp gets crossed bounds.
  const double cx = std::clamp(px, left + radius, right - radius);
  const double cy = std::clamp(py, top + radius, bottom - radius);
  const double dx = px - cx;
  const double dy = py - cy;
  return dx * dx + dy * dy <= radius * radius;
}

Coverage coverage_at(int x, int y, gfx::Scale s) {
  const double w = s(kSystemPictureWidth);
  const double h = s(kSystemPictureHeight);
  const double radius = kCornerRadius * s.factor();
  const double outline = s(1);
  int outer = 0;
  int inner = 0;
  for (int sy = 0; sy < kSubsamples; ++sy) {
    for (int sx = 0; sx < kSubsamples; ++sx) {
      const double px = x + (sx + 0.5) / kSubsamples;
      const double py = y + (sy + 0.5) / kSubsamples;
      outer += inside_rounded(px, py, 0, 0, w, h, radius);
      // Taking the outline off the radius as well keeps both arcs on the same centre, so the
      // outline is equally wide round the corners.
      inner += inside_rounded(px, py, outline, outline, w - outline, h - outline, radius - outline);
    }
  }
  const double n = kSubsamples * kSubsamples;
  return {outer / n, inner / n};
}

gfx::Bitmap32 make_button(std::string_view caption_utf8, gfx::Scale s) {
  gfx::Bitmap32 picture(s(kSystemPictureWidth), s(kSystemPictureHeight), gfx::kTransparent);
  picture.set_draw_mode(gfx::DrawMode::Blend);
  for (int y = 0; y < picture.height(); ++y) {
    // Integer steps from 255 in the top row to 182 in the bottom one; at scale 1, row 10 gives 255
    // - 730 / 19 = 217.
    const int grey = 255 - (255 - kBottomGrey) * y / (picture.height() - 1);
    for (int x = 0; x < picture.width(); ++x) {
      const Coverage c = coverage_at(x, y, s);
      // Inside the outline the gradient; on the outline black; the edge pixels partly
      // transparent.
      const int shade = static_cast<int>(std::lround(grey * c.inner / std::max(c.outer, 1e-9)));
      const int alpha = static_cast<int>(std::lround(255 * c.outer));
      picture.set_pixel(x, y,
                        alpha == 0 ? gfx::kTransparent : gfx::argb(alpha, shade, shade, shade));
    }
  }
  // Set before measuring, since the centring below depends on the scaled font.
  picture.set_font(s(gfx::Font{"Arial", 8, gfx::FontStyle::Regular}));
  const std::string caption = text::from_utf8(caption_utf8);
  const int x = (picture.width() - picture.text_width(caption)) / 2;
  const int y = (picture.height() - picture.text_height()) / 2;
  picture.draw_text_antialiased(x, y, caption, gfx::kBlack);
  return picture;
}

}  // namespace

// The order is fixed: paint_title_panel draws 0 and 1 as previous and next, search_button_face
// takes 2.
SystemPictures make_system_pictures(gfx::Scale scale) {
  return {make_button("<< poprzedni", scale), make_button("następny >>", scale),
          make_button("szukaj", scale)};
}

gfx::Bitmap32 search_button_face(const SystemPictures& system, gfx::Argb strip_colour) {
  gfx::Bitmap32 face(kSystemPictureWidth, kSystemPictureHeight, gfx::with_alpha(strip_colour, 255));
  face.draw(system[2], 0, 0);
  return face;
}

}  // namespace cdmenu::nav
