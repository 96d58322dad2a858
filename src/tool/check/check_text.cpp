/*
 * Turns the raw bytes of disc files into places and message texts, and decides whether a file
 * meant as Windows-1250 holds UTF-8. check_encoding surveys the bytes once for multi-byte
 * sequences, then judges the file as a whole, then looks for single pasted letters, and last reads
 * the XML declaration. A verdict that the whole file is UTF-8 ends the check early, so the later
 * steps see only files without that verdict. The remaining helpers keep no state between calls.
 */
#include "tool/check/check_text.hpp"

#include <optional>
#include <vector>

#include "text/cp1250.hpp"

namespace cdmenu::tool {
namespace {

// The length of a well-formed UTF-8 sequence of two to four bytes at `at`, or 0.
std::size_t utf8_sequence(std::string_view bytes, std::size_t at) {
  // The cast is needed because plain char may be signed: 0xC4 would then be negative and miss
  // every range below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin an overlong form of
  // ASCII, so none of them counts as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the bytes is none. The test also keeps the loop below inside
  // the view.
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    // Continuation bytes have the bits 10xxxxxx: 0x85 & 0xC0 is 0x80 and passes, while the letter
    // 0x41 gives 0x40 and fails.
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Plain ASCII and empty input leave all_valid true with no sequences, so all_valid alone does not
// mean that a file is UTF-8.
struct Utf8Survey {
  bool all_valid = true;               // every byte >= 0x80 is part of a sequence
  std::vector<std::size_t> sequences;  // where the sequences start
};

Utf8Survey survey(std::string_view bytes) {
  Utf8Survey result;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8_sequence(bytes, i);
    if (length == 0) {
      result.all_valid = false;
      // Only one byte is passed over, so a sequence right behind a stray byte is still found: B9
      // C4 85 clears all_valid and records offset 1.
      ++i;
      continue;
    }
    result.sequences.push_back(i);
    i += length;
  }
  return result;
}

// The Polish letters as UTF-8 two-byte sequences: pasted into a Windows-1250 file they are
// what garbles a text, and they are almost never meant as the two Windows-1250 letters.
bool is_polish_letter_in_utf8(std::string_view bytes, std::size_t at) {
  static const std::vector<std::string> kLetters = [] {
    std::vector<std::string> letters;
    for (std::string_view letter : {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż", "Ą", "Ć", "Ę", "Ł",
                                    "Ń", "Ó", "Ś", "Ź", "Ż"}) {
      letters.emplace_back(letter);
    }
    return letters;
  }();
  for (const std::string& letter : kLetters) {
    // substr clamps at the end of the bytes, so a letter cut short compares unequal.
    if (bytes.substr(at, letter.size()) == letter) return true;
  }
  return false;
}

// Expects an offset recorded by survey; where no sequence starts the length is 0 and the result is
// empty.
std::string utf8_char_at(std::string_view bytes, std::size_t at) {
  return std::string(bytes.substr(at, utf8_sequence(bytes, at)));
}

constexpr const char* kSaveAs1250 =
    "zapisz plik w kodowaniu Windows-1250 (np. iconv -f UTF-8 -t WINDOWS-1250 PLIK)";

void check_declaration(Findings& findings, const std::string& file, std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return;
  // Without a closing "?>" find gives npos, and the rest of the bytes is searched.
  const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  const std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return;
  const std::size_t open = declaration.find_first_of("\"'", at);
  if (open == std::string_view::npos) return;
  // The value ends at the same kind of quote that opened it, so both encoding="x" and encoding='x'
  // are read.
  const std::size_t close = declaration.find(declaration[open], open + 1);
  if (close == std::string_view::npos) return;
  const std::string_view encoding = declaration.substr(open + 1, close - open - 1);
  if (text::equal_ci(encoding, "windows-1250") || text::equal_ci(encoding, "cp1250")) return;
  // The place is the first letter of the name: in <?xml version="1.0" encoding="UTF-8"?> the quote
  // is at offset 29, so the finding points at column 31.
  findings.warning(file, place_at(bytes, open + 1),
                   "deklaracja XML podaje encoding=\"" + text::to_utf8(encoding) +
                       "\"; menu jej nie czyta i bierze bajty jako Windows-1250, ale edytor "
                       "tekstu, który ją czyta, zepsuje polskie litery przy zapisie",
                   "wpisz encoding=\"windows-1250\"");
}

}  // namespace

Place place_at(std::string_view bytes, std::size_t offset) {
  Place place{1, 1};
  for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
      ++place.line;
      place.column = 1;
    } else if (bytes[i] != '\r') {
      ++place.column;
    }
  }
  return place;
}

