#pragma once
// Integer conversion as the platform does it, and the number picture "#,##0.00".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cdmenu::text {

// Optional leading blanks, then either an optional sign and decimal digits in the signed
// 32-bit range, or "$", "x", "X", "0x" or "0X" and one to eight hexadecimal digits (no sign;
// eight digits with the top bit set give a negative number). Nothing may follow.
std::optional<std::int32_t> try_str_to_int(std::string_view text);
// The same, throwing ConversionError naming the text when it is not an integer value.
std::int32_t str_to_int(std::string_view text);
// The same rules over the signed 64-bit range (decimal only and hexadecimal of up to 16 digits).
std::optional<std::int64_t> try_str_to_int64(std::string_view text);
std::int64_t str_to_int64(std::string_view text);

// The separators of the user's locale, as Windows-1250 bytes.
struct NumberSeparators {
  char decimal = '.';
  char thousands = ',';
};

// numerator / denominator in the picture "#,##0.00": thousands grouped, exactly two
// decimals, rounded half away from zero, computed exactly on integers.
std::string format_fixed2(std::int64_t numerator, std::int64_t denominator,
                          NumberSeparators separators);

}  // namespace cdmenu::text
