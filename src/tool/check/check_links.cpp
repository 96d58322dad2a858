#include "tool/check/check_links.hpp"

#include <map>
#include <memory>

#include "pages/archive_pages.hpp"
#include "pages/link_commands.hpp"
#include "pages/page_paths.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "tool/check/check_text.hpp"
#include "tool/common/check_paths.hpp"
#include "tool/common/disc_model.hpp"
#include "tool/common/export_html.hpp"

namespace cdmenu::tool {
namespace {

using pages::LinkCommand;
using Categories = std::vector<catalogue::kategoria>;

bool holds_macro(std::string_view value) {
  for (std::size_t at = value.find('%'); at != std::string_view::npos;
       at = value.find('%', at + 1)) {
    const char next = at + 1 < value.size() ? value[at + 1] : ' ';
    if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_' ||
        static_cast<unsigned char>(next) >= 0x80) {
      return true;
    }
  }
  return false;
}

std::string quoted(std::string_view cp1250) {
  return "„" + shown(cp1250) + "”";
}

class LinkCheck {
 public:
  LinkCheck(CheckContext& context, std::string file, std::string_view bytes, PageSource source,
            std::string_view base, const Categories* current)
      : context_(context),
        file_(std::move(file)),
        bytes_(bytes),
        source_(source),
        base_(base),
        current_(current) {}

  void run() {
    for (const HtmlTag& tag : scan_tags(bytes_)) {
      if (tag.closing) continue;
      for (const HtmlAttribute& attribute : tag.attributes) {
        if (!attribute.has_value || !is_link_attribute(tag.name, attribute.name)) continue;
        if (source_ == PageSource::Template && holds_macro(attribute.value)) continue;
        place_ = place_at(bytes_, attribute.value_begin);
        if (pages::is_clicked_link(tag.name, attribute.name)) {
          check_href(attribute.value);
        } else {
          check_picture(attribute.value);
        }
      }
    }
  }

 private:
  void error(std::string message, std::string fix) {
    context_.findings.error(file_, place_, std::move(message), std::move(fix));
  }
  void warn(std::string message, std::string fix) {
    context_.findings.warning(file_, place_, std::move(message), std::move(fix));
  }

  void check_href(const std::string& href) {
    if (href.empty() || href.front() == '#') return;
    const pages::Link link = pages::classify_link(href);
    switch (link.command) {
      case LinkCommand::Dalej:
        if (current_ && (current_->empty() || current_->front().elements.empty())) {
          warn("„x:dalej” otwiera pierwszy program pierwszej kategorii, a ta jest pusta",
               "dodaj programy do pierwszej kategorii");
        }
        return;
      case LinkCommand::Powrot:
      case LinkCommand::ArchBufor:
      case LinkCommand::SysInfo:
        return;
      case LinkCommand::Newszuk:
        if (context_.archive_index.empty()) {
          warn("„x:newszuk” na płycie bez archiwum pokaże tylko komunikat „Archiwum jest puste.”",
               "dodaj cdmenu/archiwum/index.d albo usuń odnośnik");
        }
        return;
      case LinkCommand::Element:
        return check_element(href, link.argument);
      case LinkCommand::ArchElement:
        return check_archive_element(href, link.argument);
      case LinkCommand::Folder:
        return check_folder(link.argument);
      case LinkCommand::Package:
      case LinkCommand::Installer:
      case LinkCommand::Other:
        return check_other(href);
    }
  }

  void check_element(const std::string& href, const std::string& argument) {
    pages::ElementRef ref;
    try {
      ref = pages::parse_element_argument(argument);
    } catch (const ConversionError&) {
      error("odnośnik " + quoted(href) +
                " nie ma postaci x:elementK_P (dwie liczby dziesiętne): "
                "menu pokaże błąd konwersji",
            "napisz np. x:element0_2 (kategoria 0, program 2, liczone od 0)");
      return;
    }
    if (!current_) return;
    if (ref.c < 0 || static_cast<std::size_t>(ref.c) >= current_->size()) {
      error("odnośnik " + quoted(href) + " wskazuje kategorię " + std::to_string(ref.c) +
                ", a katalog ma " + std::to_string(current_->size()) +
                " (liczone od 0): menu pokaże błąd indeksu listy",
            "popraw numer kategorii");
      return;
    }
    const auto& programs = (*current_)[static_cast<std::size_t>(ref.c)].elements;
    if (ref.e < 0 || static_cast<std::size_t>(ref.e) >= programs.size()) {
      error("odnośnik " + quoted(href) + " wskazuje program " + std::to_string(ref.e) +
                " kategorii " + std::to_string(ref.c) + ", która ma " +
                std::to_string(programs.size()) + " (liczone od 0): kliknięcie nic nie pokaże",
            "popraw numer programu");
    }
  }

