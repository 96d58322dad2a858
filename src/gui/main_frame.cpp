#include "gui/main_frame.hpp"

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/nativewin.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <chrono>

#include "gui/accessibility.hpp"
#include "gui/fonts.hpp"
#include "gui/form_names.hpp"
#include "gui/trace.hpp"
#include "text/cp1250.hpp"
#include "text/json_quote.hpp"

namespace cdmenu::gui {

using app::Control;

namespace {

const wxColour kStripGrey(0x5B, 0x5B, 0x5B);
const wxColour kLabelGrey(0xAA, 0xAA, 0xAA);
constexpr int kKopiuj = wxID_HIGHEST + 1;

bool is_label(Control c) {
  for (Control l : app::kLinkLabels) {
    if (l == c) return true;
  }
  return c == Control::Label1 || c == Control::Label2;
}

// The keys the window acts on, from wx's key codes (the keypad's too).
std::optional<app::Key> key_of(int code) {
  switch (code) {
    case WXK_TAB:
      return app::Key::Tab;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      return app::Key::Return;
    case WXK_ESCAPE:
      return app::Key::Escape;
    case WXK_SPACE:
      return app::Key::Space;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      return app::Key::PageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      return app::Key::PageDown;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      return app::Key::Home;
    case WXK_END:
    case WXK_NUMPAD_END:
      return app::Key::End;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      return app::Key::Left;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      return app::Key::Right;
    case WXK_UP:
    case WXK_NUMPAD_UP:
      return app::Key::Up;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      return app::Key::Down;
    default:
      return app::key_from_code(code);
  }
}

// The wheel over the list's scroll bar scrolls by rows as over the list; the bar's own step is
// kept for its arrows. A notch up is a positive turn, as wx counts it.
gboolean on_scroll_bar_wheel(GtkWidget*, GdkEvent* any, gpointer frame) {
  if (any->type != GDK_SCROLL) return FALSE;
  const GdkEventScroll* event = &any->scroll;
  constexpr int kPerNotch = 120;
  int rotation = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      rotation = kPerNotch;
      break;
    case GDK_SCROLL_DOWN:
      rotation = -kPerNotch;
      break;
    case GDK_SCROLL_SMOOTH:
      rotation = static_cast<int>(-event->delta_y * kPerNotch);
      break;
    default:
      return FALSE;
  }
  static_cast<MainFrame*>(frame)->turn_wheel(rotation, kPerNotch);
  return TRUE;
}

// The page view is a GTK widget of its own: its focus is reported from GTK.
gboolean on_page_view_focus_in(GtkWidget*, GdkEvent*, gpointer frame) {
  static_cast<MainFrame*>(frame)->focus_reached(Control::infopanel);
  return FALSE;
}

std::int64_t epoch_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

MainFrame::MainFrame(const platform::DiscFs& disc, std::unique_ptr<PageView> page_view)
    : wxFrame(nullptr, wxID_ANY, kApplicationTitle, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN),
      disc_(disc),
      page_view_(std::move(page_view)) {
  connect_page_view();
  SetOwnBackgroundColour(*wxWHITE);
  SetOwnFont(control_font(11, false, "MS Sans Serif"));
  SetClientSize(792, 569);
  // The least client area of the design (800 x 596 with the frame of the design's system).
  SetMinClientSize(wxSize(792, 569));
  prepare_accessible_names();
  create_controls();
  name_controls();
  bind_events();
}

MainFrame::~MainFrame() {
  form_ = nullptr;
  DestroyChildren();  // the page view's widget goes before the page view
}

void MainFrame::attach(app::TForm1* form) {
  form_ = form;
  update_accessible_names();
}

void MainFrame::focus_reached(Control control) {
  Trace::instance().write("focus", {{"control", app::control_name(control)}});
  handle([control](app::TForm1& f) { f.control_focused(control); });
}

PaintBoxControl* MainFrame::paint_box(Control c) const {
  switch (c) {
    case Control::logos:
    case Control::menukategorii:
    case Control::menupanel:
    case Control::tytulowypanel:
      return static_cast<PaintBoxControl*>(control(c));
    default:
      return nullptr;
  }
}

LabelControl* MainFrame::label(Control c) const {
  return is_label(c) ? static_cast<LabelControl*>(control(c)) : nullptr;
}

void MainFrame::connect_page_view() {
  PageEvents events;
  events.link = [this](const std::string& href) {
    Trace::instance().write("link", {{"href", href}});
    handle_later([href](app::TForm1& f) { f.infopanelHotSpotClick(href); });
  };
  events.submit = [this](const std::string& action, const std::vector<std::string>& fields) {
    if (Trace::instance().on()) {
      std::string list = "[";
      for (const std::string& f : fields)
        list += (list.size() > 1 ? "," : "") + text::json_quote(text::to_utf8(f));
      Trace::instance().write("submit", {{"action", action}, {"fields", Trace::Json{list + "]"}}});
    }
    handle_later([action, fields](app::TForm1& f) { f.infopanelFormSubmit(action, fields); });
  };
  events.key_up = [this](int key, bool ctrl, bool shift, bool alt) {
    Trace::instance().write("key_up",
                            {{"key", key}, {"ctrl", ctrl}, {"shift", shift}, {"alt", alt}});
    handle_later([=](app::TForm1& f) { f.infopanelKeyUp(key, app::Modifiers{ctrl, shift, alt}); });
  };
  events.right_click = [this] {
    Trace::instance().write("right_click");
    handle_later([](app::TForm1& f) { f.infopanelRightClick(); });
  };
  events.mouse_move = [this] {
    if (move_pending_) return;  // one move at a time is enough: the handler has no position
    move_pending_ = true;
    handle_later([this](app::TForm1& f) {
      move_pending_ = false;
      f.infopanelMouseMove();
    });
  };
  events.loaded = [this] { CallAfter([this] { on_page_shown(); }); };
  events.links = [this](const std::string& json) {
    const wxPoint origin = infopanel_->ClientToScreen(wxPoint(0, 0));
    Trace::instance().write("page_links",
                            {{"x", origin.x}, {"y", origin.y}, {"links", Trace::Json{json}}});
  };
  page_view_->set_events(std::move(events));
}

void MainFrame::create_controls() {
  auto set = [this](Control c, wxWindow* w) { controls_[static_cast<std::size_t>(c)] = w; };
  const wxFont label_font = pixel_font(12, true, "Arial");
  const wxFont edit_font = control_font(11, false, "Arial");

  // In the order of the design table; later windows lie over earlier ones.
  set(Control::logos, new PaintBoxControl(this, {0, 0}, {300, 40}));

  zamaska_ = new wxPanel(this, wxID_ANY, {352, 144}, {185, 41}, wxBORDER_NONE | wxTAB_TRAVERSAL);
  zamaska_->SetOwnBackgroundColour(kStripGrey);  // not for the edit and the combo box
  set(Control::zamaska, zamaska_);
  auto* label2 =
      new LabelControl(zamaska_, wxString::FromUTF8("nazwa:"), {312, 14}, {40, 15}, label_font);
  label2->set_text_colour(*wxWHITE);
  set(Control::Label2, label2);
  szukaj_edit_ =
      new wxTextCtrl(zamaska_, wxID_ANY, wxEmptyString, {360, 11}, {153, 22}, wxBORDER_SIMPLE);
  szukaj_edit_->SetFont(edit_font);
  set(Control::szukaj_edit, szukaj_edit_);
  auto* label1 =
      new LabelControl(zamaska_, wxString::FromUTF8("licencja:"), {536, 14}, {47, 15}, label_font);
  label1->set_text_colour(*wxWHITE);
  set(Control::Label1, label1);
  const wxString design_items[] = {wxString::FromUTF8("dowolna")};
  szukaj_status_ = new wxComboBox(zamaska_, wxID_ANY, wxEmptyString, {584, 11}, {113, 22}, 1,
                                  design_items, wxCB_DROPDOWN);
  szukaj_status_->SetFont(edit_font);
  set(Control::szukaj_status, szukaj_status_);
  szukaj_button_ = new ImageControl(zamaska_, {704, 12}, {78, 20});
  set(Control::szukaj_button, szukaj_button_);

  auto* bar = new PaintBoxControl(this, {0, 40}, {790, 33}, Focusable::Yes);
  bar->Hide();
  set(Control::menukategorii, bar);
  auto* list = new PaintBoxControl(this, {0, 73}, {190, 440}, Focusable::Yes);
  list->Hide();
  set(Control::menupanel, list);
  // The scroll bar in a window of its own, so that it lies over the program list.
  auto* holder = new wxWindow(this, wxID_ANY, {280, 152}, {16, 121}, wxBORDER_NONE);
  skrollisty_ = new wxScrollBar(holder, wxID_ANY, {0, 0}, {16, 121}, wxSB_VERTICAL);
  skrollisty_->SetScrollbar(0, 1, 101, 1);
  // The list's keys and the wheel scroll it; the bar itself is for the pointer.
  holder->DisableFocusFromKeyboard();
  skrollisty_->DisableFocusFromKeyboard();
  holder->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) { skrollisty_->SetSize(e.GetSize()); });
  holder->Hide();
  set(Control::skrollisty, holder);
  auto* title = new PaintBoxControl(this, {232, 80}, {553, 44}, Focusable::Yes);
  title->Hide();
  set(Control::tytulowypanel, title);

  infopanel_ = new wxNativeWindow(this, wxID_ANY, page_view_->widget());
  infopanel_->SetSize(252, 280, 500, 220);
  set(Control::infopanel, infopanel_);

  dol_ = new wxPanel(this, wxID_ANY, {480, 200}, {185, 41}, wxBORDER_NONE);
  dol_->SetOwnBackgroundColour(kStripGrey);
  set(Control::dol, dol_);
  struct LinkLabel {
    Control control;
    const char* caption;
    wxPoint pos;
    wxSize size;
  };
  const LinkLabel link_labels[] = {
      {Control::home_label, "strona startowa", {216, 544}, {91, 15}},
      {Control::archi_label, "archiwum cd", {384, 544}, {74, 15}},
      {Control::wwydaniu_label, "wydania archiwalne", {576, 544}, {113, 15}},
      {Control::redakcja_label, "redakcja", {656, 544}, {50, 15}},
      {Control::pomoc_label, "pomoc", {744, 544}, {39, 15}},
  };
  for (const LinkLabel& l : link_labels) {
    link_captions_[static_cast<std::size_t>(l.control)] = l.caption;
    auto* label = new LabelControl(dol_, wxString::FromUTF8(l.caption), l.pos, l.size, label_font,
                                   false, Focusable::Yes);
    label->set_text_colour(kLabelGrey);
    set(l.control, label);
  }
}

