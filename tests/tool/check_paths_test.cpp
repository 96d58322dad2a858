// Check's reading of disc paths that leave the disc and of what a page would load from
// elsewhere, called directly on small discs: both read as the menu reads them.

#include "tool/common/check_paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "tool/check/check_catalogue.hpp"
#include "tool/check/check_context.hpp"
#include "tool/check/check_disc.hpp"
#include "tool/check/check_links.hpp"
#include "tool_test_support.hpp"

namespace cdmenu::tool {
namespace {

using test_support::Start;
using test_support::TempDisc;

// Used as the failure text of the checks below, so that a failing case shows the whole list with
// file, place and severity.
std::string all(const std::vector<Finding>& findings) {
  std::ostringstream out;
  for (const Finding& f : findings) {
    out << f.file << ":" << f.place.line << ":" << f.place.column << ": "
        << (f.severity == Severity::Error ? "error" : "warning") << ": " << f.message << "\n";
  }
  return out.str();
}

// A folder holding a disc ("disc") and, beside it, files the disc must never reach
// ("outside"); the disc carries a link "disc/out" to that folder and "disc/in" to its own
// folder "obrazki".
class DiscBesideFiles {
 public:
  // The files outside really exist, so a finding about them can't come from a file that is simply
  // absent. Writes come before links because symlink() creates no folders: ".keep" is there to
  // make "disc/cdmenu/archiwum", which holds the last link. A relative target counts from the
  // folder holding the link, so that one needs three steps up (cdmenu, disc, the common folder)
  // where "disc/out" needs one.
  DiscBesideFiles() {
    folder_.write("outside/tajne.htm", "<p>poza płytą</p>");
    folder_.write("outside/tajne.gif", "GIF89a");
    folder_.write("outside/stare.xml", "<cd wydanie=\"1/2026\" nazwa=\"Stara\"></cd>\r\n");
    folder_.write("disc/obrazki/dobry.gif", "GIF89a");
    folder_.write("disc/styl.css", "p { color: red }");
    folder_.write("disc/cdmenu/archiwum/.keep", "");
    link("../outside", "disc/out");
    link("obrazki", "disc/in");
    link("../../../outside", "disc/cdmenu/archiwum/poza");
  }

  // Hands out the inner folder, so that "outside" lies beside the disc's root and a single ".." is
  // enough to leave the disc.
  std::string root() const { return folder_.path("disc").string(); }
  void write(std::string_view disc_path, std::string_view bytes) const {
    folder_.write("disc/" + std::string(disc_path), bytes);
  }

 private:
  // A failed link throws and so fails the test at once; otherwise a path through it could be
  // reported as missing for the wrong reason.
  void link(const std::string& target, const std::string& at) const {
    if (::symlink(target.c_str(), folder_.path(at).c_str()) != 0) {
      throw std::runtime_error("symlink failed");
    }
  }
  TempDisc folder_;
};

// The page is checked from memory and is not written to the disc. Its paths count from the disc's
// root, so "..\outside" leaves the disc with its first step.
std::vector<Finding> page_findings(const DiscBesideFiles& disc, std::string_view page) {
  const platform::DiscFs fs(disc.root());
  Findings findings;
  CheckContext context{fs, findings, {}, {}, false};
  check_page_links(context, "strona.htm", text::from_utf8(page), PageSource::StaticPage,
                   fs.cd_root(), nullptr);
  return findings.all();
}

struct PageCase {
  const char* name;
  std::string page;
  std::string_view expected;  // a piece of the one error expected; empty: no finding at all
};

// GoogleTest prints parameters through this operator, so a failing case shows by its name.
std::ostream& operator<<(std::ostream& out, const PageCase& c) {
  return out << c.name;
}

class PagePathsLeavingTheDisc : public ::testing::TestWithParam<PageCase> {};

TEST_P(PagePathsLeavingTheDisc, AreErrorsAtTheirPlace) {
  const PageCase& c = GetParam();
  const DiscBesideFiles disc;
  const std::vector<Finding> findings = page_findings(disc, c.page);
  // A case that expects nothing has to end here: the checks after it read findings[0], which an
  // empty list does not have.
  if (c.expected.empty()) {
    EXPECT_TRUE(findings.empty()) << all(findings);
    return;
  }
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].severity, Severity::Error) << all(findings);
  EXPECT_NE(findings[0].message.find(c.expected), std::string::npos) << all(findings);
  // Every page of the table puts the path on its second line, just after the first quote.
  const std::string second_line = c.page.substr(c.page.find('\n') + 1);
  EXPECT_EQ(findings[0].place.line, 2) << all(findings);
  // find() counts from 0 and columns from 1, and the path begins one past the quote, hence the 2:
  // in the first case the quote has index 8 and the path column 10. Bytes of UTF-8 can be counted
  // because what precedes the path is ASCII.
  EXPECT_EQ(findings[0].place.column, static_cast<int>(second_line.find('"')) + 2) << all(findings);
}

