#include "catalogue/xml_reader.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/cp1250.hpp"
#include "text/errors.hpp"

// How the reader keeps its speed (see bench/xml_reader_bench.cpp): it never recurses; bytes
// are scanned sixteen at a time where runs can be long; every byte is looked at once for line
// breaks, by the scanner that passes it, so the line and column of a node cost nothing extra;
// the children of an element are collected in one scratch list and written into the
// document's arena, as one array of exactly their number, when the element ends; attribute
// lists go the same way; a name or text is a view of the document's bytes unless references
// in it had to be replaced, and only then is it written (into the arena, once). Freeing a
// document frees a handful of arena blocks, whatever the number of its nodes.

namespace cdmenu::catalogue {

// Memory handed out in blocks that are freed together, never one by one.
class XmlArena {
 public:
  explicit XmlArena(std::size_t first_block) : next_block_(first_block) {}
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;
  ~XmlArena();

  void* allocate(std::size_t size, std::size_t align) {
    const std::uintptr_t at = (free_ + (align - 1)) & ~static_cast<std::uintptr_t>(align - 1);
    if (free_ == 0 || at + size > end_) return allocate_in_new_block(size, align);
    free_ = at + size;
    return reinterpret_cast<void*>(at);
  }

  struct alignas(std::max_align_t) Block {
    Block* next = nullptr;
    std::size_t capacity = 0;  // the bytes after the header
  };

 private:
  void* allocate_in_new_block(std::size_t size, std::size_t align);

  Block* blocks_ = nullptr;
  std::uintptr_t free_ = 0;
  std::uintptr_t end_ = 0;
  std::size_t next_block_;
};

namespace {

// The blocks of freed documents, kept for the next document: reading catalogue after
// catalogue (as the archive search does) then takes memory that is mapped already instead of
// asking the system for fresh pages and waiting for each of them to be mapped on first use.
// A few blocks of at most kKeptBytes in all are kept; others are freed.
class BlockCache {
 public:
  static constexpr std::size_t kKeptBlocks = 8;
  static constexpr std::size_t kKeptBytes = std::size_t{32} << 20;

  // The smallest kept block of at least the capacity, or nullptr.
  XmlArena::Block* take(std::size_t capacity) {
    const std::lock_guard lock(mutex_);
    std::size_t best = count_;
    for (std::size_t i = 0; i < count_; ++i) {
      if (blocks_[i]->capacity >= capacity &&
          (best == count_ || blocks_[i]->capacity < blocks_[best]->capacity)) {
        best = i;
      }
    }
    if (best == count_) return nullptr;
    XmlArena::Block* block = blocks_[best];
    blocks_[best] = blocks_[--count_];
    kept_bytes_ -= block->capacity;
    return block;
  }

  void give(XmlArena::Block* block) {
    {
      const std::lock_guard lock(mutex_);
      if (count_ < kKeptBlocks && kept_bytes_ + block->capacity <= kKeptBytes) {
        blocks_[count_++] = block;
        kept_bytes_ += block->capacity;
        return;
      }
    }
    std::free(block);
  }

 private:
  std::mutex mutex_;
  std::array<XmlArena::Block*, kKeptBlocks> blocks_{};
  std::size_t count_ = 0;
  std::size_t kept_bytes_ = 0;
};

BlockCache& block_cache() {
  // Never destroyed: a document may be freed while the program ends.
  static BlockCache* const cache = new BlockCache;
  return *cache;
}

}  // namespace

XmlArena::~XmlArena() {
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    block_cache().give(blocks_);
    blocks_ = next;
  }
}

void* XmlArena::allocate_in_new_block(std::size_t size, std::size_t align) {
  // Blocks double in size, so a document of any size takes a few of them.
  const std::size_t wanted = std::max(next_block_, size + align);
  next_block_ = std::min<std::size_t>(next_block_ * 2, std::size_t{64} << 20);
  Block* block = block_cache().take(wanted);
  if (block == nullptr) {
    void* memory = std::malloc(sizeof(Block) + wanted);
    if (memory == nullptr) throw std::bad_alloc();
    block = new (memory) Block{nullptr, wanted};
  }
  block->next = blocks_;
  blocks_ = block;
  free_ = reinterpret_cast<std::uintptr_t>(block + 1);
  end_ = free_ + block->capacity;
  return allocate(size, align);
}

// A document: its bytes, and the arena that holds its nodes, attribute lists and the texts
// whose references were replaced. Counted references keep it alive: the root read_xml gives
// holds one, and so does every copy made from one of its nodes (through source).
class XmlStore {
 public:
  // A document of the given string, kept as it is.
  XmlStore(std::string kept, std::size_t first_block)
      : arena(first_block), kept_bytes_(std::move(kept)), bytes(kept_bytes_) {}
  // A document of a copy of the bytes, made in the arena.
  XmlStore(std::string_view copied, std::size_t first_block) : arena(first_block) {
    if (copied.empty()) return;
    char* copy = static_cast<char*>(arena.allocate(copied.size(), 1));
    std::memcpy(copy, copied.data(), copied.size());
    bytes = {copy, copied.size()};
  }
  XmlStore(const XmlStore&) = delete;
  XmlStore& operator=(const XmlStore&) = delete;

