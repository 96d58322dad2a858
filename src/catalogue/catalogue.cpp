#include "catalogue/catalogue.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <utility>

#include "platform/disc_fs.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"
#include "text/numbers.hpp"

namespace cdmenu::catalogue {
namespace {

constexpr std::uint32_t opaque_rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The classic Windows scheme's system colours, by index.
constexpr std::array<std::uint32_t, 31> kClassicSystemColours = {
    opaque_rgb(192, 192, 192),  // scroll bar
    opaque_rgb(0, 128, 128),    // desktop
    opaque_rgb(0, 0, 128),      // active caption
    opaque_rgb(128, 128, 128),  // inactive caption
    opaque_rgb(192, 192, 192),  // menu
    opaque_rgb(255, 255, 255),  // window
    opaque_rgb(0, 0, 0),        // window frame
    opaque_rgb(0, 0, 0),        // menu text
    opaque_rgb(0, 0, 0),        // window text
    opaque_rgb(255, 255, 255),  // caption text
    opaque_rgb(192, 192, 192),  // active border
    opaque_rgb(192, 192, 192),  // inactive border
    opaque_rgb(128, 128, 128),  // application workspace
    opaque_rgb(0, 0, 128),      // highlight
    opaque_rgb(255, 255, 255),  // highlight text
    opaque_rgb(192, 192, 192),  // button face
    opaque_rgb(128, 128, 128),  // button shadow
    opaque_rgb(128, 128, 128),  // grey text
    opaque_rgb(0, 0, 0),        // button text
    opaque_rgb(192, 192, 192),  // inactive caption text
    opaque_rgb(255, 255, 255),  // button highlight
    opaque_rgb(0, 0, 0),        // 3D dark shadow
    opaque_rgb(223, 223, 223),  // 3D light
    opaque_rgb(0, 0, 0),        // tooltip text
    opaque_rgb(255, 255, 225),  // tooltip background
    opaque_rgb(0, 0, 0),        // (unused)
    opaque_rgb(0, 0, 128),      // hot-tracked item
    opaque_rgb(16, 132, 208),   // active caption gradient
    opaque_rgb(181, 181, 181),  // inactive caption gradient
    opaque_rgb(0, 0, 128),      // highlighted menu item
    opaque_rgb(192, 192, 192),  // menu bar
};

// One load and what it asks of its host for every program, asked once: the model, where the
// file checks go, the disc root, and the list's measures.
struct Load {
  explicit Load(CatalogueHost& host)
      : host(host),
        categories(host.categories()),
        later(host.later_file_checks()),
        cd_root(host.disc().cd_root()),
        row_unit(host.row_unit()),
        name_room(host.list_panel_width() - 30),
        searched_only(host.model_fields() == ModelFields::SearchedOnly) {}

