// The checks of templates and of the links of pages, called directly, and set against what the
// menu itself does with the same disc.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/event_boundary.hpp"
#include "app/form1.hpp"
#include "app/recording_platform.hpp"
#include "gfx/fonts.hpp"
#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "tool/check/check_context.hpp"
#include "tool/check/check_links.hpp"
#include "tool/check/check_templates.hpp"
#include "tool/common/disc_model.hpp"
#include "tool_test_support.hpp"

namespace cdmenu::tool {
namespace {

using test_support::Start;
using test_support::TempDisc;

const TemplateUse& search_template() {
  for (const TemplateUse& use : template_uses()) {
    if (use.file == "cdmenu\\szukaj.tmpl") return use;
  }
  throw std::logic_error("no search template");
}

std::vector<Finding> template_findings(std::string_view text) {
  TempDisc disc;
  disc.write("cdmenu/szukaj.tmpl", text);
  const platform::DiscFs fs(disc.root());
  Findings findings;
  CheckContext context{fs, findings, {}, {}, false};
  check_template(context, search_template());
  return findings.all();
}

const Finding* finding_with(const std::vector<Finding>& findings, std::string_view piece) {
  for (const Finding& f : findings) {
    if (f.message.find(piece) != std::string::npos) return &f;
  }
  return nullptr;
}

std::string all_of(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) {
    text += std::to_string(f.place.line) + ":" + std::to_string(f.place.column) + " " + f.message +
            " / " + f.fix + "\n";
  }
  return text;
}

// A hidden reference names what hides it: the lone apostrophe of the text, wherever quotes
// that pair up stand between them, or the quotes of the attribute the reference stands in.
struct HiddenCase {
  const char* name;
  std::string_view text;
  int line;  // of the hidden reference
  int column;
  std::string_view blamed;  // a piece of the message
  std::string_view fix;     // a piece of the fix
};

class HiddenReference : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenReference, IsBlamedOnWhatHidesIt) {
  const HiddenCase& c = GetParam();
  const std::vector<Finding> findings = template_findings(c.text);
  const Finding* hidden = finding_with(findings, "jest ukryte");
  ASSERT_NE(hidden, nullptr) << all_of(findings);
  EXPECT_EQ(hidden->place.line, c.line);
  EXPECT_EQ(hidden->place.column, c.column);
  EXPECT_NE(hidden->message.find(c.blamed), std::string::npos) << hidden->message;
  EXPECT_NE(hidden->fix.find(c.fix), std::string::npos) << hidden->fix;
  // The menu's holder agrees: the hidden reference is no macro of the template.
  pages::TemplateHolder holder;
  holder.load_text(c.text);
  for (const pages::Macro& macro : holder.macros()) EXPECT_NE(macro.name, "zajawka");
}

