#pragma once
// The text pieces of the archive pages: the licence and issue options of
// cdmenu\archiwum.tmpl, the reading of an archive index line, and the fixed pieces of the
// results page. The search itself (search_catalogue, the catalogue loads) is not here.
// Every text is Windows-1250.

#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::platform {
class DiscFs;
}

namespace cdmenu::pages {

class TemplateHolder;

// Macro 0: for every entry k (from 0, "dowolna" included) "<option value=\"k\">" + entry,
// joined without separators and without closing tags.
std::string licence_options(const std::vector<std::string>& entries);

// An archive index line: the issue's name is the text before the first ";" (the whole line
// when there is none), the base name the text after it (empty when there is none).
std::string archive_issue_name(std::string_view line);
std::string archive_issue_base(std::string_view line);
// "cdmenu\archiwum\" + base + ".xml", relative to the disc root (for load_catalogue).
std::string archive_catalogue_file(std::string_view line);

// Macro 1: "<option value=\"0\">dowolnym", then for every line (index n - 1) whose catalogue
// cd_root + "\cdmenu\archiwum\" + base + ".xml" exists now, "<option value=\"n\">" + name.
// Missing issues are left out; the others keep their numbers.
std::string issue_options(const std::vector<std::string>& archive_index,
                          const platform::DiscFs& disc);

// show_archive_page steps 2 to 4: loads cdmenu\archiwum.tmpl WITHOUT clearing, sets macro 0 to
// the licence options, then builds the issue options and sets macro 1. The caller checks for
// an empty index first, applies view_full and expands. Errors propagate.
void fill_archive_search_template(TemplateHolder& holder, const platform::DiscFs& disc,
                                  const std::vector<std::string>& licence_entries,
                                  const std::vector<std::string>& archive_index);

// Results page, item 1: "<font color=\"#aaaaaa\" size=\"+2\"><b>ARCHIWUM</b></font><br>".
std::string archive_title();

// Results page, items 2 (Trailing::Breaks, followed by "<br><br>") and 4 (Trailing::None):
// the dark red bar with the links "x:powrot" and "x:newszuk".
enum class Trailing { None, Breaks };
std::string archive_link_bar(Trailing trailing);

// The heading over one issue's hits when one issue is searched:
// "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>" + name + "</b></font><br>".
std::string single_issue_heading(std::string_view issue_name);
// The same when all issues are searched, with its closing tags in this order:
// "<font size=\"+2\" color=\"#dddddd\">   &nbsp;<b>" + name + "</font></b><br>".
std::string all_issues_heading(std::string_view issue_name);

}  // namespace cdmenu::pages
