#pragma once
// Test support for the main window's tests: a small disc in a temporary folder, written by
// the test itself, and a window started on it with the recording platform.
//
// The disc's templates put every macro on a line of its own, so a page reads value by value
// (page_lines). Texts are written here in UTF-8 and converted with cp().

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/event_boundary.hpp"
#include "app/form1.hpp"
#include "app/recording_platform.hpp"
#include "gfx/bitmap32.hpp"
#include "gfx/fonts.hpp"
#include "gfx/picture_files.hpp"
#include "support/temp_disc.hpp"
#include "text/cp1250.hpp"

namespace cdmenu::app::testing {

inline std::string cp(std::string_view utf8) {
  return text::from_utf8(utf8);
}

// The templates of the test disc.
inline constexpr std::string_view kStartTemplate = "A=%kolumna_a\r\nB=%kolumna_b\r\n";
inline constexpr std::string_view kElementTemplate =
    "%opis\r\n%wersja\r\n%rozmiar\r\n%producent\r\n%licencja\r\n%wymagania\r\n%www\r\n"
    "%przyciski\r\n%ekrany\r\n";
inline constexpr std::string_view kArchElementTemplate =
    "%nazwa\r\n%opis\r\n%wersja\r\n%producent\r\n%licencja\r\n%wymagania\r\n%www\r\n";
inline constexpr std::string_view kSearchTemplate = "(%cel,%nazwa,%zajawka)";
inline constexpr std::string_view kArchiveTemplate = "L=%licencje\r\nI=%wydania\r\n";
inline constexpr std::string_view kTestTemplate =
    "%s_wym\r\n%s_twoj\r\n%p_wym\r\n%p_twoj\r\n%m_wym\r\n%m_twoja\r\n%rozmiar\r\n%dyski\r\n";

// The current issue of the test disc:
//   0 "Narzędzia", colour $0066CC: Edytor (hit, icon, exe 1023 bytes, one screenshot),
//     Kalkulator (hit, no wersja, exe 1024 bytes), Notatnik (no exe);
//   1 "Gry", colour 255: Szachy (hit), Warcaby (hit, exe missing);
//   2 "Puste", no programs.
inline constexpr std::string_view kCatalogue = R"(<?xml version="1.0"?>
<cd wydanie="1/2030" nazwa="Płyta testowa 1/2030">
<grupa nazwa="Narzędzia" kolor="$0066CC">
<program nazwa="Edytor" sciezka="programy\edytor" hit="1" wersja="2.0">
<exe>programy\edytor\setup.exe</exe>
<zajawka>Pisze teksty.</zajawka>
<opis><![CDATA[<b>Edytor</b> tekstów]]></opis>
<status>freeware</status>
<wymagania>XP;;256</wymagania>
<internet>http://edytor.example</internet>
<producent>Soft</producent>
<screenshot>ekran.jpg</screenshot>
<screenshot>brak.jpg</screenshot>
</program>
<program nazwa="Kalkulator" sciezka="programy\kalk" hit="1">
<exe>programy\kalk\instaluj.exe</exe>
<zajawka>Liczy.</zajawka>
<status>shareware</status>
</program>
<program nazwa="Notatnik" sciezka="programy\notatnik">
<status>freeware</status>
<wymagania>95;Pentium 100 MHz;16 MB</wymagania>
</program>
</grupa>
<grupa nazwa="Gry" kolor="255">
<program nazwa="Szachy" sciezka="programy\szachy" hit="1">
<zajawka>Gra w szachy.</zajawka>
</program>
<program nazwa="Warcaby" sciezka="programy\warcaby" hit="1">
<exe>programy\warcaby\setup.exe</exe>
</program>
</grupa>
<grupa nazwa="Puste" kolor="0">
</grupa>
</cd>
)";

// Two past issues; the catalogue of the second line is missing.
inline constexpr std::string_view kArchiveIndex =
    "Wydanie 11/2029;cd1129\r\nBrak;cd0000\r\n"
    "Wydanie 12/2029;cd1229\r\n";
inline constexpr std::string_view kArchive1129 = R"(<cd wydanie="11/2029" nazwa="Archiwum 11/2029">
<grupa nazwa="Stare" kolor="0">
<program nazwa="Stary edytor" sciezka="programy\stary" wersja="">
<opis><![CDATA[Dawny opis]]></opis>
<zajawka>Dawna zajawka.</zajawka>
<status>freeware</status>
<wymagania>95;;8</wymagania>
<producent>Dawny</producent>
<internet>http://stary.example</internet>
</program>
</grupa>
</cd>
)";
inline constexpr std::string_view kArchive1229 = R"(<cd wydanie="12/2029" nazwa="Archiwum 12/2029">
<grupa nazwa="Inne" kolor="0">
<program nazwa="Edytor plus" sciezka="programy\plus" wersja="3">
<status>demo</status>
</program>
</grupa>
</cd>
)";

