#include "search/archive_search.hpp"

#include <sys/stat.h>

#include <optional>
#include <string_view>
#include <utility>

#include "pages/archive_pages.hpp"
#include "platform/disc_fs.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"
#include "text/numbers.hpp"

namespace cdmenu::search {
namespace {

// ---- the search ----------------------------------------------------------------------------

// Passes every call of a catalogue load on to the window's model; the hosts below change
// what they must of that.
class ForwardingHost : public catalogue::CatalogueHost {
 public:
  explicit ForwardingHost(catalogue::CatalogueHost& model) : model_(model) {}
  ForwardingHost(const ForwardingHost&) = delete;
  ForwardingHost& operator=(const ForwardingHost&) = delete;

  const platform::DiscFs& disc() const override { return model_.disc(); }
  std::vector<catalogue::kategoria>& categories() override { return model_.categories(); }
  void set_issue_label(const std::string& label) override { model_.set_issue_label(label); }
  void set_caption(const std::string& caption) override { model_.set_caption(caption); }
  void reset_selection() override { model_.reset_selection(); }
  void show_message(const std::string& text) override { model_.show_message(text); }
  int name_width(std::string_view name) override { return model_.name_width(name); }
  int list_panel_width() const override { return model_.list_panel_width(); }
  int row_unit() const override { return model_.row_unit(); }
  void clear_category_pictures() override { model_.clear_category_pictures(); }
  void compose_category_pictures(const catalogue::kategoria& category,
                                 std::string_view label) override {
    model_.compose_category_pictures(category, label);
  }

 protected:
  catalogue::CatalogueHost& model() { return model_; }

 private:
  catalogue::CatalogueHost& model_;
};

// The model as a catalogue load sees it, with the messages of the loads kept back: an index
// may name hundreds of missing catalogues, and one search shows them in one message, after
// the loads.
class CollectingHost : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;

  // Shows what was kept back, as one message.
  void show_kept() {
    if (kept_.empty()) return;
    model().show_message(messages::collected(kept_));
    kept_.clear();
  }

  void show_message(const std::string& text) override { kept_.push_back(text); }

