#pragma once
// A program's stated requirements as the tester reads them: the fields of the requirements
// text and the numbers in the processor and memory fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The clock a processor field requires, in MHz. The first number followed by "MHz" or "GHz"
// counts (case ignored, blanks allowed between, a decimal point or comma allowed in the
// number: "1,5 GHz" is 1500). Without one, the field's digits, signs and the locale's
// decimal separator are read together as a 32-bit integer ("128" is 128). Nothing, so that
// the test is skipped, when no number comes out, the number is negative or it is too large.
std::optional<std::uint32_t> required_clock_mhz(std::string_view field, char decimal_separator);

// The memory a memory field requires, in bytes. The first number followed by "KB", "MB",
// "GB" or "TB" counts ("1 GB" is 1024 MB); without one, the digit reading of
// required_clock_mhz gives megabytes. Nothing under the same conditions.
std::optional<std::uint64_t> required_memory_bytes(std::string_view field, char decimal_separator);

}  // namespace cdmenu::tester
