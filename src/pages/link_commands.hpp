#pragma once
// Link commands: which of the eleven dispatch steps of infopanelHotSpotClick a link
// text takes, the folder and file-name parts of a path, the installer an install link starts,
// and the reading of the numbers of "x:element" and "x:archelement". TForm1 runs the steps.
//
// Reading of the argument (decided here, tested in link_commands_test.cpp):
// The dispatch fixes the argument by POSITION, not by where the prefix was found: "x:element"
// takes the link text after its first nine characters, "x:archelement" after its first
// thirteen, and the other prefixes take "the position that follows the prefix when the prefix
// stands at the start of the link". So for every "contains" command the argument is the link
// text from offset prefix.size() on, i.e. Delphi's Copy(link, Length(prefix) + 1, MaxInt),
// and NOT Copy(link, Pos(prefix) + Length(prefix), MaxInt). Both agree for every link the
// program writes (prefix at the start); they differ for a link such as "see x:element1_2",
// whose argument here is "ment1_2" (which then fails to convert, as the original did).

#include <cstdint>
#include <string>
#include <string_view>

namespace cdmenu::platform {
class DiscFs;
}

namespace cdmenu::pages {

enum class LinkCommand {
  Dalej,        // 1. exactly "x:dalej"
  Powrot,       // 2. exactly "x:powrot"
  Newszuk,      // 3. exactly "x:newszuk"
  Element,      // 4. contains "x:element"
  ArchElement,  // 5. contains "x:archelement"
  ArchBufor,    // 6. contains "x:archbufor"
  Folder,       // 7. contains "x:folder_"
  SysInfo,      // 8. contains "x:sysinfo_"
  Package,      // 9. upper-cased (Windows-1250 rules) contains ".MSI"
  Installer,    // 10. upper-cased contains ".EXE"
  Other,        // 11. anything else: opened by the shell
};

struct Link {
  LinkCommand command = LinkCommand::Other;
  // Dalej, Powrot, Newszuk: empty. Element .. SysInfo: the link text after the prefix's length
  // (see above). Package, Installer, Other: the whole link text.
  std::string argument;

  friend bool operator==(const Link&, const Link&) = default;
};

// The dispatch, steps 1 to 11 in order; commands are matched case-sensitively.
Link classify_link(std::string_view href);

// Everything up to and including the last backslash, slash or colon; empty when there is none.
// (A slash separates folders on the disc as a backslash does.)
std::string folder_part(std::string_view path);
// Everything after the last backslash, slash or colon; the whole path when there is none.
std::string file_name_part(std::string_view path);

// The installer that a click on an install link starts, for a path relative to the disc root:
// a file name with the wildcards "*" and "?" stands for the first entry of its folder that it
// matches, the one whose size the program page shows; other paths, and patterns that match
// nothing, come back unchanged.
std::string installer_to_start(const platform::DiscFs& disc, std::string_view path);

// The numbers of the links are read as signed 32-bit DECIMAL integers (as the links are written,
// twice): text::str_to_int's rules (leading blanks, optional sign, digits in range, nothing
// after) WITHOUT its hexadecimal forms, so "$10", "x10" and "0x10" throw ConversionError like
// any other text that is not a decimal integer. The platform's StrToInt would take "$10" as
// 16; we keep to decimal. A number of any length is read without overflow (10,000 digits
// throw ConversionError).
std::int32_t read_link_number(std::string_view text);

// "x:element" argument c "_" e: c is the text before the first "_" (the whole argument when
// there is none), e the text after that first "_" (empty when none). c is read first, so a
// bad c is the error reported. ConversionError names the offending text.
struct ElementRef {
  std::int32_t c = 0;
  std::int32_t e = 0;

  friend bool operator==(const ElementRef&, const ElementRef&) = default;
};
ElementRef parse_element_argument(std::string_view argument);

// "x:archelement" argument i "_" c "_" e. The handler reads the numbers at different moments
// (i, then the catalogue load, then c and e), so each has its own function; the *_text
// functions give the piece before conversion.
//   i: the text before the first "_" (the whole argument when there is none);
//   c: the text between the first and the second "_" (to the end when there is no second
//      "_"; empty when there is no "_");
//   e: the text after the LAST "_" (empty when there is no "_"; with one "_" it is c's text).
std::string archive_issue_text(std::string_view argument);
std::string category_text(std::string_view argument);
std::string program_text(std::string_view argument);
std::int32_t archive_issue_of(std::string_view argument);
std::int32_t category_of(std::string_view argument);
std::int32_t program_of(std::string_view argument);

}  // namespace cdmenu::pages