  void check_archive_element(const std::string& href, const std::string& argument) {
    std::int32_t issue = 0;
    std::int32_t c = 0;
    std::int32_t e = 0;
    try {
      issue = pages::archive_issue_of(argument);
      c = pages::category_of(argument);
      e = pages::program_of(argument);
    } catch (const ConversionError&) {
      error("odnośnik " + quoted(href) +
                " nie ma postaci x:archelementW_K_P (trzy liczby "
                "dziesiętne): menu pokaże błąd konwersji",
            "napisz np. x:archelement1_0_2 (wydanie, kategoria, program, liczone od 0)");
      return;
    }
    const auto& index = context_.archive_index;
    if (issue < 0 || static_cast<std::size_t>(issue) >= index.size()) {
      error("odnośnik " + quoted(href) + " wskazuje wydanie " + std::to_string(issue) +
                ", a archiwum ma " + std::to_string(index.size()) +
                " wierszy (liczone od 0): menu pokaże błąd indeksu listy",
            "popraw numer wydania (wiersz cdmenu/archiwum/index.d liczony od 0)");
      return;
    }
    const Categories* issue_model = archive_model(issue);
    if (!issue_model) return;  // a missing archived catalogue is reported with the index
    if (c < 0 || static_cast<std::size_t>(c) >= issue_model->size() || e < 0 ||
        static_cast<std::size_t>(e) >=
            (*issue_model)[static_cast<std::size_t>(c)].elements.size()) {
      error("odnośnik " + quoted(href) + " wskazuje program, którego nie ma w katalogu wydania " +
                quoted(pages::archive_issue_name(index[static_cast<std::size_t>(issue)])),
            "popraw numery kategorii i programu (liczone od 0)");
    }
  }

  const Categories* archive_model(std::int32_t issue) {
    auto& slot = archive_models_[issue];
    if (!slot) {
      auto model = std::make_unique<DiscModel>(context_.disc);
      try {
        const std::string file =
            pages::archive_catalogue_file(context_.archive_index[static_cast<std::size_t>(issue)]);
        if (!catalogue::load_catalogue(*model, file)) return nullptr;
      } catch (const Error&) {
        return nullptr;
      }
      slot = std::move(model);
    }
    return &slot->model();
  }

  void check_folder(const std::string& argument) {
    const std::string folder = pages::folder_part(argument);
    if (folder.empty()) return;
    if (look_up(context_.disc, folder, EntryKind::AnyEntry).presence == Presence::Missing) {
      warn("folder " + quoted(folder) +
               " nie istnieje na płycie: menu poprosi system o otwarcie "
               "nieistniejącego folderu",
           "popraw ścieżkę (względem katalogu głównego płyty)");
    }
  }

  void check_other(const std::string& href) {
    if (href.starts_with("x:")) {
      error("nieznane polecenie " + quoted(href) + ": menu przekaże je systemowi jak plik",
            "użyj jednego z poleceń: x:dalej, x:powrot, x:newszuk, x:archbufor, x:elementK_P, "
            "x:archelementW_K_P, x:folder_ŚCIEŻKA");
      return;
    }
    if (pages::is_web_address(href)) return;
    const pages::FollowKindResult follow = pages::follows(href);
    if (follow.kind == pages::PageFollow::HtmlFile || follow.kind == pages::PageFollow::Picture) {
      const std::string path =
          pages::resolve_page_path(follow.target, context_.disc.cd_root(), base_);
      report_missing(
          path, follow.kind == pages::PageFollow::HtmlFile ? Severity::Error : Severity::Warning);
      return;
    }
    // Installers and documents are opened from the disc root.
    report_missing(pages::normalise_page_ref(href), Severity::Warning);
  }

  void check_picture(const std::string& src) {
    if (src.empty() || pages::is_web_address(src)) return;
    report_missing(pages::resolve_page_path(src, context_.disc.cd_root(), base_),
                   Severity::Warning);
  }

  void report_missing(const std::string& program_path, Severity severity) {
    const std::string disc_path = disc_relative(context_.disc, program_path);
    const Lookup lookup = look_up(context_.disc, disc_path);
    if (lookup.presence == Presence::Exact) return;
    if (lookup.presence == Presence::OtherCase) {
      warn(quoted(disc_path) + " istnieje tylko jako „" + lookup.found +
               "” (inna wielkość "
               "liter): menu go znajdzie, ale serwer WWW już nie",
           "ujednolić wielkość liter w odnośniku i w nazwie pliku");
      return;
    }
    context_.findings.add(
        file_, place_, severity,
        "odnośnik prowadzi do " + quoted(disc_path) + ", którego nie ma na płycie",
        "popraw ścieżkę; ścieżka zaczynająca się od \\ liczy się od katalogu "
        "głównego płyty");
  }

  CheckContext& context_;
  std::string file_;
  std::string_view bytes_;
  PageSource source_;
  std::string base_;
  const Categories* current_;
  Place place_;
  std::map<std::int32_t, std::unique_ptr<DiscModel>> archive_models_;
};

}  // namespace

void check_page_links(CheckContext& context, const std::string& file, std::string_view bytes,
                      PageSource source, std::string_view base, const Categories* current_issue) {
  LinkCheck(context, file, bytes, source, base, current_issue).run();
}

}  // namespace cdmenu::tool
