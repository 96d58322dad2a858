// The program page builders and the archive program page.

#include "pages/program_page.hpp"

#include <gtest/gtest.h>

#include "page_builders_support.hpp"
#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::pages {
namespace {

using catalogue::element;
using catalogue::kategoria;
using test_support::TempDisc;
using testing::expect_golden;
using testing::replace_all;

// The decimal sign comes first and the thousands sign second, so 1024 kB reads 1,024.00 with this
// pair and 1 024,00 with the Polish ones.
constexpr text::NumberSeparators kEnglish{'.', ','};
constexpr text::NumberSeparators kPolishComma{',', ' '};
// Here the thousands sign is byte 0xA0, the no-break blank of code page 1250, so a grouped number
// can't be broken across two lines of the page.
constexpr text::NumberSeparators kPolishNbsp{',', '\xA0'};

// ---- size_text ------------------------------------------------------------------------------

struct SizeCase {
  // Size in bytes; a negative one means there is no file.
  std::int64_t size;
  const char* english;
  // Expected texts with 0xA0 in front of digits are split into several literals, because a hex
  // escape takes in every hex digit after it: \xA0024 would be read as one number.
  const char* polish_nbsp;
};

class SizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeText, MatchesThePicture) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(size_text(c.size, kEnglish), c.english);
  EXPECT_EQ(size_text(c.size, kPolishNbsp), c.polish_nbsp);
}

// The unit is chosen from the byte count before rounding: 1048575 is still below 1048576, so it
// stays in kB and rounds up from 1023.999 to 1,024.00 kB. MB is the largest unit in the table,
// which is why 3 GB is written as 3,072.00 MB. Adding 5243 bytes to 1 MB gives 1.0050001, just
// enough to round up to 1.01. INT64_MAX checks that neither the arithmetic nor the grouping gives
// way at the top of the range.
INSTANTIATE_TEST_SUITE_P(
    Table, SizeText,
    ::testing::Values(SizeCase{-1, "brak pliku", "brak pliku"},
                      SizeCase{-5000000000, "brak pliku", "brak pliku"}, SizeCase{0, "0 B", "0 B"},
                      SizeCase{1, "1 B", "1 B"}, SizeCase{1023, "1023 B", "1023 B"},
                      SizeCase{1024, "1.00 kB", "1,00 kB"}, SizeCase{1536, "1.50 kB", "1,50 kB"},
                      SizeCase{1048575, "1,024.00 kB",
                               "1\xA0"
                               "024,00 kB"},
                      SizeCase{1048576, "1.00 MB", "1,00 MB"},
                      SizeCase{1048576 + 5243, "1.01 MB", "1,01 MB"},  // 1.005 up
                      SizeCase{2147483647, "2,048.00 MB",
                               "2\xA0"
                               "048,00 MB"},
                      SizeCase{3LL * 1024 * 1024 * 1024, "3,072.00 MB",
                               "3\xA0"
                               "072,00 MB"},
                      SizeCase{INT64_MAX, "8,796,093,022,208.00 MB",
                               "8\xA0"
                               "796\xA0"
                               "093\xA0"
                               "022\xA0"
                               "208,00 MB"}));

// The same sizes as in the table, with a plain blank between the thousands, show that the sign
// comes from the argument and isn't fixed to the no-break one.
TEST(SizeTextSeparators, PolishCommaAndBlank) {
  EXPECT_EQ(size_text(1048575, kPolishComma), "1 024,00 kB");
  EXPECT_EQ(size_text(3LL * 1024 * 1024 * 1024, kPolishComma), "3 072,00 MB");
}

// ---- requirements, colour, version ----------------------------------------------------------

TEST(RequirementsDisplay, FirstDoubleSemicolonBecomesOne) {
  EXPECT_EQ(requirements_display("XP;;256"), "XP;256");
  // Later pairs stay as they are, so this is a single replacement and not a replace-all.
  EXPECT_EQ(requirements_display("a;;b;;c"), "a;b;;c");
  // The result isn't searched again: the first two of the three become one, and the pair this
  // makes with the third is kept.
  EXPECT_EQ(requirements_display(";;;"), ";;");
  EXPECT_EQ(requirements_display("XP;256"), "XP;256");
  EXPECT_EQ(requirements_display(""), "");
  EXPECT_EQ(requirements_display(";;"), ";");
}