 private:
  std::vector<std::string> kept_;
};

// The search's hit text has hits exactly when it holds a heading; the no-hit text has none.
bool has_hits(std::string_view hit_text) {
  return hit_text.find("</font>") != std::string_view::npos;
}

std::optional<std::string> licence_of(const ArchiveSearchHost& host, std::int32_t licence_index) {
  if (licence_index == 0) return std::nullopt;
  const auto& entries = host.licence_entries();
  if (licence_index < 0 || static_cast<std::size_t>(licence_index) >= entries.size()) {
    throw ListIndexError(licence_index);
  }
  return entries[static_cast<std::size_t>(licence_index)];
}

// ---- reading the issues, or taking them from the keeping ----------------------------------

std::int64_t nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The stamp of a regular file, or nothing.
std::optional<PastCatalogues::Stamp> stamp_of(const std::string& fs_path) {
  struct stat st;
  if (fs_path.find('\0') != std::string::npos || ::stat(fs_path.c_str(), &st) != 0 ||
      !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return PastCatalogues::Stamp{
      static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
      static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// Passes every call of a load on to the window's model and writes down those that set what
// the window shows, so that taking the issue from the keeping can make them again. The load
// writes its file checks down here too, to be asked only for the issue the model keeps.
class RecordingHost : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;

  void set_issue_label(const std::string& label) override {
    calls.emplace_back(PastCatalogues::IssueLabel{label});
    ForwardingHost::set_issue_label(label);
  }
  void set_caption(const std::string& caption) override {
    calls.emplace_back(PastCatalogues::Caption{caption});
    ForwardingHost::set_caption(caption);
  }
  void compose_category_pictures(const catalogue::kategoria& category,
                                 std::string_view label) override {
    calls.emplace_back(PastCatalogues::Pictures{category, std::string(label)});
    ForwardingHost::compose_category_pictures(category, label);
  }
  catalogue::FileChecks* later_file_checks() override { return &file_checks; }

  std::vector<PastCatalogues::Call> calls;
  catalogue::FileChecks file_checks;
};

// Loads the searched issues into the window's model one after the other, as the window
// shows them; an issue kept from an earlier search and unchanged since is not read again.
// Every issue is searched where it is kept, and only the issue the model holds at the end is
// copied into it (settle): the window sees the same labels and captions in the same order,
// and the same model afterwards, as when every issue is loaded into it. The loads leave the
// programs' file checks for later, and settle asks only those of the issue the model holds.
class IssueLoader {
 public:
  // model: the window's model, or a host in front of it.
  IssueLoader(ArchiveSearchHost& host, catalogue::CatalogueHost& model)
      : model_(model), kept_(host.past_catalogues()) {}

  // The categories of the issue in `file`, or nothing when the file is missing (the load
  // has shown its message and the model still holds the issue before).
  const std::vector<catalogue::kategoria>* load(std::string_view file) {
    std::string path;
    std::optional<PastCatalogues::Stamp> stamp;
    if (kept_ != nullptr) {
      const platform::DiscFs& disc = model_.disc();
      path = disc.resolve(disc.cd_root() + "\\" + std::string(file));
      stamp = stamp_of(path);
      if (stamp) {
        if (const PastCatalogues::Issue* issue = kept_->find(path, *stamp)) return take(*issue);
      }
    }
    return read(file, path, stamp);
  }

  // The issue loaded last, as it is kept; nothing when it is not kept.
  const PastCatalogues::Issue* kept_issue() const { return pending_; }

  // Completes the model with the issue it is to hold: the issue taken last from the keeping
  // is copied into it with its pictures, and the file checks of its programs are answered.
  void settle() {
    if (pending_ != nullptr) {
      const PastCatalogues::Issue& issue = *std::exchange(pending_, nullptr);
      model_.categories() = issue.categories;
      issue.file_checks.answer(model_.disc(), model_.categories());
      model_.clear_category_pictures();
      for (const PastCatalogues::Call& call : issue.calls) {
        if (const auto* pictures = std::get_if<PastCatalogues::Pictures>(&call)) {
          model_.compose_category_pictures(pictures->category, pictures->label);
        }
      }
    }
    std::exchange(owed_, {}).answer(model_.disc(), model_.categories());
  }

 private:
  const std::vector<catalogue::kategoria>* take(const PastCatalogues::Issue& issue) {
    for (const PastCatalogues::Call& call : issue.calls) {
      if (const auto* label = std::get_if<PastCatalogues::IssueLabel>(&call)) {
        model_.set_issue_label(label->text);
      } else if (const auto* caption = std::get_if<PastCatalogues::Caption>(&call)) {
        model_.set_caption(caption->text);
      }
    }
    model_.reset_selection();
    pending_ = &issue;
    owed_ = {};
    return &issue.categories;
  }

  const std::vector<catalogue::kategoria>* read(std::string_view file, const std::string& path,
                                                const std::optional<PastCatalogues::Stamp>& stamp) {
    RecordingHost recorder(model_);
    // A load that finds its file replaces the model, also when it then fails; a missing
    // file leaves the model, and so the issue waiting to be copied in, as they were.
    bool found = false;
    try {
      found = catalogue::load_catalogue(recorder, file);
    } catch (...) {
      pending_ = nullptr;
      owed_ = std::move(recorder.file_checks);
      throw;
    }
    if (!found) return nullptr;
    pending_ = nullptr;
    if (kept_ == nullptr || !stamp) {
      owed_ = std::move(recorder.file_checks);
      return &model_.categories();
    }
    // The model moves into the keeping rather than being copied: only the issue loaded last
    // needs to be in the model, and settle copies it back.
    PastCatalogues::Issue issue{*stamp, std::move(model_.categories()), std::move(recorder.calls),
                                std::move(recorder.file_checks), std::nullopt};
    model_.categories().clear();
    owed_ = {};
    pending_ = &kept_->keep(path, std::move(issue));
    return &pending_->categories;
  }

  catalogue::CatalogueHost& model_;
  PastCatalogues* kept_;
  const PastCatalogues::Issue* pending_ = nullptr;
  // The file checks owed to what the model holds, when it was loaded in place.
  catalogue::FileChecks owed_;
};

// The hits of the query in an issue, found again unless the issue is kept with the same
// search made last.
std::string search_kept(pages::TemplateHolder& holder, std::string_view hit_template,
                        const PastCatalogues::Issue* kept,
                        const std::vector<catalogue::kategoria>& categories,
                        const SearchQuery& query) {
  if (kept != nullptr && kept->last_search && kept->last_search->query == query &&
      kept->last_search->hit_template == hit_template) {
    restore_holder(holder, hit_template, kept->last_search->hits);
    return kept->last_search->hits.text;
  }
  CatalogueHits hits = find_hits(holder, hit_template, categories, query);
  if (kept == nullptr) return std::move(hits.text);
  kept->last_search = PastCatalogues::LastSearch{query, std::string(hit_template), std::move(hits)};
  return kept->last_search->hits.text;
}

// The hit template, read once for the whole search when the first issue is searched.
class HitTemplate {
 public:
  explicit HitTemplate(const platform::DiscFs& disc) : disc_(disc) {}
  std::string_view bytes() {
    if (!bytes_) bytes_ = read_hit_template(disc_);
    return *bytes_;
  }

 private:
  const platform::DiscFs& disc_;
  std::optional<std::string> bytes_;
};

// What one search works with, issue after issue.
struct SearchRun {
  ArchiveSearchHost& host;
  IssueLoader& loader;
  HitTemplate& hit_template;
};

// The hit text of one issue, or nothing when its catalogue is missing.
std::optional<std::string> search_issue(SearchRun& run, std::int32_t issue, SearchQuery query) {
  ArchiveSearchHost& host = run.host;
  host.set_archive_issue(issue);
  const std::string& line = host.archive_index()[static_cast<std::size_t>(issue)];
  const auto* categories = run.loader.load(pages::archive_catalogue_file(line));
  if (categories == nullptr) return std::nullopt;
  query.links = LinkForm::Archive{issue};
  return search_kept(host.holder(), run.hit_template.bytes(), run.loader.kept_issue(), *categories,
                     query);
}

std::string search_one_issue(SearchRun& run, std::int32_t issue, const SearchQuery& query) {
  ArchiveSearchHost& host = run.host;
  const auto hits = search_issue(run, issue, query);
  if (!hits || !has_hits(*hits)) return {};
  const std::string& line = host.archive_index()[static_cast<std::size_t>(issue)];
  return pages::single_issue_heading(pages::archive_issue_name(line)) + *hits;
}

std::string search_all_issues(SearchRun& run, const SearchQuery& query) {
  ArchiveSearchHost& host = run.host;
  std::string page;
  const std::size_t count = host.archive_index().size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto issue = static_cast<std::int32_t>(i);
    auto hits = search_issue(run, issue, query);
    if (!hits) continue;
    *hits += "<br><br>";
    if (!has_hits(*hits)) continue;
    page += pages::all_issues_heading(pages::archive_issue_name(host.archive_index()[i]));
    page += *hits;
  }
  return page;
}

void check_issue_number(const ArchiveSearchHost& host, std::int32_t issue) {
  if (issue < 0 || static_cast<std::size_t>(issue) > host.archive_index().size()) {
    throw ListIndexError(static_cast<std::int64_t>(issue) - 1);
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ArchiveForm& form) {
  return out << "ArchiveForm{\"" << form.text << "\", status=" << form.licence_index
             << ", wydanie=" << form.issue
             << ", opis=" << (form.descriptions == Descriptions::NamesAndDescriptions) << "}";
}

ArchiveForm parse_archive_form(const std::vector<std::string>& fields) {
  ArchiveForm form;
  for (const std::string& field : fields) {
    const std::size_t separator = field.find('=');
    const std::string_view name = std::string_view(field).substr(0, separator);
    const std::string_view value = separator == std::string::npos
                                       ? std::string_view()
                                       : std::string_view(field).substr(separator + 1);
    if (name == "nazwa") {
      form.text = value;
    } else if (name == "status") {
      form.licence_index = text::str_to_int(value);
    } else if (name == "wydanie") {
      form.issue = text::str_to_int(value);
    } else if (name == "opis") {
      form.descriptions = Descriptions::NamesAndDescriptions;
    }
  }
  return form;
}

std::string run_archive_search(ArchiveSearchHost& host, const ArchiveForm& form) {
  check_issue_number(host, form.issue);
  SearchQuery query;
  // An empty text lists every program of the searched issues, whatever the licence.
  query.pattern = form.text.empty() ? "*" : form.text;
  query.licence = licence_of(host, form.licence_index);
  query.descriptions = form.descriptions;

  std::string page = pages::archive_title() + pages::archive_link_bar(pages::Trailing::Breaks);
  // The missing files of one search are told in one message, after the loads.
  CollectingHost model(host.catalogue_host());
  // The catalogues lie side by side in one folder: it is looked up once for the search.
  const platform::DiscFs::ListingScope listings(model.disc());
  IssueLoader loader(host, model);
  HitTemplate hit_template(model.disc());
  SearchRun run{host, loader, hit_template};
  try {
    page += form.issue == 0 ? search_all_issues(run, query)
                            : search_one_issue(run, form.issue - 1, query);
  } catch (...) {
    // A search that stops leaves the model holding the issue it loaded last.
    loader.settle();
    model.show_kept();
    throw;
  }
  loader.settle();
  model.show_kept();
  page += pages::archive_link_bar(pages::Trailing::None);
  return page;
}

const PastCatalogues::Issue* PastCatalogues::find(const std::string& path,
                                                  const Stamp& stamp) const {
  const auto found = issues_.find(path);
  return found != issues_.end() && found->second.stamp == stamp ? &found->second : nullptr;
}

const PastCatalogues::Issue& PastCatalogues::keep(const std::string& path, Issue issue) {
  ++reads_;
  return issues_.insert_or_assign(path, std::move(issue)).first->second;
}

}  // namespace cdmenu::search