  std::atomic<std::size_t> references{1};
  XmlStore* source = nullptr;  // for a copy: the document whose texts its nodes view
  XmlArena arena;

 private:
  std::string kept_bytes_;

 public:
  std::string_view bytes = "";  // the file's bytes; empty for a copy
};

// Makes the nodes of a document: those the reader has collected, and the copies of a tree.
class XmlTreeWriter {
 public:
  // A node as the reader collects it, before its place in the arena is known.
  struct Draft {
    XmlNodeKind kind = XmlNodeKind::Element;
    int line = 0;
    int column = 0;
    std::string_view name;
    std::string_view value;
    std::span<const XmlAttribute> attributes;
    XmlNode* children = nullptr;
    std::uint32_t child_count = 0;
  };

  // The drafts as one array of nodes in the store's arena.
  static XmlNode* write_nodes(XmlStore& store, const Draft* drafts, std::size_t count) {
    XmlNode* const nodes = allocate_nodes(store, count);
    for (std::size_t i = 0; i < count; ++i) fill(*new (nodes + i) XmlNode, drafts[i], store);
    return nodes;
  }

  // The root element: outside the arena, holding the document's reference.
  static XmlNode write_root(std::unique_ptr<XmlStore> store, const Draft& draft) {
    XmlNode root;
    fill(root, draft, *store);
    root.store_ = store.release();
    root.owns_store_ = true;
    return root;
  }

  // A copy of node and everything below it with the nodes in a new document of their own;
  // the texts and attribute lists, which never change, stay in node's document, and the new
  // one keeps that alive.
  static void copy_tree(XmlNode& copy, const XmlNode& node) {
    copy_fields(copy, node);
    if (node.store_ == nullptr) {  // a node made by hand, not read
      copy.children = node.children;
      return;
    }
    const std::size_t below = count_below(node.children);
    auto store = std::make_unique<XmlStore>(std::string(), below * sizeof(XmlNode) + 64);
    copy.children = copy_list(node.children, *store);
    store->source = node.store_;
    acquire(node.store_);
    copy.store_ = store.release();
    copy.owns_store_ = true;
  }

  static void acquire(XmlStore* store) {
    store->references.fetch_add(1, std::memory_order_relaxed);
  }

  // Drops one reference; a document whose last reference goes is freed, and with it its
  // reference to its source (a loop, not a recursion, whatever the chain of copies).
  static void release(XmlStore* store) {
    while (store != nullptr && store->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      XmlStore* source = store->source;
      delete store;
      store = source;
    }
  }

 private:
  static XmlNode* allocate_nodes(XmlStore& store, std::size_t count) {
    return static_cast<XmlNode*>(store.arena.allocate(count * sizeof(XmlNode), alignof(XmlNode)));
  }

  static void fill(XmlNode& node, const Draft& draft, XmlStore& store) {
    node.kind = draft.kind;
    node.name = draft.name;
    node.value = draft.value;
    node.attributes = draft.attributes;
    node.children.first_ = draft.children;
    node.children.size_ = draft.child_count;
    node.line = draft.line;
    node.column = draft.column;
    node.store_ = &store;
  }

  static void copy_fields(XmlNode& copy, const XmlNode& node) {
    copy.kind = node.kind;
    copy.name = node.name;
    copy.value = node.value;
    copy.attributes = node.attributes;
    copy.line = node.line;
    copy.column = node.column;
  }

  static std::size_t count_below(const XmlNodeList& list) {
    std::size_t count = list.size();
    for (const XmlNode& node : list) count += count_below(node.children);
    return count;
  }

  static XmlNodeList copy_list(const XmlNodeList& list, XmlStore& store) {
    XmlNodeList copy;
    if (list.empty()) return copy;
    XmlNode* const nodes = allocate_nodes(store, list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      XmlNode& node = *new (nodes + i) XmlNode;
      copy_fields(node, list[i]);
      node.children = copy_list(list[i].children, store);
      node.store_ = &store;
    }
    copy.first_ = nodes;
    copy.size_ = list.size_;
    return copy;
  }
};

