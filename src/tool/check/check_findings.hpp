#pragma once
// The findings of `cdmenu-tool check`: what is wrong, where, how bad, and how to fix it, and
// the two ways they are printed (one line each, or a JSON list).

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace cdmenu::tool {

// An error makes the disc behave otherwise than its editor meant, or stops a load; a warning
// is something the menu handles gracefully.
enum class Severity { Error, Warning };

// A place in a file, both counted from 1; 0 when the finding has no place.
struct Place {
  int line = 0;
  int column = 0;
};

struct Finding {
  std::string file;  // as the editor finds it under the disc root: UTF-8, "/" separators
  Place place;
  Severity severity = Severity::Error;
  std::string message;  // UTF-8
  std::string fix;      // UTF-8, one line
};

class Findings {
 public:
  void add(std::string file, Place place, Severity severity, std::string message, std::string fix);
  void error(const std::string& file, Place place, std::string message, std::string fix) {
    add(file, place, Severity::Error, std::move(message), std::move(fix));
  }
  void warning(const std::string& file, Place place, std::string message, std::string fix) {
    add(file, place, Severity::Warning, std::move(message), std::move(fix));
  }

  const std::vector<Finding>& all() const { return findings_; }
  std::size_t errors() const;
  std::size_t errors_in(const std::string& file) const;

 private:
  std::vector<Finding> findings_;
};

// "FILE:LINE:COLUMN: error: TEXT" (FILE: alone without a place), then the fix on its own
// line, indented, so that tools reading compiler output take the first line as the finding.
void print_text(std::ostream& out, const std::vector<Finding>& findings);
// [{"file", "line", "column", "severity", "message", "fix"}, ...]; line and column are null
// for a finding without a place.
void print_json(std::ostream& out, const std::vector<Finding>& findings);

}  // namespace cdmenu::tool
