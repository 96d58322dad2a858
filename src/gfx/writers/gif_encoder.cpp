// GIF89a files of one image: a palette of the picture's own colours when they are few
// enough, else a median-cut one, and the pixels LZW-encoded.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/picture_files.hpp"
#include "gfx/writers/file_bytes.hpp"

namespace cdmenu::gfx {

namespace {

using writing::put16;

using Rgb = std::uint32_t;  // 0x00RRGGBB

// One distinct colour and the number of pixels that have it. The count pulls the cuts and the
// averages towards common colours.
struct Weighted {
  Rgb colour;
  std::uint64_t count;
};

// `which` is 0 for red, 1 for green and 2 for blue, giving shifts of 16, 8 and 0.
int channel(Rgb c, int which) {
  return static_cast<int>((c >> (16 - 8 * which)) & 0xFF);
}

// At most `target` colours for the weighted colours, by median cut.
std::vector<Rgb> median_cut(std::vector<Weighted> colours, std::size_t target) {
  // A half-open range of `colours`. A split sorts only inside its own box's range, so the other
  // boxes stay valid.
  struct Box {
    std::size_t begin, end;
  };
  std::vector<Box> boxes{{0, colours.size()}};
  auto extent = [&](const Box& b, int& widest) {
    // Starting at -1 lets even a channel of extent 0 set `widest`; on a tie the earlier channel
    // stays.
    int best = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (std::size_t i = b.begin; i < b.end; ++i) {
        lo = std::min(lo, channel(colours[i].colour, ch));
        hi = std::max(hi, channel(colours[i].colour, ch));
      }
      if (hi - lo > best) {
        best = hi - lo;
        widest = ch;
      }
    }
    return best;
  };
  while (boxes.size() < target) {
    // Split the box with the largest extent weighted by its population share.
    std::size_t pick = boxes.size();
    double pick_score = -1;
    int pick_channel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].end - boxes[i].begin < 2) continue;
      int ch = 0;
      const int e = extent(boxes[i], ch);
      std::uint64_t pop = 0;
      for (std::size_t k = boxes[i].begin; k < boxes[i].end; ++k) pop += colours[k].count;
      // The square root damps the population: extent 10 with 400 pixels scores 200, extent 50 with
      // 25 pixels scores 250 and is split first.
      const double score = static_cast<double>(e) * std::sqrt(static_cast<double>(pop));
      if (e > 0 && score > pick_score) {
        pick_score = score;
        pick = i;
        pick_channel = ch;
      }
    }
    // No box holds two differing colours any more, so the palette stays smaller than `target`.
    if (pick == boxes.size()) break;
    Box b = boxes[pick];
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(b.begin),
              colours.begin() + static_cast<std::ptrdiff_t>(b.end),
              [&](const Weighted& x, const Weighted& y) {
                return channel(x.colour, pick_channel) < channel(y.colour, pick_channel);
              });
    std::uint64_t total = 0;
    for (std::size_t k = b.begin; k < b.end; ++k) total += colours[k].count;
    std::uint64_t acc = 0;
    std::size_t cut = b.begin + 1;
    // Cuts after the colour at which the running count reaches half the pixels. Stopping before
    // the last colour keeps the right half from being empty: counts 1, 1, 6 do not reach half of 8
    // in time, so the cut falls at 2 and gives {1, 1} and {6}.
    for (std::size_t k = b.begin; k < b.end - 1; ++k) {
      acc += colours[k].count;
      cut = k + 1;
      if (acc * 2 >= total) break;
    }
    boxes[pick] = Box{b.begin, cut};
    boxes.push_back(Box{cut, b.end});
  }
  std::vector<Rgb> palette;
  for (const Box& b : boxes) {
    // The box's colour is its pixel-weighted mean, and n / 2 rounds it to nearest: one pixel of
    // red 10 and two of red 20 give (50 + 1) / 3 = 17.
    std::uint64_t sum[3] = {0, 0, 0}, n = 0;
    for (std::size_t k = b.begin; k < b.end; ++k) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += channel(colours[k].colour, ch) * colours[k].count;
      n += colours[k].count;
    }
    if (!n) continue;
    palette.push_back(static_cast<Rgb>(((sum[0] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 |
                                       ((sum[2] + n / 2) / n)));
  }
  return palette;
}

// Packs codes of varying width into bytes, lowest bit first, as GIF requires. At most 7 bits wait
// between calls, so a 12-bit code fits the accumulator easily. Putting 4, 1 and 5 at 3 bits each
// makes 0x14C: byte 0x4C goes out and one bit waits.
class BitWriter {
 public:
  void put(unsigned code, int bits) {
    acc_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  std::string finish() {
    if (count_ > 0) bytes_.push_back(static_cast<char>(acc_ & 0xFF));
    acc_ = 0;
    count_ = 0;
    return std::move(bytes_);
  }

 private:
  std::uint32_t acc_ = 0;
  int count_ = 0;
  std::string bytes_;
};

std::string lzw(const std::vector<std::uint8_t>& indices, int min_code_size) {
  const unsigned clear = 1u << min_code_size;
  const unsigned eoi = clear + 1;
  // The string dictionary as a tree: entry code * 256 + pixel is the code for that string plus the
  // pixel. 0 can mean "none" because assigned codes start at eoi + 1.
  std::vector<std::uint16_t> child(4096 * 256, 0);
  BitWriter out;
  int code_size = min_code_size + 1;
  unsigned last = eoi;  // the last code assigned
  out.put(clear, code_size);
  int cur = -1;
  for (std::uint8_t px : indices) {
    if (cur < 0) {
      cur = px;
      continue;
    }
    const std::uint16_t next = child[static_cast<std::size_t>(cur) * 256 + px];
    if (next) {
      cur = next;
      continue;
    }
    out.put(static_cast<unsigned>(cur), code_size);
    child[static_cast<std::size_t>(cur) * 256 + px] = static_cast<std::uint16_t>(++last);
    // The decoder adds each entry one code later than we do, so the width grows when the code just
    // assigned no longer fits, not one earlier. With a minimum size of 2, codes 6 and 7 keep 3
    // bits and assigning 8 moves to 4.
    if (last >= (1u << code_size)) ++code_size;
    // GIF codes have at most 12 bits, so the dictionary starts afresh here. The clear code still
    // goes out at the old width, and the pending pixel carries on as the first of the new
    // dictionary.
    if (last == 4095) {
      out.put(clear, code_size);
      std::fill(child.begin(), child.end(), 0);
      code_size = min_code_size + 1;
      last = eoi;
    }
    cur = px;
  }
  if (cur >= 0) out.put(static_cast<unsigned>(cur), code_size);
  out.put(eoi, code_size);
  return out.finish();
}

}  // namespace

