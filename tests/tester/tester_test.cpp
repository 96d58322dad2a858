/*
 * Checks the page that compares a program's requirements with a computer, and the verdict drawn
 * from it. The computer is a plain set of facts that each test fills in, so nothing depends on the
 * machine that runs the tests. A run loads the template from a temporary disc, sets eight values
 * in the template holder, and returns the page with the verdict, its label and its colour. Tests
 * then read single values back from the holder, which keeps those of the latest run. The texts for
 * systems, free space and drives are also tested directly.
 */
#include "tester/tester.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/disc_fs.hpp"
#include "support/temp_disc.hpp"
using cdmenu::test_support::TempDisc;
#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::tester {
namespace {

// The shifts start from a 64-bit one; with a plain int, 1 << 40 would go beyond its width.
constexpr std::int64_t kMB = std::int64_t{1} << 20;
constexpr std::int64_t kGB = std::int64_t{1} << 30;
constexpr std::int64_t kTB = std::int64_t{1} << 40;
// The default of run() below, so expected texts read "1,024.00" unless a test passes kPolish.
constexpr text::NumberSeparators kDot{'.', ','};
constexpr text::NumberSeparators kPolish{',', '\xA0'};

// A computer that meets every requirement of these tests unless a test says otherwise.
SystemFacts ample_computer() {
  SystemFacts facts;
  facts.kind = WindowsKind::xp;
  facts.version_text = "Windows XP";
  facts.cpu_name = "Intel(R) Pentium(R) 4";
  facts.cpu_vendor = "GenuineIntel";
  facts.mhz = 3000;
  facts.memory_bytes = 2 * kGB;
  // Name, free bytes and total bytes: 10 of 40 GB free is the 25% on the page.
  facts.drives = {{"C", 10 * kGB, 40 * kGB}};
  return facts;
}

// Each test has its own disc and holder, but all runs within one test share them.
class TesterTest : public ::testing::Test {
 protected:
  // The values come in pairs, what is required and then what the computer has: system in 0 and 1,
  // processor in 2 and 3, memory in 4 and 5. The installer's size is 6 and the list of drives 7.
  TesterTest() { disc_.write("cdmenu/test.tmpl", "%m0 %m1 %m2 %m3 %m4 %m5 %m6 %m7 \n"); }

  TesterResult run(const std::string& requirements, const SystemFacts& facts,
                   text::NumberSeparators separators = kDot) {
    return run_tester(holder_, fs_, requirements, facts, separators);
  }
  Verdict verdict(const std::string& requirements, const SystemFacts& facts) {
    return run(requirements, facts).verdict;
  }
  // Reads what the latest run left in the holder, so it must follow a run() or verdict() call. The
  // position must have a value, because the result is dereferenced without a check.
  std::string macro(std::size_t position) const { return *holder_.macro_value(position); }

