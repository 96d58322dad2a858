#pragma once
// The catalogue's XML reader: the reading rules of a disc catalogue, and nothing more. It reads
// bytes and gives a tree of nodes; names, values and texts are the file's Windows-1250 bytes,
// unconverted.
//
// The tree as the catalogue walk (read_catalogue_node) sees it:
// - an element whose content is a single run of text (no child element, CDATA section or
//   comment), even white space only, has that text as its value, entities replaced and white
//   space kept exactly, and no children; an element with no content has an empty value and no
//   children;
// - an element with at least one child element, CDATA section or comment has an empty value;
//   every run of its text that is not white space only becomes a Text child in its place,
//   entities replaced and white space kept; runs of white space only are dropped, wherever
//   they stand (before the first child, between children, after the last). So
//   `<opis> <![CDATA[x]]> tail</opis>` has the children CDATA "x" and Text " tail".
//
// Syntax errors are XmlSyntaxError (src/text/errors.hpp) with a Polish fault text in
// Windows-1250 and the line and column of the fault, both from 1; columns count bytes, and
// line breaks are LF, CR LF and CR.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::catalogue {

enum class XmlNodeKind { Element, Text, CData, Comment };

struct XmlAttribute {
  std::string name;   // namespace prefix removed
  std::string value;  // entities replaced (rule 7)
  int line = 0;       // where the attribute's name starts, from 1
  int column = 0;
};

struct XmlNode {
  XmlNodeKind kind = XmlNodeKind::Element;
  std::string name;   // empty for text, CDATA and comment nodes; namespace prefix removed
  std::string value;  // reading rules 6, 7 and 8
  std::vector<XmlAttribute> attributes;  // in document order
  std::vector<XmlNode> children;         // in document order; callers may clear() it
  int line = 0, column = 0;  // where the node starts (its "<", or its first byte of text), from 1
};

// Elements nested deeper than this (the root is at depth 1) are a syntax error. The reader
// itself never recurses; copying and destroying a tree recurse at most this deep.
inline constexpr int kMaxXmlDepth = 1000;

// Reads a whole document (bytes, no character-set conversion) and returns its root element.
// Throws XmlSyntaxError naming the fault (Polish, Windows-1250) with the line and column.
XmlNode read_xml(std::string_view bytes);

// A whole document: its root element, and where anything other than white space or comments
// first follows the root's end tag (line and column from 1, both 0 when nothing does). The
// menu never reads what follows the root, so such content is lost.
struct XmlDocument {
  XmlNode root;
  int trailing_line = 0;
  int trailing_column = 0;
};
XmlDocument read_xml_document(std::string_view bytes);

// The byte a numeric character reference stands for: the number itself up to 255, above it
// the Windows-1250 byte of that Unicode character, or "?" when the code page has none.
char numeric_reference_byte(std::uint32_t number);

// Compact renderings for tests and diagnostics. Texts are quoted; in texts and names a quote,
// a backslash and bytes outside printable ASCII are escaped (\", \\, \n, \r, \t, \xHH).
//   Element:  name(attr="v", ...)="value"{child, child}   (each part only when present;
//             the value is shown when it is not empty or when there are no children)
//   Text:     text"..."    CData: cdata"..."    Comment: comment"..."
std::ostream& operator<<(std::ostream& out, XmlNodeKind kind);
std::ostream& operator<<(std::ostream& out, const XmlAttribute& attribute);
std::ostream& operator<<(std::ostream& out, const XmlNode& node);

}  // namespace cdmenu::catalogue
