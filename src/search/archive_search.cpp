#include "search/archive_search.hpp"

#include <optional>
#include <string_view>

#include "pages/archive_pages.hpp"
#include "text/errors.hpp"
#include "text/numbers.hpp"

namespace cdmenu::search {
namespace {

// ---- the search ----------------------------------------------------------------------------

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
std::optional<std::string> search_issue(ArchiveSearchHost& host, std::int32_t issue,
                                        SearchQuery query) {
  host.set_archive_issue(issue);
  const std::string& line = host.archive_index()[static_cast<std::size_t>(issue)];
  catalogue::CatalogueHost& model = host.catalogue_host();
  if (!catalogue::load_catalogue(model, pages::archive_catalogue_file(line))) return std::nullopt;
  query.links = LinkForm::Archive{issue};
  return search_catalogue(host.holder(), model.disc(), model.categories(), query);
}

std::string search_one_issue(ArchiveSearchHost& host, std::int32_t issue,
                             const SearchQuery& query) {
  const auto hits = search_issue(host, issue, query);
  if (!hits || !has_hits(*hits)) return {};
  const std::string& line = host.archive_index()[static_cast<std::size_t>(issue)];
  return pages::single_issue_heading(pages::archive_issue_name(line)) + *hits;
}

std::string search_all_issues(ArchiveSearchHost& host, const SearchQuery& query) {
  std::string page;
  const std::size_t count = host.archive_index().size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto issue = static_cast<std::int32_t>(i);
    auto hits = search_issue(host, issue, query);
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
  page += form.issue == 0 ? search_all_issues(host, query)
                          : search_one_issue(host, form.issue - 1, query);
  page += pages::archive_link_bar(pages::Trailing::None);
  return page;
}

}  // namespace cdmenu::search
