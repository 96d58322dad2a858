#pragma once
// A small, strict JSON reader for the files the tool is given (the system facts of the
// replay). Numbers keep the text they were written with, so that integers of any size are
// read exactly; texts are UTF-8.

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cdmenu::tool {

struct JsonValue {
  using Array = std::vector<JsonValue>;
  using Object = std::map<std::string, JsonValue>;
  // A number as written in the file, e.g. "-12", "1.5e3".
  struct Number {
    std::string text;
    friend bool operator==(const Number&, const Number&) = default;
  };

  std::variant<std::monostate, bool, Number, std::string, Array, Object> value;

  bool is_null() const { return std::holds_alternative<std::monostate>(value); }
  const bool* boolean() const { return std::get_if<bool>(&value); }
  const Number* number() const { return std::get_if<Number>(&value); }
  const std::string* string() const { return std::get_if<std::string>(&value); }
  const Array* array() const { return std::get_if<Array>(&value); }
  const Object* object() const { return std::get_if<Object>(&value); }

  // Numbers are equal when written alike.
  friend bool operator==(const JsonValue&, const JsonValue&) = default;
};

// The value written as compact JSON (texts as they are, without escapes).
std::ostream& operator<<(std::ostream& out, const JsonValue& value);

// The value of a JSON text (RFC 8259: one value, UTF-8, no duplicate member names), or
// nothing with `error` saying what is wrong and where (line and column, from 1).
std::optional<JsonValue> parse_json(std::string_view text, std::string& error);

// A number written as a whole decimal integer (no fraction, no exponent) between min and max,
// both included; nothing otherwise.
std::optional<std::int64_t> integer_in(const JsonValue::Number& number, std::int64_t min,
                                       std::int64_t max);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view bytes);

}  // namespace cdmenu::tool
