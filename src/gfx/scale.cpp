#include "gfx/scale.hpp"

#include <cstddef>
#include <vector>

namespace cdmenu::gfx {
namespace {

// For each device column (or row) of a picture `length` pixels long: the two picture pixels
// around the device pixel's centre and the weight of the second, out of 2 * factor.
struct Tap {
  int first = 0;
  int second = 0;
  int weight = 0;
};

std::vector<Tap> taps(int length, int factor) {
  std::vector<Tap> result(static_cast<std::size_t>(length) * factor);
  const int whole = 2 * factor;
  for (int d = 0; d < length * factor; ++d) {
    // The device pixel's centre, (2d + 1) / (2 factor) picture pixels from the left edge,
    // measured from the first picture pixel's centre, in units of 1 / (2 factor).
    const int t = 2 * d + 1 - factor;
    const int i = t >= 0 ? t / whole : -((-t + whole - 1) / whole);
    const int weight = t - i * whole;
    result[static_cast<std::size_t>(d)] = {std::clamp(i, 0, length - 1),
                                           std::clamp(i + 1, 0, length - 1), weight};
  }
  return result;
}

int channel(Argb p, int shift) {
  return static_cast<int>((p >> shift) & 0xFF);
}

}  // namespace

Bitmap32 scale_smoothly(const Bitmap32& picture, Scale scale) {
  const int f = scale.factor();
  if (f == 1 || picture.empty()) return picture;
  Bitmap32 out(picture.width() * f, picture.height() * f);
  out.set_font(picture.font());
  out.set_draw_mode(picture.draw_mode());
  const std::vector<Tap> across = taps(picture.width(), f);
  const std::vector<Tap> down = taps(picture.height(), f);
  const int whole = 2 * f;
  const int total = whole * whole;
  for (int y = 0; y < out.height(); ++y) {
    const Tap& v = down[static_cast<std::size_t>(y)];
    const auto upper = picture.row(v.first);
    const auto lower = picture.row(v.second);
    const auto target = out.row(y);
    for (int x = 0; x < out.width(); ++x) {
      const Tap& h = across[static_cast<std::size_t>(x)];
      const Argb corners[4] = {
          upper[static_cast<std::size_t>(h.first)], upper[static_cast<std::size_t>(h.second)],
          lower[static_cast<std::size_t>(h.first)], lower[static_cast<std::size_t>(h.second)]};
      const int weights[4] = {(whole - h.weight) * (whole - v.weight),
                              h.weight * (whole - v.weight), (whole - h.weight) * v.weight,
                              h.weight * v.weight};
      Argb result = 0;
      for (int shift : {24, 16, 8, 0}) {
        int sum = 0;
        for (int k = 0; k < 4; ++k) sum += channel(corners[k], shift) * weights[k];
        result |= static_cast<Argb>((sum + total / 2) / total) << shift;
      }
      target[static_cast<std::size_t>(x)] = result;
    }
  }
  return out;
}

}  // namespace cdmenu::gfx