namespace {

// ---------------------------------------------------------------------------------------
// Byte classes.

enum : std::uint8_t {
  kSpace = 1,     // rule 4: blanks, tabs and line breaks
  kNameEnd = 2,   // rule 4: an element name runs up to white space, "/" or ">"
  kAttrName = 4,  // rule 5: ASCII letters, digits, "-", "_", and ":" before a prefix
};

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r'}) classes[c] |= kSpace | kNameEnd;
  classes['/'] |= kNameEnd;
  classes['>'] |= kNameEnd;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= kAttrName;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= kAttrName;
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kAttrName;
  classes['-'] |= kAttrName;
  classes['_'] |= kAttrName;
  classes[':'] |= kAttrName;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

inline bool is(char c, std::uint8_t cls) {
  return (kClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

bool starts_with(const char* p, const char* end, std::string_view prefix) {
  return static_cast<std::size_t>(end - p) >= prefix.size() &&
         std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

inline std::string_view view(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

// ---------------------------------------------------------------------------------------
// Rule 7: entity references in attribute values and texts.

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ascii_ci(const char* p, std::size_t n, std::string_view lower) {
  if (n != lower.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (ascii_lower(p[i]) != lower[i]) return false;
  }
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// If a reference starts at amp (which holds "&"), stores the byte it stands for and returns
// the position after its ";"; otherwise returns nullptr and the "&" stays as written.
const char* match_reference(const char* amp, const char* end, char& byte) {
  const char* p = amp + 1;
  if (p < end && *p == '#') {
    ++p;
    // "&#" and decimal digits, or "&#x" and hexadecimal digits. The number is held up to
    // just past the largest character number, so any number of digits is fine. Only a small
    // "x" makes the number hexadecimal, as rule 7 writes it; "&#X41;" stays as written.
    constexpr std::uint32_t kCap = 0x110000;
    std::uint32_t value = 0;
    const char* digits = nullptr;
    if (p < end && *p == 'x') {
      digits = ++p;
      for (int d; p < end && (d = hex_digit(*p)) >= 0; ++p) {
        value = std::min<std::uint32_t>(value * 16 + static_cast<std::uint32_t>(d), kCap);
      }
    } else {
      digits = p;
      for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(*p - '0'), kCap);
      }
    }
    if (p == digits || p == end || *p != ';') return nullptr;
    byte = numeric_reference_byte(value);
    return p + 1;
  }
  // The five named references, letter case ignored. The longest names have four letters.
  const char* semicolon = p;
  while (semicolon < end && semicolon - p <= 4 && *semicolon != ';') ++semicolon;
  if (semicolon == end || *semicolon != ';') return nullptr;
  const std::size_t n = static_cast<std::size_t>(semicolon - p);
  if (equal_ascii_ci(p, n, "amp"))
    byte = '&';
  else if (equal_ascii_ci(p, n, "lt"))
    byte = '<';
  else if (equal_ascii_ci(p, n, "gt"))
    byte = '>';
  else if (equal_ascii_ci(p, n, "quot"))
    byte = '"';
  else if (equal_ascii_ci(p, n, "apos"))
    byte = '\'';
  else
    return nullptr;
  return semicolon + 1;
}

// The text begin..end with the references replaced (rule 7). has_amp tells whether the bytes
// hold an "&" at all (the scan that found the end of the text has looked already): without
// one the text is a view of the document's bytes, else it is written into the arena. A
// reference is never shorter than what it stands for, so the text's own length is room enough.
std::string_view decode_text(XmlArena& arena, const char* begin, const char* end, bool has_amp) {
  if (!has_amp) return view(begin, end);
  char* const first = static_cast<char*>(arena.allocate(static_cast<std::size_t>(end - begin), 1));
  char* out = first;
  const auto find_amp = [&end](const char* from) {
    return static_cast<const char*>(std::memchr(from, '&', static_cast<std::size_t>(end - from)));
  };
  for (const char* amp = find_amp(begin); amp != nullptr; amp = find_amp(begin)) {
    out = std::copy(begin, amp, out);
    char byte = 0;
    if (const char* after = match_reference(amp, end, byte)) {
      *out++ = byte;
      begin = after;
    } else {
      *out++ = '&';
      begin = amp + 1;
    }
  }
  out = std::copy(begin, end, out);
  return {first, static_cast<std::size_t>(out - first)};
}

// Rule 4: the end of an element name at or after p (white space, "/", ">" or end); local is
// set to the start of its part after the last ":". A name holds no line break.
inline const char* scan_name(const char* p, const char* end, const char*& local) {
  local = p;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i gt = _mm_set1_epi8('>');
  const __m128i colon = _mm_set1_epi8(':');
  for (; end - p >= 16; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stop = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, blank), _mm_cmpeq_epi8(chunk, tab)),
                     _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr))),
        _mm_or_si128(_mm_cmpeq_epi8(chunk, slash), _mm_cmpeq_epi8(chunk, gt)));
    const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(stop));
    unsigned colons = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, colon)));
    if (stops != 0) {
      const int at = std::countr_zero(stops);
      colons &= (1u << at) - 1;
      if (colons != 0) local = p + (32 - std::countl_zero(colons));
      return p + at;
    }
    if (colons != 0) local = p + (32 - std::countl_zero(colons));
  }
#endif
  for (; p != end && !is(*p, kNameEnd); ++p) {
    if (*p == ':') local = p + 1;
  }
  return p;
}

// ---------------------------------------------------------------------------------------
// The reader.

