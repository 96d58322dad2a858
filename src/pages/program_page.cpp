/*
 * Builds the HTML and display texts of the program page and the archive program page from
 * catalogue fields, and puts them into a template holder. The text builders return strings and
 * keep no state; the two fill functions load a template first and then give the holder its values
 * by position number. Those numbers are the only link to the macros of the template, so a template
 * and its fill function must change together. Apart from loading the templates, only the
 * screenshot builder looks at the disc.
 */
#include "pages/program_page.hpp"

#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"

namespace cdmenu::pages {

namespace {

constexpr std::string_view kProgramTemplate = "cdmenu\\element.tmpl";
constexpr std::string_view kArchiveProgramTemplate = "cdmenu\\archelement.tmpl";

constexpr std::int64_t kKilo = 1024;
constexpr std::int64_t kMega = 1024 * 1024;

// The spacer row that stands before the folder and the test button.
constexpr std::string_view kSpacerRow =
    R"(<tr><td><img src="\cdmenu\pustka.gif" width="1" height="6"></td></tr>)";

}  // namespace

std::string size_text(std::int64_t exe_size, text::NumberSeparators separators) {
  // The tests run from the smallest size up, so each needs only its upper limit, and the negative
  // case must come first or -1 would read "-1 B". The unit is chosen from the byte count before
  // formatting: 1023 stays in bytes, 1536 is divided by 1024 and shown as 1.5 in kB.
  if (exe_size < 0) return "brak pliku";
  if (exe_size < kKilo) return std::to_string(exe_size) + " B";
  if (exe_size < kMega) return text::format_fixed2(exe_size, kKilo, separators) + " kB";
  return text::format_fixed2(exe_size, kMega, separators) + " MB";
}

std::string requirements_display(std::string_view wymagania) {
  // "a;;b;;c" is cut at index 1 and becomes "a;b;;c". A match guarantees that at + 2 is within the
  // text, so a ";;" at the very end just adds an empty rest.
  const std::size_t at = wymagania.find(";;");
  if (at == std::string_view::npos) return std::string(wymagania);
  std::string out(wymagania.substr(0, at));
  out += ';';
  out += wymagania.substr(at + 2);
  return out;
}

std::string colour_hex(std::uint32_t argb) {
  // The first shift is 20, so the alpha in bits 24 to 31 is never read: 0xFF0066CC gives 0, 0, 6,
  // 6, C, C. Zero nibbles are written too, which keeps the text at six digits.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(6, '0');
  for (int i = 0; i < 6; ++i) {
    // Red is bits 16 to 23, green 8 to 15, blue 0 to 7: the six low nibbles, high first.
    out[static_cast<std::size_t>(i)] = kDigits[(argb >> (20 - 4 * i)) & 0xF];
  }
  return out;
}

std::string version_text(std::string_view wersja) {
  return wersja.empty() ? std::string("nie podano") : std::string(wersja);
}

std::string button_column(const catalogue::kategoria& category, const catalogue::element& program) {
  std::string out;
  // 1. The table in the category's colour, capped by maska.gif.
  out += R"(<table cellpadding=0 cellspacing=0 width="100%" bgcolor="#)";
  out += colour_hex(category.kolor);
  out += R"("><tr><td><img src="\cdmenu\maska.gif" width="90" height="7" border="0"></td></tr>)";
  // An empty exe decides the layout, not exe_size, so the two fields are judged independently.
  if (!program.exe.empty()) {
    // 2. The install button and the folder button of the installer.
    out += R"(<tr><td align="center"><a href=")";
    out += program.exe;
    out +=
        R"("><img src="\cdmenu\instalacja.gif" width="78" height="20" border="0"></a></td></tr>)";
    out += kSpacerRow;
    out += R"(<tr><td align="center"><a href="x:folder_)";
    out += program.exe;
    out += R"("><img src="\cdmenu\folder.gif" width="78" height="20" border="0"></a></td></tr>)";
  } else {
    // 3. Only a folder button for the program's folder; "\!" makes the folder part of the
    // link the whole of sciezka.
    out += R"(<tr><td align="center"><a href="x:folder_)";
    out += program.sciezka;
    out += R"(\!"><img src="\cdmenu\folder.gif" width="78" height="20" border="0"></a></td></tr>)";
  }
  // 4. The test button, carrying the size and the requirements unchanged.
  out += kSpacerRow;
  // Uses wymagania as stored, not requirements_display: size 2048 with "a;;b" gives
  // "x:sysinfo_2048;a;;b". The first ";" after the number ends the size.
  out += R"(<tr><td align="center"><a href="x:sysinfo_)";
  out += std::to_string(program.exe_size);
  out += ';';
  out += program.wymagania;
  out += R"("><img src="\cdmenu\test.gif" width="78" height="20" border="0"></a></td></tr>)";
  // 5. The bottom cap.
  out +=
      R"(<tr><td><img src="\cdmenu\maska2.gif" width="90" height="7" border="0"></td></tr></table>)";
  return out;
}

std::string screenshots_html(const platform::DiscFs& disc, const catalogue::element& program) {
  std::string out = "<br>";
  for (const std::string& name : program.screenshots) {
    const std::string file = disc.cd_root() + "\\" + program.sciezka + "\\" + name;
    // A missing picture is skipped without a placeholder; if none exists, the result is just
    // "<br>".
    if (!disc.file_exists(file)) continue;
    out += R"(<img src=")";
    out += file;
    out += R"(" border="0"><br><br>)";
  }
  return out;
}

void fill_program_template(TemplateHolder& holder, const platform::DiscFs& disc,
                           const catalogue::kategoria& category, const catalogue::element& program,
                           text::NumberSeparators separators) {
  // Clearing before the load keeps the previous page's text from surviving a load that throws.
  holder.clear_text();
  holder.load_file(disc, kProgramTemplate);
  holder.set_value(0, program.opis);
  holder.set_value(1, version_text(program.wersja));
  holder.set_value(2, size_text(program.exe_size, separators));
  holder.set_value(3, program.producent);
  holder.set_value(4, program.status);
  holder.set_value(5, requirements_display(program.wymagania));
  holder.set_value(6, program.internet);
  holder.set_value(7, button_column(category, program));
  // The screenshots' files are tested only when their position is reached.
  holder.set_value(8, screenshots_html(disc, program));
}

void fill_archive_program_template(TemplateHolder& holder, const platform::DiscFs& disc,
                                   const catalogue::element& program) {
  holder.clear_text();
  holder.load_file(disc, kArchiveProgramTemplate);
  // The name takes position 0 here, so opis and the version stand one position later than on the
  // program page; positions 3 to 6 hold the same fields on both.
  holder.set_value(0, program.nazwa);
  holder.set_value(1, program.opis);
  holder.set_value(2, version_text(program.wersja));
  holder.set_value(3, program.producent);
  holder.set_value(4, program.status);
  holder.set_value(5, program.wymagania);
  holder.set_value(6, program.internet);
}

}  // namespace cdmenu::pages
