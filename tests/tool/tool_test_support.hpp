#pragma once
// Test support for cdmenu-tool: running the program in a folder with a given standard input,
// and reading its JSON lines.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_disc.hpp"
#include "tool/common/json_value.hpp"

namespace cdmenu::tool::testing {

namespace fs = std::filesystem;

// The sample disc in the source tree; tests that change it work on a TempDisc copy.
inline const fs::path kSampleDisc = fs::path(CDMENU_SOURCE_DIR) / "sample-disc";

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::ostream& operator<<(std::ostream& out, const RunResult& r) {
  return out << "exit " << r.status << "\nstdout:\n" << r.out << "\nstderr:\n" << r.err;
}

// Runs cdmenu-tool with the arguments in `dir`, `input` on its standard input.
inline RunResult run_tool(const fs::path& dir, const std::vector<std::string>& args,
                          std::string_view input = "") {
  const test_support::TempDisc io;
  const fs::path in_file = io.path("in");
  const fs::path out_file = io.path("out");
  const fs::path err_file = io.path("err");
  write_file(in_file, input);

  std::vector<std::string> argv_text = {CDMENU_TOOL, "-C", dir.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(in_file.c_str(), O_RDONLY);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  RunResult result;
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_file(out_file);
  result.err = read_file(err_file);
  return result;
}

// One JSON value; a test failure and null when the text is not JSON.
inline JsonValue json(std::string_view text) {
  std::string error;
  std::optional<JsonValue> value = parse_json(text, error);
  if (!value) {
    ADD_FAILURE() << error << " in: " << text;
    return {};
  }
  return *value;
}

// The JSON objects of a replay's output, one a line.
inline std::vector<JsonValue> json_lines(const std::string& out) {
  std::vector<JsonValue> lines;
  std::size_t start = 0;
  for (std::size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
    lines.push_back(json(std::string_view(out).substr(start, end - start)));
    start = end + 1;
  }
  if (start != out.size()) ADD_FAILURE() << "the output does not end with a line break";
  return lines;
}

// The member of an object, or null.
inline const JsonValue& at(const JsonValue& object, std::string_view name) {
  static const JsonValue kNull;
  if (!object.object()) return kNull;
  const auto found = object.object()->find(std::string(name));
  return found == object.object()->end() ? kNull : found->second;
}

inline std::string text_of(const JsonValue& value) {
  return value.string() ? *value.string() : "<not a text>";
}
inline long long number_of(const JsonValue& value) {
  return value.number() ? std::stoll(value.number()->text) : -999999;
}

}  // namespace cdmenu::tool::testing