// Fault texts, written in UTF-8 here and converted to Windows-1250 when thrown.
constexpr std::string_view kUnexpectedEnd = "nieoczekiwany koniec pliku";
constexpr std::string_view kNoRoot = "brak elementu głównego";
constexpr std::string_view kTextBeforeRoot = "tekst przed elementem głównym";
constexpr std::string_view kUnknownBeforeRoot = "nieznana instrukcja przed elementem głównym";
constexpr std::string_view kEndTagBeforeRoot = "znacznik zamykający przed elementem głównym";
constexpr std::string_view kNoElementName = "brak nazwy elementu";
constexpr std::string_view kBadAttributeChar = "niedozwolony znak w liście atrybutów";
constexpr std::string_view kNoAttributeName = "brak nazwy atrybutu";
constexpr std::string_view kNoEquals = "brak znaku \"=\" po nazwie atrybutu";
constexpr std::string_view kUnquotedValue = "wartość atrybutu bez cudzysłowu";
constexpr std::string_view kBadEndTagChar = "niedozwolony znak w znaczniku zamykającym";
constexpr std::string_view kNoEndTag = "brak znacznika zamykającego </";
constexpr std::string_view kUnexpectedEndNoEndTag =
    "nieoczekiwany koniec pliku, brak znacznika zamykającego </";
constexpr std::string_view kMarkupInContent = "niedozwolona instrukcja wewnątrz elementu";
constexpr std::string_view kTooDeep = "zbyt głębokie zagnieżdżenie elementów";

// Past white space and comments after the root's end tag: the first byte of anything else
// (which the menu never reads), or end when there is nothing. An unclosed comment counts as
// content, from its "<!--".
const char* first_content_after_root(const char* p, const char* end) {
  for (;;) {
    while (p != end && is(*p, kSpace)) ++p;
    if (!starts_with(p, end, "<!--")) return p;
    const std::string_view rest(p + 4, static_cast<std::size_t>(end - p - 4));
    const std::size_t close = rest.find("-->");
    if (close == std::string_view::npos) return p;
    p += 4 + close + 3;
  }
}

class Reader {
 public:
  explicit Reader(std::unique_ptr<XmlStore> store)
      : store_(std::move(store)),
        begin_(store_->bytes.data()),
        end_(begin_ + store_->bytes.size()),
        line_start_(begin_) {}

  XmlNode read();
  // The bytes read, and where the root's end tag (or its "/>") ends; set by read().
  const char* begin() const { return begin_; }
  const char* end() const { return end_; }
  const char* after_root() const { return after_root_; }

 private:
  // An element whose start tag has been read and whose end tag has not.
  struct Open {
    std::size_t node = 0;           // the element in nodes_; its completed children follow it
    std::string_view written_name;  // the start tag's name as written, prefix included
    const char* text = nullptr;     // a run of text not yet placed (rule 6), or nullptr
    const char* text_end = nullptr;
    int text_line = 0;
    int text_column = 0;
    bool text_has_amp = false;
    bool text_is_space = false;
    bool has_items = false;  // a child element, CDATA section or comment was seen
  };

  [[noreturn]] void fail(const char* at, std::string_view fault_utf8, std::string_view name = {},
                         std::string_view after_name = {}) const;

  // Line breaks (LF, CR LF, lone CR). Every byte before the scan position has been looked at
  // by the scanner that passed it, so line_ is the scan position's line and line_start_ the
  // first byte of that line. A CR LF counts at its LF.
  void note_break(const char* after) {
    ++line_;
    line_start_ = after;
  }
  void note_byte(const char* p) {
    if (*p == '\n' || (*p == '\r' && (p + 1 == end_ || p[1] != '\n'))) note_break(p + 1);
  }
#if defined(__SSE2__)
  // The breaks among the sixteen bytes at p: lfs and crs mark the LF and CR bytes of the
  // region looked at, all_lfs every LF of the sixteen.
  void note_breaks(const char* p, unsigned lfs, unsigned crs, unsigned all_lfs) {
    unsigned breaks = lfs;
    if (crs != 0) {
      unsigned lf_after = all_lfs >> 1;
      if (end_ - p > 16 && p[16] == '\n') lf_after |= 0x8000u;
      breaks |= crs & ~lf_after;
    }
    if (breaks == 0) return;
    line_start_ = p + (32 - std::countl_zero(breaks));
    for (; breaks != 0; breaks &= breaks - 1) ++line_;
  }
#endif
  void place(int& line, int& column, const char* at) const {
    line = line_;
    column = static_cast<int>(at - line_start_) + 1;
  }

  // White space from p on; the first byte that is not white space, or end_.
  const char* skip_space(const char* p) {
    for (; p != end_ && is(*p, kSpace); ++p) note_byte(p);
    return p;
  }
  // Text from p up to the first terminator byte or end_; notes whether it holds an "&" and,
  // when is_space is given, whether it is white space only.
  [[gnu::always_inline]] inline const char* scan_text(const char* p, char terminator, bool& has_amp,
                                                      bool* is_space = nullptr);
  // The first occurrence of terminator ("]]>" or "-->") at or after p, its bytes before it
  // looked at for line breaks; an error at the end of the file when there is none.
  const char* scan_section(const char* p, std::string_view terminator);
  // Position after the first occurrence of terminator at or after p; an error at the end of
  // the file when there is none. The bytes passed are not looked at for line breaks.
  const char* skip_past(const char* p, std::string_view terminator) const;
  const char* skip_doctype(const char* p) const;
  const char* find_root();

