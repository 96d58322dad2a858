#include "search/archive_search.hpp"

#include <optional>
#include <string_view>

#include "pages/archive_pages.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"
#include "text/numbers.hpp"

namespace cdmenu::search {
namespace {

// ---- the search ----------------------------------------------------------------------------

// The model as a catalogue load sees it, with the messages of the loads kept back: an index
// may name hundreds of missing catalogues, and one search shows them in one message, after
// the loads.
class CollectingHost : public catalogue::CatalogueHost {
 public:
  explicit CollectingHost(catalogue::CatalogueHost& model) : model_(model) {}
  CollectingHost(const CollectingHost&) = delete;
  CollectingHost& operator=(const CollectingHost&) = delete;

  // Shows what was kept back, as one message.
  void show_kept() {
    if (kept_.empty()) return;
    model_.show_message(messages::collected(kept_));
    kept_.clear();
  }

  const platform::DiscFs& disc() const override { return model_.disc(); }
  std::vector<catalogue::kategoria>& categories() override { return model_.categories(); }
  void set_issue_label(const std::string& label) override { model_.set_issue_label(label); }
  void set_caption(const std::string& caption) override { model_.set_caption(caption); }
  void reset_selection() override { model_.reset_selection(); }
  void show_message(const std::string& text) override { kept_.push_back(text); }
  int name_width(std::string_view name) override { return model_.name_width(name); }
  int list_panel_width() const override { return model_.list_panel_width(); }
  int row_unit() const override { return model_.row_unit(); }
  void clear_category_pictures() override { model_.clear_category_pictures(); }
  void compose_category_pictures(const catalogue::kategoria& category,
                                 std::string_view label) override {
    model_.compose_category_pictures(category, label);
  }

 private:
  catalogue::CatalogueHost& model_;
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

// The hit text of one issue, or nothing when its catalogue is missing.
std::optional<std::string> search_issue(ArchiveSearchHost& host, CollectingHost& model,
                                        std::int32_t issue, SearchQuery query) {
  host.set_archive_issue(issue);
  const std::string& line = host.archive_index()[static_cast<std::size_t>(issue)];
  if (!catalogue::load_catalogue(model, pages::archive_catalogue_file(line))) return std::nullopt;
  query.links = LinkForm::Archive{issue};
  return search_catalogue(host.holder(), model.disc(), model.categories(), query);
}

std::string search_one_issue(ArchiveSearchHost& host, CollectingHost& model, std::int32_t issue,
                             const SearchQuery& query) {
  const auto hits = search_issue(host, model, issue, query);
  if (!hits || !has_hits(*hits)) return {};
  const std::string& line = host.archive_index()[static_cast<std::size_t>(issue)];
  return pages::single_issue_heading(pages::archive_issue_name(line)) + *hits;
}

std::string search_all_issues(ArchiveSearchHost& host, CollectingHost& model,
                              const SearchQuery& query) {
  std::string page;
  const std::size_t count = host.archive_index().size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto issue = static_cast<std::int32_t>(i);
    auto hits = search_issue(host, model, issue, query);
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
  CollectingHost model(host.catalogue_host());
  try {
    page += form.issue == 0 ? search_all_issues(host, model, query)
                            : search_one_issue(host, model, form.issue - 1, query);
  } catch (...) {
    model.show_kept();
    throw;
  }
  model.show_kept();
  page += pages::archive_link_bar(pages::Trailing::None);
  return page;
}

}  // namespace cdmenu::search