  CatalogueHost& host;
  std::vector<kategoria>& categories;
  FileChecks* later;  // nothing: the checks are asked at once
  const std::string& cd_root;
  int row_unit;
  int name_room;  // a name narrower than this fits one row
  // Only what a search reads is kept: no paths, versions, details, file checks or row heights.
  bool searched_only;
};

template <class Cause>
[[noreturn]] void stop_at(const Cause& cause, int line, int column) {
  throw PlacedLoadError<Cause>(cause, line, column);
}

// Detail elements belong to the last program of the last category; with none there the
// load stops at the node, as indexing an empty list does. Every category is alike: the
// test is made on the category read last, never on what an earlier one held.
kategoria& last_category(Load& load, const XmlNode& node) {
  auto& categories = load.categories;
  if (categories.empty()) stop_at(ListIndexError(-1), node.line, node.column);
  return categories.back();
}

element& last_program(Load& load, const XmlNode& node) {
  kategoria& category = last_category(load, node);
  if (category.elements.empty()) stop_at(ListIndexError(-1), node.line, node.column);
  return category.elements.back();
}

// An integer attribute (`hit`, `kolor`); a conversion error stops the load at the attribute.
std::int32_t integer_attribute(const XmlAttribute& attribute) {
  try {
    return text::str_to_int(attribute.value);
  } catch (const ConversionError& e) {
    stop_at(e, attribute.line, attribute.column);
  }
}

std::string join(const std::string& root, std::string_view relative) {
  std::string path = root;
  path += '\\';
  path += relative;
  return path;
}

// Asks a file check now, or writes it down when the host takes them for later.
void check_file(Load& load, FileChecks::Check check) {
  if (load.later != nullptr) {
    load.later->add(std::move(check));
  } else {
    FileChecks::answer(load.host.disc(), load.categories, check);
  }
}

// The check of the last program of the last category, which the load has just appended or
// is filling.
FileChecks::Check check_of_last_program(const Load& load, FileChecks::Kind kind, std::string path) {
  const auto& categories = load.categories;
  return {kind, categories.size() - 1, categories.back().elements.size() - 1, std::move(path), {}};
}

void read_cd(Load& load, XmlNode& node) {
  for (const XmlAttribute& attribute : node.attributes) {
    if (attribute.name == "wydanie") load.host.set_issue_label(std::string(attribute.value));
    if (attribute.name == "nazwa") load.host.set_caption(std::string(attribute.value));
  }
}

void read_grupa(Load& load, XmlNode& node) {
  kategoria category;
  // The pictures carry the name as read when the colour was read, so an editor who puts
  // `kolor` before `nazwa` sees unlabelled buttons; without `kolor`, the whole name.
  std::optional<std::string> label;
  for (const XmlAttribute& attribute : node.attributes) {
    if (attribute.name == "nazwa") {
      category.nazwa = attribute.value;
      category.elements.clear();
      category.button_width = 91;
      category.list_height = 0;
      category.list_shown = false;
    } else if (attribute.name == "kolor") {
      category.kolor = colour_from_windows(integer_attribute(attribute));
      label = category.nazwa;
    }
  }
  // One set of pictures per category, made once its attributes are read, keeps the picture
  // lists in step with the categories whatever the attributes were.
  load.host.compose_category_pictures(category, label ? *label : category.nazwa);
  // Room for the programs written inside the category, so that they are made in place.
  category.elements.reserve(static_cast<std::size_t>(
      std::count_if(node.children.begin(), node.children.end(), [](const XmlNode& child) {
        return child.kind == XmlNodeKind::Element && child.name == "program";
      })));
  load.categories.push_back(std::move(category));
}

// The icon is looked for in the folder as read when `hit` was read; the last `hit` counts.
void read_program_attributes(const Load& load, const XmlNode& node, element& program,
                             std::optional<std::string>& icon) {
  program.row_height = load.row_unit;
  for (const XmlAttribute& attribute : node.attributes) {
    if (attribute.name == "nazwa") {
      program.nazwa = attribute.value;
      if (load.searched_only) continue;
      const bool fits = load.host.name_width(program.nazwa) < load.name_room;
      program.row_height = fits ? load.row_unit : 2 * load.row_unit;
    } else if (attribute.name == "hit") {
      program.hit = integer_attribute(attribute) != 0;  // stops the load alike in both forms
      if (!load.searched_only) icon = join(load.cd_root, program.sciezka + "\\ikona.jpg");
    } else if (load.searched_only) {
      continue;
    } else if (attribute.name == "sciezka") {
      program.sciezka = attribute.value;
    } else if (attribute.name == "wersja") {
      program.wersja = attribute.value;
    }
  }
}

// The program is made where it belongs, at the end of the last category, and taken away
// again when its attributes stop the load.
void read_program(Load& load, XmlNode& node) {
  std::optional<std::string> icon;
  if (load.categories.empty()) {
    // The attributes' errors come before the missing category's.
    element program;
    read_program_attributes(load, node, program, icon);
  }
  kategoria& category = last_category(load, node);
  element& program = category.elements.emplace_back();
  try {
    read_program_attributes(load, node, program, icon);
  } catch (...) {
    category.elements.pop_back();
    throw;
  }
  category.list_height += program.row_height;
  if (icon) check_file(load, check_of_last_program(load, FileChecks::Kind::Icon, std::move(*icon)));
}

void read_exe(Load& load, XmlNode& node) {
  element& program = last_program(load, node);
  if (load.searched_only) return;
  program.exe = node.value;
  check_file(load, check_of_last_program(load, FileChecks::Kind::Installer,
                                         join(load.cd_root, program.exe)));
}

void read_opis(Load& load, XmlNode& node) {
  element& program = last_program(load, node);
  if (node.children.empty()) {
    // Plain text in `opis` is its own value, not a first child to take the description from.
    if (!node.value.empty()) stop_at(ListIndexError(0), node.line, node.column);
    return;
  }
  if (node.children.front().value.empty()) return;
  program.opis = node.children.front().value;
  node.children.clear();
}

void read_screenshot(Load& load, XmlNode& node) {
  const element& program = last_program(load, node);
  if (load.searched_only) return;
  FileChecks::Check check =
      check_of_last_program(load, FileChecks::Kind::Screenshot,
                            join(load.cd_root, program.sciezka + "\\" + std::string(node.value)));
  check.name = node.value;
  check_file(load, std::move(check));
}

using TextField = std::string element::*;

struct TextDetail {
  std::string_view name;
  TextField field;
  bool searched;  // read by a search: kept in every form of the model
};

constexpr std::array<TextDetail, 5> kTextDetails = {{
    {"zajawka", &element::zajawka, true},
    {"status", &element::status, true},
    {"wymagania", &element::wymagania, false},
    {"internet", &element::internet, false},
    {"producent", &element::producent, false},
}};

using NodeHandler = void (*)(Load&, XmlNode&);

struct Handler {
  std::string_view name;
  NodeHandler handle;
};

const std::array<Handler, 6> kHandlers = {{
    {"cd", read_cd},
    {"grupa", read_grupa},
    {"program", read_program},
    {"exe", read_exe},
    {"opis", read_opis},
    {"screenshot", read_screenshot},
}};

void handle_node(Load& load, XmlNode& node) {
  if (node.kind != XmlNodeKind::Element) return;
  for (const Handler& handler : kHandlers) {
    if (node.name == handler.name) return handler.handle(load, node);
  }
  for (const TextDetail& detail : kTextDetails) {
    if (node.name == detail.name) {
      element& program = last_program(load, node);
      if (detail.searched || !load.searched_only) program.*detail.field = node.value;
      return;
    }
  }
}

// Handles one node of a catalogue document and then, in order, its children.
void read_catalogue_node(Load& load, XmlNode& node) {
  handle_node(load, node);
  // The count is read again at every step: `opis` may have emptied its children.
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    read_catalogue_node(load, node.children[i]);
  }
}

}  // namespace

