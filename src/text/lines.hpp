#pragma once
// Text files read as lists of lines.

#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::text {

// Lines end with CR LF, LF or CR. A blank line counts; one break after the last line adds
// no line. The texts are kept byte for byte.
std::vector<std::string> split_lines(std::string_view bytes);

}  // namespace cdmenu::text
