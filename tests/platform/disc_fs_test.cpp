#include "platform/disc_fs.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "support/temp_disc.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::platform {
namespace {

namespace fs = std::filesystem;

using test_support::TempDisc;

// Paths below are file system bytes (UTF-8 in this source, or raw bytes where said).
void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  ASSERT_TRUE(out) << path;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << path;
}

void make_dir(const std::string& path) {
  ASSERT_TRUE(fs::create_directory(path)) << path;
}

// Windows-1250 bytes of the names used below:
//   Ł A3  ł B3  Ó D3  ó F3  Ź 8F  ź 9F  Ż AF  ż BF  ą B9
class DiscTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string& r = root_.root();
    make_dir(r + "/Cdmenu");
    write_file(r + "/Cdmenu/Index.XML", "<cd/>");
    write_file(r + "/ikona.jpg", "icon");
    make_dir(r + "/Łódź");
    write_file(r + "/Łódź/plik.txt", "w Łodzi");
    make_dir(r + "/Dup");
    write_file(r + "/Dup/README", "1");
    write_file(r + "/Dup/Readme", "22");
    write_file(r + "/Dup/readme", "333");
    write_file(r + "/Dup/Żaba", "4444");  // C5 BB: before ż in byte order
    write_file(r + "/Dup/żaba", "55555");
    make_dir(r + "/empty");
    fs::create_symlink("nowhere", r + "/dangling");
    fs::create_symlink("Cdmenu/Index.XML", r + "/link-to-file");
  }

  std::string at(std::string_view relative) const {
    return relative.empty() ? root_.root() : root_.root() + "/" + std::string(relative);
  }

  TempDisc root_;
};

struct ResolveCase {
  std::string program_path;  // Windows-1250 bytes; "<root>" at the start stands for cd_root
  std::string expected;      // relative to cd_root, file system bytes ("" = cd_root itself)
};

TEST_F(DiscTree, ResolvesEachComponentExactlyOrWithoutRegardToCase) {
  const std::string root = "<root>";
  const ResolveCase cases[] = {
      {"Cdmenu\\Index.XML", "Cdmenu/Index.XML"},  // exact
      {"cdmenu\\index.xml", "Cdmenu/Index.XML"},  // case ignored in both components
      {"CDMENU\\INDEX.xml", "Cdmenu/Index.XML"},
      {"\\cdmenu\\index.xml", "Cdmenu/Index.XML"},    // leading backslash: the disc root
      {"cdmenu\\\\index.xml", "Cdmenu/Index.XML"},    // empty component: one separator
      {"\\\\cdmenu\\index.xml", "Cdmenu/Index.XML"},  // the same at the start
      {"cdmenu/index.xml", "Cdmenu/Index.XML"},       // a slash separates too
      {"cdmenu\\", "Cdmenu/"},                        // a trailing separator is kept
      {"cdmenu\\.\\index.xml", "Cdmenu/Index.XML"},
      {"cdmenu\\..\\cdmenu\\index.xml", "Cdmenu/Index.XML"},
      {"\xA3\xF3"
       "d\x9F\\plik.txt",
       "Łódź/plik.txt"},  // "Łódź": exact after conversion
      {"\xB3\xF3"
       "d\x9F\\PLIK.TXT",
       "Łódź/plik.txt"},  // "łódź": Polish letters folded
      {"\xA3\xD3"
       "D\x8F",
       "Łódź"},                       // "ŁÓDŹ"
      {"dup\\readme", "Dup/readme"},  // exact name first
      {"dup\\ReadMe", "Dup/README"},  // else the first in byte order
      {"dup\\\xAF"
       "ABA",
       "Dup/Żaba"},  // "ŻABA": Żaba (C5 BB) before żaba
      {"dup\\\xBF"
       "aba",
       "Dup/żaba"},                         // "żaba" exists as written
      {"brak\\Plik.txt", "brak/Plik.txt"},  // missing: kept as converted
      {"\xA3\xF3"
       "d\x9F\\brak\xB9",
       "Łódź/brak\xC4\x85"},
      {"nic\\..\\cdmenu", "Cdmenu"},        // ".." is taken from the text, as on Windows
      {"ikona.jpg\\..\\cdmenu", "Cdmenu"},  // even after a file
      {"", ""},
      {root, ""},
      {root + "\\", ""},
      {root + "\\cdmenu\\index.xml", "Cdmenu/Index.XML"},
      {root + "\\\\ikona.jpg", "ikona.jpg"},  // cd_root, an empty folder part, a file
      {root + "/cdmenu/index.xml", "Cdmenu/Index.XML"},
  };
  const DiscFs disc(root_.root());
  const auto resolve_every_case = [&] {
    for (const ResolveCase& c : cases) {
      std::string program_path = c.program_path;
      if (program_path.starts_with(root)) program_path.replace(0, root.size(), root_.root());
      EXPECT_EQ(disc.resolve(program_path), at(c.expected)) << c.program_path;
    }
  };
  resolve_every_case();
  // In a scope the folders met are kept, found or missing; twice over, later paths go
  // through the folders the earlier ones kept.
  const DiscFs::ListingScope scope(disc);
  resolve_every_case();
  resolve_every_case();
}

