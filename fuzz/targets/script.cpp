// The replay script reader and the reading of its numbers.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "tool/replay/replay_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const cdmenu::tool::ScriptLine& line :
       cdmenu::tool::read_script(cdmenu::fuzz::as_text(data, size))) {
    int a = 0;
    int b = 0;
    cdmenu::tool::parse_pair(line.argument, a, b);
    cdmenu::tool::parse_number(line.argument, a);
  }
  return 0;
}
