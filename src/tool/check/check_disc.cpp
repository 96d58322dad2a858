/*
 * Checks the disc files around the current catalogue: skin pictures, label font, licence list,
 * archive index with its catalogues, static pages and template links. The usual path is to look up
 * a disc path, report it if missing or present only in another letter case, then read and examine
 * the content; trouble with one file becomes a finding and the remaining files are still checked.
 * Results used beyond one function go into CheckContext: the licence lines, the archive lines and
 * whether the font was registered. read_archive_index must run before check_archive, which walks
 * the lines stored there.
 */
#include "tool/check/check_disc.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "gfx/fonts.hpp"
#include "gfx/picture_files.hpp"
#include "nav/category_pictures.hpp"
#include "pages/archive_pages.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/lines.hpp"
#include "tool/check/check_catalogue.hpp"
#include "tool/check/check_links.hpp"
#include "tool/check/check_pages.hpp"
#include "tool/check/check_templates.hpp"
#include "tool/check/check_text.hpp"
#include "tool/check/check_text_macros.hpp"
#include "tool/common/check_paths.hpp"
#include "tool/common/disc_model.hpp"

namespace cdmenu::tool {
namespace {

// Disc paths are written with backslashes; file_name relies on that when it cuts off the folder.
constexpr std::string_view kFont = "cdmenu\\MyriadPro-BoldCond.otf";
constexpr std::string_view kLicences = "cdmenu\\licencje.txt";
constexpr std::string_view kArchiveIndex = "cdmenu\\archiwum\\index.d";
struct StaticPage {
  std::string_view file;
  std::string_view label;  // the bottom link that shows it
};
constexpr StaticPage kStaticPages[] = {{"cdmenu\\pomoc.html", "pomoc"},
                                       {"cdmenu\\redakcja.html", "redakcja"},
                                       {"cdmenu\\wydanie.html", "wydania archiwalne"}};

// The menu's first window: the category bar is 33 pixels high with its bottom row drawn over,
// buttons stand every 91 pixels, the title panel is 44 pixels high and its band takes the
// title button's columns 20 to 51, and the logo strip shows 300 x 40 pixels.
constexpr int kBarButtonHeight = 32;
constexpr int kButtonStep = 91;
constexpr int kTitleButtonHeight = 34;
// Columns count from 0, so column 51 exists only in a picture at least 52 pixels wide.
constexpr int kTitleBandColumns = 52;
constexpr int kLogoWidth = 300;
constexpr int kLogoHeight = 40;

// Decides how serious a missing or unreadable picture is: AtStart makes it an error, OnPages a
// warning.
enum class Need { AtStart, OnPages };

// The role goes into messages as it stands, so it has to be UTF-8 already, while file names pass
// through display_path or file_name.
struct PictureFile {
  std::string_view file;
  Need need;
  std::string_view role;  // UTF-8
};

// The order matters: check_skin_sizes picks the first six entries by index (0 bar button, 1 its
// grey form, 2 their mask, 3 title button, 4 its mask, 5 logo). Add new pictures after those.
// Entries from 6 on are loaded to prove they can be read, but the sizes named in their roles are
// only message text.
constexpr PictureFile kPictures[] = {
    {"cdmenu\\przycisk.bmp", Need::AtStart, "przycisk paska kategorii"},
    {"cdmenu\\przyciskszary.bmp", Need::AtStart, "szary przycisk paska kategorii"},
    {"cdmenu\\przycisk_alfa.bmp", Need::AtStart, "maska przycisków paska"},
    {"cdmenu\\dprzycisk.bmp", Need::AtStart, "przycisk tytułowy kategorii"},
    {"cdmenu\\dprzycisk_alfa.bmp", Need::AtStart, "maska przycisku tytułowego"},
    {"cdmenu\\logo.bmp", Need::AtStart, "pasek z logo"},
    {"cdmenu\\maska.gif", Need::OnPages, "górna zaślepka kolumny przycisków, 90 × 7"},
    {"cdmenu\\maska2.gif", Need::OnPages, "dolna zaślepka kolumny przycisków, 90 × 7"},
    {"cdmenu\\instalacja.gif", Need::OnPages, "przycisk instalacji, 78 × 20"},
    {"cdmenu\\folder.gif", Need::OnPages, "przycisk folderu, 78 × 20"},
    {"cdmenu\\test.gif", Need::OnPages, "przycisk testu wymagań, 78 × 20"},
    {"cdmenu\\pustka.gif", Need::OnPages, "przezroczysty odstęp"},
};

// Equality compares width and height together, which is what check_same_size needs.
struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Size{300, 40} becomes "300 × 40".
std::string size_text(Size size) {
  return std::to_string(size.width) + " × " + std::to_string(size.height);
}

// "cdmenu\logo.bmp" gives "logo.bmp". Without a backslash rfind returns npos, npos + 1 wraps to 0,
// and the whole path is kept.
std::string file_name(std::string_view disc_path) {
  return shown(disc_path.substr(disc_path.rfind('\\') + 1));
}

// Only a warning, because the menu still finds the file; callers go on to check its content. The
// place is left empty since the finding concerns the file's name and not a line in it.
void report_other_case(CheckContext& context, const std::string& file, const Lookup& lookup,
                       std::string_view disc_path) {
  context.findings.warning(file, {},
                           "plik istnieje tylko jako „" + lookup.found +
                               "” (inna wielkość "
                               "liter): menu go znajdzie, ale inny system plików już nie",
                           "nazwij plik dokładnie " + file_name(disc_path));
}

// Returns the picture's size, or nothing when it is missing or cannot be decoded. Both cases are
// reported here, so the size checks can pass over an empty result without a second finding.
std::optional<Size> check_picture(CheckContext& context, const PictureFile& picture) {
  const std::string file = display_path(context.disc, picture.file);
  const Lookup lookup = look_up(context.disc, picture.file);
  if (lookup.presence == Presence::Missing) {
    if (picture.need == Need::AtStart) {
      context.findings.error(
          file, {}, "brak pliku (" + std::string(picture.role) + "): menu przerwie start z błędem",
          "dodaj plik BMP do folderu cdmenu");
    } else {
      context.findings.warning(
          file, {},
          "brak pliku (" + std::string(picture.role) + "): strony programów pokażą pusty obrazek",
          "dodaj plik GIF do folderu cdmenu");
    }
    return std::nullopt;
  }
  // No return here: a picture under another letter case is still loaded and measured.
  if (lookup.presence == Presence::OtherCase)
    report_other_case(context, file, lookup, picture.file);
  try {
    const gfx::Bitmap32 bitmap =
        gfx::load_picture(context.disc.resolve(picture.file), std::string(picture.file));
    return Size{bitmap.width(), bitmap.height()};
  } catch (const Error& e) {
    // The severity follows the same rule as for a missing file: what the menu needs at start is an
    // error, what only the pages show is a warning.
    context.findings.add(
        file, {}, picture.need == Need::AtStart ? Severity::Error : Severity::Warning,
        "nie da się odczytać obrazka (" + std::string(picture.role) + "): " + shown(e.text()),
        "zapisz obrazek ponownie jako nieskompresowany BMP albo GIF");
    return std::nullopt;
  }
}

// The first picture is the reference and the finding is filed under the second. With a base of 92
// × 32 and a mask of 90 × 32, the error stands at the mask and names both sizes. If either size is
// unknown nothing is said, as that picture already has its own finding.
void check_same_size(CheckContext& context, std::string_view base, std::optional<Size> base_size,
                     std::string_view other, std::optional<Size> other_size) {
  if (!base_size || !other_size || *base_size == *other_size) return;
  context.findings.error(display_path(context.disc, other), {},
                         "rozmiar " + size_text(*other_size) + " różni się od " + file_name(base) +
                             " (" + size_text(*base_size) +
                             "): przyciski kategorii są składane z obu obrazków punkt po punkcie",
                         "zapisz oba obrazki w tym samym rozmiarze");
}

// Needs one entry in sizes for each of kPictures, in the same order, with empty ones kept in
// place. Equal sizes are checked first, as errors; the limits of the window follow as warnings,
// measured on the bar button and title button alone because their partners must match them anyway.
void check_skin_sizes(CheckContext& context, const std::vector<std::optional<Size>>& sizes) {
  check_same_size(context, kPictures[0].file, sizes[0], kPictures[1].file, sizes[1]);
  check_same_size(context, kPictures[0].file, sizes[0], kPictures[2].file, sizes[2]);
  check_same_size(context, kPictures[3].file, sizes[3], kPictures[4].file, sizes[4]);
  const auto warn = [&](std::string_view picture, std::string message, std::string fix) {
    context.findings.warning(display_path(context.disc, picture), {}, std::move(message),
                             std::move(fix));
  };
  if (const auto& bar = sizes[0]) {
    // 32 pixels pass, 33 already bring the warning; a lower button is not reported.
    if (bar->height > kBarButtonHeight) {
      warn(kPictures[0].file,
           "przycisk ma " + std::to_string(bar->height) +
               " px wysokości; pasek kategorii "
               "pokazuje " +
               std::to_string(kBarButtonHeight) + " (ostatni wiersz to linia koloru)",
           "zmniejsz przyciski do wysokości " + std::to_string(kBarButtonHeight) + " px");
    }
    // A button 90 pixels wide in steps of 91 leaves a one-pixel gap; 91 just closes it.
    if (bar->width < kButtonStep) {
      warn(kPictures[0].file,
           "przycisk ma " + std::to_string(bar->width) + " px szerokości, a przyciski stoją co " +
               std::to_string(kButtonStep) + " px: między nimi będą przerwy",
           "poszerz przyciski do 92 px");
    }
  }
  if (const auto& title = sizes[3]) {
    if (title->height > kTitleButtonHeight) {
      warn(kPictures[3].file,
           "przycisk tytułowy ma " + std::to_string(title->height) +
               " px wysokości; panel "
               "tytułu mieści " +
               std::to_string(kTitleButtonHeight),
           "zmniejsz przycisk tytułowy do 32 px wysokości");
    }
    // At 51 pixels the last column is 50, so column 51 of the stretched band would be absent.
    if (title->width < kTitleBandColumns) {
      warn(kPictures[3].file,
           "przycisk tytułowy ma " + std::to_string(title->width) +
               " px szerokości; panel "
               "tytułu rozciąga jego kolumny 20–51",
           "poszerz przycisk tytułowy do 180 px");
    }
  }
  // Either side being too small is enough; a larger logo passes. A picture of 300 × 39 ends at row
  // 38 and so lacks row 39, which the category bar continues.
  if (const auto& logo = sizes[5];
      logo && (logo->width < kLogoWidth || logo->height < kLogoHeight)) {
    warn(kPictures[5].file,
         "logo ma " + size_text(*logo) + " px; pasek pokazuje " + std::to_string(kLogoWidth) +
             " × " + std::to_string(kLogoHeight) +
             ", a pasek kategorii przedłuża jego dolny "
             "wiersz (y = 39)",
         "zapisz logo w rozmiarze 300 × 40 px");
  }
}

// Turns a read failure into an error finding and an empty result, so callers only have to stop
// working on that file. An empty file is a valid result, not a failure.
std::optional<std::string> read_text_file(CheckContext& context, std::string_view disc_path,
                                          const std::string& file) {
  try {
    return context.disc.read_file(disc_path);
  } catch (const Error& e) {
    context.findings.error(file, {}, "nie da się odczytać pliku: " + shown(e.text()),
                           "sprawdź prawa dostępu do pliku");
    return std::nullopt;
  }
}

// Gives at most one finding per line, in the order blank, edge spaces, repeated. Lines are
// compared byte for byte, and only those that pass the first two tests enter the set: for "GPL",
// "GPL " and "GPL", the second is reported for its space and the third as a repeat of the first.
void check_licence_lines(CheckContext& context, const std::string& file,
                         const std::vector<std::string>& lines) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Places count lines and columns from 1, the vector from 0.
    const Place place{static_cast<int>(i) + 1, 1};
    const std::string& line = lines[i];
    // The blank test has to come first, because front() and back() are undefined on an empty
    // string.
    if (line.empty()) {
      context.findings.warning(file, place,
                               "pusty wiersz: lista licencji w oknie wyszukiwania pokaże pustą "
                               "pozycję",
                               "usuń pusty wiersz");
    } else if (line.front() == ' ' || line.back() == ' ' || line.back() == '\t') {
      context.findings.warning(file, place,
                               "licencja „" + shown(line) +
                                   "” ma spację na początku albo końcu: "
                                   "znajdzie tylko programy z taką samą spacją w <status>",
                               "usuń spacje");
    } else if (!seen.insert(line).second) {
      context.findings.warning(
          file, place, "licencja „" + shown(line) + "” powtórzona: lista pokaże ją dwa razy",
          "usuń powtórzony wiersz");
    }
  }
}

