#pragma once
// The commands of cdmenu-tool. Each runs in the current directory as the disc root, writes
// its report on standard output and returns the process's exit status.

#include <string>
#include <vector>

namespace cdmenu::tool {

using Arguments = std::vector<std::string>;

int run_catalogue(const Arguments& args);
int run_check(const Arguments& args);
int run_export(const Arguments& args);
int run_replay(const Arguments& args);
int run_shots(const Arguments& args);

}  // namespace cdmenu::tool