  // Reads the start tag at p ("<" and a name) into a new element at the end of nodes_, opens
  // it, and returns the position after the tag; an element closed by "/>" is complete and
  // not opened.
  const char* start_element(const char* p);
  const char* read_attribute(const char* p);
  void place_text(Open& open);
  void finish(Open& open);
  // The root's end tag (or the "/>" of an empty root) ends before after_root: the tree is
  // complete, and the root takes the document with it.
  XmlNode finish_document(const char* after_root);

  std::unique_ptr<XmlStore> store_;  // the document being read; the root takes it at the end
  const char* after_root_ = nullptr;
  const char* begin_;
  const char* end_;
  int line_ = 1;
  const char* line_start_;

  std::vector<Open> open_;  // the open elements, root first
  // Every open element, each followed by its completed children in document order. When an
  // element ends, the nodes after it become its children and it is a completed child of its
  // parent where it stands. The root is the first.
  std::vector<XmlTreeWriter::Draft> nodes_;
  std::vector<XmlAttribute> attributes_;  // the attributes of the start tag being read
};

void Reader::fail(const char* at, std::string_view fault_utf8, std::string_view name,
                  std::string_view after_name) const {
  // The place is counted afresh from the beginning: errors are rare, and the scanners may
  // have run ahead of the fault.
  int line = 1;
  const char* line_start = begin_;
  for (const char* p = begin_; p < at; ++p) {
    if (*p == '\n' || (*p == '\r' && (p + 1 == end_ || p[1] != '\n'))) {
      ++line;
      line_start = p + 1;
    }
  }
  std::string fault = text::from_utf8(fault_utf8);
  fault.append(name);
  fault.append(after_name);
  throw XmlSyntaxError(fault, line, static_cast<int>(at - line_start) + 1);
}

inline const char* Reader::scan_text(const char* p, char terminator, bool& has_amp,
                                     bool* is_space) {
  has_amp = false;
  bool space = true;
#if defined(__SSE2__)
  const __m128i stop = _mm_set1_epi8(terminator);
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  for (; end_ - p >= 16; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i is_stop = _mm_cmpeq_epi8(chunk, stop);
    const __m128i is_lf = _mm_cmpeq_epi8(chunk, lf);
    const __m128i is_cr = _mm_cmpeq_epi8(chunk, cr);
    const unsigned any = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(is_stop, _mm_cmpeq_epi8(chunk, amp)), _mm_or_si128(is_lf, is_cr))));
    if (any == 0) {
      if (is_space != nullptr && space) {
        const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, blank), _mm_cmpeq_epi8(chunk, tab))));
        space = blanks == 0xFFFFu;
      }
      continue;
    }
    const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(is_stop));
    const unsigned region = stops != 0 ? (1u << std::countr_zero(stops)) - 1 : 0xFFFFu;
    if (is_space != nullptr && space) {
      const unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, blank), _mm_cmpeq_epi8(chunk, tab)),
                       _mm_or_si128(is_lf, is_cr))));
      space = (~spaces & region) == 0;
    }
    if ((any & region) != 0) {  // a line break or an "&" before the terminator
      const unsigned all_lfs = static_cast<unsigned>(_mm_movemask_epi8(is_lf));
      const unsigned all_crs = static_cast<unsigned>(_mm_movemask_epi8(is_cr));
      if ((any & ~(all_lfs | all_crs) & region) != 0) has_amp = true;
      if (((all_lfs | all_crs) & region) != 0) {
        note_breaks(p, all_lfs & region, all_crs & region, all_lfs);
      }
    }
    if (stops != 0) {
      if (is_space != nullptr) *is_space = space;
      return p + std::countr_zero(stops);
    }
  }
#endif
  for (; p != end_ && *p != terminator; ++p) {
    if (*p == '&') has_amp = true;
    if (!is(*p, kSpace)) space = false;
    note_byte(p);
  }
  if (is_space != nullptr) *is_space = space;
  return p;
}

const char* Reader::scan_section(const char* p, std::string_view terminator) {
  for (;;) {
    bool has_amp = false;
    p = scan_text(p, terminator[0], has_amp);
    if (p == end_) fail(end_, kUnexpectedEnd);
    if (starts_with(p, end_, terminator)) return p;
    ++p;  // "]" or "-" alone: not a line break
  }
}

const char* Reader::skip_past(const char* p, std::string_view terminator) const {
  const std::string_view rest(p, static_cast<std::size_t>(end_ - p));
  const std::size_t at = rest.find(terminator);
  if (at == std::string_view::npos) fail(end_, kUnexpectedEnd);
  return p + at + terminator.size();
}

