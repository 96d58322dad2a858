#pragma once
// What keeps the page view a sandbox for the disc's pages, as plain functions tested without
// a screen: the content policy every page and every file of our scheme carries, and the
// opening of the files our scheme serves.
//
// - The policy lets a page load only URLs of our scheme (and pictures and fonts written into
//   the page as data: URLs); every network scheme and file:// are refused by the web engine
//   itself, whatever attribute, style or element names them. The page's own scripts, plug-ins
//   and media never load.
// - A served file must lie inside the disc root once "..", symbolic links and letter case are
//   resolved, be a regular file (a FIFO would block for ever) and be no larger than a page
//   can use. It is opened once, without blocking, and handed over as a file descriptor for the
//   web engine to read as a stream.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace cdmenu::gui {

// The Content-Security-Policy of every page and every response of our scheme.
std::string_view page_content_policy();
// The policy as a <meta> element for the head of a page (put first, before any <base>).
std::string content_policy_meta();

// The largest file our scheme serves: pictures and other files, and pages (which are read
// whole to be rewritten).
inline constexpr std::int64_t kMaxServedFileBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t kMaxServedPageBytes = std::int64_t{16} << 20;

enum class ServeRefusal {
  None,
  Missing,      // nothing there, or it cannot be opened
  OutsideDisc,  // it resolves outside the disc root
  NotRegular,   // a folder, a FIFO, a device
  TooLarge,     // larger than the bound
};

std::ostream& operator<<(std::ostream& out, ServeRefusal refusal);

// An open file to serve; fd is -1 when refused. The holder closes fd (or hands it on).
struct ServedFile {
  int fd = -1;
  std::int64_t size = 0;
  ServeRefusal refusal = ServeRefusal::None;
};

// Opens the file at fs_path (a path of this file system, already resolved from a program path)
// for serving, when it lies inside the disc at disc_root and is a regular file of at most
// max_bytes. The descriptor is blocking, read-only and closed on exec. Where the file lies is
// asked again as it is opened (platform/real_paths.hpp, as the disc's own paths are held), and
// the open follows no link: a folder or link changed since the path was resolved is caught.
ServedFile open_served_file(const std::string& disc_root, const std::string& fs_path,
                            std::int64_t max_bytes);

}  // namespace cdmenu::gui
