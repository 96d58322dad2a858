// cdmenu: the program entry. The current directory is the disc root; the one option,
// --watch, keeps the menu open as the editor's preview of the disc. Sets the application title "CD
// menu", creates the main window and runs the event loop until the main window has closed.

#include <wx/app.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/form1.hpp"
#include "gui/boxes.hpp"
#include "gui/disc_watch.hpp"
#include "gui/fonts.hpp"
#include "gui/main_frame.hpp"
#include "gui/trace.hpp"
#include "gui/wx_platform.hpp"
#include "platform/cd_root.hpp"
#include "platform/disc_fs.hpp"
#include "platform/process_memory.hpp"
#include "text/errors.hpp"

namespace cdmenu::gui {

// Set from the command line before the toolkit starts.
bool watch_requested = false;

class App : public wxApp {
 public:
  bool OnInit() override {
    // A failed check inside wx is the program's fault, not the user's business: it is
    // written to the standard error, never shown in a box.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
      std::fprintf(stderr, "cdmenu: wx check failed: %s:%d %s: %s %s\n",
                   static_cast<const char*>(file.utf8_str()), line,
                   static_cast<const char*>(func.utf8_str()),
                   static_cast<const char*>(cond.utf8_str()),
                   static_cast<const char*>(msg.utf8_str()));
    });
    // wxApp::OnInit, which parses the command line, is not called: main() has read it.
    SetAppName("cdmenu");
    SetAppDisplayName(kApplicationTitle);
    // GTK has set the user's locale; the program's own number formatting uses the locale's
    // separators explicitly (number_separators), so C functions keep the "C" numbers.
    std::setlocale(LC_NUMERIC, "C");
    install_compact_style();
    Trace::instance().write(
        "start", {{"epoch_ns", static_cast<std::int64_t>(
                                   std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count())}});

    try {
      cd_root_ = platform::current_cd_root();
      disc_ = std::make_unique<platform::DiscFs>(cd_root_);
      // The page view first, and its web engine started at once: the engine's processes
      // start (they take the longest) while the window and its first page are built.
      page_view_ = std::make_unique<PageView>(PageViewKind::Info, *disc_, PageEvents{});
      page_view_->prewarm();
    } catch (const cdmenu::Error& e) {
      return fail(e.text());
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    if (!make_frame()) return false;
    // The main window is built once the event loop runs, so that the engine's first steps
    // (answered through the loop) are not held up by it.
    CallAfter([this] { build(); });
    return true;
  }

  bool make_frame() {
    try {
      frame_ = new MainFrame(*disc_, std::move(page_view_));
      platform_ = std::make_unique<WxPlatform>(*frame_, *disc_);
    } catch (const cdmenu::Error& e) {
      return fail(e.text());
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    return true;
  }

  int OnExit() override {
    preview_.reset();
    form_.reset();
    platform_.reset();
    Trace::instance().write("end");
    return wxApp::OnExit();
  }

 private:
  // The main window is constructed, then shown.
  void build() {
    if (built_ || frame_ == nullptr) return;
    built_ = true;
    try {
      form_ = std::make_unique<app::TForm1>(*platform_, cd_root_);
    } catch (const cdmenu::Error& e) {
      fail(e.text());
      return;
    } catch (const std::exception& e) {
      fail(e.what());
      return;
    }
    frame_->attach(form_.get());
    platform_->form_attached();
    frame_->on_closed = [this] {
      preview_.reset();
      form_.reset();
    };
    frame_->show_first_time();
    if (watch_requested) {
      preview_ = std::make_unique<Preview>(*frame_, *platform_, *disc_);
      preview_->start();
    }
  }

  // A failed start: the error box, then the end.
  bool fail(const std::string& text) {
    show_error_box(nullptr, text);
    form_.reset();
    if (frame_ != nullptr) frame_->Destroy();  // the last window: the event loop ends
    frame_ = nullptr;
    return false;
  }

  bool built_ = false;
  std::unique_ptr<PageView> page_view_;

  std::string cd_root_;
  std::unique_ptr<platform::DiscFs> disc_;
  MainFrame* frame_ = nullptr;
  std::unique_ptr<WxPlatform> platform_;
  std::unique_ptr<app::TForm1> form_;
  std::unique_ptr<Preview> preview_;
};

// The menu writes nothing to the reader's files. Mesa keeps compiled shaders under the
// user's cache folder (found through the password database, not only HOME), for this
// process and for the web engine's processes, which inherit the environment; so the cache is
// switched off before the toolkit starts.
//
// The web engine starts GStreamer to decide whether it can show a file (a frame of a binary
// file, say), even with media off; GStreamer then scans its plug-ins and keeps what it found in
// a registry under the user's cache folder. The view plays no media, so GStreamer is given no
// plug-in folders (nothing to scan, so nothing to keep) and a registry path under a file,
// where nothing can ever be written.
void keep_caches_off_the_disk() {
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
  setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "", 1);
  setenv("GST_PLUGIN_PATH_1_0", "", 1);
  setenv("GST_REGISTRY_1_0", "/dev/null/gstreamer-registry.bin", 1);
  setenv("GST_REGISTRY_UPDATE", "no", 1);
}

}  // namespace cdmenu::gui

wxIMPLEMENT_APP_NO_MAIN(cdmenu::gui::App);

// A reader's menu reads no command line; `--watch` is for the editor, and anything else is
// refused rather than ignored, so a mistyped option does not pass for the preview.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--watch") {
      cdmenu::gui::watch_requested = true;
    } else {
      std::fprintf(stderr, "cdmenu: unknown option %s\nusage: cdmenu [--watch]\n", argv[i]);
      return 2;
    }
  }
  cdmenu::gui::keep_caches_off_the_disk();
  cdmenu::platform::keep_freed_memory_for_reuse();
  int no_arguments = 1;
  return wxEntry(no_arguments, argv);
}
