#pragma once
// The start page: the two columns of featured programs and the filling of
// cdmenu\start.tmpl. Pure text builders: the caller (TForm1) owns the model, the view mode
// and the page view, reloads the catalogue from view_full, expands the holder and shows the
// page.

#include <string>
#include <vector>

#include "catalogue/catalogue.hpp"

namespace cdmenu::platform {
class DiscFs;
}

namespace cdmenu::pages {

class TemplateHolder;

// The two columns of featured programs, without their tables. Both empty when nothing is
// featured.
struct StartColumns {
  std::string a;  // position 0: the 2nd, 4th, ... featured program
  std::string b;  // position 1: the 1st, 3rd, 5th, ... featured program

  friend bool operator==(const StartColumns&, const StartColumns&) = default;
};

// One row of a featured program: c is its category index, e its index within the category,
// both written in decimal. Catalogue texts go in unescaped.
std::string start_row(const catalogue::element& program, int c, int e);

// Walks the categories and their programs in order, skipping programs whose `hit` is false;
// the featured programs are counted across categories, odd-numbered ones (1st, 3rd, ...) go
// to column B, even-numbered ones to column A.
StartColumns build_start_columns(const std::vector<catalogue::kategoria>& categories);

// "<table cellpadding=5 cellspacing=0>" + column + "</table>".
std::string column_table(const std::string& column);

// Loads cdmenu\start.tmpl into the holder WITHOUT clearing it first, then gives position 0
// the table of column A and position 1 the table of column B. FileOpenError (holder
// unchanged) and ListIndexError (position 0 possibly already set) propagate. The caller
// expands.
void fill_start_template(TemplateHolder& holder, const platform::DiscFs& disc,
                         const StartColumns& columns);

}  // namespace cdmenu::pages
