// The catalogue's XML reader against the reading rules of a disc catalogue.
//
// Trees are compared through their rendering (operator<< of XmlNode, see xml_reader.hpp):
//   name(attr="v")="value"{child, ...}   text"..."   cdata"..."   comment"..."
// Bytes outside printable ASCII render as \xHH, so Windows-1250 letters read as escapes.

#include "catalogue/xml_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::catalogue {
namespace {

// Renders the trees that the reader builds and compares them with expected text, and reads broken
// documents to compare the reported fault, line and column. Two parameterised fixtures carry most
// of the load: ReadsTree takes a document and its rendering, RejectsDocument a document and its
// error. The later tests look at what a rendering hides: node positions, the depth limit, content
// after the root, and whether a tree survives the root or the bytes it came from. Since so many
// expectations go through operator<<, a change to the rendering breaks them even when reading is
// unchanged.
std::string render(const XmlNode& node) {
  std::ostringstream out;
  out << node;
  return out.str();
}

// Takes the rendering while the root is still a living temporary and returns an owned string, so
// nothing in the result depends on the tree. Syntax errors pass through to the caller.
std::string dump(std::string_view xml) {
  return render(read_xml(xml));
}

struct TreeCase {
  const char* what;
  std::string_view xml;
  // The whole expected rendering, compared for exact equality, so an extra child, a lost space or
  // a changed attribute order fails the case.
  std::string_view tree;
};

// GoogleTest prints a parameter through this operator. The generated test names end only in an
// index, so this text is what identifies a failing case.
std::ostream& operator<<(std::ostream& out, const TreeCase& c) {
  return out << c.what;
}

// Each INSTANTIATE_TEST_SUITE_P below adds a group of cases to this one fixture, and the group's
// prefix becomes part of the test name. A new reading rule needs only new table rows, not a new
// test body.
class ReadsTree : public testing::TestWithParam<TreeCase> {};

TEST_P(ReadsTree, AsTheReadingRulesSay) {
  const TreeCase& c = GetParam();
  std::string tree;
  // Caught here so that a document refused by mistake fails with the reader's own message. An
  // escaping exception would not show the Windows-1250 text in readable form.
  try {
    tree = dump(c.xml);
  } catch (const XmlSyntaxError& e) {
    // The message is Windows-1250 and test output is expected in UTF-8, hence the conversion. FAIL
    // also leaves the test, so the comparison below does not add a second failure with an empty
    // tree.
    FAIL() << "syntax error: " << text::to_utf8(e.text());
  }
  EXPECT_EQ(tree, c.tree);
}

using namespace std::string_view_literals;

// Rules 1 to 3: what may stand before the root, and what after it.
INSTANTIATE_TEST_SUITE_P(
    Prolog, ReadsTree,
    testing::Values(
        TreeCase{"bare root", "<cd/>", R"(cd="")"},
        TreeCase{"white space before the root", " \t\r\n\r\n<cd/>", R"(cd="")"},
        TreeCase{"UTF-8 byte-order mark", "\xEF\xBB\xBF<cd/>", R"(cd="")"},
        TreeCase{"byte-order mark after white space", "\n\xEF\xBB\xBF\n<cd/>", R"(cd="")"},
        TreeCase{"declaration, comment, DOCTYPE and style sheet",
                 "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                 "<!-- a comment <cd> -->\r\n"
                 "<!DOCTYPE cd SYSTEM \"cd.dtd\">\r\n"
                 "<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?>\r\n"
                 "<cd wydanie=\"1/2004\"/>",
                 R"(cd(wydanie="1/2004")="")"},
        TreeCase{"items in any order, repeated",
                 "<!--a--><?xml-stylesheet href='x'?><!--b--><?xml version='1.0'?><cd/>",
                 R"(cd="")"},
        TreeCase{"DOCTYPE with an internal subset holding > and ]",
                 "<!DOCTYPE cd [ <!ELEMENT cd (#PCDATA)> <!ENTITY e \"]>\"> <!-- ]> --> ]>"
                 "<cd>x</cd>",
                 R"(cd="x")"},
        TreeCase{"encoding of the declaration is not used (rule 1)",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cd n=\"\xC5\xBC\"/>",
                 R"(cd(n="\xC5\xBC")="")"},
        TreeCase{"whatever follows the root's end tag is not read",
                 "<cd>a</cd> trailing <garbage & <<< </nothing>", R"(cd="a")"},
        TreeCase{"a second root is not read", "<cd/><cd2>", R"(cd="")"}));

// Rule 4: names, prefixes, end tags.
INSTANTIATE_TEST_SUITE_P(
    Names, ReadsTree,
    testing::Values(
        TreeCase{"namespace prefix dropped", "<x:cd><y:grupa/></x:cd>", R"(cd{grupa=""})"},
        TreeCase{"prefix: everything up to the last colon", "<a:b:cd/>", R"(cd="")"},
        TreeCase{"end tag with another prefix", "<x:cd></y:cd>", R"(cd="")"},
        TreeCase{"end tag letter case ignored", "<Program></PROGRAM>", R"(Program="")"},
        TreeCase{"end tag letter case ignored, Polish letter", "<zaj\xB9wka>t</ZAJ\xA5WKA>",
                 R"(zaj\xB9wka="t")"},
        TreeCase{"end tag letter case ignored, \xC5\xBB", "<\xBF\xF3\xB3w></\xAF\xD3\xA3W>",
                 R"(\xBF\xF3\xB3w="")"},
        TreeCase{"white space before > of an end tag", "<cd></cd \r\n>", R"(cd="")"},
        TreeCase{"name runs up to white space", "<cd\tnazwa='a'\n/>", R"(cd(nazwa="a")="")"},
        TreeCase{"name runs up to > and may hold odd bytes", "<a=b\"c>x</a=b\"c>", R"(a=b\"c="x")"},
        TreeCase{"empty element", "<cd><exe/><exe /></cd>", R"(cd{exe="", exe=""})"},
        TreeCase{"element names keep their letter case", "<CD><Grupa/></CD>", R"(CD{Grupa=""})"}));

// Rule 5: attributes.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ReadsTree,
    testing::Values(
        TreeCase{"document order, duplicates kept", "<grupa nazwa=\"a\" kolor=\"1\" nazwa=\"b\"/>",
                 R"(grupa(nazwa="a", kolor="1", nazwa="b")="")"},
        TreeCase{"white space around =", "<p a =\"1\" b= '2' c\t=\r\n\"3\"/>",
                 R"(p(a="1", b="2", c="3")="")"},
        TreeCase{"single quotes, holding double quotes", "<p a='say \"hi\"'/>",
                 R"(p(a="say \"hi\"")="")"},
        TreeCase{"double quotes, holding single quotes", "<p a=\"it's\"/>", R"(p(a="it's")="")"},
        TreeCase{"no white space needed between attributes", "<p a=\"1\"b='2'/>",
                 R"(p(a="1", b="2")="")"},
        TreeCase{"name characters: letters, digits, - and _", "<p Ab-9_z=\"v\"/>",
                 R"(p(Ab-9_z="v")="")"},
        TreeCase{"attribute prefix dropped", "<p xml:lang=\"pl\" x:y:z=\"1\"/>",
                 R"(p(lang="pl", z="1")="")"},
        TreeCase{"empty value", "<p a=\"\" b=''/>", R"(p(a="", b="")="")"},
        TreeCase{"value bytes kept, < > and line breaks included", "<p a=\"<b>\r\n \xB9\"/>",
                 R"(p(a="<b>\r\n \xB9")="")"},
        TreeCase{"white space before > and />", "<p a='1' ><q b='2'  /></p>",
                 R"(p(a="1"){q(b="2")=""})"}));

