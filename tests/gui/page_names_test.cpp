/*
 * Checks the spoken names given to a page's links and pictures. Page text, disc root, program list
 * and the shown program's name go into page_names, which returns pairs of link or picture address
 * and UTF-8 name. The last test turns such pairs into the script literal with two maps. Program
 * names go in as Windows-1250.
 */
#include "gui/page_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.hpp"
#include "gui/page_html.hpp"
#include "pages/page_paths.hpp"
#include "pages/program_page.hpp"
#include "text/cp1250.hpp"

namespace cdmenu::gui {
namespace {

using Names = std::vector<std::pair<std::string, std::string>>;

const std::string kRoot = "/media/cd";
// "Żuraw" in Windows-1250.
const std::string kZuraw = "\xAFuraw";

std::vector<NamedProgram> programs() {
  return {{"Edytor", kRoot + "\\programy\\edytor"}, {kZuraw, kRoot + "\\programy\\zuraw"}};
}

// The program page's buttons say what they do and name the program shown; other links,
// with or without pictures, are left to the page.
TEST(PageNames, TheProgramsButtonsSayWhatTheyDo) {
  // The buttons come from the real page builder, so a change in its link forms shows up here. Two
  // ordinary links and one installer link in capitals are added behind them.
  catalogue::kategoria category;
  catalogue::element program;
  program.nazwa = kZuraw;
  program.sciezka = "programy\\zuraw";
  program.exe = "programy\\zuraw\\setup.exe";
  program.wymagania = "Pentium";
  const std::string page = pages::button_column(category, program) +
                           "<a href=\"x:element1_0\"><img src=\"a.gif\"></a>"
                           "<a href=\"www.zuraw.pl\">www</a><a href=\"pakiet.MSI\">x</a>";

  const PageNames names = page_names(page, kRoot, kRoot, programs(), kZuraw);

  const std::string zuraw = text::to_utf8(kZuraw);
  // Pairs follow the order of the page. The x:element and www links are missing from the result,
  // while "pakiet.MSI" counts as an installer despite its capitals.
  EXPECT_EQ(
      names.links,
      (Names{{"programy\\zuraw\\setup.exe", "Zainstaluj program " + zuraw},
             {"x:folder_programy\\zuraw\\setup.exe", "Otwórz folder programu " + zuraw},
             {"x:sysinfo_-1;Pentium", "Sprawdź, czy komputer spełnia wymagania programu " + zuraw},
             {"pakiet.MSI", "Zainstaluj program " + zuraw}}));
  // Without a program shown, the buttons still say what they do.
  EXPECT_EQ(page_names("<a href=\"x:folder_programy\\!\"></a>", kRoot, kRoot, {}, "").links,
            (Names{{"x:folder_programy\\!", "Otwórz folder programu"}}));
}

// Icons and screenshots lie in their program's folder, however the page writes the path.
TEST(PageNames, AProgramsPicturesHaveItsName) {
  // Letter case, slash direction and a full path make no difference. A subfolder of the program's
  // folder does not count, nor does "edytorek", which merely begins like "edytor".
  const struct {
    std::string src;
    std::string name;  // "" for no name
  } cases[] = {
      {"\\programy\\edytor\\ikona.jpg", "Edytor"},
      {"\\PROGRAMY\\Edytor\\IKONA.JPG", "Edytor"},
      {kRoot + "\\programy\\zuraw\\ekran1.jpg", text::to_utf8(kZuraw)},
      {"programy/zuraw/ekran2.jpg", text::to_utf8(kZuraw)},
      {"\\cdmenu\\instalacja.gif", ""},
      {"\\programy\\edytor\\obrazki\\ekran.jpg", ""},
      {"\\programy\\edytorek\\ikona.jpg", ""},
  };
  for (const auto& c : cases) {
    const std::string page = "<p><img align=left src=\"" + c.src + "\" border=0>";
    const PageNames names = page_names(page, kRoot, kRoot, programs(), "");
    if (c.name.empty()) {
      EXPECT_TRUE(names.pictures.empty()) << c.src;
    } else {
      // Pictures are keyed by the URL the rewritten page will hold, not by the src as written, so
      // the key is built through the same resolver.
      const std::string url = url_of_program_path(pages::resolve_page_path(c.src, kRoot, kRoot));
      EXPECT_EQ(names.pictures, (Names{{url, c.name}})) << c.src;
    }
  }
}

TEST(PageNames, TheLiteralQuotesEveryText) {
  PageNames names;
  names.links = {{"a\"b\\c", "Zainstaluj program \"Ż\""}};
  names.pictures = {{"cdmenu-file:///x", "ł\n"}};
  // Quotes, backslashes and line breaks are escaped, while Polish letters stay as UTF-8.
  EXPECT_EQ(page_names_literal(names),
            "{links:{\"a\\\"b\\\\c\":\"Zainstaluj program \\\"Ż\\\"\"},"
            "pictures:{\"cdmenu-file:///x\":\"ł\\n\"}}");
  // Both maps are present even when empty, so a script can look into them without a check.
  EXPECT_EQ(page_names_literal({}), "{links:{},pictures:{}}");
}

}  // namespace
}  // namespace cdmenu::gui
