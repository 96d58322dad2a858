/*
 * Reads a text once from left to right, carrying one quote state, and lists the references that
 * start outside quotes and the markers passed over inside them. The other functions look for one
 * given name as plain characters and test its surroundings, so they can find places the scan does
 * not list as references.
 */
#include "pages/template_scan.hpp"

#include <algorithm>
#include <string>

namespace cdmenu::pages {
namespace {

constexpr char kMarker = '%';

std::string_view strip_quotes(std::string_view name) {
  // The order matters for nested quotes: '"x"' becomes x, but "'x'" loses only its double quotes.
  // The empty checks cover a name that is a single quote.
  for (const char quote : {'\'', '"'}) {
    if (!name.empty() && name.front() == quote) name.remove_prefix(1);
    if (!name.empty() && name.back() == quote) name.remove_suffix(1);
  }
  return name;
}

}  // namespace

bool is_name_delimiter(char c) {
  return kNameDelimiters.find(c) != std::string_view::npos;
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
    if (is_template_quote(c)) toggle(i);
    if (c != kMarker) {
      ++i;
      continue;
    }
    if (quoted) {
      scan.quoted_markers.push_back({i, opened_at});
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == kMarker) {
      i += 2;
      continue;
    }
    // In "%a, '%b'" the name ends at offset 2 and the marker at 5 is noted with its quote at 4. A
    // "%" does not end a name, so "%a%b" is one reference.
    std::size_t end = i + 1;
    for (; end < text.size(); ++end) {
      const char d = text[end];
      if (is_template_quote(d)) {
        toggle(end);
      } else if (!quoted && is_name_delimiter(d)) {
        break;
      }
    }
    const std::string_view written = text.substr(i + 1, end - i - 1);
    const std::string_view name =
        !written.empty() && is_template_quote(written.front()) ? strip_quotes(written) : written;
    scan.references.push_back({i, written, name});
    // Quotes up to here have already toggled the state, so going back would count them twice.
    i = end;
  }
  return scan;
}

std::string_view template_text(std::string_view file_bytes) {
  return file_bytes.substr(0, file_bytes.find('\0'));
}

std::optional<std::size_t> first_spelling(std::string_view text, std::string_view name) {
  const std::string needle = std::string(1, kMarker) + std::string(name);
  const std::size_t at = text.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

Replacement replacement_at(std::string_view text, std::size_t offset, std::string_view name) {
  // In "'%a' %a" one quote stands before offset 1, so that place is inside quotes; two stand
  // before offset 5, where the name ends with the text.
  const auto quotes =
      std::count_if(text.begin(), text.begin() + static_cast<long>(offset), is_template_quote);
  if (quotes % 2 == 1) return Replacement::InsideQuotes;
  const std::size_t after = offset + 1 + name.size();
  if (after < text.size() && !is_name_delimiter(text[after])) return Replacement::NameGoesOn;
  return Replacement::Made;
}

std::size_t count_whole_spellings(std::string_view text, std::string_view name) {
  const std::string needle = std::string(1, kMarker) + std::string(name);
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + 1)) {
    const std::size_t after = at + needle.size();
    if (after >= text.size() || is_name_delimiter(text[after])) ++count;
  }
  return count;
}

}  // namespace cdmenu::pages