// Rule 6: values and text children.
INSTANTIATE_TEST_SUITE_P(
    Text, ReadsTree,
    testing::Values(
        TreeCase{"text only: the value, white space kept", "<exe>  a\\b.exe \r\n</exe>",
                 R"(exe="  a\\b.exe \r\n")"},
        TreeCase{"white space only: the value", "<opis> \n\t </opis>", R"(opis=" \n\t ")"},
        TreeCase{"no content: empty value, no children", "<opis></opis>", R"(opis="")"},
        TreeCase{"white space between child elements dropped",
                 "<cd>\r\n  <grupa/>\r\n  <grupa/>\r\n</cd>", R"(cd{grupa="", grupa=""})"},
        TreeCase{"text beside child elements: children of their own", "<p>one<b>two</b> three </p>",
                 R"(p{text"one", b="two", text" three "})"},
        TreeCase{"text beside a comment: a child, white space kept", "<p> a <!--c--></p>",
                 R"(p{text" a ", comment"c"})"},
        TreeCase{"opis: white space, CDATA, more text",
                 "<opis>\r\n  <![CDATA[<b>HTML</b>]]>\r\n  more text\r\n</opis>",
                 R"(opis{cdata"<b>HTML</b>", text"\r\n  more text\r\n"})"},
        TreeCase{"opis: the first child is a comment", "<opis> <!-- note --> <![CDATA[x]]> </opis>",
                 R"(opis{comment" note ", cdata"x"})"},
        TreeCase{"opis: text before the CDATA is the first child",
                 "<opis>lead <![CDATA[x]]></opis>", R"(opis{text"lead ", cdata"x"})"},
        TreeCase{"a reference is not white space", "<p>&#32;<b/></p>", R"(p{text" ", b=""})"},
        TreeCase{"nested elements",
                 "<cd><grupa nazwa='G'><program nazwa='P'><exe>e</exe>"
                 "<zajawka>z</zajawka></program></grupa></cd>",
                 R"(cd{grupa(nazwa="G"){program(nazwa="P"){exe="e", zajawka="z"}}})"},
        TreeCase{"> in text is text", "<p>a > b</p>", R"(p="a > b")"}));

// Rule 7: references in texts and attribute values.
INSTANTIATE_TEST_SUITE_P(
    References, ReadsTree,
    testing::Values(
        TreeCase{"the five named references", "<p>&amp;&lt;&gt;&apos;&quot;</p>", R"(p="&<>'\"")"},
        TreeCase{"letter case ignored", "<p>&AMP;&Lt;&gT;&APOS;&Quot;</p>", R"(p="&<>'\"")"},
        TreeCase{"decimal", "<p>&#65;&#066;</p>", R"(p="AB")"},
        TreeCase{"decimal above 255: the Windows-1250 letter", "<p>&#261;&#322;</p>",
                 R"(p="\xB9\xB3")"},
        TreeCase{"typographic quotes and dash", "<p>&#8222;&#8221;&#8211;</p>",
                 R"(p="\x84\x94\x96")"},
        TreeCase{"a character Windows-1250 lacks", "<p>&#9733;&#256;</p>", R"(p="??")"},
        TreeCase{"decimal: many digits", "<p>&#99999999999999999999999;</p>", R"(p="?")"},
        TreeCase{"up to 255 the byte itself", "<p>&#185;&#255;</p>", R"(p="\xB9\xFF")"},
        TreeCase{"hexadecimal", "<p>&#x41;&#x4a;&#x4A;&#xB9;</p>", R"(p="AJJ\xB9")"},
        TreeCase{"hexadecimal above 255", "<p>&#x105;&#x201E;&#x110000;</p>", R"(p="\xB9\x84?")"},
        TreeCase{"byte 0", "<p>a&#0;b</p>", "p=\"a\\x00b\""},
        TreeCase{"lone & kept", "<p>a & b &</p>", R"(p="a & b &")"},
        TreeCase{"unknown named reference kept", "<p>&nbsp;&amp</p>", R"(p="&nbsp;&amp")"},
        TreeCase{"malformed numeric references kept", "<p>&#;&#x;&#12a;&#X41;&#65</p>",
                 R"(p="&#;&#x;&#12a;&#X41;&#65")"},
        TreeCase{"no double replacement", "<p>&amp;lt;</p>", R"(p="&lt;")"},
        TreeCase{"& before a reference", "<p>&&amp;</p>", R"(p="&&")"},
        TreeCase{"in attribute values", "<p a=\"&quot;&#x41;&AMP;&x\" b='&apos;'/>",
                 R"(p(a="\"A&&x", b="'")="")"},
        TreeCase{"in text children", "<p>&lt;<b/>&gt;</p>", R"(p{text"<", b="", text">"})"},
        TreeCase{"not in names", "<a&amp;b/>", R"(a&amp;b="")"}));

// Rule 8: CDATA sections and comments.
INSTANTIATE_TEST_SUITE_P(
    CDataAndComments, ReadsTree,
    testing::Values(TreeCase{"CDATA byte for byte, no replacement",
                             "<opis><![CDATA[&amp; <p> ]] ]> \xB9\r\n]]></opis>",
                             R"(opis{cdata"&amp; <p> ]] ]> \xB9\r\n"})"},
                    TreeCase{"empty CDATA", "<opis><![CDATA[]]></opis>", R"(opis{cdata""})"},
                    TreeCase{"comment as child", "<p><!-- &amp; <b> --></p>",
                             R"(p{comment" &amp; <b> "})"},
                    TreeCase{"empty comment", "<p><!----></p>", R"(p{comment""})"},
                    TreeCase{"comment between elements", "<p><a/><!--c--><b/></p>",
                             R"(p{a="", comment"c", b=""})"}));

