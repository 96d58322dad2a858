// What check says of a program's requirements: the tester's own reading, and a warning only
// where that reading is not what the editor would expect.

#include "tool/check/check_requirements.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp1250.hpp"

namespace cdmenu::tool {
namespace {

struct RequirementsCase {
  std::string wymagania;  // UTF-8, as the editor writes it
  // What every finding's message holds, in order; none for requirements the tester reads as
  // they look.
  std::vector<std::string> messages;
};

std::ostream& operator<<(std::ostream& out, const RequirementsCase& c) {
  return out << "\"" << c.wymagania << "\"";
}

std::vector<Finding> findings_of(const std::string& wymagania_utf8) {
  Findings findings;
  check_requirements(findings, "cdmenu/index.xml", {3, 7}, text::from_utf8(wymagania_utf8));
  return findings.all();
}

// Messages are compared in order, so the sizes are checked first and fatally: with unequal lists
// c.messages[i] could run past the end. ASSERT_EQ leaves this function alone, so the loops that
// call it go on to their next case.
void expect_findings(const RequirementsCase& c) {
  const std::vector<Finding> found = findings_of(c.wymagania);
  ASSERT_EQ(found.size(), c.messages.size()) << c << (found.empty() ? "" : ": " + found[0].message);
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_NE(found[i].message.find(c.messages[i]), std::string::npos)
        << c << ": " << found[i].message;
    EXPECT_EQ(found[i].severity, Severity::Warning) << c;
    EXPECT_EQ(found[i].place.line, 3);
  }
}

// Readings the tester gets right are not findings, whatever an older tester made of them.
TEST(CheckRequirements, ReadAsTheyLook) {
  // A blank inside a number separates thousands, so "2 400 MHz" is 2400 and needs no warning. An
  // empty field and "brak danych" are accepted as no requirement.
  const RequirementsCase cases[] = {
      {"95/98/ME/2K/XP;Pentium III 500 MHz;128 MB", {}},
      {"XP;Pentium 4 2 GHz;1 GB", {}},
      {"XP;1,5 GHz;512 MB", {}},
      {"XP;K6-2 300 MHz;64 MB", {}},
      {"XP;2 400 MHz;1 024 MB", {}},
      {"XP;233 MHz (zalecane 400 MHz);256 MB (512 MB zalecane)", {}},
      {"XP;500;128", {}},
      {"XP;;64 MB RAM", {}},
      {"2K/XP", {}},
      {"brak danych", {}},
      {"XP;brak danych;brak danych", {}},
      {"XP;co najmniej 66 MHz;16 MB", {}},
  };
  for (const RequirementsCase& c : cases) expect_findings(c);
}

TEST(CheckRequirements, SurprisingReadingsAreWarnedOfWithWhatTheTesterRequires) {
  // The comma depends on the system: "1,500 MHz" is 1.5 on a Polish one, where the tester asks for
  // 2 MHz, and 1500 where the comma separates thousands. In "Pentium 2 300 MHz" the 2 of the name
  // joins the 300 and makes 2300. When both fields are unreadable, the processor's finding comes
  // before the memory's.
  const RequirementsCase cases[] = {
      {"XP;Athlon 64 3000+;128 MB", {"wymaganie procesora „Athlon 64 3000+”: tester nie znajduje"}},
      {"XP;500 MHz;1,5", {"wymaganie pamięci „1,5”: tester nie znajduje"}},
      {"XP;-300 MHz", {"nie sprawdzi"}},
      {"XP;dowolny;dużo", {"procesora „dowolny”", "pamięci „dużo”"}},
      {"XP;99999999999 MHz", {"tester wymaga 99999999999 MHz, czego nie spełni żaden komputer"}},
      {"XP;;5000000000", {"tester wymaga 5000000000 MB, czego nie spełni żaden komputer"}},
      {"XP;1,500 MHz",
       {"na polskim systemie tester wymaga 2 MHz, a na systemie z kropką dziesiętną wymaga 1500 "
        "MHz"}},
      {"XP;1,500",
       {"na polskim systemie tester nie sprawdza tego wymagania, a na systemie z kropką "
        "dziesiętną wymaga 1500 MHz"}},
      {"XP;Pentium 2 300 MHz",
       {"tester czyta „2 300 MHz” jako jedną liczbę z tysiącami i wymaga 2300 MHz"}},
      {"XP;Pentium 4", {"bez jednostki tester wymaga 4 MHz"}},
      {"XP;;512 KB", {}},
  };
  for (const RequirementsCase& c : cases) expect_findings(c);
}

TEST(CheckRequirements, SystemsAndFields) {
  // Letter case counts in system names: "xp/2k" is reported, while "2K/XP" in the first test is
  // not.
  const RequirementsCase cases[] = {
      {"xp/2k;500 MHz", {"nie znajdzie w nich 2K, XP"}},
      {"Windows;500 MHz", {"(95, 98, ME, NT, 2K, XP, 2003)"}},
      {"XP;500 MHz;64 MB;dysk 100 MB", {"wymagania mają 4 pola"}},
  };
  for (const RequirementsCase& c : cases) expect_findings(c);

  // Checked apart because a quote is an error, and expect_findings demands warnings.
  const std::vector<Finding> quote = findings_of("XP;\"szybki\" 500 MHz");
  ASSERT_EQ(quote.size(), 1u);
  EXPECT_EQ(quote[0].severity, Severity::Error);
}

}  // namespace
}  // namespace cdmenu::tool
