/*
 * Finds catalogue, archive and licence texts whose quotes would keep macros from being filled in
 * on a built page. Each page is built twice, once with the real values and once with plain ones,
 * and a macro reference that stays more often in the real page is reported. PageCheck does this
 * for the programs of one catalogue, with a builder for each kind of page; check_archive_page does
 * it for the archive's search page, which belongs to no single program. The archive index and the
 * licences have to be in the context before that last check.
 */
#include "tool/check/check_pages.hpp"

#include <algorithm>
#include <functional>
#include <map>

#include "pages/archive_pages.hpp"
#include "pages/program_page.hpp"
#include "pages/start_page.hpp"
#include "pages/template_holder.hpp"
#include "pages/template_scan.hpp"
#include "search/search.hpp"
#include "tester/tester.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "tool/check/check_text.hpp"
#include "tool/common/check_paths.hpp"

namespace cdmenu::tool {
namespace {

using catalogue::element;
using catalogue::kategoria;

// Both builds of a comparison use the same separators, so the way numbers are written cannot make
// the pages differ.
constexpr text::NumberSeparators kSeparators{',', ' '};

// Builds a page into the holder and returns its text; throws what the builder throws.
using PageBuild = std::function<std::string(pages::TemplateHolder&)>;

// Counts apostrophes and double quotes together, because the callers care only whether the sum is
// odd: "rock'n'roll" gives 2 and is even, a lone inch mark gives 1 and is odd.
std::size_t quote_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return c == '\'' || c == '"'; }));
}

// The names of the macros whose references stay in the page built with the real values but
// not in the page built with plain ones: something in the real values hides them.
std::vector<std::string> hidden_by_values(const PageBuild& real, const PageBuild& plain) {
  // One holder serves both builds. The real page is built last, so the macros read from the holder
  // below are those it has after the real build.
  pages::TemplateHolder holder;
  std::string real_page;
  std::string plain_page;
  try {
    plain_page = plain(holder);
    real_page = real(holder);
  } catch (const Error&) {
    return {};  // a missing template or a short macro list is the template check's finding
  }
  std::vector<std::string> hidden;
  for (const pages::Macro& macro : holder.macros()) {
    if (!macro.value) continue;
    // The counts are compared instead of merely looking for a reference, because a template may
    // leave one standing by itself. One in both pages is no finding; one in the real page against
    // none in the plain page is.
    if (pages::count_whole_spellings(real_page, macro.name) >
        pages::count_whole_spellings(plain_page, macro.name)) {
      hidden.push_back(macro.name);
    }
  }
  return hidden;
}

// Pairs the name used in messages with a pointer to the member, so that one loop can read, replace
// or restore a field of any program.
struct Field {
  std::string_view name;
  std::string element::*text;
};
// A text field of element that reaches a page has to be listed here. An unlisted one keeps its
// real value in the plain program too, so its quotes would affect both builds alike and go
// unnoticed.
constexpr Field kFields[] = {
    {"nazwa", &element::nazwa},         {"zajawka", &element::zajawka},
    {"opis", &element::opis},           {"wersja", &element::wersja},
    {"producent", &element::producent}, {"status", &element::status},
    {"wymagania", &element::wymagania}, {"internet", &element::internet},
};

std::string odd_fields(const element& program) {
  std::string names;
  for (const Field& field : kFields) {
    if (quote_count(program.*field.text) % 2 == 1) {
      names += (names.empty() ? "" : ", ") + std::string(field.name);
    }
  }
  return names;
}

// Works on a copy and replaces only the listed fields, so other members such as hit stay as they
// were. "X" holds no quotes, which is what makes the result a fair measure.
element plain_program(const element& program) {
  element plain = program;
  for (const Field& field : kFields) plain.*field.text = "X";
  return plain;
}

// The reader of the catalogue turns "&#39;" and "&quot;" back into quotes, so the page would
// count them again; "&amp;#39;" reaches the page as "&#39;", which the page view shows as an
// apostrophe and the holder does not count. Typographic quotes are no quotes to the holder.
constexpr const char* kQuotesFix =
    "zapisz apostrof jako &amp;#39; albo typograficzny ’, a cudzysłów jako &amp;quot; albo „ ” "
    "(w sekcji CDATA opisu: &#39; i &quot;)";

// The fields whose own quotes hide references on the page: each field with an odd number of
// quotes is tried alone, the others plain. When none does it alone, all of them are named.
using ProgramBuild = std::function<PageBuild(const element&)>;
std::string culprit_fields(const element& program, const ProgramBuild& build);

std::string macro_list(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "%" : ", %") + shown(name);
  return list;
}