  // Declared before fs_, which takes its root on construction.
  TempDisc disc_;
  platform::DiscFs fs_{disc_.root()};
  pages::TemplateHolder holder_;
};

TEST_F(TesterTest, PageAndVerdictBar) {
  SystemFacts facts = ample_computer();
  facts.service_pack = 2;
  // The first field is the installer's size in bytes: 1048576 is shown as 1.00 MB and compared
  // with the free space of the drives.
  const TesterResult met = run("1048576;95/98/ME/2K/XP;500 MHz;128 MB", facts);
  EXPECT_EQ(met.page,
            "95/98/ME/2K/XP Windows XP<br><font color=\"#aaaaaa\" size=\"-1\">Service Pack "
            "2</font> 500 MHz Intel(R) Pentium(R) 4 128 MB 2048 MB 1.00 MB C: 10.00 GB <font "
            "color=\"#aaaaaa\" size=\"-1\">[25% woln.]</font><br> \r\n");
  EXPECT_EQ(met.verdict, Verdict::Met);
  EXPECT_EQ(met.label, text::from_utf8("Twój komputer spełnia wymagania programu."));
  // Colours are written as alpha, red, green, blue: this one is opaque green, the one for NotMet
  // opaque red.
  EXPECT_EQ(met.label_colour, 0xFF008000u);

  // Only the clock has changed, 5000 MHz against 3000, and that one failure decides the whole
  // verdict.
  const TesterResult not_met = run("1048576;95/98/ME/2K/XP;5000 MHz;128 MB", facts);
  EXPECT_EQ(not_met.verdict, Verdict::NotMet);
  EXPECT_EQ(not_met.label, text::from_utf8("Twój komputer nie spełnia wymagań programu."));
  EXPECT_EQ(not_met.label_colour, 0xFFFF0000u);
}

TEST_F(TesterTest, MissingAndEmptyFieldsAreSkipped) {
  SystemFacts weak;
  weak.kind = WindowsKind::vista;  // fails any stated system but "NT"
  weak.drives = {{"C", 0, 100}};
  // The same three fields are left out in different ways: missing, empty, or written as no data.
  // An installer of 0 bytes fits even on a drive without free space, so nothing is left that could
  // fail.
  for (const std::string requirements : {"0", "0;", "0;;", "0;;;", "0;brak danych;;"}) {
    const TesterResult result = run(requirements, weak);
    EXPECT_EQ(result.verdict, Verdict::Met) << requirements;
    EXPECT_EQ(macro(0), "brak danych") << requirements;
    EXPECT_EQ(macro(2), "brak danych") << requirements;
    EXPECT_EQ(macro(4), "brak danych") << requirements;
  }
  EXPECT_EQ(verdict("0;XP;;", weak), Verdict::NotMet);  // the stated system still counts
  run("0;XP;;128 MB", weak);
  EXPECT_EQ(macro(2), "brak danych");
  EXPECT_EQ(macro(4), "128 MB");
}

struct SystemCase {
  // No value stands for a computer whose system is none of the known kinds of Windows.
  std::optional<WindowsKind> kind;
  std::string stated;
  Verdict verdict;
};

TEST_F(TesterTest, OperatingSystemKeyByKind) {
  using enum WindowsKind;
  const Verdict met = Verdict::Met, not_met = Verdict::NotMet;
  // Each kind has at most one key, which must occur somewhere in the stated text in the same case.
  // "98" is found inside "98SE", but xp does not meet "xp". Kinds without a key, such as w98se and
  // other, pass whatever is stated, and so does a computer with no kind. Vista passes "XP/NT" by
  // its key "NT", and the last row because a field with "brak danych" in it states nothing.
  const SystemCase cases[] = {
      {xp, "95/98/ME/2K/XP", met},
      {w2000, "95/98/ME/2K/XP", met},
      {vista, "95/98/ME/2K/XP", not_met},
      {vista, "XP/NT", met},
      {w98se, "XP", met},
      {w95osr2, "Linux", met},
      {xp, "xp", not_met},
      {w2000, "Windows 2000", not_met},
      {w95, "Win95", met},
      {w95, "98", not_met},
      {w98, "98SE", met},
      {w98, "ME", not_met},
      {me, "Me", not_met},
      {me, "98/ME", met},
      {nt3, "NT", met},
      {nt4, "nt", not_met},
      {s2003, "2003", met},
      {s2003, "XP/NT", not_met},
      {s2003r2, "NT", met},
      {s2003r2, "2003", not_met},
      {xp64, "XP", not_met},
      {xp64, "NT", met},
      {s2008, "NT", met},
      {nt_other, "XP", not_met},
      {nt_other, "NT", met},
      {other, "anything", met},
      {std::nullopt, "XP", met},
      {vista, "XP (brak danych)", met},
  };
  for (const SystemCase& c : cases) {
    SystemFacts facts = ample_computer();
    facts.kind = c.kind;
    // An installer of 0 bytes and empty processor and memory fields leave the system as the only
    // requirement that can fail.
    EXPECT_EQ(verdict("0;" + c.stated + ";;", facts), c.verdict)
        << (c.kind ? windows_kind_name(*c.kind) : "no kind") << " \"" << c.stated << "\"";
  }
}

TEST(OperatingSystemRow, VersionTexts) {
  EXPECT_EQ(operating_system_row(WindowsKind::nt4, 0),
            (OperatingSystemRow{"Windows NT 4.0", "NT"}));
  // The second argument is the minor version. It goes into the text of nt3, 51 giving "3.51",
  // while the other rows show fixed texts whatever number they pass.
  EXPECT_EQ(operating_system_row(WindowsKind::nt3, 51),
            (OperatingSystemRow{"Windows NT 3.51", "NT"}));
  EXPECT_EQ(operating_system_row(WindowsKind::s2003r2, 2),
            (OperatingSystemRow{"Windows Server 2003 \"R2\"", "NT"}));
  EXPECT_EQ(operating_system_row(WindowsKind::w98se, 10),
            (OperatingSystemRow{"Windows 98 SE", std::nullopt}));
  // An empty name and a missing key are separate matters: nt_other has no name to show but is
  // still checked by "NT", whereas other has neither.
  EXPECT_EQ(operating_system_row(WindowsKind::nt_other, 1), (OperatingSystemRow{"", "NT"}));
  EXPECT_EQ(operating_system_row(WindowsKind::other, 0), (OperatingSystemRow{"", std::nullopt}));
}

TEST_F(TesterTest, RunningSystemText) {
  SystemFacts facts = ample_computer();
  // Without a kind the version text is shown as it was given, with the service pack on a line of
  // its own when there is one.
  facts.kind = std::nullopt;
  facts.version_text = "Debian GNU/Linux 12, Linux 6.1";
  run("0", facts);
  EXPECT_EQ(macro(1), "Debian GNU/Linux 12, Linux 6.1");
  facts.service_pack = 3;
  run("0", facts);
  EXPECT_EQ(macro(1),
            "Debian GNU/Linux 12, Linux 6.1<br><font color=\"#aaaaaa\" "
            "size=\"-1\">Service Pack 3</font>");
}

TEST_F(TesterTest, Processor) {
  SystemFacts facts = ample_computer();
  facts.mhz = 500;
  // A clock equal to the requirement is enough; one MHz more in the next check fails.
  EXPECT_EQ(verdict("0;XP;Pentium III 500 MHz", facts), Verdict::Met);
  EXPECT_EQ(macro(3), "Intel(R) Pentium(R) 4");  // not AMD: no clock shown
  EXPECT_EQ(verdict("0;XP;Pentium III 501 MHz", facts), Verdict::NotMet);
  EXPECT_EQ(verdict("0;XP;1 GHz", facts), Verdict::NotMet);
  EXPECT_EQ(verdict("0;XP;Pentium-II 501", facts), Verdict::NotMet);  // a hyphen, not a sign
  EXPECT_EQ(macro(2), "Pentium-II 501");

  facts.cpu_name = "AMD Athlon(tm) XP 2000+";
  // For an AMD processor the measured clock goes under the name, because the "2000+" in such a
  // name is a model number and not a clock.
  facts.cpu_vendor = "AuthenticAMD";
  run("0", facts);
  EXPECT_EQ(macro(3),
            "AMD Athlon(tm) XP 2000+<br><font color=\"#aaaaaa\" size=\"-1\">zegar: 500 "
            "MHz</font>");

  // A clock of 0 fails any stated one, even 1 MHz, but does no harm where the field states
  // nothing.
  facts.mhz = 0;  // not measured
  EXPECT_EQ(verdict("0;XP;brak danych", facts), Verdict::Met);
  EXPECT_EQ(verdict("0;XP;1 MHz", facts), Verdict::NotMet);
}

TEST_F(TesterTest, Memory) {
  SystemFacts facts = ample_computer();
  // One byte short of 1 GB. The page rounds down to 1023 MB, and both "1024 MB" and "1 GB" ask for
  // 1073741824 bytes, one more than there are.
  facts.memory_bytes = kGB - 1;
  EXPECT_EQ(verdict("0;XP;;1023 MB", facts), Verdict::Met);
  EXPECT_EQ(macro(5), "1023 MB");
  EXPECT_EQ(verdict("0;XP;;1024 MB", facts), Verdict::NotMet);
  EXPECT_EQ(verdict("0;XP;;1 GB", facts), Verdict::NotMet);
  facts.memory_bytes = kGB;
  EXPECT_EQ(verdict("0;XP;;1 GB", facts), Verdict::Met);

  // Counts beyond 32 bits.
  facts.memory_bytes = 8 * kGB;
  EXPECT_EQ(verdict("0;XP;;8 GB", facts), Verdict::Met);
  EXPECT_EQ(macro(5), "8192 MB");
  EXPECT_EQ(verdict("0;XP;;8193", facts), Verdict::NotMet);
  // In 32 bits 6 GB would become 2 GB and the required 8 GB would become 0, so a comparison cut to
  // that width would pass this computer.
  facts.memory_bytes = 6 * kGB;
  EXPECT_EQ(verdict("0;XP;;8 GB", facts), Verdict::NotMet);
}

// Numbers written with thousands apart are read whole, so a weak computer is not passed.
TEST_F(TesterTest, DigitGroupsInRequirements) {
  SystemFacts facts = ample_computer();
  facts.mhz = 2000;
  facts.memory_bytes = 512 * kMB;
  // Read as 400 MHz alone, the requirement would be met by 2000 MHz. In the same way "1 024 MB"
  // read as 24 would be met by 512.
  EXPECT_EQ(verdict("0;XP;2 400 MHz", facts), Verdict::NotMet);
  EXPECT_EQ(verdict("0;XP;;1 024 MB", facts), Verdict::NotMet);
  // \240 is the no-break space, the thousands separator of kPolish. Both requirements are met
  // exactly, 2000 MHz and 512 MB.
  EXPECT_EQ(run("0;XP;2\240000 MHz;512 MB", facts, kPolish).verdict, Verdict::Met);
}

TEST_F(TesterTest, RequirementsNoComputerMeetsFail) {
  SystemFacts facts = ample_computer();
  // The largest clock that 32 bits hold, and below it 1024 TB of memory. The requirements are
  // larger still, so one that was cut to 32 bits or capped there could wrongly pass.
  facts.mhz = 0xFFFFFFFF;
  facts.memory_bytes = std::uint64_t{1} << 50;
  for (const std::string requirements :
       {"0;XP;99999999999 MHz", "0;XP;3000000000000", "0;XP;;5000000000", "0;XP;;2000 TB"}) {
    EXPECT_EQ(verdict(requirements, facts), Verdict::NotMet) << requirements;
  }
}

// A stated number the tester cannot read is shown marked, and the verdict does not claim
// success; a requirement that fails still makes the verdict red.
TEST_F(TesterTest, UnreadableRequirementsAreNotClaimedAsMet) {
  const std::string mark = "<br><font color=\"#aaaaaa\" size=\"-1\">nie sprawdzono</font>";
  const std::string not_all_checked =
      text::from_utf8("Nie wszystkie wymagania udało się sprawdzić.");
  const SystemFacts facts = ample_computer();
  // The first row also states 128 MB, which is met: one unreadable field is enough to keep the
  // verdict from Met.
  const std::pair<std::string, std::string> unreadable[] = {
      {"0;XP;Athlon 64 3000+;128 MB", "Athlon 64 3000+"},
      {"0;XP;1,5", "1,5"},
      {"0;XP;Pentium-II;128 MB", "Pentium-II"},
      {"0;XP;99999999999999999999999 MHz", "99999999999999999999999 MHz"},
  };
  for (const auto& [requirements, field] : unreadable) {
    const TesterResult result = run(requirements, facts);
    EXPECT_EQ(result.verdict, Verdict::NotAllChecked) << requirements;
    EXPECT_EQ(result.label, not_all_checked) << requirements;
    EXPECT_EQ(result.label_colour, 0xFF696969u) << requirements;
    EXPECT_EQ(macro(2), field + mark) << requirements;
  }
  // The mark goes only to the field that could not be read; the clock beside it is shown plain.
  const TesterResult memory = run("0;XP;500 MHz;-1", facts);
  EXPECT_EQ(memory.verdict, Verdict::NotAllChecked);
  EXPECT_EQ(macro(2), "500 MHz");
  EXPECT_EQ(macro(4), "-1" + mark);

  // Each row joins an unreadable clock with a failure elsewhere: 8 GB against 2 GB of memory,
  // Vista against XP, and an installer larger than the 10 GB free. NotMet thus outranks
  // NotAllChecked.
  const std::string failing[] = {"0;XP;Athlon 64 3000+;8 GB", "0;Vista;1,5;128",
                                 "999999999999;XP;1,5"};
  for (const std::string& requirements : failing) {
    const TesterResult result = run(requirements, facts);
    EXPECT_EQ(result.verdict, Verdict::NotMet) << requirements;
    EXPECT_EQ(result.label, text::from_utf8("Twój komputer nie spełnia wymagań programu."));
    EXPECT_EQ(result.label_colour, 0xFFFF0000u);
  }
}

TEST(FreeSpaceText, UnitThresholds) {
  // The next unit starts only above 1024 of the one before: exactly 1 GB is still "1,024.00 MB",
  // and one byte more is "1.00 GB". MB is the smallest unit and TB the largest, hence "0.50 MB"
  // and "1,536.00 TB". The blank at the end is part of the text, and the drive line relies on it.
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "0.00 MB "},
      {kMB / 2, "0.50 MB "},
      {kGB, "1,024.00 MB "},
      {kGB + 1, "1.00 GB "},
      {kTB, "1,024.00 GB "},
      {kTB + 1, "1.00 TB "},
      {1536 * kTB, "1,536.00 TB "},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(free_space_text(bytes, kDot), text) << bytes;
  }
  // The literal is cut after \xA0 because the "0" that follows would be read as another digit of
  // the escape.
  EXPECT_EQ(free_space_text(kGB, kPolish),
            "1\xA0"
            "024,00 MB ");
}

