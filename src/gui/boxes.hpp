#pragma once
// Message and error boxes: modal, the text, an OK button, the application title
// "CD menu" as caption; the error box with the stop icon. Texts are Windows-1250.

#include <wx/string.h>
#include <wx/window.h>

#include <string>
#include <string_view>

namespace cdmenu::gui {

inline constexpr const char* kApplicationTitle = "CD menu";

// Windows-1250 bytes to a wxString and back (lossless mapping, text::to_utf8).
wxString wx_text(std::string_view cp1250);
std::string cp1250_text(const wxString& text);

void show_message_box(wxWindow* parent, const std::string& text);
void show_error_box(wxWindow* parent, const std::string& text);

}  // namespace cdmenu::gui
