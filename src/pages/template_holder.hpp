#pragma once
// The main window's page template holder: the lines of the template last loaded, its macros in
// the order of their first reference, and the expansion of the macros into the page text.
// Everything is Windows-1250 bytes; nothing is converted.

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/errors.hpp"

namespace cdmenu::platform {
class DiscFs;
}

namespace cdmenu::pages {

struct ExpansionIndex;

// A macro of the holder: its name as the list keeps it and its value, unset until given.
struct Macro {
  std::string name;
  std::optional<std::string> value;

  friend bool operator==(const Macro&, const Macro&) = default;
};
std::ostream& operator<<(std::ostream& out, const Macro& macro);

// An expansion that would never end, because a value brings back the reference it replaces
// (the page would only grow, or come back to the same text, with every replacement).
class EndlessExpansionError : public Error {
 public:
  explicit EndlessExpansionError(const std::string& macro_name);
  const std::string& macro_name() const { return macro_name_; }

 private:
  std::string macro_name_;
};

class TemplateHolder {
 public:
  // The marker that starts a macro reference (`MacroChar`).
  static constexpr char kMacroChar = '%';

  // Empty text and one unset macro, "tabelka", which the first template loaded replaces.
  TemplateHolder();

  // A template file's bytes: a zero byte ends the text, lines end with CR LF, CR or LF.
  // Rebuilds the macro list; values carry over to macros of the same name (case ignored).
  void load_text(std::string_view bytes);
  // Reads the template through the disc. When the file cannot be read, FileOpenError leaves
  // the holder as it was.
  void load_file(const platform::DiscFs& disc, std::string_view program_path);
  // Empties the text, and with it the macro list, so that no value carries over.
  void clear_text();
  // Empties the macro list; the text stays.
  void clear_macros();

  const std::vector<std::string>& lines() const { return lines_; }
  // Every line followed by CR LF.
  std::string text() const { return text_; }

  const std::vector<Macro>& macros() const { return macros_; }
  std::size_t macro_count() const { return macros_.size(); }
  // ListIndexError(position) beyond the list, for these three.
  const std::string& macro_name(std::size_t position) const;
  const std::optional<std::string>& macro_value(std::size_t position) const;
  void set_value(std::size_t position, std::string value);

  // The page: the text with every macro that has a value replaced, the last position first.
  // Changes neither the text nor the values.
  std::string expand() const;

 private:
  void set_text(std::vector<std::string> lines);
  void rebuild_macros();
  void rebuild_index();

  std::vector<std::string> lines_;
  std::string text_;
  // The bytes load_text took last, while the macro list is still the one built from them:
  // loading the same bytes again would build the same list, so it changes nothing.
  std::string loaded_bytes_;
  bool macros_from_loaded_bytes_ = false;
  std::vector<Macro> macros_;
  // Where the references of each macro stand in the text; built whenever the text or the
  // macro list changes, shared by every expansion until then.
  std::shared_ptr<const ExpansionIndex> index_;
};

}  // namespace cdmenu::pages
