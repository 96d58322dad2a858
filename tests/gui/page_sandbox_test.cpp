// The page view's sandbox: the content policy and the files our scheme may serve.

#include "gui/page_sandbox.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/temp_disc.hpp"

namespace cdmenu::gui {
namespace {

namespace fs = std::filesystem;

// A disc at <tmp>/disc with a folder beside it, outside the disc.
class ServedFileTest : public ::testing::Test {
 protected:
  // Builds the ways out of the disc and the ways that only look like one: two links lead outside,
  // two stay inside.
  void SetUp() override {
    base_ = folder_.path();
    disc_ = base_ / "disc";
    fs::create_directories(disc_ / "cdmenu" / "obrazki");
    fs::create_directories(base_ / "outside");
    // Its path begins with the same characters as the disc's, so a plain comparison of text
    // prefixes would take it for a part of the disc.
    fs::create_directories(base_ / "disc-beside");
    write(disc_ / "cdmenu" / "logo.gif", "GIF89a");
    write(disc_ / "cdmenu" / "obrazki" / "tlo.gif", "GIF89a tlo");
    write(base_ / "outside" / "secret.txt", "secret");
    write(base_ / "disc-beside" / "secret.txt", "secret beside");
    fs::create_directory_symlink(base_ / "outside", disc_ / "to-outside");
    fs::create_symlink(base_ / "outside" / "secret.txt", disc_ / "secret-link.gif");
    fs::create_symlink(disc_ / "cdmenu" / "logo.gif", disc_ / "logo-link.gif");
    // The target is relative to the folder holding the link, so it climbs from cdmenu to the disc
    // root and comes back to cdmenu/obrazki.
    fs::create_directory_symlink("../cdmenu/obrazki", disc_ / "cdmenu" / "obrazki-link");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // blocking open would hang the test.
    mkfifo((disc_ / "fifo.gif").c_str(), 0600);
  }
  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string contents(int fd) {
    std::string out;
    char buffer[256];
    // Stops at the end of the file as well as at an error, where read returns -1.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    return out;
  }

  test_support::TempDisc folder_;
  fs::path base_, disc_;
};

TEST_F(ServedFileTest, ServesOnlyRegularFilesInsideTheDisc) {
  // The last case gives its length, 17, by hand: 15 characters of "cdmenu/logo.gif", the NUL and
  // the "x". Without it the string would end at the NUL and name the logo, which exists.
  struct Case {
    std::string path;  // relative to the disc root, as the resolver hands it on
    ServeRefusal refusal;
    std::string contents;
  } cases[] = {
      {"cdmenu/logo.gif", ServeRefusal::None, "GIF89a"},
      {"cdmenu/obrazki/../logo.gif", ServeRefusal::None, "GIF89a"},
      {"logo-link.gif", ServeRefusal::None, "GIF89a"},  // a link that stays on the disc
      {"cdmenu/obrazki-link/tlo.gif", ServeRefusal::None, "GIF89a tlo"},
      {"../outside/secret.txt", ServeRefusal::OutsideDisc, ""},
      {"cdmenu/../../outside/secret.txt", ServeRefusal::OutsideDisc, ""},
      {"../disc-beside/secret.txt", ServeRefusal::OutsideDisc, ""},  // same name start
      {"to-outside/secret.txt", ServeRefusal::OutsideDisc, ""},
      {"secret-link.gif", ServeRefusal::OutsideDisc, ""},
      {"cdmenu", ServeRefusal::NotRegular, ""},
      {"fifo.gif", ServeRefusal::NotRegular, ""},  // refused at once, not waited on
      {"cdmenu/missing.gif", ServeRefusal::Missing, ""},
      {std::string("cdmenu/logo.gif\0x", 17), ServeRefusal::Missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ServedFile file =
        open_served_file(disc_.string(), (disc_ / c.path).string(), kMaxServedFileBytes);
    EXPECT_EQ(file.refusal, c.refusal);
    // A descriptor is open exactly when nothing was refused; the caller then owns it and must
    // close it.
    EXPECT_EQ(file.fd >= 0, c.refusal == ServeRefusal::None);
    if (file.fd < 0) continue;
    EXPECT_EQ(file.size, static_cast<std::int64_t>(c.contents.size()));
    EXPECT_EQ(contents(file.fd), c.contents);
    close(file.fd);
  }
}

TEST_F(ServedFileTest, TheDiscRootGivenThroughALinkOrWithDotsIsTheSameDisc) {
  fs::create_directory_symlink(disc_, base_ / "cdrom");
  // The first root is itself a link and the second holds dots, so both root and file must be
  // brought to their real paths before they are compared.
  for (const fs::path& root : {base_ / "cdrom", disc_ / "cdmenu" / ".."}) {
    SCOPED_TRACE(root.string());
    const ServedFile inside =
        open_served_file(root.string(), (root / "cdmenu/logo.gif").string(), kMaxServedFileBytes);
    EXPECT_EQ(inside.refusal, ServeRefusal::None);
    if (inside.fd >= 0) close(inside.fd);
    // Dots behind either root lead to the folder beside the disc, which must be refused although
    // the path starts with the root as given.
    EXPECT_EQ(open_served_file(root.string(), (root / "../outside/secret.txt").string(),
                               kMaxServedFileBytes)
                  .refusal,
              ServeRefusal::OutsideDisc);
  }
}

TEST_F(ServedFileTest, AFileLargerThanTheBoundIsRefusedWithoutBeingRead) {
  const fs::path big = disc_ / "cdmenu" / "ogromny.bmp";
  write(big, "BM");
  // The length is 1073741824 bytes, above the bound; the size alone must be enough to refuse it.
  fs::resize_file(big, 1u << 30);  // sparse
  const ServedFile refused = open_served_file(disc_.string(), big.string(), kMaxServedFileBytes);
  EXPECT_EQ(refused.refusal, ServeRefusal::TooLarge);
  EXPECT_LT(refused.fd, 0);
  fs::resize_file(big, kMaxServedFileBytes);  // the bound itself is served
  const ServedFile served = open_served_file(disc_.string(), big.string(), kMaxServedFileBytes);
  EXPECT_EQ(served.refusal, ServeRefusal::None);
  EXPECT_EQ(served.size, kMaxServedFileBytes);
  if (served.fd >= 0) close(served.fd);
}

// The policy that keeps a page offline: loads of our scheme only, nothing else by default.
TEST(PageContentPolicy, AllowsOurSchemeAndRefusesEveryOtherSourceByDefault) {
  const std::string policy(page_content_policy());
  // The semicolon right after our scheme shows that it is the only source in the default rule.
  EXPECT_NE(policy.find("default-src cdmenu-file:;"), std::string::npos) << policy;
  // Each word is searched with a space before it, as a source stands in a policy. Without the
  // space, "file:" would be found inside "cdmenu-file:".
  for (const char* word : {"http", "https", "file:", "*", "'self'", "blob:"}) {
    EXPECT_EQ(policy.find(std::string(" ") + word), std::string::npos) << word << " in " << policy;
  }
  EXPECT_EQ(content_policy_meta().rfind("<meta http-equiv=\"Content-Security-Policy\"", 0), 0u);
}

}  // namespace
}  // namespace cdmenu::gui
