// cdmenu-tool export, run on the sample disc: every link of every page leads to a file of the
// web site, and a folder that is not empty is left as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tool/common/export_html.hpp"
#include "tool/export/export_links.hpp"
#include "tool_test_support.hpp"

namespace {

namespace fs = std::filesystem;

using cdmenu::tool::testing::kSampleDisc;

using cdmenu::test_support::TempDisc;
using cdmenu::tool::testing::read_file;
using cdmenu::tool::testing::run_tool;
using cdmenu::tool::testing::RunResult;

// Puts the byte named by two hex digits in place of each %XX, so that a link can be looked up as a
// file name: a%26b.gif becomes a&b.gif.
std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a '%' among the last two characters is copied as it
    // stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      // Skips the two digits; the loop's own step then passes the '%'.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Tells the targets that have no file in the site, which the link test must not look up. The
// comparison minds case and needs the scheme at the very start.
bool is_outside_link(std::string_view target) {
  return target.starts_with("http://") || target.starts_with("https://") ||
         target.starts_with("mailto:") || target.starts_with("ftp://");
}

// The href and src values of a page, quoted or not.
std::vector<std::string> link_values(const std::string& page) {
  // Of the three groups one matches for each attribute: the value in double quotes, in single
  // quotes, or bare up to a blank or '>'. The raw string has the delimiter "re" because the
  // pattern itself holds a parenthesis followed by a quote, which would end a plain one.
  static const std::regex attribute(R"re(\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re",
                                    std::regex::icase);
  std::vector<std::string> values;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), attribute);
       it != std::sregex_iterator(); ++it) {
    // A quoted empty value still counts as matched, so href="" comes back as an empty text and
    // callers have to allow for it.
    values.push_back((*it)[1].matched ? (*it)[1] : (*it)[2].matched ? (*it)[2] : (*it)[3]);
  }
  return values;
}

// Checks that each lead byte is followed by the number of 10xxxxxx bytes it announces. That
// catches Windows-1250 letters copied without conversion: 0xBF is no lead byte, and 0xF3 announces
// three more bytes that a plain letter after it does not supply.
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits give the length: 0xC5 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three; 0xF0
    // >> 3 is 30, so four. A stray continuation byte fits no case and gives 0.
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    // This must come before the inner loop, which would otherwise read past the end of a text cut
    // inside a letter.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The export runs once for the suite and its tests read the same site, so none of them may change
// a file there. Each test first asserts the status of that shared run.
class ExportedSample : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder comes first, since its path is an argument of the run.
    site_ = new TempDisc;
    run_ = new RunResult(run_tool(kSampleDisc, {"export", site_->path().string()}));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete site_;
  }

  // Collects full paths in whatever order the file system gives, so callers test each page by
  // itself and rely on no order.
  static std::vector<fs::path> pages() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(site_->path())) {
      if (entry.path().extension() == ".html") found.push_back(entry.path());
    }
    return found;
  }

  // Static because gtest makes a new fixture object for each test, while the site and the result
  // of the run have to outlast them all.
  static TempDisc* site_;
  static RunResult* run_;
};

TempDisc* ExportedSample::site_ = nullptr;
RunResult* ExportedSample::run_ = nullptr;

