#include "gui/wx_platform.hpp"

#include <glib.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cmath>

#include "app/event_boundary.hpp"
#include "gui/boxes.hpp"
#include "gui/form_names.hpp"
#include "gui/main_frame.hpp"
#include "gui/tester_dialog.hpp"
#include "gui/trace.hpp"
#include "platform/linux_system_facts.hpp"
#include "platform/number_separators.hpp"
#include "text/cp1250.hpp"

namespace cdmenu::gui {

using app::Control;

namespace {

std::string_view name_of(Control c) {
  return app::control_name(c);
}

std::string_view follow_name(app::FollowKind kind) {
  switch (kind) {
    case app::FollowKind::None:
      return "none";
    case app::FollowKind::Anchor:
      return "anchor";
    case app::FollowKind::HtmlFile:
      return "html_file";
    case app::FollowKind::Picture:
      return "picture";
  }
  return "none";
}

// A child's end, watched from the event loop (GLib's main loop is the toolkit's): GLib reaps
// the child and hands its wait status to `done`.
void watch_child(pid_t child, std::function<void(int)> done) {
  using Done = std::function<void(int)>;
  g_child_watch_add(
      child,
      [](GPid pid, gint wait_status, gpointer data) {
        std::unique_ptr<Done> callback(static_cast<Done*>(data));
        g_spawn_close_pid(pid);
        (*callback)(wait_status);
      },
      new Done(std::move(done)));
}

std::string_view outcome_name(platform::LaunchOutcome outcome) {
  constexpr std::string_view kNames[] = {"started",   "needs_wine", "not_a_program",
                                         "not_found", "no_opener",  "failed"};
  return kNames[static_cast<std::size_t>(outcome)];
}

}  // namespace

WxPlatform::WxPlatform(MainFrame& frame, const platform::DiscFs& disc)
    : frame_(frame), disc_(disc), opener_(watch_child), launcher_(opener_) {}

WxPlatform::~WxPlatform() = default;

// ---- the window and its controls
// -----------------------------------------------------------------

app::ClientSize WxPlatform::client_size() const {
  const wxSize size = frame_.GetClientSize();
  const wxSize least = frame_.GetMinClientSize();
  return {std::max(size.x, least.x), std::max(size.y, least.y)};
}

int WxPlatform::scale_factor() const {
  // GTK 3 scales by whole factors.
  return std::max(1, static_cast<int>(std::lround(frame_.GetContentScaleFactor())));
}

void WxPlatform::set_caption(const std::string& caption) {
  Trace::instance().write("caption", {{"text", caption}});
  caption_ = caption;
  frame_.SetTitle(wx_text(caption_ + caption_note_));
}

void WxPlatform::set_caption_note(const std::string& note) {
  caption_note_ = note;
  Trace::instance().write("caption_note", {{"text", note}});
  frame_.SetTitle(wx_text(caption_ + caption_note_));
}

void WxPlatform::set_window_colour(std::uint32_t argb) {
  frame_.SetOwnBackgroundColour(colour_of_rgb(argb));
  frame_.Refresh();
}

void WxPlatform::place_control(Control control, const app::Bounds& b, app::Visibility visibility) {
  Trace& trace = Trace::instance();
  if (trace.on()) {
    trace.write("place", {{"control", name_of(control)},
                          {"left", b.left},
                          {"top", b.top},
                          {"width", b.width},
                          {"height", b.height},
                          {"shown", visibility == app::Visibility::Shown}});
  }
  wxWindow* w = frame_.control(control);
  if (w == nullptr) return;
  w->SetSize(b.left, b.top, std::max(0, b.width), std::max(0, b.height), wxSIZE_ALLOW_MINUS_ONE);
  w->Show(visibility == app::Visibility::Shown);
  // The scroll bar lies over the program list's right edge, whichever was shown
  // last (showing a window raises it).
  if (control == Control::menupanel || control == Control::skrollisty) {
    frame_.control(Control::skrollisty)->Raise();
  }
}

void WxPlatform::refresh_paint_box(Control paint_box) {
  if (PaintBoxControl* box = frame_.paint_box(paint_box)) {
    if (Trace::instance().on()) Trace::instance().write("paint", {{"control", name_of(paint_box)}});
    box->set_source([this, paint_box]() -> PaintBoxPicture {
      app::TForm1* form = frame_.form();
      if (form == nullptr) return {};
      return {&form->paint_box(paint_box), form->scale().factor()};
    });
    box->invalidate();
    // What screen readers hear changes with the chosen category or program, which always
    // repaints the bar or the title panel; the list alone repaints on every pointer move and
    // scroll, which change nothing they hear, so that path stays lean.
    if (paint_box != Control::menupanel) frame_.update_accessible_names();
  }
}

void WxPlatform::set_label_colour(Control label, std::uint32_t rgb) {
  Trace::instance().write("label_colour",
                          {{"control", name_of(label)}, {"rgb", static_cast<std::int64_t>(rgb)}});
  if (LabelControl* l = frame_.label(label)) l->set_text_colour(colour_of_rgb(rgb));
}

void WxPlatform::set_label_background(Control label, std::uint32_t rgb) {
  if (LabelControl* l = frame_.label(label)) l->set_background(colour_of_rgb(rgb));
}

void WxPlatform::set_scroll_bar(int max, int position) {
  Trace::instance().write("scroll_bar", {{"max", max}, {"position", position}});
  // Range and steps of one pixel: positions 0 to max.
  frame_.scroll_bar()->SetScrollbar(position, 1, std::max(0, max) + 1, 1);
  frame_.last_scroll_position = position;
}

void WxPlatform::set_search_button_face(const std::vector<std::uint32_t>& pixels) {
  frame_.search_button()->set_image(pixels, 78, 20);
}

void WxPlatform::set_licence_entries(const std::vector<std::string>& entries, int selected) {
  Trace::instance().write("licences",
                          {{"count", static_cast<int>(entries.size())}, {"selected", selected}});
  wxArrayString items;
  for (const std::string& e : entries) items.Add(wx_text(e));
  wxComboBox* box = frame_.licence_box();
  box->Set(items);
  if (selected >= 0 && static_cast<std::size_t>(selected) < entries.size()) {
    box->SetSelection(selected);
    box->SetValue(items[static_cast<std::size_t>(selected)]);
  }
}

std::string WxPlatform::search_text() const {
  return cp1250_text(frame_.search_edit()->GetValue());
}

int WxPlatform::licence_index() const {
  wxComboBox* box = frame_.licence_box();
  const int index = box->GetSelection();
  if (index != wxNOT_FOUND) return index;
  // Text typed that equals an entry selects it (as a VCL combo box does).
  const int found = box->FindString(box->GetValue(), true);
  return found == wxNOT_FOUND ? -1 : found;
}

std::string WxPlatform::licence_text() const {
  return cp1250_text(frame_.licence_box()->GetValue());
}

void WxPlatform::set_focus(app::Control control) {
  if (wxWindow* window = frame_.control(control)) window->SetFocus();
}

void WxPlatform::minimise() {
  Trace::instance().write("minimise");
  frame_.Iconize(true);
}

// ---- boxes and menus
// -----------------------------------------------------------------------------

void WxPlatform::show_message(const std::string& text) {
  show_message_box(&frame_, text);
}

void WxPlatform::show_error(const std::string& text) {
  show_error_box(&frame_, text);
}

void WxPlatform::popup_menu() {
  Trace::instance().write("popup");
  frame_.open_popup_menu();
}

void WxPlatform::show_tester(const app::TesterWindow& window) {
  Trace::instance().write("tester", {{"requirements", window.requirements},
                                     {"met", window.verdict == tester::Verdict::Met},
                                     {"label", window.label}});
  TesterDialog dialog(&frame_, disc_, window, &frame_.page_view());
  dialog.CallAfter([&dialog] {  // once the window is on the screen
    const wxPoint origin = dialog.ClientToScreen(wxPoint(0, 0));
    Trace::instance().write("tester_shown", {{"x", origin.x},
                                             {"y", origin.y},
                                             {"width", dialog.GetClientSize().x},
                                             {"height", dialog.GetClientSize().y}});
  });
  dialog.ShowModal();
  Trace::instance().write("tester_closed");
}

// ---- the page view
// -------------------------------------------------------------------------------

void WxPlatform::set_server_root(const std::string& cd_root) {
  frame_.page_view().set_server_root(cd_root);
}

void WxPlatform::load_page(const std::string& page, const std::string& base) {
  Trace::instance().write("page",
                          {{"base", base}, {"length", static_cast<std::int64_t>(page.size())}});
  const app::TForm1* form = frame_.form();
  if (form == nullptr) {
    held_page_ = HeldPage{page, base};
    return;
  }
  held_page_.reset();
  frame_.page_view().load_page(
      page, base,
      page_names(page, form->cd_root, base, named_programs(*form), shown_program(*form)));
}

void WxPlatform::form_attached() {
  const app::TForm1* form = frame_.form();
  if (!held_page_ || form == nullptr) return;
  const HeldPage held = std::move(*held_page_);
  held_page_.reset();
  frame_.page_view().load_page(
      held.page, held.base,
      page_names(held.page, form->cd_root, held.base, named_programs(*form), shown_program(*form)));
}

void WxPlatform::load_page_file(const std::string& path) {
  Trace::instance().write("page_file", {{"path", path}});
  held_page_.reset();
  frame_.page_view().load_file(path);
}

void WxPlatform::set_page_position(int position) {
  Trace::instance().write("position", {{"position", position}});
  frame_.page_view().set_position(position);
}

void WxPlatform::set_no_select(app::Selection no_select) {
  Trace::instance().write("no_select", {{"on", no_select == app::Selection::On}});
  frame_.page_view().set_no_select(no_select == app::Selection::On);
}

int WxPlatform::selection_length() const {
  return frame_.page_view().selection_length();
}

void WxPlatform::copy_selection() {
  const std::string& utf8 = frame_.page_view().selection_utf8();
  Trace::instance().write("clipboard", {{"text", Trace::Utf8{utf8}}});
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(utf8)));
    wxTheClipboard->Close();
  }
}

