/*
 * Reads system facts from a JSON file strictly: an unknown member, a wrong type or a number out of
 * range ends the reading with a message. read_facts_file parses the file, and read_facts takes the
 * top object through one FactsReader, with a further reader for each drive. Absent members are
 * allowed and leave their fields at the defaults. All steps write to the caller's error string,
 * and read_drive adds the drive's number to what its reader left there. The version text is
 * settled last, since a given kind decides it.
 */
#include "tool/replay/facts_file.hpp"

#include <array>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <utility>

#include "tester/tester.hpp"
#include "text/cp1250.hpp"
#include "tool/common/json_value.hpp"

namespace cdmenu::tool {
namespace {

using tester::WindowsKind;

// The spellings accepted for "kind". They are matched whole and with case, so the order of the
// rows has no effect.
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

// Upper limits for the integer fields, all held as 64-bit signed values because that is the type
// integer() takes its bounds in; the largest unsigned 32-bit value fits as well.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

// The members of one JSON object of the facts, each read into its field with its checks;
// the first fault ends the reading with `error` naming the member.
class FactsReader {
 public:
  FactsReader(const JsonValue::Object& object, std::string& error)
      : object_(object), error_(error) {}

  // A member that is none of these names is a mistake (a misspelt member would otherwise
  // leave its fact empty without a word).
  bool only_members(std::initializer_list<std::string_view> names) {
    // The members come from a map and so in sorted order: with several unknown names, the first in
    // that order is reported, not the first in the file.
    for (const auto& [name, value] : object_) {
      bool known = false;
      for (std::string_view n : names) known = known || n == name;
      if (!known) {
        error_ = "unknown member \"" + name + "\"";
        return false;
      }
    }
    return true;
  }

  // Null means the member is absent. The pointer leads into the parsed JSON, which must stay alive
  // while it is used.
  const JsonValue* member(std::string_view name) const {
    const auto found = object_.find(std::string(name));
    return found == object_.end() ? nullptr : &found->second;
  }

  // A text, in UTF-8 in the file and Windows-1250 in the facts.
  bool text(std::string_view name, std::string& out) {
    const JsonValue* v = member(name);
    if (!v) return true;
    if (!v->string()) return wrong(name, "a text");
    // Tested before the conversion, so a text with letters outside Windows-1250 is reported by
    // name and never reaches the facts.
    if (!text::is_cp1250_text(*v->string())) return wrong(name, "a text in Windows-1250 letters");
    out = text::from_utf8(*v->string());
    return true;
  }

  // A whole number between min and max.
  template <class Integer>
  bool integer(std::string_view name, Integer& out, std::int64_t min, std::int64_t max) {
    // The caller must pass bounds that fit the type of the field, because the cast below relies on
    // them. A value of the wrong type and one out of range get the same message: "minor" given as
    // a text yields "must be a whole number from 0 to 2147483647".
    const JsonValue* v = member(name);
    if (!v) return true;
    const std::optional<std::int64_t> value =
        v->number() ? integer_in(*v->number(), min, max) : std::nullopt;
    if (!value) {
      return wrong(name,
                   "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    out = static_cast<Integer>(*value);
    return true;
  }

  // Always returns false, so the readers can fail with a message in one statement.
  bool wrong(std::string_view name, std::string_view what) {
    error_ = "\"" + std::string(name) + "\" must be " + std::string(what);
    return false;
  }

 private:
  const JsonValue::Object& object_;
  std::string& error_;
};

bool read_kind(FactsReader& reader, tester::SystemFacts& facts) {
  const JsonValue* kind = reader.member("kind");
  // Both an absent kind and an explicit null leave facts.kind as it was, and then the "version"
  // text from the file is kept.
  if (!kind || kind->is_null()) return true;
  if (kind->string()) {
    for (const auto& [name, value] : kKinds) {
      if (*kind->string() == name) {
        facts.kind = value;
        return true;
      }
    }
  }
  // Reached by a value that is not a text as well as by a name the table does not have.
  return reader.wrong("kind", "null or a known kind of Windows");
}

// Appends the drive only once all its members have been read, so facts.drives holds complete
// drives and its size tells how many came before.
bool read_drive(const JsonValue& item, std::string& error, tester::SystemFacts& facts) {
  if (!item.object()) {
    error = "\"drives\" must be a list of objects";
    return false;
  }
  FactsReader reader(*item.object(), error);
  tester::SystemFacts::Drive drive;
  // -1 stands for a size the system cannot read.
  if (!reader.only_members({"name", "free", "total"}) || !reader.text("name", drive.name) ||
      !reader.integer("free", drive.free, -1, kInt64Max) ||
      !reader.integer("total", drive.total, -1, kInt64Max)) {
    // With two drives already stored, a fault in the next one is reported as "drive 3: " followed
    // by the reader's own message.
    error = "drive " + std::to_string(facts.drives.size() + 1) + ": " + error;
    return false;
  }
  facts.drives.push_back(std::move(drive));
  return true;
}

bool read_drives(FactsReader& reader, tester::SystemFacts& facts, std::string& error) {
  const JsonValue* drives = reader.member("drives");
  if (!drives) return true;
  if (!drives->array()) return reader.wrong("drives", "a list");
  for (const JsonValue& item : *drives->array()) {
    // Stops at the first bad drive. Those already appended do no harm, as read_facts_file then
    // returns nothing.
    if (!read_drive(item, error, facts)) return false;
  }
  return true;
}

// The && chain runs left to right and stops at the first fault. The names are checked first, so a
// misspelt member is reported before any wrong value. A new fact needs its name in this list as
// well as a read below, or files that use it are refused.
bool read_facts(const JsonValue::Object& object, tester::SystemFacts& facts, std::string& error) {
  FactsReader reader(object, error);
  return reader.only_members({"version", "kind", "minor", "service_pack", "cpu_name", "cpu_vendor",
                              "mhz", "memory", "drives"}) &&
         reader.text("version", facts.version_text) && read_kind(reader, facts) &&
         reader.integer("minor", facts.minor, 0, kInt32Max) &&
         reader.integer("service_pack", facts.service_pack, 0, kInt32Max) &&
         reader.text("cpu_name", facts.cpu_name) && reader.text("cpu_vendor", facts.cpu_vendor) &&
         reader.integer("mhz", facts.mhz, 0, kUint32Max) &&
         reader.integer("memory", facts.memory_bytes, 0, kInt64Max) &&
         read_drives(reader, facts, error);
}

}  // namespace

std::optional<tester::SystemFacts> read_facts_file(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Has to live until the reading is done, since the readers refer to its object instead of
  // copying it.
  const std::optional<JsonValue> json = parse_json(text, error);
  if (!json) return std::nullopt;
  if (!json->object()) {
    error = "the facts must be one JSON object";
    return std::nullopt;
  }
  tester::SystemFacts facts;
  if (!read_facts(*json->object(), facts, error)) return std::nullopt;
  // The text for a known kind replaces whatever "version" said. It is looked up with the minor
  // number, so it must follow the reading of both; without "minor" the field's default is used.
  if (facts.kind) {
    facts.version_text = tester::operating_system_row(*facts.kind, facts.minor).version_text;
  }
  return facts;
}

}  // namespace cdmenu::tool
