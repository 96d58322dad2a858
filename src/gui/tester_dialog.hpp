#pragma once
// The requirements tester window `TForm2`: caption "   tester wymagań", a tool
// window that cannot be resized, client area 455 x 281, white, centred over the main window;
// the page view `displej` at 8, 8, 441 x 233 (text selectable, links underlined, both scroll
// bars, no base), the verdict bar `Label1` at 8, 248, 353 x 25 (Arial bold 13 px, white text
// centred on the verdict's colour) and `Button1` "OK" at 368, 248, 75 x 25, which has the
// focus and closes the window. Shown modally by WxPlatform::show_tester.

#include <wx/button.h>
#include <wx/dialog.h>

#include <memory>

#include "app/platform.hpp"
#include "gui/page_view.hpp"
#include "gui/widgets.hpp"

class wxNativeWindow;

namespace cdmenu::gui {

class TesterDialog : public wxDialog {
 public:
  // `related`: the main window's page view, whose web process the tester's view shares.
  TesterDialog(wxWindow* owner, const platform::DiscFs& disc, const app::TesterWindow& window,
               const PageView* related);
  ~TesterDialog() override;

 private:
  std::unique_ptr<PageView> displej_;
  wxNativeWindow* displej_window_ = nullptr;
  LabelControl* label1_ = nullptr;
  wxButton* button1_ = nullptr;
};

}  // namespace cdmenu::gui
