// Draws the sample disc's pictures: the skins of the category buttons, the logo strip, the
// pictures of the program page, and every program's icon and screenshots named in the
// catalogues. Also puts the disc's condensed font in place. Usage: make-sample-pictures DISC

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "catalogue/xml_reader.hpp"
#include "gfx/bitmap32.hpp"
#include "gfx/fonts.hpp"
#include "gfx/picture_files.hpp"
#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"

namespace {

namespace fs = std::filesystem;
using cdmenu::gfx::Argb;
using cdmenu::gfx::Bitmap32;
namespace gfx = cdmenu::gfx;

// How much of pixel (x, y) lies inside a rectangle with rounded corners (0..1), by 4 x 4
// samples: smooth edges for the skins and masks.
double rounded_coverage(int x, int y, double left, double top, double right, double bottom,
                        double radius, bool round_bottom = true) {
  // Each pixel is tested at sixteen points, at offsets 0.125, 0.375, 0.625 and 0.875 in both
  // directions, so the result moves in steps of 1/16.
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double px = x + (sx + 0.5) / 4;
      const double py = y + (sy + 0.5) / 4;
      if (px < left || px > right || py < top || py > bottom) continue;
      // (cx, cy) is the point nearest the sample in the rectangle shrunk by the radius. Beside a
      // straight edge only one of dx and dy differs from zero, so the circle test trims nothing
      // but the corners. std::clamp needs its lower bound no greater than its upper one, so the
      // width must be at least twice the radius.
      const double cx = std::clamp(px, left + radius, right - radius);
      // With square bottom corners the shrunken rectangle reaches down to the bottom edge, so dy
      // stays 0 there and no sample is cut off.
      const double lowest = round_bottom ? bottom - radius : bottom;
      // The std::max keeps the clamp's bounds in order when the shape is lower than two radii.
      const double cy = std::clamp(py, top + radius, std::max(top + radius, lowest));
      const double dx = px - cx;
      const double dy = py - cy;
      inside += dx * dx + dy * dy <= radius * radius;
    }
  }
  return inside / 16.0;
}

// Rounds to the nearest level instead of cutting off: lerp(255, 185, 16 / 31.0) is 218.87 and
// gives 219.
int lerp(int a, int b, double t) {
  return static_cast<int>(std::lround(a + (b - a) * t));
}

Argb grey(int level) {
  return gfx::rgb(level, level, level);
}

// Packs the picture as three bytes per pixel, row by row from the top, which is the layout stb
// expects. Alpha is dropped, so callers must blend onto a background first.
void write_jpeg(const Bitmap32& picture, const fs::path& path) {
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<std::size_t>(picture.width()) * picture.height() * 3);
  for (int y = 0; y < picture.height(); ++y) {
    for (Argb p : picture.row(y)) {
      rgb.push_back(static_cast<unsigned char>(gfx::red_of(p)));
      rgb.push_back(static_cast<unsigned char>(gfx::green_of(p)));
      rgb.push_back(static_cast<unsigned char>(gfx::blue_of(p)));
    }
  }
  // stb opens the file but makes no folders, and a program's folder may not exist on the sample
  // disc yet.
  fs::create_directories(path.parent_path());
  if (!stbi_write_jpg(path.c_str(), picture.width(), picture.height(), 3, rgb.data(), 90)) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// ---- the skins ----------------------------------------------------------------------------------

constexpr int kButtonWidth = 92;
constexpr int kButtonHeight = 32;
constexpr int kTitleWidth = 180;
constexpr int kTitleHeight = 32;

// The bar button: a tab with rounded top corners, light at the top. It is tinted by the
// category's colour, so it is drawn in greys near white.
Bitmap32 przycisk() {
  Bitmap32 b(kButtonWidth, kButtonHeight, gfx::kBlack);
  for (int y = 0; y < b.height(); ++y) {
    const double t = static_cast<double>(y) / (b.height() - 1);
    for (int x = 0; x < b.width(); ++x) {
      int level = lerp(255, 185, t);
      // Row 0 is already 255 from the gradient; holding row 1 there too makes the highlight two
      // pixels high.
      if (y == 1) level = 255;
      // Brightens one column near each side. Column 89 is the last one inside the shape drawn by
      // przycisk_alfa, which ends at x = 90, so both must change together.
      if (x == 1 || x == b.width() - 3) level = std::min(255, level + 20);
      b.set_pixel(x, y, grey(level));
    }
  }
  return b;
}