struct ExistsCase {
  std::string program_path;
  bool file;
  bool entry;
  bool directory;
};

TEST_F(DiscTree, TellsFilesEntriesAndDirectories) {
  using namespace std::string_literals;
  const ExistsCase cases[] = {
      {"cdmenu\\index.xml", true, true, false},
      {"CDMENU", false, true, true},
      {"cdmenu\\", false, true, true},
      {"cdmenu\\index.xml\\", false, false, false},
      {"cdmenu\\index.xml\\x", false, false, false},
      {"cdmenu\\brak.xml", false, false, false},
      {"brak\\index.xml", false, false, false},
      {"\xB3\xF3"
       "d\x9F",
       false, true, true},
      {"\xB3\xF3"
       "d\x9F\\plik.txt",
       true, true, false},
      {"empty", false, true, true},
      {"empty\\\\ikona.jpg", false, false, false},
      {"\\\\ikona.jpg", true, true, false},
      {"", false, true, true},            // the disc root
      {"DANGLING", false, false, false},  // a link that leads nowhere is missing
      {"Link-To-File", true, true, false},
      {"cdmenu\\index.xml\0"s, false, false, false},  // a NUL byte names nothing
      {"cdmenu\\*.xml", false, false, false},         // no wildcards here
  };
  const DiscFs disc(root_.root());
  for (const ExistsCase& c : cases) {
    EXPECT_EQ(disc.file_exists(c.program_path), c.file) << c.program_path;
    EXPECT_EQ(disc.entry_exists(c.program_path), c.entry) << c.program_path;
    EXPECT_EQ(disc.directory_exists(c.program_path), c.directory) << c.program_path;
    // Reading a file where it is present finds exactly the files file_exists finds.
    const std::optional<std::string> bytes = disc.read_file_if_present(c.program_path);
    EXPECT_EQ(bytes.has_value(), c.file) << c.program_path;
    if (bytes) {
      EXPECT_EQ(*bytes, disc.read_file(c.program_path)) << c.program_path;
    }
    // Finding a file tells the same, with its place and its size.
    const std::optional<DiscFs::FoundFile> found = disc.find_file(c.program_path);
    ASSERT_EQ(found.has_value(), c.file) << c.program_path;
    if (found) {
      EXPECT_EQ(found->path, disc.resolve(c.program_path)) << c.program_path;
      EXPECT_EQ(found->stamp.size, static_cast<std::int64_t>(bytes->size())) << c.program_path;
    }
  }
}

