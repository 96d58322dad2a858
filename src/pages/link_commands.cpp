/*
 * Sorts a link's text into a command with its argument, and takes such arguments apart.
 * classify_link tries the exact commands, then the table of prefixes, then the file extensions,
 * and the first match wins. The argument it cuts is the form that parse_element_argument and the
 * archive functions split at "_", and their numbers all go through read_link_number.
 * installer_to_start works apart from this: it lists a folder of the disc to replace a wildcard by
 * a real name. Nothing is kept between calls.
 */
#include "pages/link_commands.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/numbers.hpp"

namespace cdmenu::pages {

namespace {

// The prefix does two jobs: it is the text searched for, and its length fixes where the argument
// starts.
struct ContainsCommand {
  std::string_view prefix;
  LinkCommand command;
};

// Steps 4 to 8, in dispatch order. ("x:archelement" does not contain "x:element".)
constexpr ContainsCommand kContainsCommands[] = {
    {"x:element", LinkCommand::Element},     {"x:archelement", LinkCommand::ArchElement},
    {"x:archbufor", LinkCommand::ArchBufor}, {"x:folder_", LinkCommand::Folder},
    {"x:sysinfo_", LinkCommand::SysInfo},
};

bool contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

// A slash separates folders on the disc as a backslash does, so an installer path written
// with slashes starts in its own folder too.
std::size_t last_separator(std::string_view path) {
  return path.find_last_of("\\/:");
}

bool has_wildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool is_hex_form(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return false;
  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') return true;
  // The size test comes first, so a lone "0" is left to be read as decimal.
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace

Link classify_link(std::string_view href) {
  if (href == "x:dalej") return {LinkCommand::Dalej, {}};
  if (href == "x:powrot") return {LinkCommand::Powrot, {}};
  if (href == "x:newszuk") return {LinkCommand::Newszuk, {}};
  for (const auto& [prefix, command] : kContainsCommands) {
    // The argument starts where the prefix would end if it stood at the start (see the
    // header); the link is at least as long as the prefix, since it contains it.
    if (contains(href, prefix)) return {command, std::string(href.substr(prefix.size()))};
  }
  // Only the search uses the upper-cased copy; the argument keeps the letters as written. A link
  // that contains both extensions is a Package, as ".MSI" is tried first.
  const std::string upper = text::upper(href);
  if (contains(upper, ".MSI")) return {LinkCommand::Package, std::string(href)};
  if (contains(upper, ".EXE")) return {LinkCommand::Installer, std::string(href)};
  return {LinkCommand::Other, std::string(href)};
}

// The separator stays with the folder, so folder_part followed by file_name_part gives the path
// back, and installer_to_start can join a name without adding one.
std::string folder_part(std::string_view path) {
  const std::size_t at = last_separator(path);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string file_name_part(std::string_view path) {
  const std::size_t at = last_separator(path);
  return at == std::string_view::npos ? std::string(path) : std::string(path.substr(at + 1));
}

std::string installer_to_start(const platform::DiscFs& disc, std::string_view path) {
  const std::string pattern = file_name_part(path);
  // Only the file name is tested, so a "*" or "?" in a folder's name is not expanded.
  if (!has_wildcard(pattern)) return std::string(path);
  const std::string folder = folder_part(path);
  std::string directory = disc.resolve(folder.empty() ? "." : folder);
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives no names instead of an exception,
  // and a failure midway ends the listing with the names read so far.
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(entry->path().filename().string());
  }
  // The entries in the order in which the catalogue takes the installer's size.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // The conversion puts the name into the encoding in which it is matched and returned.
    const std::string cp1250 = text::from_utf8(name);
    // The folder is put back as the link wrote it, not as resolved, so the result is still
    // relative to the disc root.
    if (platform::matches_wildcard(pattern, cp1250)) return folder + cp1250;
  }
  return std::string(path);
}

std::int32_t read_link_number(std::string_view text) {
  if (is_hex_form(text)) throw ConversionError(std::string(text));
  return text::str_to_int(text);
}

ElementRef parse_element_argument(std::string_view argument) {
  // For "3_15" the "_" is at 1, which gives c = 3 and e = 15.
  const std::size_t at = argument.find('_');
  const std::string_view c_text = argument.substr(0, at);
  const std::string_view e_text =
      at == std::string_view::npos ? std::string_view() : argument.substr(at + 1);
  ElementRef ref;
  ref.c = read_link_number(c_text);
  ref.e = read_link_number(e_text);
  return ref;
}

std::string archive_issue_text(std::string_view argument) {
  return std::string(argument.substr(0, argument.find('_')));
}

std::string category_text(std::string_view argument) {
  const std::size_t first = argument.find('_');
  if (first == std::string_view::npos) return {};
  // For "12_3_45" the rest is "3_45", and the cut at its first "_" leaves "3".
  const std::string_view rest = argument.substr(first + 1);
  return std::string(rest.substr(0, rest.find('_')));
}

std::string program_text(std::string_view argument) {
  // Searching from the end skips extra pieces: "12_3_4_45" gives "45", and no function returns the
  // "4".
  const std::size_t last = argument.rfind('_');
  if (last == std::string_view::npos) return {};
  return std::string(argument.substr(last + 1));
}

// Each of these three functions converts only its own piece: with "12_x_45" this one gives 12 and
// program_of gives 45, while category_of throws.
std::int32_t archive_issue_of(std::string_view argument) {
  return read_link_number(archive_issue_text(argument));
}

std::int32_t category_of(std::string_view argument) {
  return read_link_number(category_text(argument));
}

std::int32_t program_of(std::string_view argument) {
  return read_link_number(program_text(argument));
}

}  // namespace cdmenu::pages
