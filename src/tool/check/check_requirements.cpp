/*
 * Runs the tester's own splitter and number readers over a program's requirements and turns
 * surprising results into findings, so that no second set of parsing rules has to be kept in step.
 * The text is split into fields first; the systems field is then searched for the tester's keys,
 * while the processor and memory fields share one routine driven by a NumberField description.
 * That routine reads each number under two sets of separators and looks at the value itself only
 * when both agree. Nothing is kept between calls; results go into the caller's Findings.
 */
#include "tool/check/check_requirements.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tester/requirements.hpp"
#include "tester/tester.hpp"
#include "text/numbers.hpp"
#include "tool/check/check_text.hpp"

namespace cdmenu::tool {
namespace {

// The separators of a Polish system, where the menu mostly runs, and of a system that writes
// decimals with a point.
constexpr text::NumberSeparators kPolish{',', '\xA0'};
// The decimal sign comes first and the thousands separator second, so the comma changes its role
// between the two sets. That is why a text like "1,500 MHz" is open to two readings.
constexpr text::NumberSeparators kPointDecimal{'.', ','};

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
constexpr std::uint64_t kKilobyte = std::uint64_t{1} << 10;

using Reader = tester::RequiredNumber (*)(std::string_view, text::NumberSeparators);

// Describes one numeric field so that both can go through check_number_field. `highest` is
// compared with the raw reading, so it must be given in the reading's units and not in the unit
// shown.
struct NumberField {
  std::string_view what;     // "procesora", "pamięci"
  Reader read;               // the tester's own reading of the field
  std::uint64_t unit_size;   // how many of the reading's units make the unit shown
  std::string_view unit;     // "MHz", "MB"
  std::uint64_t highest;     // more than this no computer has
  bool number_alone_is_odd;  // a number without a unit beside a name is likely a model number
  std::string_view example;  // how to write it
};

constexpr NumberField kProcessor{.what = "procesora",
                                 .read = tester::required_clock_mhz,
                                 .unit_size = 1,
                                 .unit = "MHz",
                                 .highest = 10'000,
                                 .number_alone_is_odd = true,
                                 .example = "Pentium III 500 MHz"};
// The reading is in bytes, so the limit is too: 2^20 shifted by 20 bits gives 2^40.
constexpr NumberField kMemory{.what = "pamięci",
                              .read = tester::required_memory_bytes,
                              .unit_size = kMegabyte,
                              .unit = "MB",
                              .highest = kMegabyte << 20,  // 1 TB
                              .number_alone_is_odd = false,
                              .example = "256 MB"};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
// Bytes from 0x80 up count as letters so that accented names are recognised; 0xA0 is left out
// because is_blank takes it for a space.
bool is_letter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (byte >= 0x80 && c != '\xA0');
}
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\xA0';
}

// The amount as the editor thinks of it: "1500 MHz", "1024 MB", "512 KB".
std::string amount(std::uint64_t value, const NumberField& kind) {
  // With a unit size of 1 this branch takes every clock value. For memory, 1,572,864 bytes is one
  // and a half megabytes, so it falls through and becomes "1536 KB".
  if (value % kind.unit_size == 0) {
    return std::to_string(value / kind.unit_size) + " " + std::string(kind.unit);
  }
  if (value % kKilobyte == 0) return std::to_string(value / kKilobyte) + " KB";
  return std::to_string(value) + " B";
}

std::string reading_of(const tester::RequiredNumber& number, const NumberField& kind) {
  return number.value ? "wymaga " + amount(*number.value, kind) : "nie sprawdza tego wymagania";
}

// "Pentium 2 300 MHz": a number that ends a name took the next group of three as thousands.
bool groups_after_a_name(std::string_view field, const tester::RequiredNumber& number) {
  // In "Pentium 2 300 MHz" the blank inside "2 300" has a digit on both sides, so the number
  // counts as grouped. A blank before a unit has no digit after it and does not count.
  const std::string_view written = field.substr(number.start, number.length);
  bool grouped = false;
  for (std::size_t i = 1; i + 1 < written.size() && !grouped; ++i) {
    grouped = is_blank(written[i]) && is_digit(written[i - 1]) && is_digit(written[i + 1]);
  }
  // Walks back over the blanks to whatever precedes the number. When the number opens the field,
  // `before` ends at 0 and nothing is reported, as there is no name to mix it up with.
  std::size_t before = number.start;
  while (before > 0 && is_blank(field[before - 1])) --before;
  return grouped && before > 0 && is_letter(field[before - 1]);
}

bool has_letters(std::string_view field) {
  for (const char c : field) {
    if (is_letter(c)) return true;
  }
  return false;
}

