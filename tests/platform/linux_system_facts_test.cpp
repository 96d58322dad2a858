/*
 * Checks how Linux's text files and sysfs entries become the facts shown about a computer: system
 * name, processor, clock, memory and fixed drives. The pure parsing functions are tried first on
 * literal strings. LinuxSystemFacts then reads a fake root folder, while a callback stands in for
 * the free-space query and records which mount points it was asked about. A further fixture adds a
 * sysfs device tree, so that removable disks can be told from fixed ones. The last tests read the
 * real computer and therefore check only loose bounds.
 */
#include "platform/linux_system_facts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "support/temp_disc.hpp"

namespace cdmenu::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Binary units, so that sums of memory blocks compare exactly: 64 blocks of 128 * kMB are 8 * kGB.
constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGB = std::uint64_t{1} << 30;

// The accepted endings are 00, 20, 33, 50, 60, 66, 80 and 90, with 100 carrying into the next
// hundred. A tie goes up: 2463 is 3 from both 60 and 66 and becomes 2466. 2441 is 8 from 33 but 9
// from 50, so it becomes 2433. The largest 32-bit value would round up to 4294967300, which does
// not fit, so it must come back unchanged.
TEST(NormaliseClock, LastTwoDigitsToTheNearestEnding) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 0},       {5, 0},       {10, 20},     {99, 100},
      {1999, 2000}, {1966, 1966}, {2400, 2400}, {2409, 2400},
      {2410, 2420},  // halfway between 00 and 20: up
      {2426, 2420}, {2427, 2433}, {2441, 2433}, {2442, 2450},
      {2454, 2450}, {2455, 2460}, {2462, 2460}, {2463, 2466},
      {2472, 2466}, {2473, 2480}, {2484, 2480}, {2485, 2490},
      {2494, 2490}, {2495, 2500}, {3333, 3333}, {4294967295u, 4294967295u},
  };
  for (const auto& [measured, normalised] : cases) {
    EXPECT_EQ(normalise_clock_mhz(measured), normalised) << measured;
  }
}

// The key must match the whole text before the colon, apart from padding: "model" finds nothing
// although "model name" is there. Blanks around the value are dropped, and a key that is not found
// gives an empty string.
TEST(CpuinfoValue, FirstLineWithTheKey) {
  const std::string cpuinfo =
      "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5  \n"
      "cpu MHz\t\t: 2096.003\n\nprocessor\t: 1\nmodel name\t: second\n";
  EXPECT_EQ(cpuinfo_value(cpuinfo, "model name"), "Intel(R) Core(TM) i5");
  EXPECT_EQ(cpuinfo_value(cpuinfo, "cpu MHz"), "2096.003");
  EXPECT_EQ(cpuinfo_value(cpuinfo, "model"), "");
  EXPECT_EQ(cpuinfo_value("MemTotal:       24683548 kB\n", "MemTotal"), "24683548 kB");
}

TEST(OsReleasePrettyName, QuotedOrBare) {
  EXPECT_EQ(os_release_pretty_name("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                   "(bookworm)\"\nID=debian\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME='Arch Linux'"), "Arch Linux");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=Gentoo"), "Gentoo");
  // Backslash escapes inside the quotes are undone, and an escaped quote does not end the value.
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"A \\\"quoted\\\" name\""), "A \"quoted\" name");
  // A commented-out line does not count as the key.
  EXPECT_EQ(os_release_pretty_name("NAME=Debian\n#PRETTY_NAME=x\n"), "");
}

// The minor number is kept only when digits follow the dot, so "4." and "6.x" lose the dot as
// well.
TEST(ShortKernelRelease, MajorAndMinor) {
  const std::pair<std::string, std::string> cases[] = {
      {"6.1.0-18-amd64", "6.1"},
      {"6.18.44-fc-v1782", "6.18"},
      {"5.15", "5.15"},
      {"4", "4"},
      {"4.", "4"},
      {"", ""},
      {"6.x", "6"},
  };
  for (const auto& [release, shortened] : cases) {
    EXPECT_EQ(short_kernel_release(release), shortened) << release;
  }
}

