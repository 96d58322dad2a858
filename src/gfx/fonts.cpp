// Fonts: face lookup (registered files, fixed substitutes, fontconfig), FreeType glyph
// rasterising with a cache, text metrics, and Bitmap32's text drawing.

#include "gfx/fonts.hpp"

#include <ft2build.h>

#include <climits>
#include <filesystem>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "gfx/bitmap32.hpp"
#include "text/cp1250.hpp"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a few hundred bytes while it parses its configuration files, once
// per process; LeakSanitizer would fail every program that draws text. This is the only
// definition of the hook in the project: add further suppressions here.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace cdmenu::gfx {

int points_to_pixels(int points) {
  // MulDiv(points, 96, 72): the exact quotient rounded half away from zero.
  const long long n = static_cast<long long>(points) * 96;
  return static_cast<int>(n >= 0 ? (n + 36) / 72 : -((-n + 36) / 72));
}

namespace {

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// One rasterised glyph: its advance and its monochrome bitmap (1 bit per pixel, most
// significant bit first, rows `pitch` bytes apart), placed at (pen + left, baseline - top).
struct Glyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int pitch = 0;
  std::vector<std::uint8_t> bits;
  // The same pixels as horizontal runs, for plain text: row, first column, end column.
  struct Span {
    std::int16_t row, x0, x1;
  };
  std::vector<Span> spans;

  void make_spans() {
    spans.clear();
    for (int y = 0; y < rows; ++y) {
      const std::uint8_t* r = bits.data() + static_cast<std::size_t>(y) * pitch;
      int x = 0;
      while (x < width) {
        while (x < width && !(r[x >> 3] & (0x80 >> (x & 7)))) ++x;
        const int start = x;
        while (x < width && (r[x >> 3] & (0x80 >> (x & 7)))) ++x;
        if (x > start) {
          spans.push_back(Span{static_cast<std::int16_t>(y), static_cast<std::int16_t>(start),
                               static_cast<std::int16_t>(x)});
        }
      }
    }
  }
};

// Where a face comes from.
struct FaceSource {
  std::string file;
  int index = 0;
  std::shared_ptr<const std::vector<unsigned char>> memory;  // registered files
};

struct Registration {
  std::string path;
  std::shared_ptr<const std::vector<unsigned char>> memory;
};

}  // namespace

// A face opened at one pixel size, with its glyph cache for the 256 Windows-1250 bytes.
struct SizedFace {
  FT_Face face = nullptr;
  std::shared_ptr<const std::vector<unsigned char>> memory;  // keeps a memory face alive
  int ppem = 0;
  bool embolden = false;
  FT_Pos embolden_strength = 0;  // 26.6
  int ascent = 0;
  int descent = 0;
  std::array<std::unique_ptr<Glyph>, 256> glyphs{};

  ~SizedFace() {
    if (face) FT_Done_Face(face);
  }

  const Glyph& glyph(unsigned char byte) {
    auto& slot = glyphs[byte];
    if (!slot) slot = std::make_unique<Glyph>(rasterise(byte));
    return *slot;
  }

 private:
  Glyph rasterise(unsigned char byte) const {
    Glyph g;
    const FT_UInt index = FT_Get_Char_Index(face, text::to_unicode(byte));
    FT_Error err = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP);
    if (err) err = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO);
    if (err) return g;
    FT_GlyphSlot slot = face->glyph;
    if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_EmboldenXY(&slot->outline, embolden_strength, 0);
      slot->advance.x += embolden_strength;
    }
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return g;
    }
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.pitch = (g.width + 7) / 8;
    g.bits.assign(static_cast<std::size_t>(g.pitch) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* src =
          bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch
                        : bm.buffer + static_cast<std::ptrdiff_t>(g.rows - 1 - y) * -bm.pitch;
      std::uint8_t* dst = g.bits.data() + static_cast<std::size_t>(y) * g.pitch;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        std::copy(src, src + g.pitch, dst);
        if (g.width % 8) dst[g.pitch - 1] &= static_cast<std::uint8_t>(0xFF00 >> (g.width % 8));
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        for (int x = 0; x < g.width; ++x) {
          if (src[x] >= 128) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
      } else if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
        for (int x = 0; x < g.width; ++x) {
          if (src[4 * x + 3] >= 128) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
      }
    }
    g.make_spans();
    return g;
  }
};

struct FontLibrary::Impl {
  std::recursive_mutex mutex;
  FT_Library ft = nullptr;
  std::map<std::string, Registration> registered;  // by lower-case family
  std::map<std::pair<std::string, int>, std::pair<FaceSource, FaceInfo>> resolved;
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<SizedFace>> sized_faces;

