/*
 * Finds program texts that make a page expand without end, by running the real page builders and
 * catching EndlessExpansionError. The two entry points walk the categories and programs of one
 * catalogue and pass each program to TextMacroCheck. Its page methods wrap a builder in a lambda,
 * endless_macro runs that lambda, and report turns a returned macro name into an error at the
 * program's place. Nothing carries over from one build to the next except the findings.
 */
#include "tool/check/check_text_macros.hpp"

#include <functional>
#include <optional>
#include <string>

#include "pages/program_page.hpp"
#include "pages/start_page.hpp"
#include "pages/template_holder.hpp"
#include "search/search.hpp"
#include "tester/tester.hpp"
#include "tool/check/check_text.hpp"
#include "tool/common/check_paths.hpp"

namespace cdmenu::tool {
namespace {

using catalogue::element;
using catalogue::kategoria;

constexpr text::NumberSeparators kSeparators{',', ' '};

// Builds one page in a fresh holder, as the menu builds it, and returns the macro whose
// expansion never ends, or nothing. Other failures (a missing template, a short macro list)
// are the template checks' findings.
std::optional<std::string> endless_macro(const std::function<void(pages::TemplateHolder&)>& build) {
  // The holder dies with the call, so values filled for one program cannot reach the page of
  // another.
  pages::TemplateHolder holder;
  try {
    build(holder);
  } catch (const pages::EndlessExpansionError& e) {
    // This handler must stay ahead of the general one: a handler for a base class placed first
    // would take the exception and the macro name would be lost. Exceptions that are not an Error
    // pass on to the caller.
    return e.macro_name();
  } catch (const Error&) {
  }
  return std::nullopt;
}

// Serves one catalogue file. It keeps references to the context and the report, so both must
// outlive it; the display path is its own string.
class TextMacroCheck {
 public:
  TextMacroCheck(CheckContext& context, std::string_view catalogue_file,
                 const CatalogueReport& places)
      : context_(context), file_(display_path(context.disc, catalogue_file)), places_(places) {}

  // Takes the same category and program indexes as the model being walked. A pair the report has
  // no entry for gives a default Place, so the finding is still made.
  Place place_of(std::size_t c, std::size_t e) const {
    if (c < places_.programs.size() && e < places_.programs[c].size()) {
      return places_.programs[c][e].place;
    }
    return {};
  }

  void program_page(const kategoria& category, const element& program, Place place) {
    // The lambda covers both the filling and expand(), so endless expansion raised in either step
    // is caught.
    report(place, program, "strona programu", "cdmenu\\element.tmpl",
           endless_macro([&](pages::TemplateHolder& holder) {
             pages::fill_program_template(holder, context_.disc, category, program, kSeparators);
             (void)holder.expand();
           }));
  }

  void archive_program_page(const element& program, Place place) {
    report(place, program, "strona programu z archiwum", "cdmenu\\archelement.tmpl",
           endless_macro([&](pages::TemplateHolder& holder) {
             pages::fill_archive_program_template(holder, context_.disc, program);
             (void)holder.expand();
           }));
  }

  void search_hit(const kategoria& category, const element& program, Place place,
                  search::LinkForm links) {
    report(place, program, "wynik wyszukiwania", "cdmenu\\szukaj.tmpl",
           endless_macro([&](pages::TemplateHolder& holder) {
             // The search runs over a catalogue of one category holding just this program, so the
             // texts of other programs cannot cause the failure. Of the category only nazwa is
             // carried over.
             kategoria alone;
             alone.nazwa = category.nazwa;
             alone.elements.push_back(program);
             search::SearchQuery query{"*"};
             // The caller picks the link form: Current for the current issue, Archive with the
             // issue number for an archived one.
             query.links = links;
             (void)search::search_catalogue(holder, context_.disc, {alone}, query);
           }));
  }

  void tester_page(const element& program, Place place) {
    // Fixed facts make the result independent of the computer that runs the check. They hold no %,
    // so they bring in no reference of their own; the program's text comes in through wymagania.
    tester::SystemFacts facts;
    facts.version_text = "Linux";
    facts.cpu_name = "X";
    facts.drives.push_back({"/", 1 << 30, 1 << 30});
    report(place, program, "tester wymagań", "cdmenu\\test.tmpl",
           endless_macro([&](pages::TemplateHolder& holder) {
             (void)tester::run_tester(holder, context_.disc, "0;" + program.wymagania, facts,
                                      kSeparators);
           }));
  }