// ---------------------------------------------------------------------------------------
// Rule 9: errors, with their place.

struct ErrorCase {
  // Shown by operator<< when a case fails; it takes no part in the checks.
  const char* what;
  // A plain literal converts to a view that ends at its first NUL byte. A document with NULs
  // inside, such as the UTF-16 case, therefore needs the sv suffix to keep its full length.
  std::string_view xml;
  std::string_view fault;  // UTF-8 here; the error carries Windows-1250
  // Lines count from 1. LF, CR LF and a lone CR each end one line.
  int line;
  // Columns count from 1 in bytes, not characters. A fault at the end of the input lies one past
  // the last byte: the 19 bytes of "<?xml version='1.0'" give column 20.
  int column;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) {
  return out << c.what;
}

// A suite of its own, so group prefixes such as Prolog and Attributes can be used again here;
// GoogleTest wants a prefix to be unique only within one suite.
class RejectsDocument : public testing::TestWithParam<ErrorCase> {};

TEST_P(RejectsDocument, NamingTheFaultAndItsPlace) {
  const ErrorCase& c = GetParam();
  try {
    // The result is kept in a variable only so that the failure below can show which tree came out
    // of a document that should have been refused.
    const XmlNode root = read_xml(c.xml);
    ADD_FAILURE() << "read without error: " << root;
  } catch (const XmlSyntaxError& e) {
    // Converted to UTF-8 so that the tables can hold readable Polish. The raw Windows-1250 bytes
    // are checked separately in FaultTextIsWindows1250.
    EXPECT_EQ(text::to_utf8(e.fault()), c.fault);
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.column(), c.column);
  }
}

// Faults before the root. An unexpected item is reported where it starts, an unfinished one at the
// end of the input. In the DOCTYPE case the last ">" does not finish the item, because the "[" is
// still open, so the place is column 35 after 34 bytes. Half a byte-order mark is not skipped but
// counts as text at column 1.
INSTANTIATE_TEST_SUITE_P(
    Prolog, RejectsDocument,
    testing::Values(
        ErrorCase{"empty file", "", "brak elementu głównego", 1, 1},
        ErrorCase{"white space only", " \n ", "brak elementu głównego", 2, 2},
        ErrorCase{"declaration and comment only", "<?xml version='1.0'?>\n<!-- x -->\n",
                  "brak elementu głównego", 3, 1},
        ErrorCase{"text before the root", "\n  x<cd/>", "tekst przed elementem głównym", 2, 3},
        ErrorCase{"text between declaration and root", "<?xml version='1.0'?>x<cd/>",
                  "tekst przed elementem głównym", 1, 22},
        ErrorCase{"half a byte-order mark", "\xEF\xBB<cd/>", "tekst przed elementem głównym", 1, 1},
        ErrorCase{"UTF-16 byte-order mark", "\xFF\xFE<\0c\0d\0/\0>\0"sv,
                  "tekst przed elementem głównym", 1, 1},
        ErrorCase{"other processing instruction", "<?php echo 1; ?><cd/>",
                  "nieznana instrukcja przed elementem głównym", 1, 1},
        ErrorCase{"<?xml without white space", "<?xml?><cd/>",
                  "nieznana instrukcja przed elementem głównym", 1, 1},
        ErrorCase{"other declaration", "<!ELEMENT cd ANY><cd/>",
                  "nieznana instrukcja przed elementem głównym", 1, 1},
        ErrorCase{"end tag before the root", " </cd>",
                  "znacznik zamykający przed elementem głównym", 1, 2},
        ErrorCase{"unterminated declaration", "<?xml version='1.0'", "nieoczekiwany koniec pliku",
                  1, 20},
        ErrorCase{"unterminated comment", "<!-- x ->\n<cd/>", "nieoczekiwany koniec pliku", 2, 6},
        ErrorCase{"unterminated DOCTYPE", "<!DOCTYPE cd [ <!ELEMENT cd ANY> >",
                  "nieoczekiwany koniec pliku", 1, 35},
        ErrorCase{"lone <", "<", "nieoczekiwany koniec pliku", 1, 2}));

