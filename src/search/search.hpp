#pragma once
// The search over the catalogue the model holds, by a piece of the program's name (and, on
// request, of its teaser and description) and by licence, and the search button's decision
// of what to search for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "pages/template_holder.hpp"

namespace cdmenu::platform {
class DiscFs;
}

namespace cdmenu::search {

enum class Descriptions { NameOnly, NamesAndDescriptions };

// Where a hit links to: the program page of the current issue ("x:element" c "_" e) or of a
// past issue ("x:archelement" i "_" c "_" e), written as LinkForm::Current or
// LinkForm::Archive{i}.
class LinkForm {
 public:
  struct Archive {
    std::int32_t issue;  // the issue's line in the archive index, from 0
  };
  static const LinkForm Current;

  // Implicit, so that a query can say `.links = LinkForm::Archive{i}`.
  LinkForm(Archive archive) : archive_issue_(archive.issue) {}  // NOLINT

  // The link target of program `element` of category `category`.
  std::string target(std::size_t category, std::size_t element) const;
  std::optional<std::int32_t> archive_issue() const { return archive_issue_; }

  friend bool operator==(const LinkForm&, const LinkForm&) = default;

 private:
  LinkForm() = default;

  std::optional<std::int32_t> archive_issue_;
};
inline const LinkForm LinkForm::Current{};

std::ostream& operator<<(std::ostream& out, const LinkForm& links);

struct SearchQuery {
  // "*" alone selects every program; anywhere else "*" is an ordinary character. The callers
  // never pass an empty pattern (an empty one would be found in every name).
  std::string pattern;
  // The licence entry's text that a program's `status` must equal exactly; nothing for any
  // licence.
  std::optional<std::string> licence = std::nullopt;
  Descriptions descriptions = Descriptions::NameOnly;
  LinkForm links = LinkForm::Current;

  friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

// The hits of the query in catalogue order, each the hit template cdmenu\szukaj.tmpl
// expanded with the link target, the name and the teaser, under a heading for every run of
// hits from categories of the same name; the no-hit text when nothing matches. Loads the
// template into the holder (without clearing it first): FileOpenError when it is missing,
// ListIndexError when it has fewer than three macros and there is a hit.
std::string search_catalogue(pages::TemplateHolder& holder, const platform::DiscFs& disc,
                             const std::vector<catalogue::kategoria>& categories,
                             const SearchQuery& query);
// The bytes of cdmenu\szukaj.tmpl; FileOpenError when it cannot be read.
std::string read_hit_template(const platform::DiscFs& disc);

// What a search of one catalogue gives: the text search_catalogue returns, and the values
// of the last hit expanded, which the holder keeps afterwards.
struct HitValues {
  std::string link;
  std::string name;
  std::string teaser;
};
struct CatalogueHits {
  std::string text;
  std::optional<HitValues> last_hit;
};
// search_catalogue with the hit template's bytes read already (read_hit_template), for a
// search of many catalogues that reads the file once.
CatalogueHits find_hits(pages::TemplateHolder& holder, std::string_view hit_template,
                        const std::vector<catalogue::kategoria>& categories,
                        const SearchQuery& query);
// Leaves the holder as the search that found `hits` with this hit template left it.
void restore_holder(pages::TemplateHolder& holder, std::string_view hit_template,
                    const CatalogueHits& hits);

// "Nie znalazłem wyników pasujących do podanego wzorca.<br><br>"
std::string no_hits_text();
// The heading over the hits of a category.
std::string category_heading(std::string_view category_name);

// ---- the search button ---------------------------------------------------------------------

// The button shows this message and does nothing else.
struct ShowMessage {
  std::string text;

  friend bool operator==(const ShowMessage&, const ShowMessage&) = default;
};

// The button searches for this pattern and licence (nothing: any licence).
struct RunSearch {
  std::string pattern;
  std::optional<std::string> licence;

  friend bool operator==(const RunSearch&, const RunSearch&) = default;
};

using SearchRequest = std::variant<ShowMessage, RunSearch>;

std::ostream& operator<<(std::ostream& out, const ShowMessage& request);
std::ostream& operator<<(std::ostream& out, const RunSearch& request);
std::ostream& operator<<(std::ostream& out, const SearchRequest& request);

// What the search button does with the search strip: the search text exactly as typed, the
// index of the selected licence entry (-1 when none is selected, as after typing) and the
// licence box's text. licence_entries are the box's entries, entry 0 being "dowolna" (any
// licence). Typed text equal to an entry counts as that entry; other typed text counts as
// "dowolna". An empty search text searches for "*" when a licence is chosen, and gives the
// "no criteria" message otherwise. ListIndexError for an index below -1 or beyond the
// entries.
SearchRequest decide_search(std::string_view text, int licence_index, std::string_view licence_text,
                            const std::vector<std::string>& licence_entries);

}  // namespace cdmenu::search
