// The template holder: the input's first line holds the values given to the macros, separated
// by tabs; the rest is the template's text. The template is loaded, every value given, and the
// page expanded.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "pages/template_holder.hpp"
#include "text/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = cdmenu::fuzz::as_text(data, size);
  const std::size_t line_end = input.find('\n');
  const std::string_view values_line =
      line_end == std::string_view::npos ? input : input.substr(0, line_end);
  const std::string_view template_text =
      line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

  cdmenu::pages::TemplateHolder holder;
  holder.load_text(template_text);
  std::size_t position = 0;
  for (std::string& value : cdmenu::fuzz::split(values_line, '\t')) {
    try {
      holder.set_value(position++, std::move(value));
    } catch (const cdmenu::ListIndexError&) {
      // More values than macros: the list-index error of a template that lacks a position.
    }
  }
  try {
    holder.expand();
  } catch (const cdmenu::Error&) {
    // An endless expansion is refused with its own error.
  }
  // Reloading keeps the values of macros of the same name; a second expansion goes through it.
  holder.load_text(template_text);
  try {
    holder.expand();
  } catch (const cdmenu::Error&) {
  }
  return 0;
}
