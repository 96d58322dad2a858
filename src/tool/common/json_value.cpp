/*
 * Reads a JSON text strictly into a tree of values, or gives one message with the line and column
 * of the first fault. The parser goes down by recursion, one method for each form of value, and
 * these share a position in the text and the recorded fault. Numbers stay as text until a caller
 * asks for an integer within a range. The UTF-8 check that guards texts inside the JSON also
 * serves as a test for whole byte strings.
 */
#include "tool/common/json_value.hpp"

#include <charconv>
#include <utility>

namespace cdmenu::tool {
namespace {

// Bounds the recursion, and with it the stack a hostile or broken text can use. The outermost
// value has depth 0, so a value inside 64 arrays or objects is read and one inside 65 is refused.
constexpr int kMaxDepth = 64;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_high_surrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which unicode_escape ensures. For
// example 0x105 becomes the bytes C4 85: 0xC0 with the upper bits (4), then 0x80 with the lower
// six (5).
void append_utf8(std::string& s, char32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at the start of bytes, 0 when there is none.
std::size_t utf8_sequence_length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Callers pass at least one byte.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  struct Lead {
    unsigned char first;
    unsigned char last;
    std::size_t length;
    unsigned char payload_mask;
    char32_t least;  // the smallest code point of this length: shorter forms are overlong
  };
  // Bytes 80 to C1 and F5 to FF are in no row and so start no sequence: they are continuation
  // bytes, leads of overlong pairs, or leads of values above 0x10FFFF.
  static constexpr Lead kLeads[] = {
      {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
  const Lead* form = nullptr;
  for (const Lead& candidate : kLeads) {
    if (lead >= candidate.first && lead <= candidate.last) form = &candidate;
  }
  if (form == nullptr) return 0;
  const std::size_t length = form->length;
  const char32_t least = form->least;
  char32_t cp = lead & form->payload_mask;
  // Must come before the loop, which reads the bytes up to length.
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // The lead byte alone does not settle these: E0 80 AF decodes to 0x2F, below the least 0x800; ED
  // A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
  if (cp < least || cp > 0x10FFFF || is_high_surrogate(cp) || is_low_surrogate(cp)) return 0;
  return length;
}

// Holds a view of the text, which must outlive it, and serves for one document, as position and
// fault are not reset. The methods return false once fail has recorded a fault, and callers pass
// that straight up, leaving the position where the fault is to be reported.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document(std::string& error) {
    JsonValue v;
    bool ok = value(v, 0);
    if (ok) {
      skip_blanks();
      // Blanks may follow the value, but nothing else: "1 2" is refused at the 2.
      if (pos_ != text_.size()) ok = fail("text after the value");
    }
    if (ok) return v;
    error = fault_ + " at " + place();
    return std::nullopt;
  }

 private:
  bool fail(const char* fault) {
    // The first fault stays. Returning false lets a method record the fault and give up in one
    // statement.
    if (fault_.empty()) fault_ = fault;
    return false;
  }

  std::string place() const {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
        // Continuation bytes are passed over, so a column is a code point and not a byte: a
        // two-byte letter moves it by one.
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  void skip_blanks() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      ++pos_;
    }
  }

  bool literal(std::string_view word) {
    // On a mismatch the position stays at the first letter of the word, which is the place
    // reported.
    if (text_.substr(pos_, word.size()) != word) return fail("unknown word");
    pos_ += word.size();
    return true;
  }

