#pragma once
// Every text the program shows on its own, in one place, as Windows-1250 bytes.

#include <cstdint>
#include <string>

namespace cdmenu::messages {

// "Nie znalazłem pliku " followed by the file name.
std::string file_not_found(const std::string& file);
// "Nie mogłem załadować czcionki".
std::string font_not_loaded();
// "Nie zdefiniowaś kryteriów wyszukiwania."
std::string no_search_criteria();
// "Archiwum jest puste."
std::string archive_empty();

// Error texts of the platform layer.
std::string not_an_integer(const std::string& value);
std::string list_index_out_of_bounds(std::int64_t index);
std::string cannot_open_file(const std::string& file);
std::string xml_syntax(const std::string& fault, int line, int column);
std::string out_of_memory();

// The requirements tester's verdicts: met, not met, and not every requirement could be
// checked; and the mark beside a stated requirement it could not read.
std::string requirements_met();
std::string requirements_not_met();
std::string requirements_not_all_checked();
std::string requirement_not_checked();

}  // namespace cdmenu::messages
