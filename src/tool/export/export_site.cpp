/*
 * Builds the whole exported site in memory from a disc: finished pages by export path, and for
 * each copied file the place it is read from. SiteBuilder loads the current catalogue, the
 * licences and the archive, plans the names of the generated pages, and then frames and rewrites
 * them one by one. The rewriting calls back into the builder as its SiteMap, which can queue
 * further disc pages and folder listings, and build() works until that queue is empty. Trouble
 * with the current issue or a template stops the export, while missing link targets and past
 * issues that do not load become notes.
 */
#include "tool/export/export_site.hpp"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "pages/archive_pages.hpp"
#include "pages/program_page.hpp"
#include "pages/start_page.hpp"
#include "pages/template_holder.hpp"
#include "search/archive_search.hpp"
#include "search/search.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/lines.hpp"
#include "tool/common/check_paths.hpp"
#include "tool/common/disc_model.hpp"
#include "tool/common/export_html.hpp"
#include "tool/export/export_frame.hpp"
#include "tool/export/export_links.hpp"

namespace cdmenu::tool {
namespace {

namespace fs = std::filesystem;
using catalogue::kategoria;

// Disc paths start at the disc root and use backslashes, unlike export paths, which use "/".
constexpr std::string_view kCatalogue = "cdmenu\\index.xml";
constexpr std::string_view kLicences = "cdmenu\\licencje.txt";
constexpr std::string_view kArchiveIndex = "cdmenu\\archiwum\\index.d";
constexpr std::string_view kFont = "cdmenu\\MyriadPro-BoldCond.otf";
constexpr std::string_view kStaticPages[] = {"cdmenu\\pomoc.html", "cdmenu\\redakcja.html",
                                             "cdmenu\\wydanie.html"};
// The sizes on the program pages are written as on a Polish system.
constexpr text::NumberSeparators kPolishSeparators{',', '\xA0'};

// Titles and search entries stay Windows-1250 like the page texts they join; add_page converts the
// finished page to UTF-8.
std::string cp(std::string_view utf8) {
  return text::from_utf8(utf8);
}

// Entries count from 1, so callers pass the index plus one. Blank lines get no page but keep their
// number: with the second line blank, the pages are licencja-1.html and licencja-3.html.
std::string licence_page_path(std::size_t entry) {
  return "licencja-" + std::to_string(entry) + ".html";
}

// An export path that stays inside the web site's folder.
bool stays_inside(std::string_view path) {
  // Refuses an empty path, one starting with "/", and one with a part that is exactly "..". A name
  // that merely begins with dots, as in "a/..b", is accepted.
  if (path.empty() || path.front() == '/') return false;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (path.substr(at, end - at) == "..") return false;
    at = end + 1;
  }
  return true;
}

// The archive search as the menu runs it, over the past issues' catalogues.
class ArchiveHost : public search::ArchiveSearchHost {
 public:
  // The index is kept by reference and must outlive the host, while the licence entries are the
  // host's own. The host also has its own DiscModel, so what the search loads through it leaves
  // the builder's models alone.
  ArchiveHost(const platform::DiscFs& disc, const std::vector<std::string>& index,
              std::vector<std::string> licence_entries)
      : model_(disc), index_(index), entries_(std::move(licence_entries)) {}

  catalogue::CatalogueHost& catalogue_host() override { return model_; }
  // The issue number can be ignored because an archive program link carries the number in its own
  // argument.
  void set_archive_issue(std::int32_t) override {}
  const std::vector<std::string>& archive_index() const override { return index_; }
  const std::vector<std::string>& licence_entries() const override { return entries_; }
  pages::TemplateHolder& holder() override { return holder_; }

 private:
  DiscModel model_;
  const std::vector<std::string>& index_;
  std::vector<std::string> entries_;
  pages::TemplateHolder holder_;
};

// Used for a single build. Queued pages hold a pointer to the builder, so it must stay in place
// until the queue is empty.
class SiteBuilder : public SiteMap {
 public:
  explicit SiteBuilder(const platform::DiscFs& disc) : disc_(disc), current_(disc) {}

