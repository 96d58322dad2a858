#pragma once
// The replay script: one event a line, Windows-1250 bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::tool {

struct ScriptLine {
  std::size_t number = 0;  // from 1
  std::string text;        // the whole line
  std::string event;       // the first word
  std::string argument;    // the rest after one blank, byte for byte
};

// The event lines of a script: empty lines and lines beginning with "#" are skipped.
std::vector<ScriptLine> read_script(std::string_view bytes);

// "W H" or "X Y": two decimal integers separated by one blank; false when malformed.
bool parse_pair(std::string_view text, int& a, int& b);
bool parse_number(std::string_view text, int& value);

}  // namespace cdmenu::tool
