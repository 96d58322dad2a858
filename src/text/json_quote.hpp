#pragma once
// JSON string literals, for the programs' one-object-a-line outputs (the tool's reports and
// the desktop program's trace).

#include <string>
#include <string_view>

namespace cdmenu::text {

// A JSON string literal of a UTF-8 text; control characters and DEL are escaped, every other
// byte is kept as it is.
std::string json_quote(std::string_view utf8);

}  // namespace cdmenu::text
