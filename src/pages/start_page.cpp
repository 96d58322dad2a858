/*
 * Lays out the featured programs as two columns of table rows and puts them into the start
 * template. build_start_columns makes the rows through start_row and returns them bare;
 * fill_start_template adds the surrounding tables when it sets the positions.
 */
#include "pages/start_page.hpp"

#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"

namespace cdmenu::pages {

namespace {

constexpr std::string_view kStartTemplate = "cdmenu\\start.tmpl";

// Category 2, program 5 gives "x:element2_5"; the underscore keeps the two numbers apart.
std::string element_link(int c, int e) {
  return "x:element" + std::to_string(c) + "_" + std::to_string(e);
}

}  // namespace

std::string start_row(const catalogue::element& program, int c, int e) {
  const std::string link = element_link(c, e);
  std::string row = "<tr><td>";
  if (program.has_icon) {
    row += R"(<img align="left" src="\)";
    row += program.sciezka;
    row += R"(\ikona.jpg" border="0">)";
  }
  row += R"(<a href=")" + link + R"("><font size="+1"><b>)";
  row += program.nazwa;
  row += "</b></font></a><br>";
  row += program.zajawka;
  row += R"(<br><div align="right"><a href=")" + link + R"("></a></div></td></tr>)";
  return row;
}

StartColumns build_start_columns(const std::vector<catalogue::kategoria>& categories) {
  StartColumns columns;
  std::size_t featured = 0;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    const auto& programs = categories[c].elements;
    for (std::size_t e = 0; e < programs.size(); ++e) {
      // A skipped program still advances e, so the link carries the index in elements, not a rank
      // among the featured.
      if (!programs[e].hit) continue;
      ++featured;
      // The count is already raised here, so the first hit is 1 and goes to b; of three hits, b
      // gets two.
      std::string& column = featured % 2 == 1 ? columns.b : columns.a;
      column += start_row(programs[e], static_cast<int>(c), static_cast<int>(e));
    }
  }
  return columns;
}

std::string column_table(const std::string& column) {
  return "<table cellpadding=5 cellspacing=0>" + column + "</table>";
}

void fill_start_template(TemplateHolder& holder, const platform::DiscFs& disc,
                         const StartColumns& columns) {
  holder.load_file(disc, kStartTemplate);
  holder.set_value(0, column_table(columns.a));
  holder.set_value(1, column_table(columns.b));
}

}  // namespace cdmenu::pages
