/*
 * Exercises the text layer through tables of inputs and expected results: Windows-1250 conversion
 * and letter case, integer parsing, two-decimal formatting, line splitting, error texts and JSON
 * quoting. The library's messages are in Windows-1250 while the literals here are UTF-8, so one
 * side goes through to_utf8 or from_utf8 before a comparison. The tests share no state and can run
 * in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/json_quote.hpp"
#include "text/lines.hpp"
#include "text/messages.hpp"
#include "text/numbers.hpp"

namespace cdmenu::text {
namespace {

TEST(Cp1250, EveryByteSurvivesTheTripThroughUnicode) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // With Fail, one unmappable character empties the whole result, so a single gap in the table
  // breaks the equality. Byte 0 is in the string too, so neither direction may stop at a NUL.
  EXPECT_EQ(from_utf8(to_utf8(all), Unmappable::Fail), all);
  EXPECT_TRUE(is_cp1250_text(to_utf8(all)));
}

TEST(Cp1250, UnassignedBytesMapToTheirC1Controls) {
  for (unsigned char b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
    EXPECT_EQ(to_unicode(b), char32_t{b});
    EXPECT_EQ(from_unicode(b), b);
  }
}

TEST(Cp1250, PolishLettersMapToUnicode) {
  // "Zażółć gęślą jaźń" in Windows-1250.
  const std::string cp = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";
  EXPECT_EQ(to_utf8(cp), "Zażółć gęślą jaźń");
  EXPECT_EQ(from_utf8("Zażółć gęślą jaźń"), cp);
  EXPECT_EQ(to_utf8("\x80\xA0"), "€\u00A0");
}

TEST(Cp1250, CharactersOutsideTheCodePage) {
  // Replacement counts characters, not bytes: ж takes two bytes in UTF-8 and the emoji four, yet
  // each becomes one question mark.
  EXPECT_EQ(from_utf8("a€ж😀b"), "a\x80??b");
  // The "a" already converted is dropped as well; a caller using Fail gets all of the text or an
  // empty string.
  EXPECT_EQ(from_utf8("aж", Unmappable::Fail), "");
  EXPECT_FALSE(is_cp1250_text("ж"));
  EXPECT_FALSE(is_cp1250_text("\xC3"));          // truncated sequence
  EXPECT_FALSE(is_cp1250_text("\xC0\x80"));      // overlong NUL
  EXPECT_FALSE(is_cp1250_text("\xED\xA0\x80"));  // surrogate
  EXPECT_EQ(from_utf8("\xC3"), "?");
}

TEST(Cp1250, CaseOfEveryPolishLetter) {
  const std::string small = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";    // ąćęłńóśźż
  const std::string capital = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";  // ĄĆĘŁŃÓŚŹŻ
  EXPECT_EQ(upper(small), capital);
  EXPECT_EQ(lower(capital), small);
  EXPECT_EQ(upper("abcXYZ 019"), "ABCXYZ 019");
  EXPECT_EQ(to_utf8(upper(from_utf8("šťžľŕáäčéëíďđňôőöřůúűüýţ"))), "ŠŤŽĽŔÁÄČÉËÍĎĐŇÔŐÖŘŮÚŰÜÝŢ");
}

TEST(Cp1250, CaseLeavesNonLettersAlone) {
  // Many letter pairs here lie 0x20 apart, and so do 0xD7 and 0xF7, and 0xDF and 0xFF. A case rule
  // that only adds or subtracts 0x20 would turn the times sign into the divide sign.
  for (unsigned char b : {0xDF /* sharp s */, 0xB5 /* micro */, 0xA0, 0x80, 0xFF /* dot above */,
                          0xD7 /* times */, 0xF7 /* divide */}) {
    EXPECT_EQ(to_upper(b), b) << int(b);
    EXPECT_EQ(to_lower(b), b) << int(b);
  }
}

