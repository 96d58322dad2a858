#pragma once
// System facts for the requirements tester, read from a JSON file, so a replay can show
// what the tester says on any computer.

#include <optional>
#include <string>

#include "tester/system_facts.hpp"

namespace cdmenu::tool {

// {"version": TEXT, "kind": null | "95" | "95osr2" | "98" | "98se" | "me" | "nt3" | "nt4" |
//  "2000" | "xp" | "2003" | "2003r2" | "xp64" | "vista" | "2008" | "nt", "minor": N,
//  "service_pack": N, "cpu_name": TEXT, "cpu_vendor": TEXT, "mhz": N, "memory": BYTES,
//  "drives": [{"name": TEXT, "free": BYTES, "total": BYTES}]}
// Members left out keep their empty values. With a kind, the version text is that kind's.
// Texts must be writable in Windows-1250; numbers are whole ("free" and "total" may be -1 for
// a size that cannot be read). An unknown member, a member of the wrong type or a number out
// of its range is an error naming the member.
std::optional<tester::SystemFacts> read_facts_file(const std::string& path, std::string& error);

}  // namespace cdmenu::tool
