/*
 * Matches the programs of a loaded catalogue against a query, writes the hits as HTML, and turns
 * the state of the search strip into a request. In find_hits a Matcher tests each program, and
 * every hit is written by setting the holder's macros and expanding the template. The holder is
 * shared state that keeps the last hit's values after a search, so find_hits returns them beside
 * the text and restore_holder can put them back without searching again. decide_search touches
 * neither the holder nor a catalogue.
 */
#include "search/search.hpp"

#include <charconv>
#include <iterator>

#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/messages.hpp"

namespace cdmenu::search {
namespace {

constexpr std::string_view kHitTemplate = "cdmenu\\szukaj.tmpl";
// Written by decide_search and recognised by Matcher, so both ends must keep using this one
// constant.
constexpr std::string_view kEveryProgram = "*";

// Macro positions of the hit template.
constexpr std::size_t kLinkMacro = 0;
constexpr std::size_t kNameMacro = 1;
constexpr std::size_t kTeaserMacro = 2;

// The query with its pattern in capitals, made once for all the programs it is matched with.
class Matcher {
 public:
  explicit Matcher(const SearchQuery& query)
      : query_(query),
        every_program_(query.pattern == kEveryProgram),
        folded_pattern_(text::upper(query.pattern)) {}

  bool is_hit(const catalogue::element& program) const {
    return matches_pattern(program) && matches_licence(program);
  }

 private:
  bool contains(std::string_view text) const {
    return text::find_upper_ci(text, folded_pattern_) != std::string_view::npos;
  }

  bool matches_pattern(const catalogue::element& program) const {
    // Tested first, since "*" would otherwise be looked for as a literal character in the name.
    if (every_program_) return true;
    if (contains(program.nazwa)) return true;
    // One field must hold the whole pattern; a match never spans two of them.
    return query_.descriptions == Descriptions::NamesAndDescriptions &&
           (contains(program.opis) || contains(program.zajawka));
  }

  // The licence must match to the byte: case and trailing blanks count.
  bool matches_licence(const catalogue::element& program) const {
    return !query_.licence || program.status == *query_.licence;
  }

  // A reference, not a copy: the query must outlive the matcher.
  const SearchQuery& query_;
  bool every_program_;
  std::string folded_pattern_;
};

// Sets all three macros for each hit, so no value of the hit before shows through.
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
  // The cast keeps the comparison signed. Against the unsigned size(), -1 would become a huge
  // number and be refused, though it means that nothing is selected.
  if (licence_index < -1 || licence_index >= static_cast<int>(entries.size())) {
    throw ListIndexError(licence_index);
  }
  if (licence_index >= 0) return static_cast<std::size_t>(licence_index);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // Compared to the byte; of equal entries the first counts.
    if (entries[k] == licence_text) return k;
  }
  return std::nullopt;
}

}  // namespace

// The numbers are positions from 0. Category 0, element 12 gives "x:element0_12", and with
// Archive{3} "x:archelement3_0_12".
std::string LinkForm::target(std::size_t category, std::size_t element) const {
  // Built in one text: a search makes one for every hit.
  std::string target = archive_issue_ ? "x:archelement" : "x:element";
  const auto append_number = [&target](auto number) {
    // The longest number, a 64-bit size_t, has 20 digits, so to_chars cannot run out of room. It
    // writes no terminating zero, hence the append up to `end`.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    target.append(digits, end);
  };
  if (archive_issue_) {
    append_number(*archive_issue_);
    target += '_';
  }
  append_number(category);
  target += '_';
  append_number(element);
  return target;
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

std::string read_hit_template(const platform::DiscFs& disc) {
  return disc.read_file(kHitTemplate);
}

std::string search_catalogue(pages::TemplateHolder& holder, const platform::DiscFs& disc,
                             const std::vector<catalogue::kategoria>& categories,
                             const SearchQuery& query) {
  return find_hits(holder, read_hit_template(disc), categories, query).text;
}

CatalogueHits find_hits(pages::TemplateHolder& holder, std::string_view hit_template,
                        const std::vector<catalogue::kategoria>& categories,
                        const SearchQuery& query) {
  // Loaded even if nothing will match; restore_holder repeats this for a search without hits.
  holder.load_text(hit_template);
  const Matcher matcher(query);
  bool any_hit = false;
  std::string result;
  // Starts empty, so hits of a nameless first category get no heading, and a category
  // sharing the name of the last one with hits shares its heading.
  std::string_view last_heading;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    const catalogue::kategoria& category = categories[c];
    for (std::size_t e = 0; e < category.elements.size(); ++e) {
      const catalogue::element& program = category.elements[e];
      if (!matcher.is_hit(program)) continue;
      // Reached only for a hit, so a category without hits gets no heading and does not part two
      // categories of the same name around it.
      if (category.nazwa != last_heading) {
        result += category_heading(category.nazwa);
        // A view into the category's own name, valid because the categories do not change during
        // the loop.
        last_heading = category.nazwa;
      }
      // Positions in the whole catalogue, not counts of hits, so the link still names the right
      // program when others were skipped.
      result += expand_hit(holder, query.links.target(c, e), program);
      any_hit = true;
    }
  }
  // Asks whether there is text, not whether there was a hit: hits that expand to nothing under a
  // nameless category also give the no-hit text. That is why any_hit is kept apart.
  CatalogueHits hits{result.empty() ? no_hits_text() : std::move(result), std::nullopt};
  if (any_hit) {
    // Read only after a hit, when expand_hit has set these three macros.
    hits.last_hit = HitValues{*holder.macro_value(kLinkMacro), *holder.macro_value(kNameMacro),
                              *holder.macro_value(kTeaserMacro)};
  }
  return hits;
}

void restore_holder(pages::TemplateHolder& holder, std::string_view hit_template,
                    const CatalogueHits& hits) {
  holder.load_text(hit_template);
  // Without a hit, find_hits set no macro either, so loading the template is all there is to
  // repeat.
  if (!hits.last_hit) return;
  holder.set_value(kLinkMacro, hits.last_hit->link);
  holder.set_value(kNameMacro, hits.last_hit->name);
  holder.set_value(kTeaserMacro, hits.last_hit->teaser);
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

// With the entries "dowolna" and "GPL", an empty text and index 1 give the pattern "*" with
// licence "GPL"; "gra" and index 0 give "gra" with any licence; an empty text, index -1 and an
// unknown licence text give the message.
SearchRequest decide_search(std::string_view text, int licence_index, std::string_view licence_text,
                            const std::vector<std::string>& licence_entries) {
  const auto entry = chosen_licence_entry(licence_index, licence_text, licence_entries);
  std::optional<std::string> licence;
  // Entry 0 and no entry at all both leave the licence unset.
  if (entry && *entry > 0) licence = licence_entries[*entry];
  // The text is not trimmed, so a single blank counts as text and is searched for.
  if (!text.empty()) return RunSearch{std::string(text), licence};
  // An empty text lets the licence alone select, but only when there is one.
  if (!licence) return ShowMessage{messages::no_search_criteria()};
  return RunSearch{std::string(kEveryProgram), licence};
}

}  // namespace cdmenu::search
