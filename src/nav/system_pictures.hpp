#pragma once
// The three pictures the program carries itself: the title panel's buttons for the previous
// and the next program, and the face of the search button. Drawn at start.

#include "gfx/bitmap32.hpp"
#include "gfx/scale.hpp"
#include "nav/title_panel.hpp"

namespace cdmenu::nav {

inline constexpr int kSystemPictureWidth = 78;
inline constexpr int kSystemPictureHeight = 20;

// "<< poprzedni", "następny >>", "szukaj": light rounded buttons with dark text, drawn with
// their own alpha, at the screen's scale (s times the size, the caption's font at s times its
// points).
SystemPictures make_system_pictures(gfx::Scale scale = gfx::Scale());

// The search button's face: the strip's colour, opaque, with the search picture (of scale 1)
// over it.
gfx::Bitmap32 search_button_face(const SystemPictures& system, gfx::Argb strip_colour);

}  // namespace cdmenu::nav
