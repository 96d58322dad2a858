#pragma once
// Opening with the shell on Linux: a file, a folder or an
// address goes to the desktop's default application, which is not waited for.
//
// The opener is given file system paths and URIs only; turning the program's Windows-1250
// disc paths into those is the Launcher's job (launcher.hpp). It never passes a text that
// could read as an option: a path is made absolute (it begins with "/") and a URI begins with
// its scheme. Nothing passes through a shell.

#include <string>
#include <string_view>

namespace cdmenu::platform {

// Whether the text is a URI with a scheme: letters, digits, "+", "-" or "." after a first
// letter, then ":", the scheme at least two characters long (so "C:\x" is not a URI).
bool looks_like_uri(std::string_view text);

class Opener {
 public:
  virtual ~Opener() = default;
  // Hands an absolute file system path or a URI to the desktop's default application, with
  // `directory` (a file system path, may be empty) as its working folder. Returns whether
  // the helper program was started; what it then does is its own business.
  virtual bool open(const std::string& target, const std::string& directory) = 0;
};

// The desktop's opener: `xdg-open TARGET`, or `gio open TARGET` where xdg-open is not
// installed, started with posix semantics (no shell), not waited for, reaped.
class DesktopOpener : public Opener {
 public:
  bool open(const std::string& target, const std::string& directory) override;
};

}  // namespace cdmenu::platform
