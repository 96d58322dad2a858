#pragma once
// The decimal point and thousands separator of the user's locale, as Windows-1250 bytes, for
// the number picture "#,##0.00" (text::format_fixed2).

#include <optional>
#include <string_view>

#include "text/numbers.hpp"

namespace cdmenu::platform {

// The separators of the user's LC_NUMERIC locale as the environment names it (LC_ALL, else
// LC_NUMERIC, else LANG; empty values count as unset). The global locale is not touched.
// A locale that cannot be loaded counts as the C locale.
text::NumberSeparators locale_number_separators();

// The separators of the named locale ("C", "pl_PL.UTF-8", ...), or nothing when the system
// cannot load it. LOCPATH in the environment is honoured, as everywhere in the C library.
std::optional<text::NumberSeparators> number_separators_of_locale(const char* locale_name);

// The mapping of a locale's separators, given as UTF-8, to Windows-1250 bytes:
// - a separator that is one character with a Windows-1250 form becomes that byte; U+202F
//   (narrow no-break space, glibc's Polish thousands separator) becomes 0xA0 (no-break space);
// - an empty, longer or unmappable decimal point becomes ".", an empty, longer or unmappable
//   thousands separator ","; should the thousands separator then equal the decimal point
//   (a locale with "," as decimal point and no grouping), it becomes "." instead.
text::NumberSeparators number_separators_from_utf8(std::string_view decimal_utf8,
                                                   std::string_view thousands_utf8);

}  // namespace cdmenu::platform
