#pragma once
// The main window `Form1` (Parts 1.1, 1.2, 3.5): a wxFrame holding the controls of the design
// table, which forwards every toolkit event to TForm1's handler and draws what TForm1 asks
// for (through WxPlatform). It holds no behaviour of its own.

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/controls.hpp"
#include "app/form1.hpp"
#include "gui/boxes.hpp"
#include "gui/page_view.hpp"
#include "gui/widgets.hpp"
#include "text/errors.hpp"

class wxNativeWindow;

namespace cdmenu::gui {

class MainFrame : public wxFrame {
 public:
  // `page_view` is the main window's page view `infopanel`, made (and warmed up) before.
  MainFrame(const platform::DiscFs& disc, std::unique_ptr<PageView> page_view);
  ~MainFrame() override;

  // From now on the toolkit's events go to the form (nullptr: to nobody).
  void attach(app::TForm1* form);
  app::TForm1* form() const { return form_; }
  // The keyboard's focus reached one of the controls of the focus order.
  void focus_reached(app::Control control);
  // Called when the window has closed (after FormClose), before it is destroyed.
  std::function<void()> on_closed;

  // Runs a handler of TForm1 at the event boundary: an error ends the handler and is shown
  // in the error box; the program goes on.
  template <class F>
  void handle(F&& f) {
    if (form_ == nullptr) return;
    try {
      f(*form_);
    } catch (const cdmenu::Error& e) {
      show_error_box(this, e.text());
    } catch (const std::exception& e) {
      show_error_box(this, e.what());
    }
  }
  // The same, after the event being handled now (a web engine callback) has returned.
  template <class F>
  void handle_later(F f) {
    CallAfter([this, f = std::move(f)]() mutable { handle(f); });
  }

  wxWindow* control(app::Control c) const { return controls_[static_cast<std::size_t>(c)]; }
  PaintBoxControl* paint_box(app::Control c) const;
  LabelControl* label(app::Control c) const;
  PageView& page_view() { return *page_view_; }
  wxTextCtrl* search_edit() const { return szukaj_edit_; }
  wxComboBox* licence_box() const { return szukaj_status_; }
  ImageControl* search_button() const { return szukaj_button_; }
  wxScrollBar* scroll_bar() const { return skrollisty_; }
  // The scroll position last set or reported (events with the same position are dropped).
  int last_scroll_position = 0;
  // Opens the "Kopiuj" menu at the pointer.
  void open_popup_menu();
  // Shows the window for the first time, with the layout for its size.
  void show_first_time();
  // The names screen readers read for the category bar, the program list and the title
  // panel follow what they show.
  void update_accessible_names();
  // A bar across the top of the window naming why the disc does not load (the preview).
  void show_fault_bar(const std::string& fault);
  void hide_fault_bar();

  // Turns the list by whole notches of the wheel; a fine wheel adds up to notches.
  void turn_wheel(int rotation, int per_notch);

 private:
  void connect_page_view();
  void prepare_accessible_names();
  void create_controls();
  void name_controls();
  void bind_events();
  void bind_keyboard();
  void on_size(wxSizeEvent& event);
  void on_close(wxCloseEvent& event);
  void on_page_shown();
  void bring_into_sight_when_drawn();
  void record_shown();

  const platform::DiscFs& disc_;
  app::TForm1* form_ = nullptr;
  std::array<wxWindow*, app::kControlCount> controls_{};
  wxWindow* zamaska_ = nullptr;
  wxWindow* dol_ = nullptr;
  wxTextCtrl* szukaj_edit_ = nullptr;
  wxComboBox* szukaj_status_ = nullptr;
  ImageControl* szukaj_button_ = nullptr;
  wxScrollBar* skrollisty_ = nullptr;
  std::unique_ptr<PageView> page_view_;
  wxNativeWindow* infopanel_ = nullptr;
  bool move_pending_ = false;
  bool first_page_shown_ = false;
  // The first showing waits out of sight for the first page, at most kShowBoundMs.
  static constexpr int kShowBoundMs = 4000;
  static constexpr int kShowPollMs = 20;
  static constexpr int kOutOfSight = -30000;
  wxTimer show_poll_;
  wxTimer shown_bound_;
  std::chrono::steady_clock::time_point waiting_since_;
  wxPoint home_;
  bool drawn_in_sight_ = false;
  bool shown_ = false;
  bool links_when_shown_ = false;
  wxSize handled_size_;
  wxWindow* fault_bar_ = nullptr;
  // The wheel's turn not yet a whole notch.
  int wheel_rotation_ = 0;
  std::array<std::string, app::kControlCount> link_captions_;  // UTF-8, by control
};

}  // namespace cdmenu::gui
