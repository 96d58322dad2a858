/*
 * Runs the checks of a whole disc in a fixed order and gathers their findings into one report. One
 * CheckContext passes through all of them, and the current issue is loaded once, its model and
 * CatalogueReport then feeding the page and text checks. If that issue cannot be loaded, the
 * checks that need its model are skipped while the others still run. Sorting comes last, so the
 * order of the checks does not decide the order of files in the report.
 */
#include "tool/check/check_whole_disc.hpp"

#include <algorithm>
#include <optional>

#include "catalogue/catalogue.hpp"
#include "text/errors.hpp"
#include "tool/check/check_catalogue.hpp"
#include "tool/check/check_context.hpp"
#include "tool/check/check_disc.hpp"
#include "tool/check/check_pages.hpp"
#include "tool/check/check_templates.hpp"
#include "tool/check/check_text_macros.hpp"
#include "tool/common/check_paths.hpp"
#include "tool/common/disc_model.hpp"

namespace cdmenu::tool {
namespace {

constexpr std::string_view kCatalogue = "cdmenu\\index.xml";

// The current issue: its catalogue checked, and loaded as the menu loads it when it can be.
std::optional<DiscModel> check_current_issue(CheckContext& context, CatalogueReport& report) {
  // Without a model the result is empty. The report is filled only once the catalogue has been
  // found; for a missing file it stays as the caller made it.
  const std::string file = display_path(context.disc, kCatalogue);
  const Lookup lookup = look_up(context.disc, kCatalogue);
  if (lookup.presence == Presence::Missing) {
    context.findings.error(file, {},
                           "brak katalogu wydania: menu pokaże „Nie znalazłem pliku "
                           "cdmenu\\index.xml” i otworzy się bez kategorii",
                           "utwórz cdmenu/index.xml w Windows-1250");
    return std::nullopt;
  }
  // Only a warning, and the work goes on: the catalogue exists and can still be checked and
  // loaded.
  if (lookup.presence == Presence::OtherCase) {
    context.findings.warning(file, {},
                             "katalog istnieje tylko jako „" + lookup.found +
                                 "” (inna wielkość liter): menu go znajdzie, ale inny system "
                                 "plików już nie",
                             "nazwij plik dokładnie index.xml w folderze cdmenu");
  }
  report = check_catalogue(context, kCatalogue, CatalogueRole::Current);
  if (!report.read) return std::nullopt;
  // in_place builds the model inside the optional, so no DiscModel has to be copied or moved in.
  std::optional<DiscModel> model(std::in_place, context.disc);
  try {
    catalogue::load_catalogue(*model, kCatalogue);
  } catch (const Error&) {
    return std::nullopt;  // reported by the catalogue check
  }
  return model;
}

void check_disc(CheckContext& context) {
  // Stopping here gives one clear error instead of a series about files that would all be absent
  // with the folder.
  if (!context.disc.directory_exists("cdmenu")) {
    context.findings.error("cdmenu", {},
                           "brak folderu cdmenu: to nie jest katalog główny płyty z menu",
                           "uruchom w katalogu głównym płyty albo podaj go: cdmenu-tool -C PŁYTA "
                           "check");
    return;
  }
  // The font first, so that category labels are measured in the disc's own face.
  check_font(context);
  check_pictures(context);
  check_licences(context);
  read_archive_index(context);
  CatalogueReport report;
  const std::optional<DiscModel> current = check_current_issue(context, report);
  // The pointer looks into `current`, which must therefore live to the end of the function. Null
  // stands for an issue that could not be loaded; the template links and static pages are checked
  // even then.
  const std::vector<catalogue::kategoria>* issue = current ? &current->model() : nullptr;
  for (const TemplateUse& use : template_uses()) check_template(context, use);
  check_template_links(context, issue);
  check_static_pages(context, issue);
  // These two take the model by reference, so they can run only when there is one.
  if (issue) {
    check_current_pages(context, *issue, report);
    check_current_text_macros(context, *issue, report);
  }
  check_archive(context);
}

// By file, then by place, so that the findings of one file read from top to bottom.
std::vector<Finding> in_reading_order(std::vector<Finding> findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.place.line != b.place.line) return a.place.line < b.place.line;
    return a.place.column < b.place.column;
  });
  return findings;
}

}  // namespace

DiscReport check_whole_disc(const platform::DiscFs& disc) {
  Findings findings;
  CheckContext context{disc, findings, std::nullopt, {}, false};
  check_disc(context);
  // The checks write through the context into the local findings, so these are read only after
  // check_disc has returned.
  return {in_reading_order(findings.all()), findings.errors()};
}

std::vector<Finding> errors_first(std::vector<Finding> findings) {
  // A stable partition keeps the order within both groups: warning 2, error 5, warning 7, error 9
  // becomes error 5, error 9, warning 2, warning 7. Findings already in reading order stay so
  // among the errors and among the rest.
  std::stable_partition(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.severity == Severity::Error; });
  return findings;
}

}  // namespace cdmenu::tool
