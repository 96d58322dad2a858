// `cdmenu-tool export DIR`: the issue as a static web site in DIR, which must be absent or
// empty. Everything is built first; nothing is written when the disc cannot be exported.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "platform/cd_root.hpp"
#include "tool/commands.hpp"
#include "tool/export/export_site.hpp"

namespace cdmenu::tool {
namespace {

namespace fs = std::filesystem;

// Why DIR cannot take the web site, or nothing when it can.
std::optional<std::string> refusal(const fs::path& dir) {
  std::error_code error;
  const fs::file_status status = fs::status(dir, error);
  // A path with nothing there is accepted; write_site creates the folder along with any missing
  // parents.
  if (!fs::exists(status)) return std::nullopt;
  if (!fs::is_directory(status)) return dir.string() + " istnieje i nie jest folderem";
  // is_empty returns false when the folder cannot be read, so an unreadable folder is refused here
  // just like one that holds a file.
  if (!fs::is_empty(dir, error) || error) {
    return dir.string() +
           " nie jest pusty; podaj nowy albo pusty folder, nic nie zostanie nadpisane";
  }
  return std::nullopt;
}

// Makes each file's parent folders before the file, since an export path may lie several levels
// deep. The copies come after the pages, so a copy with the same path as a page would replace it.
void write_site(const Site& site, const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& [path, page] : site.pages) {
    const fs::path target = dir / fs::path(path);
    fs::create_directories(target.parent_path());
    // Binary mode keeps the page's bytes as they were built, with no newline translation.
    std::ofstream out(target, std::ios::binary);
    out << page;
    // A stream that failed to open also fails the output above, so this test covers both. The
    // exception carries the target as path1, which run_export prints.
    if (!out)
      throw fs::filesystem_error("cannot write", target, std::make_error_code(std::errc::io_error));
  }
  for (const auto& [path, source] : site.copies) {
    const fs::path target = dir / fs::path(path);
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  }
}

}  // namespace

// Returns 2 for a wrong command line and 1 for a refused DIR, a disc that cannot be exported or a
// failed write.
int run_export(const Arguments& args) {
  // A leading dash is refused so that a mistyped option does not become the name of a folder.
  if (args.size() != 1 || args[0].empty() || args[0].starts_with("-")) {
    std::cerr << "usage: cdmenu-tool [-C DISC] export DIR\n"
                 "Writes the issue as a web site into DIR, which must not exist or be empty.\n"
                 "A relative DIR is taken from the disc root (after -C).\n";
    return 2;
  }
  const fs::path dir(args[0]);
  if (const auto why = refusal(dir)) {
    std::cerr << "cdmenu-tool export: " << *why << "\n";
    return 1;
  }
  Site site;
  try {
    site = build_site(platform::DiscFs(platform::current_cd_root()));
  } catch (const ExportError& e) {
    std::cerr << "cdmenu-tool export: " << e.what() << "\nnic nie zostało zapisane\n";
    return 1;
  }
  try {
    write_site(site, dir);
  } catch (const fs::filesystem_error& e) {
    std::cerr << "cdmenu-tool export: nie da się zapisać " << e.path1().string() << ": "
              << e.code().message() << "\n";
    return 1;
  }
  // Notes leave the exit status at 0.
  for (const std::string& note : site.notes) std::cerr << "uwaga: " << note << "\n";
  std::cerr << "cdmenu-tool export: " << site.pages.size() << " stron i " << site.copies.size()
            << " plików w " << dir.string() << "\n";
  return 0;
}

}  // namespace cdmenu::tool
