// The page view's path rules and what the view follows itself.

#include "pages/page_paths.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "page_builders_support.hpp"
#include "platform/disc_fs.hpp"

namespace cdmenu::pages {

// Prints kind, target and anchor, for example HtmlFile(a.html, x). The kind's number is the index
// into kNames, so the names must keep the order of the enum.
std::ostream& operator<<(std::ostream& out, const FollowKindResult& result) {
  static constexpr const char* kNames[] = {"None", "Anchor", "HtmlFile", "Picture"};
  return out << kNames[static_cast<int>(result.kind)] << "(" << result.target << ", "
             << result.anchor << ")";
}

namespace {

constexpr std::string_view kRoot = "/media/cd";
// Mixed separators are intended: the root keeps the host's slashes and the part below it uses
// backslashes, as in the resolved paths. The view covers a whole literal, so data() ends in a null
// character and can serve as a PathCase base.
constexpr std::string_view kStaticPage = "/media/cd\\cdmenu\\pomoc.html";

struct PathCase {
  const char* ref;
  const char* base;  // nullptr: the server root itself, as the program passes it
  const char* resolved;
};

class ResolvePagePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ResolvePagePath, FollowsTheViewsRules) {
  const PathCase& c = GetParam();
  // Null and the empty string are different bases. For "obraz.gif", null stands for kRoot and
  // gives "/media/cd\obraz.gif", while "" stays empty and gives "obraz.gif".
  const std::string_view base = c.base == nullptr ? kRoot : std::string_view(c.base);
  EXPECT_EQ(resolve_page_path(c.ref, kRoot, base), c.resolved) << c.ref;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolvePagePath,
    ::testing::Values(
        // A leading backslash: the server root.
        PathCase{"\\cdmenu\\maska.gif", nullptr, "/media/cd\\cdmenu\\maska.gif"},
        PathCase{"\\cdmenu\\maska.gif", kStaticPage.data(), "/media/cd\\cdmenu\\maska.gif"},
        PathCase{"/cdmenu/maska.gif", nullptr, "/media/cd\\cdmenu\\maska.gif"},
        // Full paths: cd_root and a separator stand for the drive; the rest gets the rules.
        PathCase{"/media/cd\\programy\\x\\shot 1.jpg", nullptr,
                 "/media/cd\\programy\\x\\shot 1.jpg"},
        PathCase{"/media/cd\\programy\\x\\a%20b.jpg", nullptr,
                 "/media/cd\\programy\\x\\a%20b.jpg"},  // no "/" after the root: no decoding
        PathCase{"/media/cd/programy/x/a%20b.jpg", nullptr, "/media/cd\\programy\\x\\a b.jpg"},
        PathCase{"/media/cdx/a.gif", nullptr, "/media/cd\\media\\cdx\\a.gif"},  // not the root
        PathCase{"E:\\x\\a.gif", nullptr, "E:\\x\\a.gif"},  // a drive: unchanged
        PathCase{"E:a.gif", kStaticPage.data(), "E:a.gif"},
        // file:// forms.
        PathCase{"file:///cdmenu/a.gif", nullptr, "/media/cd\\cdmenu\\a.gif"},
        PathCase{"file://cdmenu/a.gif", nullptr, "/media/cd\\cdmenu\\a.gif"},
        PathCase{"file:///C|/x/a.gif", nullptr, "C:\\x\\a.gif"},
        PathCase{"file:///media/cd/cdmenu/a.gif", nullptr, "/media/cd\\cdmenu\\a.gif"},
        PathCase{"FILE:///cdmenu/a.gif", nullptr, "/media/cd\\FILE:\\\\\\cdmenu\\a.gif"},
        PathCase{"x/file:///a.gif", nullptr, "/media/cd\\x\\file:\\\\\\a.gif"},  // not leading
        // Decoding, only in a reference that contains "/".
        PathCase{"a/b%20c.gif", nullptr, "/media/cd\\a\\b c.gif"},
        PathCase{"a%20c.gif", nullptr, "/media/cd\\a%20c.gif"},
        PathCase{"%41/b.gif", nullptr, "/media/cd\\%41\\b.gif"},  // first character: kept
        PathCase{"x/%41.gif", nullptr, "/media/cd\\x\\A.gif"},
        PathCase{"x/%4a%4A.gif", nullptr, "/media/cd\\x\\JJ.gif"},
        PathCase{"x/%2541.gif", nullptr, "/media/cd\\x\\%41.gif"},  // decoded once
        PathCase{"x/%2F.gif", nullptr, "/media/cd\\x\\/.gif"},      // not turned again
        PathCase{"x/%7C.gif", nullptr, "/media/cd\\x\\|.gif"},
        PathCase{"x/a%2", nullptr, "/media/cd\\x\\a%2"},
        PathCase{"x/a%zz.gif", nullptr, "/media/cd\\x\\a%zz.gif"},
        PathCase{"x/a%", nullptr, "/media/cd\\x\\a%"},
        PathCase{"x/%B3%F3d%9F.gif", nullptr,
                 "/media/cd\\x\\\xB3\xF3"
                 "d\x9F.gif"},
        // Relative: the base name's folder; cd_root as the base is the disc root.
        PathCase{"obraz.gif", nullptr, "/media/cd\\obraz.gif"},
        PathCase{"cdmenu\\obraz.gif", nullptr, "/media/cd\\cdmenu\\obraz.gif"},
        PathCase{"obraz.gif", kStaticPage.data(), "/media/cd\\cdmenu\\obraz.gif"},
        PathCase{"../x.gif", kStaticPage.data(), "/media/cd\\cdmenu\\..\\x.gif"},
        PathCase{"obrazy/a.gif", kStaticPage.data(), "/media/cd\\cdmenu\\obrazy\\a.gif"},
        PathCase{"obraz.gif", "/media/cd/cdmenu/strona.html", "/media/cd/cdmenu/obraz.gif"},
        PathCase{"obraz.gif", "", "obraz.gif"},  // an empty base: relative to the disc root
        PathCase{"", nullptr, "/media/cd\\"}));

TEST(ResolvePagePathEmptyRoot, TheRootDirectoryAsDisc) {
  // cd_root of the root directory is empty, as a drive root E:\ gives E:.
  EXPECT_EQ(resolve_page_path("\\cdmenu\\maska.gif", "", ""), "\\cdmenu\\maska.gif");
  // With an empty root, a path from the root begins with the separator itself, and the slashes
  // still become backslashes.
  EXPECT_EQ(resolve_page_path("/cdmenu/maska.gif", "", ""), "\\cdmenu\\maska.gif");
  EXPECT_EQ(resolve_page_path("obraz.gif", "", ""), "obraz.gif");
  // The page's folder, "\cdmenu\", supplies the start here; the empty root adds nothing.
  EXPECT_EQ(resolve_page_path("obraz.gif", "", "\\cdmenu\\pomoc.html"), "\\cdmenu\\obraz.gif");
  EXPECT_EQ(resolve_page_path("file:///cdmenu/a.gif", "", ""), "\\cdmenu\\a.gif");
}

// Checks the resolved names against real files, not against expected strings. The files are
// written with slashes and looked up through DiscFs, which has to find them under the backslashes
// that resolving produces.
TEST(ResolvePagePathOnADisc, ResultsNameTheDiscsFiles) {
  test_support::TempDisc folder;
  folder.write("cdmenu/maska.gif", "GIF");
  folder.write("cdmenu/obraz 1.gif", "GIF");
  folder.write("programy/edytor/ekran1.jpg", "JPG");
  const platform::DiscFs disc(folder.root());
  // Both the bases and two of the references are built from this value, because the temporary
  // folder's place is not known beforehand.
  const std::string root = disc.cd_root();
  const std::string page = root + "\\cdmenu\\pomoc.html";
  // Pairs of reference and base. "./obraz%201.gif" contains a slash, so %20 is decoded and the
  // following 1 belongs to the name, giving "obraz 1.gif". It and "maska.gif" with the page as
  // base resolve inside cdmenu.
  for (const auto& [ref, base] : std::initializer_list<std::pair<std::string, std::string>>{
           {"\\cdmenu\\maska.gif", root},
           {"/cdmenu/maska.gif", root},
           {"cdmenu\\maska.gif", root},
           {"maska.gif", page},
           {"./obraz%201.gif", page},
           {"file://" + root + "/cdmenu/maska.gif", root},
           {root + "\\programy\\edytor\\ekran1.jpg", root},
       }) {
    EXPECT_TRUE(disc.file_exists(resolve_page_path(ref, root, base)))
        << ref << " -> " << resolve_page_path(ref, root, base);
  }
}

// The separator is kept, so a file name can be appended directly. A colon counts as one, which
// gives "E:" for a path relative to a drive, and a name without a separator has an empty folder.
TEST(PageFileFolder, UpToTheLastSeparator) {
  EXPECT_EQ(page_file_folder("/media/cd\\cdmenu\\pomoc.html"), "/media/cd\\cdmenu\\");
  EXPECT_EQ(page_file_folder("/media/cd/cdmenu/pomoc.html"), "/media/cd/cdmenu/");
  EXPECT_EQ(page_file_folder("E:pomoc.html"), "E:");
  EXPECT_EQ(page_file_folder("pomoc.html"), "");
  EXPECT_EQ(page_file_folder(""), "");
}

TEST(NormalisePageRef, OnlyWithASlash) {
  // Without a slash, both the percent code and the bar stay as they are.
  EXPECT_EQ(normalise_page_ref("a%20b|c.gif"), "a%20b|c.gif");
  // One slash switches on all three changes: "/" to a backslash, %20 to a blank and the bar to a
  // colon. A bar that comes from decoding %7C is not changed, as the "x/%7C.gif" row above shows.
  EXPECT_EQ(normalise_page_ref("a/b%20c|d.gif"), "a\\b c:d.gif");
  EXPECT_EQ(normalise_page_ref("file:///%41/b"), "%41\\b");
}

// ---- follows --------------------------------------------------------------------------------

struct FollowCase {
  const char* href;
  PageFollow kind;
  // The reference as written, without its "#" part, for a page or a picture. For Anchor it holds
  // the anchor's name, and for None it is empty.
  const char* target;
  // The text after "#" in a link to a page; it is empty for the Anchor kind, whose name is in
  // target.
  const char* anchor;
};

class Follows : public ::testing::TestWithParam<FollowCase> {};

TEST_P(Follows, DecidesWhatTheViewDoesItself) {
  const FollowCase& c = GetParam();
  // Compares the whole result, so a None that still carried a target or an anchor would fail.
  EXPECT_EQ(follows(c.href), (FollowKindResult{c.kind, c.target, c.anchor})) << c.href;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Follows,
    ::testing::Values(
        FollowCase{"#anchor", PageFollow::Anchor, "anchor", ""},
        FollowCase{"#", PageFollow::Anchor, "", ""},
        FollowCase{"#a.html", PageFollow::Anchor, "a.html", ""},
        FollowCase{"pomoc.html", PageFollow::HtmlFile, "pomoc.html", ""},
        FollowCase{"\\cdmenu\\redakcja.HTM", PageFollow::HtmlFile, "\\cdmenu\\redakcja.HTM", ""},
        FollowCase{"strony/pomoc.Html#sekcja", PageFollow::HtmlFile, "strony/pomoc.Html", "sekcja"},
        FollowCase{"strony/pomoc%2Ehtml", PageFollow::HtmlFile, "strony/pomoc%2Ehtml", ""},
        FollowCase{"pomoc%2Ehtml", PageFollow::None, "", ""},  // no "/": not decoded
        FollowCase{"pomoc.html.txt", PageFollow::None, "", ""},
        FollowCase{"a.html\\b", PageFollow::None, "", ""},
        FollowCase{"file:///cdmenu/pomoc.html", PageFollow::HtmlFile, "file:///cdmenu/pomoc.html",
                   ""},
        FollowCase{"obraz.gif", PageFollow::Picture, "obraz.gif", ""},
        FollowCase{"\\programy\\x\\EKRAN.JPEG", PageFollow::Picture, "\\programy\\x\\EKRAN.JPEG",
                   ""},
        FollowCase{"a.bmp", PageFollow::Picture, "a.bmp", ""},
        FollowCase{"a.jpg", PageFollow::Picture, "a.jpg", ""},
        FollowCase{"a.png", PageFollow::Picture, "a.png", ""},
        FollowCase{"a.gif#x", PageFollow::None, "", ""},
        FollowCase{"a.tif", PageFollow::None, "", ""},
        FollowCase{"programy\\edytor\\setup.exe", PageFollow::None, "", ""},
        FollowCase{"programy\\edytor\\opis.pdf", PageFollow::None, "", ""},
        FollowCase{"x:element1_2", PageFollow::None, "", ""},
        FollowCase{"x:folder_docs\\pomoc.html", PageFollow::None, "", ""},
        FollowCase{"http://www.example.com/index.html", PageFollow::None, "", ""},
        FollowCase{"https://example.com/a.gif", PageFollow::None, "", ""},
        FollowCase{"mailto:a@b.pl", PageFollow::None, "", ""},
        // The shell opens these in the browser; the view taking them for a file of the disc
        // would raise an error box besides.
        FollowCase{"www.example.com/strona.html", PageFollow::None, "", ""},
        FollowCase{"WWW.example.com/a.gif", PageFollow::None, "", ""},
        FollowCase{"wwwpomoc.html", PageFollow::HtmlFile, "wwwpomoc.html", ""},
        FollowCase{"E:\\pomoc.html", PageFollow::HtmlFile, "E:\\pomoc.html", ""},
        FollowCase{"", PageFollow::None, "", ""}));

}  // namespace
}  // namespace cdmenu::pages