TEST(DriveLine, FreeSpaceAndShare) {
  EXPECT_EQ(drive_line({"/", kGB, 4 * kGB}, kDot),
            "/: 1,024.00 MB <font color=\"#aaaaaa\" size=\"-1\">[25% woln.]</font><br>");
  // 2 of 3 is 66.67 per cent: the share is cut to a whole number, not rounded.
  EXPECT_EQ(drive_line({"/home", 2, 3}, kDot),
            "/home: 0.00 MB <font color=\"#aaaaaa\" size=\"-1\">[66% woln.]</font><br>");
  // free * 100 beyond 64 bits still gives the share.
  EXPECT_EQ(
      drive_line({"/big", INT64_MAX / 2, INT64_MAX}, kDot).find("[49% woln.]") != std::string::npos,
      true);
  const std::string unreadable =
      "/data: brak danych <font color=\"#aaaaaa\" size=\"-1\">[brak danych]</font><br>";
  // A free or total size of -1 makes the whole line no data, and so does a total of 0, which would
  // leave the share without a divisor.
  EXPECT_EQ(drive_line({"/data", -1, 100}, kDot), unreadable);
  EXPECT_EQ(drive_line({"/data", 50, -1}, kDot), unreadable);
  EXPECT_EQ(drive_line({"/data", 0, 0}, kDot), unreadable);
}