// The custom-drawn windows share one widget class; a window made for the purpose shows
// which, so that their widgets can tell screen readers what they show.
void MainFrame::prepare_accessible_names() {
  auto* probe = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(1, 1), wxBORDER_NONE);
  prepare_accessible_faces(probe->GetHandle());
  probe->Destroy();
}

// Every control that does something says what it is; the category bar, the program list and
// the title panel say what they show as it changes (update_accessible_names).
void MainFrame::name_controls() {
  set_accessible_name(szukaj_edit_->GetHandle(), "nazwa");
  set_accessible_name(szukaj_status_->GetHandle(), "licencja");
  set_accessible_face(szukaj_button_->GetHandle(), {"szukaj", AccessibleRole::PushButton, {}});
  set_accessible_face(control(Control::Label2)->GetHandle(), {"nazwa:", AccessibleRole::Label, {}});
  set_accessible_face(control(Control::Label1)->GetHandle(),
                      {"licencja:", AccessibleRole::Label, {}});
  for (Control l : app::kLinkLabels) {
    set_accessible_face(control(l)->GetHandle(),
                        {link_captions_[static_cast<std::size_t>(l)], AccessibleRole::Link, {}});
  }
  update_accessible_names();
}

void MainFrame::update_accessible_names() {
  FormFaces faces;
  if (form_ != nullptr) {
    faces = form_faces(*form_);
  } else {
    faces.bar = {"kategorie", AccessibleRole::List, {}};
    faces.list = {"programy", AccessibleRole::List, {}};
    faces.title = {"program", AccessibleRole::Panel, {}};
  }
  set_accessible_face(control(Control::menukategorii)->GetHandle(), faces.bar);
  set_accessible_face(control(Control::menupanel)->GetHandle(), faces.list);
  set_accessible_face(control(Control::tytulowypanel)->GetHandle(), faces.title);
}