// After "<!DOCTYPE": up to the ">" that closes it, past quoted literals, an internal subset
// in "[...]" and comments.
const char* Reader::skip_doctype(const char* p) const {
  int brackets = 0;
  while (p != end_) {
    const char c = *p;
    if (c == '"' || c == '\'') {
      const void* quote = std::memchr(p + 1, c, static_cast<std::size_t>(end_ - p - 1));
      if (quote == nullptr) break;
      p = static_cast<const char*>(quote) + 1;
    } else if (c == '<' && starts_with(p, end_, "<!--")) {
      p = skip_past(p + 4, "-->");
    } else {
      if (c == '[')
        ++brackets;
      else if (c == ']' && brackets > 0)
        --brackets;
      else if (c == '>' && brackets == 0)
        return p + 1;
      ++p;
    }
  }
  fail(end_, kUnexpectedEnd);
}

// Rules 2 and 3: skips everything allowed before the root and returns the root's "<".
const char* Reader::find_root() {
  const char* p = begin_;
  for (;;) {
    for (;;) {
      while (p != end_ && is(*p, kSpace)) ++p;
      if (starts_with(p, end_, "\xEF\xBB\xBF"))
        p += 3;  // a UTF-8 byte-order mark
      else
        break;
    }
    if (p == end_) fail(p, kNoRoot);
    if (*p != '<') fail(p, kTextBeforeRoot);
    if (p + 1 == end_) fail(end_, kUnexpectedEnd);
    if (starts_with(p, end_, "<?xml-stylesheet")) {
      p = skip_past(p + 16, "?>");
    } else if (starts_with(p, end_, "<?xml") && p + 5 == end_) {
      fail(end_, kUnexpectedEnd);
    } else if (starts_with(p, end_, "<?xml") && is(p[5], kSpace)) {
      p = skip_past(p + 5, "?>");
    } else if (starts_with(p, end_, "<!--")) {
      p = skip_past(p + 4, "-->");
    } else if (starts_with(p, end_, "<!DOCTYPE")) {
      p = skip_doctype(p + 9);
    } else if (p[1] == '?' || p[1] == '!') {
      if (p + 2 == end_) fail(end_, kUnexpectedEnd);
      fail(p, kUnknownBeforeRoot);
    } else if (p[1] == '/') {
      fail(p, kEndTagBeforeRoot);
    } else {
      for (const char* q = begin_; q != p; ++q) note_byte(q);  // the prolog's line breaks
      return p;
    }
  }
}

const char* Reader::start_element(const char* p) {
  const std::size_t index = nodes_.size();
  XmlTreeWriter::Draft& node = nodes_.emplace_back();  // stays in place until the tag is read
  place(node.line, node.column, p);
  const char* name = p + 1;
  const char* local = nullptr;
  const char* q = scan_name(name, end_, local);
  if (q == end_) fail(end_, kUnexpectedEnd);
  if (local == q) fail(name, kNoElementName);
  node.name = view(local, q);
  const std::string_view written_name(name, static_cast<std::size_t>(q - name));

  bool empty = false;
  for (;;) {
    q = skip_space(q);
    if (q == end_) fail(end_, kUnexpectedEnd);
    const char c = *q;
    if (c == '>') {
      ++q;
      break;
    }
    if (c == '/') {
      if (q + 1 == end_) fail(end_, kUnexpectedEnd);
      if (q[1] != '>') fail(q, kBadAttributeChar);
      empty = true;
      q += 2;
      break;
    }
    if (!is(c, kAttrName)) fail(q, kBadAttributeChar);
    q = read_attribute(q);
  }
  if (!attributes_.empty()) {
    // One array in the arena for the whole list, of exactly its length.
    auto* list = static_cast<XmlAttribute*>(
        store_->arena.allocate(attributes_.size() * sizeof(XmlAttribute), alignof(XmlAttribute)));
    std::copy(attributes_.begin(), attributes_.end(), list);
    node.attributes = {list, attributes_.size()};
    attributes_.clear();
  }
  if (!empty) {
    Open& open = open_.emplace_back();
    open.node = index;
    open.written_name = written_name;
  }
  return q;
}

// Rule 5: name, "=" with optional white space around it, and a value in double or single
// quotes.
const char* Reader::read_attribute(const char* p) {
  XmlAttribute& attribute = attributes_.emplace_back();
  place(attribute.line, attribute.column, p);
  const char* q = p;
  const char* local = p;
  for (; q != end_ && is(*q, kAttrName); ++q) {
    if (*q == ':') local = q + 1;
  }
  if (local == q) fail(p, kNoAttributeName);
  attribute.name = view(local, q);
  q = skip_space(q);
  if (q == end_) fail(end_, kUnexpectedEnd);
  if (*q != '=') {
    const char c = *q;
    if (is(c, kAttrName) || c == '"' || c == '\'' || c == '>' || c == '/') fail(q, kNoEquals);
    fail(q, kBadAttributeChar);
  }
  q = skip_space(q + 1);
  if (q == end_) fail(end_, kUnexpectedEnd);
  const char quote = *q;
  if (quote != '"' && quote != '\'') fail(q, kUnquotedValue);
  const char* value = q + 1;
  bool has_amp = false;
  const char* value_end = scan_text(value, quote, has_amp);
  if (value_end == end_) fail(end_, kUnexpectedEnd);
  attribute.value = decode_text(store_->arena, value, value_end, has_amp);
  return value_end + 1;
}

