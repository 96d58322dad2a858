#pragma once
// The template holder's expansion done the plain way, as a reference for the holder's own:
// the tests compare the two on many pages, and the benchmark times them.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/template_holder.hpp"

namespace cdmenu::pages {

// The expansion done the plain way, one search from the start of the page for every
// replacement, as a reference for the holder's own. Nothing when a macro goes on replacing
// past `patience` times.
inline std::optional<std::string> expand_step_by_step(std::string page,
                                                      const std::vector<Macro>& macros,
                                                      std::size_t patience) {
  const auto is_delimiter = [](char c) {
    return std::string_view(" ,;).\r\n").find(c) != std::string_view::npos;
  };
  const auto is_quote = [](char c) { return c == '\'' || c == '"'; };
  for (std::size_t position = macros.size(); position-- > 0;) {
    const Macro& macro = macros[position];
    if (!macro.value) continue;
    const std::string reference = "%" + macro.name;
    // Replacing a reference by itself would go on for ever without changing the page.
    if (*macro.value == reference) continue;
    for (std::size_t replaced = 0;; ++replaced) {
      if (replaced > patience) return std::nullopt;
      const std::size_t at = page.find(reference);
      if (at == std::string::npos) break;
      const std::size_t after = at + reference.size();
      if (after < page.size() && !is_delimiter(page[after])) break;
      if (std::count_if(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(at), is_quote) %
              2 !=
          0)
        break;
      page.replace(at, reference.size(), *macro.value);
    }
  }
  return page;
}

}  // namespace cdmenu::pages