void MainFrame::bind_events() {
  Bind(wxEVT_SIZE, &MainFrame::on_size, this);
  // The window moved to a screen of another scale: the paint boxes are drawn at the new one.
  Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& e) {
    e.Skip();
    handle([](app::TForm1& f) { f.FormScaleChange(); });
  });
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::on_close, this);

  // Presses: any button, a double click counting as a second press (as VCL's OnMouseDown).
  auto on_press = [](wxWindow* w, auto handler) {
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_LEFT_DCLICK,
                      wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DCLICK}) {
      w->Bind(type, [handler](wxMouseEvent& e) {
        show_focus_marks(false);
        handler(e);
        e.Skip();
      });
    }
  };

  // Pointer moves; entering a window counts as a move to where the pointer entered, as
  // Windows sends its controls (X sends only the crossing when the pointer jumps in).
  auto on_move = [](wxWindow* w, auto handler) {
    for (auto type : {wxEVT_MOTION, wxEVT_ENTER_WINDOW}) {
      w->Bind(type, [handler](wxMouseEvent& e) {
        handler(e);
        e.Skip();
      });
    }
  };
  on_move(this, [this](wxMouseEvent&) { handle([](app::TForm1& f) { f.FormMouseMove(); }); });
  on_move(control(Control::logos),
          [this](wxMouseEvent&) { handle([](app::TForm1& f) { f.logosMouseMove(); }); });
  on_move(control(Control::menukategorii), [this](wxMouseEvent& e) {
    handle([&](app::TForm1& f) { f.menukategoriiMouseMove(e.GetX(), e.GetY()); });
  });
  on_press(control(Control::menukategorii),
           [this](wxMouseEvent&) { handle([](app::TForm1& f) { f.menukategoriiMouseDown(); }); });
  on_move(control(Control::menupanel), [this](wxMouseEvent& e) {
    handle([&](app::TForm1& f) { f.menupanelMouseMove(e.GetX(), e.GetY()); });
  });
  on_press(control(Control::menupanel),
           [this](wxMouseEvent&) { handle([](app::TForm1& f) { f.menupanelMouseDown(); }); });
  on_move(control(Control::tytulowypanel),
          [this](wxMouseEvent&) { handle([](app::TForm1& f) { f.tytulowypanelMouseMove(); }); });
  on_press(control(Control::tytulowypanel), [this](wxMouseEvent& e) {
    handle([&](app::TForm1& f) { f.tytulowypanelMouseDown(e.GetX(), e.GetY()); });
  });

  for (Control l : app::kLinkLabels) {
    wxWindow* w = control(l);
    w->Bind(wxEVT_ENTER_WINDOW,
            [this, l](wxMouseEvent&) { handle([l](app::TForm1& f) { f.label_mouse_enter(l); }); });
    w->Bind(wxEVT_LEAVE_WINDOW,
            [this, l](wxMouseEvent&) { handle([l](app::TForm1& f) { f.label_mouse_leave(l); }); });
    on_press(w,
             [this, l](wxMouseEvent&) { handle([l](app::TForm1& f) { f.label_mouse_down(l); }); });
  }

  szukaj_button_->on_click = [this] { handle([](app::TForm1& f) { f.szukaj_buttonClick(); }); };

  bind_keyboard();

  // Every kind of scroll (line, page, thumb, ends) reports the new position.
  for (auto type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP,
                    wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
    skrollisty_->Bind(type, [this](wxScrollEvent& e) {
      const int position = e.GetPosition();
      if (position == last_scroll_position) return;
      last_scroll_position = position;
      handle([position](app::TForm1& f) { f.skrollistyScroll(position); });
    });
  }

  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { handle([](app::TForm1& f) { f.Kopiuj1Click(); }); },
      kKopiuj);
}