// A disc beside a folder that is not the disc's, with links that lead out of the disc and in.
class DiscWithLinksOut : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dir(root());
    make_dir(outside());
    write_file(outside() + "/secret.txt", "secret");
    make_dir(root() + "/Cdmenu");
    write_file(root() + "/Cdmenu/index.xml", "<cd/>");
    write_file(root() + "/setup.exe", "MZ");
    make_dir(root() + "/programy");
    fs::create_symlink(outside(), root() + "/programy/evil");
    fs::create_symlink("../../outside", root() + "/programy/Sneaky");
    fs::create_symlink(outside() + "/secret.txt", root() + "/programy/passwd");
    fs::create_symlink("../Cdmenu", root() + "/programy/inner");
    fs::create_symlink("..", root() + "/up");
    fs::create_symlink("loop", root() + "/loop");
    make_dir(root() + "/inst");
    fs::create_symlink(outside() + "/secret.txt", root() + "/inst/a-link.exe");
    write_file(root() + "/inst/b.exe", "abc");
  }

  std::string root() const { return temp_.root() + "/disc"; }
  std::string outside() const { return temp_.root() + "/outside"; }

  TempDisc temp_;
};

TEST_F(DiscWithLinksOut, NeverClimbsAboveTheDiscRoot) {
  const struct {
    std::string program_path;  // "<root>" at the start stands for cd_root
    std::string expected;      // relative to cd_root
  } cases[] = {
      {"..\\..\\..\\etc\\passwd", "etc/passwd"},
      {"setup.exe\\..\\..\\..\\usr\\bin\\id", "usr/bin/id"},
      {"/../outside/secret.txt", "outside/secret.txt"},
      {"programy\\..\\..\\disc\\cdmenu\\index.xml", "disc/cdmenu/index.xml"},
      {"<root>\\..\\outside\\secret.txt", "outside/secret.txt"},
      {"<root>\\..", ""},
      {"..\\", ""},
      {"programy\\inner\\INDEX.XML", "Cdmenu/index.xml"},  // a link inside the disc
  };
  const DiscFs disc(root());
  const auto resolve_every_case = [&] {
    for (const auto& c : cases) {
      std::string program_path = c.program_path;
      if (program_path.starts_with("<root>")) program_path.replace(0, 6, root());
      const std::string expected = c.expected.empty() ? root() : root() + "/" + c.expected;
      EXPECT_EQ(disc.confined_path(program_path), expected) << c.program_path;
      EXPECT_EQ(disc.resolve(program_path), expected) << c.program_path;
    }
    EXPECT_FALSE(disc.file_exists("..\\outside\\secret.txt"));
    EXPECT_TRUE(disc.file_exists("x\\..\\..\\setup.exe"));
  };
  resolve_every_case();
  const DiscFs::ListingScope scope(disc);
  resolve_every_case();
  resolve_every_case();
}

TEST_F(DiscWithLinksOut, TreatsALinkThatLeadsOutOfTheDiscAsMissing) {
  const std::string out_of_disc[] = {
      "programy\\evil",
      "programy\\evil\\secret.txt",
      "PROGRAMY\\EVIL\\SECRET.TXT",
      "programy\\sneaky\\secret.txt",
      "programy\\passwd",
      "up",
      "up\\disc\\setup.exe",
      "loop",
      "inst\\a-link.exe",
      "programy\\evil\\",
  };
  const DiscFs disc(root());
  const auto check_every_path = [&] {
    for (const std::string& path : out_of_disc) {
      EXPECT_EQ(disc.confined_path(path), std::nullopt) << path;
      EXPECT_EQ(disc.resolve(path), "") << path;  // names nothing
      EXPECT_FALSE(disc.file_exists(path)) << path;
      EXPECT_FALSE(disc.entry_exists(path)) << path;
      EXPECT_FALSE(disc.directory_exists(path)) << path;
      EXPECT_EQ(disc.first_match_size(path), std::nullopt) << path;
      EXPECT_THROW(disc.read_file(path), FileOpenError) << path;
    }
    EXPECT_EQ(disc.first_match_size("programy\\evil\\*"), std::nullopt);
    EXPECT_EQ(disc.first_match_size("programy\\evil\\s*.txt"), std::nullopt);
    EXPECT_EQ(disc.first_match_size("inst\\*.exe"), 3);  // the link out is passed over
    EXPECT_EQ(disc.read_file("programy\\inner\\index.xml"), "<cd/>");
  };
  check_every_path();
  // No folder kept in a scope opens a way out.
  const DiscFs::ListingScope scope(disc);
  check_every_path();
  check_every_path();
}

