/*
 * Puts together the complete HTML document around a page body. framed_page writes the head with
 * the style and the disc's font, then the logo strip, the category bar, the program list and title
 * band when a program is given, the body and the bottom links. The helpers only read the
 * FrameInput and return strings, so their order in the page is decided in framed_page alone. The
 * result still holds x: commands, disc paths and site: addresses that a browser cannot follow, so
 * it has to pass through rewrite_links before it is saved.
 */
#include "tool/export/export_frame.hpp"

#include "nav/category_bar.hpp"
#include "nav/program_list.hpp"
#include "pages/program_page.hpp"
#include "text/cp1250.hpp"
#include "tool/common/export_html.hpp"
#include "tool/export/export_links.hpp"

namespace cdmenu::tool {
namespace {

using catalogue::kategoria;

// The menu's colours: the strips' dark grey, the labels' light grey; the page view's margins
// and font; the logo strip's label at x 202, y 7 in the disc's font. The marks "@...@" take
// the menu's measures (style()).
constexpr std::string_view kStyle = R"(
body { margin: 0; background: #ffffff; font: 10pt Arial, "Liberation Sans", sans-serif; }
a { text-decoration: none; color: #0000ff; }
#logo { position: relative; height: 40px; background: #5b5b5b; overflow: hidden; }
#logo img { display: block; }
#logo span { position: absolute; left: 202px; top: 3px; color: #ffffff;
  font: 26px "MyriadPro-BoldCond", "Liberation Sans Narrow", sans-serif; white-space: nowrap; }
#pasek { background: #5b5b5b; padding: 3px 0 0 @FIRST@px; border-bottom: 1px solid #000000;
  white-space: nowrap; overflow: hidden; }
#pasek a { display: inline-block; width: @BUTTON@px; margin-right: 2px; padding: 7px 0 6px 4px;
  border-radius: 6px 6px 0 0; color: #ffffff; font: bold 16px "MyriadPro-BoldCond",
  "Liberation Sans Narrow", sans-serif; opacity: 0.8; }
#pasek a.wybrana { opacity: 1; }
#uklad { border-collapse: collapse; width: 100%; }
#uklad td { vertical-align: top; padding: 0; }
#lista { width: @LIST@px; background: #f4f4f4; }
#lista div.kategoria { margin: 10px 0 4px 8px; padding: 7px 8px; color: #ffffff;
  border-radius: 7px; font: 19px "MyriadPro-BoldCond", "Liberation Sans Narrow", sans-serif; }
#lista a { display: block; padding: 2px 8px 2px 14px; color: #000000; font-size: @POINTS@pt;
  border-bottom: 1px solid #f0f0f0; }
#lista a.wybrany { background: #ffffff; font-weight: bold; }
#tytul { margin: 7px 10px 0 10px; padding: 6px 10px; color: #ffffff; border-radius: 7px;
  font: 21px "MyriadPro-BoldCond", "Liberation Sans Narrow", sans-serif; }
#tytul a { color: #ffffff; font: 12px Arial, sans-serif; }
#tytul .nastepny { float: right; }
#strona { padding: 5px 10px; }
#dol { background: #5b5b5b; padding: 5px 10px; margin-top: 10px; }
#dol a { color: #aaaaaa; font: bold 12px Arial, sans-serif; margin-right: 18px; }
#dol a:hover { color: #ffffff; }
)";

// The button's width less its left padding and right margin, so that buttons follow each
// other at the category bar's step.
constexpr int kButtonPaddingAndMargin = 6;

// The style with the menu's own measures: the bar's first button and button step, the
// program list's width and font size.
std::string style() {
  // Works on a copy of the constant text, since each mark is replaced in place by the decimal
  // digits of its measure.
  std::string css(kStyle);
  const auto put = [&](std::string_view mark, int value) {
    // The search resumes where the digits were put, which finds further uses of the mark and ends
    // because digits hold no "@".
    for (std::size_t at = css.find(mark); at != std::string::npos; at = css.find(mark, at)) {
      css.replace(at, mark.size(), std::to_string(value));
    }
  };
  put("@FIRST@", nav::kFirstButtonLeft);
  // The style gives a button 4px of left padding and 2px of right margin, so a step of 100 would
  // leave a width of 94.
  put("@BUTTON@", nav::kButtonStep - kButtonPaddingAndMargin);
  put("@LIST@", nav::kListWidth);
  put("@POINTS@", nav::kListFontPoints);
  return css;
}

// Literals in the source are UTF-8 but the page is Windows-1250, so a literal with Polish letters
// has to pass through here before it joins the page.
std::string cp(std::string_view utf8) {
  return text::from_utf8(utf8);
}

std::string colour_of(const kategoria& category) {
  return "#" + pages::colour_hex(category.kolor);
}

// Both numbers count from 0: category 0 and its third program give "x:element0_2". The rewriting
// parses the same form back into a page name.
std::string element_link(std::size_t c, std::size_t e) {
  return "x:element" + std::to_string(c) + "_" + std::to_string(e);
}

