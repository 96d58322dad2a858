#pragma once
// The desktop's Platform: what TForm1 asks of the outside world, done with the wx frame, the
// WebKitGTK page views and the Linux services (opener, launcher, number separators, system
// facts). Every call is also written to the trace when CDMENU_TRACE is set (trace.hpp).

#include <memory>
#include <optional>

#include "app/platform.hpp"
#include "platform/disc_fs.hpp"
#include "platform/launcher.hpp"
#include "platform/opener.hpp"

namespace cdmenu::gui {

class MainFrame;

class WxPlatform : public app::Platform {
 public:
  WxPlatform(MainFrame& frame, const platform::DiscFs& disc);
  ~WxPlatform() override;

  app::ClientSize client_size() const override;
  int scale_factor() const override;
  void set_caption(const std::string& caption) override;
  // A note the caption carries after the window's own caption (the preview's findings).
  void set_caption_note(const std::string& note);
  // The window has its form: the page it built while it was being made is loaded now, with
  // the names its links and pictures say to screen readers.
  void form_attached();
  void set_window_colour(std::uint32_t argb) override;
  void place_control(app::Control control, const app::Bounds& bounds,
                     app::Visibility visibility) override;
  void refresh_paint_box(app::Control paint_box) override;
  void set_label_colour(app::Control label, std::uint32_t rgb) override;
  void set_label_background(app::Control label, std::uint32_t rgb) override;
  void set_scroll_bar(int max, int position) override;
  void set_search_button_face(const std::vector<std::uint32_t>& pixels) override;
  void set_licence_entries(const std::vector<std::string>& entries, int selected) override;
  std::string search_text() const override;
  int licence_index() const override;
  std::string licence_text() const override;
  void set_focus(app::Control control) override;
  void minimise() override;

  void show_message(const std::string& text) override;
  void show_error(const std::string& text) override;
  void popup_menu() override;
  void show_tester(const app::TesterWindow& window) override;

  void set_server_root(const std::string& cd_root) override;
  void load_page(const std::string& page, const std::string& base) override;
  void load_page_file(const std::string& path) override;
  void set_page_position(int position) override;
  void set_no_select(app::Selection no_select) override;
  int selection_length() const override;
  void copy_selection() override;
  void follow_link(const app::Follow& follow) override;

  platform::LaunchOutcome open_with_shell(const std::string& target,
                                          const std::string& directory) override;
  platform::LaunchOutcome start_process(const std::string& program,
                                        const std::string& directory) override;
  text::NumberSeparators number_separators() const override;
  tester::SystemFacts system_facts() const override;

 private:
  MainFrame& frame_;
  const platform::DiscFs& disc_;
  platform::DesktopOpener opener_;
  platform::Launcher launcher_;
  std::string caption_;
  std::string caption_note_;
  // Lives as long as this object: an answer of the opener that comes later finds it gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  struct HeldPage {
    std::string page;
    std::string base;
  };
  std::optional<HeldPage> held_page_;  // built before the form was attached
};

}  // namespace cdmenu::gui
