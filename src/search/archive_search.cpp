#include "search/archive_search.hpp"

#include <memory>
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

// Passes every call of a load on to the window's model and writes down those that set what
// the window shows, so that taking the issue from the keeping can make them again. The load
// writes its file checks down here too, to be asked only for the issue the model keeps.
class RecordingHost : public ForwardingHost {
 public:
  RecordingHost(catalogue::CatalogueHost& model, catalogue::ModelFields fields)
      : ForwardingHost(model), fields_(fields) {}

  void set_issue_label(const std::string& label) override {
    calls.emplace_back(PastCatalogues::IssueLabel{label});
    ForwardingHost::set_issue_label(label);
  }
  void set_caption(const std::string& caption) override {
    calls.emplace_back(PastCatalogues::Caption{caption});
    ForwardingHost::set_caption(caption);
  }
  catalogue::FileChecks* later_file_checks() override { return &file_checks; }
  catalogue::ModelFields model_fields() const override { return fields_; }

  std::vector<PastCatalogues::Call> calls;
  catalogue::FileChecks file_checks;

 private:
  catalogue::ModelFields fields_;
};

// Loads an issue whose labels and caption the window has been given already: passes every
// other call on, and writes the file checks down for later.
class CompletingHost : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;

  void set_issue_label(const std::string&) override {}
  void set_caption(const std::string&) override {}
  catalogue::FileChecks* later_file_checks() override { return &file_checks; }

  catalogue::FileChecks file_checks;
};

// Loads the searched issues into the window's model one after the other, as the window
// shows them; an issue kept from an earlier search and unchanged since is not read again.
// What is kept holds only what a search reads, and every issue is searched where it is
// kept; the issue the model holds at the end is loaded into it whole (settle). So the window
// sees the same labels and captions in the same order, and the same model afterwards, as
// when every issue is loaded into it whole. The loads leave the programs' file checks for
// later, and settle asks only those of the issue the model holds.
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
      if (auto found = disc.find_file(disc.cd_root() + "\\" + std::string(file))) {
        path = std::move(found->path);
        stamp = found->stamp;
        if (const PastCatalogues::Issue* issue = kept_->find(path, *stamp)) {
          return take(file, *issue);
        }
      }
    }
    return read(file, path, stamp);
  }

  // The issue loaded last, as it is kept; nothing when it is not kept.
  const PastCatalogues::Issue* kept_issue() const { return pending_; }

  // Completes the model with the issue it is to hold: the issue loaded last from the
  // keeping is loaded into it whole, and the file checks of its programs are answered.
  void settle() {
    if (pending_ != nullptr) {
      pending_ = nullptr;
      load_whole(pending_file_);
    }
    std::exchange(owed_, {}).answer(model_.disc(), model_.categories());
  }

 private:
  const std::vector<catalogue::kategoria>* take(std::string_view file,
                                                const PastCatalogues::Issue& issue) {
    for (const PastCatalogues::Call& call : issue.calls) {
      if (const auto* label = std::get_if<PastCatalogues::IssueLabel>(&call)) {
        model_.set_issue_label(label->text);
      } else if (const auto* caption = std::get_if<PastCatalogues::Caption>(&call)) {
        model_.set_caption(caption->text);
      }
    }
    model_.reset_selection();
    pend(file, issue);
    return &issue.categories;
  }

  const std::vector<catalogue::kategoria>* read(std::string_view file, const std::string& path,
                                                const std::optional<PastCatalogues::Stamp>& stamp) {
    const bool keeps = kept_ != nullptr && stamp.has_value();
    RecordingHost recorder(
        model_, keeps ? catalogue::ModelFields::SearchedOnly : catalogue::ModelFields::All);
    // A load that finds its file replaces the model, also when it then fails; a missing
    // file leaves the model, and so the issue waiting to be loaded whole, as they were.
    bool found = false;
    try {
      found = catalogue::load_catalogue(recorder, file);
    } catch (...) {
      pending_ = nullptr;
      owed_ = std::move(recorder.file_checks);
      if (keeps) {
        // The model is to hold what a whole load completed before it stopped at the same place.
        const std::exception_ptr stop = std::current_exception();
        load_whole(file);
        std::rethrow_exception(stop);
      }
      throw;
    }
    if (!found) return nullptr;
    pending_ = nullptr;
    if (!keeps) {
      owed_ = std::move(recorder.file_checks);
      return &model_.categories();
    }
    // The model moves into the keeping rather than being copied: only the issue loaded last
    // needs to be in the model, and settle loads it whole.
    PastCatalogues::Issue issue{*stamp, std::move(model_.categories()), std::move(recorder.calls),
                                nullptr};
    model_.categories().clear();
    const PastCatalogues::Issue& kept = kept_->keep(path, std::move(issue));
    pend(file, kept);
    return &kept.categories;
  }

  void pend(std::string_view file, const PastCatalogues::Issue& issue) {
    pending_ = &issue;
    pending_file_ = file;
    owed_ = {};
  }

  // Loads the issue whole into the model again, its labels and caption given already. A
  // file that changed since and now stops the load leaves what the load completed.
  void load_whole(std::string_view file) {
    CompletingHost completing(model_);
    try {
      catalogue::load_catalogue(completing, file);
    } catch (const Error&) {
    }
    owed_ = std::move(completing.file_checks);
  }

  catalogue::CatalogueHost& model_;
  PastCatalogues* kept_;
  const PastCatalogues::Issue* pending_ = nullptr;
  std::string pending_file_;
  // The file checks owed to what the model holds.
  catalogue::FileChecks owed_;
};

