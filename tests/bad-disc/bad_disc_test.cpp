// Damaged and badly made discs: each is a copy of the sample disc with one fault, run through
// `cdmenu-tool replay` in a child process bounded in time and address space. The program must
// answer each with its own message or an error box naming the fault, never crash or hang, and
// leave the state it leaves for that fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "replay_run.hpp"

namespace cdmenu::bad_disc {
namespace {

namespace fs = std::filesystem;

// A text as the replay prints it inside a JSON string: a backslash is doubled.
std::string json(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Only the backslash is treated: cdmenu\logo.bmp becomes cdmenu\\logo.bmp. The texts passed in
    // must hold nothing else that JSON would escape, such as a quote.
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  // Reserving the full size avoids repeated copying while the largest text, 60 million bytes, is
  // built.
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A BMP header (40-byte info header, 24 bits) declaring width x height, followed by `pixels`.
std::string bmp_header(std::int32_t width, std::int32_t height, std::string_view pixels) {
  std::string out = "BM";
  // Writes the lowest byte first, as BMP requires, whatever the byte order of the machine: 54
  // becomes 36 00 00 00 in hex.
  auto put32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&out](std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  };
  // The file size counts the bytes really present, 14 of file header, 40 of info header and the
  // pixels, even when the declared picture would need far more.
  put32(static_cast<std::uint32_t>(54 + pixels.size()));
  put32(0);
  // The pixels start right behind the two headers, as there is no palette at 24 bits.
  put32(54);
  put32(40);
  put32(static_cast<std::uint32_t>(width));
  // A negative height marks rows stored from the top down. The cast keeps its two's complement
  // bits, which is how the field stores it.
  put32(static_cast<std::uint32_t>(height));
  put16(1);
  put16(24);
  put32(0);
  // The image size may be 0 for an uncompressed picture, so a reader has to work it out from width
  // and height.
  put32(0);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  out += pixels;
  return out;
}

// A whole grey 24-bit picture of width x height.
std::string bmp_picture(std::int32_t width, std::int32_t height) {
  // BMP rows are padded to a multiple of four bytes: a width of 1 gives (3 + 3) / 4 * 4 = 4, and a
  // width of 50 gives 153 / 4 * 4 = 152.
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  // The height must not be negative here, because the cast to size_t would turn it into a huge
  // length.
  return bmp_header(width, height, std::string(row * static_cast<std::size_t>(height), '\x80'));
}

// One damaged disc: spoil changes a fresh copy of the sample, script is what the replay is told to
// do, and check judges the result.
struct BadDisc {
  std::string name;
  std::function<void(const fs::path& disc)> spoil;
  std::string script;
  std::function<void(const ReplayResult& result)> check;
};

// GoogleTest finds this by argument lookup and prints the name instead of the bytes of the struct.
void PrintTo(const BadDisc& disc, std::ostream* out) {
  *out << disc.name;
}

// The start of the program fails with an error box that names the file.
std::function<void(const ReplayResult&)> start_fails_naming(std::string disc_path) {
  // The path is captured by value, since the returned check runs long after the parameter is gone.
  return [disc_path](const ReplayResult& result) {
    EXPECT_EQ(result.exit_status, 1);
    // ASSERT_EQ leaves only this lambda, so the search for the name is skipped when there is no
    // single error to look at.
    ASSERT_EQ(result.count_lines_starting("{\"error\":"), 1u);
    EXPECT_TRUE(result.has_line_containing(json(disc_path))) << "the error names " << disc_path;
  };
}

const std::string kStartAndClose = "start\nclose\n";

// Used for file operations, hence the forward slash. Expected messages spell the same file with
// backslashes, as the program does.
const fs::path kIndex = "cdmenu/index.xml";

// Builds the whole table of cases. Three kinds of answer recur: a fault that ends the start with
// exit status 1, one that is reported while the program goes on, and one that passes in silence.
std::vector<BadDisc> bad_discs() {
  std::vector<BadDisc> discs;

  // Every file the start reads, missing in turn.
  for (const char* file :
       {"przycisk.bmp", "przyciskszary.bmp", "przycisk_alfa.bmp", "dprzycisk.bmp",
        "dprzycisk_alfa.bmp", "logo.bmp", "licencje.txt", "start.tmpl"}) {
    // The lambda copies the pointer, which stays valid because it points to a string literal.
    discs.push_back({std::string("missing ") + file,
                     [file](const fs::path& disc) { fs::remove(disc / "cdmenu" / file); },
                     kStartAndClose, start_fails_naming(std::string("cdmenu\\") + file)});
  }
  // A missing catalogue does not end the start: the menu opens with no categories after a message.
  // One that exists but cannot be read is an error with exit status 1.
  discs.push_back({"missing index.xml", [](const fs::path& disc) { fs::remove(disc / kIndex); },
                   kStartAndClose,
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_TRUE(result.has_line_containing(
                         "{\"message\": \"Nie znalazłem pliku cdmenu\\\\index.xml\"}"));
                     EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
                     EXPECT_EQ(result.state_number("categories"), 0);
                   }});
  // Without the font the menu still loads its catalogue, so the message alone marks the fault.
  discs.push_back({"missing font",
                   [](const fs::path& disc) { fs::remove(disc / "cdmenu/MyriadPro-BoldCond.otf"); },
                   kStartAndClose,
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_TRUE(result.has_line_containing(
                         "{\"message\": \"Nie mogłem załadować czcionki\"}"));
                     EXPECT_GT(result.state_number("categories"), 0);
                   }});
  // A disc without an archive is a normal disc: nothing is reported and the archive label is just
  // not shown.
  discs.push_back({"missing archive index",
                   [](const fs::path& disc) { fs::remove(disc / "cdmenu/archiwum/index.d"); },
                   kStartAndClose,
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(result.count_lines_starting("{\"message\":"), 0u);
                     EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
                     EXPECT_FALSE(result.control_visible("archi_label"));
                   }});

  // Start-up files that are folders, and no cdmenu folder at all.
  const auto make_folder = [](const char* file) {
    // The file is removed first, as a folder cannot be created under a name already taken. The
    // path then exists but cannot be read as a file, so a bare check for existence would be
    // misled.
    return [file](const fs::path& disc) {
      fs::remove(disc / "cdmenu" / file);
      fs::create_directory(disc / "cdmenu" / file);
    };
  };
  discs.push_back({"start.tmpl is a folder", make_folder("start.tmpl"), kStartAndClose,
                   start_fails_naming("cdmenu\\start.tmpl")});
  discs.push_back({"skin picture is a folder", make_folder("przycisk_alfa.bmp"), kStartAndClose,
                   start_fails_naming("cdmenu\\przycisk_alfa.bmp")});
  // Answered like a missing catalogue and not like an unreadable one, so a folder does not count
  // as the file being there.
  discs.push_back({"index.xml is a folder", make_folder("index.xml"), kStartAndClose,
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_TRUE(result.has_line_containing(
                         "{\"message\": \"Nie znalazłem pliku cdmenu\\\\index.xml\"}"));
                     EXPECT_EQ(result.state_number("categories"), 0);
                   }});
  discs.push_back({"font is a folder", make_folder("MyriadPro-BoldCond.otf"), kStartAndClose,
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
                     EXPECT_TRUE(result.has_line_containing(
                         "{\"message\": \"Nie mogłem załadować czcionki\"}"));
                   }});
  // With everything gone, the error names przycisk.bmp, the first file whose absence ends the
  // start.
  discs.push_back({"no cdmenu folder",
                   [](const fs::path& disc) { fs::remove_all(disc / "cdmenu"); }, kStartAndClose,
                   start_fails_naming("cdmenu\\przycisk.bmp")});

  // Catalogues that cannot be read end the start with the reader's error.
  const auto catalogue_refused = [](const ReplayResult& result) {
    // Shared by the unreadable catalogues. It asks for a single error and a failed start but
    // leaves the wording open, since each fault is found at a different point.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.count_lines_starting("{\"error\":"), 1u);
  };
  discs.push_back({"truncated catalogue",
                   [](const fs::path& disc) {
                     // Half of the sample ends with elements still open, so the reader meets the
                     // end of the file too early.
                     const std::string whole = read_whole(disc / kIndex);
                     write_whole(disc / kIndex, whole.substr(0, whole.size() / 2));
                   },
                   kStartAndClose, catalogue_refused});
  discs.push_back({"empty catalogue", [](const fs::path& disc) { write_whole(disc / kIndex, ""); },
                   kStartAndClose, catalogue_refused});
  discs.push_back({"binary catalogue",
                   [](const fs::path& disc) {
                     // A fixed seed gives the same 64 KB on every run, so a failure can be
                     // repeated.
                     std::mt19937 random(1026);
                     std::string bytes(64 * 1024, '\0');
                     for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
                     write_whole(disc / kIndex, bytes);
                   },
                   kStartAndClose, catalogue_refused});
  discs.push_back({"UTF-16 catalogue",
                   [](const fs::path& disc) {
                     const std::string whole = read_whole(disc / kIndex);
                     // The byte order mark of little-endian UTF-16. Each byte of the sample then
                     // gets a zero byte after it.
                     std::string wide = "\xFF\xFE";
                     for (const char c : whole) {
                       wide += c;
                       // Appended as a character, because an empty literal would add nothing.
                       wide += '\0';
                     }
                     write_whole(disc / kIndex, wide);
                   },
                   kStartAndClose, catalogue_refused});
  discs.push_back({"catalogue nested a million deep",
                   [](const fs::path& disc) {
                     // About 15 MB in all, less than the 60 MB catalogue that is accepted below,
                     // so it is refused for its depth and not its size. A reader that called
                     // itself for each level would run out of stack.
                     write_whole(disc / kIndex,
                                 repeat("<grupa>", 1'000'000) + repeat("</grupa>", 1'000'000));
                   },
                   kStartAndClose, catalogue_refused});
  // Just under the most the menu reads of a file (a larger catalogue is refused, naming it).
  discs.push_back({"catalogue with an attribute of 60 MB",
                   [](const fs::path& disc) {
                     // Ten bytes repeated six million times make the 60 MB name of the only
                     // category. The press on the bar in the script then makes the menu work with
                     // that name after loading it.
                     write_whole(disc / kIndex,
                                 "<katalog wydanie=\"CD\"><grupa nazwa=\"" +
                                     repeat("Narzedzia ", 6'000'000) +
                                     "\" kolor=\"255\"><program nazwa=\"A\"/></grupa></katalog>");
                   },
                   "start\npress bar\nclose\n",
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
                     EXPECT_EQ(result.state_number("categories"), 1);
                   }});

  // A start page template with 100,000 macros: the two columns fill the first two.
  discs.push_back({"template with 100,000 macros",
                   [](const fs::path& disc) {
                     std::string text = "<html>%kolumna_a %kolumna_b\r\n";
                     // The space after each number lets the check look for "%m99999 " exactly.
                     // Finding it shows that unknown macros stay as written, down to the last one.
                     for (int i = 0; i < 100'000; ++i) text += "%m" + std::to_string(i) + " ";
                     write_whole(disc / "cdmenu/start.tmpl", text);
                   },
                   "start\npress home_label\nclose\n",
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
                     // One page from the start and one from pressing home_label, so the template
                     // is filled in more than once.
                     EXPECT_GE(result.count_lines_starting("{\"page\":"), 2u);
                     EXPECT_TRUE(result.has_line_containing("%m99999 "));
                   }});

  // Skin pictures that cannot be decoded end the start naming the file.
  discs.push_back({"skin picture of size zero",
                   [](const fs::path& disc) { write_whole(disc / "cdmenu/przycisk.bmp", ""); },
                   kStartAndClose, start_fails_naming("cdmenu\\przycisk.bmp")});
  discs.push_back({"truncated skin picture",
                   [](const fs::path& disc) {
                     const std::string whole = read_whole(disc / "cdmenu/dprzycisk.bmp");
                     // The header is whole and only pixels are missing, provided a third of the
                     // file is longer than 54 bytes, so the fault shows when the rows are read.
                     write_whole(disc / "cdmenu/dprzycisk.bmp", whole.substr(0, whole.size() / 3));
                   },
                   kStartAndClose, start_fails_naming("cdmenu\\dprzycisk.bmp")});
  discs.push_back({"skin picture claiming 100000 x 100000",
                   [](const fs::path& disc) {
                     // The header promises 300,000 bytes a row and 100,000 rows, 30 GB, but only
                     // 4096 bytes follow. The size does not fit in 32 bits, and reserving it would
                     // exceed the memory the child is allowed.
                     write_whole(disc / "cdmenu/przyciskszary.bmp",
                                 bmp_header(100'000, 100'000, repeat("\x80", 4096)));
                   },
                   kStartAndClose, start_fails_naming("cdmenu\\przyciskszary.bmp")});
  discs.push_back({"logo claiming 100000 x 100000",
                   [](const fs::path& disc) {
                     // The same claim with rows from the top down, so a size check must use the
                     // absolute height. Tested as a signed number, it would look small.
                     write_whole(disc / "cdmenu/logo.bmp",
                                 bmp_header(100'000, -100'000, repeat("\x80", 4096)));
                   },
                   kStartAndClose, start_fails_naming("cdmenu\\logo.bmp")});

  // Skin pictures of odd sizes are still pictures: the panels are drawn from them and the
  // menu goes on, whatever the sizes of a button, its grey face and its alpha mask.
  const std::string draw_every_panel =
      "start\nmove bar 12 10\npress bar\nmove list 20 30\npress list\nmove title 40 10\n"
      "press title 40 10\nmove bar 100 10\npress bar\nresize 400 300\nresize 2000 1500\nclose\n";
  const auto drawn_without_error = [](const ReplayResult& result) {
    // For skin pictures that are valid but of unusual size. The program has to get through the
    // script without an error, and the press on the bar must still land on a button.
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
    EXPECT_GE(result.state_number("current_category"), 0) << "a press on the bar chose a category";
  };
  discs.push_back({"skin pictures of 1 x 1",
                   [](const fs::path& disc) {
                     for (const char* file :
                          {"przycisk.bmp", "przyciskszary.bmp", "przycisk_alfa.bmp",
                           "dprzycisk.bmp", "dprzycisk_alfa.bmp", "logo.bmp"}) {
                       // The smallest picture there is: one pixel padded to a row of four bytes.
                       // Code that divides or stretches by the size has to cope with 1.
                       write_whole(disc / "cdmenu" / file, bmp_picture(1, 1));
                     }
                   },
                   draw_every_panel, drawn_without_error});
  discs.push_back({"skin pictures of mismatched sizes",
                   [](const fs::path& disc) {
                     // No picture here covers another: the button is 300 x 60, its grey face 2 x
                     // 50 and its mask 50 x 2. Drawing that used the size of one to index another
                     // would read past the end.
                     write_whole(disc / "cdmenu/przycisk.bmp", bmp_picture(300, 60));
                     write_whole(disc / "cdmenu/przyciskszary.bmp", bmp_picture(2, 50));
                     write_whole(disc / "cdmenu/przycisk_alfa.bmp", bmp_picture(50, 2));
                     write_whole(disc / "cdmenu/dprzycisk.bmp", bmp_picture(1, 400));
                     write_whole(disc / "cdmenu/dprzycisk_alfa.bmp", bmp_picture(400, 1));
                   },
                   draw_every_panel, drawn_without_error});

  // An archive index of 10,000 issues whose catalogues are all missing: none is offered, and
  // a search of all issues reports the missing files in one message and finds nothing.
  discs.push_back(
      {"archive index of 10,000 missing issues",
       [](const fs::path& disc) {
         // Each line is a title, a semicolon and a file name without its extension, so "CD
         // 0;brak0" leads to brak0.xml.
         std::string index;
         for (int i = 0; i < 10'000; ++i)
           index += "CD " + std::to_string(i) + ";brak" + std::to_string(i) + "\r\n";
         write_whole(disc / "cdmenu/archiwum/index.d", index);
       },
       "start\npress archi_label\nsubmit skanuj_archiwum\tnazwa=*\tstatus=0\twydanie=0\nclose\n",
       [](const ReplayResult& result) {
         EXPECT_EQ(result.exit_status, 0);
         // The label depends on the index and not on the catalogues it lists, so it is shown
         // although no issue can be opened.
         EXPECT_TRUE(result.control_visible("archi_label"));
         EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
         EXPECT_TRUE(result.has_line_containing("cdmenu\\\\archiwum\\\\brak0.xml"));
         // The message names 20 files and counts the other 9,980, so it stays readable whatever
         // the length of the index.
         EXPECT_TRUE(result.has_line_containing("i jeszcze 9980"));
         EXPECT_EQ(result.count_lines_starting("{\"message\": \"Nie znalazłem pliku"), 1u);
       }});

  // Links with numbers of 10,000 digits and negative indices.
  const std::string digits = repeat("1234567890", 1'000);
  const auto one_error_with = [](std::string piece) {
    // The exit status is 0 here: an error raised by a link is shown in a box and the menu goes on,
    // unlike one during the start.
    return [piece](const ReplayResult& result) {
      EXPECT_EQ(result.exit_status, 0);
      ASSERT_EQ(result.count_lines_starting("{\"error\":"), 1u);
      EXPECT_TRUE(result.has_line_containing(piece)) << piece;
    };
  };
  // Begins with the quote that closes the number in the message, so joined to the digits it proves
  // that the number is quoted down to its last digit.
  const std::string not_integer = "' nie jest prawidłową wartością całkowitą";
  // This case and the next two put the long number in turn in the place of the category, the
  // program and the issue, since each is converted separately.
  discs.push_back({"category number of 10,000 digits", [](const fs::path&) {},
                   "start\nlink x:element" + digits + "_0\nclose\n",
                   one_error_with(digits + not_integer)});
  discs.push_back({"program number of 10,000 digits", [](const fs::path&) {},
                   "start\nlink x:element0_" + digits + "\nclose\n",
                   one_error_with(digits + not_integer)});
  discs.push_back({"issue number of 10,000 digits", [](const fs::path&) {},
                   "start\nlink x:archelement" + digits + "_0_0\nclose\n",
                   one_error_with(digits + not_integer)});
  // A program of the current issue out of range shows nothing and reports nothing: only the
  // switch from the start page to the category layout shows category 0's first program.
  const auto nothing_but_the_layout_switch = [](long category, long program) {
    // The state keeps the numbers of the link as given, even out of range, so whatever uses them
    // later has to check them against the catalogue.
    return [category, program](const ReplayResult& result) {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
      // A third page would mean that something was shown for the program that does not exist.
      EXPECT_EQ(result.count_lines_starting("{\"page\":"), 2u) << "the start page and the switch";
      EXPECT_EQ(result.state_number("view_mode"), 1);
      EXPECT_EQ(result.state_number("current_category"), category);
      EXPECT_EQ(result.state_number("current_element"), program);
    };
  };
  discs.push_back({"negative category", [](const fs::path&) {},
                   "start\nlink x:element-1_0\nclose\n", nothing_but_the_layout_switch(-1, 0)});
  discs.push_back({"negative program", [](const fs::path&) {}, "start\nlink x:element0_-1\nclose\n",
                   nothing_but_the_layout_switch(0, -1)});
  // The largest 32-bit signed value, so a bounds check that added one to it would overflow.
  discs.push_back({"category beyond the catalogue", [](const fs::path&) {},
                   "start\nlink x:element2147483647_0\nclose\n",
                   nothing_but_the_layout_switch(2147483647, 0)});
  // In a past issue, the issue and the category are taken from their lists: out of range, they
  // are the list-index error.
  discs.push_back({"negative issue", [](const fs::path&) {},
                   "start\nlink x:archelement-2_0_0\nclose\n",
                   one_error_with("Indeks listy poza zakresem (-2)")});
  // Issue 1 is in range here, so the error can only come from the category.
  discs.push_back({"negative category of a past issue", [](const fs::path&) {},
                   "start\nlink x:archelement1_-1_0\nclose\n",
                   one_error_with("Indeks listy poza zakresem (-1)")});
  // Unlike the issue and the category, the program raises no error. The issue is loaded all the
  // same, so archive_issue is 1 while no program is shown as chosen.
  discs.push_back({"negative program of a past issue", [](const fs::path&) {},
                   "start\nlink x:archelement1_0_-1\nclose\n",
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(result.count_lines_starting("{\"error\":"), 0u);
                     EXPECT_EQ(result.state_number("archive_issue"), 1);
                     EXPECT_EQ(result.state_number("current_element"), -1);
                   }});
  return discs;
}

class BadDiscTest : public ::testing::TestWithParam<BadDisc> {};

TEST_P(BadDiscTest, IsAnsweredWithoutCrashOrHang) {
  const BadDisc& bad = GetParam();
  // Each case has a folder of its own, so damage done to one copy cannot reach another. It must
  // outlive the run below, which works inside it.
  TempDisc folder;
  const fs::path disc = copy_sample_disc(folder.root());
  // The damage is done before the program starts, so the replay meets the disc in its faulty state
  // from the first file on.
  bad.spoil(disc);
  expect_answered(disc, bad.script, folder.root(), {}, bad.check);
}

INSTANTIATE_TEST_SUITE_P(Discs, BadDiscTest, ::testing::ValuesIn(bad_discs()),
                         [](const ::testing::TestParamInfo<BadDisc>& info) {
                           // The names of the cases hold spaces, dots and commas, while GoogleTest
                           // accepts only letters, digits and underscores in a test name.
                           return test_name(info.param.name);
                         });

}  // namespace
}  // namespace cdmenu::bad_disc
