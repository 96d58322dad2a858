#pragma once
// A small writer of JSON text, enough for the tool's one-object-a-line output.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/json_quote.hpp"

namespace cdmenu::tool {

using text::json_quote;
// A JSON string literal of a Windows-1250 text.
std::string json_quote_cp1250(std::string_view cp1250);

// Builds one JSON object or array, member by member.
class JsonBuilder {
 public:
  enum class Kind { Object, Array };
  explicit JsonBuilder(Kind kind = Kind::Object);

  // Object members. `raw` is already JSON.
  JsonBuilder& raw(std::string_view key, std::string_view json);
  JsonBuilder& text(std::string_view key, std::string_view cp1250);
  JsonBuilder& utf8(std::string_view key, std::string_view utf8);
  JsonBuilder& number(std::string_view key, std::int64_t value);
  JsonBuilder& boolean(std::string_view key, bool value);

  // Array items.
  JsonBuilder& raw_item(std::string_view json);
  JsonBuilder& text_item(std::string_view cp1250);
  JsonBuilder& number_item(std::int64_t value);

  std::string str() const;

 private:
  void separate();

  Kind kind_;
  std::string body_;
  bool empty_ = true;
};

}  // namespace cdmenu::tool
