/*
 * Sets a program's stated requirements beside the measured facts of a computer and produces a
 * filled page with a single verdict. run_tester splits the text into fields and passes one to each
 * test; a test writes the stated and measured values into macros of the shared template holder and
 * returns its own verdict, which both() folds into the total. The holder is cleared and loaded
 * before the first test and expanded after the last. The drives are listed before the installer
 * test, which needs the largest free space they yield.
 */
#include "tester/tester.hpp"

#include <algorithm>
#include <vector>

#include "pages/program_page.hpp"
#include "platform/disc_fs.hpp"
#include "tester/requirements.hpp"
#include "text/cp1250.hpp"
#include "text/messages.hpp"
#include "text/numbers.hpp"

namespace cdmenu::tester {
namespace {

// __extension__ lets GCC and Clang accept this non-standard type without a pedantic warning.
// drive_line needs the width: in 64 bits, free * 100 would overflow above about 9.2e16 bytes.
__extension__ using Int128 = __int128;

constexpr std::string_view kTesterTemplate = "cdmenu\\test.tmpl";

// Macro positions of cdmenu\test.tmpl.
enum Macro : std::size_t {
  kStatedSystems = 0,
  kRunningSystem = 1,
  kStatedProcessor = 2,
  kRunningProcessor = 3,
  kStatedMemory = 4,
  kInstalledMemory = 5,
  kInstallerSize = 6,
  kDriveLines = 7,
};

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;
constexpr std::int64_t kGigabyte = std::int64_t{1} << 30;
constexpr std::int64_t kTerabyte = std::int64_t{1} << 40;

constexpr std::uint32_t kMetColour = 0xFF008000;
constexpr std::uint32_t kNotMetColour = 0xFFFF0000;
// Neither the green of success nor the red of failure: the question stays open.
constexpr std::uint32_t kNotAllCheckedColour = 0xFF696969;

struct KindEntry {
  std::string_view version_text;
  bool shows_minor;  // the text is followed by the minor version number
  // Text searched for in the systems field; nothing means that test_system passes this kind
  // without searching.
  std::optional<std::string_view> key;
};

// In the order of WindowsKind.
constexpr KindEntry kKinds[] = {
    {"Windows 95", false, "95"},
    {"Windows 95 OSR2", false, std::nullopt},
    {"Windows 98", false, "98"},
    {"Windows 98 SE", false, std::nullopt},
    {"Windows ME", false, "ME"},
    {"Windows NT 3.", true, "NT"},
    {"Windows NT 4.", true, "NT"},
    {"Windows 2000", false, "2K"},
    {"Windows XP", false, "XP"},
    {"Windows Server 2003", false, "2003"},
    {"Windows Server 2003 \"R2\"", false, "NT"},
    {"Windows XP x64", false, "NT"},
    {"Windows Vista", false, "NT"},
    {"Windows Server 2008", false, "NT"},
    {"", false, "NT"},
    {"", false, std::nullopt},
};
// The table is indexed by the enum value, so a kind added before other without a row stops the
// build. Only the count is checked; the order of the rows has to be kept by hand.
static_assert(std::size(kKinds) == static_cast<std::size_t>(WindowsKind::other) + 1);

// A failed requirement outweighs one that could not be checked.
Verdict both(Verdict a, Verdict b) {
  // Met is the neutral value and the order of the arguments does not matter, so the tests can be
  // folded in any order.
  if (a == Verdict::NotMet || b == Verdict::NotMet) return Verdict::NotMet;
  if (a == Verdict::NotAllChecked || b == Verdict::NotAllChecked) return Verdict::NotAllChecked;
  return Verdict::Met;
}

// The stated field as written, marked when its number could not be read.
std::string stated_text(const std::string& stated, const RequiredNumber& required) {
  // An unstated field has no number either, but it gets no mark: nothing was asked, so nothing was
  // left unchecked.
  if (!is_stated(stated) || required.value) return stated;
  return stated + "<br><font color=\"#aaaaaa\" size=\"-1\">" + messages::requirement_not_checked() +
         "</font>";
}

// Both numbers must be in the same unit, MHz or bytes. Equality is enough: 500 required and 500
// measured is Met.
Verdict compare(const RequiredNumber& required, std::uint64_t measured) {
  if (!required.value) return Verdict::NotAllChecked;
  return measured >= *required.value ? Verdict::Met : Verdict::NotMet;
}

std::string running_system_text(const SystemFacts& facts) {
  std::string text = facts.version_text;
  if (facts.service_pack > 0) {
    text += "<br><font color=\"#aaaaaa\" size=\"-1\">Service Pack " +
            std::to_string(facts.service_pack) + "</font>";
  }
  return text;
}

Verdict test_system(pages::TemplateHolder& holder, const std::string& stated,
                    const SystemFacts& facts) {
  holder.set_value(kStatedSystems, stated);
  holder.set_value(kRunningSystem, running_system_text(facts));
  // The macros are already set, so the page shows both values even when there is nothing to
  // compare. An unknown kind counts as met here, not as unchecked.
  if (!facts.kind || !is_stated(stated)) return Verdict::Met;
  const auto key = operating_system_row(*facts.kind, facts.minor).key;
  // The conditional applies to the whole "or": no key passes, and so does a key found anywhere in
  // the field. For Windows XP the field "98/ME/XP" gives Met and "98/ME" gives NotMet.
  return !key || stated.find(*key) != std::string::npos ? Verdict::Met : Verdict::NotMet;
}

std::string running_processor_text(const SystemFacts& facts) {
  std::string text = facts.cpu_name;
  // Only AMD processors show their clock, as their names give a model rating, not the clock.
  if (facts.cpu_vendor.find("AMD") != std::string::npos) {
    text += "<br><font color=\"#aaaaaa\" size=\"-1\">zegar: " + std::to_string(facts.mhz) +
            " MHz</font>";
  }
  return text;
}

Verdict test_processor(pages::TemplateHolder& holder, const std::string& stated,
                       const SystemFacts& facts, text::NumberSeparators separators) {
  const RequiredNumber required = required_clock_mhz(stated, separators);
  holder.set_value(kStatedProcessor, stated_text(stated, required));
  holder.set_value(kRunningProcessor, running_processor_text(facts));
  // Without this return a field of just "brak danych" would reach compare with no number and turn
  // the verdict into NotAllChecked.
  if (!is_stated(stated)) return Verdict::Met;
  return compare(required, facts.mhz);
}

Verdict test_memory(pages::TemplateHolder& holder, const std::string& stated,
                    const SystemFacts& facts, text::NumberSeparators separators) {
  const RequiredNumber required = required_memory_bytes(stated, separators);
  holder.set_value(kStatedMemory, stated_text(stated, required));
  // Whole megabytes, rounded down, for display only; the comparison below uses the exact bytes.
  // 536346624 bytes (511.5 MB) shows as "511 MB".
  holder.set_value(
      kInstalledMemory,
      std::to_string(facts.memory_bytes / static_cast<std::uint64_t>(kMegabyte)) + " MB");
  if (!is_stated(stated)) return Verdict::Met;
  return compare(required, facts.memory_bytes);
}

// Zero free space is a valid reading of a full drive, while a negative one is not. The total must
// be above zero because drive_line divides by it.
bool is_readable(const SystemFacts::Drive& drive) {
  return drive.free >= 0 && drive.total > 0;
}

// Fills the drive lines; returns the largest free space of the drives that could be read.
std::int64_t list_drives(pages::TemplateHolder& holder, const SystemFacts& facts,
                         text::NumberSeparators separators) {
  std::string lines;
  // Stays 0 when no drive can be read, and then any installer size above zero fails.
  std::int64_t largest_free = 0;
  for (const SystemFacts::Drive& drive : facts.drives) {
    lines += drive_line(drive, separators);
    // An unreadable drive still gets its line on the page but has no say in the maximum.
    if (is_readable(drive)) largest_free = std::max(largest_free, drive.free);
  }
  holder.set_value(kDriveLines, lines);
  return largest_free;
}

Verdict test_installer(pages::TemplateHolder& holder, const std::string& stated,
                       std::int64_t largest_free, text::NumberSeparators separators) {
  // This field has no unstated case: text that is not an integer, "brak danych" included, ends the
  // whole test with a ConversionError.
  const std::int64_t size = text::str_to_int64(stated);
  holder.set_value(kInstallerSize, pages::size_text(size, separators));
  // The installer has to fit on one drive, so the size is set against the roomiest drive and not
  // the sum; an exact fit passes.
  return size > largest_free ? Verdict::NotMet : Verdict::Met;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Verdict verdict) {
  // Indexed by the enum value, so the names must follow the order of Verdict.
  constexpr std::string_view kNames[] = {"Met", "NotMet", "NotAllChecked"};
  return out << kNames[static_cast<std::size_t>(verdict)];
}

std::string verdict_text(Verdict verdict) {
  switch (verdict) {
    case Verdict::Met:
      return messages::requirements_met();
    case Verdict::NotMet:
      return messages::requirements_not_met();
    case Verdict::NotAllChecked:
      return messages::requirements_not_all_checked();
  }
  // Reached only by a value outside the enum, since the switch returns for each enumerator.
  return {};
}

std::uint32_t verdict_colour(Verdict verdict) {
  // Also in the order of Verdict; reordering the enum would silently swap the colours.
  constexpr std::uint32_t kColours[] = {kMetColour, kNotMetColour, kNotAllCheckedColour};
  return kColours[static_cast<std::size_t>(verdict)];
}

std::ostream& operator<<(std::ostream& out, const TesterResult& result) {
  // std::hex stays set on a stream, so std::dec puts it back before the caller prints further
  // numbers.
  return out << "TesterResult{" << result.verdict << ", \"" << result.label << "\", " << std::hex
             << result.label_colour << std::dec << ", page=\"" << result.page << "\"}";
}

OperatingSystemRow operating_system_row(WindowsKind kind, int minor) {
  const KindEntry& entry = kKinds[static_cast<std::size_t>(kind)];
  std::string version_text(entry.version_text);
  if (entry.shows_minor) version_text += std::to_string(static_cast<unsigned>(minor));
  // The key is a view of a string literal, so it stays valid however long the caller keeps the
  // row.
  return {version_text, entry.key};
}

std::string free_space_text(std::int64_t free_bytes, text::NumberSeparators separators) {
  // The largest unit is tried first, because a value above a terabyte would pass the gigabyte test
  // too. The comparisons are strict: exactly 2^30 bytes is still written as 1024 MB.
  if (free_bytes > kTerabyte)
    return text::format_fixed2(free_bytes, kTerabyte, separators) + " TB ";
  if (free_bytes > kGigabyte)
    return text::format_fixed2(free_bytes, kGigabyte, separators) + " GB ";
  return text::format_fixed2(free_bytes, kMegabyte, separators) + " MB ";
}

std::string drive_line(const SystemFacts::Drive& drive, text::NumberSeparators separators) {
  std::string free_text = std::string(kNoData) + " ";
  std::string share = std::string(kNoData);
  if (is_readable(drive)) {
    free_text = free_space_text(drive.free, separators);
    // Multiplies before dividing, as free / total alone would be 0 for any drive not entirely
    // free. The share is cut, not rounded: 30 free of 80 gives 3000 / 80 = 37.
    share = std::to_string(static_cast<std::int64_t>(Int128{drive.free} * 100 / drive.total)) +
            "% woln.";
  }
  return drive.name + ": " + free_text + "<font color=\"#aaaaaa\" size=\"-1\">[" + share +
         "]</font><br>";
}

TesterResult run_tester(pages::TemplateHolder& holder, const platform::DiscFs& disc,
                        const std::string& requirements_text, const SystemFacts& facts,
                        text::NumberSeparators separators) {
  // The result has at least four entries, whatever the text, so the field positions used below
  // exist.
  const std::vector<std::string> fields = split_requirements(requirements_text);
  holder.clear_macros();
  // Must come before the tests, whose set_value calls address the macros of this template by
  // position.
  holder.load_file(disc, kTesterTemplate);

  // Every test runs, so that the page shows every value.
  Verdict verdict = test_system(holder, fields[kSystemsField], facts);
  verdict = both(verdict, test_processor(holder, fields[kProcessorField], facts, separators));
  verdict = both(verdict, test_memory(holder, fields[kMemoryField], facts, separators));
  const std::int64_t largest_free = list_drives(holder, facts, separators);
  verdict =
      both(verdict, test_installer(holder, fields[kInstallerSizeField], largest_free, separators));

  TesterResult result;
  // Expanded only now, when all eight macros have their values.
  result.page = holder.expand();
  result.verdict = verdict;
  result.label = verdict_text(verdict);
  result.label_colour = verdict_colour(verdict);
  return result;
}

}  // namespace cdmenu::tester