TEST(ColourHex, RedGreenBlueInCapitals) {
  EXPECT_EQ(colour_hex(0xFF0066CC), "0066CC");
  // Windows keeps blue in the high byte and red in the low one, so 0xCC6600 has red 00, green 66
  // and blue CC, and must come out in the page's order as 0066CC.
  EXPECT_EQ(colour_hex(catalogue::colour_from_windows(0xCC6600)), "0066CC");
  EXPECT_EQ(colour_hex(0xFFABCDEF), "ABCDEF");
  EXPECT_EQ(colour_hex(0xFF000000), "000000");
  // The top byte has no influence on the text: it is 00 here and FF in the lines above, and six
  // digits come out either way.
  EXPECT_EQ(colour_hex(0x00FFFFFF), "FFFFFF");
}

TEST(VersionText, EmptyIsNiePodano) {
  EXPECT_EQ(version_text(""), "nie podano");
  EXPECT_EQ(version_text("2.1"), "2.1");
  // Nothing is trimmed: a single blank counts as a version and is passed on.
  EXPECT_EQ(version_text(" "), " ");
}

// ---- the button column ----------------------------------------------------------------------

kategoria blue_category() {
  kategoria k;
  k.nazwa = "Grafika";
  // Written 0066CC by colour_hex, which is the bgcolor the button column is expected to have.
  k.kolor = 0xFF0066CC;
  return k;
}

// A program with every text filled in, which the tests then change one field at a time. Its
// requirements hold a double semicolon, so that a builder passing them on raw can be told from one
// using requirements_display, and its size of 1048575 shows up as plain digits in the test link
// but as 1,024.00 kB in the page text.
element editor() {
  element e;
  e.nazwa = "Edytor";
  e.wersja = "2.1";
  e.sciezka = "programy\\edytor";
  // The path already includes the program's folder; the expected install link uses it as it
  // stands.
  e.exe = "programy\\edytor\\setup.exe";
  e.exe_size = 1048575;
  e.zajawka = "Edytor tekstu.";
  e.opis = "<p>Opis <b>edytora</b>.</p>";
  e.status = "freeware";
  e.wymagania = "XP;;256";
  e.internet = "http://www.example.com/";
  e.producent = "Firma";
  e.screenshots = {"ekran1.jpg", "ekran2.jpg", "ekran3.jpg"};
  return e;
}

TEST(ButtonColumn, WithExeIsTheSpecsText) {
  // Written out piece by piece, independently of the golden file.
  const std::string expected =
      "<table cellpadding=0 cellspacing=0 width=\"100%\" bgcolor=\"#0066CC\"><tr><td>"
      "<img src=\"\\cdmenu\\maska.gif\" width=\"90\" height=\"7\" border=\"0\"></td></tr>"
      "<tr><td align=\"center\"><a href=\"programy\\edytor\\setup.exe\"><img "
      "src=\"\\cdmenu\\instalacja.gif\" width=\"78\" height=\"20\" border=\"0\"></a></td></tr>"
      "<tr><td><img src=\"\\cdmenu\\pustka.gif\" width=\"1\" height=\"6\"></td></tr>"
      "<tr><td align=\"center\"><a href=\"x:folder_programy\\edytor\\setup.exe\"><img "
      "src=\"\\cdmenu\\folder.gif\" width=\"78\" height=\"20\" border=\"0\"></a></td></tr>"
      "<tr><td><img src=\"\\cdmenu\\pustka.gif\" width=\"1\" height=\"6\"></td></tr>"
      "<tr><td align=\"center\"><a href=\"x:sysinfo_1048575;XP;;256\"><img "
      "src=\"\\cdmenu\\test.gif\" width=\"78\" height=\"20\" border=\"0\"></a></td></tr>"
      "<tr><td><img src=\"\\cdmenu\\maska2.gif\" width=\"90\" height=\"7\" border=\"0\">"
      "</td></tr></table>";
  // The test link takes the raw fields, 1048575 and XP;;256 with both semicolons, while the page's
  // own text shows them formatted. The folder link carries the full path of the exe.
  EXPECT_EQ(button_column(blue_category(), editor()), expected);
  expect_golden("button_column_with_exe.html", button_column(blue_category(), editor()));
}

