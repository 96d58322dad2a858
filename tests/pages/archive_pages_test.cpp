// The text pieces of the archive pages.

#include "pages/archive_pages.hpp"

#include <gtest/gtest.h>

#include "page_builders_support.hpp"
#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::pages {
namespace {

using test_support::TempDisc;
using testing::expect_golden;

// Each entry's value is its position in the list, so reordering entries changes what a choice
// means. No entries give an empty string, while one empty entry still gives an option with value 0
// and no text. The byte 0xB3 is ł in Windows-1250: entries arrive in that encoding and leave in
// it.
TEST(LicenceOptions, EveryEntryFromZeroWithoutClosingTags) {
  const std::vector<std::string> entries = {"dowolna", "freeware", "shareware",
                                            text::from_utf8("pełna wersja")};
  EXPECT_EQ(licence_options(entries),
            "<option value=\"0\">dowolna<option value=\"1\">freeware<option value=\"2\">shareware"
            "<option value=\"3\">pe\xB3na wersja");
  EXPECT_EQ(licence_options({}), "");
  EXPECT_EQ(licence_options({""}), "<option value=\"0\">");
}

TEST(ArchiveIndexLine, NameBeforeAndBaseAfterTheFirstSemicolon) {
  EXPECT_EQ(archive_issue_name("CD 10/2026;cd1026"), "CD 10/2026");
  EXPECT_EQ(archive_issue_base("CD 10/2026;cd1026"), "cd1026");
  EXPECT_EQ(archive_catalogue_file("CD 10/2026;cd1026"), "cdmenu\\archiwum\\cd1026.xml");
  // Only the first semicolon splits the line, so "a;b;c" gives the name "a" and the base "b;c".
  // Without a semicolon the whole line is the name and the base is empty, which makes the
  // catalogue path end in "\.xml".
  EXPECT_EQ(archive_issue_name("a;b;c"), "a");
  EXPECT_EQ(archive_issue_base("a;b;c"), "b;c");
  EXPECT_EQ(archive_issue_name("bez srednika"), "bez srednika");
  EXPECT_EQ(archive_issue_base("bez srednika"), "");
  EXPECT_EQ(archive_catalogue_file("bez srednika"), "cdmenu\\archiwum\\.xml");
  EXPECT_EQ(archive_issue_name(""), "");
  EXPECT_EQ(archive_catalogue_file(""), "cdmenu\\archiwum\\.xml");
  EXPECT_EQ(archive_issue_name(";x"), "");
  // Markup in a name passes through unescaped.
  EXPECT_EQ(archive_issue_name("<b>CD</b>;x"), "<b>CD</b>");
}

// An option's number is the line's position in the index plus one, with 0 kept for "dowolnym". CD
// 10/2026 has no catalogue on the disc, so 2 is skipped; the empty line and the one without a
// semicolon both lead to "\.xml", also absent, so 4 and 5 are skipped and CD 12/2026 keeps 6.
TEST(IssueOptions, MissingIssuesAreLeftOutAndTheOthersKeepTheirNumbers) {
  TempDisc folder;
  folder.write("cdmenu\\archiwum\\cd0926.xml", "<x/>");
  folder.write("cdmenu\\archiwum\\CD1126.XML", "<x/>");  // found whatever its case
  folder.write("cdmenu\\archiwum\\cd1226.xml", "<x/>");
  const platform::DiscFs disc(folder.root());
  const std::vector<std::string> index = {"CD 09/2026;cd0926", "CD 10/2026;cd1026",
                                          "CD 11/2026;cd1126", "",
                                          "bez srednika",      "CD 12/2026;cd1226"};
  EXPECT_EQ(issue_options(index, disc),
            "<option value=\"0\">dowolnym<option value=\"1\">CD 09/2026"
            "<option value=\"3\">CD 11/2026<option value=\"6\">CD 12/2026");
  // The "dowolnym" option is there even when the index is empty.
  EXPECT_EQ(issue_options({}, disc), "<option value=\"0\">dowolnym");
}

// An empty base gets no special treatment: the line is listed as soon as a file of that bare name
// exists.
TEST(IssueOptions, AnIssueCatalogueNamedDotXmlCountsForLinesWithoutBase) {
  TempDisc folder;
  folder.write("cdmenu\\archiwum\\.xml", "<x/>");
  const platform::DiscFs disc(folder.root());
  EXPECT_EQ(issue_options({"stary"}, disc),
            "<option value=\"0\">dowolnym<option value=\"1\">stary");
}

// Depends on the files in sample-disc: the numbering starts at 2 because the disc has no catalogue
// for cd0926, and adding one would change the expected text.
TEST(IssueOptions, TheSampleDisc) {
  const platform::DiscFs disc(std::string(CDMENU_SOURCE_DIR) + "/sample-disc");
  const std::vector<std::string> index = {"CD 09/2026;cd0926", "CD 10/2026;cd1026",
                                          "CD 11/2026;cd1126"};
  EXPECT_EQ(issue_options(index, disc),
            "<option value=\"0\">dowolnym<option value=\"2\">CD 10/2026"
            "<option value=\"3\">CD 11/2026");
}

TEST(FillArchiveSearchTemplate, LoadsWithoutClearingAndSetsBothMacros) {
  TempDisc folder;
  folder.write("cdmenu\\archiwum.tmpl",
               "<form action=\"skanuj_archiwum\"><select name=\"status\">%licencje\r\n"
               "</select><select name=\"wydanie\">%wydania\r\n</select> %stopka\r\n</form>");
  // Only the first issue gets a catalogue, so "Numer 2" must not appear among the options.
  folder.write("cdmenu\\archiwum\\cd1.xml", "<x/>");
  folder.write("inny.tmpl", "%stopka");
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  // This first template has %stopka as macro 0. After the archive template is loaded on top, the
  // same value is found at index 2, so it follows the macro's name and not its number.
  holder.load_file(disc, "inny.tmpl");
  holder.set_value(0, "kept");
  fill_archive_search_template(holder, disc, {"dowolna", "freeware"},
                               {"Numer 1;cd1", "Numer 2;cd2"});
  EXPECT_EQ(holder.macro_value(0), "<option value=\"0\">dowolna<option value=\"1\">freeware");
  EXPECT_EQ(holder.macro_value(1), "<option value=\"0\">dowolnym<option value=\"1\">Numer 1");
  EXPECT_EQ(holder.macro_value(2), "kept");
  expect_golden("archive_search_page.html", holder.expand());
}

// The folder is empty, so opening the template fails and the error must reach the caller.
TEST(FillArchiveSearchTemplate, MissingTemplateIsAFileError) {
  TempDisc folder;
  const platform::DiscFs disc(folder.root());
  TemplateHolder holder;
  EXPECT_THROW(fill_archive_search_template(holder, disc, {"dowolna"}, {"a;b"}), FileOpenError);
}

TEST(ResultsPage, Title) {
  EXPECT_EQ(archive_title(), "<font color=\"#aaaaaa\" size=\"+2\"><b>ARCHIWUM</b></font><br>");
}

// The literal is broken after \xB9 because a hex escape takes in every hex digit that follows, and
// the "ce" of "cego" would become part of it.
TEST(ResultsPage, LinkBarsAreWindows1250) {
  // "powrót do bieżącego wydania": ó 0xF3, ż 0xBF, ą 0xB9.
  const std::string bar =
      "<table cellspacing=\"1\" cellpadding=\"3\" bgcolor=\"#880000\" border=\"0\"><tr><td> "
      "&nbsp;<a href=\"x:powrot\"><font color=\"#ffffff\">powr\xF3t do bie\xBF\xB9"
      "cego "
      "wydania</font></a> </td><td> &nbsp;<a href=\"x:newszuk\"><font color=\"#ffffff\">nowe "
      "wyszukiwanie</font></a> </td></tr></table>";
  EXPECT_EQ(archive_link_bar(Trailing::None), bar);
  EXPECT_EQ(archive_link_bar(Trailing::Breaks), bar + "<br><br>");
  // The offsets agree because everything before "powrót" is ASCII, one byte per character in both
  // encodings.
  EXPECT_EQ(text::to_utf8(archive_link_bar(Trailing::None)).find("powrót do bieżącego wydania"),
            bar.find("powr\xF3t"));
}

// The two headings differ only in the order of their closing tags, and the name goes in unescaped.
TEST(ResultsPage, IssueHeadings) {
  EXPECT_EQ(single_issue_heading("CD 10/2026"),
            "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>CD 10/2026</b></font><br>");
  EXPECT_EQ(all_issues_heading("CD 10/2026"),
            "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>CD 10/2026</font></b><br>");
  EXPECT_EQ(single_issue_heading("<i>x</i>"),
            "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b><i>x</i></b></font><br>");
}

TEST(ResultsPage, WholePagesFromThePieces) {
  const std::string hits =
      "<font color=\"#880000\" size=\"+1\"><b>&raquo; Grafika</b></font><br>"
      "<a href=\"x:archelement1_0_0\">Edytor</a><br>";
  const std::string single = archive_title() + archive_link_bar(Trailing::Breaks) +
                             single_issue_heading("CD 10/2026") + hits +
                             archive_link_bar(Trailing::None);
  expect_golden("archive_results_single.html", single);
  // Unlike the single-issue page, each issue's hits are followed by two breaks here.
  const std::string all = archive_title() + archive_link_bar(Trailing::Breaks) +
                          all_issues_heading("CD 09/2026") + hits + "<br><br>" +
                          all_issues_heading("CD 10/2026") + hits + "<br><br>" +
                          archive_link_bar(Trailing::None);
  expect_golden("archive_results_all.html", all);
  // With no hits the two link bars follow each other directly, with no heading between them.
  const std::string none =
      archive_title() + archive_link_bar(Trailing::Breaks) + archive_link_bar(Trailing::None);
  expect_golden("archive_results_none.html", none);
}

// The check cannot trip over proper text: in Windows-1250 these three bytes are letters that
// Polish does not use.
TEST(ResultsPage, NoUtf8LeftInAnyPiece) {
  for (const std::string& piece :
       {archive_title(), archive_link_bar(Trailing::Breaks), archive_link_bar(Trailing::None),
        single_issue_heading("a"), all_issues_heading("a")}) {
    // UTF-8 lead bytes of Polish letters (0xC3, 0xC4, 0xC5) never appear in these texts.
    EXPECT_EQ(piece.find_first_of("\xC3\xC4\xC5"), std::string::npos) << piece;
  }
}

}  // namespace
}  // namespace cdmenu::pages
