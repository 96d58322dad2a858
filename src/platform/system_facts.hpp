#pragma once
// The facts of the running computer that the requirements tester compares with a program's
// stated requirements, and the source that measures them (implemented by the platform layer,
// read by the tester).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cdmenu::platform {

// The kinds of Windows the tester knows. A system that is not Windows reports no kind.
enum class WindowsKind {
  w95,
  w95osr2,
  w98,
  w98se,
  me,
  nt3,
  nt4,
  w2000,
  xp,
  s2003,
  s2003r2,
  xp64,
  vista,
  s2008,
  nt_other,  // the NT family beyond the kinds above
  other,
};

inline std::string_view windows_kind_name(WindowsKind kind) {
  constexpr std::string_view kNames[] = {"w95",   "w95osr2", "w98",      "w98se", "me",      "nt3",
                                         "nt4",   "w2000",   "xp",       "s2003", "s2003r2", "xp64",
                                         "vista", "s2008",   "nt_other", "other"};
  return kNames[static_cast<int>(kind)];
}

inline std::ostream& operator<<(std::ostream& out, WindowsKind kind) {
  return out << windows_kind_name(kind);
}

// Texts are Windows-1250 bytes.
struct SystemFacts {
  // Nothing for a system that is not Windows: it gets no operating-system test.
  std::optional<WindowsKind> kind;
  // The running system's name as the tester shows it. A Windows source gives the text of
  // tester::operating_system_row for its kind.
  std::string version_text;
  int minor = 0;           // minor version number (Windows NT 3 and 4 show it)
  int service_pack = 0;    // major number of the installed service pack, 0 when none
  std::string cpu_name;    // up to 48 characters; empty when the processor reports none
  std::string cpu_vendor;  // up to 10 characters; holds "AMD" for AMD processors
  std::uint32_t mhz = 0;   // normalised clock; 0 when it cannot be measured
  std::uint64_t memory_bytes = 0;

  // A fixed drive: its label (a drive letter on Windows, the mount point on Linux) and its
  // free space available to the user and total size in bytes, -1 when unreadable.
  struct Drive {
    std::string name;
    std::int64_t free = -1;
    std::int64_t total = -1;

    friend bool operator==(const Drive&, const Drive&) = default;
  };
  std::vector<Drive> drives;

  friend bool operator==(const SystemFacts&, const SystemFacts&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const SystemFacts::Drive& drive) {
  return out << "Drive{\"" << drive.name << "\", free=" << drive.free << ", total=" << drive.total
             << "}";
}

inline std::ostream& operator<<(std::ostream& out, const SystemFacts& facts) {
  out << "SystemFacts{kind=";
  if (facts.kind) {
    out << *facts.kind;
  } else {
    out << "none";
  }
  out << ", version=\"" << facts.version_text << "\", minor=" << facts.minor
      << ", sp=" << facts.service_pack << ", cpu=\"" << facts.cpu_name << "\", vendor=\""
      << facts.cpu_vendor << "\", mhz=" << facts.mhz << ", memory=" << facts.memory_bytes
      << ", drives=[";
  for (const auto& drive : facts.drives) out << drive << " ";
  return out << "]}";
}

// Measures the running computer afresh on every call.
class SystemFactsSource {
 public:
  virtual ~SystemFactsSource() = default;
  virtual SystemFacts facts() = 0;
};

}  // namespace cdmenu::platform
