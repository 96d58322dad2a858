#pragma once
// Text files of the disc as the checker reads them: places in the bytes, and the signs that
// a file meant to be Windows-1250 was saved in UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

#include "tool/check/check_findings.hpp"

namespace cdmenu::tool {

// The line and column (bytes) of an offset; line breaks are LF, CR LF and CR.
Place place_at(std::string_view bytes, std::size_t offset);

// Reports a file saved in UTF-8 (the menu shows its Polish letters garbled: "Ä…" for "ą"),
// UTF-8 letters pasted into a Windows-1250 file, and an XML declaration naming another
// encoding. `file` is the display path.
// A UTF-8 byte-order mark at the start: the catalogue's reader skips it, while a page or a
// list shows its three bytes as letters.
enum class LeadingBom { Skipped, Shown };
void check_encoding(Findings& findings, const std::string& file, std::string_view bytes,
                    LeadingBom bom = LeadingBom::Shown);

// UTF-8 for a message: the Windows-1250 text as the menu shows it.
std::string shown(std::string_view cp1250);

// A count with its noun in the Polish plural the count takes: "1 makro", "2 makra",
// "5 makr", "22 makra", "12 makr". The forms are for one, for a few (2 to 4, but not 12 to
// 14, in the last digits) and for many (every other count, 0 included).
std::string count_of(long long count, std::string_view one, std::string_view few,
                     std::string_view many);

// The Windows-1250 text with every line break (CR LF, CR or LF) written as LF.
std::string with_lf(std::string_view cp1250);

// UTF-8 for a message: the text's first line, with an ellipsis when more follows.
std::string first_line(std::string_view cp1250);

// The text cut to a length that reads well inside a message, with an ellipsis.
std::string excerpt(std::string_view cp1250, std::size_t limit = 40);

}  // namespace cdmenu::tool
