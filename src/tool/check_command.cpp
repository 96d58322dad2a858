// `cdmenu-tool check`: loads everything the menu loads at start and reports what would go
// wrong, one line a finding.

#include <array>
#include <iostream>
#include <optional>

#include "catalogue/catalogue.hpp"
#include "pages/template_holder.hpp"
#include "platform/cd_root.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/lines.hpp"
#include "tool/commands.hpp"
#include "tool/disc_model.hpp"

namespace cdmenu::tool {
namespace {

enum class Severity { Error, Warning };

struct Finding {
  std::string file;  // disc path, Windows-1250
  int line = 0;      // from 1; 0 when the finding has no place
  int column = 0;
  Severity severity = Severity::Error;
  std::string message;  // Windows-1250
};

std::ostream& operator<<(std::ostream& out, const Finding& f) {
  out << text::to_utf8(f.file);
  if (f.line > 0) out << ":" << f.line << ":" << f.column;
  return out << ": " << (f.severity == Severity::Error ? "error" : "warning") << ": "
             << text::to_utf8(f.message);
}

struct TemplateUse {
  std::string_view file;
  std::size_t positions;  // how many positions its page fills
};

constexpr std::array<TemplateUse, 6> kTemplates = {{
    {"cdmenu\\start.tmpl", 2},
    {"cdmenu\\element.tmpl", 9},
    {"cdmenu\\archelement.tmpl", 7},
    {"cdmenu\\szukaj.tmpl", 3},
    {"cdmenu\\archiwum.tmpl", 2},
    {"cdmenu\\test.tmpl", 8},
}};

constexpr std::array<std::string_view, 6> kStartPictures = {
    "cdmenu\\przycisk.bmp",  "cdmenu\\przyciskszary.bmp",  "cdmenu\\przycisk_alfa.bmp",
    "cdmenu\\dprzycisk.bmp", "cdmenu\\dprzycisk_alfa.bmp", "cdmenu\\logo.bmp",
};

constexpr std::array<std::string_view, 3> kStaticPages = {
    "cdmenu\\pomoc.html", "cdmenu\\redakcja.html", "cdmenu\\wydanie.html"};

class Checker {
 public:
  explicit Checker(const platform::DiscFs& disc) : disc_(disc) {}

  void check_all() {
    check_catalogue("cdmenu\\index.xml", Severity::Error, /*summary=*/true);
    check_required_file("cdmenu\\licencje.txt");
    check_archive();
    for (const TemplateUse& use : kTemplates) check_template(use);
    for (std::string_view picture : kStartPictures) check_required_file(picture);
    check_font();
    for (std::string_view page : kStaticPages) check_required_file(page);
  }

  const std::vector<Finding>& findings() const { return findings_; }

 private:
  std::string full(std::string_view file) const {
    return disc_.cd_root() + "\\" + std::string(file);
  }
  std::string cp(std::string_view utf8) const { return text::from_utf8(utf8); }

  void add(std::string_view file, Severity severity, std::string message, int line = 0,
           int column = 0) {
    findings_.push_back({std::string(file), line, column, severity, std::move(message)});
  }

  void check_catalogue(std::string_view file, Severity missing, bool summary) {
    DiscModel model(disc_);
    try {
      if (!catalogue::load_catalogue(model, file)) {
        add(file, missing, model.messages().back());
        return;
      }
    } catch (const FormatError& e) {
      add(file, Severity::Error, e.fault(), e.line(), e.column());
      return;
    } catch (const Error& e) {
      add(file, Severity::Error, e.text());
      return;
    }
    if (summary) print_summary(file, model);
  }

  void print_summary(std::string_view file, const DiscModel& model) const {
    std::size_t programs = 0;
    std::size_t featured = 0;
    for (const catalogue::kategoria& k : model.model()) {
      programs += k.elements.size();
      for (const catalogue::element& e : k.elements) featured += e.hit ? 1 : 0;
    }
    std::cout << text::to_utf8(file) << ": issue \"" << text::to_utf8(model.issue_label())
              << "\", caption \"" << text::to_utf8(model.caption())
              << "\": " << model.model().size() << " categories, " << programs << " programs, "
              << featured << " featured\n";
    for (const catalogue::kategoria& k : model.model()) {
      std::cout << "  " << text::to_utf8(k.nazwa) << ": " << k.elements.size() << " programs\n";
    }
  }

  void check_required_file(std::string_view file) {
    if (!disc_.file_exists(full(file))) add(file, Severity::Error, cp("brak pliku"));
  }

  void check_font() {
    const std::string_view font = "cdmenu\\MyriadPro-BoldCond.otf";
    if (!disc_.file_exists(full(font))) {
      add(font, Severity::Warning,
          cp("brak pliku; menu pokaże komunikat „Nie mogłem załadować czcionki” i użyje "
             "czcionki zastępczej"));
    }
  }

  void check_template(const TemplateUse& use) {
    pages::TemplateHolder holder;
    try {
      holder.load_file(disc_, use.file);
    } catch (const Error& e) {
      add(use.file, Severity::Error, e.text());
      return;
    }
    if (holder.macro_count() < use.positions) {
      add(use.file, Severity::Error,
          cp("szablon ma ") + std::to_string(holder.macro_count()) +
              cp(" makr, a strona wypełnia ") + std::to_string(use.positions));
    }
  }

  void check_archive() {
    const std::string_view index = "cdmenu\\archiwum\\index.d";
    if (!disc_.file_exists(full(index))) return;
    std::vector<std::string> lines;
    try {
      lines = text::split_lines(disc_.read_file(full(index)));
    } catch (const Error& e) {
      add(index, Severity::Error, e.text());
      return;
    }
    for (const std::string& line : lines) {
      const std::size_t semicolon = line.find(';');
      const std::string base = semicolon == std::string::npos ? "" : line.substr(semicolon + 1);
      check_catalogue("cdmenu\\archiwum\\" + base + ".xml", Severity::Warning, false);
    }
  }

  const platform::DiscFs& disc_;
  std::vector<Finding> findings_;
};

}  // namespace

int run_check(const Arguments& args) {
  if (!args.empty()) {
    std::cerr << "cdmenu-tool check: no arguments expected\n";
    return 2;
  }
  const platform::DiscFs disc(platform::current_cd_root());
  Checker checker(disc);
  checker.check_all();
  std::size_t errors = 0;
  for (const Finding& finding : checker.findings()) {
    std::cout << finding << "\n";
    errors += finding.severity == Severity::Error ? 1 : 0;
  }
  std::cout << errors << " errors, " << checker.findings().size() - errors << " warnings\n";
  return checker.findings().empty() ? 0 : 1;
}

}  // namespace cdmenu::tool
