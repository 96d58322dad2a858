/*
 * Gathers the system name, processor, memory size and fixed drives of a Linux machine into one
 * SystemFacts. The free functions turn text from /proc, /sys and /etc into values; the
 * LinuxSystemFacts methods read that text and pass on to a second source when the first yields
 * nothing. File paths get root_ in front, so a directory tree laid out like the system can stand
 * in for the live one, and drive space comes through the function given to the constructor. A
 * missing file reads as empty text and ends as an empty or zero fact, not as an error.
 */
#include "platform/linux_system_facts.hpp"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "text/cp1250.hpp"
#include "text/lines.hpp"

namespace cdmenu::platform {
namespace {

// Both lengths count bytes of the converted text, since program_text cuts after the conversion to
// Windows-1250.
constexpr std::size_t kCpuNameLength = 48;
constexpr std::size_t kCpuVendorLength = 10;
// 128 MiB, the step meminfo_total_bytes rounds up to.
constexpr std::uint64_t kMemoryGranule = std::uint64_t{128} << 20;

// The endings a measured clock is moved to, in rising order so that a tie goes up.
constexpr std::array<std::uint32_t, 9> kClockEndings = {0, 20, 33, 50, 60, 66, 80, 90, 100};

// The makers by the processor's vendor text, so that the short maker text names them.
constexpr std::pair<std::string_view, std::string_view> kMakers[] = {
    {"GenuineIntel", "Intel"},   {"AuthenticAMD", "AMD"},   {"HygonGenuine", "Hygon"},
    {"CentaurHauls", "Centaur"}, {"CyrixInstead", "Cyrix"}, {"Shanghai", "Zhaoxin"},
};

// Media that are not fixed drives, and file systems that live in memory.
constexpr std::string_view kNotFixedTypes[] = {"squashfs", "iso9660", "udf", "tmpfs"};

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> split_blanks(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    // Without a further blank, find gives npos, which min turns into the end of the line. A run of
    // blanks yields no empty words, because end then equals at.
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The mount table writes blank, tab, newline and backslash in a name as "\ooo".
std::string unescape_octal(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto octal = [&](std::size_t k) { return text[k] >= '0' && text[k] <= '7'; };
    // All three digits must be there, or the backslash stays as it is. For example "\040" gives 0
    // * 64 + 4 * 8 + 0 = 32, a blank.
    if (text[i] == '\\' && i + 3 < text.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      result += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                  (text[i + 3] - '0'));
      i += 3;
    } else {
      result += text[i];
    }
  }
  return result;
}

// A Linux text (UTF-8) as the program's Windows-1250, cut to at most `length` bytes.
std::string program_text(std::string_view utf8,
                         std::size_t length = std::numeric_limits<std::size_t>::max()) {
  std::string text = text::from_utf8(utf8);
  if (text.size() > length) text.resize(length);
  return text;
}

// Reads the digits at the start and ignores what follows, so "24683548 kB" gives 24683548. Leading
// blanks are not skipped, hence the trim in callers; no digits or a value beyond 64 bits gives
// nothing.
std::optional<std::uint64_t> parse_unsigned(std::string_view text, int base = 10) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// The maker's short name for a vendor text; an unknown vendor text stands for itself.
std::string_view maker_of(std::string_view vendor_id) {
  for (const auto& [vendor, maker] : kMakers) {
    if (vendor == vendor_id) return maker;
  }
  // This view points into the caller's text, which must outlive the result.
  return vendor_id;
}

std::uint32_t rounded_mhz(double mhz) {
  // Written as a negation so that NaN gives 0 too, like zero and negative values.
  if (!(mhz > 0)) return 0;
  const double rounded = std::round(mhz);
  // The limit is tested before the cast, because converting a double that does not fit the integer
  // type is undefined.
  if (rounded >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(rounded);
}

// The value of a shell-style assignment's right side: quoted or bare.
std::string unquote(std::string_view value) {
  if (value.empty() || (value.front() != '"' && value.front() != '\'')) {
    return std::string(value);
  }
  const char quote = value.front();
  std::string result;
  for (std::size_t i = 1; i < value.size() && value[i] != quote; ++i) {
    // A backslash escapes the next character inside double quotes only; in single quotes it is an
    // ordinary character, as in the shell.
    if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) ++i;
    result += value[i];
  }
  return result;
}

std::size_t count_online_blocks(const std::filesystem::path& folder) {
  std::error_code error;
  std::size_t online = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // Only names of the form "memory" and a number are blocks; the folder also holds other
    // entries, such as block_size_bytes.
    if (name.rfind("memory", 0) != 0 || !parse_unsigned(std::string_view(name).substr(6))) {
      continue;
    }
    std::ifstream file(entry.path() / "online");
    std::string state;
    if (file >> state && state == "1") ++online;
  }
  return online;
}

}  // namespace