// The grey button of the categories not chosen: darker, with black edges that stay black.
Bitmap32 przycisk_szary() {
  Bitmap32 b(kButtonWidth, kButtonHeight, gfx::kBlack);
  // Row 0, column 0 and the last two columns are skipped and keep the black the bitmap was filled
  // with.
  for (int y = 1; y < b.height(); ++y) {
    const double t = static_cast<double>(y) / (b.height() - 1);
    for (int x = 1; x < b.width() - 2; ++x) b.set_pixel(x, y, grey(lerp(150, 95, t)));
  }
  return b;
}

// Coverage written as grey: 255 inside the tab, 0 outside, steps between them along the curves.
// The shape stops two columns short of the right side and runs 6 pixels past the bottom, so the
// last row is covered over the tab's full width.
Bitmap32 przycisk_alfa() {
  Bitmap32 b(kButtonWidth, kButtonHeight, gfx::kBlack);
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      const double c = rounded_coverage(x, y, 0, 0, b.width() - 2, b.height() + 6, 6, false);
      b.set_pixel(x, y, grey(static_cast<int>(std::lround(255 * c))));
    }
  }
  return b;
}

// Two white rows, then a gradient that starts lower, at 241 in row 2, so the highlight ends in a
// visible step.
Bitmap32 dprzycisk() {
  Bitmap32 b(kTitleWidth, kTitleHeight, gfx::kBlack);
  for (int y = 0; y < b.height(); ++y) {
    const double t = static_cast<double>(y) / (b.height() - 1);
    for (int x = 0; x < b.width(); ++x) b.set_pixel(x, y, grey(y < 2 ? 255 : lerp(245, 190, t)));
  }
  return b;
}

// Coverage as grey, as in przycisk_alfa, but the shape fills the whole picture and all four
// corners are rounded.
Bitmap32 dprzycisk_alfa() {
  Bitmap32 b(kTitleWidth, kTitleHeight, gfx::kBlack);
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      const double c = rounded_coverage(x, y, 0, 0, b.width(), b.height(), 7);
      b.set_pixel(x, y, grey(static_cast<int>(std::lround(255 * c))));
    }
  }
  return b;
}

// ---- the logo strip -----------------------------------------------------------------------------

// 300 x 40: the magazine's mark on the left, room for the issue label from x 202 on, and a
// bottom row in the strip's grey, which the category bar continues downwards.
Bitmap32 logo() {
  Bitmap32 b(300, 40, gfx::rgb(91, 91, 91));
  // Shades rows 0 to 38 only, hence the division by 38: t reaches exactly 1 in the last shaded
  // row.
  for (int y = 0; y < 39; ++y) {
    const double t = y / 38.0;
    for (int x = 0; x < 300; ++x) {
      // The glow is 1 at (40, 8) and fades to 0 at a distance of 160 pixels. It adds most to red
      // and least to blue, which makes it warm; the highest sum, 70 + 60, stays well below 255.
      const double glow = std::max(0.0, 1.0 - std::hypot(x - 40.0, y - 8.0) / 160.0);
      b.set_pixel(x, y,
                  gfx::rgb(lerp(40, 70, t) + static_cast<int>(60 * glow),
                           lerp(44, 74, t) + static_cast<int>(25 * glow),
                           lerp(52, 80, t) + static_cast<int>(10 * glow)));
    }
  }
  // A disc: a ring with a hole.
  for (int y = 2; y < 38; ++y) {
    for (int x = 4; x < 40; ++x) {
      // Measures from the pixel's centre to (22, 20); distances from 4 to 17 form the ring.
      const double d = std::hypot(x + 0.5 - 22, y + 0.5 - 20);
      if (d <= 17 && d >= 4) {
        const int shine = static_cast<int>(40 * std::sin((x + y) / 6.0));
        b.set_pixel(x, y,
                    gfx::rgb(std::clamp(215 + shine, 0, 255), std::clamp(120 + shine, 0, 255), 40));
      }
    }
  }
  b.set_font({"Liberation Sans", 15, gfx::FontStyle::Bold});
  b.draw_text_antialiased(46, 3, cdmenu::text::from_utf8("MAGAZYN"), gfx::kWhite);
  b.set_font({"Liberation Sans", 10, gfx::FontStyle::Regular});
  b.draw_text_antialiased(47, 22, cdmenu::text::from_utf8("komputerowy · płyta"),
                          gfx::rgb(240, 170, 90));
  b.vline(192, 6, 33, gfx::rgb(120, 120, 120));
  // Done last, so that nothing drawn above can leave a mark in the row that has to match the bar.
  for (int x = 0; x < 300; ++x) b.set_pixel(x, 39, gfx::rgb(91, 91, 91));
  return b;
}

