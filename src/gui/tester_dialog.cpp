/*
 * Assembles the verdict window in its constructor and lets OK end the modal loop. The page view
 * supplies a GTK widget that a native wx window hosts, so the two have to be taken down in a fixed
 * order. The page is loaded last, once the view is in place.
 */
#include "gui/tester_dialog.hpp"

#include <wx/frame.h>
#include <wx/nativewin.h>

#include "gui/boxes.hpp"
#include "gui/fonts.hpp"
#include "gui/trace.hpp"

namespace cdmenu::gui {

TesterDialog::TesterDialog(wxWindow* owner, const platform::DiscFs& disc,
                           const app::TesterWindow& window, const PageView* related)
    : wxDialog(owner, wxID_ANY, wxString::FromUTF8("   tester wymagań"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW) {
  SetOwnBackgroundColour(*wxWHITE);
  SetFont(control_font(11, false, "MS Sans Serif"));  // MS Sans Serif 8 pt, for Button1
  SetClientSize(455, 281);

  // Tab order: Button1 (0) first, then displej (1).
  button1_ = new wxButton(this, wxID_OK, "OK", {368, 248}, {75, 25});
  PageEvents events;
  events.loaded = [] { Trace::instance().write("tester_page_shown"); };
  displej_ = std::make_unique<PageView>(PageViewKind::Tester, disc, std::move(events), related);
  displej_window_ = new wxNativeWindow(this, wxID_ANY, displej_->widget());
  displej_window_->SetSize(8, 8, 441, 233);
  label1_ = new LabelControl(this, wx_text(window.label), {8, 248}, {353, 25},
                             pixel_font(13, true, "Arial"), true);
  label1_->set_text_colour(*wxWHITE);
  label1_->set_background(colour_of_rgb(window.label_colour));

  button1_->SetDefault();
  button1_->SetFocus();
  // Escape and the caption's close box act as a press of this button, so they end with wxID_OK
  // too.
  SetEscapeId(wxID_OK);
  button1_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });

  // The view is cleared, then the page loaded with no base.
  displej_->load_page(window.page, "");
  CentreOnParent();
}

TesterDialog::~TesterDialog() {
  // Members are destroyed after this body but before the wxDialog base, which would otherwise
  // delete the children; doing it here removes displej_window_ while displej_ still exists.
  DestroyChildren();
}

}  // namespace cdmenu::gui