  Impl() {
    if (FT_Init_FreeType(&ft)) throw std::runtime_error("FreeType cannot be initialised");
  }
  ~Impl() {
    sized_faces.clear();
    if (ft) FT_Done_FreeType(ft);
  }

  // The last face asked for: the program list asks for the same one hundreds of times.
  Font last_font;
  int last_ppem = -1;
  SizedFace* last_face = nullptr;

  void forget_faces() {
    last_ppem = -1;
    last_face = nullptr;
    resolved.clear();
    sized_faces.clear();
  }

  static FaceSource fontconfig_match(const std::string& family, bool bold) {
    FaceSource src;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return src;
    const std::string utf8 = text::to_utf8(family);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        src.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) src.index = index;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return src;
  }

  FT_Face open(const FaceSource& src) const {
    FT_Face face = nullptr;
    FT_Error err;
    if (src.memory) {
      err = FT_New_Memory_Face(ft, src.memory->data(), static_cast<FT_Long>(src.memory->size()),
                               src.index, &face);
    } else {
      err = FT_New_Face(ft, src.file.c_str(), src.index, &face);
    }
    return err ? nullptr : face;
  }

  static bool face_is_bold(FT_Face face) {
    if (face->style_flags & FT_STYLE_FLAG_BOLD) return true;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 && os2->version != 0xFFFF && os2->usWeightClass >= 600;
  }

  // The face for a family and style, and what it is.
  const std::pair<FaceSource, FaceInfo>& resolve(const std::string& family, FontStyle style) {
    const std::string key = lower_ascii(family);
    const bool bold = style == FontStyle::Bold;
    auto found = resolved.find({key, bold});
    if (found != resolved.end()) return found->second;

    FaceSource src;
    FaceInfo info;
    if (auto reg = registered.find(key); reg != registered.end()) {
      src.file = reg->second.path;
      src.memory = reg->second.memory;
      info.registered = true;
    } else if (key == "myriadpro-boldcond") {
      src = fontconfig_match("Liberation Sans Narrow", true);  // always the bold face
    } else if (key == "arial") {
      src = fontconfig_match("Liberation Sans", bold);
    } else if (key == "courier new") {
      src = fontconfig_match("Liberation Mono", bold);
    } else if (key == "times new roman") {
      src = fontconfig_match("Liberation Serif", bold);
    } else {
      src = fontconfig_match(family, bold);
    }
    info.file = src.file;
    info.index = src.index;
    if (FT_Face face = open(src)) {
      info.family_name = face->family_name ? face->family_name : "";
      info.style_name = face->style_name ? face->style_name : "";
      info.emboldened = bold && !face_is_bold(face);
      FT_Done_Face(face);
    } else {
      info.file.clear();  // nothing usable
    }
    return resolved.emplace(std::make_pair(key, static_cast<int>(bold)), std::make_pair(src, info))
        .first->second;
  }

  // The face of the font opened at the pixel size, or null when there is no usable face.
  SizedFace* sized(const Font& font, int ppem) {
    ppem = std::clamp(ppem, 1, 8000);  // glyph spans are 16-bit
    if (ppem == last_ppem && font.style == last_font.style && font.family == last_font.family)
      return last_face;
    SizedFace* face = find_or_open(font, ppem);
    last_font = font;
    last_ppem = ppem;
    last_face = face;
    return face;
  }

  SizedFace* find_or_open(const Font& font, int ppem) {
    const bool bold = font.style == FontStyle::Bold;
    auto key = std::make_tuple(lower_ascii(font.family), ppem, static_cast<int>(bold));
    auto found = sized_faces.find(key);
    if (found != sized_faces.end()) return found->second.get();

    const auto& [src, info] = resolve(font.family, font.style);
    std::unique_ptr<SizedFace> sf;
    if (!info.file.empty()) {
      if (FT_Face face = open(src)) {
        sf = std::make_unique<SizedFace>();
        sf->face = face;
        sf->memory = src.memory;
        sf->ppem = ppem;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem))) {
          sf.reset();
        } else {
          sf->embolden = info.emboldened;
          sf->embolden_strength = static_cast<FT_Pos>(std::max(1, (ppem + 12) / 24)) * 64;
          set_metrics(*sf);
        }
      }
    }
    SizedFace* result = sf.get();
    sized_faces.emplace(std::move(key), std::move(sf));
    return result;
  }

  static void set_metrics(SizedFace& sf) {
    FT_Face face = sf.face;
    const long upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    long asc = 0;
    long desc = 0;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    } else {
      asc = face->ascender;
      desc = -face->descender;
    }
    auto ceil_scale = [&](long v) {
      if (v <= 0) return 0L;
      return (v * sf.ppem + upem - 1) / upem;
    };
    sf.ascent = static_cast<int>(ceil_scale(asc));
    sf.descent = static_cast<int>(ceil_scale(desc));
  }

  // Held to the int range: a name of a hundred megabytes must not overflow the sum.
  int width_of(SizedFace& sf, std::string_view text) {
    std::int64_t w = 0;
    for (unsigned char c : text) {
      w += sf.glyph(c).advance;
      if (w >= INT_MAX) return INT_MAX;
    }
    return static_cast<int>(w);
  }
};

