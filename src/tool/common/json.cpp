/*
 * Builds JSON text by appending to one string: the typed methods turn their value into JSON and
 * pass it to raw or raw_item, which add the comma and the text. The brackets are put on when the
 * result is asked for, so a builder can be read and then added to.
 */
#include "tool/common/json.hpp"

#include "text/cp1250.hpp"

namespace cdmenu::tool {

std::string json_quote_cp1250(std::string_view cp1250) {
  return json_quote(text::to_utf8(cp1250));
}

JsonBuilder::JsonBuilder(Kind kind) : kind_(kind) {}

void JsonBuilder::separate() {
  if (!empty_) body_ += ", ";
  empty_ = false;
}

// The key is quoted here but the value goes in as it is, so it must be complete JSON.
JsonBuilder& JsonBuilder::raw(std::string_view key, std::string_view json) {
  separate();
  body_ += json_quote(key);
  body_ += ": ";
  body_ += json;
  return *this;
}

JsonBuilder& JsonBuilder::text(std::string_view key, std::string_view cp1250) {
  return raw(key, json_quote_cp1250(cp1250));
}

JsonBuilder& JsonBuilder::utf8(std::string_view key, std::string_view utf8) {
  return raw(key, json_quote(utf8));
}

JsonBuilder& JsonBuilder::number(std::string_view key, std::int64_t value) {
  return raw(key, std::to_string(value));
}

JsonBuilder& JsonBuilder::boolean(std::string_view key, bool value) {
  return raw(key, value ? "true" : "false");
}

JsonBuilder& JsonBuilder::raw_item(std::string_view json) {
  separate();
  body_ += json;
  return *this;
}

JsonBuilder& JsonBuilder::text_item(std::string_view cp1250) {
  return raw_item(json_quote_cp1250(cp1250));
}

JsonBuilder& JsonBuilder::number_item(std::int64_t value) {
  return raw_item(std::to_string(value));
}

// The kind matters here alone, so the caller must pair member methods with Object and item methods
// with Array.
std::string JsonBuilder::str() const {
  return kind_ == Kind::Object ? "{" + body_ + "}" : "[" + body_ + "]";
}

}  // namespace cdmenu::tool