// A path with too many ".." is reported for the climb, one that passes through "out" as a missing
// file although the file is there. With "x:folder_" the place is still the start of the
// attribute's value, not of the path after the prefix. The last two cases show that neither a link
// nor ".." is wrong in itself: "in/../obrazki/dobry.gif" ends at "obrazki/dobry.gif" whether ".."
// is resolved in the text or through the link.
INSTANTIATE_TEST_SUITE_P(
    Check, PagePathsLeavingTheDisc,
    ::testing::Values(
        PageCase{"LinkClimbingAboveTheRoot", "<p>\n<a href=\"..\\outside\\tajne.htm\">x</a>",
                 "ponad katalog główny płyty"},
        PageCase{"PictureClimbingAboveTheRoot", "<p>\n<img  src=\"../outside/tajne.gif\">",
                 "ponad katalog główny płyty"},
        PageCase{"FileUrlClimbingAboveTheRoot",
                 "<p>\n<a href=\"file:///../outside/tajne.htm\">x</a>",
                 "ponad katalog główny płyty"},
        PageCase{"PictureThroughALinkOutside", "<p>\n<img  src=\"out/tajne.gif\">",
                 "traktuje ją jak brakującą"},
        PageCase{"PageThroughALinkOutside", "<p>\n<a href=\"out\\tajne.htm\">x</a>",
                 "traktuje ją jak brakującą"},
        PageCase{"FolderClimbingAboveTheRoot", "<p>\n<a href=\"x:folder_..\\outside\">x</a>",
                 "ponad katalog główny płyty"},
        PageCase{"FolderThroughALinkOutside", "<p>\n<a href=\"x:folder_out\\tajne.htm\">x</a>",
                 "traktuje ją jak brakującą"},
        PageCase{"PictureThroughALinkInside", "<p>\n<img  src=\"in/dobry.gif\">", ""},
        PageCase{"DotDotThatStaysOnTheDisc", "<p>\n<img  src=\"in/../obrazki/dobry.gif\">", ""}));

const std::string kCatalogueHead =
    "<cd wydanie=\"1/2027\" nazwa=\"Płyta\">\r\n  <grupa nazwa=\"Biuro\" kolor=\"$CC6633\">\r\n";

// The second temporary folder becomes "out" on the disc and holds both files that the cases reach
// through it. The catalogue must be on the disc before the check, because check_catalogue gets its
// path and not its text.
std::vector<Finding> catalogue_findings(std::string_view program) {
  TempDisc disc(Start::SampleDiscCopy);
  TempDisc outside;
  outside.write("setup.exe", "MZ");
  outside.write("zrzut.jpg", "");
  if (::symlink(outside.root().c_str(), disc.path("out").c_str()) != 0) {
    throw std::runtime_error("symlink failed");
  }
  disc.write("cdmenu/index.xml",
             text::from_utf8(kCatalogueHead + std::string(program) + "  </grupa>\r\n</cd>\r\n"));
  const platform::DiscFs fs(disc.root());
  Findings findings;
  CheckContext context{fs, findings, std::nullopt, {}, false};
  check_catalogue(context, "cdmenu\\index.xml", CatalogueRole::Current);
  return findings.all();
}

