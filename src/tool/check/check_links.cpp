/*
 * Walks the tags of one page and reports addresses that the menu could not follow or load.
 * check_page_links makes a LinkCheck for the page, and its run() passes a tag first to
 * check_loads, for what the web engine fetches by itself, and then its link attributes to
 * check_href or check_picture. Addresses of files end in report_missing, which compares them with
 * the disc. The position of a finding travels in the member place_, so it has to be set before a
 * check that may report. The archive index has to be in the context beforehand, or links into the
 * archive are judged against an empty one.
 */
#include "tool/check/check_links.hpp"

#include <map>
#include <memory>

#include "pages/archive_pages.hpp"
#include "pages/link_commands.hpp"
#include "pages/page_loads.hpp"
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
using pages::LoadedAs;
using pages::PageLoad;
using Categories = std::vector<catalogue::kategoria>;

// A "%" starts a macro when a letter, an underscore or a byte from 0x80 up follows it, which takes
// in the Polish letters of Windows-1250. "a%20b.htm" holds no macro, because a digit follows, so
// that link is still checked in a template. A "%" at the very end is read as if a space came after
// it, which keeps the look ahead inside the value.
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

// Page text is Windows-1250 while the text of a finding is UTF-8, so an address taken from the
// page goes through shown() before it enters a message.
std::string quoted(std::string_view cp1250) {
  return "„" + shown(cp1250) + "”";
}