  // The order matters. Planning needs the catalogue, licences and past issues already loaded, and
  // each page needs the plan, because the frame takes its licence and archive links from it and
  // links to generated pages are checked against it.
  Site build() {
    load_current_issue();
    read_licences();
    load_archive();
    plan_generated_pages();
    build_start_page();
    build_program_pages();
    build_licence_pages();
    build_archive_pages();
    // These go through the same queue as linked disc pages. One that is missing from the disc is
    // passed over here, and one already linked from an earlier page is not queued twice.
    for (const std::string_view page : kStaticPages) disc_page(std::string(page));
    while (!pending_.empty()) {
      // The entry is moved out and removed before the page is built, because building it can
      // append new entries to the same queue.
      Pending page = std::move(pending_.front());
      pending_.pop_front();
      const PageText text = page.text();
      add_page(page.spot, text.title, text.body, std::nullopt);
    }
    // Hands the site over without copying it, which leaves the builder's own site used up.
    return std::move(site_);
  }

  // ---- SiteMap ----------------------------------------------------------------------------

  std::optional<std::string> command_page(const pages::Link& link) override {
    // A link argument that is no number raises ConversionError. Such a link counts as leading
    // nowhere, so one bad link in a page does not stop the export.
    try {
      switch (link.command) {
        case pages::LinkCommand::Dalej:
          // The first program of the first category; there is no answer if that category has no
          // programs.
          return program_page(0, 0);
        case pages::LinkCommand::Powrot:
          return std::string(kStartPagePath);
        case pages::LinkCommand::Newszuk:
        case pages::LinkCommand::ArchBufor:
          // Both commands lead to the one archive page, which exists only if at least one past
          // issue was loaded.
          return has_archive_page_ ? std::optional<std::string>(kArchivePagePath) : std::nullopt;
        case pages::LinkCommand::Element: {
          const pages::ElementRef ref = pages::parse_element_argument(link.argument);
          return program_page(ref.c, ref.e);
        }
        case pages::LinkCommand::ArchElement:
          return archive_program_page(pages::archive_issue_of(link.argument),
                                      pages::category_of(link.argument),
                                      pages::program_of(link.argument));
        default:
          return std::nullopt;
      }
    } catch (const ConversionError&) {
      return std::nullopt;
    }
  }

  std::optional<std::string> site_page(std::string_view export_path) override {
    // Only planned names are accepted, so the frame cannot link to a page that will not be built.
    if (planned_.count(std::string(export_path))) return std::string(export_path);
    return std::nullopt;
  }

  // Answers with the page's path at once, though the page itself is built later from the queue.
  std::optional<std::string> disc_page(const std::string& disc_path) override {
    if (look_up(disc_, disc_path).presence == Presence::Missing) return std::nullopt;
    const std::string path = display_path(disc_, disc_path);
    if (!stays_inside(path)) return std::nullopt;
    // insert reports whether the name is new. Only the first request queues the page, so pages
    // that link to each other in a circle do not keep the queue from emptying.
    if (planned_.insert(path).second) {
      // The base is the page's own place on the disc, so that relative links in it are resolved
      // from there and not from the disc root.
      const std::string base = disc_.cd_root() + "\\" + disc_path;
      // The path is captured by value, since the caller's string may be gone when the page is
      // built.
      pending_.push_back({{path, base}, [this, disc_path] { return read_disc_page(disc_path); }});
    }
    return path;
  }

  std::optional<std::string> folder_page(const std::string& disc_folder) override {
    if (disc_folder.empty() || !disc_.directory_exists(disc_folder)) return std::nullopt;
    const std::string key = display_path(disc_, disc_folder);
    // Keyed by the displayed path, so a folder that was asked for before gets the page it already
    // has.
    if (const auto known = folders_.find(key); known != folders_.end()) return known->second;
    // Numbered in the order of first requests: with no folder known yet the page is folder-1.html,
    // the next one folder-2.html.
    const std::string path = "folder-" + std::to_string(folders_.size() + 1) + ".html";
    folders_[key] = path;
    planned_.insert(path);
    // The listing is read from the disc only when its turn comes. Its base is the disc root, which
    // suits the listing's links, as they start there.
    pending_.push_back({{path, disc_.cd_root()}, [this, disc_folder] {
                          return PageText{cp("Folder ") + disc_folder, folder_listing(disc_folder)};
                        }});
    return path;
  }

