#pragma once
// Runs `cdmenu-tool replay` on a disc folder as a child process with a bound on its time and
// its address space, and reads what it printed. Shared by the bad-disc and hostile-disc
// suites and the read-only disc test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/sanitizers.hpp"
#include "support/temp_disc.hpp"

#ifndef CDMENU_TOOL
#error "CDMENU_TOOL names the cdmenu-tool program"
#endif

namespace cdmenu::bad_disc {

using test_support::TempDisc;

inline std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_whole(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

struct ReplayResult {
  bool timed_out = false;
  int signal = 0;                  // the signal that ended the child, 0 when it exited
  int exit_status = -1;            // when it exited
  std::vector<std::string> lines;  // standard output, one JSON object a line
  std::string errors;              // standard error

  bool has_line_containing(std::string_view piece) const {
    for (const std::string& line : lines) {
      if (line.find(piece) != std::string::npos) return true;
    }
    return false;
  }
  std::size_t count_lines_starting(std::string_view start) const {
    std::size_t count = 0;
    for (const std::string& line : lines) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
  }
  // The last state line, or empty.
  std::string last_state() const {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (it->rfind("{\"state\":", 0) == 0) return *it;
    }
    return {};
  }
  // A number of the last state, -1000 when missing.
  long state_number(const std::string& name) const {
    std::smatch match;
    const std::string state = last_state();
    if (std::regex_search(state, match, std::regex("\"" + name + "\": ?(-?[0-9]+)"))) {
      return std::stol(match[1]);
    }
    return -1000;
  }
  // Whether a control of the last state is visible; throws when the state does not name it.
  bool control_visible(const std::string& name) const {
    std::smatch match;
    const std::string state = last_state();
    if (!std::regex_search(state, match,
                           std::regex("\"" + name + "\": ?\\[[^\\]]*(true|false)\\]"))) {
      throw std::runtime_error("no control " + name + " in " + state);
    }
    return match[1] == "true";
  }
  std::string describe() const {
    std::ostringstream out;
    out << "timed out: " << timed_out << ", signal: " << signal << ", exit: " << exit_status
        << "\nstderr: " << errors.substr(0, 2000) << "\nstdout (first lines):\n";
    for (std::size_t i = 0; i < lines.size() && i < 12; ++i) out << lines[i].substr(0, 300) << "\n";
    return out.str();
  }
};

using test_support::kAddressSanitizer;

struct ReplayLimits {
  // Hang guards, far above what any case needs even on a loaded machine.
  std::chrono::seconds time{120};
  rlim_t address_space = rlim_t{2} << 30;  // 2 GiB
};

// Runs `cdmenu-tool replay` in `disc` with `script` on its standard input. The child's output
// goes to files in `scratch` (not under the disc). `environment` entries NAME=VALUE are added.
inline ReplayResult run_replay(const std::filesystem::path& disc, std::string_view script,
                               const std::filesystem::path& scratch, ReplayLimits limits = {},
                               const std::vector<std::string>& environment = {}) {
  const std::filesystem::path script_file = scratch / "script.txt";
  const std::filesystem::path out_file = scratch / "stdout.txt";
  const std::filesystem::path err_file = scratch / "stderr.txt";
  write_whole(script_file, script);
  // CDMENU_BAD_DISC_TOOL runs the cases against another build of the tool, typically one with
  // AddressSanitizer, whose shadow memory needs far more address space than the bound allows.
  const char* other_tool = std::getenv("CDMENU_BAD_DISC_TOOL");
  const char* tool = other_tool != nullptr ? other_tool : CDMENU_TOOL;
  const bool bound_address_space = !kAddressSanitizer && other_tool == nullptr;
  // Under LeakSanitizer, fontconfig's configuration, kept for the whole process, is not a leak
  // of the program's.
  const std::string leak_options = "LSAN_OPTIONS=suppressions=" CDMENU_SOURCE_DIR "/fuzz/lsan.supp";

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls from here on, apart from what exec needs.
    const int in = ::open(script_file.c_str(), O_RDONLY);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(disc.c_str()) != 0) {
      ::_exit(127);
    }
    if (bound_address_space) {
      const rlimit bound{limits.address_space, limits.address_space};
      ::setrlimit(RLIMIT_AS, &bound);
    }
    ::putenv(const_cast<char*>(leak_options.c_str()));
    for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
    ::execl(tool, tool, "replay", "-", static_cast<char*>(nullptr));
    ::_exit(127);
  }

  ReplayResult result;
  const auto deadline = std::chrono::steady_clock::now() + limits.time;
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      result.timed_out = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!result.timed_out) {
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  }
  std::istringstream out(read_whole(out_file));
  for (std::string line; std::getline(out, line);) result.lines.push_back(line);
  result.errors = read_whole(err_file);
  return result;
}

// Runs a spoiled disc's script and holds the replay to what every spoiled disc must give:
// an end of its own, neither a hang nor a crash nor a sanitizer's report. Then `check`
// holds it to what the case must give; on any failure, what the replay printed is shown.
inline void expect_answered(const std::filesystem::path& disc, std::string_view script,
                            const std::filesystem::path& scratch, ReplayLimits limits,
                            const std::function<void(const ReplayResult&)>& check) {
  const ReplayResult result = run_replay(disc, script, scratch, limits);
  ASSERT_FALSE(result.timed_out) << result.describe();
  ASSERT_EQ(result.signal, 0) << result.describe();
  EXPECT_EQ(result.errors.find("Sanitizer"), std::string::npos) << result.errors;
  EXPECT_EQ(result.errors.find("runtime error"), std::string::npos) << result.errors;
  check(result);
  if (::testing::Test::HasFailure()) ADD_FAILURE() << result.describe();
}

// A case's name as a test's name: letters and digits kept, anything else an underscore.
inline std::string test_name(std::string_view case_name) {
  std::string name;
  for (const char c : case_name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// A copy of the sample disc (its pictures drawn by the build) in `folder`/disc.
inline std::filesystem::path copy_sample_disc(const std::filesystem::path& folder) {
  const std::filesystem::path disc = folder / "disc";
  std::filesystem::copy(std::filesystem::path(CDMENU_SOURCE_DIR) / "sample-disc", disc,
                        std::filesystem::copy_options::recursive);
  return disc;
}

}  // namespace cdmenu::bad_disc
