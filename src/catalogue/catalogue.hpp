#pragma once
// The catalogue model, `kategoria` and `element`, and the loader that reads a catalogue
// file into it.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/xml_reader.hpp"
#include "text/errors.hpp"

namespace cdmenu::platform {
class DiscFs;
}

namespace cdmenu::catalogue {

// One program of a category. Texts are the catalogue's Windows-1250 bytes, unchanged.
struct element {
  std::string nazwa;
  std::string wersja;
  std::string sciezka;  // program folder, relative to the disc root
  std::string exe;      // installer, relative to the disc root
  std::string zajawka;
  std::string opis;       // HTML
  std::string status;     // licence
  std::string wymagania;  // requirements
  std::string internet;
  std::string producent;
  bool has_icon = false;
  // 64 bits wide, so installers of 2 GiB and more keep their true size; -1 when missing.
  std::int64_t exe_size = -1;
  std::vector<std::string> screenshots;
  bool hit = false;
  std::int32_t row_height = 0;
};

// One category of the bar. Every category, even one whose `grupa` lacks a name, has a
// button of the usual width and a program list, so the bar and the list never meet a
// half-made category.
struct kategoria {
  std::string nazwa;
  std::vector<element> elements;
  std::int32_t button_width = 91;
  std::int32_t list_height = 0;
  bool list_shown = false;
  std::uint32_t kolor = 0xFF000000;  // opaque ARGB
};

std::ostream& operator<<(std::ostream& out, const element& e);
std::ostream& operator<<(std::ostream& out, const kategoria& k);

// The opaque ARGB colour of a Windows colour number (red in bits 0 to 7). A negative number
// names a system colour by its low 8 bits; it gets that colour's classic Windows default.
std::uint32_t colour_from_windows(std::int32_t number);

// The questions a load asks the disc about a program's files: whether its icon exists, how
// big its installer is, which of its screenshots exist. They are the slow part of a load (each
// is a look-up on a disc that may be an optical drive), and a search reads none of their
// answers, so a load can write them down for later instead of asking them as it reads.
class FileChecks {
 public:
  enum class Kind : std::uint8_t { Icon, Installer, Screenshot };
  struct Check {
    Kind kind = Kind::Icon;
    std::size_t category = 0;  // indices into the model the load filled
    std::size_t program = 0;
    std::string path;  // the file asked about: cd_root, a backslash and the disc path
    std::string name;  // a screenshot's name as the catalogue writes it
  };

  void add(Check check) { checks_.push_back(std::move(check)); }
  bool empty() const { return checks_.empty(); }

  // Asks every question in the order the load met it and writes the answers into the model
  // the load filled, as the load writes them when it asks at once.
  void answer(const platform::DiscFs& disc, std::vector<kategoria>& categories) const;
  // One question, answered into the model.
  static void answer(const platform::DiscFs& disc, std::vector<kategoria>& categories,
                     const Check& check);

 private:
  std::vector<Check> checks_;
};

// What a model holds of each program: everything, or only what a search reads (the names,
// teasers, descriptions and licences, and the categories' names and colours), for a model
// made only to be searched. A load stops at the same place, with the same error, either way.
enum class ModelFields { All, SearchedOnly };

// What a catalogue load reads and changes. The main window implements it; so do the
// editors' tool and the tests.
class CatalogueHost {
 public:
  virtual ~CatalogueHost() = default;

  virtual const platform::DiscFs& disc() const = 0;
  virtual std::vector<kategoria>& categories() = 0;
  virtual void set_issue_label(const std::string& label) = 0;
  virtual void set_caption(const std::string& caption) = 0;
  // hover_category, current_category, hover_element and current_element become -1.
  virtual void reset_selection() = 0;
  virtual void show_message(const std::string& text) = 0;

  // Program names are measured in the program list's font to choose their row height.
  virtual int name_width(std::string_view name) = 0;
  virtual int list_panel_width() const = 0;
  virtual int row_unit() const = 0;

  // The category pictures: emptied before a load, and one set made for every category read,
  // labelled with the name as it stood when its colour was read.
  virtual void clear_category_pictures() = 0;
  virtual void compose_category_pictures(const kategoria& category, std::string_view label) = 0;

  // Where the load writes down the file checks of the programs it reads, to be answered later
  // (FileChecks::answer); none: the load asks them as it reads, and the model it leaves is
  // complete.
  virtual FileChecks* later_file_checks() { return nullptr; }
  virtual ModelFields model_fields() const { return ModelFields::All; }
};

// Where in the catalogue file the load stopped: the node or attribute it was reading (line
// and column from 1). The conversion and list-index errors of a load carry it beside their
// own type, so the menu shows the same text while the editors' tools can point at the place.
class CataloguePlace {
 public:
  CataloguePlace(int line, int column) : line_(line), column_(column) {}
  virtual ~CataloguePlace() = default;
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

template <class Cause>
class PlacedLoadError final : public Cause, public CataloguePlace {
 public:
  PlacedLoadError(const Cause& cause, int line, int column)
      : Cause(cause), CataloguePlace(line, column) {}
};

// The place a load error carries, or nothing (a missing file, or an error of the reader,
// which is a FormatError with a place of its own).
inline const CataloguePlace* load_error_place(const Error& error) {
  return dynamic_cast<const CataloguePlace*>(&error);
}

// Reads the catalogue file `file` (a disc path relative to the disc root) into the host's
// model. Returns false, after showing "Nie znalazłem pliku " and the file name, when the
// file does not exist; the model is then unchanged. XML syntax, integer conversion and
// order errors throw, leaving what was completed before them in the model; conversion and
// order errors carry the place of what was being read (load_error_place).
bool load_catalogue(CatalogueHost& host, std::string_view file);

}  // namespace cdmenu::catalogue
