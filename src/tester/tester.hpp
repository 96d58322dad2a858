#pragma once
// The requirements tester: a program's stated requirements set beside the facts of the
// running computer, as a page built from cdmenu\test.tmpl and a verdict.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "pages/template_holder.hpp"
#include "tester/system_facts.hpp"
#include "text/numbers.hpp"

namespace cdmenu::platform {
class DiscFs;
}

namespace cdmenu::tester {

// NotAllChecked: no checked requirement fails, but a stated one could not be read, so the
// tester cannot say the computer meets them all.
enum class Verdict { Met, NotMet, NotAllChecked };
std::ostream& operator<<(std::ostream& out, Verdict verdict);
// The verdict bar's text and background (opaque ARGB) for a verdict.
std::string verdict_text(Verdict verdict);
std::uint32_t verdict_colour(Verdict verdict);

struct TesterResult {
  std::string page;  // the expanded cdmenu\test.tmpl
  Verdict verdict = Verdict::Met;
  std::string label;                        // the verdict bar's text
  std::uint32_t label_colour = 0xFF008000;  // the verdict bar's background, opaque ARGB

  friend bool operator==(const TesterResult&, const TesterResult&) = default;
};
std::ostream& operator<<(std::ostream& out, const TesterResult& result);

// What a kind of Windows is called, and the key that the systems field must hold for it
// (case-sensitive); no key means no operating-system test.
struct OperatingSystemRow {
  std::string version_text;
  std::optional<std::string_view> key;

  friend bool operator==(const OperatingSystemRow&, const OperatingSystemRow&) = default;
};
// `minor` is shown by Windows NT 3 and 4 ("Windows NT 4.0").
OperatingSystemRow operating_system_row(WindowsKind kind, int minor);

// The free space of a drive in MB up to 2^30 bytes inclusive, GB up to 2^40 inclusive, TB
// above, each "#,##0.00 XB " with a trailing blank.
std::string free_space_text(std::int64_t free_bytes, text::NumberSeparators separators);
// One line of the drive list. A drive whose free space or size cannot be read shows
// "brak danych" for both.
std::string drive_line(const SystemFacts::Drive& drive, text::NumberSeparators separators);

// Runs the whole test. A processor or memory field without a number the tester can read is
// shown as written with a mark that it was not checked. Clears the holder's macro values, loads
// cdmenu\test.tmpl and fills its eight macros. Throws FileOpenError when the template is missing,
// ListIndexError when it has fewer than eight macros, ConversionError when the installer size
// (field 0) is not an integer.
TesterResult run_tester(pages::TemplateHolder& holder, const platform::DiscFs& disc,
                        const std::string& requirements_text, const SystemFacts& facts,
                        text::NumberSeparators separators);

}  // namespace cdmenu::tester