TEST(Cp1250, CaseInsensitiveCompareAndSearch) {
  // The literals are split because a hex escape takes every hex digit that follows: "\xF3d" would
  // be read as one escape.
  EXPECT_TRUE(
      equal_ci("\xA3\xF3"
               "d\x9F",
               "\xB3\xD3"
               "D\x8F"));  // Łódź / łÓDŹ
  EXPECT_FALSE(equal_ci("abc", "abcd"));
  EXPECT_FALSE(equal_ci("\xB9", "a"));  // ą is not a
  struct Case {
    std::string_view haystack, needle;
    std::size_t at;
  };
  // Positions are byte offsets. In "aaab" the match begun at 0 fails on its third letter, and the
  // search must resume at 1, not after the letters already compared.
  const Case cases[] = {
      {"Edytor Grafiki", "grafiki", 7},
      {"\x8F"
       "d\x9F"
       "b\xB3o",
       "\x9F", 0},  // Źdźbło: ź finds Ź first
      {"abc", "", 0},
      {"abc", "abcd", std::string_view::npos},
      {"aaab", "aab", 1},
      {"Notatnik ", "notatnik  ", std::string_view::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(find_ci(c.haystack, c.needle), c.at) << c.needle;
}

TEST(Numbers, IntegerConversionAcceptsThePlatformForms) {
  struct Case {
    std::string_view text;
    std::int32_t value;
  };
  // Hexadecimal input fills the 32 bits, so $FFFFFFFF is -1, while decimal input must fit the
  // signed range.
  const Case cases[] = {
      {"0", 0},
      {"255", 255},
      {"  42", 42},
      {"-1", -1},
      {"+7", 7},
      {"$FF", 255},
      {"$ff", 255},
      {"x10", 16},
      {"X10", 16},
      {"0x10", 16},
      {"0X1f", 31},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"007", 7},
      {" $00FF8000", 0x00FF8000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(try_str_to_int(c.text), c.value) << c.text;
    EXPECT_EQ(str_to_int(c.text), c.value) << c.text;
  }
}

TEST(Numbers, IntegerConversionRejectsEverythingElse) {
  // Spaces are skipped only in front, and a tab is not a space here. A sign and a hexadecimal
  // prefix cannot be combined in either order.
  for (std::string_view text :
       {"", " ", "1 ", "-", "+", "$", "0x", "$123456789", "2147483648", "-2147483649", "1.5", "12a",
        "-$1", "$-1", "\t1", "1e3", "0x 1", "99999999999999999999"}) {
    EXPECT_EQ(try_str_to_int(text), std::nullopt) << '"' << text << '"';
    // A try block instead of EXPECT_THROW, because the caught error's value and text are checked
    // too.
    try {
      str_to_int(text);
      ADD_FAILURE() << "no error for \"" << text << '"';
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.value(), text);
      EXPECT_EQ(e.text(), messages::not_an_integer(std::string(text)));
    }
  }
}

TEST(Numbers, ConversionErrorNamesTheValue) {
  EXPECT_EQ(to_utf8(ConversionError("1 ").text()), "'1 ' nie jest prawidłową wartością całkowitą");
}

TEST(Numbers, SixtyFourBitConversion) {
  EXPECT_EQ(try_str_to_int64("3000000000"), 3000000000LL);
  EXPECT_EQ(try_str_to_int64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(try_str_to_int64("9223372036854775808"), std::nullopt);
  EXPECT_EQ(try_str_to_int64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_THROW(str_to_int64("1 "), ConversionError);
}

TEST(Numbers, TwoDecimalPicture) {
  const NumberSeparators polish{',', '\xA0'};
  const NumberSeparators english{'.', ','};
  struct Case {
    std::int64_t num, den;
    NumberSeparators sep;
    std::string_view text;
  };
  // INT64_MAX over 1 shows that scaling to hundredths must not overflow 64 bits. -4/1000 rounds to
  // zero and loses its minus sign, while -5/1000 is half a hundredth and becomes -0.01.
  const Case cases[] = {
      {1024, 1024, polish, "1,00"},
      {1048575, 1024, english, "1,024.00"},  // 1023.999 rounds up into a new group
      {1048575, 1024, polish,
       "1\xA0"
       "024,00"},
      {0, 1, english, "0.00"},
      {5, 1000, english, "0.01"},  // half rounds away from zero
      {4, 1000, english, "0.00"},
      {-5, 1000, english, "-0.01"},
      {-4, 1000, english, "0.00"},
      {1234567891, 100, english, "12,345,678.91"},
      {INT64_MAX, 1, english, "9,223,372,036,854,775,807.00"},
      {1536, 1024, english, "1.50"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_fixed2(c.num, c.den, c.sep), c.text) << c.num << "/" << c.den;
  }
}

TEST(Lines, SplitsOnEveryKindOfBreak) {
  using V = std::vector<std::string>;
  struct Case {
    std::string_view bytes;
    V lines;
  };
  // A break ends a line and does not open another: "a\r\n" is one line, "\n" is one empty line,
  // and empty input has none.
  const Case cases[] = {
      {"", V{}},
      {"a", V{"a"}},
      {"a\r\n", V{"a"}},
      {"a\r\nb", V{"a", "b"}},
      {"a\nb\rc\r\nd", V{"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", V{"a", "", "b"}},
      {"a\n\n", V{"a", ""}},
      {"\n", V{""}},
      {"a\n\rb", V{"a", "", "b"}},  // LF then CR: two breaks
      {" trailing \r\n", V{" trailing "}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_lines(c.bytes), c.lines) << c.bytes;
}

TEST(Errors, TextsNameWhatFailed) {
  EXPECT_EQ(to_utf8(ListIndexError(9).text()), "Indeks listy poza zakresem (9)");
  EXPECT_EQ(to_utf8(FileOpenError("cdmenu\\start.tmpl").text()),
            "Nie można otworzyć pliku \"cdmenu\\start.tmpl\"");
  const XmlSyntaxError xml(from_utf8("brak znacznika"), 3, 14);
  EXPECT_EQ(xml.line(), 3);
  EXPECT_EQ(xml.column(), 14);
  EXPECT_THAT(to_utf8(xml.text()), ::testing::HasSubstr("wiersz 3, kolumna 14"));
  EXPECT_EQ(to_utf8(messages::file_not_found("cdmenu\\index.xml")),
            "Nie znalazłem pliku cdmenu\\index.xml");
}

// A link may carry a NUL byte; the text shown must carry it and everything after it.
TEST(Errors, TextsKeepEveryByteOfWhatTheyName) {
  using namespace std::string_literals;
  // The s suffix keeps the length; built from a plain literal, the string would end at the NUL.
  EXPECT_EQ(ConversionError("0\0x"s).text(),
            "'0\0x"s + from_utf8("' nie jest prawidłową wartością całkowitą"));
  EXPECT_EQ(FileOpenError("a\0b.txt"s).text(),
            from_utf8("Nie można otworzyć pliku \"") + "a\0b.txt\""s);
}

TEST(JsonQuote, EscapesWhatJsonForbidsAndKeepsTheRest) {
  // The control-byte case passes its length, since a view made from the bare literal would be
  // empty. DEL is escaped although JSON allows it raw; UTF-8 letters and the slash pass unchanged.
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"", R"("")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"line\nnext\r\ttab", R"("line\nnext\r\ttab")"},
      {std::string_view("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"Żółw /", "\"Żółw /\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_quote(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace cdmenu::text
