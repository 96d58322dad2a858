#include "tester/requirements.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace cdmenu::tester {
namespace {

using ::testing::ElementsAreArray;

const std::string kNone(kNoData);

TEST(SplitRequirements, FieldsAndTheirDefaults) {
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

struct ClockCase {
  std::string field;
  char decimal;
  std::optional<std::uint32_t> mhz;
};

std::ostream& operator<<(std::ostream& out, const ClockCase& c) {
  return out << "\"" << c.field << "\" decimal '" << c.decimal << "'";
}

TEST(RequiredClock, NumbersWithAndWithoutUnits) {
  const auto none = std::nullopt;
  const ClockCase cases[] = {
      {"Pentium III 500 MHz", '.', 500},
      {"Pentium 4 2 GHz", '.', 2000},
      {"K6-2 300 MHz", '.', 300},
      {"1,5 GHz", ',', 1500},
      {"1,5 GHz", '.', 1500},
      {"1.5GHz", ',', 1500},
      {"2,66 ghz", '.', 2660},
      {"Athlon 1.333 GHz", '.', 1333},
      {"300mhz", '.', 300},
      {"300 MHZ", '.', 300},
      {"233 MHz (zalecane 400 MHz)", '.', 233},
      {"1 GHz lub 800 MHz", '.', 1000},
      {"4294967295 MHz", '.', 4294967295u},
      {"4294967296 MHz", '.', none},
      {"5000000 GHz", '.', none},
      // No unit: the digits, signs and decimal separator read as one integer.
      {"500", '.', 500},
      {"+500", '.', 500},
      {"Pentium 4", '.', 4},
      {"Pentium", '.', 0},
      {"1,5", '.', 15},
      {"1,5", ',', none},
      {"Pentium-II 300", '.', none},  // leaves -300
      {"2147483647", '.', 2147483647u},
      {"2147483648", '.', none},
      {"500 MB", '.', 500},  // a memory unit says nothing about a clock
  };
  for (const ClockCase& c : cases) {
    EXPECT_EQ(required_clock_mhz(c.field, c.decimal), c.mhz) << c;
  }
}

TEST(RequiredMemory, NumbersWithAndWithoutUnits) {
  constexpr std::uint64_t kb = 1024, mb = kb * 1024, gb = mb * 1024, tb = gb * 1024;
  const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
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
      {"16000000 TB", 16000000 * tb},
      {"17000000 TB", std::nullopt},  // beyond 64 bits
      {"brak", 0},
      {"-1", std::nullopt},
      {"2147483647", 2147483647 * mb},
      {"2147483648", std::nullopt},
  };
  for (const auto& [field, bytes] : cases) {
    EXPECT_EQ(required_memory_bytes(field, ','), bytes) << "\"" << field << "\"";
  }
}

}  // namespace
}  // namespace cdmenu::tester