void check_number_field(Findings& findings, const std::string& file, Place place,
                        std::string_view field, const NumberField& kind) {
  if (!tester::is_stated(field)) return;
  const std::string named = "wymaganie " + std::string(kind.what) + " „" + shown(field) + "”";
  const std::string example = "np. „" + std::string(kind.example) + "”";
  const tester::RequiredNumber polish = kind.read(field, kPolish);
  const tester::RequiredNumber point = kind.read(field, kPointDecimal);
  // An empty reading differs from a found one as well, so past this test the two are equal or both
  // empty. The tests below can therefore use the Polish reading alone.
  if (polish.value != point.value) {
    findings.warning(file, place,
                     named + ": na polskim systemie tester " + reading_of(polish, kind) +
                         ", a na systemie z kropką dziesiętną " + reading_of(point, kind),
                     "pisz tysiące bez przecinka i kropki (np. „1500 MHz” albo „1 500 MHz”), "
                     "ułamki tylko z jednostką (np. „1,5 GHz”)");
    return;
  }
  if (!polish.value) {
    findings.warning(file, place,
                     named +
                         ": tester nie znajduje w nim liczby, którą umie odczytać, więc go "
                         "nie sprawdzi i nie powie, że komputer spełnia wymagania",
                     "podaj jedną liczbę z jednostką, " + example);
    return;
  }
  const std::string required = "tester wymaga " + amount(*polish.value, kind);
  // The limit itself passes: 10,000 MHz is accepted and 10,001 is reported. The chain gives at
  // most one finding for a field.
  if (*polish.value > kind.highest) {
    findings.warning(file, place, named + ": " + required + ", czego nie spełni żaden komputer",
                     "sprawdź liczbę i jednostkę, " + example);
  } else if (groups_after_a_name(field, polish)) {
    findings.warning(file, place,
                     named + ": tester czyta „" + shown(field.substr(polish.start, polish.length)) +
                         "” jako jedną liczbę z tysiącami i " + reading_of(polish, kind),
                     "oddziel nazwę od liczby inaczej, np. „Pentium II 300 MHz”");
  } else if (!polish.has_unit && kind.number_alone_is_odd && has_letters(field)) {
    // Only the processor field gets here, because the memory field leaves `number_alone_is_odd`
    // false. A bare "500" passes too, since no letters stand beside it.
    findings.warning(
        file, place,
        named + ": bez jednostki " + required + " (liczba z nazwy modelu to nie zegar)",
        "dopisz zegar z jednostką, " + example);
  }
}

// The keys the tester looks for in the systems field, from its own table of systems.
std::vector<std::string_view> system_keys() {
  std::vector<std::string_view> keys;
  // Relies on the kinds being numbered from 0 without gaps up to `other`; a kind placed after it
  // would not be visited. A key shared by several kinds is kept once.
  for (int kind = 0; kind <= static_cast<int>(tester::WindowsKind::other); ++kind) {
    const auto key = tester::operating_system_row(static_cast<tester::WindowsKind>(kind), 0).key;
    if (key && std::find(keys.begin(), keys.end(), *key) == keys.end()) keys.push_back(*key);
  }
  return keys;
}

bool contains_ci_ascii(std::string_view text, std::string_view word) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  // Adding on the left avoids an unsigned wrap when the word is longer than the text; the loop
  // then does not run. Subtracting 32 turns "m" (109) into "M" (77), and bytes outside a to z are
  // compared as they are.
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < word.size() && same; ++k)
      same = upper(text[i + k]) == upper(word[k]);
    if (same) return true;
  }
  return false;
}

std::string joined(const std::vector<std::string_view>& words, std::string_view separator) {
  std::string text;
  for (const std::string_view word : words) {
    text += (text.empty() ? "" : std::string(separator)) + std::string(word);
  }
  return text;
}

void check_systems(Findings& findings, const std::string& file, Place place,
                   std::string_view field) {
  if (!tester::is_stated(field)) return;
  const std::vector<std::string_view> keys = system_keys();
  std::vector<std::string_view> in_other_case;
  for (const std::string_view key : keys) {
    // One key in its exact case settles the field, even if an earlier key was seen only in another
    // case. Keys match anywhere in the field, without regard to word borders.
    if (field.find(key) != std::string_view::npos) return;
    if (contains_ci_ascii(field, key)) in_other_case.push_back(key);
  }
  const std::string quoted = "„" + shown(field) + "”";
  if (!in_other_case.empty()) {
    findings.warning(file, place,
                     "systemy " + quoted +
                         ": tester rozróżnia wielkość liter i nie znajdzie w nich " +
                         joined(in_other_case, ", "),
                     "pisz oznaczenia systemów wielkimi literami: " + joined(keys, "/"));
    return;
  }
  findings.warning(file, place,
                   "systemy " + quoted + " nie zawierają żadnego oznaczenia, które zna tester (" +
                       joined(keys, ", ") +
                       "): na każdym systemie z testem wynik będzie „nie spełnia”",
                   "wypisz systemy jak „95/98/ME/2K/XP” albo wpisz „brak danych”");
}

}  // namespace

void check_requirements(Findings& findings, const std::string& file, Place place,
                        std::string_view wymagania) {
  // Does not end the check: the fields are still examined below.
  if (wymagania.find('"') != std::string_view::npos) {
    findings.error(file, place,
                   "wymagania zawierają cudzysłów: odnośnik przycisku testu na stronie programu "
                   "kończy się na nim i tester dostaje obcięty tekst",
                   "zapisz cudzysłów jako &quot; albo go usuń");
  }
  // The test button hands the tester the installer size, ";" and the requirements.
  const std::vector<std::string> fields = tester::split_requirements("0;" + std::string(wymagania));
  // "95;Pentium;64 MB;x" makes five fields with the leading "0", and the message subtracts that
  // one to report four.
  if (fields.size() > tester::kMemoryField + 1) {
    findings.warning(file, place,
                     "wymagania mają " + std::to_string(fields.size() - 1) +
                         " pola oddzielone „;”; tester czyta tylko trzy: systemy, procesor, pamięć",
                     "zostaw trzy pola: „systemy;procesor;pamięć”");
  }
  // The fields are indexed without a length test, so split_requirements has to return entries up
  // to kMemoryField even for a shorter text.
  check_systems(findings, file, place, fields[tester::kSystemsField]);
  check_number_field(findings, file, place, fields[tester::kProcessorField], kProcessor);
  check_number_field(findings, file, place, fields[tester::kMemoryField], kMemory);
}

}  // namespace cdmenu::tool
