// The archive form's fields as the page view submits them: one field a line.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "search/archive_search.hpp"
#include "text/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    cdmenu::search::parse_archive_form(
        cdmenu::fuzz::split(cdmenu::fuzz::as_text(data, size), '\n'));
  } catch (const cdmenu::Error&) {
    // A status or issue that is not an integer is a ConversionError: expected.
  }
  return 0;
}
