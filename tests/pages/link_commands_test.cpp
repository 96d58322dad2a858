// Link commands: dispatch, path parts and the numbers of the links.

#include "pages/link_commands.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::pages {

// Lets gtest print a command by name in a failure message. The enumerator's number is the index
// into kNames, so the names must stand in the order of the enum, and a new enumerator needs its
// name at the same place; one past the end would read outside the array.
std::ostream& operator<<(std::ostream& out, LinkCommand command) {
  static constexpr const char* kNames[] = {"Dalej",       "Powrot",    "Newszuk", "Element",
                                           "ArchElement", "ArchBufor", "Folder",  "SysInfo",
                                           "Package",     "Installer", "Other"};
  return out << kNames[static_cast<int>(command)];
}
// Prints a link as command and argument, for example Element(2_5). It stands in the namespace of
// Link, outside the unnamed one, so that gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Link& link) {
  return out << link.command << "(" << link.argument << ")";
}

namespace {

struct LinkCase {
  const char* href;
  LinkCommand command;
  // The text left after the prefix for the "x:" commands that carry one, empty for the three exact
  // commands, and the whole href for Package, Installer and Other.
  const char* argument;
};

class ClassifyLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ClassifyLink, FollowsTheDispatchOrder) {
  const LinkCase& c = GetParam();
  // Compares command and argument together, so a right command with a wrongly cut argument fails
  // too. The href is added to the message because the parameter's index alone would not tell which
  // row failed.
  EXPECT_EQ(classify_link(c.href), (Link{c.command, c.argument})) << c.href;
}

using LC = LinkCommand;

// The rows follow the dispatch order, since several hrefs match more than one step. "x:element"
// has 9 characters, so "see x:element1_2" loses "see x:ele" and leaves "ment1_2"; "x:archelement"
// has 13, so "1x:archelement1_2_3" leaves "t1_2_3". In "x:archelement0_0_0 x:element" the element
// step matches first and cuts 9 characters, which gives "ment0_0_0 x:element".
INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyLink,
    ::testing::Values(
        // 1 to 3: exact equality, case-sensitive.
        LinkCase{"x:dalej", LC::Dalej, ""}, LinkCase{"x:powrot", LC::Powrot, ""},
        LinkCase{"x:newszuk", LC::Newszuk, ""}, LinkCase{"x:dalej ", LC::Other, "x:dalej "},
        LinkCase{"X:dalej", LC::Other, "X:dalej"}, LinkCase{"x:powrotu", LC::Other, "x:powrotu"},
        LinkCase{" x:newszuk", LC::Other, " x:newszuk"},
        // 4 to 8: contains, the argument from the prefix's length on.
        LinkCase{"x:element2_5", LC::Element, "2_5"}, LinkCase{"x:element", LC::Element, ""},
        LinkCase{"x:archelement12_10_15", LC::ArchElement, "12_10_15"},
        LinkCase{"x:archbufor", LC::ArchBufor, ""},
        LinkCase{"x:folder_programy\\edytor\\setup.exe", LC::Folder, "programy\\edytor\\setup.exe"},
        LinkCase{"x:folder_programy\\edytor\\!", LC::Folder, "programy\\edytor\\!"},
        LinkCase{"x:sysinfo_1234;XP;;256", LC::SysInfo, "1234;XP;;256"},
        LinkCase{"x:sysinfo_-1;pakiet.msi", LC::SysInfo, "-1;pakiet.msi"},
        // Prefixes not at the start: the command is found, the argument is still taken from
        // the prefix's length on ("after its first nine characters").
        LinkCase{"see x:element1_2", LC::Element, "ment1_2"},
        LinkCase{"abc x:folder_a\\b", LC::Folder, "der_a\\b"},
        LinkCase{"1x:archelement1_2_3", LC::ArchElement, "t1_2_3"},
        LinkCase{"ab x:archbufor", LC::ArchBufor, "for"},
        LinkCase{"__x:sysinfo_5;XP", LC::SysInfo, "o_5;XP"},
        // Earlier steps win.
        LinkCase{"x:element1_1x:archelement1_2_3", LC::Element, "1_1x:archelement1_2_3"},
        LinkCase{"x:archelement0_0_0 x:element", LC::Element, "ment0_0_0 x:element"},
        LinkCase{"x:folder_setup.exe", LC::Folder, "setup.exe"},
        LinkCase{"x:sysinfo_1;a.msi.exe", LC::SysInfo, "1;a.msi.exe"},
        LinkCase{"x:ELEMENT1_2", LC::Other, "x:ELEMENT1_2"},
        // 9 and 10: extensions in capitals, ".MSI" first.
        LinkCase{"programy\\edytor\\Setup.Exe", LC::Installer, "programy\\edytor\\Setup.Exe"},
        LinkCase{"programy\\edytor\\setup.exe", LC::Installer, "programy\\edytor\\setup.exe"},
        LinkCase{"programy\\edytor\\pakiet.msi", LC::Package, "programy\\edytor\\pakiet.msi"},
        LinkCase{"PAKIET.MsI", LC::Package, "PAKIET.MsI"},
        LinkCase{"a.exe\\b.msi", LC::Package, "a.exe\\b.msi"},
        LinkCase{"a.msi\\setup.EXE", LC::Package, "a.msi\\setup.EXE"},
        LinkCase{"setup.exe.txt", LC::Installer, "setup.exe.txt"},  // contains, not ends
        LinkCase{"http://example.com/setup.exe", LC::Installer, "http://example.com/setup.exe"},
        LinkCase{"setupexe", LC::Other, "setupexe"},
        // 11: everything else.
        LinkCase{"programy\\edytor\\opis.pdf", LC::Other, "programy\\edytor\\opis.pdf"},
        LinkCase{"http://www.example.com/", LC::Other, "http://www.example.com/"},
        LinkCase{"mailto:redakcja@example.com", LC::Other, "mailto:redakcja@example.com"},
        LinkCase{"#anchor", LC::Other, "#anchor"}, LinkCase{"pomoc.html", LC::Other, "pomoc.html"},
        LinkCase{"", LC::Other, ""}, LinkCase{"x:", LC::Other, "x:"}));

