/*
 * Builds the HTML pieces of the archive pages as strings and fills the search form's template with
 * two option lists. An index line is cut at its first semicolon into a displayed name and a file
 * base; the base leads to a catalogue path, and an issue is offered only if that file is on the
 * disc. The headings and the link bar are fixed markup round an inserted name or none.
 */
#include "pages/archive_pages.hpp"

#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"

namespace cdmenu::pages {

namespace {

constexpr std::string_view kArchiveTemplate = "cdmenu\\archiwum.tmpl";
constexpr std::string_view kArchiveFolder = "cdmenu\\archiwum\\";

// The label goes in unchanged, so it must already be in the page's encoding.
std::string option(std::size_t value, std::string_view label) {
  std::string out = "<option value=\"" + std::to_string(value) + "\">";
  out += label;
  return out;
}

// The link bar without its trailing breaks; the source is UTF-8, the page Windows-1250.
const std::string& link_bar() {
  // Converted on the first call and kept; later calls share the same string.
  static const std::string bar = text::from_utf8(
      R"(<table cellspacing="1" cellpadding="3" bgcolor="#880000" border="0"><tr><td> &nbsp;)"
      R"(<a href="x:powrot"><font color="#ffffff">powrót do bieżącego wydania</font></a> </td>)"
      R"(<td> &nbsp;<a href="x:newszuk"><font color="#ffffff">nowe wyszukiwanie</font></a> </td>)"
      R"(</tr></table>)",
      text::Unmappable::Fail);
  return bar;
}

// Leaves font and b open, so each heading built on it must close both.
constexpr std::string_view kIssueHeadingStart = R"(<font size="+2" color="#dddddd">   &nbsp;<b>)";

}  // namespace

std::string licence_options(const std::vector<std::string>& entries) {
  std::string out;
  for (std::size_t k = 0; k < entries.size(); ++k) out += option(k, entries[k]);
  return out;
}

std::string archive_issue_name(std::string_view line) {
  // Without a semicolon find gives npos and substr takes the whole line.
  return std::string(line.substr(0, line.find(';')));
}

std::string archive_issue_base(std::string_view line) {
  const std::size_t at = line.find(';');
  // Only the first semicolon divides: "A;b;c" has the name "A" and the base "b;c".
  return at == std::string_view::npos ? std::string() : std::string(line.substr(at + 1));
}

std::string archive_catalogue_file(std::string_view line) {
  return std::string(kArchiveFolder) + archive_issue_base(line) + ".xml";
}

std::string issue_options(const std::vector<std::string>& archive_index,
                          const platform::DiscFs& disc) {
  // Value 0 is taken by the choice of any issue, so index lines count from 1.
  std::string out = option(0, "dowolnym");
  for (std::size_t i = 0; i < archive_index.size(); ++i) {
    const std::string& line = archive_index[i];
    // The catalogue path is relative, so the disc root goes in front for the check. Skipping a
    // line does not renumber the rest: if the second of three is absent, the values are 0, 1 and
    // 3, and value - 1 still finds the line in archive_index.
    if (!disc.file_exists(disc.cd_root() + "\\" + archive_catalogue_file(line))) continue;
    out += option(i + 1, archive_issue_name(line));
  }
  return out;
}

void fill_archive_search_template(TemplateHolder& holder, const platform::DiscFs& disc,
                                  const std::vector<std::string>& licence_entries,
                                  const std::vector<std::string>& archive_index) {
  const std::string licences = licence_options(licence_entries);
  holder.load_file(disc, kArchiveTemplate);
  holder.set_value(0, licences);
  // The disc is searched anew on every call, with one existence check per index line.
  holder.set_value(1, issue_options(archive_index, disc));
}

std::string archive_title() {
  return R"(<font color="#aaaaaa" size="+2"><b>ARCHIWUM</b></font><br>)";
}

std::string archive_link_bar(Trailing trailing) {
  // The sum is a new string, so the shared bar stays without breaks.
  return trailing == Trailing::Breaks ? link_bar() + "<br><br>" : link_bar();
}

std::string single_issue_heading(std::string_view issue_name) {
  std::string out(kIssueHeadingStart);
  out += issue_name;
  out += "</b></font><br>";
  return out;
}

// Differs from single_issue_heading only in closing font before b; merging the two would change
// the markup of one.
std::string all_issues_heading(std::string_view issue_name) {
  std::string out(kIssueHeadingStart);
  out += issue_name;
  out += "</font></b><br>";
  return out;
}

}  // namespace cdmenu::pages
