#pragma once
// The reading of a page template's macro references: the one scan that the template holder
// builds its macro list from, and the tests its expansion makes before it replaces an
// occurrence. Kept apart from the holder so that the editors' check reads templates by the
// same rules and can say where each reference stands.
//
// The rules: every apostrophe and double quote toggles one quote state, wherever it stands; a
// "%" met outside quotes starts a reference unless the next character is "%" too (the pair is
// passed over); the name runs to the first delimiter met outside quotes, quotes inside it
// toggling the state as well; a name that begins with a quote loses one apostrophe at each end,
// then one double quote at each end.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace cdmenu::pages {

// The characters that end a macro name outside quotes.
inline constexpr std::string_view kNameDelimiters = " ,;).\r\n";

constexpr bool is_template_quote(char c) {
  return c == '\'' || c == '"';
}
bool is_name_delimiter(char c);

// One reference as the scan meets it. The views look into the scanned text.
struct TemplateReference {
  std::size_t offset = 0;    // of the "%"
  std::string_view written;  // everything after the "%" up to the delimiter, as written
  std::string_view name;     // the name as the holder takes it (quotes stripped)
};

// A "%" that the scan passes over as plain text because the quote state is on.
struct QuotedMarker {
  std::size_t offset = 0;        // of the "%"
  std::size_t quote_offset = 0;  // of the quote that last turned the state on
};

struct TemplateScan {
  std::vector<TemplateReference> references;  // every reference, in text order
  std::vector<QuotedMarker> quoted_markers;   // in text order
};

TemplateScan scan_template(std::string_view text);

// The template's text as the holder scans it, of a file's bytes: everything before a zero
// byte (the holder's line breaks aside).
std::string_view template_text(std::string_view file_bytes);

// Where the expansion looks first for "%" and a name: the first occurrence anywhere in the
// text, quoted or not, part of a longer name or not. Nothing when there is none.
std::optional<std::size_t> first_spelling(std::string_view text, std::string_view name);

// Why the expansion leaves the occurrence of "%" and a name at `offset` in place, if it does:
// the character after it does not end a name, or an odd number of quotes stands before it.
enum class Replacement { Made, NameGoesOn, InsideQuotes };
Replacement replacement_at(std::string_view text, std::size_t offset, std::string_view name);

// How many times "%" and the name stand in the text followed by a delimiter or the end.
std::size_t count_whole_spellings(std::string_view text, std::string_view name);

}  // namespace cdmenu::pages