// Checks one issue of the index, from its line through its catalogue to the pages and macros made
// from it. Each failed step returns early, since the next one needs its result.
void check_archive_line(CheckContext& context, const std::string& file, std::size_t index) {
  const std::string& line = context.archive_index[index];
  const Place place{static_cast<int>(index) + 1, 1};
  if (line.empty()) {
    context.findings.warning(file, place,
                             "pusty wiersz liczy się jako wydanie bez nazwy i bez katalogu: "
                             "wyszukiwanie we wszystkich wydaniach pokaże „Nie znalazłem pliku”",
                             "usuń pusty wiersz");
    return;
  }
  const std::size_t semicolon = line.find(';');
  if (semicolon == std::string::npos) {
    context.findings.warning(
        file, place,
        "wiersz bez „;”: wydanie „" + shown(line) +
            "” nie ma nazwy pliku "
            "katalogu",
        "zapisz wiersz jako NAZWA WYDANIA;plik (katalog cdmenu/archiwum/plik.xml)");
    return;
  }
  const std::string catalogue = pages::archive_catalogue_file(line);
  // Points at the first character after the semicolon, counted from 1: in "Nr 5;nr05" the
  // semicolon has index 4 and the file name starts in column 6.
  const Place base_place{place.line, static_cast<int>(semicolon) + 2};
  const Lookup lookup = look_up(context.disc, catalogue);
  // Tested before presence, so a path that leads off the disc gets its own error and its catalogue
  // is neither checked nor loaded.
  if (const std::optional<LeavingDisc> leaving = leaving_disc(context.disc, catalogue, lookup)) {
    context.findings.error(file, base_place, leaving->message, leaving->fix);
    return;
  }
  if (lookup.presence == Presence::Missing) {
    const std::string base = pages::archive_issue_base(line);
    // Spaces count as part of the name, so " nr05" looks for another file than "nr05"; the message
    // mentions them because they are hard to see. The empty test guards front() and back().
    const bool blanks = !base.empty() && (base.front() == ' ' || base.back() == ' ');
    context.findings.warning(
        file, base_place,
        "brak katalogu wydania „" + shown(pages::archive_issue_name(line)) +
            "”: " + display_path(context.disc, catalogue) +
            (blanks ? " (spacje wokół nazwy pliku należą do niej)" : "") +
            "; lista wydań go pominie, a wyszukiwanie we wszystkich wydaniach pokaże „Nie "
            "znalazłem pliku”",
        "dodaj katalog do cdmenu/archiwum albo usuń ten wiersz");
    return;
  }
  if (lookup.presence == Presence::OtherCase) {
    context.findings.warning(file, base_place,
                             "katalog istnieje tylko jako „" + lookup.found +
                                 "” (inna wielkość "
                                 "liter)",
                             "ujednolić wielkość liter w index.d i w nazwie pliku");
  }
  const CatalogueReport report = check_catalogue(context, catalogue, CatalogueRole::Archived);
  // Without readable XML the report holds no programs to compare the model with.
  if (!report.read) return;
  // Each issue gets a model of its own, which lives until both checks below are done with it.
  DiscModel model(context.disc);
  try {
    if (!catalogue::load_catalogue(model, catalogue)) return;
  } catch (const Error&) {
    return;  // reported by the catalogue check
  }
  check_archived_pages(context, catalogue, static_cast<std::int32_t>(index), model.model(), report);
  check_archived_text_macros(context, catalogue, static_cast<std::int32_t>(index), model.model(),
                             report);
}

}  // namespace

