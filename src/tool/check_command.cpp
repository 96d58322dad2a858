// `cdmenu-tool check [--format text|json] [--strict]`: loads everything the menu loads and
// builds every page it can show, and reports each thing that would make the disc behave
// otherwise than its editor meant (an error) or that the menu gets over (a warning), with
// its place and a fix.

#include <algorithm>
#include <iostream>
#include <optional>

#include "catalogue/catalogue.hpp"
#include "platform/cd_root.hpp"
#include "text/errors.hpp"
#include "tool/check/check_catalogue.hpp"
#include "tool/check/check_context.hpp"
#include "tool/check/check_disc.hpp"
#include "tool/check/check_pages.hpp"
#include "tool/check/check_text_macros.hpp"
#include "tool/common/check_paths.hpp"
#include "tool/check/check_templates.hpp"
#include "tool/commands.hpp"
#include "tool/common/disc_model.hpp"

namespace cdmenu::tool {
namespace {

constexpr std::string_view kCatalogue = "cdmenu\\index.xml";

enum class Format { Text, Json };
enum class Strictness { ErrorsFail, AnyFindingFails };

struct CheckOptions {
  Format format = Format::Text;
  Strictness strictness = Strictness::ErrorsFail;
};

std::optional<CheckOptions> parse_options(const Arguments& args) {
  CheckOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--strict") {
      options.strictness = Strictness::AnyFindingFails;
    } else if ((arg == "--format" && i + 1 < args.size()) || arg.starts_with("--format=")) {
      const std::string value = arg == "--format" ? args[++i] : arg.substr(9);
      if (value == "text") {
        options.format = Format::Text;
      } else if (value == "json") {
        options.format = Format::Json;
      } else {
        std::cerr << "cdmenu-tool check: unknown format " << value << " (text or json)\n";
        return std::nullopt;
      }
    } else {
      std::cerr << "cdmenu-tool check: unexpected argument " << arg
                << "\nusage: cdmenu-tool check [--format text|json] [--strict]\n";
      return std::nullopt;
    }
  }
  return options;
}

// The current issue: its catalogue checked, and loaded as the menu loads it when it can be.
std::optional<DiscModel> check_current_issue(CheckContext& context, CatalogueReport& report) {
  const std::string file = display_path(context.disc, kCatalogue);
  const Lookup lookup = look_up(context.disc, kCatalogue);
  if (lookup.presence == Presence::Missing) {
    context.findings.error(file, {},
                           "brak katalogu wydania: menu pokaże „Nie znalazłem pliku "
                           "cdmenu\\index.xml” i otworzy się bez kategorii",
                           "utwórz cdmenu/index.xml w Windows-1250");
    return std::nullopt;
  }
  if (lookup.presence == Presence::OtherCase) {
    context.findings.warning(file, {},
                             "katalog istnieje tylko jako „" + lookup.found +
                                 "” (inna wielkość liter): menu go znajdzie, ale inny system "
                                 "plików już nie",
                             "nazwij plik dokładnie index.xml w folderze cdmenu");
  }
  report = check_catalogue(context, kCatalogue, CatalogueRole::Current);
  if (!report.read) return std::nullopt;
  std::optional<DiscModel> model(std::in_place, context.disc);
  try {
    catalogue::load_catalogue(*model, kCatalogue);
  } catch (const Error&) {
    return std::nullopt;  // reported by the catalogue check
  }
  return model;
}

void check_disc(CheckContext& context) {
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
  const std::vector<catalogue::kategoria>* issue = current ? &current->model() : nullptr;
  for (const TemplateUse& use : template_uses()) check_template(context, use);
  check_template_links(context, issue);
  check_static_pages(context, issue);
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

int run_check(const Arguments& args) {
  const std::optional<CheckOptions> options = parse_options(args);
  if (!options) return 2;
  const platform::DiscFs disc(platform::current_cd_root());
  Findings findings;
  CheckContext context{disc, findings, std::nullopt, {}, false};
  check_disc(context);

  const std::vector<Finding> ordered = in_reading_order(findings.all());
  if (options->format == Format::Json) {
    print_json(std::cout, ordered);
  } else {
    print_text(std::cout, ordered);
  }
  const std::size_t errors = findings.errors();
  std::cerr << "cdmenu-tool check: błędy: " << errors
            << ", ostrzeżenia: " << ordered.size() - errors << "\n";
  if (errors > 0) return 1;
  if (options->strictness == Strictness::AnyFindingFails && !ordered.empty()) return 1;
  return 0;
}

}  // namespace cdmenu::tool