// Keys go to the form before the focused control sees them; a key the form does not use goes
// on to the control (typing in the search box, choosing in the licence box's list).
void MainFrame::bind_keyboard() {
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    const std::optional<app::Key> key = key_of(e.GetKeyCode());
    if (!key) {
      e.Skip();
      return;
    }
    show_focus_marks(true);
    const app::Modifiers modifiers{e.ControlDown(), e.ShiftDown(), e.AltDown()};
    app::KeyUse use = app::KeyUse::Passed;
    handle([&](app::TForm1& f) { use = f.key_down(*key, modifiers); });
    Trace::instance().write("key_down",
                            {{"key", app::key_name(*key)}, {"used", use == app::KeyUse::Used}});
    if (use == app::KeyUse::Passed) e.Skip();
  });

  for (Control c : app::kFocusOrder) {
    if (c == Control::infopanel) continue;
    control(c)->Bind(wxEVT_SET_FOCUS, [this, c](wxFocusEvent& e) {
      focus_reached(c);
      e.Skip();
    });
  }
  g_signal_connect(page_view_->widget(), "focus-in-event", G_CALLBACK(on_page_view_focus_in), this);
  for (wxWindow* w : {static_cast<wxWindow*>(szukaj_edit_), static_cast<wxWindow*>(szukaj_status_),
                      static_cast<wxWindow*>(szukaj_button_)}) {
    w->Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent& e) {
      show_focus_marks(false);
      e.Skip();
    });
  }
  // The licence box's text stays selected when the focus leaves it; nothing is highlighted in
  // a box the reader is not in.
  szukaj_status_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    szukaj_status_->SelectNone();
    e.Skip();
  });

  // The wheel over the list or its scroll bar scrolls by rows; a fine wheel adds up to notches.
  auto on_wheel = [this](wxMouseEvent& e) {
    if (e.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
    turn_wheel(e.GetWheelRotation(), e.GetWheelDelta() > 0 ? e.GetWheelDelta() : 120);
  };
  for (wxWindow* w : {control(Control::menupanel), control(Control::skrollisty)}) {
    w->Bind(wxEVT_MOUSEWHEEL, on_wheel);
  }
  // GTK's scroll bar takes the wheel itself (a few pixels a notch) before wx hears of it.
  g_signal_connect(skrollisty_->GetHandle(), "event", G_CALLBACK(on_scroll_bar_wheel), this);
}

