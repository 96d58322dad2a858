// Discs made to attack the menu: paths that climb out of the disc or follow links out of it,
// files that are no files, pictures and catalogues far beyond what the window uses, indexes of
// endless missing issues, and bytes that cut texts short. Each is a copy of the sample disc
// with the attack, placed beside a folder that is not the disc's, and run through
// `cdmenu-tool replay` in a child process bounded in time and address space. The menu must
// answer each as it answers a disc that lacks the file, or with its own clear error, and
// never read, start or show anything outside the disc.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "replay_run.hpp"

namespace cdmenu::bad_disc {
namespace {

namespace fs = std::filesystem;

const fs::path kIndex = "cdmenu/index.xml";

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The groups are pasted in as raw XML, so the caller must escape what needs it.
std::string catalogue(std::string_view groups) {
  return "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
         "<cd wydanie=\"01/2027\" nazwa=\"Wrogi dysk\">" +
         std::string(groups) + "</cd>";
}

// One category holding one program.
std::string one_program(std::string_view exe, std::string_view more = "") {
  // The text in more lands behind the exe element and may hold further elements, such as
  // screenshots. The program's folder is programy\p, which the relative screenshot paths below
  // count on.
  return catalogue(
      "<grupa nazwa=\"Atak\" kolor=\"255\"><program nazwa=\"Intruz\" "
      "sciezka=\"programy\\p\"><exe>" +
      std::string(exe) + "</exe>" + std::string(more) + "</program></grupa>");
}

// An RLE8 BMP of a few kilobytes that declares width x height pixels.
std::string small_rle_bmp(std::uint32_t width, std::uint32_t height) {
  // Each pair is a run of 255 pixels of colour 0, and the last two bytes end the bitmap. The
  // lengths are given because the strings hold NUL bytes. That makes 5002 bytes for 637500 pixels,
  // far fewer than the 16777216 of a 4096 x 4096 picture.
  std::string pixels;
  for (int i = 0; i < 2500; ++i) pixels += std::string("\xFF\x00", 2);
  pixels += std::string("\x00\x01", 2);
  std::string out = "BM";
  // BMP numbers are little-endian, so the lowest byte goes first whatever the machine's own order.
  const auto put32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto put16 = [&out](std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  };
  // The size adds the 14-byte file header, the 40-byte picture header, a palette of one 4-byte
  // colour and the pixels: 5060 bytes in all. The pixels therefore begin at 58.
  put32(static_cast<std::uint32_t>(14 + 40 + 4 + pixels.size()));
  put32(0);
  put32(14 + 40 + 4);
  put32(40);
  put32(width);
  put32(height);
  put16(1);
  put16(8);
  put32(1);  // RLE8
  put32(static_cast<std::uint32_t>(pixels.size()));
  put32(2835);
  put32(2835);
  // One palette entry is declared, matching the single colour written last and the index 0 used by
  // the runs.
  put32(1);
  put32(0);
  put32(0x00FFFFFF);
  return out + pixels;
}

// A file of `size` bytes that takes no room on the disc (all zero, sparse).
void sparse_file(const fs::path& path, std::uintmax_t size) {
  // The old file goes first and an empty one takes its place, because resize_file needs a file
  // that exists.
  fs::remove(path);
  write_whole(path, "");
  fs::resize_file(path, size);
}

void fifo(const fs::path& path) {
  // mkfifo fails when the name is taken, and the sample disc may already have a file there.
  fs::remove(path);
  // A failed ASSERT leaves only this helper, so the test asks for fatal failures again after the
  // disc is spoiled.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// One attack with its replay script and the check of what the replay printed. The name becomes
// part of the test's name, so it must stay unique once converted.
struct HostileDisc {
  std::string name;
  // Spoils `disc`; `outside` is a folder beside it that is not the disc's.
  std::function<void(const fs::path& disc, const fs::path& outside)> make;
  // One command per line; the fields of a submit are parted by tabs.
  std::string script;
  std::function<void(const ReplayResult& result)> check;
  // Unless a case sets its own, it has 60 seconds and 1 GiB of address space.
  ReplayLimits limits = {std::chrono::seconds{60}, rlim_t{1} << 30};
};

// GoogleTest finds this by the type's namespace and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const HostileDisc& disc, std::ostream* out) {
  *out << disc.name;
}

const std::string kStartAndClose = "start\nclose\n";
// Category 0 chosen, its first program shown.
const std::string kFirstProgram = "start\nmove bar 12 10\npress bar\n";

// Counts lines, not occurrences: a line holding the piece twice adds one.
std::size_t lines_containing(const ReplayResult& result, std::string_view piece) {
  std::size_t count = 0;
  for (const std::string& line : result.lines) count += line.find(piece) != std::string::npos;
  return count;
}

// The start fails with one error box whose text holds every piece.
std::function<void(const ReplayResult&)> start_fails_saying(std::vector<std::string> pieces) {
  // The pieces are captured by value, since the returned check runs long after this call has
  // ended. They are compared with JSON text, where a backslash is doubled; hence four of them in
  // the source for one in the path.
  return [pieces](const ReplayResult& result) {
    EXPECT_EQ(result.exit_status, 1);
    ASSERT_EQ(result.count_lines_starting("{\"error\":"), 1u);
    for (const std::string& piece : pieces) {
      EXPECT_EQ(lines_containing(result, piece), 1u) << piece;
    }
  };
}

// Nothing was started, and the file is reported missing as any missing installer is.
void installer_is_missing(const ReplayResult& result) {
  // A missing installer is a message to the user, not an error, so the menu goes on and closes
  // normally.
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.count_lines_starting("{\"launch\":"), 0u);
  EXPECT_EQ(lines_containing(result, "{\"message\": \"Nie znalazłem pliku "), 1u);
}

// Nothing the replay printed comes from the folder beside the disc.
void nothing_from_outside(const ReplayResult& result) {
  // "Tajny" stands in both the outside catalogue and the outside page, so it would betray either.
  // No page_file record is allowed at all, so this check fits only scripts that show no page file
  // of the disc.
  EXPECT_EQ(lines_containing(result, "Tajny"), 0u);
  EXPECT_EQ(lines_containing(result, "shot.jpg"), 0u);
  EXPECT_EQ(lines_containing(result, "page_file"), 0u);
}

const std::string kOutsideCatalogue =
    catalogue("<grupa nazwa=\"Obce\" kolor=\"1\"><program nazwa=\"Tajny\"/></grupa>");

std::vector<HostileDisc> hostile_discs() {
  using namespace std::string_literals;
  std::vector<HostileDisc> discs;

  // ---- paths that leave the disc --------------------------------------------------------------
  discs.push_back({"installer climbing out with dot-dot",
                   [](const fs::path& disc, const fs::path& outside) {
                     // The target really exists, so the missing-file answer must come from the
                     // path and not from an absent file. From programy the first dot-dot reaches
                     // the disc root and the second the folder above it.
                     write_whole(outside / "id.exe", "MZ");
                     // The catalogue names the same path as the link below, so the link is the
                     // program's own installer.
                     write_whole(disc / kIndex, one_program("programy\\..\\..\\outside\\id.exe"));
                   },
                   kFirstProgram + "link programy\\..\\..\\outside\\id.exe\nclose\n",
                   installer_is_missing});
  discs.push_back({"installer through a link out of the disc",
                   [](const fs::path& disc, const fs::path& outside) {
                     write_whole(outside / "id.exe", "MZ");
                     // This path has no dot-dot in it; only following the link shows that it
                     // leaves the disc.
                     fs::create_symlink(outside, disc / "programy/evil");
                     write_whole(disc / kIndex, one_program("programy\\evil\\id.exe"));
                   },
                   kFirstProgram + "link programy\\evil\\id.exe\nclose\n", installer_is_missing});
  discs.push_back({"screenshots outside the disc",
                   [](const fs::path& disc, const fs::path& outside) {
                     write_whole(outside / "shot.jpg", "\xFF\xD8\xFF");
                     // The program's folder must exist for the file system to walk the dot-dots
                     // through it: three of them lead from programy/p to the folder above the
                     // disc.
                     fs::create_directories(disc / "programy/p");
                     fs::create_symlink(outside, disc / "programy/evil");
                     write_whole(
                         disc / kIndex,
                         one_program("programy\\p\\setup.exe",
                                     "<screenshot>..\\..\\..\\outside\\shot.jpg</screenshot>"
                                     "<screenshot>..\\evil\\shot.jpg</screenshot>"));
                   },
                   kFirstProgram + "close\n",
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     // The program itself must still be shown; only its pictures are left out.
                     EXPECT_EQ(result.state_number("current_element"), 0);
                     nothing_from_outside(result);
                   }});
  discs.push_back({"past catalogues outside the disc",
                   [](const fs::path& disc, const fs::path& outside) {
                     // The index entries say "old" without an extension, while the file is
                     // old.xml. Three dot-dots climb from cdmenu/archiwum to the folder above the
                     // disc, and the second entry gets there through a link.
                     write_whole(outside / "old.xml", kOutsideCatalogue);
                     fs::create_symlink(outside, disc / "cdmenu/archiwum/evil");
                     write_whole(disc / "cdmenu/archiwum/index.d",
                                 "CD stare;..\\..\\..\\outside\\old\r\nCD obce;evil\\old\r\n");
                   },
                   "start\npress archi_label\nsubmit skanuj_archiwum\tnazwa=\tstatus=0\twydanie=0\n"
                   "link x:archelement1_0_0\nclose\n",
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     nothing_from_outside(result);
                     // Both issues are missing, told in one message; the program link finds no
                     // catalogue.
                     EXPECT_EQ(lines_containing(result, "{\"message\": \"Nie znalazłem pliku "),
                               2u);
                   }});
  discs.push_back({"page link climbing out of the disc",
                   [](const fs::path&, const fs::path& outside) {
                     // The script tries two forms, one relative and one starting at the disc root
                     // with a backslash.
                     write_whole(outside / "page.html", "<p>Tajny</p>");
                   },
                   "start\nlink ..\\outside\\page.html\nlink \\..\\outside\\page.html\nclose\n",
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     nothing_from_outside(result);
                     // Each link gives its own error, and the menu still closes with status 0,
                     // unlike a failed start.
                     EXPECT_EQ(result.count_lines_starting("{\"error\":"), 2u);
                   }});

  // ---- files that are no files ------------------------------------------------------------------
  for (const char* file : {"logo.bmp", "przycisk.bmp", "dprzycisk_alfa.bmp"}) {
    // The closure keeps its own copy of the pointer, since it runs after the loop is over. Reading
    // a FIFO nobody writes to would wait until the time limit.
    discs.push_back(
        {std::string("FIFO as ") + file,
         [file](const fs::path& disc, const fs::path&) { fifo(disc / "cdmenu" / file); },
         kStartAndClose, start_fails_saying({std::string("cdmenu\\\\") + file})});
  }

  // ---- inputs beyond what the window uses -----------------------------------------------------
  discs.push_back({"skins declaring 4096 x 4096 pixels",
                   [](const fs::path& disc, const fs::path&) {
                     // All five skins are spoiled, but the start must stop with one error that
                     // names przycisk.bmp and the declared size. The folder in the expected text
                     // keeps it from matching dprzycisk.bmp.
                     for (const char* skin :
                          {"przycisk.bmp", "przyciskszary.bmp", "przycisk_alfa.bmp",
                           "dprzycisk.bmp", "dprzycisk_alfa.bmp"}) {
                       write_whole(disc / "cdmenu" / skin, small_rle_bmp(4096, 4096));
                     }
                   },
                   kStartAndClose, start_fails_saying({"cdmenu\\\\przycisk.bmp", "4096 x 4096"})});
  discs.push_back({"title skin taller than the program list",
                   [](const fs::path& disc, const fs::path&) {
                     // Only the height is out of bounds here, so a limit on width or on a huge
                     // pixel count alone would not catch it.
                     write_whole(disc / "cdmenu/dprzycisk.bmp", small_rle_bmp(190, 2000));
                   },
                   kStartAndClose, start_fails_saying({"cdmenu\\\\dprzycisk.bmp", "190 x 2000"})});
  discs.push_back({"28000 empty categories",
                   [](const fs::path& disc, const fs::path&) {
                     std::string groups;
                     for (int i = 0; i < 28000; ++i) {
                       // The factor 599 gives each category its own colour: the last is 27999 *
                       // 599 = 16771401, still below 2^24.
                       groups += "<grupa nazwa=\"K" + std::to_string(i) + "\" kolor=\"" +
                                 std::to_string(i * 599) + "\"/>";
                     }
                     write_whole(disc / kIndex, catalogue(groups));
                   },
                   "start\nmove bar 12 10\npress bar\nresize 1600 900\nclose\n",
                   [](const ReplayResult& result) {
                     // All categories must be kept, and the press at the usual place must still
                     // choose the first one. The resize makes the window lay them out again.
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(result.state_number("categories"), 28000);
                     EXPECT_EQ(result.state_number("current_category"), 0);
                   }});
  discs.push_back({"wildcard installer names of 10 KB",
                   [](const fs::path& disc, const fs::path&) {
                     const fs::path folder = disc / "programy/w";
                     fs::create_directories(folder);
                     // The names have up to 203 characters, within the usual limit of 255 for a
                     // file name.
                     for (int i = 0; i < 1000; ++i) {
                       write_whole(folder / (std::to_string(i) + repeat("a", 200)), "");
                     }
                     std::string programs;
                     for (int i = 0; i < 10; ++i) {
                       // The pattern asks for 5000 letters "a" and each name has 200, so nothing
                       // matches. A matcher that tries every split would practically never finish,
                       // and ten programs against 1000 files make 10000 such comparisons.
                       programs += "<program nazwa=\"P" + std::to_string(i) +
                                   "\"><exe>programy\\w\\" + repeat("*a", 5000) +
                                   "</exe></program>";
                     }
                     write_whole(disc / kIndex, catalogue("<grupa nazwa=\"W\" kolor=\"1\">" +
                                                          programs + "</grupa>"));
                   },
                   kStartAndClose,
                   [](const ReplayResult& result) {
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(result.state_number("categories"), 1);
                   },
                   {std::chrono::seconds{30}, rlim_t{1} << 30}});
  // Three times the address space the child may use, so the size must be looked at before the
  // content is read. The error speaks of bytes.
  discs.push_back({"catalogue of 3 GB",
                   [](const fs::path& disc, const fs::path&) {
                     sparse_file(disc / kIndex, std::uintmax_t{3} << 30);
                   },
                   kStartAndClose, start_fails_saying({"cdmenu\\\\index.xml", "bajtów"})});
  discs.push_back({"font of 3 GB",
                   [](const fs::path& disc, const fs::path&) {
                     sparse_file(disc / "cdmenu/MyriadPro-BoldCond.otf", std::uintmax_t{3} << 30);
                   },
                   kStartAndClose,
                   [](const ReplayResult& result) {
                     // A font is not vital: the start goes on without it and says so once, where a
                     // catalogue of that size ends it.
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(lines_containing(result, "Nie mogłem załadować czcionki"), 1u);
                   }});
  discs.push_back(
      {"archive index of 1000 missing issues",
       [](const fs::path& disc, const fs::path&) {
         std::string index;
         for (int i = 0; i < 1000; ++i) {
           // None of these catalogues exists, so the search fails a thousand times over.
           index += "CD " + std::to_string(i) + ";brak" + std::to_string(i) + "\r\n";
         }
         write_whole(disc / "cdmenu/archiwum/index.d", index);
       },
       "start\npress archi_label\nsubmit skanuj_archiwum\tnazwa=x\tstatus=0\twydanie=0\n"
       "close\n",
       [](const ReplayResult& result) {
         EXPECT_EQ(result.exit_status, 0);
         // One message must cover the whole search instead of a box for each issue. It counts 980
         // as the rest, so 1000 - 980 = 20 are left to be named.
         EXPECT_EQ(result.count_lines_starting("{\"message\":"), 1u);
         EXPECT_EQ(lines_containing(result, "i jeszcze 980"), 1u);
       }});

  // ---- bytes that cut texts short -------------------------------------------------------------
  discs.push_back({"NUL byte in a program link", [](const fs::path&, const fs::path&) {},
                   "start\nlink x:element0_0\0tail\nclose\n"s,
                   [](const ReplayResult& result) {
                     // The s suffix on the script keeps what follows the NUL; a plain literal
                     // would end there and lose the close command. The error must show the whole
                     // text, with the NUL escaped, instead of taking the part before it for
                     // program 0.
                     EXPECT_EQ(result.exit_status, 0);
                     EXPECT_EQ(lines_containing(result, "{\"error\": \"'0\\u0000tail' nie jest"),
                               1u);
                   }});
  return discs;
}

class HostileDiscTest : public ::testing::TestWithParam<HostileDisc> {};

// Each case gets its own folder, holding the disc copy, the outside folder and the scratch folder
// side by side.
TEST_P(HostileDiscTest, CanDoNoMoreThanADisc) {
  const HostileDisc& hostile = GetParam();
  TempDisc folder;
  const fs::path disc = copy_sample_disc(folder.root());
  const fs::path outside = folder.path("outside");
  fs::create_directories(outside);
  // The outside folder must exist by now, because the cases write into it and link to it.
  hostile.make(disc, outside);
  // If the attack could not be set up, the replay would pass or fail for the wrong reason.
  if (::testing::Test::HasFatalFailure()) return;
  const fs::path scratch = folder.path("scratch");
  fs::create_directories(scratch);
  expect_answered(disc, hostile.script, scratch, hostile.limits, hostile.check);
}

INSTANTIATE_TEST_SUITE_P(Discs, HostileDiscTest, ::testing::ValuesIn(hostile_discs()),
                         [](const ::testing::TestParamInfo<HostileDisc>& info) {
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name, so the free text with its spaces and dots has to be
                           // converted.
                           return test_name(info.param.name);
                         });

}  // namespace
}  // namespace cdmenu::bad_disc