void check_pictures(CheckContext& context) {
  std::vector<std::optional<Size>> sizes;
  // Failed pictures are pushed too, as empty entries, which keeps the positions equal to those in
  // kPictures.
  for (const PictureFile& picture : kPictures) sizes.push_back(check_picture(context, picture));
  check_skin_sizes(context, sizes);
}

void check_font(CheckContext& context) {
  const std::string file = display_path(context.disc, kFont);
  const Lookup lookup = look_up(context.disc, kFont);
  if (lookup.presence == Presence::Missing) {
    context.findings.error(file, {},
                           "brak czcionki: menu pokaże przy starcie „Nie mogłem załadować "
                           "czcionki” i napisze kategorie czcionką zastępczą",
                           "dodaj plik czcionki MyriadPro-BoldCond.otf do folderu cdmenu");
    return;
  }
  if (lookup.presence == Presence::OtherCase) report_other_case(context, file, lookup, kFont);
  // Registers the font under the family name of the category labels, so that later checks can
  // measure label text with it. The flag stays false when the file is missing or refused.
  context.label_font_ready = gfx::FontLibrary::instance().add_font_file(
      std::string(nav::kLabelFamily), context.disc.resolve(kFont));
  if (!context.label_font_ready) {
    context.findings.error(file, {},
                           "plik nie jest czcionką, którą da się wczytać: menu pokaże „Nie "
                           "mogłem załadować czcionki”",
                           "zapisz czcionkę OpenType (.otf) albo TrueType pod tą nazwą");
  }
}