// The check of one page. It keeps a view of the page's bytes, a reference to the context and a
// pointer to the current issue, so these have to outlive it; the file name and the base are
// copied.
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
    const std::vector<HtmlTag> tags = scan_tags(bytes_);
    for (std::size_t i = 0; i < tags.size(); ++i) {
      const HtmlTag& tag = tags[i];
      if (tag.closing) continue;
      check_loads(tag);
      if (tag.name == "style") {
        // The style sheet's text runs from the end of the <style> tag to the next tag the scan
        // found, normally the closing one, or to the end of the page when no tag follows.
        const std::size_t end = i + 1 < tags.size() ? tags[i + 1].begin : bytes_.size();
        check_style_text(bytes_.substr(tag.end, end - tag.end), tag.end);
      }
      for (const HtmlAttribute& attribute : tag.attributes) {
        if (!attribute.has_value || !is_link_attribute(tag.name, attribute.name)) continue;
        if (source_ == PageSource::Template && holds_macro(attribute.value)) continue;
        // error() and warn() take the position from place_ and not from an argument, so it is set
        // before the checks below. It points at the attribute's value, not at the tag.
        place_ = place_at(bytes_, attribute.value_begin);
        // A clicked address may be a link command or lead to the web without a finding; a
        // picture's address may not, so the two go by different rules.
        if (pages::is_clicked_link(tag.name, attribute.name)) {
          check_href(attribute.value);
        } else {
          check_picture(tag.name, attribute.value);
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

  // What the web engine loads from a page besides the pictures the view rewrites: style
  // sheets and other <link> loads, the base of relative addresses, picture sets, SVG pictures,
  // and the addresses in styles.
  void check_loads(const HtmlTag& tag) {
    // At this point place_ may still hold the position of an earlier address. The offset is
    // therefore handed on, and check_load sets place_ itself once it has something to report.
    for (const HtmlAttribute& attribute : tag.attributes) {
      if (!attribute.has_value) continue;
      if (source_ == PageSource::Template && holds_macro(attribute.value)) continue;
      const std::size_t at = attribute.value_begin;
      const std::string& name = attribute.name;
      if (tag.name == "base" && name == "href") {
        check_load(attribute.value, LoadedAs::Other, at);
      } else if (name == "srcset") {
        // srcset_urls gives back the addresses without their offsets, so a finding about any
        // candidate points at the start of the whole srcset value.
        for (const std::string& candidate : srcset_urls(attribute.value)) {
          check_load(candidate, LoadedAs::Picture, at);
        }
      } else if ((tag.name == "image" || tag.name == "feimage") &&
                 (name == "href" || name == "xlink:href")) {
        check_load(attribute.value, LoadedAs::Picture, at);
      } else if ((tag.name == "object" && name == "data") ||
                 (tag.name == "use" && name == "href")) {
        check_load(attribute.value, LoadedAs::Other, at);
      } else if (name == "style") {
        check_style_text(attribute.value, at, SpotsOf::Attribute);
      }
    }
  }

  enum class SpotsOf { Text, Attribute };

  // The addresses of a style: url(...) and @import "...". In a <style> element each is reported
  // where it stands; in a style attribute, at the attribute's value.
  void check_style_text(std::string_view css, std::size_t offset, SpotsOf spots = SpotsOf::Text) {
    // With offset 200 and "URL(" found at 10 the address begins at 14, so a finding stands at byte
    // 214 of the page for a <style> element and at byte 200 for a style attribute.
    const auto at = [&](std::size_t within) {
      return spots == SpotsOf::Text ? offset + within : offset;
    };
    // The search runs on an upper-case copy to ignore case, but the addresses are cut from css by
    // the same positions. That holds only as long as text::upper gives one byte for each byte.
    const std::string upper = text::upper(std::string(css));
    for (std::size_t found = upper.find("URL("); found != std::string::npos;
         found = upper.find("URL(", found + 4)) {
      const std::size_t begin = found + 4;
      // An unclosed "url(" makes find return npos; the minimum turns that into the end of the
      // style, so the rest of the text is taken as the address.
      const std::size_t end = std::min(css.find(')', begin), css.size());
      check_load(unquoted(css.substr(begin, end - begin)), LoadedAs::Picture, at(begin));
    }
    for (std::size_t found = upper.find("@IMPORT"); found != std::string::npos;
         found = upper.find("@IMPORT", found + 7)) {
      std::size_t begin = found + 7;
      while (begin < css.size() && (css[begin] == ' ' || css[begin] == '\t' || css[begin] == '\r' ||
                                    css[begin] == '\n')) {
        ++begin;
      }
      // An @import followed by url(...) has no quote here and is passed over, since the loop above
      // has already taken its address.
      if (begin >= css.size() || (css[begin] != '"' && css[begin] != '\'')) continue;
      // Looks for the same quote character that opened the address, so an apostrophe inside double
      // quotes does not end it. Without a closing quote the address runs to the end of the style.
      const std::size_t end = std::min(css.find(css[begin], begin + 1), css.size());
      check_load(std::string(css.substr(begin + 1, end - begin - 1)), LoadedAs::Other, at(begin));
    }
  }

  // Strips spaces, tabs and both kinds of quotes from each end in whatever mix they come, without
  // pairing the quotes: ' "a.png" ' becomes a.png. A value made of nothing else becomes empty.
  static std::string unquoted(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '"' ||
                              value.front() == '\'' || value.front() == '\t')) {
      value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '"' || value.back() == '\'' ||
                              value.back() == '\t')) {
      value.remove_suffix(1);
    }
    return std::string(value);
  }

  // The addresses of a srcset: each candidate's first word, candidates parted by commas.
  static std::vector<std::string> srcset_urls(std::string_view srcset) {
    std::vector<std::string> urls;
    std::size_t at = 0;
    while (at < srcset.size()) {
      while (at < srcset.size() &&
             (srcset[at] == ' ' || srcset[at] == ',' || srcset[at] == '\t' || srcset[at] == '\n')) {
        ++at;
      }
      std::size_t end = at;
      while (end < srcset.size() && srcset[end] != ' ' && srcset[end] != '\t' &&
             srcset[end] != '\n') {
        ++end;
      }
      // A URL may hold commas (data:); a trailing one ends the candidate.
      std::string url(srcset.substr(at, end - at));
      if (!url.empty() && url.back() == ',') url.pop_back();
      if (!url.empty()) urls.push_back(std::move(url));
      at = std::min(srcset.find(',', end), srcset.size());
    }
    return urls;
  }

  // A load the page asks for, by the page view's rule of what a page may load.
  void check_load(const std::string& url, LoadedAs as, std::size_t at) {
    // Only the rule of what may be loaded is applied here. An allowed address returns at once,
    // with no look at whether the file is on the disc.
    const PageLoad load = pages::page_load(url, as);
    if (load == PageLoad::Allowed) return;
    place_ = place_at(bytes_, at);
    report_load(url, load);
  }

  // Turns the verdict of pages::page_load into a warning; the advice is the same for each reason.
  // The caller must have set place_: check_load does so itself, and for check_picture run() has
  // done it.
  void report_load(const std::string& url, PageLoad load) {
    const std::string fix = "skopiuj plik na płytę i podaj jego ścieżkę względną";
    switch (load) {
      case PageLoad::Online:
        warn("strona wczytywałaby " + quoted(url) +
                 " z sieci: menu tego nie wczyta, bo widok stron nie łączy się z siecią",
             fix);
        return;
      case PageLoad::LocalFile:
        warn(quoted(url) +
                 " to adres file://: menu go nie wczyta, bo widok stron czyta tylko pliki płyty",
             fix);
        return;
      case PageLoad::Refused:
        warn("menu nie wczyta " + quoted(url) +
                 ": widok stron wczytuje tylko pliki płyty (obrazki i czcionki także jako data:)",
             fix);
        return;
      case PageLoad::Allowed:
        return;
    }
  }

  void check_href(const std::string& href) {
    // An empty address or a bare "#" anchor names neither a command nor a file, so there is
    // nothing to look for.
    if (href.empty() || href.front() == '#') return;
    const pages::Link link = pages::classify_link(href);
    switch (link.command) {
      case LinkCommand::Dalej:
        // Without a loaded current issue nothing is said, because the first category is not known.
        // The test for an empty list has to come before front(), which is undefined on an empty
        // vector.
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

  // Checks the form first and the range after it, and stops at the first fault, so one link gives
  // at most one finding. "x:element0_2" means category 0 and program 2, which fits when there is
  // at least one category and the first holds three programs or more.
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
    // The form can be judged without a catalogue, the numbers cannot.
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

  // Works like check_element with the issue number in front. That number is a line of the archive
  // index counted from 0, so "x:archelement1_0_2" needs an index of at least two lines before its
  // category 0 and program 2 are looked up in that issue's catalogue.
  void check_archive_element(const std::string& href, const std::string& argument) {
    std::int32_t issue = 0;
    std::int32_t c = 0;
    std::int32_t e = 0;
    try {
      // All three numbers are read before any is compared, so a malformed last number is reported
      // as a wrong form even when the issue is out of range as well.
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
    // The order of the tests matters: the category has to be proved in range before it is used to
    // reach its programs.
    if (c < 0 || static_cast<std::size_t>(c) >= issue_model->size() || e < 0 ||
        static_cast<std::size_t>(e) >=
            (*issue_model)[static_cast<std::size_t>(c)].elements.size()) {
      error("odnośnik " + quoted(href) + " wskazuje program, którego nie ma w katalogu wydania " +
                quoted(pages::archive_issue_name(index[static_cast<std::size_t>(issue)])),
            "popraw numery kategorii i programu (liczone od 0)");
    }
  }

  // Loads an archived catalogue at its first use and keeps it for the page's later links. The
  // issue must already be known to lie within the index. The slot is filled only after a
  // successful load, so null means the catalogue could not be read, and the next link to that
  // issue tries again. The returned pointer stays valid as long as this LinkCheck, because the map
  // owns each model through a unique_ptr.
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

  // An argument without a folder is accepted as it is. Of the lookup's results only a missing
  // folder or a path leaving the disc is reported; a difference in letter case passes here, unlike
  // in report_missing.
  void check_folder(const std::string& argument) {
    const std::string folder = pages::folder_part(argument);
    if (folder.empty()) return;
    const Lookup lookup = look_up(context_.disc, folder, EntryKind::AnyEntry);
    if (report_leaving_disc(folder, lookup)) return;
    if (lookup.presence == Presence::Missing) {
      warn("folder " + quoted(folder) +
               " nie istnieje na płycie: menu poprosi system o otwarcie "
               "nieistniejącego folderu",
           "popraw ścieżkę (względem katalogu głównego płyty)");
    }
  }

  void check_other(const std::string& href) {
    // The known commands have been taken out by check_href, so an address that still starts with
    // "x:" is an unknown one. It is caught first, or it would be looked up as a file name.
    if (href.starts_with("x:")) {
      error("nieznane polecenie " + quoted(href) + ": menu przekaże je systemowi jak plik",
            "użyj jednego z poleceń: x:dalej, x:powrot, x:newszuk, x:archbufor, x:elementK_P, "
            "x:archelementW_K_P, x:folder_ŚCIEŻKA");
      return;
    }
    if (pages::is_web_address(href)) return;
    const pages::FollowKindResult follow = pages::follows(href);
    // Pages and pictures are resolved against base_, so the same relative address can lead to
    // different files on different pages.
    if (follow.kind == pages::PageFollow::HtmlFile || follow.kind == pages::PageFollow::Picture) {
      const std::string path =
          pages::resolve_page_path(follow.target, context_.disc.cd_root(), base_);
      // A missing page is an error, a missing picture only a warning.
      report_missing(
          path, follow.kind == pages::PageFollow::HtmlFile ? Severity::Error : Severity::Warning);
      return;
    }
    // Installers and documents are opened from the disc root.
    report_missing(pages::normalise_page_ref(href), Severity::Warning);
  }

  // A picture the view rewrites to the disc by its path rules, or a <link> (style sheet,
  // preload) that the web engine loads as written.
  void check_picture(std::string_view tag, const std::string& src) {
    if (src.empty()) return;
    // A <link> first has to pass the rule for loads; only an allowed one goes on to be looked up
    // on the disc.
    if (tag == "link") {
      const PageLoad load = pages::page_load(src, LoadedAs::Other);
      if (load != PageLoad::Allowed) return report_load(src, load);
    }
    if (pages::is_web_address(src)) {
      warn("obrazek " + quoted(src) +
               " leży w sieci: menu go nie wczyta, bo widok stron nie łączy się z siecią",
           "skopiuj obrazek na płytę i podaj jego ścieżkę względną");
      return;
    }
    report_missing(pages::resolve_page_path(src, context_.disc.cd_root(), base_),
                   Severity::Warning);
  }

  // Reports a path that leads off the disc, as an error whatever severity the caller had in mind.
  // True means the finding has been made and the caller should stop, so that the same link is not
  // reported twice.
  bool report_leaving_disc(std::string_view disc_path, const Lookup& lookup) {
    const std::optional<LeavingDisc> leaving = leaving_disc(context_.disc, disc_path, lookup);
    if (leaving) error(leaving->message, leaving->fix);
    return leaving.has_value();
  }

  // The given severity is used only when the file is missing altogether. An exact match says
  // nothing, and a name that differs only in letter case is a warning even for a link to a page
  // that would be an error if missing.
  void report_missing(const std::string& program_path, Severity severity) {
    const std::string disc_path = disc_relative(context_.disc, program_path);
    const Lookup lookup = look_up(context_.disc, disc_path);
    if (report_leaving_disc(disc_path, lookup)) return;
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
  // Where the next finding will be reported; overwritten for each address that is checked.
  Place place_;
  // The archived catalogues loaded so far, by issue number counted from 0; a null entry stands for
  // a load that failed.
  std::map<std::int32_t, std::unique_ptr<DiscModel>> archive_models_;
};

}  // namespace

// A new LinkCheck serves each page, so archived catalogues are kept for one page and loaded again
// for the next.
void check_page_links(CheckContext& context, const std::string& file, std::string_view bytes,
                      PageSource source, std::string_view base, const Categories* current_issue) {
  LinkCheck(context, file, bytes, source, base, current_issue).run();
}

}  // namespace cdmenu::tool