std::string category_bar(const FrameInput& frame) {
  std::string bar = "<div id=\"pasek\">";
  const auto& categories = *frame.categories;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    const kategoria& category = categories[c];
    // A category without programs has no first program to open. It is skipped without renumbering:
    // if category 1 is empty, the bar links to x:element0_0 and x:element2_0.
    if (category.elements.empty()) continue;
    const bool chosen = frame.program && frame.program->category == c;
    bar += "<a href=\"" + element_link(c, 0) + "\"" + (chosen ? " class=\"wybrana\"" : "") +
           " style=\"background: " + colour_of(category) + "\">" +
           escape_html(text::upper(category.nazwa)) + "</a>";
  }
  return bar + "</div>";
}

// Returns a whole table cell, so it fits only inside the row that framed_page has opened. The
// chosen index only selects the highlighted entry; all the programs are listed.
std::string program_list(const kategoria& category, std::size_t c, std::size_t chosen) {
  std::string list =
      "<td id=\"lista\"><div class=\"kategoria\" style=\"background: " + colour_of(category) +
      "\">" + escape_html(text::upper(category.nazwa)) + "</div>";
  for (std::size_t e = 0; e < category.elements.size(); ++e) {
    const bool is_chosen = e == chosen;
    list += "<a href=\"" + element_link(c, e) + "\"" +
            (is_chosen ? " class=\"wybrany\" style=\"color: " + colour_of(category) + "\"" : "") +
            ">" + escape_html(category.elements[e].nazwa) + "</a>";
  }
  return list + "</td>";
}

// Needs e to be a valid index, since the program's name is read without a check. Of three
// programs, the first gets only the next link, the second both, and the third only the previous
// one.
std::string title_band(const kategoria& category, std::size_t c, std::size_t e) {
  std::string band = "<div id=\"tytul\" style=\"background: " + colour_of(category) + "\">";
  // Written as e + 1 < size because the sizes are unsigned and size - 1 would wrap for an empty
  // list. The link comes first in the markup and is moved to the right by the style's float.
  if (e + 1 < category.elements.size()) {
    band += "<a class=\"nastepny\" href=\"" + element_link(c, e + 1) + "\">" +
            cp("następny &raquo;&raquo;") + "</a>";
  }
  if (e > 0) band += "<a href=\"" + element_link(c, e - 1) + "\">&laquo;&laquo; poprzedni</a> ";
  return band + escape_html(category.elements[e].nazwa) + "</div>";
}

std::string bottom_links(const FrameInput& frame) {
  std::string links = "<div id=\"dol\"><a href=\"x:powrot\">strona startowa</a>";
  // Without an archive page the command would lead nowhere, and the rewriting would drop the link
  // and add a note for each page.
  if (frame.has_archive) links += "<a href=\"x:newszuk\">archiwum cd</a>";
  links +=
      "<a href=\"\\cdmenu\\wydanie.html\">wydania archiwalne</a>"
      "<a href=\"\\cdmenu\\redakcja.html\">redakcja</a>"
      "<a href=\"\\cdmenu\\pomoc.html\">pomoc</a>";
  // The prefix marks a generated page named by its export path, so the rewriting looks it up
  // directly instead of reading it as a disc path.
  for (const FrameLink& licence : frame.licences) {
    links += "<a href=\"" + std::string(kSiteLinkPrefix) + licence.export_path + "\">" +
             escape_html(licence.caption) + "</a>";
  }
  return links + "</div>";
}

}  // namespace

// The categories pointer must not be null, and a given program must have both indices in range:
// they are used here without a check. The body is inserted as HTML, unescaped, while the title,
// caption and label are escaped.
std::string framed_page(const FrameInput& frame, std::string_view body) {
  // An empty title leaves the caption alone, without the " - " between them.
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      escape_html(frame.title) + (frame.title.empty() ? "" : " - ") + escape_html(frame.caption) +
      "</title>\n<style>\n@font-face { font-family: "
      "\"MyriadPro-BoldCond\"; src: url(\"" +
      frame.font_href + "\"); }" + style() + "</style>\n</head>\n<body>\n";
  page += "<div id=\"logo\"><img src=\"\\cdmenu\\logo.bmp\" alt=\"\"><span>" +
          escape_html(frame.issue_label) + "</span></div>\n";
  page += category_bar(frame) + "\n<table id=\"uklad\"><tr>";
  // Stays null on pages that belong to no program, which then get neither the list cell nor the
  // title band; the body cell is written in both cases.
  const kategoria* category = nullptr;
  if (frame.program) {
    category = &(*frame.categories)[frame.program->category];
    page += program_list(*category, frame.program->category, frame.program->program);
  }
  page += "<td>";
  if (category) page += title_band(*category, frame.program->category, frame.program->program);
  page += "<div id=\"strona\">\n";
  page += body;
  page += "\n</div></td></tr></table>\n" + bottom_links(frame) + "\n</body>\n</html>\n";
  return page;
}

}  // namespace cdmenu::tool
