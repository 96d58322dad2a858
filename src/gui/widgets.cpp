/*
 * Draws three small controls by hand and converts 32-bit pixels into wx images for them. Setters
 * store the new state and ask for a repaint; the on_paint handlers then cover the whole client
 * area and draw the focus mark last, on top. Whether marks show is one flag shared by all the
 * controls, while wx focus decides which control draws one. The paint box also caches its
 * converted bitmap, so a repaint without invalidate() reuses it.
 */
#include "gui/widgets.hpp"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/image.h>

namespace cdmenu::gui {

wxColour colour_of_rgb(std::uint32_t rgb) {
  // For example, 0x336699 gives red 51, green 102 and blue 153.
  return wxColour(static_cast<unsigned char>((rgb >> 16) & 0xFF),
                  static_cast<unsigned char>((rgb >> 8) & 0xFF),
                  static_cast<unsigned char>(rgb & 0xFF));
}

wxImage image_of(const std::uint32_t* pixels, int width, int height, std::size_t stride) {
  // The false skips clearing the new image, since the loops below overwrite every byte of it.
  wxImage image(width, height, false);
  unsigned char* out = image.GetData();
  for (int y = 0; y < height; ++y) {
    // The stride counts pixels, not bytes: with a stride of 100, row 2 starts at pixel 200 even if
    // the picture is only 80 wide.
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      *out++ = static_cast<unsigned char>((p >> 16) & 0xFF);
      *out++ = static_cast<unsigned char>((p >> 8) & 0xFF);
      *out++ = static_cast<unsigned char>(p & 0xFF);
    }
  }
  return image;
}

wxBitmap bitmap_of(const std::uint32_t* pixels, int width, int height, std::size_t stride) {
  // image_of needs a real size, so an empty picture becomes an invalid bitmap, which callers
  // detect with IsOk().
  if (width <= 0 || height <= 0) return wxBitmap();
  return wxBitmap(image_of(pixels, width, height, stride), 24);
}

// ---- focus marks
// ---------------------------------------------------------------------------------

namespace {

bool g_focus_marks_shown = false;

// A control that shows a focus mark redraws itself when it gains or loses the focus.
void redraw_on_focus(wxWindow* window) {
  for (auto type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS}) {
    window->Bind(type, [window](wxFocusEvent& event) {
      window->Refresh(false);
      // Without Skip() the event would stop here and wx's own focus handling would not see it.
      event.Skip();
    });
  }
}

void draw_mark_if_focused(wxWindow* window, wxDC& dc) {
  if (g_focus_marks_shown && window->HasFocus()) draw_focus_mark(dc, window->GetClientSize());
}

}  // namespace

void show_focus_marks(bool shown) {
  if (g_focus_marks_shown == shown) return;
  g_focus_marks_shown = shown;
  // Only the focused control can be showing a mark, so no other one needs a redraw.
  if (wxWindow* focused = wxWindow::FindFocus()) focused->Refresh(false);
}

bool focus_marks_shown() {
  return g_focus_marks_shown;
}

void draw_focus_mark(wxDC& dc, const wxSize& size) {
  // The frame is inset by one pixel on each side, so below 3 pixels nothing would be left of it: a
  // width of 2 gives 0.
  if (size.x < 3 || size.y < 3) return;
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // The solid white frame goes first and fills the gaps between the black dots drawn over it.
  dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
  dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
  dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
  dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
}

// ---- PaintBoxControl
// -----------------------------------------------------------------------------

PaintBoxControl::PaintBoxControl(wxWindow* parent, const wxPoint& pos, const wxSize& size,
                                 Focusable focusable)
    : focusable_(focusable) {
  // Tells wx that the paint handler draws the background itself, so nothing is erased beforehand
  // and repaints don't flicker. The handler must therefore cover every pixel.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, wxID_ANY, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
  Bind(wxEVT_PAINT, &PaintBoxControl::on_paint, this);
  redraw_on_focus(this);
}

void PaintBoxControl::invalidate() {
  // The conversion waits for the next paint, so several calls before it cost only one.
  dirty_ = true;
  Refresh(false);
}

