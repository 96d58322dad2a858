// The tester's reading of a program's requirements: the first byte is the locale's decimal
// separator, the rest the `wymagania` text.
#include "tester/requirements.hpp"

#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char decimal_separator = static_cast<char>(data[0]);
  const std::string_view text = cdmenu::fuzz::as_text(data + 1, size - 1);
  for (const std::string& field : cdmenu::tester::split_requirements(text)) {
    cdmenu::tester::is_stated(field);
    cdmenu::tester::required_clock_mhz(field, decimal_separator);
    cdmenu::tester::required_memory_bytes(field, decimal_separator);
  }
  return 0;
}
