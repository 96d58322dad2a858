#pragma once
// Windows-1250 text: the mapping to and from Unicode, and the letter case rules.
// Every one of the 256 bytes maps to a distinct code point (the five bytes the code page
// leaves unassigned map to U+0081, U+0083, U+0088, U+0090 and U+0098), so a round trip
// through Unicode gives back the same bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cdmenu::text {

char32_t to_unicode(unsigned char byte);
// The byte for a code point, or nothing when the code page has no such character.
std::optional<unsigned char> from_unicode(char32_t code_point);

// Windows-1250 bytes to UTF-8. Never fails.
std::string to_utf8(std::string_view cp1250);

enum class Unmappable { Replace, Fail };
// UTF-8 to Windows-1250. A character the code page lacks, or a malformed sequence, becomes
// '?' (Unmappable::Replace) or makes the result empty (Unmappable::Fail; see is_cp1250_text).
std::string from_utf8(std::string_view utf8, Unmappable unmappable = Unmappable::Replace);
// Whether the UTF-8 text is well formed and every character exists in Windows-1250.
bool is_cp1250_text(std::string_view utf8);

// Letter case by the Windows-1250 rules, Polish letters included; other bytes unchanged.
unsigned char to_upper(unsigned char byte);
unsigned char to_lower(unsigned char byte);
std::string upper(std::string_view cp1250);
std::string lower(std::string_view cp1250);

// Comparison and search that ignore letter case by the same rules.
bool equal_ci(std::string_view a, std::string_view b);
// Position of the first occurrence of needle in haystack, or npos. An empty needle is at 0.
std::size_t find_ci(std::string_view haystack, std::string_view needle);
inline bool contains_ci(std::string_view haystack, std::string_view needle) {
  return find_ci(haystack, needle) != std::string_view::npos;
}
// The same with the needle in capitals already (upper), for one needle looked for in many
// texts.
std::size_t find_upper_ci(std::string_view haystack, std::string_view upper_needle);

}  // namespace cdmenu::text