std::uint32_t colour_from_windows(std::int32_t number) {
  if (number < 0) {
    const std::size_t index = static_cast<std::uint32_t>(number) & 0xFF;
    return index < kClassicSystemColours.size() ? kClassicSystemColours[index]
                                                : opaque_rgb(0, 0, 0);
  }
  const auto n = static_cast<std::uint32_t>(number);
  return opaque_rgb(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF);
}

void FileChecks::answer(const platform::DiscFs& disc, std::vector<kategoria>& categories) const {
  const platform::DiscFs::ListingScope listings(disc);
  for (const Check& check : checks_) answer(disc, categories, check);
}

void FileChecks::answer(const platform::DiscFs& disc, std::vector<kategoria>& categories,
                        const Check& check) {
  if (check.category >= categories.size()) return;
  auto& programs = categories[check.category].elements;
  if (check.program >= programs.size()) return;
  element& program = programs[check.program];
  switch (check.kind) {
    case Kind::Icon:
      program.has_icon = disc.file_exists(check.path);
      break;
    case Kind::Installer: {
      // A missing file, an empty one and a folder all read as no installer.
      const auto size = disc.first_match_size(check.path);
      program.exe_size = size && *size > 0 ? *size : -1;
      break;
    }
    case Kind::Screenshot:
      if (disc.file_exists(check.path)) program.screenshots.push_back(check.name);
      break;
  }
}

bool load_catalogue(CatalogueHost& host, std::string_view file) {
  const platform::DiscFs& disc = host.disc();
  const std::string path = join(disc.cd_root(), file);
  const platform::DiscFs::ListingScope listings(disc);
  // A file there that cannot be read stops the load once the model is emptied, as every
  // load that finds its file empties it.
  std::optional<std::string> bytes;
  std::exception_ptr unreadable;
  try {
    bytes = disc.read_file_if_present(path);
  } catch (const Error&) {
    unreadable = std::current_exception();
  }
  if (!bytes && !unreadable) {
    host.show_message(messages::file_not_found(std::string(file)));
    return false;
  }
  host.categories().clear();
  host.clear_category_pictures();
  if (unreadable) std::rethrow_exception(unreadable);
  XmlNode root = read_xml(std::move(*bytes));
  Load load(host);
  read_catalogue_node(load, root);
  host.reset_selection();
  return true;
}

std::ostream& operator<<(std::ostream& out, const element& e) {
  out << "element{nazwa=\"" << e.nazwa << "\" sciezka=\"" << e.sciezka << "\" exe=\"" << e.exe
      << "\" exe_size=" << e.exe_size << " hit=" << e.hit << " has_icon=" << e.has_icon
      << " row_height=" << e.row_height << " screenshots=" << e.screenshots.size() << "}";
  return out;
}

std::ostream& operator<<(std::ostream& out, const kategoria& k) {
  out << "kategoria{nazwa=\"" << k.nazwa << "\" kolor=" << std::hex << k.kolor << std::dec
      << " list_height=" << k.list_height << " elements=" << k.elements.size() << "}";
  return out;
}

}  // namespace cdmenu::catalogue