FontLibrary& FontLibrary::instance() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {}
FontLibrary::~FontLibrary() = default;

bool FontLibrary::add_font_file(const std::string& family, const std::string& fs_path) {
  // A folder or a device under the font's name is no font; reading it would throw.
  std::error_code error;
  if (!std::filesystem::is_regular_file(fs_path, error)) return false;
  // A font is read whole before FreeType looks at it: a file far beyond any font is refused
  // unread.
  const std::uintmax_t size = std::filesystem::file_size(fs_path, error);
  if (error || size > kMaxFontFileBytes) return false;
  std::ifstream in(fs_path, std::ios::binary);
  if (!in) return false;
  auto bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
  if (in.bad() || bytes->empty()) return false;
  std::lock_guard lock(impl_->mutex);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(impl_->ft, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face))
    return false;
  const bool scalable = FT_IS_SCALABLE(face);
  FT_Done_Face(face);
  if (!scalable) return false;
  impl_->forget_faces();
  impl_->registered[lower_ascii(family)] = Registration{fs_path, std::move(bytes)};
  return true;
}

void FontLibrary::remove_font_file(const std::string& family) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->registered.erase(lower_ascii(family))) impl_->forget_faces();
}

bool FontLibrary::is_registered(const std::string& family) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->registered.count(lower_ascii(family)) != 0;
}

FaceInfo FontLibrary::resolve(const std::string& family, FontStyle style) {
  std::lock_guard lock(impl_->mutex);
  return impl_->resolve(family, style).second;
}

int FontLibrary::text_width(const Font& font, std::string_view cp1250) {
  if (cp1250.empty()) return 0;
  std::lock_guard lock(impl_->mutex);
  SizedFace* sf = impl_->sized(font, points_to_pixels(font.points));
  return sf ? impl_->width_of(*sf, cp1250) : 0;
}

int FontLibrary::text_height(const Font& font) {
  std::lock_guard lock(impl_->mutex);
  SizedFace* sf = impl_->sized(font, points_to_pixels(font.points));
  return sf ? sf->ascent + sf->descent : 0;
}

int FontLibrary::ascent(const Font& font) {
  std::lock_guard lock(impl_->mutex);
  SizedFace* sf = impl_->sized(font, points_to_pixels(font.points));
  return sf ? sf->ascent : 0;
}

int FontLibrary::descent(const Font& font) {
  std::lock_guard lock(impl_->mutex);
  SizedFace* sf = impl_->sized(font, points_to_pixels(font.points));
  return sf ? sf->descent : 0;
}

int text_width(const Font& font, std::string_view cp1250) {
  return FontLibrary::instance().text_width(font, cp1250);
}
int text_height(const Font& font) {
  return FontLibrary::instance().text_height(font);
}
int ascent(const Font& font) {
  return FontLibrary::instance().ascent(font);
}

// ---- Bitmap32's text ---------------------------------------------------------------------------

int Bitmap32::text_width(std::string_view cp1250) const {
  return FontLibrary::instance().text_width(font_, cp1250);
}

int Bitmap32::text_height() const {
  return FontLibrary::instance().text_height(font_);
}

void Bitmap32::draw_text(int x, int y, std::string_view cp1250, Argb colour) {
  if (cp1250.empty() || empty()) return;
  FontLibrary& lib = FontLibrary::instance();
  std::lock_guard lock(lib.impl_->mutex);
  SizedFace* sf = lib.impl_->sized(font_, points_to_pixels(font_.points));
  if (!sf) return;
  const int baseline = y + sf->ascent;
  // No glyph reaches further than two ems left of its pen position.
  const int stop = width_ + 2 * sf->ppem;
  int pen = x;
  for (unsigned char c : cp1250) {
    if (pen > stop) break;
    const Glyph& g = sf->glyph(c);
    const int gx = pen + g.left;
    const int gy = baseline - g.top;
    pen += g.advance;
    if (gx >= width_ || gx + g.width <= 0 || gy >= height_ || gy + g.rows <= 0) continue;
    for (const Glyph::Span& span : g.spans) {
      const int py = gy + span.row;
      if (py < 0 || py >= height_) continue;
      const int x0 = std::max(gx + span.x0, 0);
      const int x1 = std::min(gx + span.x1, width_);
      if (x0 < x1) std::fill(at(x0, py), at(x0, py) + (x1 - x0), colour);
    }
  }
}

