// The readers of the tool's input: the JSON reader, the system facts file and the replay
// script.

#include <gtest/gtest.h>

#include <limits>

#include "text/cp1250.hpp"
#include "tool/common/json_value.hpp"
#include "tool/replay/facts_file.hpp"
#include "tool/replay/replay_script.hpp"
#include "tool_test_support.hpp"

namespace cdmenu::tool {
namespace {

using test_support::TempDisc;

// ---- JSON ---------------------------------------------------------------------------------------

struct GoodJson {
  const char* text;
  JsonValue value;
};

class JsonReads : public ::testing::TestWithParam<GoodJson> {};

// The value is asserted before it is dereferenced, with the parser's error as the message.
TEST_P(JsonReads, TheValueWritten) {
  std::string error;
  const std::optional<JsonValue> value = parse_json(GetParam().text, error);
  ASSERT_TRUE(value) << error;
  EXPECT_EQ(*value, GetParam().value);
}

// A number is held as its text, so "-0" and "12.5e-3" keep their spelling and 9007199254740993,
// which a double cannot hold, comes back with its last digit.
JsonValue number(const char* text) {
  return {JsonValue::Number{text}};
}
JsonValue string(const char* utf8) {
  return {std::string(utf8)};
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonReads,
    ::testing::Values(GoodJson{" null ", {}}, GoodJson{"true", {true}},
                      GoodJson{"-0", number("-0")}, GoodJson{"12.5e-3", number("12.5e-3")},
                      GoodJson{"9007199254740993", number("9007199254740993")},
                      GoodJson{R"("a\"\\\/\n\t\u0041\u00f3\u20AC")", string("a\"\\/\n\tAó€")},
                      GoodJson{R"("\ud83d\ude00")", string("\U0001F600")},
                      GoodJson{"\"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\"", string("zażółć")},
                      GoodJson{"[1, [], {}]",
                               {JsonValue::Array{
                                   number("1"), {JsonValue::Array{}}, {JsonValue::Object{}}}}},
                      GoodJson{"{\"a\": {\"b\": false}}",
                               {JsonValue::Object{{"a", {JsonValue::Object{{"b", {false}}}}}}}}));

struct BadJson {
  const char* text;
  const char* error;
};

class JsonRefuses : public ::testing::TestWithParam<BadJson> {};