  bool value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return fail("nested too deep");
    skip_blanks();
    if (at_end()) return fail("unexpected end");
    switch (peek()) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out.value = std::move(s);
        return true;
      }
      case 't':
        // Set before the word is checked; if it does not match, the whole parse fails and the
        // value is dropped.
        out.value = true;
        return literal("true");
      case 'f':
        out.value = false;
        return literal("false");
      case 'n':
        out.value = std::monostate{};
        return literal("null");
      default:
        // Whatever starts no other form ends up here, and number refuses it as an unexpected
        // character unless it is a digit or a minus.
        return number(out);
    }
  }

  bool digits() {
    const std::size_t start = pos_;
    while (!at_end() && is_digit(peek())) ++pos_;
    return pos_ > start;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number(JsonValue& out) {
    const std::size_t start = pos_;
    if (!at_end() && peek() == '-') ++pos_;
    if (at_end() || !is_digit(peek())) return fail("unexpected character");
    if (peek() == '0') {
      // A zero stands alone as the integer part, so in "012" the 1 is left for the leading zero
      // test below.
      ++pos_;
    } else {
      digits();
    }
    if (!at_end() && peek() == '.') {
      ++pos_;
      if (!digits()) return fail("digits missing after the decimal point");
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (!digits()) return fail("digits missing in the exponent");
    }
    // The other runs of digits are read to their end, so a digit left over can only follow a
    // leading zero.
    if (!at_end() && is_digit(peek())) return fail("a number with a leading zero");
    // Kept as written, so that long or fractional numbers lose nothing to a conversion.
    out.value = JsonValue::Number{std::string(text_.substr(start, pos_ - start))};
    return true;
  }

  bool hex4(char32_t& out) {
    // The position moves on after four good digits; on a fault it stays at the first of them.
    if (pos_ + 4 > text_.size()) return fail("bad \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_value(text_[pos_ + static_cast<std::size_t>(i)]);
      if (digit < 0) return fail("bad \\u escape");
      out = out * 16 + static_cast<char32_t>(digit);
    }
    pos_ += 4;
    return true;
  }

  bool unicode_escape(std::string& out) {
    char32_t cp = 0;
    if (!hex4(cp)) return false;
    if (is_low_surrogate(cp)) return fail("a lone surrogate in a \\u escape");
    if (is_high_surrogate(cp)) {
      char32_t low = 0;
      // A high half must be followed at once by a second escape holding the low half.
      if (text_.substr(pos_, 2) != "\\u") return fail("a lone surrogate in a \\u escape");
      pos_ += 2;
      if (!hex4(low)) return false;
      if (!is_low_surrogate(low)) return fail("a lone surrogate in a \\u escape");
      // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, cp);
    return true;
  }

  bool escape(std::string& out) {
    if (at_end()) return fail("unterminated text");
    const char e = text_[pos_++];
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        return true;
      case 'n':
        out += '\n';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'u':
        return unicode_escape(out);
      default:
        // Steps back so that the fault is placed at the unknown letter and not after it.
        --pos_;
        return fail("bad escape");
    }
  }

  // Starts at the opening quote, which the callers have already seen, and appends the decoded text
  // to out.
  bool string(std::string& out) {
    ++pos_;  // the opening quote
    while (!at_end()) {
      const char c = peek();
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        ++pos_;
        if (!escape(out)) return false;
        continue;
      }
      // Raw line breaks and tabs are refused too: inside a text they must be written as escapes.
      if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a text");
      // Copied by whole sequences, so that the stored text is known to be UTF-8.
      const std::size_t length = utf8_sequence_length(text_.substr(pos_));
      if (length == 0) return fail("a text that is not UTF-8");
      out += text_.substr(pos_, length);
      pos_ += length;
    }
    return fail("unterminated text");
  }

  bool array(JsonValue& out, int depth) {
    ++pos_;
    JsonValue::Array items;
    skip_blanks();
    if (!at_end() && peek() == ']') {
      ++pos_;
      out.value = std::move(items);
      return true;
    }
    while (true) {
      JsonValue item;
      // After a comma a value must follow, so "[1,]" fails here at the bracket.
      if (!value(item, depth + 1)) return false;
      items.push_back(std::move(item));
      skip_blanks();
      if (at_end()) return fail("unexpected end");
      if (peek() == ']') break;
      if (peek() != ',') return fail("expected , or ]");
      ++pos_;
    }
    ++pos_;
    out.value = std::move(items);
    return true;
  }

  bool object(JsonValue& out, int depth) {
    ++pos_;
    JsonValue::Object members;
    skip_blanks();
    if (!at_end() && peek() == '}') {
      ++pos_;
      out.value = std::move(members);
      return true;
    }
    while (true) {
      // A name is required after a comma as well, so a comma before the closing brace is refused.
      skip_blanks();
      if (at_end() || peek() != '"') return fail("expected a member name");
      const std::size_t name_start = pos_;
      std::string name;
      if (!string(name)) return false;
      if (members.count(name) != 0) {
        // Moves the fault back to the opening quote of the second name.
        pos_ = name_start;
        return fail("a member named twice");
      }
      skip_blanks();
      if (at_end() || peek() != ':') return fail("expected :");
      ++pos_;
      JsonValue member;
      if (!value(member, depth + 1)) return false;
      members.emplace(std::move(name), std::move(member));
      skip_blanks();
      if (at_end()) return fail("unexpected end");
      if (peek() == '}') break;
      if (peek() != ',') return fail("expected , or }");
      ++pos_;
    }
    ++pos_;
    out.value = std::move(members);
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string fault_;
};

}  // namespace

std::optional<JsonValue> parse_json(std::string_view text, std::string& error) {
  return Parser(text).document(error);
}

// Gives the number when it is written as a plain integer and lies within min and max, both
// included.
std::optional<std::int64_t> integer_in(const JsonValue::Number& number, std::int64_t min,
                                       std::int64_t max) {
  const std::string& text = number.text;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // Conversion must use up the whole text: "1.0" and "1e3" stop early and give nothing, though
  // their values are whole. A number too large for 64 bits sets ec.
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::ostream& operator<<(std::ostream& out, const JsonValue& value) {
  if (value.is_null()) return out << "null";
  if (const bool* b = value.boolean()) return out << (*b ? "true" : "false");
  if (const auto* n = value.number()) return out << n->text;
  if (const auto* s = value.string()) return out << '"' << *s << '"';
  const char* separator = "";
  if (const auto* a = value.array()) {
    out << "[";
    // The first exchange yields the empty string and leaves ", " for the items that follow.
    for (const JsonValue& item : *a) out << std::exchange(separator, ", ") << item;
    return out << "]";
  }
  out << "{";
  // An object is what remains once the kinds above are ruled out, hence no test of the pointer; a
  // new kind of value would need its own test before this.
  for (const auto& [name, member] : *value.object()) {
    out << std::exchange(separator, ", ") << '"' << name << "\": " << member;
  }
  return out << "}";
}

// An empty string passes. The loop also keeps the length function from being called without a byte
// to read.
bool is_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_sequence_length(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace cdmenu::tool
