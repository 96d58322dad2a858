/*
 * Converts text between Windows-1250 and UTF-8 and compares or searches it without regard to
 * letter case. Conversions go through Unicode code points, one character at a time, with kHighHalf
 * serving both directions for the bytes from 0x80 up. Case work rests on two 256-entry tables
 * built at compile time, so folding a byte is a single lookup. Nothing here changes after
 * compilation, so no call depends on an earlier one.
 */
#include "text/cp1250.hpp"

#include <array>

namespace cdmenu::text {
namespace {

// Code points of the bytes 0x80 to 0xFF. The five bytes Windows-1250 leaves unassigned map to
// the C1 control of the same number, which keeps the mapping one to one.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Lower-case letters of the high half and their capitals. Letters without a capital in the
// code page (the sharp s, the micro sign) keep their case, as Windows does.
constexpr std::array<std::array<unsigned char, 2>, 40> kHighCasePairs = {{
    {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xB3, 0xA3},
    {0xB9, 0xA5}, {0xBA, 0xAA}, {0xBE, 0xBC}, {0xBF, 0xAF}, {0xE0, 0xC0}, {0xE1, 0xC1},
    {0xE2, 0xC2}, {0xE3, 0xC3}, {0xE4, 0xC4}, {0xE5, 0xC5}, {0xE6, 0xC6}, {0xE7, 0xC7},
    {0xE8, 0xC8}, {0xE9, 0xC9}, {0xEA, 0xCA}, {0xEB, 0xCB}, {0xEC, 0xCC}, {0xED, 0xCD},
    {0xEE, 0xCE}, {0xEF, 0xCF}, {0xF0, 0xD0}, {0xF1, 0xD1}, {0xF2, 0xD2}, {0xF3, 0xD3},
    {0xF4, 0xD4}, {0xF5, 0xD5}, {0xF6, 0xD6}, {0xF8, 0xD8}, {0xF9, 0xD9}, {0xFA, 0xDA},
    {0xFB, 0xDB}, {0xFC, 0xDC}, {0xFD, 0xDD}, {0xFE, 0xDE},
}};

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
};

constexpr CaseTables make_case_tables() {
  CaseTables t;
  // Each byte starts as its own capital and small letter, so bytes without a pair stay unchanged.
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    t.upper[b] = static_cast<unsigned char>(b);
    t.lower[b] = static_cast<unsigned char>(b);
  }
  for (int b = 'a'; b <= 'z'; ++b) {
    // In ASCII a capital stands 32 below its small letter: 'a' is 97 and 'A' is 65.
    t.upper[b] = static_cast<unsigned char>(b - 32);
    t.lower[b - 32] = static_cast<unsigned char>(b);
  }
  // The high half needs listed pairs because the distance varies: 0xE0 to 0xC0 is 32, 0xB9 to 0xA5
  // is 20, 0xBE to 0xBC is 2.
  for (const auto& [small, capital] : kHighCasePairs) {
    t.upper[small] = capital;
    t.lower[capital] = small;
  }
  return t;
}

constexpr CaseTables kCase = make_case_tables();

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Three bytes are the longest form needed, as the table holds 16-bit values. 0x20AC becomes E2
    // 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[pos], advancing pos; nothing for a malformed sequence
// (overlong forms, surrogates and truncation included), in which case pos moves by one byte.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t cp = 0;
  // The smallest code point that needs this many bytes; a lower result is an overlong form, such
  // as C0 80 for zero.
  char32_t min = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++pos;
    return std::nullopt;
  }
  // pos + extra is the index of the last byte needed, so equality already means truncation. The
  // check has to precede the loop, which reads those bytes.
  if (pos + extra >= text.size()) {
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char c = byte(pos + i);
    if ((c & 0xC0) != 0x80) {
      // Skipping only the lead lets the byte that broke the sequence be decoded by itself: in C3
      // 41 the C3 fails and the 41 is still read as 'A'.
      ++pos;
      return std::nullopt;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  // Moves past the lead and its followers: C4 85 gives (4 << 6) | 5 = 0x105 and advances by two.
  pos += extra + 1;
  return cp;
}

}  // namespace

char32_t to_unicode(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kHighHalf[byte - 0x80]};
}

std::optional<unsigned char> from_unicode(char32_t code_point) {
  if (code_point < 0x80) return static_cast<unsigned char>(code_point);
  // The mapping is one to one, so the first match is the only one. 0x0105 stands at index 0x39 and
  // gives byte 0xB9.
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == code_point) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::string to_utf8(std::string_view cp1250) {
  std::string out;
  // Room for some letters that grow to two or three bytes; a low estimate costs only a
  // reallocation.
  out.reserve(cp1250.size() + cp1250.size() / 4);
  for (char c : cp1250) append_utf8(out, to_unicode(static_cast<unsigned char>(c)));
  return out;
}

std::string from_utf8(std::string_view utf8, Unmappable unmappable) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // The position advances on failure too, so the loop ends on any input. A broken sequence can
    // yield several '?': a text ending in E2 82 gives two, one for each byte.
    const std::optional<char32_t> cp = decode_utf8(utf8, pos);
    const std::optional<unsigned char> byte = cp ? from_unicode(*cp) : std::nullopt;
    if (byte) {
      out += static_cast<char>(*byte);
    } else if (unmappable == Unmappable::Fail) {
      // Drops what was converted so far. An empty input also returns an empty string, so the
      // result alone does not tell failure from success.
      return {};
    } else {
      out += '?';
    }
  }
  return out;
}

bool is_cp1250_text(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> cp = decode_utf8(utf8, pos);
    // The same two steps as in from_utf8, so true means that Unmappable::Fail would convert the
    // whole text.
    if (!cp || !from_unicode(*cp)) return false;
  }
  return true;
}

unsigned char to_upper(unsigned char byte) {
  // An unsigned char cannot exceed 255, so the index needs no range check.
  return kCase.upper[byte];
}
unsigned char to_lower(unsigned char byte) {
  return kCase.lower[byte];
}

std::string upper(std::string_view cp1250) {
  std::string out(cp1250);
  for (char& c : out) c = static_cast<char>(to_upper(static_cast<unsigned char>(c)));
  return out;
}

std::string lower(std::string_view cp1250) {
  std::string out(cp1250);
  for (char& c : out) c = static_cast<char>(to_lower(static_cast<unsigned char>(c)));
  return out;
}

bool equal_ci(std::string_view a, std::string_view b) {
  // Changing case never changes the number of bytes, so texts of different length cannot be equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_upper(static_cast<unsigned char>(a[i])) != to_upper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::size_t find_ci(std::string_view haystack, std::string_view needle) {
  return find_upper_ci(haystack, upper(needle));
}

std::size_t find_upper_ci(std::string_view haystack, std::string_view needle) {
  // Has to come before needle[0] is read below.
  if (needle.empty()) return 0;
  if (needle.size() > haystack.size()) return std::string_view::npos;
  const unsigned char first = static_cast<unsigned char>(needle[0]);
  for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    // Only the haystack is folded here. A small letter left in the needle would never match, since
    // to_upper does not return one that has a capital.
    if (to_upper(static_cast<unsigned char>(haystack[i])) != first) continue;
    // The first byte has just been compared, so the count starts at 1; a needle of one byte skips
    // the loop and matches at once.
    std::size_t k = 1;
    while (k < needle.size() && to_upper(static_cast<unsigned char>(haystack[i + k])) ==
                                    static_cast<unsigned char>(needle[k])) {
      ++k;
    }
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace cdmenu::text
