#pragma once
// Opening with the shell on Linux: a file, a folder or an
// address goes to the desktop's default application, which is not waited for.
//
// The opener is given file system paths and URIs only; turning the program's Windows-1250
// disc paths into those is the Launcher's job (launcher.hpp). It never passes a text that
// could read as an option: a path is made absolute (it begins with "/") and a URI begins with
// its scheme. Nothing passes through a shell.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace cdmenu::platform {

// Whether the text is a URI with a scheme: letters, digits, "+", "-" or "." after a first
// letter, then ":", the scheme at least two characters long (so "C:\x" is not a URI).
bool looks_like_uri(std::string_view text);

class Opener {
 public:
  // The opener's answer, given later (from the event loop, never from inside open()):
  // whether it opened the target.
  using Answer = std::function<void(bool opened)>;

  virtual ~Opener() = default;
  // Hands an absolute file system path or a URI to the desktop's default application, with
  // `directory` (a file system path, may be empty) as its working folder. Returns whether
  // the helper program was started; `answer` (may be empty) later says whether it opened the
  // target.
  virtual bool open(const std::string& target, const std::string& directory, Answer answer) = 0;
};

// Whether the exit status of xdg-open or gio open says that it could not open the target:
// xdg-open ends with 2 (no such file), 3 (no program for it) or 4 (the program failed), gio
// with 2. Other statuses come from a program that replaced xdg-open and has already run.
bool opener_failed(int wait_status);

// Watches a child process from the event loop, reaps it and hands its wait status to the
// callback there. The front end supplies it (it owns the event loop).
using ChildWatch = std::function<void(pid_t child, std::function<void(int wait_status)> done)>;

// The desktop's opener: `xdg-open TARGET`, or `gio open TARGET` where xdg-open is not
// installed, started with posix semantics (no shell). With a ChildWatch its exit status is
// awaited without blocking and becomes the answer; without one it is not waited for.
class DesktopOpener : public Opener {
 public:
  explicit DesktopOpener(ChildWatch watch = {}) : watch_(std::move(watch)) {}
  bool open(const std::string& target, const std::string& directory, Answer answer) override;

 private:
  ChildWatch watch_;
};

}  // namespace cdmenu::platform
