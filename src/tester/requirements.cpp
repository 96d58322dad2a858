#include "tester/requirements.hpp"

#include <limits>
#include <span>

#include "text/cp1250.hpp"
#include "text/numbers.hpp"

namespace cdmenu::tester {
namespace {

__extension__ using Uint128 = unsigned __int128;

// A unit written after a number, and how many of the result's units it stands for.
struct Unit {
  std::string_view name;
  std::uint64_t scale;
};

constexpr Unit kClockUnits[] = {{"MHz", 1}, {"GHz", 1000}};
constexpr Unit kMemoryUnits[] = {{"KB", std::uint64_t{1} << 10},
                                 {"MB", std::uint64_t{1} << 20},
                                 {"GB", std::uint64_t{1} << 30},
                                 {"TB", std::uint64_t{1} << 40}};
constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

// Fraction digits beyond these change nothing a requirement can mean.
constexpr std::size_t kMaxFractionDigits = 18;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\xA0';
}

// A number written with its unit: "1,5 GHz" is whole "1", fraction "5" and the unit GHz.
struct NumberWithUnit {
  std::string_view whole;
  std::string_view fraction;
  std::uint64_t scale;
};

std::string_view digits_at(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && is_digit(text[end])) ++end;
  return text.substr(at, end - at);
}

const Unit* unit_at(std::string_view text, std::size_t at, std::span<const Unit> units) {
  for (const Unit& unit : units) {
    if (text::equal_ci(text.substr(at, unit.name.size()), unit.name)) return &unit;
  }
  return nullptr;
}

// The first number in the text that a unit follows.
std::optional<NumberWithUnit> first_number_with_unit(std::string_view text,
                                                     std::span<const Unit> units) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_digit(text[at])) {
      ++at;
      continue;
    }
    NumberWithUnit number{digits_at(text, at), {}, 0};
    at += number.whole.size();
    if (at + 1 < text.size() && (text[at] == '.' || text[at] == ',') && is_digit(text[at + 1])) {
      number.fraction = digits_at(text, at + 1);
      at += 1 + number.fraction.size();
    }
    std::size_t unit_start = at;
    while (unit_start < text.size() && is_blank(text[unit_start])) ++unit_start;
    if (const Unit* unit = unit_at(text, unit_start, units)) {
      number.scale = unit->scale;
      return number;
    }
  }
  return std::nullopt;
}

// The number times its unit's scale, rounded to a whole unit of the result; nothing beyond max.
std::optional<std::uint64_t> value_of(const NumberWithUnit& number, std::uint64_t max) {
  Uint128 whole = 0;
  for (char c : number.whole) {
    whole = whole * 10 + static_cast<unsigned>(c - '0');
    if (whole > max) return std::nullopt;
  }
  const std::string_view fraction = number.fraction.substr(0, kMaxFractionDigits);
  Uint128 numerator = 0;
  Uint128 denominator = 1;
  for (char c : fraction) {
    numerator = numerator * 10 + static_cast<unsigned>(c - '0');
    denominator *= 10;
  }
  const Uint128 value =
      whole * number.scale + (numerator * number.scale + denominator / 2) / denominator;
  if (value > max) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

// The reading of a field without a unit: digits, signs and the decimal separator are kept
// and read as one 32-bit integer; nothing kept means 0.
std::optional<std::uint32_t> read_kept_digits(std::string_view field, char decimal_separator) {
  std::string kept;
  for (char c : field) {
    if (is_digit(c) || c == '+' || c == '-' || c == decimal_separator) kept += c;
  }
  if (kept.empty()) return 0;
  const auto value = text::try_str_to_int(kept);
  if (!value || *value < 0) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

}  // namespace

std::vector<std::string> split_requirements(std::string_view requirements_text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t separator = requirements_text.find(';'); separator != std::string_view::npos;
       separator = requirements_text.find(';', start)) {
    fields.emplace_back(requirements_text.substr(start, separator - start));
    start = separator + 1;
  }
  if (start < requirements_text.size()) fields.emplace_back(requirements_text.substr(start));
  while (fields.size() <= kMemoryField) fields.emplace_back();
  for (std::string& field : fields) {
    if (field.empty()) field = kNoData;
  }
  return fields;
}

bool is_stated(std::string_view field) {
  return field.find(kNoData) == std::string_view::npos;
}

std::optional<std::uint32_t> required_clock_mhz(std::string_view field, char decimal_separator) {
  if (const auto number = first_number_with_unit(field, kClockUnits)) {
    const auto value = value_of(*number, std::numeric_limits<std::uint32_t>::max());
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
  }
  return read_kept_digits(field, decimal_separator);
}

std::optional<std::uint64_t> required_memory_bytes(std::string_view field, char decimal_separator) {
  if (const auto number = first_number_with_unit(field, kMemoryUnits)) {
    return value_of(*number, std::numeric_limits<std::uint64_t>::max());
  }
  const auto megabytes = read_kept_digits(field, decimal_separator);
  if (!megabytes) return std::nullopt;
  return *megabytes * kMegabyte;
}

}  // namespace cdmenu::tester