TEST(DiscFsRoot, KeepsCdRootBytesThatAreNotWindows1250OrUtf8) {
  TempDisc temp;
  // A3 is "Ł" in Windows-1250 and invalid as UTF-8: converted, it would name another folder.
  const std::string cd_root = temp.root() + "/r\xA3\xFF";
  make_dir(cd_root);
  make_dir(cd_root + "/Cdmenu");
  write_file(cd_root + "/Cdmenu/Plik.txt", "abc");
  const DiscFs disc(cd_root);
  EXPECT_EQ(disc.resolve(cd_root), cd_root);
  EXPECT_TRUE(disc.directory_exists(cd_root));
  EXPECT_EQ(disc.resolve(cd_root + "\\cdmenu\\plik.txt"), cd_root + "/Cdmenu/Plik.txt");
  EXPECT_TRUE(disc.file_exists(cd_root + "\\cdmenu\\plik.txt"));
  EXPECT_TRUE(disc.file_exists("cdmenu\\plik.txt"));
  EXPECT_EQ(disc.read_file(cd_root + "\\CDMENU\\PLIK.TXT"), "abc");
  EXPECT_EQ(disc.first_match_size(cd_root + "\\cdmenu\\*.txt"), 3);
}

TEST(DiscFsRoot, TakesOtherPathsRelativeToTheDiscRoot) {
  const struct {
    std::string cd_root;
    std::string program_path;
    std::string expected;
  } cases[] = {
      {"/nonexistent-disc", "/nonexistent-disc", "/nonexistent-disc"},
      {"/nonexistent-disc", "/nonexistent-disc\\A\\b", "/nonexistent-disc/A/b"},
      {"/nonexistent-disc", "/nonexistent-discx\\a", "/nonexistent-disc/nonexistent-discx/a"},
      {"/nonexistent-disc", "a\\b", "/nonexistent-disc/a/b"},
      {"/nonexistent-disc", "\\a", "/nonexistent-disc/a"},
      {"/nonexistent-disc", "", "/nonexistent-disc"},
      {"/nonexistent-disc", "a\\", "/nonexistent-disc/a/"},
      {"/nonexistent-disc", "\xA3\\\x81", "/nonexistent-disc/\xC5\x81/\xC2\x81"},
      // The empty cd_root is the root directory, as E: is a drive's root.
      {"", "\\nonexistent-cdmenu\\x", "/nonexistent-cdmenu/x"},
      {"", "nonexistent-cdmenu\\x", "/nonexistent-cdmenu/x"},
      {"", "\\\\nonexistent-cdmenu\\x", "/nonexistent-cdmenu/x"},
      {"", "", "/"},
      {"", "\\", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DiscFs(c.cd_root).resolve(c.program_path), c.expected)
        << "cd_root \"" << c.cd_root << "\", path \"" << c.program_path << "\"";
  }
}

TEST(DiscFsRoot, FindsFilesUnderTheRootDirectoryWithAnEmptyCdRoot) {
  TempDisc temp;
  const std::string& dir = temp.root();
  for (const char c : dir) {
    if (static_cast<unsigned char>(c) >= 0x80) GTEST_SKIP() << "temporary folder not ASCII";
  }
  make_dir(dir + "/Cdmenu");
  write_file(dir + "/Cdmenu/Index.XML", "<cd/>");
  std::string disc_dir = dir;  // the temporary folder as a disc path
  for (char& c : disc_dir) {
    if (c == '/') c = '\\';
  }
  const DiscFs disc("");
  EXPECT_EQ(disc.resolve(disc_dir + "\\cdmenu\\index.xml"), dir + "/Cdmenu/Index.XML");
  EXPECT_TRUE(disc.file_exists(disc_dir + "\\CDMENU\\INDEX.XML"));
  EXPECT_TRUE(disc.file_exists(disc_dir.substr(1) + "\\cdmenu\\index.xml"));
  EXPECT_TRUE(disc.directory_exists(disc_dir));
  EXPECT_TRUE(disc.directory_exists(""));
  EXPECT_EQ(disc.read_file(disc_dir + "\\cdmenu\\index.xml"), "<cd/>");
  EXPECT_EQ(disc.first_match_size(disc_dir + "\\cdmenu\\*.xml"), 5);
}