void PaintBoxControl::on_paint(wxPaintEvent&) {
  wxPaintDC dc(this);
  // With no source set, dirty_ stays true, and a source given later is still asked at the next
  // paint.
  if (dirty_ && source_) {
    const PaintBoxPicture picture = source_();
    const gfx::Bitmap32* buffer = picture.pixels;
    if (buffer != nullptr && !buffer->empty()) {
      const wxImage image = image_of(buffer->pixels().data(), buffer->width(), buffer->height(),
                                     static_cast<std::size_t>(buffer->width()));
      // A bitmap of the buffer's scale is drawn at its logical size: GTK puts each of its
      // pixels on one device pixel, and scales nothing again.
      bitmap_ = wxBitmap(image, 24, std::max(1, picture.scale));
    } else {
      // A missing or empty buffer drops the old picture, and the control is then painted white all
      // over.
      bitmap_ = wxBitmap();
    }
    dirty_ = false;
  }
  const wxSize size = GetClientSize();
  // The bitmap's size in logical pixels.
  const int bw = bitmap_.IsOk() ? static_cast<int>(bitmap_.GetLogicalWidth()) : 0;
  const int bh = bitmap_.IsOk() ? static_cast<int>(bitmap_.GetLogicalHeight()) : 0;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  // White goes only where the bitmap won't, which avoids flicker. For a 60 x 50 bitmap in a 100 x
  // 80 control, this strip is 40 x 80 at x 60 and the next one 60 x 30 at y 50.
  if (bw < size.x) dc.DrawRectangle(bw, 0, size.x - bw, size.y);
  if (bh < size.y) dc.DrawRectangle(0, bh, std::min(bw, size.x), size.y - bh);
  if (bitmap_.IsOk()) dc.DrawBitmap(bitmap_, 0, 0, false);
  draw_mark_if_focused(this, dc);
}

// ---- LabelControl
// --------------------------------------------------------------------------------

LabelControl::LabelControl(wxWindow* parent, const wxString& text, const wxPoint& pos,
                           const wxSize& size, const wxFont& font, bool centred,
                           Focusable focusable)
    : text_(text), centred_(centred), focusable_(focusable) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, wxID_ANY, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
  SetFont(font);
  Bind(wxEVT_PAINT, &LabelControl::on_paint, this);
  redraw_on_focus(this);
}

void LabelControl::set_text(const wxString& text) {
  text_ = text;
  Refresh(false);
}

void LabelControl::set_text_colour(const wxColour& colour) {
  text_colour_ = colour;
  Refresh(false);
}

void LabelControl::set_background(const wxColour& colour) {
  background_ = colour;
  opaque_ = true;
  Refresh(false);
}

void LabelControl::on_paint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  // The parent's colour is read at each paint, so a transparent label picks up a change the next
  // time it is redrawn.
  const wxColour back = opaque_ ? background_ : GetParent()->GetBackgroundColour();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(back));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetFont(GetFont());
  dc.SetTextForeground(text_colour_);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  if (centred_) {
    dc.DrawLabel(text_, wxRect(0, 0, size.x, size.y), wxALIGN_CENTER);
  } else {
    dc.DrawText(text_, 0, 0);
  }
  draw_mark_if_focused(this, dc);
}

// ---- ImageControl
// --------------------------------------------------------------------------------

ImageControl::ImageControl(wxWindow* parent, const wxPoint& pos, const wxSize& size) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, wxID_ANY, pos, size, wxBORDER_NONE);
  Bind(wxEVT_PAINT, &ImageControl::on_paint, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    pressed_ = true;
    // With the mouse captured, a release outside the control still arrives here and ends the
    // press.
    CaptureMouse();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    const bool click = pressed_ && wxRect(GetClientSize()).Contains(event.GetPosition());
    // Cleared before on_click runs, so the handler starts with the press already finished.
    pressed_ = false;
    if (click && on_click) on_click();
  });
  // When the capture is taken away the release may never come, so the press is forgotten and a
  // later release is not a click.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { pressed_ = false; });
  redraw_on_focus(this);
}

void ImageControl::set_image(const std::vector<std::uint32_t>& pixels, int width, int height) {
  // Too few pixels leave the old picture in place, as reading them would run past the end: 10 x 4
  // needs at least 40. Extra pixels are ignored.
  if (pixels.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    bitmap_ = bitmap_of(pixels.data(), width, height, static_cast<std::size_t>(width));
  }
  Refresh(false);
}

void ImageControl::on_paint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(GetParent()->GetBackgroundColour()));
  dc.DrawRectangle(0, 0, size.x, size.y);
  if (bitmap_.IsOk()) dc.DrawBitmap(bitmap_, 0, 0, false);
  draw_mark_if_focused(this, dc);
}

}  // namespace cdmenu::gui
