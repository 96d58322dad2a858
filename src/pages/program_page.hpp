#pragma once
// The program page and the archive program page:
// the texts of their template positions and the filling of cdmenu\element.tmpl and
// cdmenu\archelement.tmpl. Pure builders: the caller (TForm1) checks the indices, repaints
// the title panel, switches the view mode, expands the holder and shows the page.

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"
#include "text/numbers.hpp"

namespace cdmenu::platform {
class DiscFs;
}

namespace cdmenu::pages {

class TemplateHolder;

// The installer size text: "brak pliku" below 0; "N B" up to 1,023; exe_size / 1,024 in
// "#,##0.00 kB" up to 1,048,575; exe_size / 1,048,576 in "#,##0.00 MB" from 1,048,576 on.
// The whole 64-bit range of the model is handled (the original's 32-bit limit is lifted).
std::string size_text(std::int64_t exe_size, text::NumberSeparators separators);

// The display form of the requirements: the first ";;" becomes ";", later ones stay.
std::string requirements_display(std::string_view wymagania);

// An opaque ARGB colour as six capital hexadecimal digits, red, green, blue ("0066CC").
std::string colour_hex(std::uint32_t argb);

// `wersja`, or "nie podano" when it is empty.
std::string version_text(std::string_view wersja);

// Position 7: the coloured table of the install, folder and test buttons.
std::string button_column(const catalogue::kategoria& category, const catalogue::element& program);

// Position 8: "<br>", then one picture for each screenshot whose file, cd_root + "\" +
// sciezka + "\" + name, exists when this is called; the picture's src is that full path.
std::string screenshots_html(const platform::DiscFs& disc, const catalogue::element& program);

// Clears the holder's text, loads cdmenu\element.tmpl and fills positions 0 to 8 in this
// order: opis, version_text, size_text, producent, status, requirements_display, internet,
// button_column, screenshots_html. FileOpenError leaves the holder empty; a template with
// fewer than nine macros throws ListIndexError at the first missing position, the earlier
// positions keeping their values. The caller expands.
void fill_program_template(TemplateHolder& holder, const platform::DiscFs& disc,
                           const catalogue::kategoria& category, const catalogue::element& program,
                           text::NumberSeparators separators);

// The archive program page: clears the holder's text, loads cdmenu\archelement.tmpl and fills
// positions 0 to 6 in order: nazwa, opis, version_text, producent, status, wymagania
// unchanged, internet. Errors as for fill_program_template. The caller expands.
void fill_archive_program_template(TemplateHolder& holder, const platform::DiscFs& disc,
                                   const catalogue::element& program);

}  // namespace cdmenu::pages