// A wrong end tag is placed at its own "<", while the message names the element still open: in "
// <grupa></grup>" two spaces and seven bytes come first, so column 10. If the input ends in an
// element's content, the message also names the missing end tag, prefix included; if it ends
// inside a tag, CDATA section or comment, it is the plain end-of-file message.
INSTANTIATE_TEST_SUITE_P(
    Tags, RejectsDocument,
    testing::Values(
        ErrorCase{"root without its end tag", "<cd>",
                  "nieoczekiwany koniec pliku, brak znacznika zamykającego </cd>", 1, 5},
        ErrorCase{"no end tag", "<cd>\n<grupa>\n</grupa>\n",
                  "nieoczekiwany koniec pliku, brak znacznika zamykającego </cd>", 4, 1},
        ErrorCase{"no end tag: named as written", "<x:cd>text",
                  "nieoczekiwany koniec pliku, brak znacznika zamykającego </x:cd>", 1, 11},
        ErrorCase{"end tag mismatch", "<cd>\r\n  <grupa></grup>\r\n</cd>",
                  "brak znacznika zamykającego </grupa>", 2, 10},
        ErrorCase{"end tag mismatch, closing the parent", "<cd><grupa></cd>",
                  "brak znacznika zamykającego </grupa>", 1, 12},
        ErrorCase{"Polish letters are not ASCII look-alikes", "<\xB9></a>",
                  "brak znacznika zamykającego </ą>", 1, 4},
        ErrorCase{"empty end tag", "<cd></>", "brak znacznika zamykającego </cd>", 1, 5},
        ErrorCase{"stray character in an end tag", "<cd></cd x>",
                  "niedozwolony znak w znaczniku zamykającym", 1, 10},
        ErrorCase{"unterminated end tag", "<cd></cd", "nieoczekiwany koniec pliku", 1, 9},
        ErrorCase{"no element name", "<cd>< a/></cd>", "brak nazwy elementu", 1, 6},
        ErrorCase{"prefix without a name", "<cd:/>", "brak nazwy elementu", 1, 2},
        ErrorCase{"unterminated start tag", "<cd\n", "nieoczekiwany koniec pliku", 2, 1},
        ErrorCase{"unterminated name", "<cd><grupa", "nieoczekiwany koniec pliku", 1, 11},
        ErrorCase{"processing instruction in content", "<cd><?pi x?></cd>",
                  "niedozwolona instrukcja wewnątrz elementu", 1, 5},
        ErrorCase{"DOCTYPE in content", "<cd>\n<!DOCTYPE x></cd>",
                  "niedozwolona instrukcja wewnątrz elementu", 2, 1},
        ErrorCase{"unterminated CDATA", "<opis><![CDATA[abc]]</opis>", "nieoczekiwany koniec pliku",
                  1, 28},
        ErrorCase{"unterminated comment in content", "<p><!-- x", "nieoczekiwany koniec pliku", 1,
                  10},
        ErrorCase{"< at the very end", "<p>text<",
                  "nieoczekiwany koniec pliku, brak znacznika zamykającego </p>", 1, 9}));

// What follows an attribute name picks the message. A quote, "/" or the start of another name
// means that "=" is missing; a byte such as ";" or "." is a stray character. The place is that
// following byte, so "<p a b='1'/>" reports column 6, where b stands. An unclosed quote swallows
// the rest of the input and is reported at its end.
INSTANTIATE_TEST_SUITE_P(
    Attributes, RejectsDocument,
    testing::Values(
        ErrorCase{"value without quotes", "<p a=1/>", "wartość atrybutu bez cudzysłowu", 1, 6},
        ErrorCase{"value without quotes after white space", "<p a = \n  1/>",
                  "wartość atrybutu bez cudzysłowu", 2, 3},
        ErrorCase{"attribute without =", "<p a/>", "brak znaku \"=\" po nazwie atrybutu", 1, 5},
        ErrorCase{"attribute without = before another", "<p a b='1'/>",
                  "brak znaku \"=\" po nazwie atrybutu", 1, 6},
        ErrorCase{"attribute without = before its value", "<p a'1'/>",
                  "brak znaku \"=\" po nazwie atrybutu", 1, 5},
        ErrorCase{"stray character in the list", "<p a='1' ; b='2'/>",
                  "niedozwolony znak w liście atrybutów", 1, 10},
        ErrorCase{"stray character after a name", "<p a;='1'/>",
                  "niedozwolony znak w liście atrybutów", 1, 5},
        ErrorCase{"dot in an attribute name", "<p a.b='1'/>",
                  "niedozwolony znak w liście atrybutów", 1, 5},
        ErrorCase{"Polish letter in an attribute name", "<p \xB9='1'/>",
                  "niedozwolony znak w liście atrybutów", 1, 4},
        ErrorCase{"= without a name", "<p ='1'/>", "niedozwolony znak w liście atrybutów", 1, 4},
        ErrorCase{"quoted text without a name", "<p 'x'/>", "niedozwolony znak w liście atrybutów",
                  1, 4},
        ErrorCase{"/ not followed by >", "<p a='1' / >", "niedozwolony znak w liście atrybutów", 1,
                  10},
        ErrorCase{"prefix without a name", "<p x:='1'/>", "brak nazwy atrybutu", 1, 4},
        ErrorCase{"unterminated value", "<p a='1/>\n</p>", "nieoczekiwany koniec pliku", 2, 5},
        ErrorCase{"mismatched quotes", "<p a=\"1'/></p>", "nieoczekiwany koniec pliku", 1, 15},
        ErrorCase{"end of file after =", "<p a =  ", "nieoczekiwany koniec pliku", 1, 9},
        ErrorCase{"end of file after a name", "<p a", "nieoczekiwany koniec pliku", 1, 5},
        ErrorCase{"end of file after /", "<p /", "nieoczekiwany koniec pliku", 1, 5}));

INSTANTIATE_TEST_SUITE_P(
    Places, RejectsDocument,
    testing::Values(ErrorCase{"lines counted at LF", "<p>\n\n<q a=1/></p>",
                              "wartość atrybutu bez cudzysłowu", 3, 6},
                    ErrorCase{"lines counted at CR LF, once", "<p>\r\n\r\n<q a=1/></p>",
                              "wartość atrybutu bez cudzysłowu", 3, 6},
                    ErrorCase{"lines counted at a lone CR", "<p>\r\r<q a=1/></p>",
                              "wartość atrybutu bez cudzysłowu", 3, 6},
                    ErrorCase{"line breaks inside values, texts, CDATA and comments count",
                              "<p a='\n'>\n<![CDATA[\n]]><!--\n-->x\r\n<q a=1/></p>",
                              "wartość atrybutu bez cudzysłowu", 6, 6},
                    ErrorCase{"columns count bytes", "<p>\xB9\xB9\xB9<q a=1/></p>",
                              "wartość atrybutu bez cudzysłowu", 1, 12}));

// Checks the raw bytes of the message, which the table tests see only after conversion to UTF-8.
TEST(XmlReader, FaultTextIsWindows1250) {
  try {
    read_xml("x<cd/>");
    FAIL() << "no error";
  } catch (const XmlSyntaxError& e) {
    EXPECT_EQ(e.fault(), "tekst przed elementem g\xB3\xF3wnym");
    // The error box's text names the fault and its place.
    EXPECT_NE(e.text().find(e.fault()), std::string::npos);
    EXPECT_NE(e.text().find('1'), std::string::npos);
  }
  try {
    // The element name comes from the document and is already Windows-1250, so it must stand in
    // the message byte for byte and not be converted a second time.
    read_xml("<\xBF\xF3\xB3w></x>");
    FAIL() << "no error";
  } catch (const XmlSyntaxError& e) {
    // The literal is split after \xB9 because a hexadecimal escape takes in all hex digits that
    // follow. Joined up, the c and e of "cego" would become part of the escape.
    EXPECT_EQ(e.fault(),
              "brak znacznika zamykaj\xB9"
              "cego </\xBF\xF3\xB3w>");
  }
}