TEST(ClassifyLinkCp1250, PolishNamesAreUpperCasedByTheCodePage) {
  // The literal is UTF-8 here, while links are handled as Windows-1250 bytes, so it is converted
  // first. The expected argument is the same string: capitals serve the search for the extension
  // and do not reach the result.
  const std::string link = text::from_utf8("programy\\żółw\\INSTALUJ.exe");
  EXPECT_EQ(classify_link(link), (Link{LC::Installer, link}));
  const std::string package = text::from_utf8("programy\\źdźbło\\pakiet.Msi");
  EXPECT_EQ(classify_link(package), (Link{LC::Package, package}));
}

// ---- folder_part and file_name_part ---------------------------------------------------------

struct PartsCase {
  const char* path;
  const char* folder;
  const char* file;
};

class PathParts : public ::testing::TestWithParam<PartsCase> {};

// Both halves are checked on the same path, so the two functions must agree on where the split
// falls.
TEST_P(PathParts, SplitAtTheLastBackslashSlashOrColon) {
  const PartsCase& c = GetParam();
  EXPECT_EQ(folder_part(c.path), c.folder) << c.path;
  EXPECT_EQ(file_name_part(c.path), c.file) << c.path;
  // The separator stays with the folder, so joining the halves gives back the path with nothing
  // lost or doubled, also when one half is empty.
  EXPECT_EQ(folder_part(c.path) + file_name_part(c.path), c.path);
}

// The last separator of any of the three kinds wins: in "E:\a\b:c.exe" that is the second colon,
// which leaves "c.exe" as the file. A path with no separator is all file name, and one ending in a
// separator is all folder.
INSTANTIATE_TEST_SUITE_P(
    Table, PathParts,
    ::testing::Values(PartsCase{"programy\\edytor\\setup.exe", "programy\\edytor\\", "setup.exe"},
                      PartsCase{"programy\\edytor\\!", "programy\\edytor\\", "!"},
                      PartsCase{"setup.exe", "", "setup.exe"},
                      PartsCase{"E:setup.exe", "E:", "setup.exe"},
                      PartsCase{"E:\\a\\b:c.exe", "E:\\a\\b:", "c.exe"},
                      PartsCase{"programy\\", "programy\\", ""},
                      // A slash separates folders as a backslash does, so an installer
                      // written with slashes starts in its own folder.
                      PartsCase{"a/b/setup.exe", "a/b/", "setup.exe"},
                      PartsCase{"a\\b/c\\setup.exe", "a\\b/c\\", "setup.exe"},
                      PartsCase{"", "", ""}));

// ---- numbers of x:element -------------------------------------------------------------------

TEST(ParseElementArgument, ReadsBothNumbers) {
  EXPECT_EQ(parse_element_argument("2_5"), (ElementRef{2, 5}));
  EXPECT_EQ(parse_element_argument("0_0"), (ElementRef{0, 0}));
  EXPECT_EQ(parse_element_argument("123_4567"), (ElementRef{123, 4567}));
  EXPECT_EQ(parse_element_argument("-1_-3"), (ElementRef{-1, -3}));
  // Leading zeros do not switch to octal, where 08 would not be a number.
  EXPECT_EQ(parse_element_argument("007_08"), (ElementRef{7, 8}));
  EXPECT_EQ(parse_element_argument("+1_2"), (ElementRef{1, 2}));
  EXPECT_EQ(parse_element_argument(" 1_ 2"), (ElementRef{1, 2}));  // the platform's blanks
  // Both ends of the 32-bit range. The lower one is spelled -2147483647 - 1 because 2147483648 by
  // itself does not fit an int.
  EXPECT_EQ(parse_element_argument("2147483647_-2147483648"),
            (ElementRef{2147483647, -2147483647 - 1}));
}