void check_encoding(Findings& findings, const std::string& file, std::string_view bytes,
                    LeadingBom bom) {
  Utf8Survey utf8 = survey(bytes);
  const bool starts_with_bom = bytes.starts_with("\xEF\xBB\xBF");
  // The mark is itself a well-formed three-byte sequence, so survey has put it first; left in, it
  // would pass for the file's first garbled letter.
  if (starts_with_bom) utf8.sequences.erase(utf8.sequences.begin());
  if (starts_with_bom && bom == LeadingBom::Shown && utf8.all_valid) {
    findings.error(file, {1, 1},
                   "plik zaczyna się znacznikiem kolejności bajtów UTF-8 (BOM): menu pokaże "
                   "na początku strony „" +
                       text::to_utf8(bytes.substr(0, 3)) + "”",
                   kSaveAs1250 + std::string(", bez BOM"));
    // With only ASCII behind the mark nothing is left to garble. Otherwise the next block adds a
    // second error at the first such letter.
    if (utf8.sequences.empty()) return;
  }
  if (utf8.all_valid && !utf8.sequences.empty()) {
    const std::size_t at = utf8.sequences.front();
    const std::string character = utf8_char_at(bytes, at);
    findings.error(file, place_at(bytes, at),
                   "plik jest zapisany w UTF-8: menu czyta bajty jako Windows-1250 i pokaże „" +
                       text::to_utf8(character) + "” zamiast „" + character + "”",
                   kSaveAs1250);
    // One error stands for the whole file. Leaving here also spares a UTF-8 file that declares
    // itself as UTF-8 the declaration warning.
    return;
  }
  // UTF-8 letters pasted into a Windows-1250 file: one finding a line is enough to find them.
  int last_line = 0;
  for (const std::size_t at : utf8.sequences) {
    // Some other byte is invalid here, so the file is mixed. Two ordinary Windows-1250 letters can
    // form a valid sequence by chance, hence only Polish letters are reported.
    if (!is_polish_letter_in_utf8(bytes, at)) continue;
    const Place place = place_at(bytes, at);
    // Comparing with the last line is enough because the offsets ascend; lines start at 1, so the
    // initial 0 matches none.
    if (place.line == last_line) continue;
    last_line = place.line;
    const std::string character = utf8_char_at(bytes, at);
    findings.error(file, place,
                   "litera „" + character +
                       "” zapisana w UTF-8 w pliku Windows-1250: menu "
                       "pokaże „" +
                       text::to_utf8(character) + "”",
                   "wpisz tę literę ponownie w edytorze ustawionym na Windows-1250");
  }
  check_declaration(findings, file, bytes);
}

std::string shown(std::string_view cp1250) {
  return text::to_utf8(cp1250);
}

std::string count_of(long long count, std::string_view one, std::string_view few,
                     std::string_view many) {
  // The sign is dropped for choosing the noun only; the printed count keeps it.
  const long long n = count < 0 ? -count : count;
  const long long last = n % 10;
  const long long last_two = n % 100;
  std::string_view noun = many;
  // Only 1 itself takes the singular: 21 also ends in 1 but stays with many. 22 takes few, while
  // 12 is held back by its last two digits.
  if (n == 1) {
    noun = one;
  } else if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) {
    noun = few;
  }
  return std::to_string(count) + " " + std::string(noun);
}

std::string with_lf(std::string_view cp1250) {
  std::string out;
  out.reserve(cp1250.size());
  for (std::size_t i = 0; i < cp1250.size(); ++i) {
    if (cp1250[i] == '\r') {
      out += '\n';
      // The LF of a pair is skipped, so "a\r\nb\rc" becomes "a\nb\nc" and not a text with an empty
      // line.
      if (i + 1 < cp1250.size() && cp1250[i + 1] == '\n') ++i;
    } else {
      out += cp1250[i];
    }
  }
  return out;
}

std::string first_line(std::string_view cp1250) {
  const std::size_t end = cp1250.find_first_of("\r\n");
  if (end == std::string_view::npos) return shown(cp1250);
  // A break at the very end counts as well: "abc\n" gives "abc…".
  return shown(cp1250.substr(0, end)) + "…";
}

std::string excerpt(std::string_view cp1250, std::size_t limit) {
  if (cp1250.size() <= limit) return shown(cp1250);
  // The cut comes before the conversion, where one byte is one character, so no letter is split.
  // With a limit of 40, a text of 41 bytes keeps 40 and gains the ellipsis.
  return shown(cp1250.substr(0, limit)) + "…";
}

}  // namespace cdmenu::tool
