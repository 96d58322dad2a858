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
void check_encoding(Findings& findings, const std::string& file, std::string_view bytes);

// UTF-8 for a message: the Windows-1250 text as the menu shows it.
std::string shown(std::string_view cp1250);

// The text cut to a length that reads well inside a message, with an ellipsis.
std::string excerpt(std::string_view cp1250, std::size_t limit = 40);

}  // namespace cdmenu::tool
