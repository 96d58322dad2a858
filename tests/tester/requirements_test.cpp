/*
 * Checks how the requirements line of a program is split into fields and how a clock or memory
 * figure is read out of a free-text field. Tables pair a field with the expected value, in MHz for
 * clocks and in bytes for memory, under a given set of number separators. An empty value means
 * that the field holds no number the reader accepts. The last test takes its rows from the
 * editors' guide in the source tree, so the guide and the reader must be changed together.
 */
#include "tester/requirements.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "text/cp1250.hpp"

namespace cdmenu::tester {
namespace {

using ::testing::ElementsAreArray;

// A std::string copy, so that the tables below can mix it with literals in their lists of fields.
const std::string kNone(kNoData);

TEST(SplitRequirements, FieldsAndTheirDefaults) {
  // At least four fields come back, with the missing and empty ones filled in as no data. A ";" at
  // the very end opens no further field: "100;XP;P;M;" gives four. Fields beyond the fourth are
  // kept, and a field of one blank is not empty.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {kNone, kNone, kNone, kNone}},
      {"100", {"100", kNone, kNone, kNone}},
      {"100;XP;500 MHz;128 MB", {"100", "XP", "500 MHz", "128 MB"}},
      {"100;XP;;128 MB", {"100", "XP", kNone, "128 MB"}},
      {";;", {kNone, kNone, kNone, kNone}},
      {"100;XP;", {"100", "XP", kNone, kNone}},
      {"100;;;;", {"100", kNone, kNone, kNone}},
      {"100;XP;P;M;", {"100", "XP", "P", "M"}},
      {"100;XP;P;M;extra;;last", {"100", "XP", "P", "M", "extra", kNone, "last"}},
      {" ; ", {" ", " ", kNone, kNone}},
  };
  for (const auto& [text, fields] : cases) {
    EXPECT_THAT(split_requirements(text), ElementsAreArray(fields)) << "\"" << text << "\"";
  }
}

TEST(IsStated, NoDataAnywhereInTheField) {
  EXPECT_TRUE(is_stated("XP"));
  EXPECT_FALSE(is_stated("brak danych"));
  EXPECT_FALSE(is_stated("XP (brak danych)"));
  EXPECT_TRUE(is_stated("Brak danych"));  // compared exactly
}

// \xA0 is the no-break space of Windows-1250. An ordinary blank separates thousands as well, as
// the rows on digit groups show.
constexpr text::NumberSeparators kPolish{',', '\xA0'};
constexpr text::NumberSeparators kEnglish{'.', ','};
constexpr text::NumberSeparators kGerman{',', '.'};

// The separators come last and have a default, so a row names them only when it is not about
// Polish notation.
struct NumberCase {
  std::string field;
  std::optional<std::uint64_t> value;
  text::NumberSeparators separators = kPolish;
};

// Prints the separators too, since the same field appears in several rows that differ only in
// them.
std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
  return out << "\"" << c.field << "\" decimal '" << c.separators.decimal << "' thousands '"
             << c.separators.thousands << "'";
}

const auto kUnreadable = std::nullopt;

TEST(RequiredClock, NumbersWithAndWithoutUnits) {
  // A number with a clock unit wins over those without: "Pentium 4 2 GHz" gives 2 * 1000 = 2000.
  // Among several with units the first counts, so "233 MHz (zalecane 400 MHz)" gives 233. Without
  // any unit the field must hold a single number, and "Athlon 64 3000+" has two. A hyphen after a
  // letter belongs to the name, while one in front of the number makes it negative and unreadable.
  const NumberCase cases[] = {
      {"Pentium III 500 MHz", 500},
      {"Pentium 4 2 GHz", 2000},
      {"K6-2 300 MHz", 300},
      {"1,5 GHz", 1500},
      {"1,5 GHz", 1500, kEnglish},
      {"1.5GHz", 1500},
      {"2,66 ghz", 2660},
      {"Athlon 1.333 GHz", 1333},
      {"300mhz", 300},
      {"300 MHZ", 300},
      {"233 MHz (zalecane 400 MHz)", 233},
      {"1 GHz lub 800 MHz", 1000},
      {"Pentium-II 300 MHz", 300},
      {"-300 MHz", kUnreadable},
      // A number alone counts as MHz; it must be one whole number.
      {"500", 500},
      {"+500", 500},
      {"Pentium 4", 4},
      {"Pentium-II 300", 300},
      {"500 MB", 500},  // a memory unit says nothing about a clock
      {"Pentium", kUnreadable},
      {"1,5", kUnreadable},
      {"1.5", kUnreadable, kEnglish},
      {"Athlon 64 3000+", kUnreadable},
      {"K6-2 300", kUnreadable},
      {"-1", kUnreadable},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(required_clock_mhz(c.field, c.separators).value, c.value) << c;
  }
}