// Callers may catch either of these broader types instead of XmlSyntaxError. EXPECT_THROW accepts
// derived exceptions, so this pins the inheritance, not the exact type.
TEST(XmlReader, IsAFormatError) {
  EXPECT_THROW(read_xml(""), FormatError);
  EXPECT_THROW(read_xml(""), Error);
}

// ---------------------------------------------------------------------------------------
// Positions of nodes and attributes.

TEST(XmlReader, RecordsWhereNodesAndAttributesStart) {
  const XmlNode root = read_xml(
      "<?xml version='1.0'?>\r\n"              // line 1
      "<cd wydanie='1'\r\n"                    // line 2
      "    nazwa='n'>\r\n"                     // line 3
      "  <grupa>\xB9\xB9<!--c--><![CDATA[x\n"  // line 4
      "]]>tail</grupa>\r\n"                    // line 5
      "</cd>");
  EXPECT_EQ(root.line, 2);
  EXPECT_EQ(root.column, 1);
  ASSERT_EQ(root.attributes.size(), 2u);
  EXPECT_EQ(root.attributes[0].line, 2);
  // An attribute's place is the first byte of its name: "<cd " takes four columns, so wydanie
  // starts at 5.
  EXPECT_EQ(root.attributes[0].column, 5);
  EXPECT_EQ(root.attributes[1].line, 3);
  EXPECT_EQ(root.attributes[1].column, 5);
  ASSERT_EQ(root.children.size(), 1u);
  const XmlNode& grupa = root.children[0];
  EXPECT_EQ(grupa.line, 4);
  EXPECT_EQ(grupa.column, 3);
  ASSERT_EQ(grupa.children.size(), 4u);
  EXPECT_EQ(grupa.children[0].kind, XmlNodeKind::Text);
  EXPECT_EQ(grupa.children[0].line, 4);
  // Two spaces and the seven bytes of "<grupa>" come first, so the text starts at column 10. Its
  // two bytes put the comment at 12, and the eight bytes of "<!--c-->" put the CDATA section at
  // 20.
  EXPECT_EQ(grupa.children[0].column, 10);
  EXPECT_EQ(grupa.children[1].kind, XmlNodeKind::Comment);
  EXPECT_EQ(grupa.children[1].column, 12);
  EXPECT_EQ(grupa.children[2].kind, XmlNodeKind::CData);
  EXPECT_EQ(grupa.children[2].column, 20);
  EXPECT_EQ(grupa.children[3].kind, XmlNodeKind::Text);
  EXPECT_EQ(grupa.children[3].line, 5);
  EXPECT_EQ(grupa.children[3].column, 4);
}

// Every node and attribute of a long document with LF, CR LF and lone CR line breaks in every
// place (between attributes, in values, texts, CDATA sections and comments, at every offset
// of the reader's 16-byte steps) points back at its own bytes.
class Positions {
 public:
  // Builds the table of line starts independently of the reader. Only a view of the document is
  // kept, so the string must outlive this object and stay unchanged.
  explicit Positions(std::string_view doc) : doc_(doc) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < doc.size(); ++i) {
      // A CR directly before an LF is passed over and the LF then ends the line, so CR LF counts
      // once. For "<a>\r\n<b/>" the table holds 0 and 5. A CR as the last byte also ends a line;
      // the size test keeps the look ahead inside the document.
      if (doc[i] == '\n' || (doc[i] == '\r' && (i + 1 == doc.size() || doc[i + 1] != '\n'))) {
        starts_.push_back(i + 1);
      }
    }
  }
  // Returns everything from the given place to the end of the document, so callers compare only as
  // many leading bytes as they need. A line outside the table or a column below 1 gives an empty
  // view.
  std::string_view at(int line, int column) const {
    if (line < 1 || line > static_cast<int>(starts_.size()) || column < 1) return {};
    return doc_.substr(starts_[line - 1] + column - 1);
  }

 private:
  std::string_view doc_;
  std::vector<std::size_t> starts_;
};

// Walks the tree depth first and compares the source bytes at each recorded place with what the
// node's kind must begin with. It relies on how the test below builds its document: each element
// carries the prefix x: and each separate text child starts with "t&".
void expect_positions(const Positions& positions, const XmlNode& node, int& checked) {
  const std::string_view here = positions.at(node.line, node.column);
  // Traces of the enclosing calls stay active during recursion, so a failure lists the places of
  // all ancestors as well as the node's own.
  SCOPED_TRACE(testing::Message() << node.kind << " at " << node.line << ":" << node.column);
  switch (node.kind) {
    case XmlNodeKind::Element:
      EXPECT_EQ(here.substr(0, 3), "<x:");
      // The recorded place is the "<", while the name in the tree has lost its prefix. Skipping
      // the three bytes of "<x:" brings the two in line.
      EXPECT_EQ(here.substr(3, node.name.size()), node.name);
      break;
    case XmlNodeKind::CData:
      EXPECT_EQ(here.substr(0, 9), "<![CDATA[");
      break;
    case XmlNodeKind::Comment:
      EXPECT_EQ(here.substr(0, 4), "<!--");
      break;
    case XmlNodeKind::Text:
      // These are source bytes, not the node's value. The "&" right after the t is a lone one and
      // is kept as text, which gives a marker that two bytes can recognise.
      EXPECT_EQ(here.substr(0, 2), "t&");
      break;
  }
  ++checked;
  for (const XmlAttribute& attribute : node.attributes) {
    const std::string_view name = positions.at(attribute.line, attribute.column);
    EXPECT_EQ(name.substr(0, attribute.name.size()), attribute.name);
    // The byte after the name must be "=" or white space. Without this a name cut short would
    // pass: "b" matches the start of "bb", but the next byte would be another b.
    EXPECT_NE(std::string_view("= \t\r\n").find(name.substr(attribute.name.size(), 1)),
              std::string_view::npos);
    ++checked;
  }
  for (const XmlNode& child : node.children) expect_positions(positions, child, checked);
}