TEST_F(ExportedSample, EveryLinkOfEveryPageLeadsToAFileOfTheSite) {
  // Stops here when the export failed; the checks below would only repeat that failure for page
  // after page.
  ASSERT_EQ(run_->status, 0) << run_->err;
  // The absolute path without links or dots, used below as the prefix of each target. It throws
  // when the folder does not exist.
  const fs::path root = fs::canonical(site_->path());
  std::size_t links = 0;
  for (const fs::path& page : pages()) {
    for (const std::string& value : link_values(read_file(page))) {
      // An empty value and a bare '#' anchor stay on the page, and outside links have no file
      // here.
      if (value.empty() || value.front() == '#' || is_outside_link(value)) continue;
      // A target beginning with x: is a command to the menu program, which a browser cannot
      // follow, so none may remain in the site.
      EXPECT_FALSE(value.starts_with("x:")) << page << ": " << value;
      // The fragment is cut before decoding, so a '#' written as %23 in a file name is not taken
      // for its start. Without a '#', find gives npos and substr keeps the whole value.
      const std::string target = percent_decoded(value.substr(0, value.find('#')));
      // A link counts from its page's own folder: ../index.html in cdmenu/pomoc.html becomes
      // index.html at the root. An absolute target would replace the folder and fail the check of
      // the prefix.
      const fs::path file = (page.parent_path() / target).lexically_normal();
      EXPECT_TRUE(fs::is_regular_file(file)) << page << ": " << value;
      // The added slash keeps out a neighbouring folder whose name merely begins like the site's.
      EXPECT_TRUE(file.string().starts_with(root.string() + "/")) << page << ": " << value;
      ++links;
    }
  }
  // Without this the test would pass on a site with no pages or no links.
  EXPECT_GT(links, 0u);
}

TEST_F(ExportedSample, PagesAreUtf8AndSayTheirCharset) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  for (const fs::path& page : pages()) {
    const std::string text = read_file(page);
    EXPECT_TRUE(is_utf8(text)) << page;
    EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << page;
  }
  // The start page names the issue in UTF-8 as the catalogue names it in Windows-1250.
  EXPECT_NE(read_file(site_->path() / "index.html").find("Magazyn Komputerowy CD 12/2026"),
            std::string::npos);
}

TEST_F(ExportedSample, StartPageLeadsToProgramPagesAndStaticPagesToEachOther) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  const std::vector<std::string> start = link_values(read_file(site_->path() / "index.html"));
  // The pattern must match the whole value, so program-0-0.html counts but the same name after a
  // folder does not.
  EXPECT_TRUE(std::any_of(start.begin(), start.end(), [](const std::string& v) {
    return std::regex_match(v, std::regex(R"(program-\d+-\d+\.html)"));
  }));
  const std::vector<std::string> help = link_values(read_file(site_->path() / "cdmenu/pomoc.html"));
  // The two static pages lie in the same folder, so the link needs no path, while the start page
  // is one folder up.
  EXPECT_NE(std::find(help.begin(), help.end(), "redakcja.html"), help.end());
  EXPECT_NE(std::find(help.begin(), help.end(), "../index.html"), help.end());
}

TEST_F(ExportedSample, InstallButtonsLinkToCopiesOfTheInstallers) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  const std::string page = read_file(site_->path() / "program-0-0.html");
  const std::vector<std::string> links = link_values(page);
  const auto installer = std::find_if(
      links.begin(), links.end(), [](const std::string& v) { return v.ends_with("setup.exe"); });
  // An assertion, because the next check dereferences the iterator.
  ASSERT_NE(installer, links.end()) << page;
  // The first bytes show that the link leads to the installer itself and not to a page about it.
  EXPECT_TRUE(read_file(site_->path() / *installer).starts_with("#!/bin/sh"));
  // The test button's requirements stay on the page as text.
  EXPECT_EQ(page.find("sysinfo"), std::string::npos);
  EXPECT_NE(page.find("Pentium 200 MHz"), std::string::npos);
}

TEST_F(ExportedSample, ArchiveListsThePastIssuesWithTheirProgramPages) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  const std::vector<std::string> links = link_values(read_file(site_->path() / "archiwum.html"));
  // A set, because an issue has many program pages: archiwum-1-0-0.html and archiwum-1-0-1.html
  // add one entry, "1".
  std::set<std::string> issues;
  for (const std::string& link : links) {
    std::smatch m;
    if (std::regex_match(link, m, std::regex(R"(archiwum-(\d+)-\d+-\d+\.html)")))
      issues.insert(m[1]);
  }
  // Two of the three past issues have their catalogue on the disc.
  EXPECT_EQ(issues.size(), 2u);
}