// Rule 6, for a run of text followed by a child node or by the end of mixed content: it
// becomes a Text child of its own, unless it is white space only, which is dropped. The
// decision is made on the bytes as written, so "&#32;" is not white space. Dropping white
// space at the edges of mixed content too (not only strictly between two child nodes) is
// what makes `<opis>` + line break + CDATA take the CDATA section as its first child, as
// the description needs ("white space before it doesn't count").
void Reader::place_text(Open& open) {
  if (open.text == nullptr) return;
  if (!open.text_is_space) {
    XmlTreeWriter::Draft& text = nodes_.emplace_back();
    text.kind = XmlNodeKind::Text;
    text.line = open.text_line;
    text.column = open.text_column;
    text.value = decode_text(store_->arena, open.text, open.text_end, open.text_has_amp);
  }
  open.text = nullptr;
}

// The end tag of open has been read: its value or its children are settled.
void Reader::finish(Open& open) {
  if (!open.has_items) {
    // No child node: a single run of text, even white space only, is the value (rule 6).
    if (open.text != nullptr) {
      nodes_[open.node].value =
          decode_text(store_->arena, open.text, open.text_end, open.text_has_amp);
    }
    return;
  }
  place_text(open);
  const std::size_t first = open.node + 1;
  const std::size_t count = nodes_.size() - first;
  XmlTreeWriter::Draft& element = nodes_[open.node];
  element.children = XmlTreeWriter::write_nodes(*store_, nodes_.data() + first, count);
  element.child_count = static_cast<std::uint32_t>(count);
  nodes_.resize(first);
}

XmlNode Reader::finish_document(const char* after_root) {
  after_root_ = after_root;  // rule 3: nothing after the root is read
  return XmlTreeWriter::write_root(std::move(store_), nodes_.front());
}

XmlNode Reader::read() {
  const char* p = find_root();

  open_.reserve(64);
  nodes_.reserve(256);
  p = start_element(p);
  if (open_.empty()) return finish_document(p);

  for (;;) {
    Open& open = open_.back();
    // Content up to the next "<".
    if (p != end_ && *p != '<') {
      open.text = p;
      place(open.text_line, open.text_column, p);
      p = scan_text(p, '<', open.text_has_amp, &open.text_is_space);
      open.text_end = p;
    }
    if (end_ - p < 2) fail(end_, kUnexpectedEndNoEndTag, open.written_name, ">");
    const char c = p[1];

    if (c == '/') {  // end tag
      const char* name = p + 2;
      const std::string_view written = open.written_name;
      const char* q = name + written.size();
      if (end_ - name > static_cast<std::ptrdiff_t>(written.size()) && *q == '>' &&
          std::equal(written.begin(), written.end(), name)) {
        // The start tag's name exactly as written: the usual case.
      } else {
        const char* local = nullptr;
        q = scan_name(name, end_, local);
        const std::string_view end_name(local, static_cast<std::size_t>(q - local));
        q = skip_space(q);
        if (q == end_) fail(end_, kUnexpectedEnd);
        if (*q != '>') fail(q, kBadEndTagChar);
        // Rule 4: the end tag repeats the start tag's name, letter case ignored (both without
        // their prefixes).
        const std::string_view start_name = nodes_[open.node].name;
        if (end_name != start_name && !text::equal_ci(end_name, start_name)) {
          fail(p, kNoEndTag, open.written_name, ">");
        }
      }
      p = q + 1;
      finish(open);
      open_.pop_back();
      if (open_.empty()) return finish_document(p);
      continue;
    }

    if (c == '!') {
      // Rule 8: a comment or a CDATA section is a child node whose value is its content,
      // byte for byte, with no replacement.
      const char* start = p;
      XmlNodeKind kind = XmlNodeKind::Comment;
      std::string_view terminator = "-->";
      if (starts_with(p, end_, "<![CDATA[")) {
        kind = XmlNodeKind::CData;
        terminator = "]]>";
      } else if (!starts_with(p, end_, "<!--")) {
        fail(p, kMarkupInContent);
      }
      place_text(open);
      open.has_items = true;
      XmlTreeWriter::Draft& child = nodes_.emplace_back();
      child.kind = kind;
      place(child.line, child.column, start);
      const char* content = p + (kind == XmlNodeKind::CData ? 9 : 4);
      const char* content_end = scan_section(content, terminator);
      child.value = view(content, content_end);
      p = content_end + 3;
      continue;
    }

    if (c == '?') fail(p, kMarkupInContent);

    // A child element.
    place_text(open);
    open.has_items = true;
    if (open_.size() >= static_cast<std::size_t>(kMaxXmlDepth)) fail(p, kTooDeep);
    p = start_element(p);  // may grow open_: `open` is stale
  }
}

// ---------------------------------------------------------------------------------------
// Renderings.

