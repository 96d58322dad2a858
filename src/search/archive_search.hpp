#pragma once
// The archive search: the past issues' catalogues, loaded one after the other into the model
// and searched, and the results page built from their hits.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "search/search.hpp"

namespace cdmenu::search {

// What the archive form submitted.
struct ArchiveForm {
  std::string text;                // `nazwa`: the search text
  std::int32_t licence_index = 0;  // `status`: an entry of the licence box, 0 for any
  std::int32_t issue = 0;          // `wydanie`: 0 for all issues, else archive index + 1
  Descriptions descriptions = Descriptions::NameOnly;  // NamesAndDescriptions with `opis`

  friend bool operator==(const ArchiveForm&, const ArchiveForm&) = default;
};
std::ostream& operator<<(std::ostream& out, const ArchiveForm& form);

// The submitted fields in page order, each name "=" value (a field without "=" is a name
// with an empty value). A field that comes twice counts with its last value; unknown names
// are ignored; names are compared exactly. ConversionError for a `status` or `wydanie` that
// is not an integer.
ArchiveForm parse_archive_form(const std::vector<std::string>& fields);

// The past issues' catalogues read in this session, so that a second search need not read
// them again. Each is kept with what a search reads of it (ModelFields::SearchedOnly), the
// issue label and caption its load set, in order, and the stamp of its file: its place,
// size, modification and status-change times. A file whose stamp changed is read again.
// The hits of the search made last in each issue are kept too, so that the same search made
// again only puts them together. The issue that a search leaves in the model is loaded into
// it whole, its programs' files asked of the disc afresh.
class PastCatalogues {
 public:
  using Stamp = platform::DiscFs::FileStamp;
  // A call of the load on its host, as it came.
  struct IssueLabel {
    std::string text;
  };
  struct Caption {
    std::string text;
  };
  using Call = std::variant<IssueLabel, Caption>;
  // The search made last in an issue, and what it found: the same search made again, with
  // the same hit template, finds the same.
  struct LastSearch {
    SearchQuery query;
    std::string hit_template;
    CatalogueHits hits;
  };
  struct Issue {
    Stamp stamp;
    std::vector<catalogue::kategoria> categories;  // what a search reads of them
    std::vector<Call> calls;
    // Remembered beside what was read; it changes nothing that was read.
    mutable std::shared_ptr<const LastSearch> last_search;
  };

  // The kept issue of the file (its path on this file system), when its stamp is still `stamp`.
  const Issue* find(const std::string& path, const Stamp& stamp) const;
  const Issue& keep(const std::string& path, Issue issue);
  // How many files were read into the keeping (for tests: a second search reads none).
  std::size_t reads() const { return reads_; }

 private:
  std::map<std::string, Issue, std::less<>> issues_;
  std::size_t reads_ = 0;
};

// What the archive search reads and changes in the main window.
class ArchiveSearchHost {
 public:
  virtual ~ArchiveSearchHost() = default;

  // The model that every issue's catalogue is loaded into, and the disc it is read from.
  virtual catalogue::CatalogueHost& catalogue_host() = 0;
  // `archive_issue`: set to an issue's line before its catalogue is loaded.
  virtual void set_archive_issue(std::int32_t issue) = 0;
  // `archive_index`: the lines of cdmenu\archiwum\index.d.
  virtual const std::vector<std::string>& archive_index() const = 0;
  // The licence box's entries, entry 0 being "dowolna".
  virtual const std::vector<std::string>& licence_entries() const = 0;
  // The template holder `HTML`.
  virtual pages::TemplateHolder& holder() = 0;
  // The catalogues kept from earlier searches; none: every search reads every file afresh.
  virtual PastCatalogues* past_catalogues() { return nullptr; }
};

// Searches the issue the form names, or every issue of the index, and returns the whole
// results page. An issue whose catalogue is missing contributes nothing (the catalogue load
// shows its own message). Throws, with the page not built, for a licence or issue number
// beyond its list (ListIndexError, before anything is loaded), a catalogue that cannot be
// read, or a missing hit template.
std::string run_archive_search(ArchiveSearchHost& host, const ArchiveForm& form);

}  // namespace cdmenu::search