// A disc in a temporary folder: skins, logo, font, licences, templates, static pages, the
// catalogue above and its archive.
class TestDisc {
 public:
  TestDisc() {
    write_picture("cdmenu\\przycisk.bmp", 92, 32, gfx::rgb(200, 200, 200));
    write_picture("cdmenu\\przyciskszary.bmp", 92, 32, gfx::rgb(128, 128, 128));
    write_picture("cdmenu\\przycisk_alfa.bmp", 92, 32, gfx::rgb(255, 255, 255));
    write_picture("cdmenu\\dprzycisk.bmp", 180, 32, gfx::rgb(220, 220, 220));
    write_picture("cdmenu\\dprzycisk_alfa.bmp", 180, 32, gfx::rgb(255, 255, 255));
    write_picture("cdmenu\\logo.bmp", 300, 40, gfx::rgb(10, 20, 30));
    copy_font();
    write("cdmenu\\licencje.txt", "freeware\r\nshareware\r\ndemo\r\n");
    write("cdmenu\\start.tmpl", kStartTemplate);
    write("cdmenu\\element.tmpl", kElementTemplate);
    write("cdmenu\\archelement.tmpl", kArchElementTemplate);
    write("cdmenu\\szukaj.tmpl", kSearchTemplate);
    write("cdmenu\\archiwum.tmpl", kArchiveTemplate);
    write("cdmenu\\test.tmpl", kTestTemplate);
    write("cdmenu\\pomoc.html", "<p>pomoc</p>");
    write("cdmenu\\redakcja.html", "<p>redakcja</p>");
    write("cdmenu\\wydanie.html", "<p>wydanie</p>");
    write("cdmenu\\index.xml", cp(kCatalogue));
    write("cdmenu\\archiwum\\index.d", cp(kArchiveIndex));
    write("cdmenu\\archiwum\\cd1129.xml", cp(kArchive1129));
    write("cdmenu\\archiwum\\cd1229.xml", cp(kArchive1229));
    write("programy\\edytor\\ikona.jpg", "x");
    write("programy\\edytor\\ekran.jpg", "x");
    write_sized("programy\\edytor\\setup.exe", 1023);
    write_sized("programy\\kalk\\instaluj.exe", 1024);
  }

  const std::string& root() const { return folder_.root(); }
  // A program path as the window forms it: cd_root, a backslash and the disc path.
  std::string full(std::string_view disc_path) const {
    return root() + "\\" + std::string(disc_path);
  }

  void write(std::string_view disc_path, std::string_view bytes) const {
    folder_.write(disc_path, bytes);
  }
  // A file of `size` bytes (sparse where the file system allows).
  void write_sized(std::string_view disc_path, std::uintmax_t size) const {
    write(disc_path, "");
    std::filesystem::resize_file(folder_.path(disc_path), size);
  }
  void remove(std::string_view disc_path) const { folder_.remove(disc_path); }
  void write_picture(std::string_view disc_path, int width, int height, gfx::Argb colour) const {
    std::filesystem::create_directories(folder_.path(disc_path).parent_path());
    gfx::write_bmp(gfx::Bitmap32(width, height, colour), folder_.path(disc_path).string());
  }

 private:
  // The disc's condensed face: the metric-compatible face the program falls back to.
  void copy_font() const {
    const gfx::FaceInfo face =
        gfx::FontLibrary::instance().resolve("Liberation Sans Narrow", gfx::FontStyle::Bold);
    std::filesystem::copy_file(face.file, folder_.path("cdmenu\\MyriadPro-BoldCond.otf"));
  }

  test_support::TempDisc folder_;
};

// The main window started on a disc, as the program starts it: constructed, then resized to
// its first client size; on a screen of the scale factor given.
class Window {
 public:
  explicit Window(const TestDisc& disc, int scale = 1) : Window(disc.root(), scale) {}
  explicit Window(const std::string& cd_root, int scale = 1) {
    platform.scale = scale;
    form_ = std::make_unique<TForm1>(platform, cd_root);
    platform.size = {792, 569};
    form_->FormResize();
    started = platform.take_effects();
  }
  ~Window() { gfx::FontLibrary::instance().remove_font_file("MyriadPro-BoldCond"); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  TForm1& form() { return *form_; }
  TForm1* operator->() { return form_.get(); }

  // Runs a handler behind the event boundary, as the front end does, after forgetting what
  // came before; returns what it did.
  std::vector<Effect> event(const std::function<void(TForm1&)>& handler) {
    platform.take_effects();
    platform.refreshed_paint_boxes.clear();
    run_event(platform, [&] { handler(*form_); });
    return platform.take_effects();
  }
  std::vector<Effect> link(const std::string& href) {
    return event([&](TForm1& f) { f.infopanelHotSpotClick(href); });
  }

  const ControlState& control(Control c) const { return form_->control_state(c); }
  const Bounds& bounds(Control c) const { return form_->control_state(c).bounds; }
  bool visible(Control c) const { return control(c).visibility == Visibility::Shown; }

  RecordingPlatform platform;
  // What the construction and the first resize did.
  std::vector<Effect> started;

 private:
  std::unique_ptr<TForm1> form_;
};

// The effects of one kind, in order.
inline std::vector<Effect> of_kind(const std::vector<Effect>& effects, Effect::Kind kind) {
  std::vector<Effect> found;
  for (const Effect& e : effects) {
    if (e.kind == kind) found.push_back(e);
  }
  return found;
}

// The texts of the effects of one kind, in order.
inline std::vector<std::string> texts(const std::vector<Effect>& effects, Effect::Kind kind) {
  std::vector<std::string> found;
  for (const Effect& e : of_kind(effects, kind)) found.push_back(e.text);
  return found;
}

// The last page loaded from a text, or nothing.
inline std::string last_page(const std::vector<Effect>& effects) {
  const std::vector<std::string> pages = texts(effects, Effect::Kind::Page);
  return pages.empty() ? std::string("<no page>") : pages.back();
}

// The lines of a page made from the test disc's one-macro-a-line templates.
inline std::vector<std::string> page_lines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = page.find("\r\n"); end != std::string::npos;
       end = page.find("\r\n", start)) {
    lines.push_back(page.substr(start, end - start));
    start = end + 2;
  }
  if (start < page.size()) lines.push_back(page.substr(start));
  return lines;
}

}  // namespace cdmenu::app::testing
