/*
 * Walks a template once with a single quote state and sorts each "%" into a reference, a hidden
 * marker or plain text. The helpers after the scan answer questions about one name by plain text
 * search, independently of the scan's result: where it first occurs, whether the expansion would
 * stop there, and how often it stands whole.
 */
#include "tool/check/check_template_scan.hpp"

#include <algorithm>

namespace cdmenu::tool {
namespace {

constexpr char kMarker = '%';

bool is_quote(char c) {
  return c == '\'' || c == '"';
}
bool is_delimiter(char c) {
  return kMacroDelimiters.find(c) != std::string_view::npos;
}

// A marker inside quotes is worth a word only when a name could follow it: a percentage in
// an attribute ("100%") is followed by its closing quote.
bool starts_name(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || byte >= 0x80;
}

// Takes at most one quote of each kind from each end, apostrophes first. So '"a"' loses both
// kinds, while "'a'" keeps its apostrophes, because they come to the ends only after their turn.
std::string strip_quotes(std::string_view name) {
  for (const char quote : {'\'', '"'}) {
    if (!name.empty() && name.front() == quote) name.remove_prefix(1);
    if (!name.empty() && name.back() == quote) name.remove_suffix(1);
  }
  return std::string(name);
}

std::string word_after(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !is_delimiter(text[end]) && !is_quote(text[end]) &&
         text[end] != '<' && text[end] != '>') {
    ++end;
  }
  return std::string(text.substr(at, end - at));
}

}  // namespace

std::string_view template_text(std::string_view file_bytes) {
  return file_bytes.substr(0, file_bytes.find('\0'));
}

TemplateScan scan_template(std::string_view text) {
  TemplateScan scan;
  bool quoted = false;
  std::size_t opened_at = 0;
  const auto toggle = [&](std::size_t at) {
    quoted = !quoted;
    if (quoted) opened_at = at;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_quote(c)) toggle(i);
    if (c != kMarker) {
      ++i;
      continue;
    }
    // Doubling has no meaning inside quotes, so the scan moves on by one character and looks at
    // the second "%" as well.
    if (quoted) {
      if (i + 1 < text.size() && starts_name(text[i + 1])) {
        scan.hidden.push_back({i, opened_at, word_after(text, i + 1)});
      }
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == kMarker) {
      i += 2;
      continue;
    }
    std::size_t end = i + 1;
    // Quotes inside the name turn the same state, so a delimiter between them does not end it:
    // "%'a b'," is written as 'a b' and named "a b". Without a delimiter the name runs to the end
    // of the text.
    for (; end < text.size(); ++end) {
      const char d = text[end];
      if (is_quote(d)) {
        toggle(end);
      } else if (!quoted && is_delimiter(d)) {
        break;
      }
    }
    const std::string_view written = text.substr(i + 1, end - i - 1);
    std::string name = !written.empty() && is_quote(written.front()) ? strip_quotes(written)
                                                                     : std::string(written);
    scan.references.push_back({i, std::string(written), std::move(name)});
    i = end;
  }
  return scan;
}

std::optional<std::size_t> first_occurrence(std::string_view text, std::string_view name) {
  const std::string needle = std::string(1, kMarker) + std::string(name);
  const std::size_t at = text.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

Blocked blocked_at(std::string_view text, std::size_t offset, std::string_view name) {
  const auto quotes =
      std::count_if(text.begin(), text.begin() + static_cast<long>(offset), is_quote);
  // Tested before the name's end, so a place that fails both tests is reported as InsideQuotes.
  if (quotes % 2 == 1) return Blocked::InsideQuotes;
  const std::size_t after = offset + 1 + name.size();
  if (after < text.size() && !is_delimiter(text[after])) return Blocked::NameGoesOn;
  return Blocked::No;
}

std::size_t count_whole_references(std::string_view text, std::string_view name) {
  const std::string needle = std::string(1, kMarker) + std::string(name);
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + 1)) {
    // In "%a %ab %a" the name "a" counts twice; quotes are not considered.
    const std::size_t after = at + needle.size();
    if (after >= text.size() || is_delimiter(text[after])) ++count;
  }
  return count;
}

}  // namespace cdmenu::tool