std::string culprit_fields(const element& program, const ProgramBuild& build) {
  const element plain = plain_program(program);
  std::string names;
  for (const Field& field : kFields) {
    if (quote_count(program.*field.text) % 2 == 0) continue;
    // Starts from the plain program each time, so that exactly one field is real and the quotes of
    // another can neither cause nor cancel the effect.
    element one = plain;
    one.*field.text = program.*field.text;
    if (hidden_by_values(build(one), build(plain)).empty()) continue;
    names += (names.empty() ? "" : ", ") + std::string(field.name);
  }
  return names.empty() ? odd_fields(program) : names;
}

// Checks the pages built from one catalogue file. The report with the places is held by reference,
// so it must outlive this object and come from the same catalogue, since both are reached by the
// same category and program numbers.
class PageCheck {
 public:
  PageCheck(CheckContext& context, std::string catalogue_file, const CatalogueReport& places)
      : context_(context), file_(std::move(catalogue_file)), places_(places) {}

  // When the report has no entry for a program, the empty place is returned and the finding is
  // printed without a line.
  Place place_of(std::size_t c, std::size_t e) const {
    if (c < places_.programs.size() && e < places_.programs[c].size()) {
      return places_.programs[c][e].place;
    }
    return {};
  }

  void report(Place place, const element& program, std::string_view template_file,
              std::string_view page, const std::vector<std::string>& hidden,
              const ProgramBuild& build = nullptr) {
    if (hidden.empty()) return;
    // With a builder the fields are tried one by one to name the guilty ones; without it, as on
    // the start page, all fields with an odd number of quotes are named.
    const std::string fields = build ? culprit_fields(program, build) : odd_fields(program);
    context_.findings.error(
        file_, place,
        std::string(page) + " " + "„" + shown(program.nazwa) + "” zostawi w tekście " +
            macro_list(hidden) + " z " + display_path(context_.disc, template_file) +
            ": wstawiony przed nimi tekst programu" + (fields.empty() ? "" : " (" + fields + ")") +
            " ma nieparzystą liczbę apostrofów i cudzysłowów",
        kQuotesFix);
  }

  void program_page(const kategoria& category, const element& program, Place place) {
    const element plain = plain_program(program);
    const auto build = [&](const element& e) {
      return [&, e](pages::TemplateHolder& holder) {
        // The category is the real one in both builds, so only the program's own text can make a
        // difference, and the finding can blame the program.
        pages::fill_program_template(holder, context_.disc, category, e, kSeparators);
        return holder.expand();
      };
    };
    report(place, program, "cdmenu\\element.tmpl", "strona programu",
           hidden_by_values(build(program), build(plain)), build);
  }

  void archive_program_page(const element& program, Place place) {
    const element plain = plain_program(program);
    const auto build = [&](const element& e) {
      return [&, e](pages::TemplateHolder& holder) {
        pages::fill_archive_program_template(holder, context_.disc, e);
        return holder.expand();
      };
    };
    report(place, program, "cdmenu\\archelement.tmpl", "strona programu z archiwum",
           hidden_by_values(build(program), build(plain)), build);
  }

  // One hit, as the search lists it: a category of its own holding the program alone.
  void search_hit(const kategoria& category, const element& program, Place place,
                  search::LinkForm links) {
    const auto build = [&](const element& e) {
      // The element is copied into the returned builder: the plain one is a temporary here, and
      // culprit_fields passes its own local ones.
      return [&, e](pages::TemplateHolder& holder) {
        kategoria alone;
        alone.nazwa = category.nazwa;
        alone.elements.push_back(e);
        // The query has to list the real program as well as the one whose texts are all "X"; words
        // from the program itself would miss the plain one, and there would be nothing to compare.
        search::SearchQuery query{"*"};
        query.links = links;
        return search::search_catalogue(holder, context_.disc, {alone}, query);
      };
    };
    report(place, program, "cdmenu\\szukaj.tmpl", "wynik wyszukiwania",
           hidden_by_values(build(program), build(plain_program(program))), build);
  }

  void tester_page(const element& program, Place place) {
    // Fixed facts keep the result independent of the computer the tool runs on.
    tester::SystemFacts facts;
    facts.version_text = "Linux";
    facts.cpu_name = "X";
    facts.drives.push_back({"/", 1 << 30, 1 << 30});
    const auto build = [&](std::string requirements) {
      return [&, requirements](pages::TemplateHolder& holder) {
        return tester::run_tester(holder, context_.disc, requirements, facts, kSeparators).page;
      };
    };
    report(place, program, "cdmenu\\test.tmpl", "tester wymagań programu",
           hidden_by_values(build("0;" + program.wymagania), build("0;X;X;X")),
           [&](const element& e) { return build("0;" + e.wymagania); });
  }

