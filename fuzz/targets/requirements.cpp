// The tester's reading of a program's requirements: the first two bytes are the locale's
// decimal and thousands separators, the rest the `wymagania` text.
#include "tester/requirements.hpp"

#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const cdmenu::text::NumberSeparators separators{static_cast<char>(data[0]),
                                                  static_cast<char>(data[1])};
  const std::string_view text = cdmenu::fuzz::as_text(data + 2, size - 2);
  for (const std::string& field : cdmenu::tester::split_requirements(text)) {
    cdmenu::tester::is_stated(field);
    cdmenu::tester::required_clock_mhz(field, separators);
    cdmenu::tester::required_memory_bytes(field, separators);
  }
  return 0;
}