TEST_F(TesterTest, InstallerSizeAgainstTheLargestFreeSpace) {
  SystemFacts facts = ample_computer();
  // The installer must fit on a single drive. The free spaces add up to more than 5000000001, yet
  // that size fails because the largest one is 5000000000.
  facts.drives = {{"/a", -1, -1}, {"/b", 100, 1000}, {"/c", 5000000000, 5000000000}, {"/d", 7, -1}};
  EXPECT_EQ(verdict("5000000000", facts), Verdict::Met);
  EXPECT_EQ(verdict("5000000001", facts), Verdict::NotMet);
  // Every drive gets its line, in the order given, including those that could not be read.
  EXPECT_EQ(macro(7), drive_line(facts.drives[0], kDot) + drive_line(facts.drives[1], kDot) +
                          drive_line(facts.drives[2], kDot) + drive_line(facts.drives[3], kDot));

  // Now the unreadable drive comes last, and its -1 must not replace the 100 found before it.
  facts.drives = {{"/a", 100, 1000}, {"/b", -1, -1}};
  EXPECT_EQ(verdict("100", facts), Verdict::Met);
  EXPECT_EQ(verdict("101", facts), Verdict::NotMet);

  // Without drives the largest free space counts as 0, so an installer of 0 bytes fits and one of
  // 1 byte does not.
  facts.drives.clear();
  EXPECT_EQ(verdict("0", facts), Verdict::Met);
  EXPECT_EQ(macro(7), "");
  EXPECT_EQ(verdict("1", facts), Verdict::NotMet);
  EXPECT_EQ(verdict("-1", facts), Verdict::Met);  // no installer on the disc
}