TEST(Wildcards, MatchLikeWindowsWithoutRegardToCase) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.exe", "setup.EXE", true},
      {"*.exe", "setup.exe.bak", false},
      {"*.exe", ".exe", true},
      {"*.*", "readme", true},  // as on Windows
      {"*.*", "a.b.c", true},
      {"*.*", ".hidden", true},
      {"*", "anything.at.all", true},
      {"setup.*", "setup", true},
      {"setup.*", "SETUP.exe", true},
      {"setup.*", "setupx", false},
      {"*.", "abc", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"setup?.exe", "Setup1.EXE", true},
      {"setup?.exe", "setup10.exe", false},
      {"s*p*.exe", "setup.exe", true},
      {"s*x", "setup", false},
      {"**a", "a", true},
      {"*a*b", "xaxb", true},
      {"a*", "b", false},
      {"exact", "EXACT", true},
      {"exact", "exact1", false},
      {"\xA3*",
       "\xB3\xF3"
       "d\x9F",
       true},  // Ł* matches łódź
      {"*\x9F",
       "\xA3\xD3"
       "D\x8F",
       true},  // *ź matches ŁÓDŹ
      {"\xA3\xF3?\x9F",
       "\xA3\xF3"
       "d\x9F",
       true},
      {"\xB9", "\xA5", true},  // ą and Ą
      {"\xB9", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matches_wildcard(c.pattern, c.name), c.matches)
        << "\"" << c.pattern << "\" against \"" << c.name << "\"";
  }
}

// The matching rules written the slow, plain way: try every length for every star.
bool reference_match(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (name.empty() && pattern.front() == '.' && pattern.size() >= 2 &&
      pattern.find_first_not_of('*', 1) == std::string_view::npos) {
    return true;
  }
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (reference_match(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  const bool same =
      pattern.front() == '?' || text::to_upper(pattern.front()) == text::to_upper(name.front());
  return same && reference_match(pattern.substr(1), name.substr(1));
}

TEST(Wildcards, AgreeWithEveryWayOfPlacingTheStars) {
  std::mt19937 random(18);
  const std::string letters = "aAb.*?";
  const auto text_of = [&](std::size_t length, std::size_t alphabet) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out += letters[random() % alphabet];
    return out;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string pattern = text_of(random() % 8, letters.size());
    const std::string name = text_of(random() % 8, 4);  // names hold no wildcards
    EXPECT_EQ(matches_wildcard(pattern, name), reference_match(pattern, name))
        << "\"" << pattern << "\" against \"" << name << "\"";
  }
}

class WildcardTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = root_.root() + "/inst";
    make_dir(dir);
    write_file(dir + "/setup2.exe", std::string(20, 'x'));
    write_file(dir + "/Setup1.EXE", std::string(10, 'x'));
    write_file(dir + "/setup10.exe", std::string(30, 'x'));
    write_file(dir + "/readme", std::string(7, 'x'));
    write_file(dir + "/zero.bin", "");
    make_dir(dir + "/a_dir.exe");
    write_file(dir + "/.hidden", std::string(5, 'x'));
    write_file(dir + "/Łódź.txt", std::string(9, 'x'));
    write_file(dir +
                   "/\xFF"
                   "bad.txt",
               std::string(11, 'x'));  // no Windows-1250 form
  }

  TempDisc root_;
};