void MainFrame::turn_wheel(int rotation, int per_notch) {
  wheel_rotation_ += rotation;
  const int notches = wheel_rotation_ / per_notch;
  wheel_rotation_ -= notches * per_notch;
  Trace::instance().write("wheel", {{"notches", notches}});
  if (notches != 0) handle([notches](app::TForm1& f) { f.menupanelMouseWheel(notches); });
}

void MainFrame::open_popup_menu() {
  wxMenu menu;
  menu.Append(kKopiuj, wxString::FromUTF8("Kopiuj"));
  PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void MainFrame::on_size(wxSizeEvent& event) {
  event.Skip(false);
  const wxSize size = GetClientSize();
  if (form_ == nullptr || size == handled_size_) return;
  // (wx keeps its idea of the size within the minimum; the window manager holds the window
  // itself to it through the size hints.)
  const wxSize least = GetMinClientSize();
  if (size.x < least.x || size.y < least.y) return;
  handled_size_ = size;
  handle([](app::TForm1& f) { f.FormResize(); });
}

void MainFrame::show_first_time() {
  CentreOnScreen();
  handled_size_ = GetClientSize();
  handle([](app::TForm1& f) { f.FormResize(); });
  // The window shows complete: it is first shown out of sight, where the web engine draws
  // the first page into it, and comes into sight once the page is drawn (or after a bound, if
  // the engine is slow to come up).
  home_ = GetPosition();
  Move(kOutOfSight, kOutOfSight);
  Show();
  waiting_since_ = std::chrono::steady_clock::now();
  show_poll_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { bring_into_sight_when_drawn(); });
  show_poll_.Start(kShowPollMs);
}

