#pragma once
// Every text the program shows on its own, in one place, as Windows-1250 bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace cdmenu::messages {

// "Nie znalazłem pliku " followed by the file name.
std::string file_not_found(const std::string& file);
// "Nie mogłem załadować czcionki".
std::string font_not_loaded();
// "Nie zdefiniowaś kryteriów wyszukiwania."
std::string no_search_criteria();
// "Archiwum jest puste."
std::string archive_empty();

// A program that could not be started, or a file, folder or address that could not be
// opened, named, and what would help.
// A Windows program or package, and no Wine.
std::string needs_wine(const std::string& program);
// A file of a kind nothing here runs.
std::string not_a_program(const std::string& file);
// The program could not be executed.
std::string not_started(const std::string& program);
// Nothing to open documents and folders with.
std::string no_opener(const std::string& target);
// The opener answered that it could not open it.
std::string not_opened(const std::string& target);

// Messages that arose together, as one: one text as it is, several one to a line, at most
// kCollectedLines of them and then a line saying how many more there were.
inline constexpr std::size_t kCollectedLines = 20;
std::string collected(const std::vector<std::string>& texts);

// Error texts of the platform layer.
std::string not_an_integer(const std::string& value);
std::string list_index_out_of_bounds(std::int64_t index);
std::string cannot_open_file(const std::string& file);
std::string xml_syntax(const std::string& fault, int line, int column);
std::string out_of_memory();
// A picture larger than the program shows it: its size and the largest it may have.
std::string picture_too_large(const std::string& file, long long width, long long height,
                              int max_width, int max_height);
// A file larger than the program reads for its purpose.
std::string file_too_large(const std::string& file, long long bytes, long long max_bytes);

// The requirements tester's verdicts: met, not met, and not every requirement could be
// checked; and the mark beside a stated requirement it could not read.
std::string requirements_met();
std::string requirements_not_met();
std::string requirements_not_all_checked();
std::string requirement_not_checked();

}  // namespace cdmenu::messages