// Free space is f_bavail, what an unprivileged user may still fill, not every free block. Both
// counts are in units of f_frsize. A failed query gives a default DriveSpace.
DriveSpace statvfs_space(const std::string& mount_point) {
  struct statvfs info {};
  if (::statvfs(mount_point.c_str(), &info) != 0) return {};
  const auto bytes = [&](std::uint64_t blocks) {
    const std::uint64_t value = blocks * static_cast<std::uint64_t>(info.f_frsize);
    // Capped so that a huge value does not turn negative in the signed result.
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::int64_t>::max()));
  };
  return {bytes(info.f_bavail), bytes(info.f_blocks)};
}

// Moves the last two digits to the nearest of kClockEndings. 2667 becomes 2666; 2995 is 5 away
// from both 90 and 100, and the later ending wins, giving 3000. Zero stays 0.
std::uint32_t normalise_clock_mhz(std::uint32_t measured_mhz) {
  const std::uint32_t rest = measured_mhz % 100;
  std::uint32_t best = kClockEndings.front();
  for (const std::uint32_t ending : kClockEndings) {
    // The larger is put first because unsigned subtraction would wrap below zero.
    const auto distance = [rest](std::uint32_t e) { return e > rest ? e - rest : rest - e; };
    if (distance(ending) <= distance(best)) best = ending;
  }
  // Summed in 64 bits, since the ending 100 can carry a value near the top past 32 bits.
  const std::uint64_t normalised = std::uint64_t{measured_mhz} - rest + best;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(normalised, std::numeric_limits<std::uint32_t>::max()));
}

// Value of the first "key : value" line whose trimmed key matches exactly, so with several
// processors the first one answers. The split is at the first colon, and later colons stay in the
// value. Also used for /proc/meminfo, which has the same form.
std::string cpuinfo_value(std::string_view cpuinfo, std::string_view key) {
  for (const std::string& line : text::split_lines(cpuinfo)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view view(line);
    if (trim(view.substr(0, colon)) == key) return std::string(trim(view.substr(colon + 1)));
  }
  return {};
}

std::string os_release_pretty_name(std::string_view os_release) {
  constexpr std::string_view kKey = "PRETTY_NAME=";
  for (const std::string& line : text::split_lines(os_release)) {
    const std::string_view view = trim(line);
    if (view.substr(0, kKey.size()) == kKey) return unquote(view.substr(kKey.size()));
  }
  return {};
}

// Keeps the leading number and, if digits follow the dot, the second one: "6.8.0-45-generic" gives
// "6.8" and "6.x" gives "6". A release that starts with a letter gives an empty text.
std::string short_kernel_release(std::string_view release) {
  const auto digits_end = [release](std::size_t at) {
    while (at < release.size() && release[at] >= '0' && release[at] <= '9') ++at;
    return at;
  };
  std::size_t end = digits_end(0);
  if (end + 1 < release.size() && release[end] == '.' && digits_end(end + 1) > end + 1) {
    end = digits_end(end + 1);
  }
  return std::string(release.substr(0, end));
}

std::uint64_t online_memory_bytes(std::string_view block_size_text, std::size_t online_blocks) {
  // The kernel writes the block size in hexadecimal without "0x": "8000000" is 128 MiB, so 64
  // online blocks make 8 GiB.
  const auto block_size = parse_unsigned(trim(block_size_text), 16);
  if (!block_size) return 0;
  return *block_size * online_blocks;
}