void Bitmap32::draw_text_antialiased(int x, int y, std::string_view cp1250, Argb colour) {
  if (cp1250.empty() || empty() || alpha_of(colour) == 0) return;
  FontLibrary& lib = FontLibrary::instance();
  std::lock_guard lock(lib.impl_->mutex);
  // Graphics32's RenderText at level 4: the font at 16 times its point size, the text drawn
  // at (0, 0) of a drawing as large as the extent of the text plus a blank, plus 16 pixels
  // each way; the drawing is reduced by 16 in each direction, the remainder dropped.
  SizedFace* big = lib.impl_->sized(font_, points_to_pixels(16 * font_.points));
  if (!big) return;
  // The extent is worked out in 64 bits: a text wider than the int range has its width held
  // at INT_MAX, and a label ending at a given column then starts far to the left of it.
  using Wide = std::int64_t;
  const Wide big_width = Wide{lib.impl_->width_of(*big, cp1250)} + big->glyph(' ').advance + 16;
  const Wide big_height = Wide{big->ascent} + big->descent + 16;
  // The blocks that land inside this picture.
  const Wide wide_bi0 = std::max<Wide>(0, -Wide{x});
  const Wide wide_bi1 = std::min<Wide>(big_width >> 4, Wide{width_} - x);
  const Wide wide_bj0 = std::max<Wide>(0, -Wide{y});
  const Wide wide_bj1 = std::min<Wide>(big_height >> 4, Wide{height_} - y);
  if (wide_bi0 >= wide_bi1 || wide_bj0 >= wide_bj1) return;
  // The drawing's coordinates are ints: what lies further than that into a text (beyond
  // some 67 million pixels at this size) is not drawn.
  constexpr Wide kFarthestBlock = std::numeric_limits<int>::max() / 32;
  if (wide_bi1 > kFarthestBlock || wide_bj1 > kFarthestBlock) return;
  const int bi0 = static_cast<int>(wide_bi0), bi1 = static_cast<int>(wide_bi1);
  const int bj0 = static_cast<int>(wide_bj0), bj1 = static_cast<int>(wide_bj1);
  if (bi0 >= bi1 || bj0 >= bj1) return;
  const int nbx = bi1 - bi0;
  const int px0 = bi0 * 16, px1 = bi1 * 16;  // the drawing's pixels that count
  const int py0 = bj0 * 16, py1 = bj1 * 16;
  std::vector<std::uint16_t> counts(static_cast<std::size_t>(nbx) * (bj1 - bj0), 0);

  int pen = 0;
  for (unsigned char c : cp1250) {
    if (pen - 2 * big->ppem > px1) break;
    const Glyph& g = big->glyph(c);
    const int gx = pen + g.left;
    const int gy = big->ascent - g.top;
    pen += g.advance;
    if (gx >= px1 || gx + g.width <= px0) continue;
    for (int r = 0; r < g.rows; ++r) {
      const int py = gy + r;
      if (py < py0 || py >= py1) continue;
      std::uint16_t* crow = counts.data() + static_cast<std::size_t>((py >> 4) - bj0) * nbx;
      const std::uint8_t* bits = g.bits.data() + static_cast<std::size_t>(r) * g.pitch;
      for (int k = 0; k < g.pitch; ++k) {
        const std::uint8_t byte = bits[k];
        if (!byte) continue;
        const int bx = gx + 8 * k;  // the drawing's x of the byte's first bit
        if (bx >= px0 && bx + 7 < px1 && (bx >> 4) == ((bx + 7) >> 4)) {
          crow[(bx >> 4) - bi0] =
              static_cast<std::uint16_t>(crow[(bx >> 4) - bi0] + std::popcount(byte));
          continue;
        }
        for (int b = 0; b < 8; ++b) {
          if (!(byte & (0x80 >> b))) continue;
          const int px = bx + b;
          if (px < px0 || px >= px1) continue;
          ++crow[(px >> 4) - bi0];
        }
      }
    }
  }

  for (int j = bj0; j < bj1; ++j) {
    const std::uint16_t* crow = counts.data() + static_cast<std::size_t>(j - bj0) * nbx;
    Argb* dst = at(x + bi0, y + j);
    for (int i = 0; i < nbx; ++i) {
      const int coverage = (crow[i] * 255) >> 8;
      if (coverage) dst[i] = blend_scaled(colour, dst[i], coverage);
    }
  }
}

}  // namespace cdmenu::gfx
