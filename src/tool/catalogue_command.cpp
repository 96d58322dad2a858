// `cdmenu-tool catalogue [FILE]`: the catalogue model as one JSON object.

#include <iostream>

#include "platform/cd_root.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "tool/commands.hpp"
#include "tool/common/disc_model.hpp"
#include "tool/common/json.hpp"

namespace cdmenu::tool {
namespace {

// The buffer holds eight digits and the terminating zero. Padding keeps the width constant, so
// 0x00CC6633 comes out as "00CC6633".
std::string hex_colour(std::uint32_t argb) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", argb);
  return text;
}

std::string element_json(const catalogue::element& e) {
  // Built first, because raw() below takes text that is already finished JSON.
  JsonBuilder screenshots(JsonBuilder::Kind::Array);
  for (const std::string& name : e.screenshots) screenshots.text_item(name);
  return JsonBuilder()
      .text("nazwa", e.nazwa)
      .text("wersja", e.wersja)
      .text("sciezka", e.sciezka)
      .text("exe", e.exe)
      .text("zajawka", e.zajawka)
      .text("opis", e.opis)
      .text("status", e.status)
      .text("wymagania", e.wymagania)
      .text("internet", e.internet)
      .text("producent", e.producent)
      .boolean("has_icon", e.has_icon)
      .number("exe_size", e.exe_size)
      .raw("screenshots", screenshots.str())
      .boolean("hit", e.hit)
      .number("row_height", e.row_height)
      .str();
}

std::string category_json(const catalogue::kategoria& k) {
  JsonBuilder elements(JsonBuilder::Kind::Array);
  for (const catalogue::element& e : k.elements) elements.raw_item(element_json(e));
  return JsonBuilder()
      .text("nazwa", k.nazwa)
      .utf8("kolor", hex_colour(k.kolor))
      .number("button_width", k.button_width)
      .number("list_height", k.list_height)
      .raw("elements", elements.str())
      .str();
}

}  // namespace

// Exit codes: 0 when the catalogue loaded, 1 when the load failed, 2 for more than one argument.
// After a failed load the JSON is still printed, with the problem's members added to it.
int run_catalogue(const Arguments& args) {
  if (args.size() > 1) {
    std::cerr << "cdmenu-tool catalogue: at most one FILE\n";
    return 2;
  }
  const std::string file = args.empty() ? "cdmenu\\index.xml" : args[0];
  const platform::DiscFs disc(platform::current_cd_root());
  DiscModel model(disc);

  JsonBuilder problem;
  bool failed = false;
  try {
    failed = !catalogue::load_catalogue(model, file);
    // Relies on the loader having left a message whenever it returns false; back() on an empty
    // list is undefined.
    if (failed) problem.text("message", model.messages().back());
  } catch (const FormatError& e) {
    failed = true;
    problem.text("error", e.text()).number("line", e.line()).number("column", e.column());
  } catch (const Error& e) {
    failed = true;
    problem.text("error", e.text());
    // A null place leaves "line" and "column" out of the output.
    if (const catalogue::CataloguePlace* place = catalogue::load_error_place(e)) {
      problem.number("line", place->line()).number("column", place->column());
    }
  }

  // Runs after a failed load too, showing whatever the model holds at that point.
  JsonBuilder categories(JsonBuilder::Kind::Array);
  for (const catalogue::kategoria& k : model.model()) categories.raw_item(category_json(k));
  JsonBuilder out;
  out.text("issue_label", model.issue_label())
      .text("caption", model.caption())
      .raw("categories", categories.str());
  std::string json = out.str();
  // Joins two objects by dropping the closing brace of the first and the opening brace of the
  // second: {"a": 1} and {"error": "x"} become {"a": 1, "error": "x"}. Both must have at least one
  // member, or a stray comma would remain.
  if (failed) json = json.substr(0, json.size() - 1) + ", " + problem.str().substr(1);
  std::cout << json << "\n";
  return failed ? 1 : 0;
}

}  // namespace cdmenu::tool