// ---- the program page's pictures ----------------------------------------------------------------

// The caps of the coloured button column: white outside a rounded edge, see-through inside,
// so the column's colour shows with rounded corners.
Bitmap32 column_cap(bool top) {
  Bitmap32 b(90, 7, gfx::kWhite);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 90; ++x) {
      // Both caps are cut from a shape 20 pixels high, of which the picture shows 7 rows. The top
      // cap sees only the upper corners, and the bottom cap, whose shape starts at -13, only the
      // lower ones.
      const double c =
          top ? rounded_coverage(x, y, 0, 0, 90, 20, 7) : rounded_coverage(x, y, 0, -13, 90, 7, 7);
      // A GIF pixel is either opaque or see-through, so coverage is decided at one half instead of
      // being blended.
      if (c >= 0.5) b.set_pixel(x, y, gfx::kTransparent);
    }
  }
  return b;
}

Bitmap32 page_button(const std::string& caption_utf8) {
  Bitmap32 b(78, 20, gfx::kTransparent);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 78; ++x) {
      const double outer = rounded_coverage(x, y, 0, 0, 78, 20, 5);
      // One pixel smaller on each side with a radius smaller by one, so the dark border keeps an
      // even width round the corners.
      const double inner = rounded_coverage(x, y, 1, 1, 77, 19, 4);
      if (outer < 0.5) continue;
      b.set_pixel(x, y, inner >= 0.5 ? grey(lerp(255, 214, y / 19.0)) : gfx::rgb(60, 60, 60));
    }
  }
  b.set_font({"Arial", 8, gfx::FontStyle::Bold});
  const std::string caption = cdmenu::text::from_utf8(caption_utf8);
  // Centres the caption by its measured size, so the font has to be set before this.
  b.draw_text((78 - b.text_width(caption)) / 2, (20 - b.text_height()) / 2, caption,
              gfx::rgb(30, 30, 30));
  return b;
}

// ---- icons and screenshots ----------------------------------------------------------------------

Argb colour_of(const std::string& seed) {
  // The same name gives the same colour throughout a run, so a program's icon and screenshots
  // match. The standard does not fix the hash's values, so another library may choose other
  // colours.
  std::size_t h = std::hash<std::string>{}(seed);
  const int hue = static_cast<int>(h % 360);
  // A bright colour of that hue.
  const double c = 0.75;
  // The second strongest channel rises and falls within each 120 degrees. For hue 90, hue / 60.0
  // is 1.5 and x is 0.75 * 0.5 = 0.375; case 1 then gives red 0.375 and green 0.75, which end as
  // rgb(121, 202, 40).
  const double x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2) - 1));
  double r = 0, g = 0, b = 0;
  switch (hue / 60) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  // With channels from 0 to 0.75 the results lie between 40 and 202, so none can leave the byte
  // range, and white text stands out on them.
  return gfx::rgb(static_cast<int>(40 + r * 255 * 0.85), static_cast<int>(40 + g * 255 * 0.85),
                  static_cast<int>(40 + b * 255 * 0.85));
}

// Takes one byte, which is a whole letter only in a single-byte code page; the first letter of a
// UTF-8 name could be cut in half. An empty name gives a question mark.
std::string initial_of(const std::string& name) {
  return name.empty() ? "?" : cdmenu::text::upper(name.substr(0, 1));
}

