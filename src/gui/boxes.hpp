#pragma once
// Message and error boxes: modal, the text, an OK button, the application title
// "CD menu" as caption; the error box with the stop icon. Texts are Windows-1250.

#include <wx/defs.h>
#include <wx/string.h>
#include <wx/window.h>

#include <string>
#include <string_view>

namespace cdmenu::gui {

inline constexpr const char* kApplicationTitle = "CD menu";

// Windows-1250 bytes to a wxString and back (lossless mapping, text::to_utf8).
wxString wx_text(std::string_view cp1250);
std::string cp1250_text(const wxString& text);

enum class BoxKind { Message, Error };

// The style of a box: an OK button, centred; only the error box carries an icon, the stop
// sign. A message sets no icon flag at all: wxICON_NONE counts among the icon flags, and
// wx's own box draws the stop sign for it (after an assertion).
constexpr long box_style(BoxKind kind) {
  return wxOK | wxCENTRE | (kind == BoxKind::Error ? wxICON_ERROR : 0L);
}

void show_message_box(wxWindow* parent, const std::string& text);
void show_error_box(wxWindow* parent, const std::string& text);

}  // namespace cdmenu::gui