// Polish texts write thousands apart: the groups of three belong to the number before them,
// unless that number ends a name.
TEST(RequiredClock, DigitGroupsBelongToTheNumberBeforeThem) {
  // A group joins the number before it only if it has exactly three digits: "2 400" is 2400, but
  // "2 40" leaves 40. The 4 of "P4" ends a name, so "P4 200 MHz" is 200. Fractions are rounded to
  // whole MHz with halves going up: 1500.5 gives 1501 and 1.5 gives 2. \240 is the no-break space
  // in octal, an escape that ends after three digits and so leaves the "400" behind it alone.
  const NumberCase cases[] = {
      {"2 400 MHz", 2400},
      {"2\240400 MHz", 2400},
      {"Procesor 2 400 MHz", 2400},
      {"1 500,5 MHz", 1501},
      {"12 000 000 MHz", 12000000},
      {"2 400", 2400},
      {"1,500 MHz", 1500, kEnglish},  // the English thousands separator
      {"1.500 MHz", 1500, kGerman},
      {"1,500 MHz", 2, kPolish},    // a decimal comma: 1.5 MHz
      {"1,5 GHz", 1500, kEnglish},  // not a group of three
      {"2 40 MHz", 40},
      {"2 4000 MHz", 4000},
      {"1234 567 MHz", 567},  // a group follows at most three digits
      {"K6-2 300 MHz", 300},
      {"P4 200 MHz", 200},
      {"Pentium 4 2 GHz", 2000},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(required_clock_mhz(c.field, c.separators).value, c.value) << c;
  }
}

TEST(RequiredClock, LargeValuesAreReadInSixtyFourBits) {
  // 18446744073709551615 is the largest 64-bit value. One more is unreadable and does not wrap
  // round to 0, and the same holds when only the step from GHz to MHz goes past the limit.
  const NumberCase cases[] = {
      {"4294967296 MHz", 4294967296u},
      {"99999999999 MHz", 99999999999u},
      {"3000000000", 3000000000u},
      {"18446744073709551615 MHz", 18446744073709551615u},
      {"18446744073709551616 MHz", kUnreadable},
      {"18446744073709552 GHz", kUnreadable},
      {"99999999999999999999999", kUnreadable},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(required_clock_mhz(c.field, c.separators).value, c.value) << c;
  }
}

TEST(RequiredClock, WhereTheNumberWasRead) {
  // After the value come the start and length of what was read, unit included, and whether a unit
  // was there: "2 400 MHz" starts at 8 and is 9 characters long.
  EXPECT_EQ(required_clock_mhz("Pentium 2 400 MHz lub szybszy", kPolish),
            (RequiredNumber{2400, 8, 9, true}));
  EXPECT_EQ(required_clock_mhz("Pentium 500", kPolish), (RequiredNumber{500, 8, 3, false}));
  // A field that cannot be read leaves the other members at their defaults as well.
  EXPECT_EQ(required_clock_mhz("Athlon 64 3000+", kPolish), RequiredNumber{});
}