TEST_F(TesterTest, InstallerSizeText) {
  // Unlike free space, a size changes unit at exactly 1024: "1024" is "1.00 kB". 1048575 bytes are
  // still below 1 MB but round to "1,024.00 kB". MB is the last unit, so 5 GB appear as "5,120.00
  // MB".
  const std::pair<std::string, std::string> cases[] = {
      {"-1", "brak pliku"},
      {"0", "0 B"},
      {"1023", "1023 B"},
      {"1024", "1.00 kB"},
      {"1048575", "1,024.00 kB"},
      {"1048576", "1.00 MB"},
      {"5368709120", "5,120.00 MB"},
  };
  for (const auto& [size, text] : cases) {
    run(size, ample_computer());
    EXPECT_EQ(macro(6), text) << size;
  }
  run("1048576", ample_computer(), kPolish);
  EXPECT_EQ(macro(6), "1,00 MB");
}

TEST_F(TesterTest, InstallerSizeMustBeAnInteger) {
  EXPECT_THROW(run("abc;XP", ample_computer()), ConversionError);
  // Splitting turns the empty first field into the no-data text, which is no number. This field
  // has no default size, so the error reaches the caller.
  EXPECT_THROW(run(";XP", ample_computer()), ConversionError);  // "brak danych"
}

TEST_F(TesterTest, MacroValuesDoNotCarryOver) {
  holder_.load_text("%extra ");
  // An earlier value under the same name must not reach the page: the holder is emptied, and
  // %extra, which the tester does not fill, stays in the text as written.
  holder_.set_value(0, "stale");
  disc_.write("cdmenu/test.tmpl", "%m0 %m1 %m2 %m3 %m4 %m5 %m6 %m7 %extra \n");
  const TesterResult result = run("0", ample_computer());
  EXPECT_NE(result.page.find("%extra "), std::string::npos);
  EXPECT_EQ(result.page.find("stale"), std::string::npos);
}

TEST_F(TesterTest, TemplateFaults) {
  disc_.write("cdmenu/test.tmpl", "%m0 %m1 %m2 %m3 %m4 %m5 %m6 \n");
  // Seven macros for eight values: the last one, the list of drives, has no place to go.
  EXPECT_THROW(run("0", ample_computer()), ListIndexError);
  disc_.remove("cdmenu/test.tmpl");
  EXPECT_THROW(run("0", ample_computer()), FileOpenError);
}

}  // namespace
}  // namespace cdmenu::tester