TEST_F(WildcardTree, GivesTheSizeOfTheFirstMatchInByteOrder) {
  // Byte order: .hidden Setup1.EXE a_dir.exe readme setup10.exe setup2.exe zero.bin
  //             Łódź.txt (C5 81) \xFFbad.txt
  const struct {
    const char* program_path;
    std::optional<std::int64_t> size;
  } cases[] = {
      {"inst\\*.exe", 10},        // Setup1.EXE before the lower-case names
      {"inst\\setup1*.exe", 10},  // Setup1.EXE before setup10.exe
      {"inst\\setup?.exe", 10},
      {"inst\\setup2*", 20},
      {"INST\\SETUP10.EXE", 30},  // no wildcard: the entry itself, case ignored
      {"inst\\setup2.exe", 20},
      {"inst\\a*", 0},  // a directory counts as size 0
      {"inst\\a_dir.exe", 0},
      {"inst\\zero.*", 0},    // a 0-byte file
      {"inst\\readme.*", 7},  // "x.*" matches a name without a dot
      {"inst\\r*.*", 7},
      {"inst\\*.*", 5},  // hidden entries included
      {"inst\\*", 5},
      {"inst\\R*", 7},
      {"inst\\\xB3*", 9},      // ł* finds Łódź.txt
      {"inst\\?bad.txt", 11},  // a name without a Windows-1250 form still matches "?"
      {"inst\\*.txt", 9},
      {"inst\\*.doc", std::nullopt},
      {"inst\\brak.exe", std::nullopt},
      {"brak\\*.exe", std::nullopt},
      {"inst\\zero.bin\\*", std::nullopt},
      {"in?t\\setup2.exe", std::nullopt},  // wildcards only in the last component
      {"inst", 0},
      {"", 0},
  };
  const DiscFs disc(root_.root());
  for (const auto& c : cases) {
    EXPECT_EQ(disc.first_match_size(c.program_path), c.size) << c.program_path;
  }
}

class ReadFile : public DiscTree {};

TEST_F(ReadFile, ReadsTheWholeFileByteForByte) {
  using namespace std::string_literals;
  const std::string bytes = "a\0b\r\n\xFF\xA3 end"s;
  write_file(at("Cdmenu/data.bin"), bytes);
  write_file(at("Cdmenu/empty.txt"), "");
  const DiscFs disc(root_.root());
  EXPECT_EQ(disc.read_file("CDMENU\\DATA.BIN"), bytes);
  EXPECT_EQ(disc.read_file(root_.root() + "\\cdmenu\\data.bin"), bytes);
  EXPECT_EQ(disc.read_file("cdmenu\\empty.txt"), "");
  EXPECT_EQ(disc.read_file("\xB3\xF3"
                           "d\x9F\\plik.txt"),
            "w Łodzi");
  EXPECT_EQ(disc.read_file("link-to-file"), "<cd/>");
}

TEST_F(ReadFile, FailsNamingTheProgramPath) {
  const std::string missing_file = "cdmenu\\brak\xB9.txt";
  const std::string missing_folder = "brak\\index.xml";
  const std::string folder = "cdmenu";
  const std::string folder_with_separator =
      "\xB3\xF3"
      "d\x9F\\";
  const std::string dangling = "dangling";
  for (const std::string& path :
       {missing_file, missing_folder, folder, folder_with_separator, dangling}) {
    const DiscFs disc(root_.root());
    try {
      disc.read_file(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileOpenError& error) {
      EXPECT_EQ(error.file(), path);
    }
  }
}

TEST_F(ReadFile, RefusesAFileBeyondItsBoundSayingItsSize) {
  write_file(at("Cdmenu/huge.xml"), "");
  fs::resize_file(at("Cdmenu/huge.xml"), DiscFs::kMaxReadBytes + 1);  // sparse: takes no room
  write_file(at("Cdmenu/ten.txt"), "0123456789");
  const DiscFs disc(root_.root());
  try {
    disc.read_file("cdmenu\\huge.xml");
    ADD_FAILURE() << "read";
  } catch (const FileTooLargeError& error) {
    EXPECT_EQ(error.file(), "cdmenu\\huge.xml");
    EXPECT_NE(error.text().find(std::to_string(DiscFs::kMaxReadBytes + 1)), std::string::npos)
        << error.text();
  }
  EXPECT_EQ(disc.read_file("cdmenu\\ten.txt", 10), "0123456789");
  EXPECT_THROW(disc.read_file("cdmenu\\ten.txt", 9), FileTooLargeError);
}

TEST_F(ReadFile, FailsOnAFileThatCannotBeOpened) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write_file(at("Cdmenu/locked.txt"), "secret");
  fs::permissions(at("Cdmenu/locked.txt"), fs::perms::none);
  const DiscFs disc(root_.root());
  EXPECT_THROW(disc.read_file("cdmenu\\locked.txt"), FileOpenError);
}