  // Records the copy and answers with its path. Repeated requests set the same entry again, so a
  // file linked from many pages is copied once.
  std::optional<std::string> file(const std::string& disc_path) override {
    if (disc_path.empty()) return std::nullopt;
    if (!disc_.file_exists(disc_path)) {
      note_left_out(disc_path);
      return std::nullopt;
    }
    const std::string path = display_path(disc_, disc_path);
    // A path already planned as a page gets no copy, which would otherwise claim the same place in
    // the site.
    if (!stays_inside(path) || planned_.count(path)) return std::nullopt;
    site_.copies[path] = disc_.resolve(disc_path);
    return path;
  }

  std::string disc_path_of(const std::string& program_path) const override {
    std::string path = disc_relative(disc_, program_path);
    // A path from the disc root ("\cdmenu\x.gif" opened by the shell) is a disc path too.
    while (!path.empty() && (path.front() == '\\' || path.front() == '/')) path.erase(0, 1);
    return path;
  }

  const std::string& cd_root() const override { return disc_.cd_root(); }

  void note(const std::string& text) override { site_.notes.push_back(text); }

  // Tells once of a disc path that is there but is no regular file or folder inside the disc.
  void note_left_out(const std::string& disc_path) {
    std::string why;
    if (!disc_.confined_path(disc_path)) {
      why = "prowadzi poza płytę";
    } else if (disc_.entry_exists(disc_path) && !disc_.directory_exists(disc_path)) {
      why = "nie jest zwykłym plikiem";
    } else {
      return;  // missing: the pages say so themselves
    }
    const std::string shown = text::to_utf8(disc_relative(disc_, disc_path));
    // The set remembers the paths already told of, so a target linked from a hundred pages gives
    // one note.
    if (left_out_.insert(shown).second) note("pominięty " + shown + ": " + why);
  }

 private:
  struct PageText {
    std::string title;
    std::string body;
  };
  // A page found while others were rewritten, built when its turn comes.
  struct Pending {
    PageSpot spot;
    // Called once, from build(). It reads the disc at that moment, so the content of waiting pages
    // is not held in memory.
    std::function<PageText()> text;
  };

  // Runs a page builder; what stops it stops the export, naming the page.
  template <class Build>
  std::string built(std::string_view page, Build build) {
    // The page name is meant for the editor and is UTF-8, so the error's own text is converted
    // before the two are joined.
    try {
      return build();
    } catch (const Error& e) {
      throw ExportError(std::string(page) + ": " + text::to_utf8(e.text()) +
                        " (cdmenu-tool check pokaże przyczynę)");
    }
  }

  void load_current_issue() {
    built("katalog cdmenu/index.xml", [&] {
      if (!catalogue::load_catalogue(current_, kCatalogue)) {
        throw ExportError("brak katalogu cdmenu/index.xml: to nie jest płyta z menu");
      }
      // built() returns a string, so a step that has no text to give returns an empty one.
      return std::string();
    });
    caption_ = current_.caption();
    issue_label_ = current_.issue_label();
  }

  // A disc without the file simply has no licences. Blank lines are kept, because the number of a
  // licence page is its line number.
  void read_licences() {
    if (!disc_.file_exists(kLicences)) return;
    licences_ =
        text::split_lines(built("cdmenu/licencje.txt", [&] { return disc_.read_file(kLicences); }));
  }