// Expects a ConversionError whose value() is exactly the offending piece, not the whole argument.
// A normal return is recorded as a non-fatal failure, so the caller's later checks still run; an
// exception of another type leaves the helper and fails the test.
void expect_conversion_error(std::string_view argument, std::string_view offending) {
  try {
    parse_element_argument(argument);
    ADD_FAILURE() << "no ConversionError for " << argument;
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.value(), offending) << argument;
  }
}

TEST(ParseElementArgument, ErrorsNameTheOffendingText) {
  expect_conversion_error("1", "");   // no "_": e is empty
  expect_conversion_error("_5", "");  // c is empty
  expect_conversion_error("1_", "");
  expect_conversion_error("1_2_3", "2_3");  // e is everything after the first "_"
  expect_conversion_error("a_1", "a");      // c is read first
  expect_conversion_error("a_b", "a");
  expect_conversion_error("1_2 ", "2 ");  // nothing may follow
  expect_conversion_error("2147483648_0", "2147483648");
  expect_conversion_error("0_-2147483649", "-2147483649");
  // This is the argument classify_link gives for "see x:element1_2": a prefix found further on
  // yields an Element link whose number cannot be read.
  expect_conversion_error("ment1_2", "ment1");
}

TEST(ParseElementArgument, HexadecimalFormsAreNotDecimal) {
  // Decided: "decimal integers" as written, so the platform's "$10" is refused.
  expect_conversion_error("$10_1", "$10");
  expect_conversion_error("1_$A", "$A");
  expect_conversion_error("0x10_1", "0x10");
  expect_conversion_error("x10_1", "x10");
  // A leading blank is accepted before a decimal number, but does not help a hexadecimal one, and
  // it stays in the reported text.
  expect_conversion_error(" $10_1", " $10");
  EXPECT_THROW(read_link_number("0X1"), ConversionError);
}

TEST(ParseElementArgument, TenThousandDigitsIsAnErrorNotACrash) {
  // Far beyond any integer type, so the reader has to notice the overflow while it works through
  // the digits.
  const std::string huge(10000, '9');
  expect_conversion_error(huge + "_1", huge);
  expect_conversion_error("1_" + huge, huge);
  expect_conversion_error("1_-" + huge, "-" + huge);
  // Equally long, yet the value is 5: the limit is on the value, not on the number of digits.
  const std::string zeros = std::string(10000, '0') + "5";
  EXPECT_EQ(parse_element_argument(zeros + "_" + zeros), (ElementRef{5, 5}));
}

// ---- numbers of x:archelement ---------------------------------------------------------------

TEST(ArchElementArgument, ReadsTheThreeNumbersWhole) {
  // Takes the argument from classify_link, so the cut after the 13 characters of "x:archelement"
  // and the reading of the numbers are checked together.
  const std::string argument = classify_link("x:archelement12_10_15").argument;
  EXPECT_EQ(archive_issue_of(argument), 12);
  EXPECT_EQ(category_of(argument), 10);
  EXPECT_EQ(program_of(argument), 15);
  EXPECT_EQ(archive_issue_of("123456_7_890123"), 123456);
  EXPECT_EQ(program_of("123456_7_890123"), 890123);
}

// The issue ends at the first "_", the category lies between the first and second, and the program
// follows the last. With four pieces, as in "1_2_3_4", the 3 therefore belongs to none of them.
// This differs from parse_element_argument, where everything after the first "_" is the second
// number.
TEST(ArchElementArgument, PiecesByFirstSecondAndLastUnderscore) {
  EXPECT_EQ(archive_issue_text("1_2_3_4"), "1");
  EXPECT_EQ(category_text("1_2_3_4"), "2");
  EXPECT_EQ(program_text("1_2_3_4"), "4");
  // One "_": c runs to the end and e is the same text.
  EXPECT_EQ(category_text("3_5"), "5");
  EXPECT_EQ(program_text("3_5"), "5");
  // No "_": i is the whole text, c and e are empty.
  EXPECT_EQ(archive_issue_text("7"), "7");
  EXPECT_EQ(category_text("7"), "");
  EXPECT_EQ(program_text("7"), "");
  // The two underscores touch, so the category between them is empty, while the program would
  // still be "3".
  EXPECT_EQ(category_text("1__3"), "");
  EXPECT_EQ(program_text("1_2_"), "");
}

TEST(ArchElementArgument, ErrorsAreConversionErrors) {
  // Each reader converts its own piece, so the issue of "7" is readable although category and
  // program are empty and throw.
  EXPECT_EQ(archive_issue_of("7"), 7);
  EXPECT_THROW(category_of("7"), ConversionError);
  EXPECT_THROW(program_of("7"), ConversionError);
  EXPECT_THROW(archive_issue_of("$1_2_3"), ConversionError);
  EXPECT_THROW(archive_issue_of(std::string(10000, '1') + "_2_3"), ConversionError);
  EXPECT_EQ(archive_issue_of("-1_2_3"), -1);
  EXPECT_THROW(program_of("1_2_x"), ConversionError);
}

}  // namespace
}  // namespace cdmenu::pages