std::uint64_t meminfo_total_bytes(std::string_view meminfo) {
  const std::string value = cpuinfo_value(meminfo, "MemTotal");  // "24683548 kB"
  const auto kilobytes = parse_unsigned(value);
  if (!kilobytes) return 0;
  const std::uint64_t bytes = *kilobytes * 1024;
  // MemTotal leaves out what the kernel reserved at boot, so it is rounded up towards the
  // installed size: 24683548 kB is a little over 188 granules and becomes 189, that is 24192 MiB.
  return (bytes + kMemoryGranule - 1) / kMemoryGranule * kMemoryGranule;
}

std::ostream& operator<<(std::ostream& out, const BlockMount& mount) {
  return out << "BlockMount{\"" << mount.mount_point << "\", " << mount.source << ", "
             << mount.device << "}";
}

std::vector<BlockMount> local_block_mounts(std::string_view mountinfo) {
  std::vector<BlockMount> mounts;
  std::set<std::string> devices;  // both device numbers and source names
  for (const std::string& line : text::split_lines(mountinfo)) {
    // id parent major:minor root mount-point options [optional...] - type source super
    const std::vector<std::string_view> words = split_blanks(line);
    // The number of optional fields varies, so type and source can only be found by counting from
    // the lone "-".
    const auto dash = std::find(words.begin(), words.end(), "-");
    if (words.size() < 5 || dash == words.end() || words.end() - dash < 3) continue;
    const std::string_view type = dash[1];
    const std::string source = unescape_octal(dash[2]);
    // Keeps sources that are device nodes, which drops proc, network mounts and the like; loop
    // devices are images held in files.
    if (source.rfind("/dev/", 0) != 0 || source.rfind("/dev/loop", 0) == 0) continue;
    if (std::find(std::begin(kNotFixedTypes), std::end(kNotFixedTypes), type) !=
        std::end(kNotFixedTypes)) {
      continue;
    }
    const std::string number(words[2]);
    // A device mounted in several places counts once, under its first line in the table; a match
    // of either number or source is enough. The two kinds share one set without clashing, as
    // sources here begin with "/dev/".
    if (devices.contains(number) || devices.contains(source)) continue;
    devices.insert(number);
    devices.insert(source);
    mounts.push_back({unescape_octal(words[4]), source, number});
  }
  std::sort(mounts.begin(), mounts.end(),
            [](const BlockMount& a, const BlockMount& b) { return a.mount_point < b.mount_point; });
  return mounts;
}

bool is_removable_device(const std::string& root, const BlockMount& mount) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Follows links such as those in /dev/mapper, because /sys lists the device under its real node
  // name.
  fs::path device = fs::canonical(root + mount.source, error);
  if (error) device = mount.source;
  const std::string name = device.filename().string();
  const std::string sys_root = root + "/sys";
  fs::path entry;
  for (const fs::path& candidate : {fs::path(sys_root) / "class/block" / name,
                                    fs::path(sys_root) / "dev/block" / mount.device}) {
    if (fs::exists(candidate, error)) {
      // Entries here are links into /sys/devices; the resolved path shows which bus the device
      // hangs on and has the disk as parent of a partition.
      entry = fs::canonical(candidate, error);
      if (!error) break;
      entry.clear();
    }
  }
  // A device that /sys does not know is taken as fixed.
  if (entry.empty()) return false;
  const std::string real_root = fs::canonical(sys_root, error).string();
  // The root's own path is cut off first, so that a "/usb" in the folder given as root does not
  // make every drive removable.
  const std::string real = entry.string();
  const std::string_view inside =
      std::string_view(real).substr(real.rfind(real_root, 0) == 0 ? real_root.size() : 0);
  // Checked apart from the flag below, since USB hard disks commonly report `removable` as 0.
  if (inside.find("/usb") != std::string_view::npos) return true;
  // A partition has no `removable` of its own; its disk, the folder above it, has.
  for (const fs::path& folder : {entry, entry.parent_path()}) {
    std::ifstream file(folder / "removable");
    std::string flag;
    if (file >> flag && flag == "1") return true;
  }
  return false;
}

