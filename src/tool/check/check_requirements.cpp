#include "tool/check/check_requirements.hpp"

#include <array>
#include <optional>
#include <vector>

#include "text/numbers.hpp"
#include "tool/check/check_text.hpp"

namespace cdmenu::tool {
namespace {

constexpr std::string_view kNoData = "brak danych";
constexpr std::array<std::string_view, 7> kSystemKeys = {"95", "98", "ME",  "NT",
                                                         "2K", "XP", "2003"};

// The fields of `wymagania` as the tester cuts them (after the installer size it puts in
// front): at every ";", a trailing ";" adding none.
std::vector<std::string> fields_of(std::string_view wymagania) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at = wymagania.find(';'); at != std::string_view::npos;
       at = wymagania.find(';', start)) {
    fields.emplace_back(wymagania.substr(start, at - start));
    start = at + 1;
  }
  if (start < wymagania.size()) fields.emplace_back(wymagania.substr(start));
  return fields;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// What the tester keeps of a number field: digits, signs and the decimal separator.
std::string kept_characters(std::string_view field, char decimal) {
  std::string kept;
  for (const char c : field) {
    if (is_digit(c) || c == '+' || c == '-' || c == decimal) kept += c;
  }
  return kept;
}

int digit_groups(std::string_view field) {
  int groups = 0;
  bool in_digits = false;
  for (const char c : field) {
    if (is_digit(c) && !in_digits) ++groups;
    in_digits = is_digit(c);
  }
  return groups;
}

bool contains_ci_ascii(std::string_view text, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < word.size() && same; ++k) {
      char a = text[i + k];
      char b = word[k];
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
      same = a == b;
    }
    if (same) return true;
  }
  return false;
}

struct NumberField {
  std::string_view what;      // "procesora", "pamięci"
  std::string_view unit;      // the unit the tester assumes
  std::string_view big_unit;  // a unit an editor may write that the tester does not scale
  std::string_view example;   // how to write it
};

void check_number_field(Findings& findings, const std::string& file, Place place,
                        std::string_view field, const NumberField& kind) {
  if (field.find(kNoData) != std::string_view::npos || field.empty()) return;
  const std::string quoted = "„" + shown(field) + "”";
  // A Polish system separates decimals with a comma, others with a full stop.
  for (const char decimal : {',', '.'}) {
    const std::string kept = kept_characters(field, decimal);
    if (kept.empty()) continue;
    if (!text::try_str_to_int(kept)) {
      findings.error(
          file, place,
          "wymaganie " + std::string(kind.what) + " " + quoted + ": tester zostawia z niego „" +
              kept + "”, co nie jest liczbą całkowitą, i kończy się błędem" +
              (decimal == ',' ? " (na polskim systemie)" : " (na systemie z kropką dziesiętną)"),
          "podaj jedną liczbę całkowitą, np. „" + std::string(kind.example) + "”");
      return;
    }
  }
  const std::string kept = kept_characters(field, ',');
  if (kept.empty()) return;
  const std::int32_t value = *text::try_str_to_int(kept);
  if (value < 0) {
    findings.warning(file, place,
                     "wymaganie " + std::string(kind.what) + " " + quoted + " tester czyta jako " +
                         std::to_string(value) + " (znak „-” z nazwy)",
                     "usuń „-” z tego pola, np. „" + std::string(kind.example) + "”");
  } else if (digit_groups(field) > 1) {
    findings.warning(
        file, place,
        "wymaganie " + std::string(kind.what) + " " + quoted +
            ": tester skleja wszystkie cyfry i czyta " + std::to_string(value) + " " +
            std::string(kind.unit),
        "zostaw w tym polu tylko jedną liczbę, np. „" + std::string(kind.example) + "”");
  } else if (contains_ci_ascii(field, kind.big_unit)) {
    findings.warning(
        file, place,
        "wymaganie " + std::string(kind.what) + " " + quoted +
            ": tester nie przelicza jednostek i czyta " + std::to_string(value) + " " +
            std::string(kind.unit),
        "podaj wartość w " + std::string(kind.unit) + ", np. „" + std::string(kind.example) + "”");
  }
}

void check_systems(Findings& findings, const std::string& file, Place place,
                   std::string_view field) {
  if (field.empty() || field.find(kNoData) != std::string_view::npos) return;
  for (const std::string_view key : kSystemKeys) {
    if (field.find(key) != std::string_view::npos) return;
  }
  std::string lower_keys;
  for (const std::string_view key : kSystemKeys) {
    if (contains_ci_ascii(field, key))
      lower_keys += (lower_keys.empty() ? "" : ", ") + std::string(key);
  }
  const std::string quoted = "„" + shown(field) + "”";
  if (!lower_keys.empty()) {
    findings.warning(file, place,
                     "systemy " + quoted +
                         ": tester rozróżnia wielkość liter i nie znajdzie w nich " + lower_keys,
                     "pisz oznaczenia systemów wielkimi literami: 95/98/ME/NT/2K/XP/2003");
    return;
  }
  findings.warning(file, place,
                   "systemy " + quoted +
                       " nie zawierają żadnego oznaczenia, które zna tester "
                       "(95, 98, ME, NT, 2K, XP, 2003): na każdym systemie z testem wynik będzie "
                       "„nie spełnia”",
                   "wypisz systemy jak „95/98/ME/2K/XP” albo wpisz „brak danych”");
}

}  // namespace

void check_requirements(Findings& findings, const std::string& file, Place place,
                        std::string_view wymagania) {
  if (wymagania.find('"') != std::string_view::npos) {
    findings.error(file, place,
                   "wymagania zawierają cudzysłów: odnośnik przycisku testu na stronie programu "
                   "kończy się na nim i tester dostaje obcięty tekst",
                   "zapisz cudzysłów jako &quot; albo go usuń");
  }
  const std::vector<std::string> fields = fields_of(wymagania);
  if (fields.size() > 3) {
    findings.warning(file, place,
                     "wymagania mają " + std::to_string(fields.size()) +
                         " pola oddzielone „;”; tester czyta tylko trzy: systemy, procesor, pamięć",
                     "zostaw trzy pola: „systemy;procesor;pamięć”");
  }
  if (!fields.empty()) check_systems(findings, file, place, fields[0]);
  if (fields.size() > 1) {
    check_number_field(findings, file, place, fields[1],
                       {"procesora", "MHz", "GHz", "Pentium III 500 MHz"});
  }
  if (fields.size() > 2) {
    check_number_field(findings, file, place, fields[2], {"pamięci", "MB", "GB", "256 MB"});
  }
}

}  // namespace cdmenu::tool
