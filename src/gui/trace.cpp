/*
 * Appends one JSON object per call to a file that stays open until the process ends. The first
 * call of instance() reads the environment and opens the file; write() builds the whole line in
 * memory, then writes and flushes it.
 */
#include "gui/trace.hpp"

#include <chrono>
#include <cstdlib>

#include "text/cp1250.hpp"
#include "text/json_quote.hpp"

namespace cdmenu::gui {
namespace {

const auto kStart = std::chrono::steady_clock::now();

}  // namespace

Trace& Trace::instance() {
  static Trace trace;
  return trace;
}

Trace::Trace() {
  if (const char* path = std::getenv("CDMENU_TRACE"); path != nullptr && *path != '\0') {
    // Append mode keeps earlier lines, and the e flag closes the descriptor on exec. A failed open
    // leaves file_ null, so write() does nothing.
    file_ = std::fopen(path, "ae");
  }
}

Trace::~Trace() {
  if (file_ != nullptr) std::fclose(file_);
}

void Trace::write(std::string_view what, std::initializer_list<Field> fields) {
  if (file_ == nullptr) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - kStart)
                      .count();
  // For example, "page" with a field n of 5, 12 ms after the start, gives
  // {"ms":12,"do":"page","n":5}.
  std::string line = "{\"ms\":" + std::to_string(ms) + ",\"do\":" + text::json_quote(what);
  for (const Field& field : fields) {
    line += ',';
    line += text::json_quote(field.name);
    line += ':';
    if (const auto* s = std::get_if<std::string_view>(&field.value)) {
      line += text::json_quote(text::to_utf8(*s));
    } else if (const auto* u = std::get_if<Utf8>(&field.value)) {
      line += text::json_quote(u->text);
    } else if (const auto* j = std::get_if<Json>(&field.value)) {
      // Goes in unquoted and unchecked, so the text must be one complete JSON value without a line
      // break.
      line += j->text;
    } else if (const auto* n = std::get_if<std::int64_t>(&field.value)) {
      line += std::to_string(*n);
    } else if (const auto* b = std::get_if<bool>(&field.value)) {
      line += *b ? "true" : "false";
    }
  }
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace cdmenu::gui
