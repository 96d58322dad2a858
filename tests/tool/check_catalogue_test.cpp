// Check's rules for a catalogue, called directly on small discs: what it must report, at
// which place, and what it must not report because the menu does no harm there.

#include "tool/check/check_catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "pages/program_page.hpp"
#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "tool/check/check_context.hpp"
#include "tool/check/check_pages.hpp"
#include "tool/check/check_templates.hpp"
#include "tool/check/check_text.hpp"
#include "tool/check/check_text_macros.hpp"
#include "tool/common/disc_model.hpp"
#include "tool_test_support.hpp"

namespace cdmenu::tool {

// Findings print as check prints them, for the failure messages.
std::ostream& operator<<(std::ostream& out, const Finding& f);
std::ostream& operator<<(std::ostream& out, const Finding& f) {
  return out << f.file << ":" << f.place.line << ":" << f.place.column << ": "
             << (f.severity == Severity::Error ? "error" : "warning") << ": " << f.message;
}

namespace {

using test_support::Start;
using test_support::TempDisc;

std::string all(const std::vector<Finding>& findings) {
  std::ostringstream out;
  for (const Finding& f : findings) out << f << "\n";
  return out.str();
}

// The place of "@" in the text, which is taken out; {0, 0} without one.
Place take_marker(std::string& text) {
  const std::size_t at = text.find('@');
  if (at == std::string::npos) return {};
  text.erase(at, 1);
  Place place{1, 1};
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else if (text[i] != '\r') {
      ++place.column;
    }
  }
  return place;
}

// A disc with the sample disc's templates and pictures; the catalogue is written by the test.
class CatalogueCheck {
 public:
  // Writes the catalogue (UTF-8 text, stored in Windows-1250) and checks it.
  std::vector<Finding> check(std::string_view utf8, CatalogueRole role = CatalogueRole::Archived) {
    disc_.write("cdmenu/index.xml", text::from_utf8(utf8));
    const platform::DiscFs disc(disc_.root());
    Findings findings;
    CheckContext context{disc, findings, std::nullopt, {}, false};
    report_ = check_catalogue(context, "cdmenu\\index.xml", role);
    if (role == CatalogueRole::Current && report_.read) {
      DiscModel model(disc);
      try {
        catalogue::load_catalogue(model, "cdmenu\\index.xml");
        check_current_text_macros(context, model.model(), report_);
      } catch (const Error&) {
      }
    }
    return findings.all();
  }
  const TempDisc& disc() const { return disc_; }