std::string encode_gif(const Bitmap32& picture) {
  const Bitmap32 blank(1, 1, kTransparent);
  const Bitmap32& pic = picture.empty() ? blank : picture;
  const int w = pic.width(), h = pic.height();
  // The header stores width and height in 16 bits each.
  if (w > 65535 || h > 65535) throw std::length_error("GIF larger than 65535 pixels");

  bool transparent = false;
  std::unordered_map<Rgb, std::uint64_t> counts;
  for (Argb c : pic.pixels()) {
    if (alpha_of(c) < 128) {
      transparent = true;
    } else {
      ++counts[c & 0xFFFFFF];
    }
  }
  // Transparency takes one of the 256 indices for itself.
  const std::size_t room = transparent ? 255 : 256;
  std::vector<Rgb> palette;
  std::unordered_map<Rgb, std::uint8_t> index_of;
  if (counts.size() <= room) {
    for (const auto& [c, n] : counts) palette.push_back(c);
    // The hash map's order is unspecified; sorting makes the palette depend on the picture alone.
    std::sort(palette.begin(), palette.end());
    for (std::size_t i = 0; i < palette.size(); ++i)
      index_of[palette[i]] = static_cast<std::uint8_t>(i);
  } else {
    std::vector<Weighted> weighted;
    weighted.reserve(counts.size());
    for (const auto& [c, n] : counts) weighted.push_back({c, n});
    // A fixed starting order keeps the map's order out of the median cut as well.
    std::sort(weighted.begin(), weighted.end(),
              [](const Weighted& a, const Weighted& b) { return a.colour < b.colour; });
    palette = median_cut(std::move(weighted), room);
    // The search runs once per distinct colour, not per pixel. The distance is the squared one
    // over R, G and B, and on a tie the lower index wins.
    for (const auto& [c, n] : counts) {
      int best = 0;
      long long best_d = -1;
      for (std::size_t i = 0; i < palette.size(); ++i) {
        long long d = 0;
        for (int ch = 0; ch < 3; ++ch) {
          const long long e = channel(c, ch) - channel(palette[i], ch);
          d += e * e;
        }
        if (best_d < 0 || d < best_d) {
          best_d = d;
          best = static_cast<int>(i);
        }
      }
      index_of[c] = static_cast<std::uint8_t>(best);
    }
  }
  const std::size_t transparent_index = palette.size();
  const std::size_t entries = palette.size() + (transparent ? 1 : 0);
  // A global table has 2, 4, 8 and so on up to 256 entries: 5 entries need bits = 3. LZW data in a
  // GIF starts at a code size of 2 or more, so a two-colour picture has bits = 1 but a minimum
  // code size of 2.
  int bits = 1;
  while ((std::size_t{1} << bits) < entries) ++bits;
  const int min_code_size = std::max(2, bits);

  std::vector<std::uint8_t> indices;
  indices.reserve(pic.pixels().size());
  for (Argb c : pic.pixels()) {
    indices.push_back(alpha_of(c) < 128 ? static_cast<std::uint8_t>(transparent_index)
                                        : index_of.at(c & 0xFFFFFF));
  }

  std::string s = "GIF89a";
  put16(s, static_cast<unsigned>(w));
  put16(s, static_cast<unsigned>(h));
  s.push_back(static_cast<char>(0xF0 | (bits - 1)));  // global table, 8-bit resolution
  s.push_back('\0');                                  // background index
  s.push_back('\0');                                  // aspect
  // Fills the table up to the size the flags declare; the transparent index and unused entries are
  // black.
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    const Rgb c = i < palette.size() ? palette[i] : 0;
    s.push_back(static_cast<char>((c >> 16) & 0xFF));
    s.push_back(static_cast<char>((c >> 8) & 0xFF));
    s.push_back(static_cast<char>(c & 0xFF));
  }
  if (transparent) {
    // The Graphic Control Extension has to come before the image it applies to. Its flag byte 1
    // says that a transparent index follows.
    s += "\x21\xF9\x04\x01";
    put16(s, 0);  // delay
    s.push_back(static_cast<char>(transparent_index));
    s.push_back('\0');
  }
  s.push_back(',');
  put16(s, 0);
  put16(s, 0);
  put16(s, static_cast<unsigned>(w));
  put16(s, static_cast<unsigned>(h));
  s.push_back('\0');
  s.push_back(static_cast<char>(min_code_size));
  const std::string data = lzw(indices, min_code_size);
  // Image data travels in sub-blocks, each led by its length, and a zero length ends them: 600
  // bytes go out as 255, 255 and 90.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    s.push_back(static_cast<char>(n));
    s.append(data, at, n);
  }
  s.push_back('\0');
  s.push_back(';');
  return s;
}

}  // namespace cdmenu::gfx
