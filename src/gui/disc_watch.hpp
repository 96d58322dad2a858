#pragma once
// The editor's preview: `cdmenu --watch` keeps the menu open on the disc being made, loads it
// again whenever its files are saved, and prints the disc check's findings after each load.

#include <functional>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "platform/disc_fs.hpp"

typedef struct _GFileMonitor GFileMonitor;

namespace cdmenu::gui {

class MainFrame;
class WxPlatform;

// The folders a menu reads on a disc: its own folder, the archive's, and every program folder
// the catalogue names that exists; file-system paths, each once.
std::vector<std::string> watched_folders(const platform::DiscFs& disc,
                                         const std::vector<catalogue::kategoria>& categories);

// Calls back once the watched folders have been quiet for a moment after a change, so that
// an editor's save (often a write, a rename and a second write) is one reload.
class FolderWatch {
 public:
  explicit FolderWatch(std::function<void()> settled);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches exactly these folders from now on.
  void watch(const std::vector<std::string>& folders);

  // Used by the C callbacks.
  void changed();
  void quiet();

 private:
  void stop_timer();
  std::function<void()> settled_;
  std::vector<GFileMonitor*> monitors_;
  unsigned timer_ = 0;
};

// Reloads the window after each settled change and says how the disc stands: a fault bar
// in the window while the disc does not load, the check's findings on the standard output,
// and their count in the caption.
class Preview {
 public:
  Preview(MainFrame& frame, WxPlatform& platform, const platform::DiscFs& disc);
  // Prints the first findings and starts watching.
  void start();

 private:
  void reload();
  void report(const app::ReloadOutcome& outcome);
  void print_findings();

  MainFrame& frame_;
  WxPlatform& platform_;
  const platform::DiscFs& disc_;
  FolderWatch watch_;
};

}  // namespace cdmenu::gui
