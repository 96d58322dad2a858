#pragma once
// Test support for the page builders' tests: golden page texts, and the temporary disc of
// tests/support.
//
// Golden files live in tests/pages/golden/ and hold Windows-1250 bytes, compared byte for
// byte. Run the tests with CDMENU_UPDATE_GOLDEN=1 to write them from the current output
// (then review the diff before committing). A temporary disc's cd_root varies from run to
// run, so texts that contain it are compared with cd_root replaced by "@CD_ROOT@".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/temp_disc.hpp"

namespace cdmenu::pages::testing {

inline std::string golden_path(std::string_view name) {
  return std::string(CDMENU_SOURCE_DIR) + "/tests/pages/golden/" + std::string(name);
}

inline std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

inline bool updating_golden() {
  const char* flag = std::getenv("CDMENU_UPDATE_GOLDEN");
  return flag != nullptr && std::string_view(flag) == "1";
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares actual with the golden file `name`, byte for byte; on a difference, reports the
// first differing offset with some context on either side.
inline void expect_golden(std::string_view name, const std::string& actual) {
  const std::string path = golden_path(name);
  if (updating_golden()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << "missing golden file " << path << " (run with CDMENU_UPDATE_GOLDEN=1)";
    return;
  }
  const std::string expected = read_bytes(path);
  if (expected == actual) return;
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t from = at < 60 ? 0 : at - 60;
  ADD_FAILURE() << "golden " << name << " differs at byte " << at << " (sizes " << expected.size()
                << " expected, " << actual.size() << " actual)\n"
                << "expected: ..." << expected.substr(from, 160) << "...\n"
                << "actual:   ..." << actual.substr(from, 160) << "...";
}

}  // namespace cdmenu::pages::testing