TEST(RequiredMemory, NumbersWithAndWithoutUnits) {
  constexpr std::uint64_t kb = 1024, mb = kb * 1024, gb = mb * 1024, tb = gb * 1024;
  // Units are powers of 1024, and a number alone counts as MB. 17592186044416 is 2 to the 44th;
  // times 2 to the 20th bytes it makes 2 to the 64th, the first value that no longer fits.
  const NumberCase cases[] = {
      {"128", 128 * mb},
      {"128 MB", 128 * mb},
      {"128MB RAM", 128 * mb},
      {"1 GB", 1024 * mb},
      {"1 gb", gb},
      {"1,5 GB", 1536 * mb},
      {"0.5 GB", 512 * mb},
      {"256 MB (512 MB zalecane)", 256 * mb},
      {"512kb", 512 * kb},
      {"2 TB", 2 * tb},
      {"8 GB", 8 * gb},
      {"1 024 MB", 1024 * mb},
      {"1\240024", 1024 * mb},
      {"16000000 TB", 16000000 * tb},
      {"5000000000", 5000000000 * mb},
      {"2147483648", 2147483648 * mb},
      {"17000000 TB", kUnreadable},     // beyond 64 bits
      {"17592186044416", kUnreadable},  // MB beyond 64 bits of bytes
      {"brak", kUnreadable},
      {"-1", kUnreadable},
      {"1,5", kUnreadable},
      {"64 lub 128", kUnreadable},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(required_memory_bytes(c.field, c.separators).value, c.value) << c;
  }
}

// The examples of the editors' guide are the tester's readings: each row of its table
// "Field | Written | The tester requires" is read here as the tester reads it.
struct GuideRow {
  std::string field;     // "processor" or "memory"
  std::string written;   // Windows-1250
  std::string required;  // "500 MHz", "128 MB" or "not checked"
};

std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  // Skips the leading "|", which would otherwise give an empty first cell. The line must not be
  // empty, or substr throws; the caller passes only lines that start with "|".
  std::stringstream row(line.substr(1));
  std::string cell;
  while (std::getline(row, cell, '|')) {
    const auto first = cell.find_first_not_of(' ');
    const auto last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

std::vector<GuideRow> guide_requirement_examples() {
  // Read from the source tree when the test runs. If the file cannot be opened, the loop below
  // ends at once and no rows come back.
  std::ifstream guide(std::string(CDMENU_SOURCE_DIR) + "/docs/disc-format.md");
  std::vector<GuideRow> rows;
  std::string line;
  while (std::getline(guide, line)) {
    // rfind with position 0 tests only the start of the line. It picks the example rows and passes
    // over the table's head and the rest of the text.
    if (line.rfind("| processor |", 0) != 0 && line.rfind("| memory |", 0) != 0) continue;
    const std::vector<std::string> cells = cells_of(line);
    // The written value stands between two marks, one character at each end, which are cut off
    // below. With fewer than two characters the length size() - 2 would wrap round.
    if (cells.size() < 3 || cells[1].size() < 2) continue;
    rows.push_back({cells[0], text::from_utf8(cells[1].substr(1, cells[1].size() - 2)), cells[2]});
  }
  return rows;
}

std::string requires_text(const GuideRow& row) {
  const bool processor = row.field == "processor";
  const RequiredNumber number = processor ? required_clock_mhz(row.written, kPolish)
                                          : required_memory_bytes(row.written, kPolish);
  if (!number.value) return "not checked";
  // Shifting by 20 turns bytes into whole MB: 134217728 becomes 128.
  return processor ? std::to_string(*number.value) + " MHz"
                   : std::to_string(*number.value >> 20) + " MB";
}

TEST(RequiredNumbers, TheGuidesExamples) {
  const std::vector<GuideRow> rows = guide_requirement_examples();
  // Without this stop, a guide that is missing or rewritten would leave the loop with no rows and
  // the test would pass unnoticed.
  ASSERT_FALSE(rows.empty()) << "the guide's table of requirement examples is gone";
  for (const GuideRow& row : rows) {
    EXPECT_EQ(requires_text(row), row.required) << row.field << " \"" << row.written << "\"";
  }
}

}  // namespace
}  // namespace cdmenu::tester