void WxPlatform::follow_link(const app::Follow& follow) {
  if (follow.kind == app::FollowKind::None) return;
  Trace::instance().write(
      "follow",
      {{"kind", follow_name(follow.kind)}, {"target", follow.target}, {"anchor", follow.anchor}});
  PageView& view = frame_.page_view();
  switch (follow.kind) {
    case app::FollowKind::Anchor:
      view.scroll_to_anchor(follow.target);
      break;
    case app::FollowKind::HtmlFile:
      view.follow_file(follow.target, follow.anchor);
      break;
    case app::FollowKind::Picture:
      view.show_picture(follow.target);
      break;
    case app::FollowKind::None:
      break;
  }
}

// ---- the operating system
// ------------------------------------------------------------------------

platform::LaunchOutcome WxPlatform::open_with_shell(const std::string& target,
                                                    const std::string& directory) {
  // The opener's answer comes from the event loop, after this click's handler has returned.
  std::weak_ptr<int> alive = alive_;
  auto answer = [this, alive, target, directory](bool opened) {
    Trace::instance().write("opener_answer", {{"target", target}, {"opened", opened}});
    if (opened || alive.expired()) return;
    if (app::TForm1* form = frame_.form()) {
      app::run_event(*this, [&] { form->shell_open_failed(target, directory); });
    }
  };
  const platform::LaunchOutcome outcome =
      launcher_.open_with_shell(disc_, target, directory, answer);
  Trace::instance().write("open", {{"target", target},
                                   {"directory", directory},
                                   {"started", outcome == platform::LaunchOutcome::Started},
                                   {"outcome", outcome_name(outcome)}});
  return outcome;
}

platform::LaunchOutcome WxPlatform::start_process(const std::string& program,
                                                  const std::string& directory) {
  const platform::LaunchOutcome outcome = launcher_.start_process(disc_, program, directory);
  Trace::instance().write("launch", {{"program", program},
                                     {"directory", directory},
                                     {"started", outcome == platform::LaunchOutcome::Started},
                                     {"outcome", outcome_name(outcome)}});
  return outcome;
}

text::NumberSeparators WxPlatform::number_separators() const {
  return platform::locale_number_separators();
}

tester::SystemFacts WxPlatform::system_facts() const {
  platform::LinuxSystemFacts facts;
  return facts.facts();
}

}  // namespace cdmenu::gui