TEST(Memory, OnlineBlocksAndMemTotal) {
  // The block size is hexadecimal, as sysfs writes it: 0x8000000 is 128 MB, and 64 blocks make 8
  // GB. Text that is empty or not hexadecimal gives 0.
  EXPECT_EQ(online_memory_bytes("8000000\n", 64), 8 * kGB);
  EXPECT_EQ(online_memory_bytes("", 64), 0u);
  EXPECT_EQ(online_memory_bytes("zz", 64), 0u);
  // 7,850.6 MB reported by an 8 GB machine: up to the next 128 MB.
  EXPECT_EQ(meminfo_total_bytes("MemTotal:        8039000 kB\n"), 7936 * kMB);
  // An exact multiple of 128 MB stays as it is, and one kB more moves to the next multiple. In the
  // case above, 8039000 kB is 61.3 steps of 131072 kB, so it becomes 62 steps, or 7936 MB.
  EXPECT_EQ(meminfo_total_bytes("MemTotal: 131072 kB\n"), 128 * kMB);
  EXPECT_EQ(meminfo_total_bytes("MemTotal: 131073 kB\n"), 256 * kMB);
  EXPECT_EQ(meminfo_total_bytes("MemFree: 131073 kB\n"), 0u);
}

// Loop devices, optical media, memory and network file systems are left out, and so are malformed
// lines. /srv and /mnt/other show a subfolder of a source already mounted elsewhere, so listing
// them would count one disk twice. The btrfs mount stays although its device number has major 0.
TEST(LocalBlockMounts, FixedFileSystemsOnly) {
  const std::string mountinfo =
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "23 27 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,size=1k\n"
      "27 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
      "30 27 8:1 / /boot/efi rw,relatime shared:2 - vfat /dev/sda1 rw\n"
      "31 27 8:3 / /home rw,relatime shared:3 - ext4 /dev/sda3 rw\n"
      "32 27 7:0 / /snap/core/1 ro,nodev - squashfs /dev/loop0 ro\n"
      "33 27 7:1 / /mnt/image ro - ext4 /dev/loop1 ro\n"
      "34 27 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
      "35 27 8:48 / /media/bd ro - udf /dev/sdd ro\n"
      "36 27 0:40 / /tmp rw - tmpfs tmpfs rw\n"
      "37 27 0:41 / /run/x rw - tmpfs /dev/shm rw\n"
      "38 27 8:3 /srv /srv rw - ext4 /dev/sda3 rw\n"
      "39 27 0:45 / /mnt/sub rw - btrfs /dev/sdb1 rw\n"
      "40 27 0:46 /@home /mnt/other rw - btrfs /dev/sdb1 rw\n"
      "41 27 8:33 / /media/my\\040disk rw,nosuid master:7 - fuseblk /dev/sdc1 rw\n"
      "42 27 259:1 / /data rw - xfs /dev/nvme0n1p1 rw\n"
      "43 27 0:50 / /net rw - nfs server:/export rw\n"
      "not a mount line\n"
      "44 27 8:99 / /broken rw -\n";
  std::vector<std::string> mount_points;
  for (const BlockMount& mount : local_block_mounts(mountinfo)) {
    mount_points.push_back(mount.mount_point);
  }
  // The result is sorted by mount point, not in the order of the input: /data comes before /home.
  // The octal escape \040 is decoded to a space. The index 4 used below depends on this order.
  EXPECT_THAT(mount_points,
              ElementsAre("/", "/boot/efi", "/data", "/home", "/media/my disk", "/mnt/sub"));
  EXPECT_EQ(local_block_mounts(mountinfo)[4], (BlockMount{"/media/my disk", "/dev/sdc1", "8:33"}));
  EXPECT_THAT(local_block_mounts(""), IsEmpty());
}

// A root folder with the files of /etc, /proc and /sys that the facts come from; paths are
// given from "/".
class FakeRoot : public test_support::TempDisc {
 public:
  // A symbolic link at `path` to `target`, relative to the link's folder as sysfs writes them.
  void link(const std::string& path, const std::string& target) const {
    const fs::path file = TempDisc::path(path);
    fs::create_directories(file.parent_path());
    // The target is stored as given and need not exist yet, so a link may be made before the
    // folder it leads to.
    fs::create_directory_symlink(target, file);
  }
};