TEST(XmlReader, PositionsHoldForEveryLineBreakAndOffset) {
  // The last entry holds four breaks: LF, LF, a lone CR and a CR LF. The fourth has white space on
  // both sides of its CR LF.
  const char* const breaks[] = {"\n", "\r\n", "\r", "  \r\n\t", "\n\n\r\r\n"};
  std::uint32_t seed = 1;
  const auto next = [&seed](std::uint32_t n) {
    // Unsigned arithmetic wraps at 32 bits by definition, and the fixed start value makes a
    // failure repeatable. The result uses the upper half, since the low bits of such a generator
    // repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  // Yields 0 to 19 spaces, one entry of breaks, then 0 to 19 spaces. At least one line break is
  // always present, so a gap also serves as the white space required between an element name and
  // its first attribute.
  const auto gap = [&]() -> std::string {
    std::string g(next(20), ' ');
    g += breaks[next(5)];
    g.append(next(20), ' ');
    return g;
  };
  std::string doc = "<?xml version='1.0'?>\r\n<!--\rprolog\n-->\r\n<x:r>";
  int elements = 0;
  for (int i = 0; i < 400; ++i) {
    doc += gap();
    // Puts gaps before the name, on both sides of "=" and inside the quoted value, so attribute
    // positions are computed right after line breaks of each sort.
    doc += "<x:e" + std::to_string(i) + gap() + "a" + gap() + "=" + gap() + "'v" + gap() + "'";
    // The value is 0 to 39 bytes long, enough to span more than two 16-byte steps without a line
    // break. No gap stands before this "=", so both spellings are covered.
    doc += gap() + "bb='" + std::string(next(40), 'b') + "'" + gap() + ">";
    ++elements;
    // Four kinds of content. The first and last hold no markup, so their text becomes the
    // element's value and makes no child; the two in the middle produce separate children.
    switch (next(4)) {
      case 0:
        doc += "t&amp;" + gap() + "x";
        break;  // a text value only
      case 1:
        // The gap before the CDATA section is white space beside other children and is dropped.
        // The one after "t&" belongs to that text, so the element gets three children: CDATA, text
        // and comment.
        doc += gap() + "<![CDATA[" + gap() + "]]>" + "t&" + gap() + "<!--" + gap() + "-->";
        break;
      case 2:
        // Up to 39 letters follow the marker before the line break, which shifts the offset of the
        // child element. The closing gap is white space only and leaves no node.
        doc += "t&" + std::string(next(40), 'y') + gap() + "<x:k" + gap() + "/>" + gap();
        ++elements;
        break;
      default:
        doc += gap();
        break;  // white space only: the value
    }
    doc += "</x:e" + std::to_string(i) + gap() + ">";
  }
  doc += "</x:r>";
  const XmlNode root = read_xml(doc);
  const Positions positions(doc);
  int checked = 0;
  expect_positions(positions, root, checked);
  // The root, the counted elements and two attributes for each of the 400 outer elements already
  // come to elements + 801. The bound therefore fails if the walk skipped elements or attributes,
  // which the comparisons alone would not notice.
  EXPECT_GT(checked, elements + 800);
}

// ---------------------------------------------------------------------------------------
// The shape callers rely on.

TEST(XmlReader, NodeFieldsForEachKind) {
  // One child of each kind, without white space between them, so that the indexes below match the
  // order in the document.
  XmlNode root = read_xml("<a:cd x:n='v'>t<!--c--><![CDATA[d]]><e>f</e></a:cd>");
  EXPECT_EQ(root.kind, XmlNodeKind::Element);
  EXPECT_EQ(root.name, "cd");
  // The text "t" stands beside other children, so it becomes a child itself and the root's value
  // stays empty.
  EXPECT_EQ(root.value, "");
  ASSERT_EQ(root.attributes.size(), 1u);
  EXPECT_EQ(root.attributes[0].name, "n");
  EXPECT_EQ(root.attributes[0].value, "v");
  ASSERT_EQ(root.children.size(), 4u);
  const XmlNodeKind kinds[] = {XmlNodeKind::Text, XmlNodeKind::Comment, XmlNodeKind::CData,
                               XmlNodeKind::Element};
  const char* names[] = {"", "", "", "e"};
  const char* values[] = {"t", "c", "d", "f"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(root.children[i].kind, kinds[i]);
    EXPECT_EQ(root.children[i].name, names[i]);
    EXPECT_EQ(root.children[i].value, values[i]);
    EXPECT_TRUE(root.children[i].attributes.empty());
    EXPECT_TRUE(root.children[i].children.empty());
  }
  root.children.clear();  // the catalogue walk empties the child list of `opis`
  // With its children gone the element renders like one without content. The empty value is shown,
  // and the text that was a child does not come back as a value.
  EXPECT_EQ(render(root), R"(cd(n="v")="")");
}

TEST(XmlReader, ReadsBytesNotCharacters) {
  // Every byte but the markup's own passes through unchanged (rule 1).
  std::string all;
  for (int b = 1; b < 256; ++b) {
    // These two bytes can start markup or a reference. The others stay in, among them ">", "]",
    // both quotes and CR, so the test also shows that CR is not turned into LF.
    if (b != '<' && b != '&') all.push_back(static_cast<char>(b));
  }
  const XmlNode root = read_xml("<p a=\"" + std::string(1, '\'') + "\">" + all + "</p>");
  EXPECT_EQ(root.value, all);
  // The length is given because construction from a plain literal would stop at the NUL. Three
  // bytes of start tag, the NUL and four bytes of end tag make 8.
  const XmlNode with_nul = read_xml(std::string("<p>\0</p>", 8));
  EXPECT_EQ(with_nul.value, std::string(1, '\0'));
}

TEST(XmlReader, RenderingOfKindsAndAttributes) {
  std::ostringstream out;
  // Builds an attribute by hand from name, value, line and column. The expected text shows the
  // escaping of quote, backslash, tab and a byte outside ASCII, and that the position is not
  // rendered.
  out << XmlNodeKind::Element << ' ' << XmlNodeKind::Text << ' ' << XmlNodeKind::CData << ' '
      << XmlNodeKind::Comment << ' ' << XmlAttribute{"a", "x\"\\\t\xB9", 1, 1};
  EXPECT_EQ(out.str(), R"(element text cdata comment a="x\"\\\t\xB9")");
}

// ---------------------------------------------------------------------------------------
// Depth.

std::string nested(int depth, std::string_view name = "a") {
  std::string xml;
  // A start tag takes the name plus 2 bytes and an end tag the name plus 3, so each level needs 2
  // * name + 5, which is 7 for "a".
  xml.reserve(static_cast<std::size_t>(depth) * (2 * name.size() + 5));
  for (int i = 0; i < depth; ++i) xml.append("<").append(name).append(">");
  for (int i = 0; i < depth; ++i) xml.append("</").append(name).append(">");
  return xml;
}

TEST(XmlReader, ReadsNestingUpToTheLimit) {
  // Exactly at the limit: the deepest permitted document must be read, so the check in the reader
  // has to refuse only what lies beyond it.
  const XmlNode root = read_xml(nested(kMaxXmlDepth));
  // Counting starts at 1 for the root and adds one for each step to the first child, matching the
  // way the limit counts levels.
  int depth = 1;
  for (const XmlNode* node = &root; !node->children.empty(); node = &node->children[0]) ++depth;
  EXPECT_EQ(depth, kMaxXmlDepth);
  const XmlNode copy = root;  // copying and destroying stay within the limit too
  EXPECT_EQ(copy.children.size(), 1u);
}

TEST(XmlReader, RejectsNestingBeyondTheLimit) {
  try {
    read_xml(nested(kMaxXmlDepth + 1));
    FAIL() << "no error";
  } catch (const XmlSyntaxError& e) {
    EXPECT_EQ(text::to_utf8(e.fault()), "zbyt głębokie zagnieżdżenie elementów");
    EXPECT_EQ(e.line(), 1);
    // Each permitted start tag "<a>" takes three bytes, and the next byte is where the refused
    // element begins.
    EXPECT_EQ(e.column(), 3 * kMaxXmlDepth + 1);  // the "<" of the element too deep
  }
}

// A million open elements are refused where the depth limit is passed, not after reading them
// all: the place of the error is within the first elements past the limit.
TEST(XmlReader, RejectsAMillionLevelsAtTheDepthLimit) {
  // Seventeen bytes, with an attribute included, so that the column bound below can be worked out
  // from its size.
  constexpr std::string_view kOpen = "<grupa nazwa='g'>";
  std::string xml = "<?xml version=\"1.0\"?>\n<cd>";
  for (int i = 0; i < 1'000'000; ++i) xml += kOpen;  // no end tags at all
  try {
    read_xml(xml);
    FAIL() << "no error";
  } catch (const XmlSyntaxError& e) {
    EXPECT_EQ(text::to_utf8(e.fault()), "zbyt głębokie zagnieżdżenie elementów");
    EXPECT_EQ(e.line(), 2);
    // An upper bound, not an exact place. The 4 stands for "<cd>", which is itself the first
    // level, so the first refused element begins before this column. Reading on to the end of the
    // input would give a column in the millions.
    EXPECT_LE(e.column(), static_cast<int>(4 + kOpen.size() * (kMaxXmlDepth + 1)));
  }
}

// The depth limit concerns nesting only. A hundred thousand children of one element stay two
// levels deep and must not be refused.
TEST(XmlReader, ManySiblingsAreFine) {
  std::string xml = "<cd>";
  for (int i = 0; i < 100'000; ++i) xml += "<p/>";
  xml += "</cd>";
  const XmlNode root = read_xml(xml);
  EXPECT_EQ(root.children.size(), 100'000u);
}

// What follows the root's end tag is never read; the document says where the first thing
// other than white space or a comment stands, so that an editor can be told it is lost.
TEST(XmlReader, ReportsContentAfterTheRoot) {
  struct Case {
    std::string_view document;
    int line;
    int column;
  };
  // Zero for both numbers means that nothing but white space and closed comments follows the root.
  // An unclosed comment counts as content at its "<!--" and raises no error. In the last row the
  // first 18 bytes close the root, so the leftover end tag is at column 19; the inner cd must not
  // be taken for the root's end.
  const Case cases[] = {
      {"<cd></cd>", 0, 0},
      {"<cd></cd>\r\n  \t\n", 0, 0},
      {"<cd></cd>\n<!-- koniec -->\n<!---->", 0, 0},
      {"<cd/>\n", 0, 0},
      {"<cd></cd>\n<grupa nazwa=\"X\"/>", 2, 1},
      {"<cd>\n</cd>\r\n  <!-- a -->  <grupa/>", 3, 15},
      {"<cd/>x", 1, 6},
      {"<cd></cd>\rtekst", 2, 1},
      {"<cd></cd>\n<?pi?>", 2, 1},
      {"<cd></cd>\n  <!-- unclosed", 2, 3},
      {"<cd><cd></cd></cd></cd>", 1, 19},
  };
  for (const Case& c : cases) {
    const XmlDocument document = read_xml_document(c.document);
    EXPECT_EQ(document.trailing_line, c.line) << c.document;
    EXPECT_EQ(document.trailing_column, c.column) << c.document;
    // The root must come out the same whatever follows it; trailing content is reported, not
    // refused.
    EXPECT_EQ(document.root.name, "cd") << c.document;
  }
}

// ---------------------------------------------------------------------------------------
// Who owns what: the root owns its document; nodes and texts live as long as it does, and a
// node taken out of a tree (copied or moved) is a tree of its own.

constexpr std::string_view kOwned =
    "<cd n='&amp;a'><grupa><program>x&lt;y</program><!--c--></grupa><grupa>t</grupa></cd>";
// Both a value and an attribute contain a reference, so their text in the tree differs from the
// bytes in the source. Ownership is thus tested for replaced text as well as for text taken over
// unchanged.
constexpr std::string_view kOwnedTree =
    R"(cd(n="&a"){grupa{program="x<y", comment"c"}, grupa="t"})";

// Reads and frees documents small and large, so that memory freed documents left behind is
// written over before anything still pointing there is looked at.
void overwrite_freed_memory() {
  for (const std::size_t count : {1u, 1u, 3u, 20u, 200u}) {
    std::string junk = "<j>";
    // The reference &#90; stands for Z, a letter that does not occur in kOwnedTree. Memory reused
    // under a tree that is still in use would show up in its rendering.
    for (std::size_t k = 0; k < count; ++k) junk += "<q z='&#90;&#90;'>&#90;&#90;&#90;</q>";
    junk += "</j>";
    // The tree read here is a temporary and is destroyed at the end of this statement, so its
    // memory is free again before the next, different size is read. The count also confirms that
    // the junk was really parsed.
    EXPECT_EQ(read_xml(junk).children.size(), count);
  }
}

struct Taking {
  const char* what;
  // A plain function pointer; the lambdas in the table capture nothing and convert to it. The root
  // is passed as non-const so that a case can move from it or from one of its children.
  XmlNode (*take)(XmlNode& root);
  std::string_view tree;
};

std::ostream& operator<<(std::ostream& out, const Taking& t) {
  return out << t.what;
}

class NodeTakenOut : public testing::TestWithParam<Taking> {};

TEST_P(NodeTakenOut, OutlivesTheRootItCameFrom) {
  // Held in an optional so that the root can be destroyed in the middle of the test while the node
  // taken from it lives on.
  std::optional<XmlNode> root(read_xml(kOwned));
  const XmlNode taken = GetParam().take(*root);
  // The order matters: first the source tree goes, then its memory is reused, and only then is the
  // taken node looked at. Rendering earlier could succeed on stale bytes.
  root.reset();
  overwrite_freed_memory();
  EXPECT_EQ(render(taken), GetParam().tree);
}

// Covers copying and moving of the root and of a child. In the copy of a copy, the intermediate
// tree is a temporary that dies as soon as the child has been copied out of it.
INSTANTIATE_TEST_SUITE_P(
    Ownership, NodeTakenOut,
    testing::Values(
        Taking{"the root moved", [](XmlNode& root) { return XmlNode(std::move(root)); },
               kOwnedTree},
        Taking{"the root copied", [](XmlNode& root) { return XmlNode(root); }, kOwnedTree},
        Taking{"a child copied", [](XmlNode& root) { return XmlNode(root.children[0]); },
               R"(grupa{program="x<y", comment"c"})"},
        Taking{"a child moved", [](XmlNode& root) { return XmlNode(std::move(root.children[0])); },
               R"(grupa{program="x<y", comment"c"})"},
        Taking{"a copy of a copy", [](XmlNode& root) { return XmlNode(XmlNode(root).children[1]); },
               R"(grupa="t")"},
        Taking{"assigned over a tree of another document",
               [](XmlNode& root) {
                 // The target already belongs to a different document. Assignment has to let go of
                 // that one and keep what the new content needs, even after the source root is
                 // gone.
                 XmlNode other = read_xml("<other><a/></other>");
                 other = root.children[0].children[0];
                 return other;
               },
               R"(program="x<y")"}));

TEST(XmlReader, ACopysChildListsAreItsOwn) {
  XmlNode root = read_xml(kOwned);
  XmlNode copy = root;
  // Only the copy changes. The emptied grupa renders with an empty value, while the original must
  // still show its program and comment.
  copy.children[0].children.clear();  // as the catalogue walk empties `opis`
  EXPECT_EQ(render(root), kOwnedTree);
  EXPECT_EQ(render(copy), R"(cd(n="&a"){grupa="", grupa="t"})");
  // The other direction: emptying the original's child list must leave the copy as it was.
  root.children.clear();
  EXPECT_EQ(render(copy), R"(cd(n="&a"){grupa="", grupa="t"})");
}

// The tree views the document's own bytes, never the caller's: whatever becomes of the
// string read, short (kept inside the string object itself) or long.
TEST(XmlReader, TextsStayWhenTheBytesReadAreGone) {
  const std::string long_text(100, 'w');
  for (const std::string& text : {std::string("ab"), long_text}) {
    SCOPED_TRACE(text.size());
    const std::string xml = "<p a='" + text + "'>" + text + "</p>";
    const std::string tree = "p(a=\"" + text + "\")=\"" + text + "\"";
    std::string given = xml;
    // Hands the string over as an rvalue, while the second read below passes only a view. Both
    // ways in must give a tree that does not depend on the caller's variable.
    const XmlNode moved_in = read_xml(std::move(given));
    // A moved-from string may be assigned to again. Filling it with "#" to the old length would
    // show in the rendering if the tree still looked at this buffer.
    given.assign(xml.size(), '#');
    std::string viewed = xml;
    const XmlNode copied = read_xml(std::string_view(viewed));
    viewed.assign(xml.size(), '#');
    overwrite_freed_memory();
    // Rendered last, after both source strings and the freed memory have been overwritten.
    EXPECT_EQ(render(moved_in), tree);
    EXPECT_EQ(render(copied), tree);
  }
}

TEST(XmlReader, DocumentsReadInTurnKeepTheirOwnTrees) {
  // Each document takes memory another one left; those still alive keep theirs.
  std::vector<XmlNode> alive;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    std::string xml = "<cd i='" + std::to_string(i) + "'>";
    // The number of children jumps up and down between documents: 296 for i = 8, then 333 % 300 =
    // 33 for i = 9. Memory left by one document is thus offered to others of quite different size.
    // The references run through the letters A to Z.
    for (int k = 0; k < i * 37 % 300; ++k) xml += "<p>&#" + std::to_string(65 + k % 26) + ";</p>";
    xml += "</cd>";
    XmlNode root = read_xml(xml);
    // Every third tree is kept, 14 of the 40, and the others are freed at the end of their pass,
    // so living and released documents alternate.
    if (i % 3 == 0) {
      // The rendering must be taken before the move, because the root's content is no longer to be
      // relied on afterwards.
      expected.push_back(render(root));
      alive.push_back(std::move(root));
    }
  }
  overwrite_freed_memory();
  // A fatal check, since the loop below uses one index for both vectors.
  ASSERT_EQ(alive.size(), expected.size());
  for (std::size_t i = 0; i < alive.size(); ++i) EXPECT_EQ(render(alive[i]), expected[i]);
}

}  // namespace
}  // namespace cdmenu::catalogue
