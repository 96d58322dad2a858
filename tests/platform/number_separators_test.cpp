/*
 * Checks how two UTF-8 separators become single Windows-1250 characters, and which locale the
 * environment variables select. The mapping is tested from a table; the locale tests change the
 * process environment through EnvironmentGuard, which restores it afterwards. That environment is
 * shared by the whole process, so these tests must not run at the same time in one process. The
 * Polish fixture finds or builds its locale once per suite, then checks before each test that it
 * loads.
 */
#include "platform/number_separators.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "support/temp_disc.hpp"

extern char** environ;

// glibc's newlocale leaks its copy of LOCPATH when it cannot find a locale while LOCPATH is
// set (seen with glibc 2.36); the Polish tests set LOCPATH. Read by LeakSanitizer in
// sanitizer builds, unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

namespace cdmenu::platform {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts back what was there.
class EnvironmentGuard {
 public:
  EnvironmentGuard() = default;
  ~EnvironmentGuard() {
    // An empty optional marks a variable that did not exist, so it is removed rather than set to
    // an empty string.
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  // A copy would put the same variables back a second time, over changes made in between.
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  void set(const std::string& name, const std::string& value) {
    save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void unset(const std::string& name) {
    save(name);
    ::unsetenv(name.c_str());
  }

 private:
  void save(const std::string& name) {
    // Only the first save sees the original value. A test that sets LC_ALL to "C", unsets it and
    // sets it to "" must still get back what was there before the first step.
    if (saved_.count(name)) return;
    const char* value = std::getenv(name.c_str());
    // The text is copied because a later setenv may invalidate the pointer from getenv.
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }

  std::map<std::string, std::optional<std::string>> saved_;
};

void expect_separators(text::NumberSeparators actual, char decimal, char thousands,
                       const std::string& what) {
  EXPECT_EQ(actual.decimal, decimal) << what;
  EXPECT_EQ(actual.thousands, thousands) << what;
}

// A decimal separator that does not convert to exactly one character becomes '.'. A thousands
// separator that does not convert, or equals the decimal one, becomes whichever of ',' and '.' the
// decimals leave free: "," with a thin space gives ',' and '.', while "." with "." gives '.' and
// ','.
TEST(NumberSeparatorsMapping, MapsUtf8SeparatorsToWindows1250) {
  const char nbsp = static_cast<char>(0xA0);
  const struct {
    const char* decimal;
    const char* thousands;
    char expected_decimal;
    char expected_thousands;
  } cases[] = {
      {".", "", '.', ','},  // the C locale
      {"", "", '.', ','},
      {",", "\u202F", ',', nbsp},  // glibc's Polish
      {",", "\u00A0", ',', nbsp},
      {",", ".", ',', '.'},                           // German
      {".", ",", '.', ','},                           // English
      {".", "\u2019", '.', static_cast<char>(0x92)},  // Swiss: right single quotation mark
      {",", " ", ',', ' '},
      {",", "", ',', '.'},  // no grouping: "," is taken by the decimals
      {".", ".", '.', ','},
      {"\u066B", "\u066C", '.', ','},  // Arabic separators: no Windows-1250 form
      {",", "\u2009", ',', '.'},       // thin space: no Windows-1250 form
      {"\xFF", "\xC5", '.', ','},      // not UTF-8
      {",.", "  ", '.', ','},          // more than one character
  };
  for (const auto& c : cases) {
    expect_separators(number_separators_from_utf8(c.decimal, c.thousands), c.expected_decimal,
                      c.expected_thousands,
                      std::string("\"") + c.decimal + "\" \"" + c.thousands + "\"");
  }
}

TEST(LocaleNumberSeparators, TheCLocaleGivesPointAndComma) {
  const auto named = number_separators_of_locale("C");
  ASSERT_TRUE(named.has_value());
  expect_separators(*named, '.', ',', "named C");
  ASSERT_TRUE(number_separators_of_locale("POSIX").has_value());
  expect_separators(*number_separators_of_locale("POSIX"), '.', ',', "named POSIX");

  EnvironmentGuard environment;
  environment.set("LC_ALL", "C");
  environment.set("LC_NUMERIC", "no_SUCH.locale");
  expect_separators(locale_number_separators(), '.', ',', "LC_ALL=C");

  environment.unset("LC_ALL");
  environment.set("LC_NUMERIC", "C");
  environment.set("LANG", "no_SUCH.locale");
  expect_separators(locale_number_separators(), '.', ',', "LC_NUMERIC=C");

  // POSIX treats an empty value like an unset one, so with LANG gone too no variable names a
  // locale.
  environment.set("LC_ALL", "");
  environment.set("LC_NUMERIC", "");
  environment.unset("LANG");
  expect_separators(locale_number_separators(), '.', ',', "nothing set");
}

TEST(LocaleNumberSeparators, AMissingLocaleCountsAsC) {
  // Asked for by name, a missing locale gives no value, which PolishLocale uses to detect it; the
  // lookup through the environment falls back to the C pair instead.
  EXPECT_FALSE(number_separators_of_locale("no_SUCH.locale").has_value());
  EnvironmentGuard environment;
  environment.set("LC_ALL", "no_SUCH.locale");
  expect_separators(locale_number_separators(), '.', ',', "LC_ALL=no_SUCH.locale");
}

TEST(LocaleNumberSeparators, LeavesTheGlobalLocaleAlone) {
  // A null locale only queries. Both results are copied, since later locale calls may overwrite
  // the C library's own storage.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const std::string point_before = std::localeconv()->decimal_point;
  EnvironmentGuard environment;
  environment.set("LC_ALL", "C.UTF-8");
  locale_number_separators();
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(std::localeconv()->decimal_point, point_before);
}

// pl_PL.UTF-8, from the system or generated with localedef into a temporary LOCPATH; the
// tests that need it are skipped when neither works.
class PolishLocale : public ::testing::Test {
 protected:
  static constexpr const char* kName = "pl_PL.UTF-8";

  static void SetUpTestSuite() {
    // With the locale installed, locpath_ stays empty and SetUp leaves LOCPATH alone.
    if (number_separators_of_locale(kName)) {
      available_ = true;
      return;
    }
    locale_folder_ = std::make_unique<test_support::TempDisc>();
    locpath_ = locale_folder_->path();
    // Lets the existence check at the end report false on an error instead of throwing.
    std::error_code error;
    // The slash in this path makes localedef write to that folder, and the folder must bear the
    // locale's name to be found through LOCPATH. The string must outlive the spawn, as argv points
    // into it.
    const std::string output = (locpath_ / kName).native();
    const char* argv[] = {"localedef", "-i", "pl_PL", "-f", "UTF-8", output.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int spawned =
        posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number directly. Leaving here keeps available_ false, so the
    // tests are skipped.
    if (spawned != 0) return;
    int status = 0;
    // Waits again when a signal interrupts the call.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // localedef may end with 1 for mere warnings; whether the locale loads decides.
    available_ = fs::exists(output, error);
  }

  static void TearDownTestSuite() { locale_folder_.reset(); }

  void SetUp() override {
    // Must come before the lookup below, which needs LOCPATH to find a generated locale.
    if (!locpath_.empty()) environment_.set("LOCPATH", locpath_.native());
    if (!available_ || !number_separators_of_locale(kName)) {
      GTEST_SKIP() << "the locale " << kName << " is not available";
    }
  }

  static inline bool available_ = false;
  static inline std::unique_ptr<test_support::TempDisc> locale_folder_;
  static inline fs::path locpath_;
  // Each test has its own fixture object, so its variables, LOCPATH included, are restored when it
  // ends.
  EnvironmentGuard environment_;
};

TEST_F(PolishLocale, GivesCommaAndNoBreakSpace) {
  const char nbsp = static_cast<char>(0xA0);
  expect_separators(*number_separators_of_locale(kName), ',', nbsp, "named");

  // An LC_ALL inherited from outside would win over the variables tested here.
  environment_.unset("LC_ALL");
  environment_.set("LC_NUMERIC", kName);
  environment_.set("LANG", "C");
  expect_separators(locale_number_separators(), ',', nbsp, "LC_NUMERIC");

  // LC_NUMERIC ranks above LANG, so it has to go before LANG can decide.
  environment_.unset("LC_NUMERIC");
  environment_.set("LANG", kName);
  expect_separators(locale_number_separators(), ',', nbsp, "LANG");

  environment_.set("LC_ALL", kName);
  environment_.set("LC_NUMERIC", "C");
  environment_.set("LANG", "C");
  expect_separators(locale_number_separators(), ',', nbsp, "LC_ALL");
}

// LC_NUMERIC names a locale that loads, so getting the C pair shows that LC_ALL decided.
TEST_F(PolishLocale, LcAllOverridesLcNumeric) {
  environment_.set("LC_ALL", "C");
  environment_.set("LC_NUMERIC", kName);
  expect_separators(locale_number_separators(), '.', ',', "LC_ALL=C");
}

}  // namespace
}  // namespace cdmenu::platform
