#pragma once
// A program's stated requirements as the tester reads them: the fields of the requirements
// text and the numbers in the processor and memory fields.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/numbers.hpp"

namespace cdmenu::tester {

// A field that holds this anywhere counts as not stated.
inline constexpr std::string_view kNoData = "brak danych";

// The positions of the fields in the requirements text.
enum RequirementField : std::size_t {
  kInstallerSizeField = 0,
  kSystemsField = 1,
  kProcessorField = 2,
  kMemoryField = 3,
};

// The requirements text cut at every ";": the text before each separator is a field, also
// when empty; the text after the last one only when it is not empty. Missing fields up to
// the fourth, and every empty field, become "brak danych". Fields after the fourth are kept
// (and ignored by the tester).
std::vector<std::string> split_requirements(std::string_view requirements_text);

// Whether the field states a requirement, i.e. does not hold "brak danych".
bool is_stated(std::string_view field);

// The number that a processor or memory field requires, and where in the field it stands.
struct RequiredNumber {
  // In MHz for a clock, in bytes for memory; nothing when the field holds no number the
  // tester can read, so that the requirement cannot be checked.
  std::optional<std::uint64_t> value;
  std::size_t start = 0;   // the number as written, with its unit when it has one
  std::size_t length = 0;  // 0 when nothing was read
  bool has_unit = false;   // false: the number stands alone and counts as MHz or MB

  friend bool operator==(const RequiredNumber&, const RequiredNumber&) = default;
};
std::ostream& operator<<(std::ostream& out, const RequiredNumber& number);

// The clock a processor field requires. A number is its digits together with the groups of
// exactly three digits that follow it after a blank, a no-break space or the locale's
// thousands separator ("2 400" is 2400), as long as it does not continue a name ("K6-2 300"
// is 2 and 300); it may carry a fraction after a point or a comma. The first number followed
// by "MHz" or "GHz" counts (case ignored, blanks allowed between: "1,5 GHz" is 1500). Without
// one, a field holding exactly one whole number reads it as MHz ("500"). Anything else
// (no number, several numbers, a fraction or a sign without a unit, a negative number, a
// value beyond 64 bits) cannot be read.
RequiredNumber required_clock_mhz(std::string_view field, text::NumberSeparators separators);

// The memory a memory field requires, in bytes: as required_clock_mhz with the units "KB",
// "MB", "GB" and "TB" ("1 GB" is 1024 MB); a number alone counts as MB.
RequiredNumber required_memory_bytes(std::string_view field, text::NumberSeparators separators);

}  // namespace cdmenu::tester
