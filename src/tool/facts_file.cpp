/*
 * Turns a JSON file of system facts into a SystemFacts. read_facts_file loads the whole file,
 * parses it and hands the top object to a FactsReader, which copies members into fields by name. A
 * missing member is no fault and leaves its field at the default. The reader and the helper
 * functions share the caller's error string, and the first fault stops the reading, so the message
 * left there is the one that describes it.
 */
#include "tool/facts_file.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#include "tester/tester.hpp"
#include "text/cp1250.hpp"
#include "tool/json_value.hpp"

namespace cdmenu::tool {
namespace {

using tester::WindowsKind;

// Names are compared whole and with case, so "nt" does not catch "nt4" and the order of the rows
// does not matter; "XP" is not found.
constexpr std::array<std::pair<std::string_view, WindowsKind>, 15> kKinds = {{
    {"95", WindowsKind::w95},
    {"95osr2", WindowsKind::w95osr2},
    {"98", WindowsKind::w98},
    {"98se", WindowsKind::w98se},
    {"me", WindowsKind::me},
    {"nt3", WindowsKind::nt3},
    {"nt4", WindowsKind::nt4},
    {"2000", WindowsKind::w2000},
    {"xp", WindowsKind::xp},
    {"2003", WindowsKind::s2003},
    {"2003r2", WindowsKind::s2003r2},
    {"xp64", WindowsKind::xp64},
    {"vista", WindowsKind::vista},
    {"2008", WindowsKind::s2008},
    {"nt", WindowsKind::nt_other},
}};

// Holds references only: the parsed JSON and the error string must outlive the reader.
class FactsReader {
 public:
  FactsReader(const JsonValue::Object& object, std::string& error)
      : object_(object), error_(error) {}

  // Returns a pointer into the parsed object, or null when the member is absent, which the readers
  // below treat as nothing to do.
  const JsonValue* member(const char* name) {
    const auto found = object_.find(name);
    return found == object_.end() ? nullptr : &found->second;
  }

  bool text(const char* name, std::string& out) {
    const JsonValue* v = member(name);
    if (!v) return true;
    if (!v->string()) return wrong(name, "a text");
    // Although this method is itself called text, a name before :: is looked up among namespaces
    // and types only, so this reaches the text namespace.
    out = text::from_utf8(*v->string());
    return true;
  }

  template <class Number>
  bool number(const JsonValue* v, const char* name, Number& out) {
    if (!v) return true;
    // number() gives a pointer, so this tests the type and not the value; a 0 in the file passes.
    if (!v->number()) return wrong(name, "a number");
    out = static_cast<Number>(*v->number());
    return true;
  }

  template <class Number>
  bool number(const char* name, Number& out) {
    return number(member(name), name, out);
  }

  // Always returns false, so a caller can set the message and fail in one statement.
  bool wrong(const char* name, const char* what) {
    error_ = std::string("\"") + name + "\" must be " + what;
    return false;
  }

 private:
  const JsonValue::Object& object_;
  std::string& error_;
};

bool read_kind(FactsReader& reader, tester::SystemFacts& facts, std::string& error) {
  const JsonValue* kind = reader.member("kind");
  // An explicit null counts as absent here, unlike in text and number, where null is a value of
  // the wrong type.
  if (!kind || kind->is_null()) return true;
  if (kind->string()) {
    for (const auto& [name, value] : kKinds) {
      if (*kind->string() == name) {
        facts.kind = value;
        return true;
      }
    }
  }
  error = "\"kind\" is not a known kind of Windows";
  return false;
}

bool read_drives(FactsReader& reader, tester::SystemFacts& facts, std::string& error) {
  const JsonValue* drives = reader.member("drives");
  if (!drives) return true;
  if (!drives->array()) return reader.wrong("drives", "a list");
  for (const JsonValue& item : *drives->array()) {
    if (!item.object()) return reader.wrong("drives", "a list of objects");
    // Each drive gets its own reader on the same error string, so a fault inside a drive reaches
    // the caller directly.
    FactsReader drive_reader(*item.object(), error);
    tester::SystemFacts::Drive drive;
    if (!drive_reader.text("name", drive.name) || !drive_reader.number("free", drive.free) ||
        !drive_reader.number("total", drive.total)) {
      return false;
    }
    facts.drives.push_back(std::move(drive));
  }
  return true;
}

}  // namespace

std::optional<tester::SystemFacts> read_facts_file(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::optional<JsonValue> json = parse_json(text, error);
  if (!json) return std::nullopt;
  if (!json->object()) {
    error = "the facts must be one JSON object";
    return std::nullopt;
  }
  FactsReader reader(*json->object(), error);
  tester::SystemFacts facts;
  if (!reader.text("version", facts.version_text) || !read_kind(reader, facts, error) ||
      !reader.number("minor", facts.minor) || !reader.number("service_pack", facts.service_pack) ||
      !reader.text("cpu_name", facts.cpu_name) || !reader.text("cpu_vendor", facts.cpu_vendor) ||
      !reader.number("mhz", facts.mhz) || !reader.number("memory", facts.memory_bytes) ||
      !read_drives(reader, facts, error)) {
    return std::nullopt;
  }
  // A known kind overrides the "version" text. The row depends on the minor number too, so this
  // has to wait until both have been read.
  if (facts.kind)
    facts.version_text = tester::operating_system_row(*facts.kind, facts.minor).version_text;
  return facts;
}

}  // namespace cdmenu::tool
