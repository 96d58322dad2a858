#include "gui/boxes.hpp"

#include <wx/msgdlg.h>
// (after msgdlg.h, which it builds on)
#include <wx/generic/msgdlgg.h>

#include "gui/trace.hpp"
#include "text/cp1250.hpp"

namespace cdmenu::gui {

wxString wx_text(std::string_view cp1250) {
  return wxString::FromUTF8(text::to_utf8(cp1250));
}

std::string cp1250_text(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return text::from_utf8(std::string_view(utf8.data(), utf8.length()));
}

namespace {

// wx's own box rather than GTK's: GTK 3 draws no icon in its message boxes, and the error
// box has the stop icon. Centred over the window, or on the screen before it is shown.
void show_box(wxWindow* parent, const std::string& text, BoxKind kind) {
  if (parent != nullptr && !parent->IsShown()) parent = nullptr;
  wxGenericMessageDialog box(parent, wx_text(text), kApplicationTitle, box_style(kind));
  Trace::instance().write("box_shown");
  box.ShowModal();
}

}  // namespace

void show_message_box(wxWindow* parent, const std::string& text) {
  Trace::instance().write("message", {{"text", text}});
  show_box(parent, text, BoxKind::Message);
}

void show_error_box(wxWindow* parent, const std::string& text) {
  Trace::instance().write("error", {{"text", text}});
  show_box(parent, text, BoxKind::Error);
}

}  // namespace cdmenu::gui