// Path and size are changed together, as the column shows both: the install button goes with the
// path, and the size still appears in the test link.
TEST(ButtonColumn, WithoutExeHasOnlyTheProgramFolderAndTheTest) {
  element e = editor();
  e.exe.clear();
  e.exe_size = -1;
  const std::string column = button_column(blue_category(), e);
  EXPECT_EQ(column.find("instalacja.gif"), std::string::npos);
  // With no exe to name, the folder link is made from the program's folder and an exclamation mark
  // in place of the file name.
  EXPECT_NE(column.find("<tr><td align=\"center\"><a href=\"x:folder_programy\\edytor\\!\"><img "
                        "src=\"\\cdmenu\\folder.gif\""),
            std::string::npos);
  // The missing size is passed on as the number -1, not as the words that size_text would give.
  EXPECT_NE(column.find("x:sysinfo_-1;XP;;256\""), std::string::npos);
  // Only one spacer: the one before the test button.
  EXPECT_EQ(column.find("pustka.gif"), column.rfind("pustka.gif"));
  expect_golden("button_column_without_exe.html", column);
}

TEST(ButtonColumn, ColourFollowsTheCategory) {
  kategoria red;
  red.kolor = 0xFFFF0000;
  EXPECT_NE(button_column(red, editor()).find("bgcolor=\"#FF0000\""), std::string::npos);
  // Guards against a column that ignores its category, since the program is the same in both
  // calls.
  EXPECT_NE(button_column(red, editor()), button_column(blue_category(), editor()));
}

TEST(ButtonColumn, SizeBeyond32BitsIsWrittenWhole) {
  element e = editor();
  // The LL makes the product 64 bits wide from the first step. Its value, 3221225472, is above
  // 2147483647, so a signed 32-bit size on the way to the link would come out as another number.
  e.exe_size = 3LL * 1024 * 1024 * 1024;
  EXPECT_NE(button_column(blue_category(), e).find("x:sysinfo_3221225472;"), std::string::npos);
}

// ---- screenshots ----------------------------------------------------------------------------

TEST(Screenshots, MissingAndRemovedFilesAreLeftOut) {
  // Two of the program's three screenshots are written, so ekran3.jpg is missing from the start
  // and ekran2.jpg goes away between the two calls.
  TempDisc folder;
  folder.write("programy\\edytor\\ekran1.jpg", "jpg");
  folder.write("programy\\edytor\\ekran2.jpg", "jpg");
  const platform::DiscFs disc(folder.root());
  const element e = editor();
  const std::string before = screenshots_html(disc, e);
  folder.remove("programy\\edytor\\ekran2.jpg");  // removed after the catalogue was read
  // The same disc object and the same element give a shorter result, so the presence of each file
  // is asked for at every call and not remembered.
  const std::string after = screenshots_html(disc, e);

  // The picture's address is the full path under the disc's root, with the backslashes of the
  // catalogue.
  const std::string shot1 = folder.root() + "\\programy\\edytor\\ekran1.jpg";
  const std::string shot2 = folder.root() + "\\programy\\edytor\\ekran2.jpg";
  EXPECT_EQ(before, "<br><img src=\"" + shot1 + "\" border=\"0\"><br><br><img src=\"" + shot2 +
                        "\" border=\"0\"><br><br>");
  EXPECT_EQ(after, "<br><img src=\"" + shot1 + "\" border=\"0\"><br><br>");
  // The root is a temporary folder, so it is swapped for a fixed word before the comparison with
  // the golden file.
  expect_golden("screenshots_removed_file.html", replace_all(after, folder.root(), "@CD_ROOT@"));
}

TEST(Screenshots, NoneGivesABreakOnly) {
  TempDisc folder;
  const platform::DiscFs disc(folder.root());
  element e = editor();
  // Three names with no files behind them give the same lone break as an empty list does below.
  EXPECT_EQ(screenshots_html(disc, e), "<br>");
  e.screenshots.clear();
  EXPECT_EQ(screenshots_html(disc, e), "<br>");
}

