// What check says the menu will do with a disc, against what the menu does with it in the
// replay: for each snippet, the two agree on whether the menu stops (the start or a page
// ends in an error box), whether it loses categories written in the catalogue, and whether a
// program page keeps a macro reference unreplaced.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp1250.hpp"
#include "tool/check/check_requirements.hpp"
#include "tool_test_support.hpp"

namespace cdmenu::tool {
namespace {

using test_support::Start;
using test_support::TempDisc;
using testing::at;
using testing::json;
using testing::json_lines;
using testing::run_tool;
using testing::RunResult;
using testing::text_of;

enum class Claim { Stops, LosesCategories, KeepsReference };

std::ostream& operator<<(std::ostream& out, Claim claim) {
  switch (claim) {
    case Claim::Stops:
      return out << "stops";
    case Claim::LosesCategories:
      return out << "loses categories";
    case Claim::KeepsReference:
      return out << "keeps a reference";
  }
  return out;
}

std::string describe(const std::set<Claim>& claims) {
  std::ostringstream out;
  out << "{";
  for (Claim c : claims) out << " " << c;
  out << " }";
  return out.str();
}

// The element template with the producer (position 3) before the version's second reference
// (position 1), so that quotes in the producer show.
constexpr std::string_view kElementTemplate =
    "%opis %wersja %rozmiar <p>%producent %licencja %wymagania %www %przyciski %ekrany "
    "%wersja\r\n";
constexpr std::string_view kElementMacros[] = {"%opis",      "%wersja",    "%rozmiar",
                                               "%producent", "%licencja",  "%wymagania",
                                               "%www",       "%przyciski", "%ekrany"};

struct Snippet {
  const char* name;
  std::string catalogue;   // UTF-8, stored in Windows-1250
  std::set<Claim> claims;  // what the menu does, as both sides must say
};

std::ostream& operator<<(std::ostream& out, const Snippet& s) {
  return out << s.name;
}

const std::string kOpen = "<cd wydanie=\"1/2027\" nazwa=\"Płyta\">\r\n";
const std::string kGrupa = "<grupa nazwa=\"Biuro\" kolor=\"$CC6633\">\r\n";
const std::string kProgram =
    "<program nazwa=\"Edytor\" sciezka=\"programy\\czysciciel\" wersja=\"2\">"
    "<opis><![CDATA[Opis.]]></opis></program>\r\n";

std::string one_program(std::string_view attributes, std::string_view details) {
  return kOpen + kGrupa + "<program nazwa=\"Edytor\" sciezka=\"programy\\czysciciel\" " +
         std::string(attributes) + ">" + std::string(details) +
         "</program>\r\n</grupa>\r\n</cd>\r\n";
}

// What check says, from its JSON findings on the catalogue.
std::set<Claim> check_claims(const RunResult& run) {
  std::set<Claim> claims;
  const JsonValue all = json(run.out);
  if (!all.array()) {
    ADD_FAILURE() << run;
    return claims;
  }
  for (const JsonValue& f : *all.array()) {
    if (text_of(at(f, "file")) != "cdmenu/index.xml") continue;
    const std::string message = text_of(at(f, "message"));
    const bool error = text_of(at(f, "severity")) == "error";
    if (error && message.find("przerywa") != std::string::npos) claims.insert(Claim::Stops);
    if (error && message.find("pominie") != std::string::npos) {
      claims.insert(Claim::LosesCategories);
    }
    if (error && message.find("zostawi w tekście") != std::string::npos) {
      claims.insert(Claim::KeepsReference);
    }
  }
  return claims;
}

// What the menu does, from the replay: start, open the first category's first program.
std::set<Claim> replay_claims(const RunResult& run, std::size_t categories_written) {
  std::set<Claim> claims;
  if (run.status != 0) claims.insert(Claim::Stops);
  for (const JsonValue& object : json_lines(run.out)) {
    if (!at(object, "error").is_null()) claims.insert(Claim::Stops);
    const JsonValue& state = at(object, "state");
    if (!state.is_null() &&
        testing::number_of(at(state, "categories")) < static_cast<long long>(categories_written)) {
      claims.insert(Claim::LosesCategories);
    }
    const std::string page = text_of(at(object, "page"));
    if (at(object, "page").is_null() || page.find("Opis.") == std::string::npos) continue;
    for (std::string_view macro : kElementMacros) {
      if (page.find(macro) != std::string::npos) claims.insert(Claim::KeepsReference);
    }
  }
  return claims;
}

std::size_t count_of(const std::string& text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

class CheckAgreesWithTheMenu : public ::testing::TestWithParam<Snippet> {};

TEST_P(CheckAgreesWithTheMenu, OnWhatItDoes) {
  const Snippet& snippet = GetParam();
  TempDisc disc(Start::SampleDiscCopy);
  disc.write("cdmenu/element.tmpl", kElementTemplate);
  disc.write("cdmenu/index.xml", text::from_utf8(snippet.catalogue));

  const std::set<Claim> said = check_claims(run_tool(disc.root(), {"check", "--format", "json"}));
  const RunResult replay =
      run_tool(disc.root(), {"replay"}, "start\nmove bar 20 5\npress bar\nclose\n");
  const std::set<Claim> done = replay_claims(replay, count_of(snippet.catalogue, "<grupa "));

  EXPECT_EQ(describe(done), describe(snippet.claims)) << "the menu\n" << replay.out;
  EXPECT_EQ(describe(said), describe(done)) << "check disagrees with the menu";
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, CheckAgreesWithTheMenu,
    ::testing::Values(
        Snippet{"Clean", kOpen + kGrupa + kProgram + "</grupa>\r\n</cd>\r\n", {}},
        Snippet{"CategoryAfterTheRoot",
                kOpen + kGrupa + kProgram +
                    "</grupa>\r\n</cd>\r\n<grupa nazwa=\"Gry\" kolor=\"1\">" + kProgram +
                    "</grupa>\r\n",
                {Claim::LosesCategories}},
        Snippet{"CommentAfterTheRoot",
                kOpen + kGrupa + kProgram + "</grupa>\r\n</cd>\r\n<!-- x -->",
                {}},
        Snippet{"DetailBeforeTheProgramOfALaterCategory",
                kOpen + kGrupa + kProgram +
                    "</grupa>\r\n<grupa nazwa=\"Gry\" kolor=\"1\">\r\n"
                    "<zajawka>Sama.</zajawka>" +
                    kProgram + "</grupa>\r\n</cd>\r\n",
                {Claim::Stops}},
        Snippet{"HitNotANumber", one_program("hit=\"tak\"", ""), {Claim::Stops}},
        Snippet{"HitZeroBeforeSciezka",
                kOpen + kGrupa +
                    "<program nazwa=\"E\" hit=\"0\" sciezka=\"programy\\czysciciel\">"
                    "<opis><![CDATA[Opis.]]></opis></program>\r\n</grupa>\r\n</cd>\r\n",
                {}},
        Snippet{"CommentAfterTheDescription",
                one_program("wersja=\"2\"", "<opis><![CDATA[Opis.]]><!-- uwaga --></opis>"),
                {}},
        Snippet{"DescriptionWithoutCdata",
                one_program("wersja=\"2\"", "<opis>Opis.</opis>"),
                {Claim::Stops}},
        Snippet{"VersionNamingItsMacro",
                one_program("wersja=\"v %wersja\"", "<opis><![CDATA[Opis.]]></opis>"),
                {Claim::Stops}},
        Snippet{"TeaserNamingTheStartPageColumn",
                one_program(
                    "hit=\"1\" wersja=\"2\"",
                    "<zajawka>Zobacz %kolumna_prawa teraz</zajawka><opis><![CDATA[Opis.]]></opis>"),
                {Claim::Stops}},
        Snippet{"ApostropheInTheProducer",
                one_program("wersja=\"2\"",
                            "<opis><![CDATA[Opis.]]></opis><producent>Rock&#39;n</producent>"),
                {Claim::KeepsReference}},
        Snippet{"AdvisedApostropheInTheProducer",
                one_program("wersja=\"2\"",
                            "<opis><![CDATA[Opis.]]></opis><producent>Rock&amp;#39;n</producent>"),
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- requirements -------------------------------------------------------------------------------

// A processor requirement whose reading an editor may not expect: what check says the tester
// requires, against the verdicts the tester of the replay gives a computer one MHz below and
// at that clock. An unreadable requirement is one check says is not checked and the tester
// says it could not check.
struct RequirementSnippet {
  const char* name;
  std::string processor;  // the requirements' processor field, UTF-8
};

std::ostream& operator<<(std::ostream& out, const RequirementSnippet& s) {
  return out << s.name;
}

// The clock check says the tester requires, or nothing when it says the tester will not
// check the field.
std::optional<long long> clock_check_says(const std::string& wymagania) {
  Findings findings;
  check_requirements(findings, "cdmenu/index.xml", {}, wymagania);
  std::optional<long long> clock;
  bool unchecked = false;
  const std::regex requires_clock("wymaga ([0-9]+) MHz");
  for (const Finding& f : findings.all()) {
    std::smatch match;
    if (std::regex_search(f.message, match, requires_clock)) clock = std::stoll(match[1]);
    if (f.message.find("nie sprawdzi") != std::string::npos) unchecked = true;
  }
  EXPECT_NE(clock.has_value(), unchecked) << ::testing::PrintToString(findings.all().size());
  return clock;
}

// The verdict of the replay's tester on a computer of the given clock.
std::string verdict_at(const TempDisc& disc, long long mhz, const std::string& wymagania) {
  disc.write("facts.json", R"({"kind": "xp", "cpu_name": "Athlon", "cpu_vendor": "AuthenticAMD",)"
                           R"( "mhz": )" +
                               std::to_string(mhz) +
                               R"(, "memory": 536870912, "drives": [{"name": "C", "free": )"
                               R"(2147483648, "total": 4294967296}]})");
  const RunResult run = run_tool(disc.root(), {"replay", "--facts", "facts.json"},
                                 "start\nlink x:sysinfo_1;" + wymagania + "\nclose\n");
  for (const JsonValue& object : json_lines(run.out)) {
    const JsonValue& tester = at(object, "tester");
    if (!tester.is_null()) return text_of(at(tester, "verdict"));
  }
  ADD_FAILURE() << "no tester\n" << run;
  return {};
}

class RequirementsAgreeWithTheTester : public ::testing::TestWithParam<RequirementSnippet> {};

TEST_P(RequirementsAgreeWithTheTester, OnTheClockItRequires) {
  TempDisc disc(Start::SampleDiscCopy);
  const std::string wymagania = text::from_utf8("XP;" + GetParam().processor + ";16 MB");
  const std::optional<long long> clock = clock_check_says(wymagania);
  if (!clock) {
    EXPECT_EQ(verdict_at(disc, 1'000'000, wymagania), "not all checked");
    return;
  }
  EXPECT_EQ(verdict_at(disc, *clock - 1, wymagania), "not met") << *clock;
  EXPECT_EQ(verdict_at(disc, *clock, wymagania), "met") << *clock;
}

INSTANTIATE_TEST_SUITE_P(
    Processors, RequirementsAgreeWithTheTester,
    ::testing::Values(RequirementSnippet{"ModelNumberBeforeTheClock", "Pentium 2 300 MHz"},
                      RequirementSnippet{"ClockNoComputerHas", "20 000 MHz"},
                      RequirementSnippet{"ModelNumberWithoutAClock", "Pentium 4"},
                      RequirementSnippet{"RatingWithoutAUnit", "Athlon 64 3000+"},
                      RequirementSnippet{"FractionWithoutAUnit", "1,5"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdmenu::tool
