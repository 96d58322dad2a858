#include "gui/page_sandbox.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "pages/page_loads.hpp"
#include "platform/real_paths.hpp"

namespace cdmenu::gui {

std::string_view page_content_policy() {
  // default-src covers every kind of load not named here (frames, style sheets, @import,
  // preloads, prefetches, fonts, objects, media, connections); pictures may also be data:
  // URLs (the view's own scroll bar arrows are). Inline styles stay: pages are made of them.
  // The same rule as pages::page_load, which the editors' check reads pages by.
  static const std::string policy = [] {
    const std::string ours = std::string(pages::kPageScheme) + ":";
    return "default-src " + ours + "; img-src " + ours + " data:; font-src " + ours +
           " data:; style-src " + ours + " 'unsafe-inline'; script-src 'none'; " +
           "object-src 'none'; media-src 'none'; base-uri " + ours;
  }();
  return policy;
}

std::string content_policy_meta() {
  return "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
         std::string(page_content_policy()) + "\">";
}

std::ostream& operator<<(std::ostream& out, ServeRefusal refusal) {
  static constexpr const char* kNames[] = {"None", "Missing", "OutsideDisc", "NotRegular",
                                           "TooLarge"};
  return out << kNames[static_cast<int>(refusal)];
}

namespace {

ServedFile refused(ServeRefusal why) {
  ServedFile file;
  file.refusal = why;
  return file;
}

}  // namespace

ServedFile open_served_file(const std::string& disc_root, const std::string& fs_path,
                            std::int64_t max_bytes) {
  const std::string root = platform::real_path(disc_root.empty() ? "/" : disc_root);
  const std::string target = platform::real_path(fs_path);
  if (root.empty() || target.empty()) return refused(ServeRefusal::Missing);
  if (!platform::lies_inside(target, root)) return refused(ServeRefusal::OutsideDisc);
  // The real path has no links left; O_NOFOLLOW keeps a link put in its place since then
  // from being followed, and O_NONBLOCK keeps a FIFO from blocking before it is refused.
  const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return refused(ServeRefusal::Missing);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return refused(ServeRefusal::NotRegular);
  }
  if (st.st_size > max_bytes) {
    close(fd);
    return refused(ServeRefusal::TooLarge);
  }
  // Reads of a regular file never block for long; the stream reads it as a plain file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ServedFile file;
  file.fd = fd;
  file.size = st.st_size;
  return file;
}

}  // namespace cdmenu::gui
