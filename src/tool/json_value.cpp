/*
 * Parses JSON text by recursive descent into a tree of JsonValue. document reads one value and
 * then requires the end of the text; value looks at the first character and passes on to the
 * method for that type, and array and object call value again for their contents. All of them
 * advance the shared position pos_ and return false on a fault, which is passed straight up to
 * document, where the message gets its byte position.
 */
#include "tool/json_value.hpp"

#include <cstdlib>

namespace cdmenu::tool {
namespace {

// Bounds the recursion, and with it the stack used. The outermost value has depth 0, so the 65th
// nested array, at depth 64, is still read if empty, but a value inside it has depth 65 and fails.
constexpr int kMaxDepth = 64;

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document(std::string& error) {
    JsonValue v;
    // Blanks after the value are skipped before the end is tested. For "1 x" the value ends at
    // position 1, the blank moves it to 2, and as the size is 3 the error is "unexpected text at
    // byte 3".
    if (!value(v, 0) || (skip_blanks(), pos_ != text_.size())) {
      error = (fault_.empty() ? std::string("unexpected text") : fault_) + " at byte " +
              std::to_string(pos_ + 1);
      return std::nullopt;
    }
    return v;
  }

 private:
  // Keeps the first fault only, and returns false so that callers can report and leave in one
  // statement.
  bool fail(const char* fault) {
    if (fault_.empty()) fault_ = fault;
    return false;
  }

  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  bool literal(std::string_view word) {
    // substr clips at the end of the text, so a cut-off word such as "tru" compares unequal and
    // nothing is read past the end.
    if (text_.substr(pos_, word.size()) != word) return fail("unknown word");
    pos_ += word.size();
    return true;
  }

  bool value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return fail("nested too deep");
    skip_blanks();
    if (pos_ >= text_.size()) return fail("unexpected end");
    switch (text_[pos_]) {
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
        // The value may be set before the word is checked, because a failed parse discards the
        // whole tree.
        out.value = true;
        return literal("true");
      case 'f':
        out.value = false;
        return literal("false");
      case 'n':
        out.value = std::monostate{};
        return literal("null");
      default:
        return number(out);
    }
  }

  // Collects the characters a number may contain, then requires strtod to use them all. "1.2.3" is
  // collected whole, but strtod stops after "1.2", so it is a bad number.
  bool number(JsonValue& out) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
    if (start == pos_) return fail("unexpected character");
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string digits(text_.substr(start, pos_ - start));
    char* end = nullptr;
    const double v = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return fail("bad number");
    out.value = v;
    return true;
  }

  // Four hex digits give at most 0xFFFF, so three bytes are the longest case. For 0x105 the middle
  // branch gives 0xC0 | 4 = 0xC4 and 0x80 | 5 = 0x85.
  static void append_utf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Expects pos_ on the opening quote and leaves it just past the closing one. Bytes other than
  // escapes are copied unchanged, so UTF-8 passes through.
  bool string(std::string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last byte leaves the loop and is reported as an unterminated string.
      if (pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          // Without this check substr would return fewer than four characters and the comparison
          // with c_str() + 4 below would point past them.
          if (pos_ + 4 > text_.size()) return fail("bad escape");
          const std::string hex(text_.substr(pos_, 4));
          char* end = nullptr;
          const unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
          if (end != hex.c_str() + 4) return fail("bad escape");
          append_utf8(out, static_cast<unsigned>(cp));
          pos_ += 4;
          break;
        }
        default:
          return fail("bad escape");
      }
    }
    return fail("unterminated string");
  }

  bool array(JsonValue& out, int depth) {
    ++pos_;
    JsonValue::Array items;
    skip_blanks();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      out.value = std::move(items);
      return true;
    }
    // A comma must be followed by another value: in "[1,]" value meets the closing bracket and
    // fails with "unexpected character".
    while (true) {
      JsonValue item;
      if (!value(item, depth + 1)) return false;
      items.push_back(std::move(item));
      skip_blanks();
      if (pos_ >= text_.size()) return fail("unexpected end");
      if (text_[pos_] == ']') break;
      if (text_[pos_++] != ',') return fail("expected , or ]");
    }
    ++pos_;
    out.value = std::move(items);
    return true;
  }

  bool object(JsonValue& out, int depth) {
    ++pos_;
    JsonValue::Object members;
    skip_blanks();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      out.value = std::move(members);
      return true;
    }
    while (true) {
      skip_blanks();
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a member name");
      std::string name;
      if (!string(name)) return false;
      skip_blanks();
      if (pos_ >= text_.size() || text_[pos_++] != ':') return fail("expected :");
      JsonValue member;
      if (!value(member, depth + 1)) return false;
      // When a name is repeated, the last value wins.
      members[name] = std::move(member);
      skip_blanks();
      if (pos_ >= text_.size()) return fail("unexpected end");
      if (text_[pos_] == '}') break;
      if (text_[pos_++] != ',') return fail("expected , or }");
    }
    ++pos_;
    out.value = std::move(members);
    return true;
  }

  std::string_view text_;
  // Index of the next unread byte; errors print it plus one, counting from 1.
  std::size_t pos_ = 0;
  std::string fault_;
};

}  // namespace

// The parser only views the text, but strings are copied into the tree, so the result does not
// depend on the text staying alive.
std::optional<JsonValue> parse_json(std::string_view text, std::string& error) {
  return Parser(text).document(error);
}

}  // namespace cdmenu::tool