TEST(Screenshots, NamesAreFoundWhateverTheirCase) {
  TempDisc folder;
  // Written with forward slashes and other capitals than the element has, so the lookup has to
  // bridge both differences.
  folder.write("Programy/Edytor/EKRAN1.JPG", "jpg");
  const platform::DiscFs disc(folder.root());
  // The page keeps the catalogue's spelling; the disc finds the file.
  EXPECT_EQ(screenshots_html(disc, editor()), "<br><img src=\"" + folder.root() +
                                                  "\\programy\\edytor\\ekran1.jpg\" border=\"0\">"
                                                  "<br><br>");
}

// ---- the whole program page -----------------------------------------------------------------

// Nine macros, each ended by a delimiter, as a disc's editor would write them.
constexpr std::string_view kElementTemplate =
    "<table><tr><td>\r\n%opis\r\n<br>wersja: <b>%wersja </b><br>rozmiar: %rozmiar \r\n"
    "<br>producent: %producent <br>licencja: %status \r\n<br>wymagania: %wymagania \r\n"
    "<br>www: <a href=%www >%www </a>\r\n</td><td width=90>%przyciski </td></tr></table>\r\n"
    "%ekrany\r\n<br>%nadmiar\r\n";

TEST(FillProgramTemplate, WholePageExpanded) {
  TempDisc folder;
  folder.write("cdmenu\\element.tmpl", kElementTemplate);
  folder.write("programy\\edytor\\ekran1.jpg", "jpg");
  // Leaving out ekran2.jpg puts the gap in the middle of the list: the pictures after a missing
  // one must still be shown.
  folder.write("programy\\edytor\\ekran3.jpg", "jpg");
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  element e = editor();
  // Page texts are code page 1250 bytes, so the UTF-8 literal is converted before it goes into the
  // element.
  e.producent = text::from_utf8("Łódź Soft");
  fill_program_template(holder, disc, blue_category(), e, kPolishNbsp);
  // Nine positions that the builder fills, and %nadmiar as a tenth that it must leave alone.
  ASSERT_EQ(holder.macro_count(), 10u);
  // This page shows the requirements in their display form, with one semicolon.
  EXPECT_EQ(holder.macro_value(5), "XP;256");
  EXPECT_EQ(holder.macro_value(9), std::nullopt);
  const std::string page = holder.expand();
  EXPECT_NE(page.find("1\xA0"
                      "024,00 kB"),
            std::string::npos);
  EXPECT_NE(page.find("%nadmiar"), std::string::npos);  // unset beyond the nine
  expect_golden("program_page.html", replace_all(page, folder.root(), "@CD_ROOT@"));
}

TEST(FillProgramTemplate, EmptyTextsGoInEmptyAndVersionSaysNiePodano) {
  TempDisc folder;
  // The names mean nothing to the builder: values go in by position, in the order of first
  // reference, so any nine different names will do.
  folder.write("cdmenu\\element.tmpl", "%a %b %c %d %e %f %g %h %i ");
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  element e;
  fill_program_template(holder, disc, blue_category(), e, kEnglish);
  EXPECT_EQ(holder.macro_value(0), "");
  EXPECT_EQ(holder.macro_value(1), "nie podano");
  // A default element has no exe size, which shows as the missing-file text.
  EXPECT_EQ(holder.macro_value(2), "brak pliku");
  EXPECT_EQ(holder.macro_value(3), "");
  EXPECT_EQ(holder.macro_value(4), "");
  EXPECT_EQ(holder.macro_value(5), "");
  EXPECT_EQ(holder.macro_value(6), "");
  EXPECT_EQ(holder.macro_value(8), "<br>");
}

TEST(FillProgramTemplate, ClearsTheTextSoNoValueCarriesOver) {
  TempDisc folder;
  folder.write("cdmenu\\element.tmpl", "%a %b %c %d %e %f %g %h %i %stopka ");
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  holder.load_text("%stopka");
  holder.set_value(0, "old");
  fill_program_template(holder, disc, blue_category(), editor(), kEnglish);
  // Loading a template carries values over by macro name, so "old" would turn up at position 9 if
  // the builder didn't clear the text first. The start page builder doesn't clear, and its tests
  // expect the opposite.
  EXPECT_EQ(holder.macro_value(9), std::nullopt);
}