  // The start page shows every featured program. Each is tried in its own column, with the
  // texts of every other program made plain, to find the one that stops the page.
  void start_page(const std::vector<kategoria>& issue, std::size_t c, std::size_t e, Place place) {
    const element& program = issue[c].elements[e];
    if (!program.hit) return;
    // A full copy, because the caller goes on walking the original. It is made after the hit test,
    // so only featured programs pay for it; three of them mean three copies and three builds.
    std::vector<kategoria> alone = issue;
    for (std::size_t i = 0; i < alone.size(); ++i) {
      for (std::size_t j = 0; j < alone[i].elements.size(); ++j) {
        // Both indexes must match: program 0 of category 1 is not program 0 of category 2.
        if (i == c && j == e) continue;
        element& other = alone[i].elements[j];
        // "X" holds no reference, so these four texts can stop the page only through the program
        // under test. The other programs stay in the list, so the columns are still built from the
        // whole issue.
        other.nazwa = other.zajawka = other.opis = other.wersja = "X";
      }
    }
    report(place, program, "strona startowa", "cdmenu\\start.tmpl",
           endless_macro([&](pages::TemplateHolder& holder) {
             pages::fill_start_template(holder, context_.disc, pages::build_start_columns(alone));
             (void)holder.expand();
           }));
  }

 private:
  void report(Place place, const element& program, std::string_view page,
              std::string_view template_file, const std::optional<std::string>& macro) {
    // No macro means that the page was finished or failed for another reason; neither gives a
    // finding here.
    if (!macro) return;
    // The quoted message comes from an EndlessExpansionError built anew from the macro name, so
    // the finding follows that class's wording without a second copy of it.
    context_.findings.error(
        file_, place,
        "tekst programu „" + shown(program.nazwa) + "” zawiera odwołanie %" + shown(*macro) +
            " do makra szablonu " + display_path(context_.disc, template_file) + ": " +
            std::string(page) +
            " wstawia je w nieskończoność i menu przerywa budowanie strony komunikatem „" +
            shown(pages::EndlessExpansionError(*macro).text()) + "”",
        "usuń znak % przed " + shown(*macro) +
            " albo zapisz go jako &amp;#37; (w sekcji CDATA opisu jako &#37;): strona pokaże %");
  }

  CheckContext& context_;
  std::string file_;
  const CatalogueReport& places_;
};

}  // namespace

// The places must come from the check of the same catalogue, since they are matched by index
// alone. One bad text can give up to four errors at the same place, one for each page that it
// stops.
void check_current_text_macros(CheckContext& context, const std::vector<kategoria>& issue,
                               const CatalogueReport& places) {
  TextMacroCheck check(context, "cdmenu\\index.xml", places);
  for (std::size_t c = 0; c < issue.size(); ++c) {
    for (std::size_t e = 0; e < issue[c].elements.size(); ++e) {
      const element& program = issue[c].elements[e];
      const Place place = check.place_of(c, e);
      check.start_page(issue, c, e, place);
      check.program_page(issue[c], program, place);
      check.search_hit(issue[c], program, place, search::LinkForm::Current);
      check.tester_page(program, place);
    }
  }
}

void check_archived_text_macros(CheckContext& context, std::string_view disc_file,
                                std::int32_t issue, const std::vector<kategoria>& model,
                                const CatalogueReport& places) {
  TextMacroCheck check(context, disc_file, places);
  for (std::size_t c = 0; c < model.size(); ++c) {
    for (std::size_t e = 0; e < model[c].elements.size(); ++e) {
      const Place place = check.place_of(c, e);
      check.archive_program_page(model[c].elements[e], place);
      // The issue number is used only for the links of the search hit; the program page above is
      // built without it.
      check.search_hit(model[c], model[c].elements[e], place, search::LinkForm::Archive{issue});
    }
  }
}

}  // namespace cdmenu::tool