  // The position in the index is the issue's number in links and page names. A skipped issue
  // leaves a gap instead of moving the others: with the second of three entries unreadable,
  // issues_ holds 0 and 2.
  void load_archive() {
    if (!disc_.file_exists(kArchiveIndex)) return;
    archive_index_ = text::split_lines(
        built("cdmenu/archiwum/index.d", [&] { return disc_.read_file(kArchiveIndex); }));
    for (std::size_t i = 0; i < archive_index_.size(); ++i) {
      // Each issue gets a model of its own, because all of them are needed again when the pages
      // are planned and built.
      auto model = std::make_unique<DiscModel>(disc_);
      const std::string file = pages::archive_catalogue_file(archive_index_[i]);
      // Unlike the current catalogue, a past one that is missing or faulty costs only its own
      // pages: a note is left and the loop goes on.
      try {
        if (!catalogue::load_catalogue(*model, file)) {
          note("archiwum: brak katalogu " + text::to_utf8(file) + ", wydanie pominięte");
          continue;
        }
      } catch (const Error& e) {
        note("archiwum: katalog " + text::to_utf8(file) + " się nie wczytuje (" +
             text::to_utf8(e.text()) + "), wydanie pominięte");
        continue;
      }
      issues_[i] = std::move(model);
    }
  }

  // Enters the names of all generated pages before the first one is built, so that an early page
  // can link to a later one. It also settles the licence links and the archive flag that each
  // frame repeats.
  void plan_generated_pages() {
    planned_.insert(std::string(kStartPagePath));
    const auto& categories = current_.model();
    for (std::size_t c = 0; c < categories.size(); ++c) {
      for (std::size_t e = 0; e < categories[c].elements.size(); ++e) {
        planned_.insert(program_page_path(c, e));
      }
    }
    for (std::size_t k = 0; k < licences_.size(); ++k) {
      if (licences_[k].empty()) continue;
      planned_.insert(licence_page_path(k + 1));
      licence_links_.push_back({licence_page_path(k + 1), licences_[k]});
    }
    has_archive_page_ = !issues_.empty();
    if (has_archive_page_) planned_.insert(std::string(kArchivePagePath));
    for (const auto& [i, model] : issues_) {
      const auto& issue = model->model();
      for (std::size_t c = 0; c < issue.size(); ++c) {
        for (std::size_t e = 0; e < issue[c].elements.size(); ++e) {
          planned_.insert(archive_program_page_path(i, c, e));
        }
      }
    }
  }

  // Takes signed numbers because they come from link arguments. Negative ones are refused before
  // the casts to unsigned, and an index past the end gives nothing.
  std::optional<std::string> program_page(std::int64_t c, std::int64_t e) const {
    const auto& categories = current_.model();
    if (c < 0 || e < 0 || static_cast<std::size_t>(c) >= categories.size() ||
        static_cast<std::size_t>(e) >= categories[static_cast<std::size_t>(c)].elements.size()) {
      return std::nullopt;
    }
    return program_page_path(static_cast<std::size_t>(c), static_cast<std::size_t>(e));
  }

  std::optional<std::string> archive_program_page(std::int64_t i, std::int64_t c,
                                                  std::int64_t e) const {
    if (i < 0 || c < 0 || e < 0) return std::nullopt;
    // An issue that was skipped on loading has no entry here, so links to its programs lead
    // nowhere.
    const auto issue = issues_.find(static_cast<std::size_t>(i));
    if (issue == issues_.end()) return std::nullopt;
    const auto& categories = issue->second->model();
    if (static_cast<std::size_t>(c) >= categories.size() ||
        static_cast<std::size_t>(e) >= categories[static_cast<std::size_t>(c)].elements.size()) {
      return std::nullopt;
    }
    return archive_program_page_path(static_cast<std::size_t>(i), static_cast<std::size_t>(c),
                                     static_cast<std::size_t>(e));
  }

  void build_start_page() {
    const std::string body = built("strona startowa (cdmenu/start.tmpl)", [&] {
      pages::TemplateHolder holder;
      pages::fill_start_template(holder, disc_, pages::build_start_columns(current_.model()));
      return holder.expand();
    });
    // The title is left empty, so the window title shows the issue's caption alone.
    add_page({std::string(kStartPagePath), disc_.cd_root()}, {}, body, std::nullopt);
  }