// The whole message is compared, so a change of wording or of the position counted breaks a case.
TEST_P(JsonRefuses, SayingWhatAndWhere) {
  std::string error;
  EXPECT_FALSE(parse_json(GetParam().text, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonRefuses,
    ::testing::Values(
        BadJson{"", "unexpected end at line 1, column 1"},
        BadJson{"01", "a number with a leading zero at line 1, column 2"},
        BadJson{"+1", "unexpected character at line 1, column 1"},
        BadJson{"1.", "digits missing after the decimal point at line 1, column 3"},
        BadJson{".5", "unexpected character at line 1, column 1"},
        BadJson{"1e", "digits missing in the exponent at line 1, column 3"},
        BadJson{"nul", "unknown word at line 1, column 1"},
        BadJson{"{} x", "text after the value at line 1, column 4"},
        BadJson{"[1 2]", "expected , or ] at line 1, column 4"},
        BadJson{"{\"a\" 1}", "expected : at line 1, column 6"},
        BadJson{"{\"a\": 1,\n \"a\": 2}", "a member named twice at line 2, column 2"},
        BadJson{"\"a\tb\"", "a control character in a text at line 1, column 3"},
        BadJson{"\"\\x\"", "bad escape at line 1, column 3"},
        BadJson{"\"\\u12G4\"", "bad \\u escape at line 1, column 4"},
        BadJson{"\"\\u+123\"", "bad \\u escape at line 1, column 4"},
        BadJson{"\"\\ud83d\"", "a lone surrogate in a \\u escape at line 1, column 8"},
        BadJson{"\"\\ude00\"", "a lone surrogate in a \\u escape at line 1, column 8"},
        BadJson{"\"\xB3\"", "a text that is not UTF-8 at line 1, column 2"},
        BadJson{"\"\xC0\xAF\"", "a text that is not UTF-8 at line 1, column 2"},
        BadJson{"\"abc", "unterminated text at line 1, column 5"}));

TEST(JsonReads, NestingToADepth) {
  std::string error;
  // Sixty levels must be accepted; this and the next check leave the exact limit open.
  EXPECT_TRUE(parse_json(std::string(60, '[') + std::string(60, ']'), error)) << error;
  // The brackets are never closed, yet the error must be about depth. So the limit has to act on
  // the way in, before the parser reaches the end of the text.
  EXPECT_FALSE(parse_json(std::string(100000, '['), error));
  EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
}

struct IntegerCase {
  const char* text;
  std::int64_t min;
  std::int64_t max;
  // Empty when the number has to be refused.
  std::optional<std::int64_t> value;
};

class JsonIntegers : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(JsonIntegers, AreWholeAndInRange) {
  // The braces make a number from the text alone, without the parser. Both bounds belong to the
  // range.
  EXPECT_EQ(integer_in({GetParam().text}, GetParam().min, GetParam().max), GetParam().value);
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// 9223372036854775808 is one more than kMax and must be refused, not wrapped round. "1.0" and
// "1e3" are whole in value but are refused for their form, because a fraction or an exponent is
// not taken.
INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonIntegers,
    ::testing::Values(IntegerCase{"0", 0, 10, 0}, IntegerCase{"10", 0, 10, 10},
                      IntegerCase{"11", 0, 10, std::nullopt}, IntegerCase{"-1", -1, 10, -1},
                      IntegerCase{"-2", -1, 10, std::nullopt},
                      IntegerCase{"9007199254740993", 0, kMax, 9007199254740993},
                      IntegerCase{"9223372036854775807", 0, kMax, kMax},
                      IntegerCase{"9223372036854775808", 0, kMax, std::nullopt},
                      IntegerCase{"1.0", 0, 10, std::nullopt},
                      IntegerCase{"1e3", 0, 10000, std::nullopt}));

// ---- the system facts ---------------------------------------------------------------------------

TEST(FactsFile, ReadsEveryFactExactly) {
  TempDisc folder;
  // The member "version" is there to be overruled: once a kind is given, the version text is made
  // from the kind and the minor number.
  folder.write("facts.json", R"({"version": "ignored", "kind": "nt4", "minor": 3,
    "service_pack": 6, "cpu_name": "Procesor łódzki", "cpu_vendor": "AuthenticAMD",
    "mhz": 4294967295, "memory": 9007199254740993,
    "drives": [{"name": "/media/dysk", "free": 1099511627777, "total": -1}, {"name": "D"}]})");

  std::string error;
  const std::optional<tester::SystemFacts> facts =
      read_facts_file(folder.path("facts.json").string(), error);

  ASSERT_TRUE(facts) << error;
  tester::SystemFacts expected;
  expected.kind = tester::WindowsKind::nt4;
  expected.version_text = "Windows NT 4.3";
  expected.minor = 3;
  expected.service_pack = 6;
  // The file is UTF-8, while the facts hold their texts in Windows-1250.
  expected.cpu_name = text::from_utf8("Procesor łódzki");
  expected.cpu_vendor = "AuthenticAMD";
  // The largest clock that the field takes, 2^32 - 1.
  expected.mhz = 4294967295u;
  // This is 2^53 + 1, so a reader that went through a double would lose the last digit.
  expected.memory_bytes = 9007199254740993ull;
  // Sizes that the file leaves out become -1, as for drive D, and -1 may also be written out, as
  // for the first total.
  expected.drives = {{"/media/dysk", 1099511627777, -1}, {"D", -1, -1}};
  // Compares the whole structure, so a fact that the file does not give must keep its default.
  EXPECT_EQ(*facts, expected);
}

TEST(FactsFile, WithoutAKindKeepsItsVersionText) {
  TempDisc folder;
  // A null kind is accepted and means that no Windows is named, so the version text is taken from
  // the file.
  folder.write("facts.json", R"({"version": "Debian 12", "kind": null})");

  std::string error;
  const std::optional<tester::SystemFacts> facts =
      read_facts_file(folder.path("facts.json").string(), error);

  ASSERT_TRUE(facts) << error;
  EXPECT_FALSE(facts->kind);
  EXPECT_EQ(facts->version_text, "Debian 12");
}

TEST(FactsFile, ThatIsMissingSaysSo) {
  std::string error;
  EXPECT_FALSE(read_facts_file("/nonexistent/facts.json", error));
  // The message does not name the path.
  EXPECT_EQ(error, "cannot read the file");
}

struct BadFacts {
  const char* json;
  const char* error;
};

class FactsRefused : public ::testing::TestWithParam<BadFacts> {};

TEST_P(FactsRefused, NamingTheMember) {
  TempDisc folder;
  folder.write("facts.json", GetParam().json);
  std::string error;
  EXPECT_FALSE(read_facts_file(folder.path("facts.json").string(), error));
  // The message is compared whole: it must give the member and what is allowed there, not just say
  // that the file is bad.
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FactsRefused,
    ::testing::Values(
        BadFacts{"[]", "the facts must be one JSON object"},
        BadFacts{"{\"cpu\": \"x\"}", "unknown member \"cpu\""},
        BadFacts{"{\"mhz\": \"100\"}", "\"mhz\" must be a whole number from 0 to 4294967295"},
        BadFacts{"{\"mhz\": -1}", "\"mhz\" must be a whole number from 0 to 4294967295"},
        BadFacts{"{\"minor\": 0.5}", "\"minor\" must be a whole number from 0 to 2147483647"},
        BadFacts{"{\"memory\": 1e9}",
                 "\"memory\" must be a whole number from 0 to 9223372036854775807"},
        BadFacts{"{\"kind\": \"XP\"}", "\"kind\" must be null or a known kind of Windows"},
        BadFacts{"{\"cpu_name\": 5}", "\"cpu_name\" must be a text"},
        BadFacts{"{\"cpu_vendor\": \"\\u4e2d\"}",
                 "\"cpu_vendor\" must be a text in Windows-1250 letters"},
        BadFacts{"{\"drives\": {}}", "\"drives\" must be a list"},
        BadFacts{"{\"drives\": [1]}", "\"drives\" must be a list of objects"},
        BadFacts{"{\"drives\": [{\"name\": \"C\"}, {\"size\": 1}]}",
                 "drive 2: unknown member \"size\""},
        BadFacts{"{\"drives\": [{\"free\": -2}]}",
                 "drive 1: \"free\" must be a whole number from -1 to 9223372036854775807"}));

// ---- the replay script --------------------------------------------------------------------------

TEST(ReplayScript, SkipsBlankLinesAndCommentsAndKeepsLineNumbers) {
  const std::vector<ScriptLine> script =
      read_script("# a comment\r\n\r\nstart\r\ntype  two blanks \rlink x:dalej\nclose");

  ASSERT_EQ(script.size(), 4u);
  EXPECT_EQ(script[0].number, 3u);
  EXPECT_EQ(script[0].event, "start");
  EXPECT_EQ(script[0].argument, "");
  EXPECT_EQ(script[1].number, 4u);
  EXPECT_EQ(script[1].event, "type");
  // Only the first blank parts the event from its argument. The second one and the one at the end
  // belong to the argument, since a typed text may need them.
  EXPECT_EQ(script[1].argument, " two blanks ");
  // The line is also kept as it was written, without its line end.
  EXPECT_EQ(script[1].text, "type  two blanks ");
  EXPECT_EQ(script[2].number, 5u);
  EXPECT_EQ(script[2].argument, "x:dalej");
  // The last line counts although no line end follows it.
  EXPECT_EQ(script[3].number, 6u);
}

struct PairCase {
  const char* text;
  // When false, the two numbers below are not looked at.
  bool ok;
  int a;
  int b;
};

class ReplayPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(ReplayPairs, AreTwoIntegersAndOneBlank) {
  int a = 0;
  int b = 0;
  EXPECT_EQ(parse_pair(GetParam().text, a, b), GetParam().ok);
  // After a refusal the test asks nothing about a and b, so callers should not use them then.
  if (GetParam().ok) {
    EXPECT_EQ(a, GetParam().a);
    EXPECT_EQ(b, GetParam().b);
  }
}

// The parts must be separated by one blank and use up the whole text, so a second blank, a third
// number or a letter after the digits refuses it. A minus is taken but a plus is not, and
// 99999999999 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReplayPairs,
    ::testing::Values(PairCase{"12 -3", true, 12, -3}, PairCase{"12", false, 0, 0},
                      PairCase{"12  3", false, 0, 0}, PairCase{"1 2 3", false, 0, 0},
                      PairCase{"+1 2", false, 0, 0}, PairCase{"1 2x", false, 0, 0},
                      PairCase{"99999999999 1", false, 0, 0}));

}  // namespace
}  // namespace cdmenu::tool
