// `cdmenu-tool check [--format text|json] [--strict]`: loads everything the menu loads and
// builds every page it can show, and reports each thing that would make the disc behave
// otherwise than its editor meant (an error) or that the menu gets over (a warning), with
// its place and a fix.

#include <algorithm>
#include <iostream>
#include <optional>

#include "platform/cd_root.hpp"
#include "tool/check/check_whole_disc.hpp"
#include "tool/commands.hpp"

namespace cdmenu::tool {
namespace {

enum class Format { Text, Json };
enum class Strictness { ErrorsFail, AnyFindingFails };

struct CheckOptions {
  Format format = Format::Text;
  Strictness strictness = Strictness::ErrorsFail;
};

std::optional<CheckOptions> parse_options(const Arguments& args) {
  CheckOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--strict") {
      options.strictness = Strictness::AnyFindingFails;
    } else if ((arg == "--format" && i + 1 < args.size()) || arg.starts_with("--format=")) {
      const std::string value = arg == "--format" ? args[++i] : arg.substr(9);
      if (value == "text") {
        options.format = Format::Text;
      } else if (value == "json") {
        options.format = Format::Json;
      } else {
        std::cerr << "cdmenu-tool check: unknown format " << value << " (text or json)\n";
        return std::nullopt;
      }
    } else {
      std::cerr << "cdmenu-tool check: unexpected argument " << arg
                << "\nusage: cdmenu-tool check [--format text|json] [--strict]\n";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int run_check(const Arguments& args) {
  const std::optional<CheckOptions> options = parse_options(args);
  if (!options) return 2;
  const platform::DiscFs disc(platform::current_cd_root());
  const DiscReport report = check_whole_disc(disc);
  const std::vector<Finding>& ordered = report.findings;
  if (options->format == Format::Json) {
    print_json(std::cout, ordered);
  } else {
    print_text(std::cout, ordered);
  }
  const std::size_t errors = report.errors;
  std::cerr << "cdmenu-tool check: błędy: " << errors
            << ", ostrzeżenia: " << ordered.size() - errors << "\n";
  if (errors > 0) return 1;
  if (options->strictness == Strictness::AnyFindingFails && !ordered.empty()) return 1;
  return 0;
}

}  // namespace cdmenu::tool