Bitmap32 icon(const std::string& name) {
  Bitmap32 b(48, 48, gfx::kWhite);
  const Argb base = colour_of(name);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const double c = rounded_coverage(x, y, 2, 2, 46, 46, 9);
      if (c <= 0) continue;
      // Darkens downwards, from the full colour in row 0 to 65 percent of it in row 47.
      const double shade = 1.0 - 0.35 * y / 47.0;
      const Argb p = gfx::rgb(static_cast<int>(gfx::red_of(base) * shade),
                              static_cast<int>(gfx::green_of(base) * shade),
                              static_cast<int>(gfx::blue_of(base) * shade));
      // Coverage becomes alpha and is blended onto white here, because write_jpeg keeps no alpha.
      b.set_pixel(x, y, gfx::blend(gfx::with_alpha(p, static_cast<int>(255 * c)), gfx::kWhite));
    }
  }
  b.set_font({"Liberation Sans", 20, gfx::FontStyle::Bold});
  const std::string letter = initial_of(name);
  b.draw_text_antialiased((48 - b.text_width(letter)) / 2, (48 - b.text_height()) / 2, letter,
                          gfx::kWhite);
  return b;
}

// The number is the picture's place in the program's list, counted from 0. It moves the marked row
// and changes the bars, so pictures of one program can be told apart.
Bitmap32 screenshot(const std::string& name, int number) {
  Bitmap32 b(400, 260, grey(236));
  const Argb accent = colour_of(name);
  b.fill_rect(0, 0, 400, 24, accent);
  b.set_font({"Arial", 9, gfx::FontStyle::Bold});
  b.draw_text_antialiased(8, 5, name, gfx::kWhite);
  for (int i = 0; i < 3; ++i) b.fill_rect(330 + i * 22, 6, 344 + i * 22, 18, grey(250));
  b.fill_rect(0, 24, 400, 44, grey(250));
  b.set_font({"Arial", 8, gfx::FontStyle::Regular});
  const char* menus[] = {"Plik", "Edycja", "Widok", "Narzędzia", "Pomoc"};
  int x = 8;
  for (const char* menu : menus) {
    const std::string text = cdmenu::text::from_utf8(menu);
    b.draw_text(x, 28, text, grey(40));
    // Each menu starts 14 pixels after the measured end of the one before, so the captions may
    // change freely.
    x += b.text_width(text) + 14;
  }
  // A side panel and a content area that differ between the two screenshots.
  b.fill_rect(8, 52, 120, 252, gfx::kWhite);
  for (int i = 0; i < 8; ++i) {
    // The remainder varies the row lengths: row 3 loses 39 pixels and row 4 only 12. A number
    // above 7 marks no row.
    b.fill_rect(16, 62 + i * 22, 112 - (i * 13) % 40, 72 + i * 22,
                i == number ? accent : grey(200));
  }
  b.fill_rect(128, 52, 392, 252, gfx::kWhite);
  for (int i = 0; i < 6; ++i) {
    // Heights run from 20 to 139, so the tallest bar starts at y = 101, inside the white area. For
    // i = 1, screenshot 0 gets 57 and screenshot 1 gets 110.
    const int h = 20 + ((i * 37 + number * 53) % 120);
    b.fill_rect(150 + i * 38, 240 - h, 176 + i * 38, 240,
                i % 2 ? accent : gfx::blend(gfx::with_alpha(accent, 120), gfx::kWhite));
  }
  b.hline(140, 384, 240, grey(120));
  return b;
}

// ---- the catalogues -----------------------------------------------------------------------------

struct Program {
  std::string nazwa;
  // Folder relative to the disc's root; main joins it on with a backslash.
  std::string sciezka;
  bool hit = false;
  // File names inside the program's folder, in catalogue order.
  std::vector<std::string> screenshots;
};

// Walks the tree depth first, parents before children. A screenshot goes to the program met last,
// so it relies on document order, and one that precedes every program is dropped. Attributes that
// are absent leave the fields at their defaults.
void collect(const cdmenu::catalogue::XmlNode& node, std::vector<Program>& programs) {
  using cdmenu::catalogue::XmlNodeKind;
  if (node.kind == XmlNodeKind::Element && node.name == "program") {
    programs.emplace_back();
    for (const auto& a : node.attributes) {
      if (a.name == "nazwa") programs.back().nazwa = a.value;
      if (a.name == "sciezka") programs.back().sciezka = a.value;
      // Any value except exactly "0" counts as a hit, even an empty one.
      if (a.name == "hit") programs.back().hit = a.value != "0";
    }
  } else if (node.kind == XmlNodeKind::Element && node.name == "screenshot" && !programs.empty()) {
    programs.back().screenshots.emplace_back(node.value);
  }
  for (const auto& child : node.children) collect(child, programs);
}

