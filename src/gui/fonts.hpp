#pragma once
// Fonts of the window's controls, found through fontconfig by family name ("Arial" is
// Liberation Sans, "Courier New" Liberation Mono, "MS Sans Serif" the desktop's sans face),
// so that the controls and the page views agree.

#include <wx/font.h>

#include <string>

namespace cdmenu::gui {

// The installed family that fontconfig gives for a family name ("Arial": "Liberation Sans").
std::string installed_family(const std::string& family);

// A font whose character height (em size) is `pixels` pixels, as the design gives sizes in
// pixels (font sizes given in pixels are character heights).
wxFont pixel_font(int pixels, bool bold, const wxString& face);

// The same size for a native control (edit, combo box, button), given in points at 96 dots
// an inch: GTK's controls cannot take a size in pixels.
wxFont control_font(int pixels, bool bold, const wxString& face);

// Makes GTK's entries, combo boxes and buttons as compact as the design's controls (22 and
// 25 pixels high), for the whole program.
void install_compact_style();

}  // namespace cdmenu::gui