struct CatalogueCase {
  const char* name;
  std::string program;
  std::string_view expected;
};

std::ostream& operator<<(std::ostream& out, const CatalogueCase& c) {
  return out << c.name;
}

class CataloguePathsLeavingTheDisc : public ::testing::TestWithParam<CatalogueCase> {};

// Other findings about the same program are allowed, so the test looks for the expected message
// instead of counting. If several match, the last one is judged.
TEST_P(CataloguePathsLeavingTheDisc, AreErrors) {
  const CatalogueCase& c = GetParam();
  const std::vector<Finding> findings = catalogue_findings(c.program);
  const Finding* found = nullptr;
  for (const Finding& f : findings) {
    if (f.message.find(c.expected) != std::string::npos) found = &f;
  }
  ASSERT_NE(found, nullptr) << all(findings);
  EXPECT_EQ(found->severity, Severity::Error) << all(findings);
  EXPECT_EQ(found->place.line, 3) << all(findings);
}

// Enough ".." to climb from any temporary folder to the file system's root.
const std::string kUp = "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\";

// An installer's path counts from the disc's root, so "out\setup.exe" leaves the disc whatever
// sciezka says. A screenshot counts from the program's folder, so a plain "zrzut.jpg" leaves it
// through sciezka "out".
INSTANTIATE_TEST_SUITE_P(
    Check, CataloguePathsLeavingTheDisc,
    ::testing::Values(
        CatalogueCase{"InstallerThroughALinkOutside",
                      "    <program nazwa=\"E\" sciezka=\"p\"><exe>out\\setup.exe</exe>"
                      "</program>\r\n",
                      "traktuje ją jak brakującą"},
        CatalogueCase{"InstallerClimbingToASystemFile",
                      "    <program nazwa=\"E\" sciezka=\"p\"><exe>" + kUp +
                          "etc\\passwd</exe></program>\r\n",
                      "ponad katalog główny płyty"},
        CatalogueCase{"ScreenshotOfAFolderOutside",
                      "    <program nazwa=\"E\" sciezka=\"out\"><screenshot>zrzut.jpg"
                      "</screenshot></program>\r\n",
                      "traktuje ją jak brakującą"}));

// The second field of the index line names the catalogue without ".xml", so the link "poza" leads
// to "outside/stare.xml", which exists. The index is read before the archive is checked, with one
// context for both. Column 7 is the first character after the six of "Stare;".
TEST(ArchiveIndex, ACatalogueThroughALinkOutsideIsAnError) {
  const DiscBesideFiles disc;
  disc.write("cdmenu/archiwum/index.d", "Stare;poza\\stare\r\n");
  const platform::DiscFs fs(disc.root());
  Findings findings;
  CheckContext context{fs, findings, {}, {}, false};
  read_archive_index(context);
  check_archive(context);
  const std::vector<Finding>& all_findings = findings.all();
  ASSERT_FALSE(all_findings.empty()) << all(all_findings);
  EXPECT_EQ(all_findings[0].severity, Severity::Error) << all(all_findings);
  EXPECT_NE(all_findings[0].message.find("traktuje ją jak brakującą"), std::string::npos)
      << all(all_findings);
  EXPECT_EQ(all_findings[0].place.line, 1);
  EXPECT_EQ(all_findings[0].place.column, 7);
}

struct LoadCase {
  const char* name;
  std::string page;
  std::string_view expected;  // a piece of the one warning expected; empty: no finding
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
  return out << c.name;
}

class PageLoadsFromElsewhere : public ::testing::TestWithParam<LoadCase> {};