// Gives each test a complete fake computer, which the test then changes by writing or removing
// files before it calls facts().
class LinuxSystemFactsTest : public ::testing::Test {
 protected:
  LinuxSystemFactsTest() {
    root_.write("/etc/os-release",
                "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux "
                "12 (bookworm)\"\n");
    root_.write("/proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    root_.write("/proc/cpuinfo",
                "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD Ryzen 9 7950X "
                "16-Core Processor with a name beyond the limit\ncpu MHz\t\t: 2096.003\n\n"
                "processor\t: 1\nvendor_id\t: AuthenticAMD\nmodel name\t: other\n");
    root_.write("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4499000\n");
    root_.write("/sys/devices/system/memory/block_size_bytes", "8000000\n");
    // Shares the "memory" folder with the numbered blocks but is not one, so it must not be
    // counted.
    root_.write("/sys/devices/system/memory/auto_online_blocks", "online\n");
    // Blocks 64 and 65 are offline. Only the 64 online ones count, which gives 8 GB where all 66
    // would give 8.25 GB.
    for (int block = 0; block < 66; ++block) {
      root_.write("/sys/devices/system/memory/memory" + std::to_string(block) + "/online",
                  block < 64 ? "1\n" : "0\n");
    }
    root_.write("/proc/meminfo", "MemTotal:        8039000 kB\n");
    root_.write("/proc/self/mountinfo",
                "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                "31 27 8:3 / /home\\040zone rw - ext4 /dev/sda3 rw\n"
                "32 27 8:4 / /backup rw - ext4 /dev/sda4 rw\n");
  }

  // Builds a new source on each call, so changes to the files are seen. The names asked for pile
  // up in queried_ across calls, so a test that checks them must do so before calling again.
  SystemFacts facts() {
    LinuxSystemFacts source(root_.root(), [this](const std::string& mount_point) {
      queried_.push_back(mount_point);
      const auto found = space_.find(mount_point);
      // A mount point without an entry in space_ gets the default DriveSpace, which stands for
      // unknown and shows up as -1 for both sizes.
      return found == space_.end() ? DriveSpace{} : found->second;
    });
    return source.facts();
  }

  FakeRoot root_;
  // /backup is mounted in the fixture but left out here on purpose, to cover a drive whose space
  // cannot be read.
  std::map<std::string, DriveSpace> space_ = {{"/", {10 * kGB, 100 * kGB}},
                                              {"/home zone", {5 * kGB, 400 * kGB}}};
  std::vector<std::string> queried_;
};

TEST_F(LinuxSystemFactsTest, AllFacts) {
  SystemFacts expected;
  expected.version_text = "Debian GNU/Linux 12 (bookworm), Linux 6.1";
  expected.cpu_name = "AMD Ryzen 9 7950X 16-Core Processor with a name ";  // cut at 48
  expected.cpu_vendor = "AMD";
  // cpuinfo_max_freq is in kHz: 4499000 is 4499 MHz, normalised to 4500. It takes precedence over
  // the 2096 MHz in cpuinfo.
  expected.mhz = 4500;
  expected.memory_bytes = 8 * kGB;
  expected.drives = {
      {"/", 10 * kGB, 100 * kGB}, {"/backup", -1, -1}, {"/home zone", 5 * kGB, 400 * kGB}};
  EXPECT_EQ(facts(), expected);
  EXPECT_EQ(expected.cpu_name.size(), 48u);
  EXPECT_THAT(queried_, ElementsAre("/", "/backup", "/home zone"));
}