  void build_program_pages() {
    const auto& categories = current_.model();
    for (std::size_t c = 0; c < categories.size(); ++c) {
      for (std::size_t e = 0; e < categories[c].elements.size(); ++e) {
        const auto& program = categories[c].elements[e];
        const std::string body = built("strona programu (cdmenu/element.tmpl)", [&] {
          pages::TemplateHolder holder;
          pages::fill_program_template(holder, disc_, categories[c], program, kPolishSeparators);
          return holder.expand();
        });
        // The spot makes the frame add the category's program list and the title band, and it
        // marks the chosen category in the bar.
        add_page({program_page_path(c, e), disc_.cd_root()}, program.nazwa, body,
                 ProgramSpot{c, e});
      }
    }
  }

  // A page per licence: what the search button lists for that licence alone.
  void build_licence_pages() {
    for (std::size_t k = 0; k < licences_.size(); ++k) {
      if (licences_[k].empty()) continue;
      const std::string hits = built("wyniki wyszukiwania (cdmenu/szukaj.tmpl)", [&] {
        pages::TemplateHolder holder;
        search::SearchQuery query{"*"};
        // The line from the licence file is passed as it stands, so the search narrows its hits to
        // that text.
        query.licence = licences_[k];
        return search::search_catalogue(holder, disc_, current_.model(), query);
      });
      // The title is used twice: escaped here for the heading, and passed on unescaped because
      // framed_page escapes it itself.
      const std::string title = cp("Licencja: ") + licences_[k];
      const std::string body = "<font color=\"#aaaaaa\" size=\"+2\"><b>" + escape_html(title) +
                               "</b></font><br><br>" + hits;
      add_page({licence_page_path(k + 1), disc_.cd_root()}, title, body, std::nullopt);
    }
  }

  // The archive's index page is the archive search over every past issue with an empty text,
  // which lists every program of every issue; each hit opens its archive program page.
  void build_archive_pages() {
    if (!has_archive_page_) return;
    std::vector<std::string> entries{cp("dowolna")};
    // The licences follow the "dowolna" entry in the order of the file, blank lines included.
    entries.insert(entries.end(), licences_.begin(), licences_.end());
    const std::string body = built("archiwum (cdmenu/szukaj.tmpl)", [&] {
      ArchiveHost host(disc_, archive_index_, entries);
      return search::run_archive_search(host, search::ArchiveForm{});
    });
    add_page({std::string(kArchivePagePath), disc_.cd_root()}, cp("Archiwum"), body, std::nullopt);
    for (const auto& [i, model] : issues_) {
      const auto& issue = model->model();
      // The issue's name goes into the title, since the same program may appear in several issues
      // and the pages would otherwise look alike.
      const std::string issue_name = pages::archive_issue_name(archive_index_[i]);
      for (std::size_t c = 0; c < issue.size(); ++c) {
        for (std::size_t e = 0; e < issue[c].elements.size(); ++e) {
          const auto& program = issue[c].elements[e];
          const std::string page =
              built("strona programu z archiwum (cdmenu/archelement.tmpl)", [&] {
                pages::TemplateHolder holder;
                pages::fill_archive_program_template(holder, disc_, program);
                return holder.expand();
              });
          // No spot is given: c and e count in the past issue, while the frame shows the current
          // one, where they could mean another program or none.
          add_page({archive_program_page_path(i, c, e), disc_.cd_root()},
                   program.nazwa + " (" + issue_name + ")", page, std::nullopt);
        }
      }
    }
  }

  // Only the title and the body of the disc's page are taken, because the frame brings its own
  // head. A page that cannot be read stops the export, with its disc path in the message.
  PageText read_disc_page(const std::string& disc_path) {
    const std::string html =
        built(text::to_utf8(disc_path), [&] { return disc_.read_file(disc_path); });
    return {title_of(html), body_of(html)};
  }