// A catalogue that is not on the disc gives an empty list, not an error, so a disc without the
// archive still gets its other pictures.
std::vector<Program> programs_of(const cdmenu::platform::DiscFs& disc, const std::string& file) {
  std::vector<Program> programs;
  const std::string path = disc.cd_root() + "\\" + file;
  if (!disc.file_exists(path)) return programs;
  collect(cdmenu::catalogue::read_xml(disc.read_file(path)), programs);
  return programs;
}

// Copies the file of the resolved narrow bold face under the target name below, replacing an
// earlier copy. copy_file makes no folders, so cdmenu must exist by now.
void put_font(const fs::path& disc) {
  const gfx::FaceInfo face =
      gfx::FontLibrary::instance().resolve("Liberation Sans Narrow", gfx::FontStyle::Bold);
  const fs::path target = disc / "cdmenu" / "MyriadPro-BoldCond.otf";
  fs::copy_file(face.file, target, fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-sample-pictures DISC\n";
    return 2;
  }
  try {
    const fs::path disc = fs::absolute(argv[1]);
    // This local shares its name with the namespace, but a name before :: is looked up only among
    // namespaces and types, so cdmenu::platform below still works. The same goes for fs further
    // down.
    const fs::path cdmenu = disc / "cdmenu";
    gfx::write_bmp(przycisk(), cdmenu / "przycisk.bmp");
    gfx::write_bmp(przycisk_szary(), cdmenu / "przyciskszary.bmp");
    gfx::write_bmp(przycisk_alfa(), cdmenu / "przycisk_alfa.bmp");
    gfx::write_bmp(dprzycisk(), cdmenu / "dprzycisk.bmp");
    gfx::write_bmp(dprzycisk_alfa(), cdmenu / "dprzycisk_alfa.bmp");
    gfx::write_bmp(logo(), cdmenu / "logo.bmp");
    gfx::write_gif(column_cap(true), cdmenu / "maska.gif");
    gfx::write_gif(column_cap(false), cdmenu / "maska2.gif");
    gfx::write_gif(page_button("instaluj"), cdmenu / "instalacja.gif");
    gfx::write_gif(page_button("folder"), cdmenu / "folder.gif");
    gfx::write_gif(page_button("test"), cdmenu / "test.gif");
    gfx::write_gif(Bitmap32(1, 6, gfx::kTransparent), cdmenu / "pustka.gif");
    put_font(disc);

    const cdmenu::platform::DiscFs fs(disc.string());
    // Paths already drawn, shared by all the catalogues. When two entries lead to the same file,
    // the first one met decides the picture.
    std::set<std::string> drawn;
    for (const char* catalogue :
         {"cdmenu\\index.xml", "cdmenu\\archiwum\\cd1026.xml", "cdmenu\\archiwum\\cd1126.xml"}) {
      for (const Program& p : programs_of(fs, catalogue)) {
        const std::string folder = disc.string() + "\\" + p.sciezka;
        // Only hits get an icon. Icons do not go through the set, so a later catalogue with the
        // same folder writes the file again.
        if (p.hit) write_jpeg(icon(p.nazwa), fs.resolve(folder + "\\ikona.jpg"));
        for (std::size_t i = 0; i < p.screenshots.size(); ++i) {
          const std::string path = fs.resolve(folder + "\\" + p.screenshots[i]);
          if (!drawn.insert(path).second) continue;
          write_jpeg(screenshot(p.nazwa, static_cast<int>(i)), path);
        }
      }
    }
  } catch (const std::exception& e) {
    // Any failure ends the run here with status 1, and the files written before it stay on the
    // disc. Status 2 is kept for wrong usage.
    std::cerr << "make-sample-pictures: " << cdmenu::text::to_utf8(e.what()) << "\n";
    return 1;
  }
  return 0;
}