// A piece of the results page: a text of its own, or the hits kept with an issue (held, so
// that an issue named twice in the index, whose kept hits the second search replaces, cannot
// take them from the page).
struct Piece {
  std::string own;
  std::shared_ptr<const PastCatalogues::LastSearch> kept;

  std::string_view text() const { return kept ? std::string_view(kept->hits.text) : own; }
};

// The hits of the query in an issue, found again unless the issue is kept with the same
// search made last.
Piece search_kept(pages::TemplateHolder& holder, std::string_view hit_template,
                  const PastCatalogues::Issue* kept,
                  const std::vector<catalogue::kategoria>& categories, const SearchQuery& query) {
  if (kept != nullptr && kept->last_search && kept->last_search->query == query &&
      kept->last_search->hit_template == hit_template) {
    restore_holder(holder, hit_template, kept->last_search->hits);
    return Piece{{}, kept->last_search};
  }
  CatalogueHits hits = find_hits(holder, hit_template, categories, query);
  if (kept == nullptr) return Piece{std::move(hits.text), nullptr};
  kept->last_search = std::make_shared<const PastCatalogues::LastSearch>(
      PastCatalogues::LastSearch{query, std::string(hit_template), std::move(hits)});
  return Piece{{}, kept->last_search};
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
std::optional<Piece> search_issue(SearchRun& run, std::int32_t issue, SearchQuery query) {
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
  if (!hits || !has_hits(hits->text())) return {};
  const std::string& line = host.archive_index()[static_cast<std::size_t>(issue)];
  std::string found = pages::single_issue_heading(pages::archive_issue_name(line));
  found += hits->text();
  return found;
}

// The pieces of the page, each issue's hits under its heading. The line breaks after the
// hits cannot make a heading, so they are not looked at.
void search_all_issues(SearchRun& run, const SearchQuery& query, std::vector<Piece>& pieces) {
  ArchiveSearchHost& host = run.host;
  const std::size_t count = host.archive_index().size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto issue = static_cast<std::int32_t>(i);
    std::optional<Piece> hits = search_issue(run, issue, query);
    if (!hits || !has_hits(hits->text())) continue;
    pieces.push_back(
        {pages::all_issues_heading(pages::archive_issue_name(host.archive_index()[i])), nullptr});
    pieces.push_back(std::move(*hits));
    pieces.push_back({"<br><br>", nullptr});
  }
}

// The page in one piece of memory: the hits of a hundred issues can make a megabyte, and a
// page grown piece by piece is copied again at every doubling.
std::string join_pieces(const std::vector<Piece>& pieces) {
  std::size_t size = 0;
  for (const Piece& piece : pieces) size += piece.text().size();
  std::string page;
  page.reserve(size);
  for (const Piece& piece : pieces) page += piece.text();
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

  std::vector<Piece> pieces;
  pieces.push_back(
      {pages::archive_title() + pages::archive_link_bar(pages::Trailing::Breaks), nullptr});
  // The missing files of one search are told in one message, after the loads.
  CollectingHost model(host.catalogue_host());
  // The catalogues lie side by side in one folder: it is looked up once for the search.
  const platform::DiscFs::ListingScope listings(model.disc());
  IssueLoader loader(host, model);
  HitTemplate hit_template(model.disc());
  SearchRun run{host, loader, hit_template};
  try {
    if (form.issue == 0) {
      search_all_issues(run, query, pieces);
    } else {
      pieces.push_back({search_one_issue(run, form.issue - 1, query), nullptr});
    }
  } catch (...) {
    // A search that stops leaves the model holding the issue it loaded last.
    loader.settle();
    model.show_kept();
    throw;
  }
  loader.settle();
  model.show_kept();
  pieces.push_back({pages::archive_link_bar(pages::Trailing::None), nullptr});
  return join_pieces(pieces);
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
