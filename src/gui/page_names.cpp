/*
 * Builds the screen-reader names for one page and prints them as a JavaScript literal. One pass
 * over the page's links names those that classify as the program's own buttons, and a second pass
 * over its img tags names pictures lying in a program's folder. Matching is done on Windows-1250
 * bytes, and the keys and names are stored in UTF-8. Nothing is kept between calls.
 */
#include "gui/page_names.hpp"

#include "gui/page_html.hpp"
#include "pages/html_tags.hpp"
#include "pages/link_commands.hpp"
#include "pages/page_paths.hpp"
#include "text/cp1250.hpp"
#include "text/json_quote.hpp"

namespace cdmenu::gui {

namespace {

// What a link of the program's buttons does, in the program's voice; "" for other links.
std::string_view button_name(pages::LinkCommand command) {
  switch (command) {
    case pages::LinkCommand::Installer:
    case pages::LinkCommand::Package:
      return "Zainstaluj program";
    case pages::LinkCommand::Folder:
      return "Otwórz folder programu";
    case pages::LinkCommand::SysInfo:
      return "Sprawdź, czy komputer spełnia wymagania programu";
    default:
      return {};
  }
}

// The program whose folder holds the file (a program path), compared as Windows compares
// names; nullptr for none.
const NamedProgram* program_holding(const std::string& file,
                                    const std::vector<NamedProgram>& programs) {
  const std::string folder = text::upper(pages::folder_part(file));
  for (const NamedProgram& p : programs) {
    if (!p.folder.empty() && text::upper(p.folder + "\\") == folder) return &p;
  }
  return nullptr;
}

// The first name given to a key stays; later ones are dropped, so the literal has no repeated
// keys.
void add_once(std::vector<std::pair<std::string, std::string>>& names, std::string key,
              std::string name) {
  for (const auto& n : names) {
    if (n.first == key) return;
  }
  names.emplace_back(std::move(key), std::move(name));
}

std::string object_literal(const std::vector<std::pair<std::string, std::string>>& names) {
  std::string out = "{";
  for (const auto& [key, name] : names) {
    // A size above 1 means that a pair already follows the opening brace.
    if (out.size() > 1) out += ",";
    out += text::json_quote(key) + ":" + text::json_quote(name);
  }
  return out + "}";
}

}  // namespace

PageNames page_names(std::string_view page, std::string_view server_root, std::string_view base,
                     const std::vector<NamedProgram>& programs, std::string_view shown_program) {
  PageNames names;
  const std::string program_name = text::to_utf8(shown_program);
  for (const std::string& href : page_links(page).hrefs) {
    const std::string_view what = button_name(pages::classify_link(href).command);
    if (what.empty()) continue;
    std::string name(what);
    if (!program_name.empty()) name += " " + program_name;
    add_once(names.links, text::to_utf8(href), std::move(name));
  }
  for (const pages::HtmlTag& tag : pages::scan_tags(page)) {
    if (tag.closing || tag.name != "img") continue;
    const pages::HtmlAttribute* src = tag.find("src");
    if (src == nullptr || src->value.empty()) continue;
    // Must resolve and encode as page_for_view does, or the key would not equal the src that the
    // script sees.
    const std::string file = pages::resolve_page_path(src->value, server_root, base);
    if (const NamedProgram* p = program_holding(file, programs)) {
      add_once(names.pictures, url_of_program_path(file), text::to_utf8(p->name));
    }
  }
  return names;
}

std::string page_names_literal(const PageNames& names) {
  return "{links:" + object_literal(names.links) + ",pictures:" + object_literal(names.pictures) +
         "}";
}

}  // namespace cdmenu::gui
