#pragma once
// The macro scan of a page template, with the places the template holder does not keep:
// where each reference stands, which quote hides a marker, and where the first occurrence of
// a name stands for the expansion. The rules are the holder's (pages/template_holder.hpp):
// every apostrophe and double quote toggles one quote state, a "%" outside quotes starts a
// reference (unless doubled), and the name runs to the first delimiter met outside quotes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::tool {

// The characters that end a macro name outside quotes.
inline constexpr std::string_view kMacroDelimiters = " ,;).\r\n";

struct ScannedReference {
  std::size_t offset = 0;  // of the "%"
  std::string written;     // everything after the "%" up to the delimiter, as written
  std::string name;        // the name as the holder takes it (quotes stripped)
};

// A "%" followed by a name-like character that the scan passes over because a quote is open.
struct HiddenMarker {
  std::size_t offset = 0;        // of the "%"
  std::size_t quote_offset = 0;  // of the quote that opened the quoted stretch
  std::string name;              // the word after the "%", up to a delimiter or a quote
};

struct TemplateScan {
  std::vector<ScannedReference> references;  // every reference, in text order
  std::vector<HiddenMarker> hidden;
};

// The template's text as the holder scans it: the file up to a zero byte.
std::string_view template_text(std::string_view file_bytes);

TemplateScan scan_template(std::string_view text);

// Where the expansion looks first for "%" + name: the first occurrence anywhere in the text,
// quoted or not, part of a longer name or not. Nothing when the name does not occur.
std::optional<std::size_t> first_occurrence(std::string_view text, std::string_view name);

// Why the expansion stops at that first occurrence without replacing it, if it does: the
// character after it does not end a name, or an odd number of quotes stands before it.
enum class Blocked { No, NameGoesOn, InsideQuotes };
Blocked blocked_at(std::string_view text, std::size_t offset, std::string_view name);

// How many times "%" + name stands in the text followed by a delimiter or the end.
std::size_t count_whole_references(std::string_view text, std::string_view name);

}  // namespace cdmenu::tool