class ListingCache : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dir(root_.root() + "/cache");
    write_file(root_.root() + "/cache/b.txt", "b");
  }

  void add_late_file() { write_file(root_.root() + "/cache/a.txt", "late"); }

  TempDisc root_;
};

TEST_F(ListingCache, KeepsListingsWhileAScopeIsAliveAndDropsThemAfterTheLast) {
  const DiscFs disc(root_.root());
  {
    const DiscFs::ListingScope outer(disc);
    EXPECT_FALSE(disc.file_exists("cache\\A.TXT"));  // the listing of cache is read here
    add_late_file();
    EXPECT_FALSE(disc.file_exists("cache\\A.TXT"));  // the kept listing has no a.txt
    EXPECT_EQ(disc.resolve("cache\\A.TXT"), root_.root() + "/cache/A.TXT");
    EXPECT_EQ(disc.first_match_size("cache\\a*"), std::nullopt);
    EXPECT_TRUE(disc.file_exists("cache\\a.txt"));  // an exact name is asked of the OS
    {
      const DiscFs::ListingScope inner(disc);
      EXPECT_FALSE(disc.file_exists("cache\\A.TXT"));
    }
    EXPECT_FALSE(disc.file_exists("cache\\A.TXT"));  // the outer scope still keeps it
  }
  EXPECT_TRUE(disc.file_exists("cache\\A.TXT"));
  EXPECT_EQ(disc.resolve("cache\\A.TXT"), root_.root() + "/cache/a.txt");
  EXPECT_EQ(disc.first_match_size("cache\\a*"), 4);
}

TEST_F(ListingCache, KeepsNothingWithoutAScope) {
  const DiscFs disc(root_.root());
  EXPECT_FALSE(disc.file_exists("cache\\A.TXT"));
  EXPECT_EQ(disc.first_match_size("cache\\a*"), std::nullopt);
  add_late_file();
  EXPECT_TRUE(disc.file_exists("cache\\A.TXT"));
  EXPECT_EQ(disc.first_match_size("cache\\a*"), 4);
}

TEST_F(ListingCache, ACopyStartsWithoutScopeAndListings) {
  const DiscFs disc(root_.root());
  const DiscFs::ListingScope scope(disc);
  EXPECT_FALSE(disc.file_exists("cache\\A.TXT"));
  const DiscFs copy = disc;
  add_late_file();
  EXPECT_FALSE(disc.file_exists("cache\\A.TXT"));
  EXPECT_TRUE(copy.file_exists("cache\\A.TXT"));
}

TEST_F(ListingCache, ANewScopeReadsListingsAfresh) {
  const DiscFs disc(root_.root());
  {
    const DiscFs::ListingScope scope(disc);
    EXPECT_FALSE(disc.file_exists("cache\\A.TXT"));
    add_late_file();
  }
  const DiscFs::ListingScope scope(disc);
  EXPECT_TRUE(disc.file_exists("cache\\A.TXT"));
}

}  // namespace
}  // namespace cdmenu::platform
