/*
 * Starts xdg-open, or else gio, on a path or URI, and turns the helper's exit status into the
 * caller's answer when a watch is there to collect it.
 */
#include "platform/opener.hpp"

#include <sys/wait.h>

#include <cctype>
#include <vector>

#include "platform/launcher.hpp"

namespace cdmenu::platform {

bool looks_like_uri(std::string_view text) {
  std::size_t i = 0;
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ':') break;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    ++i;
  }
  // Without a colon i reaches the end of the text; "C:\x" stops at i = 1 and is refused, "http:"
  // at 4 is accepted.
  return i < text.size() && i >= 2;
}

bool opener_failed(int wait_status) {
  // A helper ended by a signal has no exit status and does not count as failed.
  if (!WIFEXITED(wait_status)) return false;
  const int status = WEXITSTATUS(wait_status);
  return status >= 2 && status <= 4;
}

bool DesktopOpener::open(const std::string& target, const std::string& directory, Answer answer) {
  // Only an absolute path or a URI: neither can be taken for an option.
  if (target.empty() || (target[0] != '/' && !looks_like_uri(target))) return false;
  std::vector<std::string> argv;
  if (auto xdg_open = find_program("xdg-open")) {
    argv = {*xdg_open, target};
  } else if (auto gio = find_program("gio")) {
    argv = {*gio, "open", "--", target};
  } else {
    return false;
  }
  if (!watch_ || !answer) return spawn_detached(argv, directory);
  const pid_t child = spawn_child(argv, directory);
  // When no child starts, the answer is never called; the return value alone tells the caller.
  if (child < 0) return false;
  watch_(child,
         [answer = std::move(answer)](int wait_status) { answer(!opener_failed(wait_status)); });
  return true;
}

}  // namespace cdmenu::platform