TEST(ExportCommand, RefusesAFolderThatIsNotEmptyAndLeavesItAsItWas) {
  const TempDisc dir;
  fs::create_directories(dir.path());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tool runs.
  std::ofstream(dir.path() / "notatki.txt") << "moje";
  const RunResult run = run_tool(kSampleDisc, {"export", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("nie jest pusty"), std::string::npos) << run.err;
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path());
  // One entry left and its old text together show that nothing was added, removed or overwritten.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(read_file(dir.path() / "notatki.txt"), "moje");
}

TEST(ExportCommand, RefusesAFileAndWritesNothingForADiscWithoutCatalogue) {
  const TempDisc folder;
  const fs::path file = folder.path("file");
  std::ofstream(file) << "x";
  EXPECT_EQ(run_tool(kSampleDisc, {"export", file.string()}).status, 1);

  const TempDisc empty_disc;
  fs::create_directories(empty_disc.path());
  // The target lies in the empty disc folder and does not exist yet, so the last check can tell
  // whether the tool created it.
  const fs::path target = empty_disc.path() / "strona";
  const RunResult run = run_tool(empty_disc.path(), {"export", target.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("index.xml"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(target));
}

// ---- the rewriting of one page ------------------------------------------------------------------

// A web site that holds a copy of a few files of a disc at "/disc", and one page per command.
class FakeSite : public cdmenu::tool::SiteMap {
 public:
  // One answer for every command, so a rewritten x: link is easy to recognise in the table.
  std::optional<std::string> command_page(const cdmenu::pages::Link&) override {
    return "polecenie.html";
  }
  std::optional<std::string> site_page(std::string_view) override { return std::nullopt; }
  std::optional<std::string> disc_page(const std::string&) override { return std::nullopt; }
  std::optional<std::string> folder_page(const std::string&) override { return std::nullopt; }
  std::optional<std::string> file(const std::string& disc_path) override {
    // The name has to arrive with its character reference decoded and without the leading
    // backslash; otherwise there is no file and the case fails.
    if (disc_path != "cdmenu\\a&b.gif") return std::nullopt;
    // The '&' is left raw here, so the %26 in the expected pages must come from the rewriting.
    return "pliki/cdmenu/a&b.gif";
  }
  // Takes the root and one backslash off: "/disc\cdmenu\a&b.gif" gives "cdmenu\a&b.gif". A path
  // outside the root is returned unchanged.
  std::string disc_path_of(const std::string& program_path) const override {
    return program_path.starts_with(root_ + "\\") ? program_path.substr(root_.size() + 1)
                                                  : program_path;
  }
  const std::string& cd_root() const override { return root_; }
  void note(const std::string&) override {}

 private:
  // Has to equal the folder passed to rewrite_links in the test.
  std::string root_ = "/disc";
};

struct RewriteCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string page;
  std::string rewritten;
};

class RewriteLinks : public ::testing::TestWithParam<RewriteCase> {};

// The export reads a page's tags as the page view does, so it keeps every picture the menu
// shows and leaves the text of a script alone.
TEST_P(RewriteLinks, AsThePageViewReadsThePage) {
  FakeSite site;
  EXPECT_EQ(cdmenu::tool::rewrite_links(GetParam().page, {"index.html", "/disc"}, site),
            GetParam().rewritten);
}

// Both &amp; and &#38; must end as %26, and a value in single quotes comes back in double quotes.
// The x:dalej inside the script stays, while the same link in an area tag is replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, RewriteLinks,
    ::testing::Values(
        RewriteCase{"picture_with_a_character_reference", "<img src=\"\\cdmenu\\a&amp;b.gif\">",
                    "<img src=\"pliki/cdmenu/a%26b.gif\">"},
        RewriteCase{"background_of_a_cell", "<td background='\\cdmenu\\a&#38;b.gif'>",
                    "<td background=\"pliki/cdmenu/a%26b.gif\">"},
        RewriteCase{"script_text_kept", "<script>document.write('<a href=\"x:dalej\">')</script>",
                    "<script>document.write('<a href=\"x:dalej\">')</script>"},
        RewriteCase{"area_of_a_map", "<area href=\"x:dalej\">", "<area href=\"polecenie.html\">"},
        RewriteCase{"web_address_without_scheme", "<a href=\"www.example.com/a.html\">x</a>",
                    "<a href=\"http://www.example.com/a.html\">x</a>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A page's body and title are found by its tags, not by text that a comment or a script holds.
TEST(PageText, BodyAndTitleAsTheTagWalkerReadsThem) {
  // The comment and the script hold decoys: a search for the first <title> would find "nie", and
  // one for the first </body> would stop inside the script.
  const std::string page =
      "<!-- <body> <title>nie</title> --><html><head><title>Pomoc</title></head>"
      "<body bgcolor=white><p>x</p><script>'</body>'</script></body></html>";
  EXPECT_EQ(cdmenu::tool::body_of(page), "<p>x</p><script>'</body>'</script>");
  EXPECT_EQ(cdmenu::tool::title_of(page), "Pomoc");
  // A text with no body tag is taken whole, but a title that is never closed gives an empty text.
  EXPECT_EQ(cdmenu::tool::body_of("<p>bez body</p>"), "<p>bez body</p>");
  EXPECT_EQ(cdmenu::tool::title_of("<title>bez końca"), "");
}

// A program folder with a link to a folder outside the disc, a link to a file outside it and a
// FIFO: the site gets none of them, and the tool says what it left out.
TEST(ExportCommand, CopiesOnlyRegularFilesInsideTheDiscAndSaysWhatItLeftOut) {
  const TempDisc folder;
  const fs::path disc = folder.path() / "disc";
  const fs::path outside = folder.path() / "outside";
  // Also makes the folder above if needed, which the copy requires, since fs::copy creates only
  // the last folder of its target.
  fs::create_directories(outside);
  // The links and the FIFO are put in a copy, so the sample disc stays as it is for the other
  // tests.
  fs::copy(kSampleDisc, disc, fs::copy_options::recursive);
  // A marker text: finding it anywhere in the site proves that a link was followed.
  std::ofstream(outside / "passwd") << "sekret";
  const fs::path program = disc / "programy" / "czysciciel";
  fs::create_directory_symlink(outside, program / "evil");
  fs::create_symlink(outside / "passwd", program / "passwd");
  // Opening a FIFO to read waits for a writer, and there is none here, so a tool that tried to
  // copy it would hang.
  ASSERT_EQ(::mkfifo((program / "fifo").c_str(), 0600), 0);
  const fs::path site = folder.path() / "site";

  const RunResult run = run_tool(disc, {"export", site.string()});

  // What is left out is only a warning, so the export still succeeds.
  ASSERT_EQ(run.status, 0) << run;
  // An ordinary file beside the links must still be copied; leaving out the whole folder would not
  // do.
  EXPECT_TRUE(fs::exists(site / "programy" / "czysciciel" / "setup.exe"));
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    EXPECT_FALSE(entry.is_symlink()) << entry.path();
    // Only regular files are read; the walk also yields folders.
    if (entry.is_regular_file()) {
      EXPECT_EQ(read_file(entry.path()).find("sekret"), std::string::npos) << entry.path();
      EXPECT_NE(entry.path().filename(), "passwd");
      EXPECT_NE(entry.path().filename(), "fifo");
    }
  }
  // The warnings name each entry by its path on the disc, written with backslashes.
  for (const char* left_out : {"programy\\czysciciel\\evil", "programy\\czysciciel\\passwd",
                               "programy\\czysciciel\\fifo"}) {
    EXPECT_NE(run.err.find(std::string("uwaga: pominięty ") + left_out), std::string::npos)
        << left_out << "\n"
        << run.err;
  }
}

}  // namespace
