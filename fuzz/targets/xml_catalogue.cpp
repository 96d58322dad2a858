// The catalogue's XML reader and the catalogue walk: the input is cdmenu\index.xml of a small
// disc that has a few program folders, so installer, icon and screenshot look-ups find files.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "catalogue/catalogue.hpp"
#include "catalogue/xml_reader.hpp"
#include "fuzz_support.hpp"
#include "platform/disc_fs.hpp"
#include "text/errors.hpp"

namespace {

class Host : public cdmenu::catalogue::CatalogueHost {
 public:
  explicit Host(const cdmenu::platform::DiscFs& disc) : disc_(disc) {}
  const cdmenu::platform::DiscFs& disc() const override { return disc_; }
  std::vector<cdmenu::catalogue::kategoria>& categories() override { return categories_; }
  void set_issue_label(const std::string&) override {}
  void set_caption(const std::string&) override {}
  void reset_selection() override {}
  void show_message(const std::string&) override {}
  // The width of a name in the list's font is about 7 pixels a letter.
  int name_width(std::string_view name) override { return static_cast<int>(name.size() * 7); }
  int list_panel_width() const override { return 190; }
  int row_unit() const override { return 16; }
  void clear_category_pictures() override { pictures_ = 0; }
  void compose_category_pictures(const cdmenu::catalogue::kategoria&, std::string_view) override {
    ++pictures_;
  }

 private:
  const cdmenu::platform::DiscFs& disc_;
  std::vector<cdmenu::catalogue::kategoria> categories_;
  int pictures_ = 0;
};

const cdmenu::fuzz::ScratchFolder& disc_folder() {
  static const cdmenu::fuzz::ScratchFolder folder;
  static const bool filled = [] {
    folder.write("programy/edytor/setup.exe", "MZ");
    folder.write("programy/edytor/ikona.jpg", "");
    folder.write("programy/edytor/ekran1.jpg", "");
    folder.write("Programy/Gry/Instaluj.EXE", "MZ installer");
    return true;
  }();
  (void)filled;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = cdmenu::fuzz::as_text(data, size);
  const cdmenu::fuzz::ScratchFolder& folder = disc_folder();
  folder.write("cdmenu/index.xml", bytes);

  try {
    std::ostringstream rendering;
    rendering << cdmenu::catalogue::read_xml(bytes);
  } catch (const cdmenu::Error&) {
  }

  const cdmenu::platform::DiscFs disc(folder.root().string());
  Host host(disc);
  try {
    cdmenu::catalogue::load_catalogue(host, "cdmenu\\index.xml");
    std::ostringstream rendering;
    for (const cdmenu::catalogue::kategoria& category : host.categories()) rendering << category;
  } catch (const cdmenu::Error&) {
    // Syntax, conversion and order errors: what a faulty catalogue is expected to give.
  }
  return 0;
}
