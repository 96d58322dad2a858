/*
 * Cuts a script into event lines and reads the whole numbers in their arguments. Line numbers
 * count the skipped lines too, so they match the script as written.
 */
#include "tool/replay/replay_script.hpp"

#include <charconv>

#include "text/lines.hpp"

namespace cdmenu::tool {

std::vector<ScriptLine> read_script(std::string_view bytes) {
  std::vector<ScriptLine> script;
  const std::vector<std::string> lines = text::split_lines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    ScriptLine event{i + 1, line, line, ""};
    // "press title 5 6" gives the event "press" and the argument "title 5 6"; without a blank the
    // event stays the whole line.
    if (const std::size_t blank = line.find(' '); blank != std::string::npos) {
      event.event = line.substr(0, blank);
      event.argument = line.substr(blank + 1);
    }
    script.push_back(std::move(event));
  }
  return script;
}

bool parse_number(std::string_view text, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // "12x" is refused because parsing stops before the end, though value is already 12.
  return result.ec == std::errc() && result.ptr == end;
}

bool parse_pair(std::string_view text, int& a, int& b) {
  const std::size_t blank = text.find(' ');
  return blank != std::string_view::npos && parse_number(text.substr(0, blank), a) &&
         parse_number(text.substr(blank + 1), b);
}

}  // namespace cdmenu::tool
