/*
 * Keeps a template text, the macro list scanned from it and an index of where the references
 * stand, and passes these to the expansion to make a page. New text goes through set_text, which
 * joins the lines with CR LF, scans the joined text for names, carries old values over and then
 * builds the index. The index belongs to one text and one macro list, so code that changes either
 * must rebuild it, while a new value needs no rebuild. A flag with the last loaded bytes lets
 * load_text skip repeated work.
 */
#include "pages/template_holder.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "pages/template_expansion.hpp"
#include "pages/template_scan.hpp"
#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "text/lines.hpp"
namespace cdmenu::pages {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kFirstMacro = "tabelka";

std::string join_lines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + kLineBreak.size();
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += kLineBreak;
  }
  return text;
}

struct ScannedName {
  std::string name;
  std::string key;  // the name in capitals, for comparing with case ignored
};

// The macro names of a text in the order of their first reference, each name once with case
// ignored.
std::vector<ScannedName> scan_macro_names(std::string_view text) {
  std::vector<ScannedName> names;
  std::unordered_set<std::string> seen;
  for (const TemplateReference& reference : scan_template(text).references) {
    std::string key = text::upper(reference.name);
    // The first spelling wins: "%Title" followed by "%TITLE" gives one entry named Title. The name
    // is copied because the scan's view only looks into the text.
    if (seen.insert(key).second) names.push_back({std::string(reference.name), std::move(key)});
  }
  return names;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const Macro& macro) {
  out << '%' << macro.name << '=';
  if (macro.value) return out << '"' << *macro.value << '"';
  return out << "(unset)";
}

EndlessExpansionError::EndlessExpansionError(const std::string& macro_name)
    : Error(
          "Szablon rozwija si\xEA bez ko\xF1"
          "ca: %" +
          macro_name),
      macro_name_(macro_name) {}

TemplateHolder::TemplateHolder() : macros_{Macro{std::string(kFirstMacro), std::nullopt}} {
  rebuild_index();
}

void TemplateHolder::load_text(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  // A search loads its hit template once for every catalogue it searches.
  if (macros_from_loaded_bytes_ && text == loaded_bytes_) return;
  set_text(text::split_lines(text));
  loaded_bytes_ = text;
  macros_from_loaded_bytes_ = true;
}

void TemplateHolder::load_file(const platform::DiscFs& disc, std::string_view program_path) {
  load_text(disc.read_file(program_path));
}

void TemplateHolder::clear_text() {
  set_text({});
  // With the flag left on, loading the same bytes after a clear would return early and leave the
  // text empty.
  macros_from_loaded_bytes_ = false;
}

void TemplateHolder::clear_macros() {
  // Here too a later load of the same bytes has to build the list again, not return early.
  macros_from_loaded_bytes_ = false;
  macros_.clear();
  rebuild_index();
}

const std::string& TemplateHolder::macro_name(std::size_t position) const {
  if (position >= macros_.size()) throw ListIndexError(static_cast<std::int64_t>(position));
  return macros_[position].name;
}

const std::optional<std::string>& TemplateHolder::macro_value(std::size_t position) const {
  if (position >= macros_.size()) throw ListIndexError(static_cast<std::int64_t>(position));
  return macros_[position].value;
}

void TemplateHolder::set_value(std::size_t position, std::string value) {
  if (position >= macros_.size()) throw ListIndexError(static_cast<std::int64_t>(position));
  macros_[position].value = std::move(value);
}

std::string TemplateHolder::expand() const {
  const bool any_value = std::any_of(macros_.begin(), macros_.end(),
                                     [](const Macro& macro) { return macro.value.has_value(); });
  // Without a value nothing can be replaced, so the text is already the page.
  if (!any_value) return text_;
  return expand_references(text_, *index_, macros_);
}

void TemplateHolder::set_text(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  text_ = join_lines(lines_);
  rebuild_macros();
}

// A macro named as one of the list before (case ignored) takes over that macro's value and
// the name as it was written there.
void TemplateHolder::rebuild_macros() {
  // The pointers look into macros_, so that list must stay untouched until the new one is
  // complete. If two old names differ only in case, emplace keeps the first.
  std::unordered_map<std::string, const Macro*> previous;
  for (const Macro& macro : macros_) previous.emplace(text::upper(macro.name), &macro);
  std::vector<ScannedName> scanned_names = scan_macro_names(text_);
  std::vector<Macro> rebuilt;
  rebuilt.reserve(scanned_names.size());
  for (auto& scanned : scanned_names) {
    const auto same = previous.find(scanned.key);
    if (same != previous.end()) {
      rebuilt.push_back(*same->second);
    } else {
      rebuilt.push_back(Macro{std::move(scanned.name), std::nullopt});
    }
  }
  // A macro that the new text does not mention is dropped here together with its value.
  macros_ = std::move(rebuilt);
  rebuild_index();
}

void TemplateHolder::rebuild_index() {
  index_ = index_references(text_, macros_);
}

}  // namespace cdmenu::pages
