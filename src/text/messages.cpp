#include "text/messages.hpp"

#include "text/cp1250.hpp"

namespace cdmenu::messages {
namespace {

// The texts are written here in UTF-8 and handed out in Windows-1250, like every text the
// program handles.
std::string cp(std::string_view utf8) { return text::from_utf8(utf8); }

}  // namespace

std::string file_not_found(const std::string& file) { return cp("Nie znalazłem pliku ") + file; }
std::string font_not_loaded() { return cp("Nie mogłem załadować czcionki"); }
std::string no_search_criteria() { return cp("Nie zdefiniowaś kryteriów wyszukiwania."); }
std::string archive_empty() { return cp("Archiwum jest puste."); }

std::string not_an_integer(const std::string& value) {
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

std::string out_of_memory() { return cp("Za mało pamięci"); }

std::string requirements_met() { return cp("Twój komputer spełnia wymagania programu."); }
std::string requirements_not_met() { return cp("Twój komputer nie spełnia wymagań programu."); }
std::string requirements_not_all_checked() {
  return cp("Nie wszystkie wymagania udało się sprawdzić.");
}
std::string requirement_not_checked() { return cp("nie sprawdzono"); }

}  // namespace cdmenu::messages
