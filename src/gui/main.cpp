// cdmenu: the program entry (Part 1.1). No command line; the current directory is the disc
// root. Sets the application title "CD menu", creates the main window and runs the event
// loop until the main window has closed.

#include <wx/app.h>

#include <clocale>
#include <memory>

#include "app/form1.hpp"
#include "gui/boxes.hpp"
#include "gui/fonts.hpp"
#include "gui/main_frame.hpp"
#include "gui/trace.hpp"
#include "gui/wx_platform.hpp"
#include "platform/cd_root.hpp"
#include "platform/disc_fs.hpp"
#include "text/errors.hpp"

namespace cdmenu::gui {

class App : public wxApp {
 public:
  bool OnInit() override {
    // The command line is not read (so wxApp::OnInit, which parses it, is not called).
    SetAppName("cdmenu");
    SetAppDisplayName(kApplicationTitle);
    // GTK has set the user's locale; the program's own number formatting uses the locale's
    // separators explicitly (number_separators), so C functions keep the "C" numbers.
    std::setlocale(LC_NUMERIC, "C");
    install_compact_style();
    Trace::instance().write("start");

    try {
      cd_root_ = platform::current_cd_root();
      disc_ = std::make_unique<platform::DiscFs>(cd_root_);
      frame_ = new MainFrame(*disc_);
      platform_ = std::make_unique<WxPlatform>(*frame_, *disc_);
      form_ = std::make_unique<app::TForm1>(*platform_, cd_root_);
    } catch (const cdmenu::Error& e) {
      return fail(e.text());
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    frame_->attach(form_.get());
    frame_->on_closed = [this] { form_.reset(); };
    frame_->show_first_time();
    return true;
  }

  int OnExit() override {
    form_.reset();
    platform_.reset();
    Trace::instance().write("end");
    return wxApp::OnExit();
  }

 private:
  // A failed start: the error box, then the end (Part 1.1, program entry step 4).
  bool fail(const std::string& text) {
    show_error_box(nullptr, text);
    form_.reset();
    if (frame_ != nullptr) frame_->Destroy();
    frame_ = nullptr;
    return false;
  }

  std::string cd_root_;
  std::unique_ptr<platform::DiscFs> disc_;
  MainFrame* frame_ = nullptr;
  std::unique_ptr<WxPlatform> platform_;
  std::unique_ptr<app::TForm1> form_;
};

}  // namespace cdmenu::gui

wxIMPLEMENT_APP(cdmenu::gui::App);
