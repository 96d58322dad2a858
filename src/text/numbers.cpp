#include "text/numbers.hpp"

#include <cstdlib>

#include "text/errors.hpp"

namespace cdmenu::text {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of a hexadecimal prefix at the start of s: "$", "x", "X", "0x" or "0X"; 0 if none.
std::size_t hex_prefix_length(std::string_view s) {
  if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) return 1;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return 2;
  return 0;
}

// Reads hexadecimal digits as an unsigned number of at most max_digits digits. The whole
// rest must be digits.
std::optional<std::uint64_t> read_hex(std::string_view digits, std::size_t max_digits) {
  if (digits.empty() || digits.size() > max_digits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(d);
  }
  return value;
}

// Reads an optional sign and decimal digits within [min, max]. The whole rest must be digits.
std::optional<std::int64_t> read_decimal(std::string_view s, std::int64_t min, std::int64_t max) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // Accumulate as a negative number so the most negative value fits.
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    if (value < (min + d) / 10) return std::nullopt;
    value = value * 10 - d;
  }
  if (negative) return value >= min ? std::optional<std::int64_t>(value) : std::nullopt;
  if (value < -max) return std::nullopt;
  return -value;
}

// 128-bit arithmetic keeps every 64-bit numerator times 200 exact.
__extension__ using Uint128 = unsigned __int128;

std::string_view skip_leading_blanks(std::string_view s) {
  while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

std::optional<std::int32_t> try_str_to_int(std::string_view text) {
  const std::string_view s = skip_leading_blanks(text);
  if (const std::size_t prefix = hex_prefix_length(s)) {
    const auto value = read_hex(s.substr(prefix), 8);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  }
  const auto value = read_decimal(s, INT32_MIN, INT32_MAX);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::int32_t str_to_int(std::string_view text) {
  if (const auto value = try_str_to_int(text)) return *value;
  throw ConversionError(std::string(text));
}

std::optional<std::int64_t> try_str_to_int64(std::string_view text) {
  const std::string_view s = skip_leading_blanks(text);
  if (const std::size_t prefix = hex_prefix_length(s)) {
    const auto value = read_hex(s.substr(prefix), 16);
    if (!value) return std::nullopt;
    return static_cast<std::int64_t>(*value);
  }
  return read_decimal(s, INT64_MIN, INT64_MAX);
}

std::int64_t str_to_int64(std::string_view text) {
  if (const auto value = try_str_to_int64(text)) return *value;
  throw ConversionError(std::string(text));
}

std::string format_fixed2(std::int64_t numerator, std::int64_t denominator,
                          NumberSeparators separators) {
  // Hundredths, rounded half away from zero.
  const bool negative = (numerator < 0) != (denominator < 0) && numerator != 0;
  const Uint128 num = numerator < 0 ? -static_cast<Uint128>(numerator) : numerator;
  const Uint128 den = denominator < 0 ? -static_cast<Uint128>(denominator) : denominator;
  const Uint128 hundredths = (num * 200 / den + 1) / 2;

  std::string digits;
  Uint128 whole = hundredths / 100;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole != 0);

  std::string out;
  if (negative && hundredths != 0) out += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += separators.thousands;
    out += digits[i];
  }
  const int cents = static_cast<int>(hundredths % 100);
  out += separators.decimal;
  out += static_cast<char>('0' + cents / 10);
  out += static_cast<char>('0' + cents % 10);
  return out;
}

}  // namespace cdmenu::text
