// cdmenu-tool: the companion of the CD menu for disc editors and for tests.

#include <unistd.h>

#include <array>
#include <cstring>
#include <iostream>
#include <string_view>

#include "tool/commands.hpp"

namespace {

using cdmenu::tool::Arguments;

// One row of the command table; usage may span lines, with the later ones carrying their own
// indent.
struct Command {
  std::string_view name;
  int (*run)(const Arguments&);
  std::string_view usage;
};

// Serves both the dispatch in main and the help text, so a new command needs only a row here. The
// help lists the commands in this order.
constexpr std::array kCommands = {
    Command{"catalogue", cdmenu::tool::run_catalogue,
            "catalogue [FILE]   print the catalogue model (default cdmenu\\index.xml) as JSON"},
    Command{"check", cdmenu::tool::run_check,
            "check [--format text|json] [--strict]\n"
            "                     check everything the menu reads and every page it builds;\n"
            "                     exit 1 on an error (with --strict: on any finding)"},
    Command{"export", cdmenu::tool::run_export,
            "export DIR         write the issue as a static web site into DIR (absent or empty)"},
    Command{"shots", cdmenu::tool::run_shots,
            "shots DIR          write the panels' pictures as PNG files into DIR"},
    Command{"replay", cdmenu::tool::run_replay,
            "replay [--shots DIR] [--decimal C] [--thousands C] [--facts FILE] [SCRIPT|-]\n"
            "                     drive the menu through a script of events; print what it does"},
};

// Hands back the given status so that main can print the help and return in one statement.
int usage(std::ostream& out, int status) {
  out << "usage: cdmenu-tool [-C DIR] COMMAND [ARGS]\n"
         "Runs in the current directory as the disc root; -C DIR changes there first.\n"
         "Commands:\n";
  for (const Command& command : kCommands) out << "  " << command.usage << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args(argv + 1, argv + argc);
  // A lone -C without a folder does not match and ends up as an unknown command.
  if (args.size() >= 2 && args[0] == "-C") {
    // The directory changes before any command runs, so relative paths in the command's own
    // arguments are resolved from the new one.
    if (chdir(args[1].c_str()) != 0) {
      std::cerr << "cdmenu-tool: cannot change to " << args[1] << ": " << std::strerror(errno)
                << "\n";
      return 2;
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return usage(std::cerr, 2);
  // Help that was asked for goes to standard output with status 0; a missing or unknown command
  // prints the same text to the error stream with status 2.
  if (args[0] == "-h" || args[0] == "--help") return usage(std::cout, 0);
  for (const Command& command : kCommands) {
    // The command gets its arguments without its own name, and its result becomes the exit status.
    if (args[0] == command.name) return command.run(Arguments(args.begin() + 1, args.end()));
  }
  std::cerr << "cdmenu-tool: unknown command " << args[0] << "\n";
  return usage(std::cerr, 2);
}
