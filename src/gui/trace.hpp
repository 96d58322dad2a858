#pragma once
// The test and debug hook of the front end: with CDMENU_TRACE=PATH in the environment, one
// JSON object per line is appended to PATH for everything TForm1 asks of the platform (in the
// words of the replay: "caption", "place", "page", "page_file", ...) and for a few things of
// the front end's own that the GUI tests wait for ("window", "page_shown", "page_links",
// "tester_shown", "tester_closed", "clipboard"). Each line carries "ms", the milliseconds
// since the program started (and "epoch_ns", the wall clock, on "page_shown"). Texts are
// written as UTF-8. Without the variable nothing is written and nothing is asked.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cdmenu::gui {

class Trace {
 public:
  // A field: a Windows-1250 text, a UTF-8 text, a number, a flag, or raw JSON.
  struct Utf8 {
    std::string_view text;
  };
  struct Json {
    std::string_view text;
  };
  using Value = std::variant<std::string_view, Utf8, Json, std::int64_t, bool>;
  struct Field {
    std::string_view name;
    Value value;
    Field(std::string_view n, std::string_view v) : name(n), value(v) {}
    Field(std::string_view n, const std::string& v) : name(n), value(std::string_view(v)) {}
    Field(std::string_view n, const char* v) : name(n), value(std::string_view(v)) {}
    Field(std::string_view n, Utf8 v) : name(n), value(v) {}
    Field(std::string_view n, Json v) : name(n), value(v) {}
    Field(std::string_view n, int v) : name(n), value(std::int64_t{v}) {}
    Field(std::string_view n, std::int64_t v) : name(n), value(v) {}
    Field(std::string_view n, bool v) : name(n), value(v) {}
  };

  // Opens the file named by CDMENU_TRACE, if set.
  static Trace& instance();
  bool on() const { return file_ != nullptr; }
  void write(std::string_view what, std::initializer_list<Field> fields = {});

  ~Trace();

 private:
  Trace();
  std::FILE* file_ = nullptr;
};

}  // namespace cdmenu::gui
