#include "search/search.hpp"

#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"

namespace cdmenu::search {
namespace {

constexpr std::string_view kHitTemplate = "cdmenu\\szukaj.tmpl";
constexpr std::string_view kEveryProgram = "*";

// Macro positions of the hit template.
constexpr std::size_t kLinkMacro = 0;
constexpr std::size_t kNameMacro = 1;
constexpr std::size_t kTeaserMacro = 2;

bool matches_pattern(const catalogue::element& program, const SearchQuery& query) {
  if (query.pattern == kEveryProgram) return true;
  if (text::contains_ci(program.nazwa, query.pattern)) return true;
  return query.descriptions == Descriptions::NamesAndDescriptions &&
         (text::contains_ci(program.opis, query.pattern) ||
          text::contains_ci(program.zajawka, query.pattern));
}

// The licence must match to the byte: case and trailing blanks count.
bool matches_licence(const catalogue::element& program, const SearchQuery& query) {
  return !query.licence || program.status == *query.licence;
}

bool is_hit(const catalogue::element& program, const SearchQuery& query) {
  return matches_pattern(program, query) && matches_licence(program, query);
}

std::string expand_hit(pages::TemplateHolder& holder, const std::string& link,
                       const catalogue::element& program) {
  holder.set_value(kLinkMacro, link);
  holder.set_value(kNameMacro, program.nazwa);
  holder.set_value(kTeaserMacro, program.zajawka);
  return holder.expand();
}

// The licence entry the user means: the selected one, or, when none is selected, the entry
// the typed text names. Nothing stands for any licence.
std::optional<std::size_t> chosen_licence_entry(int licence_index, std::string_view licence_text,
                                                const std::vector<std::string>& entries) {
  if (licence_index < -1 || licence_index >= static_cast<int>(entries.size())) {
    throw ListIndexError(licence_index);
  }
  if (licence_index >= 0) return static_cast<std::size_t>(licence_index);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k] == licence_text) return k;
  }
  return std::nullopt;
}

}  // namespace

std::string LinkForm::target(std::size_t category, std::size_t element) const {
  const std::string position = std::to_string(category) + "_" + std::to_string(element);
  if (archive_issue_) return "x:archelement" + std::to_string(*archive_issue_) + "_" + position;
  return "x:element" + position;
}

std::ostream& operator<<(std::ostream& out, const LinkForm& links) {
  if (const auto issue = links.archive_issue()) return out << "LinkForm::Archive{" << *issue << "}";
  return out << "LinkForm::Current";
}

std::string no_hits_text() {
  return text::from_utf8("Nie znalazłem wyników pasujących do podanego wzorca.<br><br>");
}

std::string category_heading(std::string_view category_name) {
  return "<font color=\"#880000\" size=\"+1\"><b>&raquo; " + std::string(category_name) +
         "</b></font><br>";
}

std::string search_catalogue(pages::TemplateHolder& holder, const platform::DiscFs& disc,
                             const std::vector<catalogue::kategoria>& categories,
                             const SearchQuery& query) {
  holder.load_file(disc, kHitTemplate);
  std::string result;
  // Starts empty, so hits of a nameless first category get no heading, and a category
  // sharing the name of the last one with hits shares its heading.
  std::string_view last_heading;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    const catalogue::kategoria& category = categories[c];
    for (std::size_t e = 0; e < category.elements.size(); ++e) {
      const catalogue::element& program = category.elements[e];
      if (!is_hit(program, query)) continue;
      if (category.nazwa != last_heading) {
        result += category_heading(category.nazwa);
        last_heading = category.nazwa;
      }
      result += expand_hit(holder, query.links.target(c, e), program);
    }
  }
  return result.empty() ? no_hits_text() : result;
}

std::ostream& operator<<(std::ostream& out, const ShowMessage& request) {
  return out << "ShowMessage{\"" << request.text << "\"}";
}

std::ostream& operator<<(std::ostream& out, const RunSearch& request) {
  out << "RunSearch{\"" << request.pattern << "\", ";
  if (request.licence) return out << "licence \"" << *request.licence << "\"}";
  return out << "any licence}";
}

std::ostream& operator<<(std::ostream& out, const SearchRequest& request) {
  std::visit([&out](const auto& alternative) { out << alternative; }, request);
  return out;
}

SearchRequest decide_search(std::string_view text, int licence_index, std::string_view licence_text,
                            const std::vector<std::string>& licence_entries) {
  const auto entry = chosen_licence_entry(licence_index, licence_text, licence_entries);
  std::optional<std::string> licence;
  if (entry && *entry > 0) licence = licence_entries[*entry];
  if (!text.empty()) return RunSearch{std::string(text), licence};
  // An empty text lets the licence alone select, but only when there is one.
  if (!licence) return ShowMessage{messages::no_search_criteria()};
  return RunSearch{std::string(kEveryProgram), licence};
}

}  // namespace cdmenu::search