// Leaves context.licences unset when the file is missing or unreadable, which differs from a list
// that was read and turned out empty.
void check_licences(CheckContext& context) {
  const std::string file = display_path(context.disc, kLicences);
  const Lookup lookup = look_up(context.disc, kLicences);
  if (lookup.presence == Presence::Missing) {
    context.findings.error(file, {}, "brak listy licencji: menu przerwie start z błędem",
                           "utwórz cdmenu/licencje.txt, jedna licencja w wierszu");
    return;
  }
  if (lookup.presence == Presence::OtherCase) report_other_case(context, file, lookup, kLicences);
  const auto bytes = read_text_file(context, kLicences, file);
  if (!bytes) return;
  // Encoding findings do not stop the check; the lines are split and stored all the same.
  check_encoding(context.findings, file, *bytes);
  context.licences = text::split_lines(*bytes);
  check_licence_lines(context, file, *context.licences);
}

// Fills the archive lines for the checks that need them and reports nothing itself. A disc without
// the index simply keeps the list empty.
void read_archive_index(CheckContext& context) {
  if (look_up(context.disc, kArchiveIndex).presence == Presence::Missing) return;
  try {
    context.archive_index = text::split_lines(context.disc.read_file(kArchiveIndex));
  } catch (const Error&) {
    context.archive_index.clear();  // reported by check_archive
  }
}