  // The files of a folder of the disc, each linked to its copy; folders are named only.
  std::string folder_listing(const std::string& disc_folder) {
    std::vector<std::pair<std::string, bool>> entries;  // Windows-1250 name, is a folder
    // With an error code, a folder that cannot be opened gives an empty table instead of an
    // exception.
    std::error_code error;
    std::string folder = disc_folder;
    // The name is never empty here, as folder_page refuses an empty one. The trailing backslash
    // lets the file names be appended directly.
    if (folder.back() != '\\') folder += '\\';
    for (const auto& entry : fs::directory_iterator(disc_.resolve(disc_folder), error)) {
      // Only folders and regular files inside the disc: a link out of it or a FIFO is left out.
      const std::string name = text::from_utf8(entry.path().filename().string());
      const bool is_folder = disc_.directory_exists(folder + name);
      if (!is_folder && !disc_.file_exists(folder + name)) {
        note_left_out(folder + name);
        continue;
      }
      entries.emplace_back(name, is_folder);
    }
    // The order of a directory iterator is unspecified, so sorting by name keeps the page the same
    // from one export to the next.
    std::sort(entries.begin(), entries.end());
    std::string body = "<font color=\"#aaaaaa\" size=\"+2\"><b>" + escape_html(folder) +
                       "</b></font><br><br><table cellpadding=\"3\" cellspacing=\"0\">";
    for (const auto& [name, is_folder] : entries) {
      body += "<tr><td>";
      // The link starts at the disc root: folder "programy\edytor\" and name "a.exe" give
      // "\programy\edytor\a.exe". The rewriting then turns it into a link to the copy, or to a
      // framed page if the file is HTML.
      body += is_folder ? escape_html(name) + "\\"
                        : "<a href=\"\\" + escape_html(folder + name) + "\">" + escape_html(name) +
                              "</a>";
      body += "</td></tr>";
    }
    return body + "</table>";
  }

  // All pages end here, generated or from the disc. The frame and the body are joined first and
  // rewritten together, so both follow the same link rules.
  void add_page(const PageSpot& spot, const std::string& title, const std::string& body,
                std::optional<ProgramSpot> program) {
    FrameInput frame;
    frame.title = title;
    frame.caption = caption_;
    frame.issue_label = issue_label_;
    frame.categories = &current_.model();
    frame.program = program;
    frame.licences = licence_links_;
    frame.has_archive = has_archive_page_;
    // Asking for the font also records its copy. If the disc has none, the address stays empty and
    // the other fonts named in the style apply.
    if (const auto font = file(std::string(kFont)))
      frame.font_href = relative_href(spot.export_path, *font);
    // This call can change the builder: pages, folders, copies and notes found through the links
    // are added while it runs.
    const std::string page = rewrite_links(framed_page(frame, body), spot, *this);
    // The conversion comes after the rewriting, which works on Windows-1250, and gives the UTF-8
    // that the frame's meta tag declares.
    site_.pages[spot.export_path] = text::to_utf8(page);
  }

  const platform::DiscFs& disc_;
  DiscModel current_;
  std::string caption_;
  std::string issue_label_;
  std::vector<std::string> licences_;
  std::vector<FrameLink> licence_links_;
  std::vector<std::string> archive_index_;
  // Keyed by the position in archive_index_, with gaps where an issue was skipped.
  std::map<std::size_t, std::unique_ptr<DiscModel>> issues_;
  bool has_archive_page_ = false;
  // Export paths of pages that are built or will be. It answers for site: links, stops a disc page
  // from being queued twice, and keeps file copies off these paths.
  std::set<std::string> planned_;
  std::set<std::string> left_out_;  // disc paths told of, UTF-8
  // From a folder's displayed path to its listing page; its size gives the next page number.
  std::map<std::string, std::string> folders_;
  std::deque<Pending> pending_;
  Site site_;
};

}  // namespace

// Both numbers count from 0, as in the x:element links: category 0, program 2 gives
// program-0-2.html.
std::string program_page_path(std::size_t category, std::size_t program) {
  return "program-" + std::to_string(category) + "-" + std::to_string(program) + ".html";
}

// The issue comes first, by its position in the archive index: issue 1, category 0, program 2
// gives archiwum-1-0-2.html.
std::string archive_program_page_path(std::size_t issue, std::size_t category,
                                      std::size_t program) {
  return "archiwum-" + std::to_string(issue) + "-" + std::to_string(category) + "-" +
         std::to_string(program) + ".html";
}

Site build_site(const platform::DiscFs& disc) {
  // A named object, so that it lives until the whole build has returned, including the pages read
  // late from the queue.
  const platform::DiscFs::ListingScope listings(disc);
  return SiteBuilder(disc).build();
}

}  // namespace cdmenu::tool