// Each fact has a second source, tried when the first is gone. The second half removes those too,
// and the facts become empty or 0 instead of failing.
TEST_F(LinuxSystemFactsTest, FallbacksWhenFilesAreMissing) {
  root_.remove("/sys/devices/system/cpu");
  root_.remove("/sys/devices/system/memory");
  root_.remove("/etc/os-release");
  root_.write("/usr/lib/os-release", "PRETTY_NAME=\"Fedora Linux 40\"\n");
  SystemFacts got = facts();
  EXPECT_EQ(got.mhz, 2100u);                // cpu MHz 2096.003
  EXPECT_EQ(got.memory_bytes, 7936 * kMB);  // MemTotal rounded up to 128 MB
  EXPECT_EQ(got.version_text, "Fedora Linux 40, Linux 6.1");

  root_.remove("/usr/lib/os-release");
  root_.remove("/proc/cpuinfo");
  // A block size with no online blocks would multiply to 0 bytes, so MemTotal must still be used.
  root_.write("/sys/devices/system/memory/block_size_bytes", "8000000\n");  // but no blocks
  got = facts();
  EXPECT_EQ(got.version_text, "Linux 6.1");
  EXPECT_EQ(got.cpu_name, "");
  EXPECT_EQ(got.cpu_vendor, "");
  EXPECT_EQ(got.mhz, 0u);
  EXPECT_EQ(got.memory_bytes, 7936 * kMB);
  EXPECT_FALSE(got.kind.has_value());
}

// Names reach the facts in Windows-1250, where the two UTF-8 bytes C5 BC become the single byte
// BF. The space query must get the undecorated UTF-8 name, since a converted one would not match
// the folder on disk.
TEST_F(LinuxSystemFactsTest, MakersAndNonAsciiNames) {
  root_.write("/proc/cpuinfo", "vendor_id\t: GenuineIntel\nmodel name\t: Procesor \xC5\xBC\n");
  root_.write("/proc/self/mountinfo", "27 1 8:2 / /mnt/dysk\\040\xC5\xBC rw - ext4 /dev/sda2 rw\n");
  const SystemFacts got = facts();
  EXPECT_EQ(got.cpu_vendor, "Intel");
  EXPECT_EQ(got.cpu_name, "Procesor \xBF");  // Windows-1250
  ASSERT_EQ(got.drives.size(), 1u);
  EXPECT_EQ(got.drives[0].name, "/mnt/dysk \xBF");
  EXPECT_THAT(queried_, ElementsAre("/mnt/dysk \xC5\xBC"));  // asked in the file system's bytes

  // A maker without a known short name is cut to 10 characters.
  root_.write("/proc/cpuinfo", "vendor_id\t: SomeVendorLongName\n");
  EXPECT_EQ(facts().cpu_vendor, "SomeVendor");
}