// An absent index is allowed and brings no finding. The file is read again here only to report
// read errors and check its encoding; the lines come from context.archive_index.
void check_archive(CheckContext& context) {
  const Lookup lookup = look_up(context.disc, kArchiveIndex);
  if (lookup.presence == Presence::Missing) return;
  const std::string file = display_path(context.disc, kArchiveIndex);
  if (lookup.presence == Presence::OtherCase) {
    report_other_case(context, file, lookup, kArchiveIndex);
  }
  const auto bytes = read_text_file(context, kArchiveIndex, file);
  if (!bytes) return;
  check_encoding(context.findings, file, *bytes);
  for (std::size_t i = 0; i < context.archive_index.size(); ++i) {
    check_archive_line(context, file, i);
  }
  // Runs once, after the single lines, and also when the index has no lines.
  check_archive_page(context);
}

// Each page is handled by itself: a missing or unreadable one is reported and the loop moves on to
// the next.
void check_static_pages(CheckContext& context,
                        const std::vector<catalogue::kategoria>* current_issue) {
  for (const StaticPage& page : kStaticPages) {
    const std::string file = display_path(context.disc, page.file);
    const Lookup lookup = look_up(context.disc, page.file);
    if (lookup.presence == Presence::Missing) {
      context.findings.error(
          file, {},
          "brak strony: odnośnik „" + std::string(page.label) + "” na dole okna pokaże błąd",
          "utwórz stronę HTML w Windows-1250");
      continue;
    }
    if (lookup.presence == Presence::OtherCase) report_other_case(context, file, lookup, page.file);
    const auto bytes = read_text_file(context, page.file, file);
    if (!bytes) continue;
    check_encoding(context.findings, file, *bytes);
    // A static page passes its own full path, for example "D:\cdmenu\pomoc.html" for a root of
    // "D:", whereas templates pass the disc root alone.
    check_page_links(context, file, *bytes, PageSource::StaticPage,
                     context.disc.cd_root() + "\\" + std::string(page.file), current_issue);
  }
}

// Checks only the links in the templates. A missing or unreadable template is skipped without a
// finding.
void check_template_links(CheckContext& context,
                          const std::vector<catalogue::kategoria>* current_issue) {
  for (const TemplateUse& use : template_uses()) {
    if (look_up(context.disc, use.file).presence == Presence::Missing) continue;
    std::string bytes;
    try {
      bytes = context.disc.read_file(use.file);
    } catch (const Error&) {
      continue;  // reported by the template check
    }
    check_page_links(context, display_path(context.disc, use.file), bytes, PageSource::Template,
                     context.disc.cd_root(), current_issue);
  }
}

}  // namespace cdmenu::tool
