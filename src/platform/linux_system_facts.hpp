#pragma once
// The requirements tester's facts of a Linux computer: the system's name, the processor, the
// installed memory and the mounted local file systems, read from /etc/os-release, /proc and
// /sys. Linux is no kind of Windows, so the tester makes no operating-system test.
//
// The tester is a later layer than this one; only its header-only facts interface is used.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_facts.hpp"

namespace cdmenu::platform {

// The space of a mounted file system in bytes, -1 for both when it cannot be read.
struct DriveSpace {
  std::int64_t free = -1;  // available to the user
  std::int64_t total = -1;

  friend bool operator==(const DriveSpace&, const DriveSpace&) = default;
};

// statvfs of the mount point: free f_bavail x f_frsize, total f_blocks x f_frsize.
DriveSpace statvfs_space(const std::string& mount_point);

class LinuxSystemFacts : public SystemFactsSource {
 public:
  using SpaceQuery = std::function<DriveSpace(const std::string& mount_point)>;

  // The running computer.
  LinuxSystemFacts();
  // The files are read under `root` (a folder standing for "/": root + "/proc/cpuinfo"), the
  // space of each mount point (as the mount table names it) from `space`.
  LinuxSystemFacts(std::string root, SpaceQuery space);

  SystemFacts facts() override;

 private:
  std::string read(std::string_view absolute_path) const;
  std::string version_text() const;
  std::uint32_t clock_mhz(std::string_view cpuinfo) const;
  std::uint64_t memory_bytes() const;
  std::vector<SystemFacts::Drive> drives() const;

  std::string root_;
  SpaceQuery space_;
};

// ---- the readings, one by one ------------------------------------------------------------

// The measured clock with its last two digits moved to the nearest of 00, 20, 33, 50, 60,
// 66, 80, 90 or the next hundred; a tie goes up (2410 becomes 2420).
std::uint32_t normalise_clock_mhz(std::uint32_t measured_mhz);

// The value of the first "key : value" line of /proc/cpuinfo with that key, trimmed; empty
// when there is none.
std::string cpuinfo_value(std::string_view cpuinfo, std::string_view key);

// PRETTY_NAME of an os-release file, unquoted; empty when there is none.
std::string os_release_pretty_name(std::string_view os_release);

// A kernel release shortened to major.minor: "6.1.0-18-amd64" is "6.1".
std::string short_kernel_release(std::string_view release);

// Installed memory from the online memory blocks of /sys/devices/system/memory: the block
// size (hexadecimal text) times the number of blocks online. 0 when it cannot be read.
std::uint64_t online_memory_bytes(std::string_view block_size_text, std::size_t online_blocks);

// MemTotal of /proc/meminfo in bytes, rounded up to a multiple of 128 MB; 0 without one.
std::uint64_t meminfo_total_bytes(std::string_view meminfo);

// A mounted file system on a block device, as the mount table names it.
struct BlockMount {
  std::string mount_point;  // in the file system's bytes
  std::string source;       // "/dev/sda2"
  std::string device;       // the device number, "8:2"

  friend bool operator==(const BlockMount&, const BlockMount&) = default;
};
std::ostream& operator<<(std::ostream& out, const BlockMount& mount);

// The mounted local file systems on block devices, from /proc/self/mountinfo, in byte order of
// their mount points: the source lies under /dev/ and is no loop device; squashfs, optical
// (iso9660, udf) and tmpfs file systems are left out; a device mounted twice counts at its
// first mount.
std::vector<BlockMount> local_block_mounts(std::string_view mountinfo);

// Whether a block device is removable (a USB stick, a memory card, a USB disk), from the sysfs
// tree under `root` (the folder standing for "/"): its entry, found by the name of the device
// the source leads to (/dev/mapper names are links) under /sys/class/block or else by its
// number under /sys/dev/block, lies on a USB bus (its real path holds "/usb"), or it or its
// parent disk says 1 in `removable`. A device without an entry counts as fixed.
bool is_removable_device(const std::string& root, const BlockMount& mount);

}  // namespace cdmenu::platform
