#include "tester/requirements.hpp"

#include <limits>
#include <span>

#include "text/cp1250.hpp"

namespace cdmenu::tester {
namespace {

__extension__ using Uint128 = unsigned __int128;

// A unit written after a number, and how many of the result's units it stands for.
struct Unit {
  std::string_view name;
  std::uint64_t scale;
};

// The units of one kind of field, and what a number written alone stands for.
struct Units {
  std::span<const Unit> written;
  std::uint64_t alone;
};

constexpr Unit kClockUnits[] = {{"MHz", 1}, {"GHz", 1000}};
constexpr Unit kMemoryUnits[] = {{"KB", std::uint64_t{1} << 10},
                                 {"MB", std::uint64_t{1} << 20},
                                 {"GB", std::uint64_t{1} << 30},
                                 {"TB", std::uint64_t{1} << 40}};
constexpr Units kClock{kClockUnits, 1};
constexpr Units kMemory{kMemoryUnits, std::uint64_t{1} << 20};

// Fraction digits beyond these change nothing a requirement can mean.
constexpr std::size_t kMaxFractionDigits = 18;
// A digit group that continues a number: "2 400".
constexpr std::size_t kGroupDigits = 3;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\xA0';
}
// Letters of any kind and digits: a number right after one continues a name ("K6", "P4").
bool is_word_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (byte >= 0x80 && c != '\xA0');
}

// A number as written in a field.
struct WrittenNumber {
  std::string whole;  // the digits of every group
  std::string_view fraction;
  bool negative = false;
  std::size_t start = 0;
  std::size_t end = 0;  // after its last digit
};

std::size_t digits_end(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

bool is_group_separator(char c, text::NumberSeparators separators) {
  return c == ' ' || c == '\xA0' || (c == separators.thousands && c != separators.decimal);
}

// Whether exactly three digits follow the group separator at `at`.
bool group_follows(std::string_view text, std::size_t at, text::NumberSeparators separators) {
  return at + kGroupDigits < text.size() && is_group_separator(text[at], separators) &&
         digits_end(text, at + 1) == at + 1 + kGroupDigits;
}

// A number whose first digit stands at `start`. A lead of one to three digits that starts a
// word of its own takes the groups of three that follow it.
WrittenNumber number_at(std::string_view text, std::size_t start,
                        text::NumberSeparators separators) {
  WrittenNumber number;
  number.start = start;
  std::size_t at = digits_end(text, start);
  number.whole = text.substr(start, at - start);
  const bool continues_name =
      start > 0 && (is_word_byte(text[start - 1]) || text[start - 1] == '-');
  if (!continues_name && number.whole.size() <= kGroupDigits) {
    while (group_follows(text, at, separators)) {
      number.whole += text.substr(at + 1, kGroupDigits);
      at += 1 + kGroupDigits;
    }
  }
  if (at + 1 < text.size() && (text[at] == '.' || text[at] == ',') && is_digit(text[at + 1])) {
    const std::size_t fraction_end = digits_end(text, at + 1);
    number.fraction = text.substr(at + 1, fraction_end - at - 1);
    at = fraction_end;
  }
  // A minus that stands alone before the digits is a sign; inside a name it is a hyphen.
  number.negative = start > 0 && text[start - 1] == '-' &&
                    (start == 1 || is_blank(text[start - 2]) || text[start - 2] == '(');
  number.end = at;
  return number;
}

std::vector<WrittenNumber> numbers_of(std::string_view text, text::NumberSeparators separators) {
  std::vector<WrittenNumber> numbers;
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_digit(text[at])) {
      ++at;
      continue;
    }
    numbers.push_back(number_at(text, at, separators));
    at = numbers.back().end;
  }
  return numbers;
}

// The unit that follows the number, perhaps after blanks, and where it ends.
const Unit* unit_after(std::string_view text, const WrittenNumber& number,
                       std::span<const Unit> units, std::size_t& unit_end) {
  std::size_t at = number.end;
  while (at < text.size() && is_blank(text[at])) ++at;
  for (const Unit& unit : units) {
    if (text::equal_ci(text.substr(at, unit.name.size()), unit.name)) {
      unit_end = at + unit.name.size();
      return &unit;
    }
  }
  return nullptr;
}

// The number times the scale, rounded to a whole unit of the result; nothing beyond 64 bits.
std::optional<std::uint64_t> value_of(const WrittenNumber& number, std::uint64_t scale) {
  constexpr Uint128 kMax = std::numeric_limits<std::uint64_t>::max();
  Uint128 whole = 0;
  for (char c : number.whole) {
    whole = whole * 10 + static_cast<unsigned>(c - '0');
    if (whole > kMax) return std::nullopt;
  }
  const std::string_view fraction = number.fraction.substr(0, kMaxFractionDigits);
  Uint128 numerator = 0;
  Uint128 denominator = 1;
  for (char c : fraction) {
    numerator = numerator * 10 + static_cast<unsigned>(c - '0');
    denominator *= 10;
  }
  const Uint128 value = whole * scale + (numerator * scale + denominator / 2) / denominator;
  if (value > kMax) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

RequiredNumber required_number(std::string_view field, text::NumberSeparators separators,
                               const Units& units) {
  const std::vector<WrittenNumber> numbers = numbers_of(field, separators);
  for (const WrittenNumber& number : numbers) {
    std::size_t unit_end = 0;
    if (const Unit* unit = unit_after(field, number, units.written, unit_end)) {
      RequiredNumber required{std::nullopt, number.start, unit_end - number.start, true};
      if (!number.negative) required.value = value_of(number, unit->scale);
      return required;
    }
  }
  if (numbers.size() != 1) return {};
  const WrittenNumber& alone = numbers.front();
  RequiredNumber required{std::nullopt, alone.start, alone.end - alone.start, false};
  if (!alone.negative && alone.fraction.empty()) required.value = value_of(alone, units.alone);
  return required;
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

std::ostream& operator<<(std::ostream& out, const RequiredNumber& number) {
  out << "RequiredNumber{";
  if (number.value) {
    out << *number.value;
  } else {
    out << "unreadable";
  }
  return out << ", at " << number.start << "+" << number.length
             << (number.has_unit ? ", unit" : ", alone") << "}";
}

RequiredNumber required_clock_mhz(std::string_view field, text::NumberSeparators separators) {
  return required_number(field, separators, kClock);
}

RequiredNumber required_memory_bytes(std::string_view field, text::NumberSeparators separators) {
  return required_number(field, separators, kMemory);
}

}  // namespace cdmenu::tester