INSTANTIATE_TEST_SUITE_P(
    Table, HiddenReference,
    ::testing::Values(
        HiddenCase{"apostrophe_before_balanced_attribute",
                   "<a href=%cel >%nazwa </a>\r\nDon't <a href=\"x\">more</a> %zajawka\r\n", 2, 28,
                   "apostrof w wierszu 2, kolumnie 4 nie ma pary", "&#39;"},
        HiddenCase{"apostrophe_right_before", "<a href=%cel >%nazwa </a> Rock'n roll %zajawka\r\n",
                   1, 39, "apostrof w wierszu 1, kolumnie 31 nie ma pary", "&#39;"},
        HiddenCase{"quote_inside_an_apostrophed_value",
                   "<a href=%cel >%nazwa </a>\r\n<img alt='5\" dysk'> %zajawka\r\n", 2, 21,
                   "cudzysłów w wierszu 2, kolumnie 12 nie ma pary", "&quot;"},
        HiddenCase{"balanced_pairs_between_are_passed_over",
                   "<a href=%cel >%nazwa </a> It's <b class=\"a\">'x'</b> %zajawka\r\n", 1, 53,
                   "apostrof w wierszu 1, kolumnie 29 nie ma pary", "&#39;"},
        HiddenCase{"inside_a_quoted_attribute",
                   "<a href=%cel >%nazwa </a> <img alt=\"%zajawka\">\r\n", 1, 37,
                   "wartości atrybutu ujętej w cudzysłów otwarty w wierszu 1, kolumnie 36",
                   "bez cudzysłowu"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- links -------------------------------------------------------------------------------------

std::vector<Finding> link_findings(const TempDisc& disc, std::string_view page) {
  const platform::DiscFs fs(disc.root());
  Findings findings;
  CheckContext context{fs, findings, {}, {}, false};
  check_page_links(context, "cdmenu/pomoc.html", page, PageSource::StaticPage,
                   fs.cd_root() + "\\cdmenu\\pomoc.html", nullptr);
  return findings.all();
}

struct LinkCase {
  const char* name;
  std::string_view page;
  std::size_t findings;
};

class PageLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PageLinks, AreReadAsThePageViewReadsThem) {
  TempDisc disc;
  disc.write("cdmenu/a&b.gif", "GIF89a");
  const std::vector<Finding> findings = link_findings(disc, GetParam().page);
  EXPECT_EQ(findings.size(), GetParam().findings) << all_of(findings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageLinks,
    ::testing::Values(
        LinkCase{"missing_page", "<a href=\"brak.html\">x</a>", 1},
        LinkCase{"picture_with_a_reference", "<img src=\"\\cdmenu\\a&amp;b.gif\">", 0},
        LinkCase{"picture_of_any_tag", "<td background=\"\\cdmenu\\brak.gif\">", 1},
        LinkCase{"inside_a_script", "<script>document.write('<a href=\"brak.html\">')</script>", 0},
        LinkCase{"web_address_without_scheme", "<a href=\"www.example.com/strona.html\">x</a>", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// What check says of a link agrees with what the menu does on a click: a link that check
// calls an error raises the error box, and no other does.
TEST(PageLinksAgainstTheMenu, AnErrorOfCheckIsAnErrorBoxOfTheMenu) {
  TempDisc disc(Start::SampleDiscCopy);
  const std::string root = disc.root();
  app::RecordingPlatform platform;
  app::TForm1 menu(platform, root);
  const std::string hrefs[] = {"brak.html",          "cdmenu\\pomoc.html", "www.example.com/a.html",
                               "http://a.pl/b.html", "x:elementA_0",       "#gora"};
  for (const std::string& href : hrefs) {
    Findings findings;
    CheckContext context{menu.disc(), findings, {}, {}, false};
    check_page_links(context, "cdmenu/start.tmpl", "<a href=\"" + href + "\">x</a>",
                     PageSource::Template, root, nullptr);
    platform.take_effects();
    app::run_event(platform, [&] { menu.infopanelHotSpotClick(href); });
    bool error_box = false;
    for (const app::Effect& effect : platform.take_effects()) {
      error_box = error_box || effect.kind == app::Effect::Kind::Error;
    }
    EXPECT_EQ(findings.errors() > 0, error_box) << href << "\n" << all_of(findings.all());
  }
  gfx::FontLibrary::instance().remove_font_file("MyriadPro-BoldCond");
}

// The tool's model measures program names as the menu's list does, so that what it says of a
// name's rows is what the list shows.
TEST(DiscModelAgainstTheMenu, MeasuresTheProgramListAsTheMenuDoes) {
  TempDisc disc(Start::SampleDiscCopy);
  app::RecordingPlatform platform;
  app::TForm1 menu(platform, disc.root());
  DiscModel model(menu.disc());
  EXPECT_EQ(model.row_unit(), menu.row_unit());
  EXPECT_EQ(model.list_panel_width(), menu.list_panel_width());
  for (const std::string_view name : {"Edytor", "Menedzer zdjec cyfrowych", "WWWWWWWWWW"}) {
    EXPECT_EQ(model.name_width(name), menu.name_width(name)) << name;
  }
  gfx::FontLibrary::instance().remove_font_file("MyriadPro-BoldCond");
}

}  // namespace
}  // namespace cdmenu::tool