void write_escaped(std::ostream& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out << "\\\"";
        break;
      case '\\':
        out << "\\\\";
        break;
      case '\n':
        out << "\\n";
        break;
      case '\r':
        out << "\\r";
        break;
      case '\t':
        out << "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          out << "\\x" << kHex[c >> 4] << kHex[c & 0xF];
        } else {
          out << ch;
        }
    }
  }
}

void write_quoted(std::ostream& out, std::string_view text) {
  out << '"';
  write_escaped(out, text);
  out << '"';
}

// The arena's first block: a catalogue's nodes, attribute lists and decoded texts take about
// one and a half times its bytes, so one block usually holds them all (and the copy of the
// bytes, when the document makes one).
std::size_t first_block_for(std::size_t bytes) {
  return std::max<std::size_t>(bytes + bytes / 4 * 3, 1024);
}

}  // namespace

XmlNode read_xml(std::string_view bytes) {
  const std::size_t first_block = bytes.size() + first_block_for(bytes.size());
  Reader reader(std::make_unique<XmlStore>(bytes, first_block));
  return reader.read();
}

XmlNode read_xml(std::string&& bytes) {
  const std::size_t first_block = first_block_for(bytes.size());
  Reader reader(std::make_unique<XmlStore>(std::move(bytes), first_block));
  return reader.read();
}

XmlDocument read_xml_document(std::string_view bytes) {
  const std::size_t first_block = bytes.size() + first_block_for(bytes.size());
  Reader reader(std::make_unique<XmlStore>(bytes, first_block));
  XmlDocument document;
  document.root = reader.read();
  // The root holds the document's bytes, so the reader's view of them is still valid.
  const char* const begin = reader.begin();
  const char* const end = reader.end();
  const char* trailing = first_content_after_root(reader.after_root(), end);
  if (trailing != end) {
    document.trailing_line = 1;
    const char* line_start = begin;
    for (const char* p = begin; p < trailing; ++p) {
      if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) {
        ++document.trailing_line;
        line_start = p + 1;
      }
    }
    document.trailing_column = static_cast<int>(trailing - line_start) + 1;
  }
  return document;
}

char numeric_reference_byte(std::uint32_t number) {
  // Rule 7 gives the byte of the number itself up to 255; a larger number names a Unicode
  // character, which becomes its Windows-1250 byte, or "?" when the code page lacks it.
  if (number <= 0xFF) return static_cast<char>(number);
  const std::optional<unsigned char> byte = text::from_unicode(static_cast<char32_t>(number));
  return byte ? static_cast<char>(*byte) : '?';
}

XmlNode::XmlNode(const XmlNode& other) {
  XmlTreeWriter::copy_tree(*this, other);
}

// Moving the root takes its document along; a node below the root belongs to its document's
// arena, so moving it out makes a copy, which cannot dangle.
XmlNode::XmlNode(XmlNode&& other) {
  if (!other.owns_store_) {
    XmlTreeWriter::copy_tree(*this, other);
    return;
  }
  swap(other);
}

XmlNode& XmlNode::operator=(const XmlNode& other) {
  XmlNode copy(other);
  swap(copy);
  return *this;
}

XmlNode& XmlNode::operator=(XmlNode&& other) {
  XmlNode taken(std::move(other));
  swap(taken);
  return *this;
}

XmlNode::~XmlNode() {
  if (owns_store_) XmlTreeWriter::release(store_);
}

void XmlNode::swap(XmlNode& other) noexcept {
  std::swap(kind, other.kind);
  std::swap(name, other.name);
  std::swap(value, other.value);
  std::swap(attributes, other.attributes);
  std::swap(children, other.children);
  std::swap(line, other.line);
  std::swap(column, other.column);
  std::swap(store_, other.store_);
  std::swap(owns_store_, other.owns_store_);
}

std::ostream& operator<<(std::ostream& out, XmlNodeKind kind) {
  switch (kind) {
    case XmlNodeKind::Element:
      return out << "element";
    case XmlNodeKind::Text:
      return out << "text";
    case XmlNodeKind::CData:
      return out << "cdata";
    case XmlNodeKind::Comment:
      return out << "comment";
  }
  return out << "kind(" << static_cast<int>(kind) << ")";
}

std::ostream& operator<<(std::ostream& out, const XmlAttribute& attribute) {
  write_escaped(out, attribute.name);
  out << '=';
  write_quoted(out, attribute.value);
  return out;
}

std::ostream& operator<<(std::ostream& out, const XmlNode& node) {
  if (node.kind != XmlNodeKind::Element) {
    out << node.kind;
    write_quoted(out, node.value);
    return out;
  }
  write_escaped(out, node.name);
  if (!node.attributes.empty()) {
    out << '(';
    for (std::size_t i = 0; i < node.attributes.size(); ++i) {
      if (i != 0) out << ", ";
      out << node.attributes[i];
    }
    out << ')';
  }
  if (!node.value.empty() || node.children.empty()) {
    out << '=';
    write_quoted(out, node.value);
  }
  if (!node.children.empty()) {
    out << '{';
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      if (i != 0) out << ", ";
      out << node.children[i];
    }
    out << '}';
  }
  return out;
}

}  // namespace cdmenu::catalogue