 private:
  TempDisc disc_{Start::SampleDiscCopy};
  CatalogueReport report_;
};

std::string catalogue(std::string_view inside) {
  return "<cd wydanie=\"1/2027\" nazwa=\"Płyta\">\r\n" + std::string(inside) + "</cd>\r\n";
}

const std::string kGrupaA = "  <grupa nazwa=\"Biuro\" kolor=\"$CC6633\">\r\n";
const std::string kProgram = "    <program nazwa=\"Edytor\" sciezka=\"programy\\edytor\"/>\r\n";

struct Case {
  const char* name;
  std::string text;             // "@" marks the place of the expected finding
  Severity severity;            // of the expected finding
  std::string_view expected;    // a piece of its message; empty when nothing is expected
  std::string_view never = {};  // a piece no finding may hold
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

class ReportsCatalogueFault : public ::testing::TestWithParam<Case> {};

TEST_P(ReportsCatalogueFault, AtItsPlaceAndNothingFalse) {
  Case c = GetParam();
  const Place place = take_marker(c.text);
  CatalogueCheck check;
  const std::vector<Finding> findings = check.check(c.text);
  if (!c.expected.empty()) {
    const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
      return f.place.line == place.line && f.place.column == place.column &&
             f.severity == c.severity && f.message.find(c.expected) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected at " << place.line << ":" << place.column << " …" << c.expected
                       << "…\ngot:\n"
                       << all(findings);
  }
  if (!c.never.empty()) {
    for (const Finding& f : findings) EXPECT_EQ(f.message.find(c.never), std::string::npos) << f;
  }
  // Every finding of a catalogue that the reader reads has a place to go to.
  for (const Finding& f : findings) EXPECT_GT(f.place.line, 0) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ReportsCatalogueFault,
    ::testing::Values(
        Case{"CategoryAfterTheRoot",
             catalogue(kGrupaA + kProgram + "  </grupa>\r\n") +
                 "<!-- koniec -->\r\n@<grupa nazwa=\"Gry\" kolor=\"1\"/>\r\n",
             Severity::Error, "po znaczniku zamykającym <cd>"},
        Case{"OnlyCommentsAfterTheRoot",
             catalogue(kGrupaA + kProgram + "  </grupa>\r\n") + "\r\n<!-- koniec -->\r\n",
             Severity::Error, "", "po znaczniku zamykającym"},
        Case{"DetailBeforeTheFirstProgramOfALaterCategory",
             catalogue(kGrupaA + kProgram +
                       "  </grupa>\r\n  <grupa nazwa=\"Gry\" kolor=\"1\">\r\n"
                       "    @<zajawka>Sama.</zajawka>\r\n" +
                       kProgram + "  </grupa>\r\n"),
             Severity::Error, "przed pierwszym <program> kategorii „Gry”",
             "menu przypisze go ostatniemu programowi"},
        Case{"DetailBeforeTheFirstProgramOfTheFirstCategory",
             catalogue(kGrupaA + "    @<exe>a.exe</exe>\r\n" + kProgram + "  </grupa>\r\n"),
             Severity::Error, "przed pierwszym <program> kategorii „Biuro”"},
        Case{
            "DetailOutsideItsProgramInALaterCategory",
            catalogue(kGrupaA + kProgram + "  </grupa>\r\n  <grupa nazwa=\"Gry\" kolor=\"1\">\r\n" +
                      kProgram + "    @<zajawka>Sama.</zajawka>\r\n  </grupa>\r\n"),
            Severity::Error, "stoi poza <program>"},
        Case{"HitZeroBeforeSciezka",
             catalogue(kGrupaA + "    <program nazwa=\"E\" hit=\"0\" sciezka=\"programy\"/>\r\n" +
                       "  </grupa>\r\n"),
             Severity::Error, "", "hit stoi przed sciezka"},
        Case{"FeaturedHitBeforeSciezka",
             catalogue(kGrupaA + "    <program nazwa=\"E\" @hit=\"2\" sciezka=\"programy\"/>\r\n" +
                       "  </grupa>\r\n"),
             Severity::Error, "hit stoi przed sciezka"},
        Case{"CommentAfterTheDescription",
             catalogue(kGrupaA + "    <program nazwa=\"E\" sciezka=\"p\"><opis><![CDATA[<b>x</b>]]>"
                                 "<!-- do poprawki --></opis></program>\r\n  </grupa>\r\n"),
             Severity::Error, "", "po sekcji CDATA"},
        Case{"TextAfterTheDescription",
             catalogue(kGrupaA +
                       "    <program nazwa=\"E\" sciezka=\"p\"><opis><![CDATA[x]]><!-- c -->"
                       "@ i reszta</opis></program>\r\n  </grupa>\r\n"),
             Severity::Error, "po sekcji CDATA"},
        Case{"DescriptionStartingWithPolishText",
             catalogue(kGrupaA + "    <program nazwa=\"E\" sciezka=\"p\"><opis>@Wstęp źródła "
                                 "<![CDATA[x]]></opis></program>\r\n  </grupa>\r\n"),
             Severity::Error, "opisem zostanie tylko „Wstęp źródła"},
        Case{"ZeroByteReference",
             catalogue(kGrupaA + "    <program nazwa=\"E\" sciezka=\"p\">"
                                 "<zajawka>Nowy@&#0;edytor</zajawka></program>\r\n  </grupa>\r\n"),
             Severity::Error, "bajt zerowy"},
        Case{
            "ZeroByteReferenceInAnAttribute",
            catalogue(kGrupaA + "    <program nazwa=\"E@&#x0;\" sciezka=\"p\"/>\r\n  </grupa>\r\n"),
            Severity::Error, "bajt zerowy"},
        Case{"CharacterWindows1250Lacks",
             catalogue(kGrupaA +
                       "    <program nazwa=\"E\" sciezka=\"p\">"
                       "<zajawka>Ocena: @&#9733;&#9733;</zajawka></program>\r\n  </grupa>\r\n"),
             Severity::Warning, "(U+2605) nie ma w Windows-1250"},
        Case{"ReferencesThatWork",
             catalogue(kGrupaA + "    <program nazwa=\"&#321;atwy &#8222;E&#8221;\" sciezka=\"p\">"
                                 "<opis><![CDATA[&#0; &#9733;]]></opis><!-- &#0; --></program>\r\n"
                                 "  </grupa>\r\n"),
             Severity::Error, "", "&#"}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalogue text that spells a macro of its page makes the holder's expansion endless: the
// menu stops building that page. The editor learns which program and which page.
TEST(CheckTextMacros, ReportsATextThatNamesItsPagesMacro) {
  struct MacroCase {
    std::string program;  // "@" marks the program's place
    std::string_view page;
    std::string_view macro;
  };
  const MacroCase cases[] = {
      {"    @<program nazwa=\"E\" sciezka=\"p\" wersja=\"v %wersja\"/>\r\n", "strona programu",
       "%wersja"},
      {"    @<program nazwa=\"E\" sciezka=\"p\" hit=\"1\">"
       "<zajawka>Zobacz %kolumna_prawa teraz</zajawka></program>\r\n",
       "strona startowa", "%kolumna_prawa"},
      {"    @<program nazwa=\"E\" sciezka=\"p\"><zajawka>Zobacz %zajawka "
       "teraz</zajawka></program>\r\n",
       "wynik wyszukiwania", "%zajawka"},
  };
  for (const MacroCase& c : cases) {
    std::string text = catalogue(kGrupaA + c.program + "  </grupa>\r\n");
    const Place place = take_marker(text);
    CatalogueCheck check;
    const std::vector<Finding> findings = check.check(text, CatalogueRole::Current);
    const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
      return f.severity == Severity::Error && f.place.line == place.line &&
             f.place.column == place.column && f.message.find(c.page) != std::string::npos &&
             f.message.find(c.macro) != std::string::npos;
    });
    EXPECT_TRUE(found) << c.program << "\n" << all(findings);
  }
}

// The advice for a percent sign works: the menu builds the page and shows the text.
TEST(CheckTextMacros, AdvisedPercentBuildsThePage) {
  CatalogueCheck check;
  const std::vector<Finding> findings = check.check(
      catalogue(kGrupaA +
                "    <program nazwa=\"E\" sciezka=\"p\" wersja=\"v &amp;#37;wersja\"/>\r\n" +
                "  </grupa>\r\n"),
      CatalogueRole::Current);
  for (const Finding& f : findings) {
    EXPECT_EQ(f.message.find("odwołanie"), std::string::npos) << f;
  }
  const platform::DiscFs disc(check.disc().root());
  DiscModel model(disc);
  ASSERT_TRUE(catalogue::load_catalogue(model, "cdmenu\\index.xml"));
  pages::TemplateHolder holder;
  pages::fill_program_template(holder, disc, model.model()[0], model.model()[0].elements[0],
                               {',', ' '});
  EXPECT_NE(holder.expand().find("v &#37;wersja"), std::string::npos);
}

// An apostrophe in a program's text, inserted before a later reference of a lower position,
// hides that reference. The advice check gives must work when the menu loads the text and
// builds the page: "&#39;" does not (the reader turns it back into an apostrophe), the
// advised forms do. Check reports exactly the texts whose page keeps the reference.
TEST(CheckQuotes, AdviceWorksInTheMenu) {
  struct QuoteCase {
    std::string_view producent;  // as written in the catalogue
    bool hides;
  };
  const QuoteCase cases[] = {
      {"Rock'n Soft", true},          {"Rock&#39;n Soft", true},      {"Rock&apos;n Soft", true},
      {"Rock&amp;#39;n Soft", false}, {"Rock’n Soft", false},         {"Rock&#8217;n Soft", false},
      {"Soft &quot;Rock", true},      {"Soft &amp;quot;Rock", false},
  };
  for (const QuoteCase& c : cases) {
    TempDisc disc(Start::SampleDiscCopy);
    // The producer (position 3) stands before the version's second reference (position 1).
    disc.write("cdmenu/element.tmpl",
               "%opis %wersja %rozmiar <p>%producent %licencja %wymagania %www %przyciski "
               "%ekrany %wersja\r\n");
    disc.write("cdmenu/index.xml",
               text::from_utf8(catalogue(kGrupaA +
                                         "    <program nazwa=\"E\" sciezka=\"p\" "
                                         "wersja=\"2\"><producent>" +
                                         std::string(c.producent) +
                                         "</producent></program>\r\n  </grupa>\r\n")));
    const platform::DiscFs fs(disc.root());
    DiscModel model(fs);
    ASSERT_TRUE(catalogue::load_catalogue(model, "cdmenu\\index.xml")) << c.producent;
    pages::TemplateHolder holder;
    pages::fill_program_template(holder, fs, model.model()[0], model.model()[0].elements[0],
                                 {',', ' '});
    const std::string page = holder.expand();
    EXPECT_EQ(page.find("%wersja") != std::string::npos, c.hides) << c.producent << "\n" << page;

    Findings findings;
    CheckContext context{fs, findings, std::nullopt, {}, false};
    const CatalogueReport report =
        check_catalogue(context, "cdmenu\\index.xml", CatalogueRole::Archived);
    check_current_pages(context, model.model(), report);
    const auto hiding =
        std::find_if(findings.all().begin(), findings.all().end(), [](const Finding& f) {
          return f.message.find("strona programu") != std::string::npos &&
                 f.message.find("%wersja") != std::string::npos;
        });
    ASSERT_EQ(hiding != findings.all().end(), c.hides) << c.producent << "\n"
                                                       << all(findings.all());
    if (c.hides) {
      EXPECT_NE(hiding->fix.find("&amp;#39;"), std::string::npos) << hiding->fix;
      // Only the producer is inserted before the hidden reference; the name never is.
      EXPECT_NE(hiding->message.find("(producent)"), std::string::npos) << hiding->message;
    }
  }
}

// The odd-quotes finding names only the texts that go in front of the hidden reference on
// that page: the name and the teaser are not on the program page, and the description fills
// position 0, which is replaced last and hides nothing.
TEST(CheckQuotes, NamesOnlyTheFieldsThatHide) {
  TempDisc disc(Start::SampleDiscCopy);
  disc.write("cdmenu/element.tmpl",
             "%opis %wersja %rozmiar <p>%producent %licencja %wymagania %www %przyciski "
             "%ekrany %wersja\r\n");
  disc.write("cdmenu/index.xml",
             text::from_utf8(
                 catalogue(kGrupaA + "    <program nazwa=\"Rock'n\" sciezka=\"p\" wersja=\"2\">"
                                     "<zajawka>Rock'n</zajawka><opis><![CDATA[Rock'n]]></opis>"
                                     "<producent>Rock'n</producent></program>\r\n  </grupa>\r\n")));
  const platform::DiscFs fs(disc.root());
  DiscModel model(fs);
  ASSERT_TRUE(catalogue::load_catalogue(model, "cdmenu\\index.xml"));
  Findings findings;
  CheckContext context{fs, findings, std::nullopt, {}, false};
  const CatalogueReport report =
      check_catalogue(context, "cdmenu\\index.xml", CatalogueRole::Archived);
  check_current_pages(context, model.model(), report);
  const auto page =
      std::find_if(findings.all().begin(), findings.all().end(),
                   [](const Finding& f) { return f.message.starts_with("strona programu"); });
  ASSERT_NE(page, findings.all().end()) << all(findings.all());
  EXPECT_NE(page->message.find("(producent)"), std::string::npos) << page->message;
}

TEST(CheckText, PolishPlurals) {
  struct Plural {
    long long count;
    std::string_view text;
  };
  const Plural cases[] = {{0, "0 makr"},   {1, "1 makro"},   {2, "2 makra"},     {4, "4 makra"},
                          {5, "5 makr"},   {11, "11 makr"},  {12, "12 makr"},    {14, "14 makr"},
                          {21, "21 makr"}, {22, "22 makra"}, {104, "104 makra"}, {112, "112 makr"}};
  for (const Plural& c : cases) EXPECT_EQ(count_of(c.count, "makro", "makra", "makr"), c.text);
  EXPECT_EQ(count_of(2, "pozycję", "pozycje", "pozycji"), "2 pozycje");
  EXPECT_EQ(count_of(5, "pozycję", "pozycje", "pozycji"), "5 pozycji");
}

// A UTF-8 byte-order mark is skipped by the catalogue's reader: the message about a UTF-8
// catalogue names the first letter that shows garbled, and a mark alone is no fault there. In
// a page the mark shows.
TEST(CheckText, ByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  struct BomCase {
    std::string bytes;
    LeadingBom bom;
    std::vector<std::string> messages;  // a piece of each finding, in order
  };
  const BomCase cases[] = {
      {bom + "<cd nazwa=\"Łódź\"/>", LeadingBom::Skipped, {"pokaże „Ĺ\u0081” zamiast „Ł”"}},
      {bom + "<cd nazwa=\"Lodz\"/>", LeadingBom::Skipped, {}},
      {bom + "<p>x</p>", LeadingBom::Shown, {"(BOM)"}},
  };
  for (const BomCase& c : cases) {
    Findings findings;
    check_encoding(findings, "f", c.bytes, c.bom);
    ASSERT_EQ(findings.all().size(), c.messages.size()) << all(findings.all());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_NE(findings.all()[i].message.find(c.messages[i]), std::string::npos)
          << findings.all()[i].message;
    }
  }
}

// Template findings stand on the line of the fault whatever the file's line breaks, and a
// name that runs on to the end of the text is quoted without its line breaks.
TEST(CheckTemplatePlaces, FollowTheFilesLines) {
  for (const std::string_view br : {"\n", "\r\n", "\r"}) {
    TempDisc disc(Start::SampleDiscCopy);
    const std::string text = "<a href=%cel >%nazwa </a>" + std::string(br) + "%zajawka" +
                             std::string(br) + "<p>" + std::string(br) + "  x %\"bez końca" +
                             std::string(br) + "dalej" + std::string(br);
    disc.write("cdmenu/szukaj.tmpl", text::from_utf8(text));
    const platform::DiscFs fs(disc.root());
    Findings findings;
    CheckContext context{fs, findings, std::nullopt, {}, false};
    for (const TemplateUse& use : template_uses()) {
      if (use.file == "cdmenu\\szukaj.tmpl") check_template(context, use);
    }
    ASSERT_FALSE(findings.all().empty()) << "line break " << ::testing::PrintToString(br);
    for (const Finding& f : findings.all()) {
      EXPECT_EQ(f.place.line, 4) << f;
      EXPECT_EQ(f.place.column, 5) << f;
      EXPECT_EQ(f.message.find_first_of("\r\n"), std::string::npos) << f;
    }
  }
}

}  // namespace
}  // namespace cdmenu::tool
