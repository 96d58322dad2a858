#pragma once
// The small controls of the main window that wxWidgets has no exact match for: paint boxes
// showing the program's 32-bit buffers pixel for pixel, labels drawn in their own window (so
// that they see the pointer enter and leave, as VCL labels do), and the image control of the
// search button.

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/bitmap32.hpp"

namespace cdmenu::gui {

// The wx colour of 0xRRGGBB (the alpha byte, if any, is ignored).
wxColour colour_of_rgb(std::uint32_t rgb);
// A picture of A, R, G, B pixels, row by row, as a wxImage (or a wxBitmap of scale 1) of the
// same size, one to one (alpha ignored: the paint boxes show their buffers' colours). The
// picture is not empty.
wxImage image_of(const std::uint32_t* pixels, int width, int height, std::size_t stride);
wxBitmap bitmap_of(const std::uint32_t* pixels, int width, int height, std::size_t stride);

// Focus marks show while the reader uses the keyboard, as the desktop's own controls show
// theirs: a key turns them on, a mouse press off. Changing it redraws the focused control.
void show_focus_marks(bool shown);
bool focus_marks_shown();
// The focus mark: a dotted frame, black and white so that it shows on any picture, drawn over
// what the control shows.
void draw_focus_mark(wxDC& dc, const wxSize& size);

// A window that does something takes the focus; one that only shows something does not.
enum class Focusable { No, Yes };

// A paint box's pixels: a buffer drawn at a screen scale (device pixels per logical pixel).
struct PaintBoxPicture {
  const gfx::Bitmap32* pixels = nullptr;
  int scale = 1;
};

// A paint box: shows its buffer at (0, 0) exactly, one buffer pixel to one device pixel, no
// scaling or smoothing (a buffer drawn at scale s covers 1/s of its size in logical pixels); a
// buffer smaller than the control leaves white around it, a larger one is cut at the
// control's edges.
class PaintBoxControl : public wxWindow {
 public:
  PaintBoxControl(wxWindow* parent, const wxPoint& pos, const wxSize& size,
                  Focusable focusable = Focusable::No);
  bool AcceptsFocus() const override { return focusable_ == Focusable::Yes; }
  // Where the pixels come from (asked at the next paint after invalidate()).
  void set_source(std::function<PaintBoxPicture()> source) { source_ = std::move(source); }
  // The buffer has changed: convert it again and redraw.
  void invalidate();

 private:
  void on_paint(wxPaintEvent& event);

  std::function<PaintBoxPicture()> source_;
  wxBitmap bitmap_;
  bool dirty_ = true;
  Focusable focusable_;
};

// A label: its text in its font and colour on its background colour, at its top-left corner
// or centred. Transparent labels take their parent's colour.
class LabelControl : public wxWindow {
 public:
  LabelControl(wxWindow* parent, const wxString& text, const wxPoint& pos, const wxSize& size,
               const wxFont& font, bool centred = false, Focusable focusable = Focusable::No);
  bool AcceptsFocus() const override { return focusable_ == Focusable::Yes; }
  void set_text(const wxString& text);
  void set_text_colour(const wxColour& colour);
  // An opaque background; without it the label shows its parent's colour.
  void set_background(const wxColour& colour);

 private:
  void on_paint(wxPaintEvent& event);

  wxString text_;
  wxColour text_colour_ = *wxBLACK;
  wxColour background_;
  bool opaque_ = false;
  bool centred_;
  Focusable focusable_;
};

// The search button: an image at its top-left corner, scale 1; a click (press and release
// over it with the left button) calls on_click. It takes the focus.
class ImageControl : public wxWindow {
 public:
  ImageControl(wxWindow* parent, const wxPoint& pos, const wxSize& size);
  void set_image(const std::vector<std::uint32_t>& pixels, int width, int height);
  std::function<void()> on_click;

 private:
  void on_paint(wxPaintEvent& event);

  wxBitmap bitmap_;
  bool pressed_ = false;
};

}  // namespace cdmenu::gui
