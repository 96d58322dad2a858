/*
 * Finds the two separators of a locale as single Windows-1250 bytes that always differ from each
 * other. The environment names the locale, a temporary locale object yields its separator texts
 * and code set, and these pass through UTF-8 on their way to bytes. A text that fails at a step
 * ends as the default "." or ",".
 */
#include "platform/number_separators.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "text/cp1250.hpp"

namespace cdmenu::platform {

namespace {

// The one Windows-1250 byte of a separator, or nothing.
std::optional<char> separator_byte(std::string_view utf8) {
  // Windows-1250 has no narrow no-break space, so this case must come before the strict
  // conversion.
  if (utf8 == "\u202F") return static_cast<char>(0xA0);
  const std::string cp1250 = text::from_utf8(utf8, text::Unmappable::Fail);
  if (cp1250.size() != 1) return std::nullopt;
  return cp1250[0];
}

// A locale text in the locale's code set, as UTF-8; empty when it cannot be converted.
std::string to_utf8_from(const std::string& codeset, const std::string& bytes) {
  if (bytes.empty() || codeset == "UTF-8" || codeset == "utf8") return bytes;
  const iconv_t cd = ::iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = bytes;
  // A UTF-8 character takes at most four bytes; a one-byte separator gets 1 * 4 + 16 = 20 bytes of
  // room.
  std::string out(in.size() * 4 + 16, '\0');
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = ::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  ::iconv_close(cd);
  // iconv returns a count of inexact conversions on success, so only -1 is an error; input left
  // over also discards the result.
  if (done == static_cast<std::size_t>(-1) || in_left != 0) return {};
  out.resize(out.size() - out_left);
  return out;
}

// The locale that governs LC_NUMERIC, by the POSIX order of the environment variables.
const char* numeric_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

}  // namespace

text::NumberSeparators number_separators_from_utf8(std::string_view decimal_utf8,
                                                   std::string_view thousands_utf8) {
  text::NumberSeparators separators;  // "." and ","
  if (const std::optional<char> decimal = separator_byte(decimal_utf8)) {
    separators.decimal = *decimal;
  }
  separators.thousands = separator_byte(thousands_utf8).value_or(',');
  if (separators.thousands == separators.decimal) {
    // With "." given for both, the thousands separator becomes ",".
    separators.thousands = separators.decimal == ',' ? '.' : ',';
  }
  return separators;
}

std::optional<text::NumberSeparators> number_separators_of_locale(const char* locale_name) {
  // LC_CTYPE comes along so that the code set of the locale's texts is known.
  const locale_t locale =
      ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, locale_name, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
  // The texts belong to the locale object, so they are copied into strings before it is freed.
  const std::string decimal = ::nl_langinfo_l(RADIXCHAR, locale);
  const std::string thousands = ::nl_langinfo_l(THOUSEP, locale);
  const std::string codeset = ::nl_langinfo_l(CODESET, locale);
  ::freelocale(locale);
  return number_separators_from_utf8(to_utf8_from(codeset, decimal),
                                     to_utf8_from(codeset, thousands));
}

text::NumberSeparators locale_number_separators() {
  if (const auto separators = number_separators_of_locale(numeric_locale_name())) {
    return *separators;
  }
  // These are the C locale's own texts; the empty grouping text comes out as ",".
  return number_separators_from_utf8(".", "");
}

}  // namespace cdmenu::platform