TEST(FillProgramTemplate, FewerThanNineMacrosThrowsAfterTheEarlierPositions) {
  TempDisc folder;
  // Five macros give positions 0 to 4, so the sixth value, the requirements, is the first without
  // a place, and the error names index 5.
  folder.write("cdmenu\\element.tmpl", "%a %b %c %d %e ");
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  try {
    fill_program_template(holder, disc, blue_category(), editor(), kEnglish);
    FAIL() << "no ListIndexError";
  } catch (const ListIndexError& error) {
    EXPECT_EQ(error.index(), 5);
  }
  // Values go in one by one in rising order, so those before the error stay in the holder.
  EXPECT_EQ(holder.macro_value(0), editor().opis);
  EXPECT_EQ(holder.macro_value(4), "freeware");
}

TEST(FillProgramTemplate, MissingTemplateLeavesTheHolderEmpty) {
  TempDisc folder;
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  holder.load_text("%x");
  EXPECT_THROW(fill_program_template(holder, disc, blue_category(), editor(), kEnglish),
               FileOpenError);
  // The clearing comes before the file is opened, so a failed load leaves neither the old text nor
  // its macro.
  EXPECT_EQ(holder.macro_count(), 0u);
  EXPECT_TRUE(holder.lines().empty());
}

TEST(FillProgramTemplate, WorksWithTheSampleDiscTemplate) {
  const platform::DiscFs disc(std::string(CDMENU_SOURCE_DIR) + "/sample-disc");
  TemplateHolder holder;
  fill_program_template(holder, disc, blue_category(), editor(), kEnglish);
  const std::string page = holder.expand();
  // The column goes in as one unbroken piece, so expansion changes nothing inside it, quoted
  // addresses included.
  EXPECT_NE(page.find(button_column(blue_category(), editor())), std::string::npos);
  // The blank before the closing tag is the delimiter that ended the reference; expansion leaves
  // it in the page.
  EXPECT_NE(page.find("<b>1,024.00 kB </b>"), std::string::npos);
  EXPECT_EQ(page.find("%przyciski"), std::string::npos);
}

// ---- the archive program page ---------------------------------------------------------------

TEST(FillArchiveProgramTemplate, SevenPositions) {
  TempDisc folder;
  folder.write("cdmenu\\archelement.tmpl",
               "<h1>%nazwa </h1>\r\n%opis\r\nwersja %wersja <br>%producent <br>%status "
               "<br>%wymagania <br>%www <br>%reszta\r\n");
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  // Gives %reszta a value that would carry over by name to position 7 if the builder kept the old
  // list.
  holder.load_text("%reszta");
  holder.set_value(0, "must not carry over");
  element e = editor();
  e.wersja.clear();
  fill_archive_program_template(holder, disc, e);
  // Seven positions are filled here, with the name first and no size, buttons or screenshots, so
  // the numbers don't match those of the program page.
  ASSERT_EQ(holder.macro_count(), 8u);
  EXPECT_EQ(holder.macro_value(0), "Edytor");
  EXPECT_EQ(holder.macro_value(1), e.opis);
  EXPECT_EQ(holder.macro_value(2), "nie podano");
  EXPECT_EQ(holder.macro_value(3), "Firma");
  EXPECT_EQ(holder.macro_value(4), "freeware");
  EXPECT_EQ(holder.macro_value(5), "XP;;256");  // unchanged here
  EXPECT_EQ(holder.macro_value(6), "http://www.example.com/");
  EXPECT_EQ(holder.macro_value(7), std::nullopt);
  expect_golden("archive_program_page.html", holder.expand());
}

TEST(FillArchiveProgramTemplate, SixMacrosThrowsAtSix) {
  TempDisc folder;
  folder.write("cdmenu\\archelement.tmpl", "%a %b %c %d %e %f ");
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  try {
    fill_archive_program_template(holder, disc, editor());
    FAIL() << "no ListIndexError";
  } catch (const ListIndexError& error) {
    // Six macros hold everything up to the requirements; the seventh value, the web address, finds
    // no position.
    EXPECT_EQ(error.index(), 6);
  }
  EXPECT_EQ(holder.macro_value(5), "XP;;256");
}

}  // namespace
}  // namespace cdmenu::pages