// A sysfs tree with a disk of each kind: fixed on SATA and NVMe, a USB stick, a disk whose
// medium is removable, and a USB disk seen through a device-mapper name.
class RemovableDrives : public LinuxSystemFactsTest {
 protected:
  RemovableDrives() {
    const std::string pci = "/sys/devices/pci0000:00";
    // Writes the device's folder with its removable flag, then links it under /sys/class/block.
    // The link climbs two levels to /sys, so it resolves inside the fake root.
    const auto device = [&](const std::string& name, const std::string& folder,
                            const std::string& removable) {
      root_.write(pci + folder + "/removable", removable + "\n");
      root_.link("/sys/class/block/" + name, "../../devices/pci0000:00" + folder);
    };
    device("sda", "/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "0");
    device("sda2", "/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2", "0");
    // Partitions have no removable file in sysfs, so the answer for sda2 has to come from the disk
    // folder above it. The same holds for sdc1 below, whose disk says 1.
    root_.remove(pci + "/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2/removable");
    // The flag says 0 here, as USB disks often report, so only the usb2 part of the path shows
    // that the disk can be unplugged.
    device("sdb1", "/0000:00:14.0/usb2/2-1/2-1:1.0/host4/target4:0:0/4:0:0:0/block/sdb/sdb1", "0");
    device("sdc", "/0000:00:1c.0/0000:02:00.0/host5/target5:0:0/5:0:0:0/block/sdc", "1");
    device("sdc1", "/0000:00:1c.0/0000:02:00.0/host5/target5:0:0/5:0:0:0/block/sdc/sdc1", "0");
    root_.remove(pci +
                 "/0000:00:1c.0/0000:02:00.0/host5/target5:0:0/5:0:0:0/block/sdc/sdc1/removable");
    device("nvme0n1p1", "/0000:00:1d.0/0000:03:00.0/nvme/nvme0/nvme0n1/nvme0n1p1", "0");
    // Reachable by device number alone, for a mount whose /dev name leads nowhere. The folder it
    // points to is created by the next call.
    root_.link("/sys/dev/block/254:0",
               "../../devices/pci0000:00/0000:00:14.0/usb3/3-2/3-2:1.0/"
               "host6/target6:0:0/6:0:0:0/block/sdd/dm-0");
    device("dm-0", "/0000:00:14.0/usb3/3-2/3-2:1.0/host6/target6:0:0/6:0:0:0/block/sdd/dm-0", "0");
    root_.write("/dev/dm-0", "");
    root_.write("/dev/mapper/control", "");
    // A relative link, so that following it stays in the fake root and ends at dm-0, the name
    // sysfs knows.
    fs::create_symlink("../dm-0", root_.root() + "/dev/mapper/usb-data");
  }
};

// A device is looked up by name or by number, whichever leads to a sysfs folder. With neither, it
// counts as fixed, so an unknown disk stays in the list.
TEST_F(RemovableDrives, SticksCardsAndUsbDisksAreNotFixed) {
  const std::pair<BlockMount, bool> cases[] = {
      {{"/", "/dev/sda2", "8:2"}, false},
      {{"/media/stick", "/dev/sdb1", "8:17"}, true},
      {{"/media/card", "/dev/sdc1", "8:33"}, true},
      {{"/media/whole", "/dev/sdc", "8:32"}, true},
      {{"/data", "/dev/nvme0n1p1", "259:1"}, false},
      {{"/media/usb-lvm", "/dev/mapper/usb-data", "0:60"}, true},  // btrfs: no real number
      {{"/media/by-number", "/dev/gone", "254:0"}, true},
      {{"/unknown", "/dev/sdz9", "8:999"}, false},  // no sysfs entry
  };
  for (const auto& [mount, removable] : cases) {
    EXPECT_EQ(is_removable_device(root_.root(), mount), removable) << mount;
  }
}

TEST_F(RemovableDrives, LeftOutOfTheDriveList) {
  root_.write("/proc/self/mountinfo",
              "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
              "50 27 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
              "51 27 8:33 / /media/card rw - exfat /dev/sdc1 rw\n"
              "52 27 259:1 / /data rw - xfs /dev/nvme0n1p1 rw\n"
              "53 27 0:60 / /media/usb-lvm rw - btrfs /dev/mapper/usb-data rw\n");
  space_["/data"] = {kGB, 2 * kGB};
  EXPECT_EQ(facts().drives,
            (std::vector<SystemFacts::Drive>{{"/", 10 * kGB, 100 * kGB}, {"/data", kGB, 2 * kGB}}));
  // Removable drives are dropped before their space is asked for, so the callback never hears of
  // them.
  EXPECT_THAT(queried_, ElementsAre("/", "/data"));
}

// Runs on whatever computer builds the tests, so it checks limits and presence, not exact values.
TEST(LinuxSystemFactsOfThisComputer, PlausibleFacts) {
  const SystemFacts facts = LinuxSystemFacts().facts();
  EXPECT_FALSE(facts.kind.has_value());
  EXPECT_NE(facts.version_text.find("Linux"), std::string::npos) << facts;
  EXPECT_GT(facts.memory_bytes, 0u) << facts;
  EXPECT_LE(facts.cpu_name.size(), 48u);
  EXPECT_LE(facts.cpu_vendor.size(), 10u);
}

TEST(StatvfsSpace, RealAndMissingFolders) {
  const DriveSpace root = statvfs_space("/");
  // The unknown value is negative, so a free size of 0 or more shows that the query succeeded.
  EXPECT_GE(root.free, 0);
  EXPECT_GE(root.total, root.free);
  EXPECT_EQ(statvfs_space("/no/such/folder/anywhere"), DriveSpace{});
}

}  // namespace
}  // namespace cdmenu::platform