void MainFrame::bring_into_sight_when_drawn() {
  const bool drawn = !page_view_->loading() && page_view_->has_drawn();
  if (!drawn &&
      std::chrono::steady_clock::now() - waiting_since_ < std::chrono::milliseconds(kShowBoundMs)) {
    return;
  }
  show_poll_.Stop();
  Move(home_);
  // Once the window has been drawn where it belongs, it is shown.
  if (!drawn_in_sight_) {
    drawn_in_sight_ = true;
    // Only this handler goes after the first drawing: the frame has others on the same widget.
    using DrawHandler = gboolean (*)(GtkWidget*, cairo_t*, gpointer);
    static const DrawHandler on_first_draw = [](GtkWidget* w, cairo_t*,
                                                gpointer frame) -> gboolean {
      g_signal_handlers_disconnect_by_func(w, reinterpret_cast<gpointer>(on_first_draw), frame);
      auto* shown = static_cast<MainFrame*>(frame);
      shown->CallAfter([shown] { shown->record_shown(); });
      return FALSE;
    };
    g_signal_connect_after(page_view_->widget(), "draw", G_CALLBACK(on_first_draw), this);
  }
  gtk_widget_queue_draw(page_view_->widget());
  shown_bound_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { record_shown(); });
  shown_bound_.StartOnce(kShowBoundMs);
}

void MainFrame::record_shown() {
  shown_bound_.Stop();
  if (shown_) return;
  shown_ = true;
  const wxPoint origin = ClientToScreen(wxPoint(0, 0));
  Trace::instance().write("window", {{"x", origin.x},
                                     {"y", origin.y},
                                     {"width", GetClientSize().x},
                                     {"height", GetClientSize().y}});
  if (links_when_shown_) page_view_->request_links();
  links_when_shown_ = false;
}

void MainFrame::on_page_shown() {
  Trace& trace = Trace::instance();
  if (trace.on()) {
    trace.write("page_shown", {{"first", !first_page_shown_}, {"epoch_ns", epoch_ns()}});
    first_page_shown_ = true;
    // The links' places on the screen are asked once the window is where it will stay.
    if (shown_) {
      page_view_->request_links();
    } else {
      links_when_shown_ = true;
    }
  }
}

void MainFrame::on_close(wxCloseEvent&) {
  handle([](app::TForm1& f) { f.FormClose(); });
  Trace::instance().write("closed");
  form_ = nullptr;
  if (on_closed) on_closed();
  Destroy();
}

}  // namespace cdmenu::gui

namespace cdmenu::gui {

// The bar lies over the top of the window, where the editor looks first; the window's own
// controls stay as they are under it.
void MainFrame::show_fault_bar(const std::string& fault) {
  if (fault_bar_ == nullptr) {
    fault_bar_ = new wxStaticText(this, wxID_ANY, wxString(), wxPoint(0, 0), wxDefaultSize,
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    fault_bar_->SetBackgroundColour(wxColour(0xB0, 0x00, 0x20));
    fault_bar_->SetForegroundColour(*wxWHITE);
  }
  static_cast<wxStaticText*>(fault_bar_)->SetLabel(wx_text(" " + fault));
  fault_bar_->SetSize(0, 0, GetClientSize().GetWidth(), 22);
  fault_bar_->Show();
  fault_bar_->Raise();
  Trace::instance().write("fault_bar", {{"text", std::string_view(fault)}});
}

void MainFrame::hide_fault_bar() {
  if (fault_bar_ != nullptr && fault_bar_->IsShown()) {
    fault_bar_->Hide();
    Trace::instance().write("fault_bar_hidden");
  }
}

}  // namespace cdmenu::gui
