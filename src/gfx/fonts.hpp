#pragma once
// Fonts for the 32-bit pictures: faces found through fontconfig by family name, font files
// registered under a family name (the disc's MyriadPro-BoldCond.otf), and the metrics that
// place text. Rasterising is FreeType's; drawing is Bitmap32's (bitmap32.hpp).
//
// Sizes are in points at 96 dpi, as Windows gives them: the em is points_to_pixels(points)
// pixels high (9 points = 12 pixels).
//
// Metrics, as Windows gives them for a TrueType/OpenType face at a pixel size s (the em):
//   ascent  = ceil(OS/2 usWinAscent  * s / unitsPerEm)
//   descent = ceil(OS/2 usWinDescent * s / unitsPerEm)
//   text_height = ascent + descent (the cell height; Arial 9 points: 11 + 3 = 14)
//   text_width  = the sum of the glyphs' advances, each the hinted advance in whole pixels
//                 (FreeType, full monochrome hinting, as GDI measures unsmoothed text); no
//                 kerning. "" is 0 and widths add up: w(a + b) = w(a) + w(b).
// Text positions are the top-left corner of the text cell: the baseline is top + ascent.
// A face without usable OS/2 Windows metrics uses its hhea ascender and descender instead.
//
// Which face serves a family (case is ignored in family names):
//   1. a font file registered under that family (add_font_file);
//   2. "MyriadPro-BoldCond" not registered: Liberation Sans Narrow Bold;
//   3. "Arial": Liberation Sans, "Courier New": Liberation Mono, "Times New Roman":
//      Liberation Serif (the metric-compatible faces), regular or bold;
//   4. anything else: fontconfig's best match for the family (the system's substitute).
// Bold asked of a face that is not bold itself (OS/2 weight below 600 and no bold style
// flag), for example a registered regular face, is emboldened: the outline is widened by
// max(1, round(s / 24)) pixels and so is every advance.
//
// Windows-1250 bytes are mapped to glyphs through text::to_unicode; a character the face
// lacks shows the face's missing-glyph shape with its advance.
//
// Rasterised glyphs are cached per face, pixel size, style and byte. The library is
// process-wide, as the real font table is; its calls are serialised with a mutex.

#include <memory>
#include <string>
#include <string_view>

namespace cdmenu::gfx {

enum class FontStyle { Regular, Bold };

struct Font {
  std::string family = "Arial";
  int points = 9;
  FontStyle style = FontStyle::Regular;
  friend bool operator==(const Font&, const Font&) = default;
};

// The em height in pixels at 96 dpi: MulDiv(points, 96, 72), rounded half away from zero.
int points_to_pixels(int points);

// What a family and style resolve to (for diagnostics and tests).
struct FaceInfo {
  std::string file;         // the font file (a registered file's path as given)
  int index = 0;            // face index within the file
  std::string family_name;  // the face's own family name, e.g. "Liberation Sans"
  std::string style_name;   // e.g. "Bold"
  bool registered = false;  // served by add_font_file
  bool emboldened = false;  // bold is synthesised
};

class FontLibrary {
 public:
  // The process-wide library.
  static FontLibrary& instance();

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Registers the font file (first face of it) under the family name, replacing an earlier
  // registration of that family. The file is read into memory now, so it may go away later.
  // False, and nothing registered, when the file is missing, unreadable, not a font or
  // larger than kMaxFontFileBytes.
  bool add_font_file(const std::string& family, const std::string& fs_path);
  // Far more than any font of a menu's labels (a whole CJK face is some 20 MB).
  static constexpr std::uintmax_t kMaxFontFileBytes = 64u * 1024 * 1024;
  // Removes the family's registration; nothing happens when there is none.
  void remove_font_file(const std::string& family);
  bool is_registered(const std::string& family) const;

  FaceInfo resolve(const std::string& family, FontStyle style);

  int text_width(const Font& font, std::string_view cp1250);
  int text_height(const Font& font);
  int ascent(const Font& font);
  int descent(const Font& font);

 private:
  friend class Bitmap32;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Shorthands for FontLibrary::instance().
int text_width(const Font& font, std::string_view cp1250);
int text_height(const Font& font);
int ascent(const Font& font);

}  // namespace cdmenu::gfx
