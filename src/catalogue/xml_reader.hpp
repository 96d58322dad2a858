#pragma once
// The catalogue's XML reader: the reading rules of a disc catalogue, and nothing more. It reads
// bytes and gives a tree of nodes; names, values and texts are the file's Windows-1250 bytes,
// unconverted.
//
// The reading rules. A catalogue relies on exactly these, and the code refers to them by
// number:
//
//  1. The file is bytes. Nothing is converted between character sets: names, values and texts
//     are Windows-1250 byte strings as written, and the encoding an XML declaration names is
//     not used (a file saved as UTF-8 shows garbled Polish letters).
//  2. Before the root element only white space, the bytes of a UTF-8 byte-order mark and the
//     items of rule 3 may stand; any other text there is an error.
//  3. An XML declaration ("<?xml" and white space), comments ("<!--"), a document type
//     declaration ("<!DOCTYPE") and style-sheet instructions ("<?xml-stylesheet") may come
//     before the root, in any order and number, and are skipped. The root is the first
//     element; whatever follows its end tag is not read.
//  4. White space is blanks, tabs and line breaks. An element name runs up to the first white
//     space, "/" or ">"; the part up to its last ":" is a namespace prefix and not part of the
//     name. An end tag repeats the start tag's name, letter case ignored; a start tag closed
//     by "/>" is an empty element.
//  5. An attribute name is ASCII letters, digits, "-" and "_", again with an optional prefix
//     up to a ":"; "=" may have white space on either side; the value stands in double or
//     single quotes. Any other character in an attribute list is an error.
//  6. An element whose content is one run of text (no child element, CDATA section or
//     comment), even white space only, has that text as its value, its leading and trailing
//     white space exactly as written, and no children. An element with no content has an
//     empty value and no children. An element with at least one child element, CDATA section
//     or comment has an empty value; each run of its text that is not white space only
//     becomes a Text child in its place, white space kept; runs of white space only are
//     dropped wherever they stand (before the first child, between children, after the last).
//     So `<opis> <![CDATA[x]]> tail</opis>` has the children CDATA "x" and Text " tail".
//  7. In attribute values and texts, "&amp;", "&lt;", "&gt;", "&apos;" and "&quot;" (letter
//     case ignored) and numeric references ("&#" and decimal digits, or "&#x", with a small
//     "x", and hexadecimal digits, then ";") are replaced; a numeric reference gives one byte:
//     its number up to 255, above that the Windows-1250 byte of that Unicode character, or
//     "?" when the code page lacks it (numeric_reference_byte). Any other "&" stays as written.
//  8. A CDATA section is a child node whose value is its content byte for byte, nothing
//     replaced; a comment is a child node whose value is the comment's text.
//  9. A syntax error stops the reading with an XmlSyntaxError (src/text/errors.hpp): a Polish
//     fault text in Windows-1250 and the line and column of the fault, both from 1; columns
//     count bytes, and line breaks are LF, CR LF and CR.
//
// How the tree is held: a document read by read_xml owns a copy of the file's bytes (or the
// string it was given) and one arena for its nodes, attribute lists and decoded texts. Names,
// values and texts are views: of the file's bytes where nothing needed replacing, else of the
// arena. The node read_xml returns owns the document; every node below it lives in the arena
// and is valid as long as the document is. Copying any node gives a tree of its own (a new
// arena for the nodes, sharing the immutable texts with the source document, which it keeps
// alive); emptying a child list of the copy leaves the source as it was. Moving the root
// takes the document along; moving a node below it copies it. Freed documents leave their
// arena blocks to the next document read (a few, of 32 MB in all at most).

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace cdmenu::catalogue {

enum class XmlNodeKind { Element, Text, CData, Comment };

struct XmlAttribute {
  std::string_view name;   // namespace prefix removed
  std::string_view value;  // references replaced (rule 7)
  int line = 0;            // where the attribute's name starts, from 1
  int column = 0;
};

class XmlNode;
class XmlStore;       // a document's bytes and arena (xml_reader.cpp)
class XmlTreeWriter;  // makes the nodes of a document (xml_reader.cpp)

// The child nodes of an element, in document order: an array in the document's arena. The
// list can be emptied (the catalogue walk empties that of `opis`); the nodes stay where they
// are until the document goes.
class XmlNodeList {
 public:
  using iterator = XmlNode*;
  using const_iterator = const XmlNode*;

  XmlNode* begin() { return first_; }
  XmlNode* end();
  const XmlNode* begin() const { return first_; }
  const XmlNode* end() const;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  XmlNode& operator[](std::size_t i);
  const XmlNode& operator[](std::size_t i) const;
  XmlNode& front() { return (*this)[0]; }
  const XmlNode& front() const { return (*this)[0]; }
  void clear() { size_ = 0; }

 private:
  friend class XmlNode;
  friend class XmlTreeWriter;
  XmlNode* first_ = nullptr;
  std::uint32_t size_ = 0;
};

class XmlNode {
 public:
  XmlNodeKind kind = XmlNodeKind::Element;
  std::string_view name;   // empty for text, CDATA and comment nodes; namespace prefix removed
  std::string_view value;  // reading rules 6, 7 and 8
  std::span<const XmlAttribute> attributes;  // in document order
  XmlNodeList children;                      // in document order; callers may clear() it
  int line = 0, column = 0;  // where the node starts (its "<", or its first byte of text), from 1

  XmlNode() = default;
  XmlNode(const XmlNode& other);
  XmlNode(XmlNode&& other);
  XmlNode& operator=(const XmlNode& other);
  XmlNode& operator=(XmlNode&& other);
  ~XmlNode();

 private:
  friend class XmlTreeWriter;
  void swap(XmlNode& other) noexcept;

  XmlStore* store_ = nullptr;  // the document the node's texts belong to
  bool owns_store_ = false;    // true for a node outside the arena that keeps store_ alive
};

inline XmlNode* XmlNodeList::end() {
  return first_ + size_;
}
inline const XmlNode* XmlNodeList::end() const {
  return first_ + size_;
}
inline XmlNode& XmlNodeList::operator[](std::size_t i) {
  return first_[i];
}
inline const XmlNode& XmlNodeList::operator[](std::size_t i) const {
  return first_[i];
}

// Elements nested deeper than this (the root is at depth 1) are a syntax error. The reader
// never recurses, nor does freeing a document; copying a tree recurses at most this deep.
inline constexpr int kMaxXmlDepth = 1000;

// Reads a whole document (bytes, no character-set conversion) and returns its root element,
// which owns the document. The first form copies the bytes; the second keeps the string.
// Throws XmlSyntaxError naming the fault (Polish, Windows-1250) with the line and column.
XmlNode read_xml(std::string_view bytes);
XmlNode read_xml(std::string&& bytes);
inline XmlNode read_xml(const char* bytes) {
  return read_xml(std::string_view(bytes));
}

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
