/*
 * Keeps the findings of a check in the order they were added and prints them as plain text or as a
 * JSON array. Checks append through add, error and warning; the error counts are worked out anew
 * from the list at each call. Both printers walk the list as it is, without sorting it or dropping
 * duplicates, and take a line number of 0 to mean that the finding has no place.
 */
#include "tool/check/check_findings.hpp"

#include <algorithm>
#include <ostream>

#include "tool/common/json.hpp"

namespace cdmenu::tool {

void Findings::add(std::string file, Place place, Severity severity, std::string message,
                   std::string fix) {
  findings_.push_back({std::move(file), place, severity, std::move(message), std::move(fix)});
}

std::size_t Findings::errors() const {
  return static_cast<std::size_t>(
      std::count_if(findings_.begin(), findings_.end(),
                    [](const Finding& finding) { return finding.severity == Severity::Error; }));
}

std::size_t Findings::errors_in(const std::string& file) const {
  return static_cast<std::size_t>(
      std::count_if(findings_.begin(), findings_.end(), [&](const Finding& finding) {
        // The name is compared as it stands, so a caller has to spell the file exactly as the
        // finding did, with the same case and separators.
        return finding.severity == Severity::Error && finding.file == file;
      }));
}

namespace {

std::string_view severity_word(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

}  // namespace

void print_text(std::ostream& out, const std::vector<Finding>& findings) {
  for (const Finding& finding : findings) {
    out << finding.file;
    if (finding.place.line > 0) out << ":" << finding.place.line << ":" << finding.place.column;
    out << ": " << severity_word(finding.severity) << ": " << finding.message << "\n";
    if (!finding.fix.empty()) out << "    poprawka: " << finding.fix << "\n";
  }
}

void print_json(std::ostream& out, const std::vector<Finding>& findings) {
  out << "[";
  bool first = true;
  for (const Finding& finding : findings) {
    JsonBuilder item;
    item.utf8("file", finding.file);
    if (finding.place.line > 0) {
      item.number("line", finding.place.line).number("column", finding.place.column);
    } else {
      item.raw("line", "null").raw("column", "null");
    }
    item.utf8("severity", severity_word(finding.severity))
        .utf8("message", finding.message)
        .utf8("fix", finding.fix);
    out << (first ? "\n  " : ",\n  ") << item.str();
    first = false;
  }
  // With no findings the bracket closes at once and the output is "[]"; otherwise the closing
  // bracket gets a line of its own.
  out << (first ? "]\n" : "\n]\n");
}

}  // namespace cdmenu::tool