  // Builds the page from the whole issue at once, since it draws on all the categories. It makes
  // at most one finding, at the first program with hit set and an odd number of quotes in some
  // field.
  void start_page(const std::vector<kategoria>& issue) {
    std::vector<kategoria> plain = issue;
    for (kategoria& category : plain) {
      for (element& program : category.elements) program = plain_program(program);
    }
    const auto build = [&](const std::vector<kategoria>& categories) {
      // Unlike the builders above, this one keeps a reference to the categories; issue and plain
      // both live until the comparison is done.
      return [&](pages::TemplateHolder& holder) {
        pages::fill_start_template(holder, context_.disc, pages::build_start_columns(categories));
        return holder.expand();
      };
    };
    const std::vector<std::string> hidden = hidden_by_values(build(issue), build(plain));
    if (hidden.empty()) return;
    for (std::size_t c = 0; c < issue.size(); ++c) {
      for (std::size_t e = 0; e < issue[c].elements.size(); ++e) {
        const element& program = issue[c].elements[e];
        if (program.hit && !odd_fields(program).empty()) {
          report(place_of(c, e), program, "cdmenu\\start.tmpl", "strona startowa z programem",
                 hidden);
          return;
        }
      }
    }
  }

 private:
  CheckContext& context_;
  std::string file_;
  const CatalogueReport& places_;
};

}  // namespace

// The start page is checked once for the issue, the other three pages once for each program.
void check_current_pages(CheckContext& context, const std::vector<kategoria>& issue,
                         const CatalogueReport& places) {
  PageCheck check(context, display_path(context.disc, "cdmenu\\index.xml"), places);
  check.start_page(issue);
  for (std::size_t c = 0; c < issue.size(); ++c) {
    for (std::size_t e = 0; e < issue[c].elements.size(); ++e) {
      const element& program = issue[c].elements[e];
      const Place place = check.place_of(c, e);
      check.program_page(issue[c], program, place);
      check.search_hit(issue[c], program, place, search::LinkForm::Current);
      check.tester_page(program, place);
    }
  }
}

void check_archived_pages(CheckContext& context, std::string_view disc_file, std::int32_t issue,
                          const std::vector<kategoria>& model, const CatalogueReport& places) {
  PageCheck check(context, display_path(context.disc, disc_file), places);
  for (std::size_t c = 0; c < model.size(); ++c) {
    for (std::size_t e = 0; e < model[c].elements.size(); ++e) {
      const Place place = check.place_of(c, e);
      check.archive_program_page(model[c].elements[e], place);
      // The issue number goes into the links of the hit, as it does when the search runs over an
      // archived catalogue.
      check.search_hit(model[c], model[c].elements[e], place, search::LinkForm::Archive{issue});
    }
  }
}

void check_archive_page(CheckContext& context) {
  if (context.archive_index.empty() || !context.licences) return;
  std::vector<std::string> entries{text::from_utf8("dowolna")};
  entries.insert(entries.end(), context.licences->begin(), context.licences->end());
  const auto build = [&](std::vector<std::string> licences, std::vector<std::string> index) {
    // The lists are copied into the builder, because the parameters of build are gone by the time
    // the page is built.
    return [&, licences, index](pages::TemplateHolder& holder) {
      pages::fill_archive_search_template(holder, context.disc, licences, index);
      return holder.expand();
    };
  };
  // As many entries as in the real list, so the two pages differ in the texts and not in the
  // number of licences.
  std::vector<std::string> plain_entries(entries.size(), "X");
  std::vector<std::string> plain_index;
  for (const std::string& line : context.archive_index) {
    // Only the issue's name is made plain; the base that follows it is kept, so both builds refer
    // to the same issues.
    plain_index.push_back("X;" + pages::archive_issue_base(line));
  }
  const std::vector<std::string> hidden =
      hidden_by_values(build(entries, context.archive_index), build(plain_entries, plain_index));
  if (hidden.empty()) return;
  // The finding has no line, because the page is compared as a whole and the cause may be any
  // issue name or a licence.
  context.findings.error(display_path(context.disc, "cdmenu\\archiwum\\index.d"), {},
                         "strona archiwum zostawi w tekście " + macro_list(hidden) +
                             ": nazwa wydania albo licencji ma nieparzystą liczbę apostrofów i "
                             "cudzysłowów",
                         "zapisz apostrof jako &#39;, a cudzysłów jako &quot;");
}

}  // namespace cdmenu::tool