LinuxSystemFacts::LinuxSystemFacts() : LinuxSystemFacts("", statvfs_space) {}

LinuxSystemFacts::LinuxSystemFacts(std::string root, SpaceQuery space)
    : root_(std::move(root)), space_(std::move(space)) {}

std::string LinuxSystemFacts::read(std::string_view absolute_path) const {
  std::ifstream file(root_ + std::string(absolute_path), std::ios::binary);
  std::ostringstream bytes;
  // Copied until the stream ends, because files in /proc and /sys do not report their true size.
  // If the file did not open, the result is empty.
  bytes << file.rdbuf();
  return bytes.str();
}

std::string LinuxSystemFacts::version_text() const {
  std::string pretty = os_release_pretty_name(read("/etc/os-release"));
  if (pretty.empty()) pretty = os_release_pretty_name(read("/usr/lib/os-release"));
  std::string release(trim(read("/proc/sys/kernel/osrelease")));
  struct utsname names {};
  // Only the running system has a uname to fall back on.
  if (release.empty() && root_.empty() && ::uname(&names) == 0) release = names.release;
  std::string kernel = "Linux";
  if (!release.empty()) kernel += " " + short_kernel_release(release);
  // Gives "NAME, Linux 6.8", or just the kernel part when neither os-release file has a name.
  return program_text(pretty.empty() ? kernel : pretty + ", " + kernel);
}

std::uint32_t LinuxSystemFacts::clock_mhz(std::string_view cpuinfo) const {
  std::uint32_t mhz = 0;
  if (const auto khz =
          parse_unsigned(trim(read("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")))) {
    // The file holds kHz: 3600000 gives 3600.
    mhz = rounded_mhz(static_cast<double>(*khz) / 1000);
  } else {
    const std::string value = cpuinfo_value(cpuinfo, "cpu MHz");
    double measured = 0;
    // On text that is no number, from_chars leaves measured at 0, and the clock comes out as 0,
    // unknown.
    std::from_chars(value.data(), value.data() + value.size(), measured);
    mhz = rounded_mhz(measured);
  }
  return normalise_clock_mhz(mhz);
}

std::uint64_t LinuxSystemFacts::memory_bytes() const {
  const std::string blocks_folder = "/sys/devices/system/memory";
  const std::uint64_t online = online_memory_bytes(read(blocks_folder + "/block_size_bytes"),
                                                   count_online_blocks(root_ + blocks_folder));
  // Zero means that the block size or the blocks could not be read, as on kernels without this
  // folder.
  return online > 0 ? online : meminfo_total_bytes(read("/proc/meminfo"));
}

std::vector<SystemFacts::Drive> LinuxSystemFacts::drives() const {
  std::vector<SystemFacts::Drive> drives;
  // Only fixed drives count: a stick or a card may be gone when the program is installed.
  for (const BlockMount& mount : local_block_mounts(read("/proc/self/mountinfo"))) {
    if (is_removable_device(root_, mount)) continue;
    // Asked with the mount point's own bytes; only the text for the result is converted, as a
    // converted path might no longer name the folder. root_ is not put in front here.
    const DriveSpace space = space_(mount.mount_point);
    drives.push_back({program_text(mount.mount_point), space.free, space.total});
  }
  return drives;
}

SystemFacts LinuxSystemFacts::facts() {
  SystemFacts facts;
  facts.version_text = version_text();
  const std::string cpuinfo = read("/proc/cpuinfo");
  facts.cpu_name = program_text(cpuinfo_value(cpuinfo, "model name"), kCpuNameLength);
  // Must stay one expression: for an unknown vendor, maker_of returns a view into the temporary
  // string from cpuinfo_value, which lives only until the end of the statement.
  facts.cpu_vendor = program_text(maker_of(cpuinfo_value(cpuinfo, "vendor_id")), kCpuVendorLength);
  facts.mhz = clock_mhz(cpuinfo);
  facts.memory_bytes = memory_bytes();
  facts.drives = drives();
  return facts;
}

}  // namespace cdmenu::platform