// A load from elsewhere is a warning, where a path that leaves the disc is an error. The column is
// not checked: the address follows an attribute, an @import or a url( and may stand without
// quotes, so no one rule gives it.
TEST_P(PageLoadsFromElsewhere, AreWarnedAsTheViewRefusesThem) {
  const LoadCase& c = GetParam();
  const DiscBesideFiles disc;
  const std::vector<Finding> findings = page_findings(disc, c.page);
  if (c.expected.empty()) {
    EXPECT_TRUE(findings.empty()) << all(findings);
    return;
  }
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].severity, Severity::Warning) << all(findings);
  EXPECT_NE(findings[0].message.find(c.expected), std::string::npos) << all(findings);
  EXPECT_EQ(findings[0].place.line, 2) << all(findings);
}

constexpr std::string_view kOnline = "z sieci: menu tego nie wczyta";
constexpr std::string_view kFileUrl = "to adres file://: menu go nie wczyta";

// Capitals in "HTTPS" and an address that starts with "//" still count as online. In the Srcset
// case the first picture is on the disc, so the one warning is for the second. The cases without a
// finding are files on the disc, a data: address, which carries its own bytes, and a link, which
// loads nothing until it is clicked.
INSTANTIATE_TEST_SUITE_P(
    Check, PageLoadsFromElsewhere,
    ::testing::Values(
        LoadCase{"StyleSheet", "<p>\n<link rel=\"stylesheet\" href=\"http://example.com/a.css\">",
                 kOnline},
        LoadCase{"Preload", "<p>\n<link rel=preload as=image href=HTTPS://example.com/a.png>",
                 kOnline},
        LoadCase{"NetworkPath", "<p>\n<link rel=\"stylesheet\" href=\"//example.com/a.css\">",
                 kOnline},
        LoadCase{"Import", "<style>\n@import \"http://example.com/a.css\";</style>", kOnline},
        LoadCase{"ImportUrl", "<style>\n@import url(http://example.com/a.css);</style>", kOnline},
        LoadCase{"BackgroundInAStyleElement",
                 "<style>\nbody { background: url('https://example.com/t.png') }</style>", kOnline},
        LoadCase{"Base", "<head>\n<base href=\"http://example.com/\"></head>", kOnline},
        LoadCase{"Srcset", "<p>\n<img srcset=\"in/dobry.gif 1x, http://example.com/b.gif 2x\">",
                 kOnline},
        LoadCase{"PictureSource",
                 "<picture>\n<source srcset=\"http://example.com/b.webp\"></picture>", kOnline},
        LoadCase{"SvgImage", "<svg>\n<image href=\"http://example.com/b.png\"/></svg>", kOnline},
        LoadCase{"SvgImageXlink", "<svg>\n<image xlink:href=\"http://example.com/b.png\"/></svg>",
                 kOnline},
        LoadCase{"StyleAttribute",
                 "<p>\n<div style=\"background:url(http://example.com/t.png)\"></div>", kOnline},
        LoadCase{"PictureOnline", "<p>\n<img src=\"http://example.com/b.gif\">", "w sieci"},
        LoadCase{"StyleSheetFileUrl", "<p>\n<link rel=\"stylesheet\" href=\"file:///etc/a.css\">",
                 kFileUrl},
        LoadCase{"ImportFileUrl", "<style>\n@import 'file:///etc/a.css';</style>", kFileUrl},
        LoadCase{"StyleSheetOtherScheme", "<p>\n<link rel=\"stylesheet\" href=\"ftpx:a.css\">",
                 "menu nie wczyta"},
        LoadCase{"StyleSheetOnTheDisc", "<p>\n<link rel=\"stylesheet\" href=\"styl.css\">", ""},
        LoadCase{"PictureAsDataUrl",
                 "<p>\n<div style=\"background:url(data:image/gif;base64,R0lG)\"></div>", ""},
        LoadCase{"SrcsetOnTheDisc", "<p>\n<img srcset=\"in/dobry.gif 1x, in/dobry.gif 2x\">", ""},
        LoadCase{"ClickedWebAddress", "<p>\n<a href=\"http://example.com/\">x</a>", ""}));

}  // namespace
}  // namespace cdmenu::tool
