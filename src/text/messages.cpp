/*
 * Composes the Polish texts shown to the user, from fixed wording and the names or numbers passed
 * in. The wording goes through cp, which turns it into Windows-1250; names are joined on as they
 * come, since they are expected in that encoding already. Numbers and plain ASCII pieces need no
 * conversion, their bytes being the same in both.
 */
#include "text/messages.hpp"

#include <algorithm>

#include "text/cp1250.hpp"

namespace cdmenu::messages {
namespace {

// The texts are written here in UTF-8 and handed out in Windows-1250, like every text the
// program handles.
std::string cp(std::string_view utf8) {
  // Uses the default replacement, so a character that Windows-1250 lacks would show as '?' and not
  // empty the message.
  return text::from_utf8(utf8);
}

}  // namespace

std::string file_not_found(const std::string& file) {
  // Only the wording is converted. Passing the name through cp as well would read its Windows-1250
  // letters as broken UTF-8 and turn them into '?'.
  return cp("Nie znalazłem pliku ") + file;
}
std::string font_not_loaded() {
  return cp("Nie mogłem załadować czcionki");
}
std::string no_search_criteria() {
  return cp("Nie zdefiniowaś kryteriów wyszukiwania.");
}
std::string archive_empty() {
  return cp("Archiwum jest puste.");
}

// A name in Polish quotation marks.
std::string quoted(const std::string& name) {
  // The marks are converted one by one so that the name between them stays untouched.
  return cp("„") + name + cp("”");
}

std::string needs_wine(const std::string& program) {
  return cp("Nie mogłem uruchomić ") + quoted(program) +
         cp(": to program dla Windows. Uruchomi go Wine – zainstaluj pakiet wine i kliknij "
            "jeszcze raz.");
}
std::string not_a_program(const std::string& file) {
  return cp("Nie mogłem uruchomić ") + quoted(file) +
         cp(": ten plik nie jest programem, który da się uruchomić na tym komputerze.");
}
std::string not_started(const std::string& program) {
  return cp("Nie mogłem uruchomić ") + quoted(program) +
         cp(". Sprawdź, czy płytę da się odczytać, i kliknij jeszcze raz.");
}
std::string no_opener(const std::string& target) {
  return cp("Nie mogłem otworzyć ") + quoted(target) +
         cp(": brak programu, który otwiera pliki, foldery i adresy. Pomoże pakiet xdg-utils.");
}
std::string not_opened(const std::string& target) {
  return cp("Nie udało się otworzyć ") + quoted(target) +
         cp(": żaden program na tym komputerze tego nie otworzył. Pomoże program, który "
            "otwiera takie pliki lub adresy.");
}

std::string collected(const std::vector<std::string>& texts) {
  std::string out;
  // At most kCollectedLines texts are listed, which bounds the height of the message; an empty
  // list gives an empty string.
  const std::size_t shown = std::min(texts.size(), kCollectedLines);
  for (std::size_t i = 0; i < shown; ++i) {
    // The break goes before each text but the first, so the result does not end in an empty line.
    if (i > 0) out += "\n";
    out += texts[i];
  }
  // Counts what was left out: with two texts more than the limit, the last line ends in "2". At
  // the limit exactly, no such line is added.
  if (texts.size() > shown) out += cp("\n… i jeszcze ") + std::to_string(texts.size() - shown);
  return out;
}

std::string not_an_integer(const std::string& value) {
  // The value is quoted as it was given, so an empty one shows as two adjoining apostrophes.
  return "'" + value + cp("' nie jest prawidłową wartością całkowitą");
}

std::string list_index_out_of_bounds(std::int64_t index) {
  return cp("Indeks listy poza zakresem (") + std::to_string(index) + ")";
}

std::string cannot_open_file(const std::string& file) {
  return cp("Nie można otworzyć pliku \"") + file + "\"";
}

std::string xml_syntax(const std::string& fault, int line, int column) {
  return cp("Błąd w pliku XML: ") + fault + cp(" (wiersz ") + std::to_string(line) +
         cp(", kolumna ") + std::to_string(column) + ")";
}

std::string out_of_memory() {
  return cp("Za mało pamięci");
}

std::string requirements_met() {
  return cp("Twój komputer spełnia wymagania programu.");
}
std::string requirements_not_met() {
  return cp("Twój komputer nie spełnia wymagań programu.");
}
std::string requirements_not_all_checked() {
  return cp("Nie wszystkie wymagania udało się sprawdzić.");
}
std::string requirement_not_checked() {
  // A fragment without capital or full stop, because the tester sets it in small type under the
  // stated value.
  return cp("nie sprawdzono");
}

std::string picture_too_large(const std::string& file, long long width, long long height,
                              int max_width, int max_height) {
  // Both sizes are given as width x height, the actual one first and the largest allowed one last.
  return cp("Obrazek \"") + file + cp("\" ma ") + std::to_string(width) + " x " +
         std::to_string(height) + cp(" punktów, a menu używa go najwyżej w rozmiarze ") +
         std::to_string(max_width) + " x " + std::to_string(max_height);
}

std::string file_too_large(const std::string& file, long long bytes, long long max_bytes) {
  // Both numbers are plain byte counts without thousands separators.
  return cp("Plik \"") + file + cp("\" ma ") + std::to_string(bytes) +
         cp(" bajtów, a menu czyta najwyżej ") + std::to_string(max_bytes);
}

}  // namespace cdmenu::messages
