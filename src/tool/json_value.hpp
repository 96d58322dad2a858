#pragma once
// A small JSON reader for the files the tool is given (the system facts of the replay).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cdmenu::tool {

struct JsonValue {
  using Array = std::vector<JsonValue>;
  using Object = std::map<std::string, JsonValue>;
  // null, boolean, number (kept as written), string (UTF-8), array, object
  std::variant<std::monostate, bool, double, std::string, Array, Object> value;

  bool is_null() const { return std::holds_alternative<std::monostate>(value); }
  const std::string* string() const { return std::get_if<std::string>(&value); }
  const double* number() const { return std::get_if<double>(&value); }
  const Array* array() const { return std::get_if<Array>(&value); }
  const Object* object() const { return std::get_if<Object>(&value); }
};

// The value of a JSON text, or nothing with `error` saying what is wrong and where.
std::optional<JsonValue> parse_json(std::string_view text, std::string& error);

}  // namespace cdmenu::tool
