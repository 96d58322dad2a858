#pragma once
// A Platform that shows nothing and records what the window asked of it, in order. Tests
// and `cdmenu-tool replay` drive TForm1 through it.

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/platform.hpp"
#include "platform/disc_fs.hpp"
#include "platform/launcher.hpp"

namespace cdmenu::app {

// One thing the window did that a person would see or that leaves the program.
struct Effect {
  enum class Kind {
    Page,       // text: the page, detail: its base
    PageFile,   // text: the file, detail: the anchor it opens at ("" for its top)
    Position,   // number: the scroll position
    Message,    // text
    Error,      // text
    Open,       // text: the target, detail: the folder it is opened from
    Launch,     // text: the program, detail: its folder
    Tester,     // tester
    Clipboard,  // text
    Popup,
    Caption,  // text
    Focus,    // control: where the program moved the focus
  };
  explicit Effect(Kind k, std::string t = {}, std::string d = {})
      : kind(k), text(std::move(t)), detail(std::move(d)) {}

  Kind kind;
  std::string text;
  std::string detail;
  int number = 0;
  TesterWindow tester;
  Control control = Control::logos;
};
std::ostream& operator<<(std::ostream& out, const Effect& effect);

class RecordingPlatform : public Platform {
 public:
  RecordingPlatform();
  ~RecordingPlatform() override;
  RecordingPlatform(const RecordingPlatform&) = delete;
  RecordingPlatform& operator=(const RecordingPlatform&) = delete;

  // What the person does or has.
  ClientSize size;
  int scale = 1;
  std::string typed_search_text;
  int selected_licence = 0;
  std::string typed_licence_text;
  text::NumberSeparators separators{',', '\xA0'};
  tester::SystemFacts facts;
  // The programs the computer has on its PATH, by name: "wine" runs Windows programs and
  // packages, "xdg-open" or "gio" opens documents, folders and addresses. Starts and opens
  // are planned by the launcher on the disc's real files, and never carried out.
  std::set<std::string> installed_programs{"xdg-open"};
  // The text the user has selected in the page view.
  void select(const std::string& text);

  // What was asked, in order; take_effects() hands them over and forgets them.
  std::vector<Effect> take_effects();
  const std::vector<Effect>& effects() const { return effects_; }

  // The page view as it stands.
  const std::string& page() const { return page_; }
  Selection no_select_state() const { return no_select_; }
  const std::string& clipboard() const { return clipboard_; }
  const std::vector<std::string>& licence_entries() const { return licence_entries_; }
  std::vector<Control> refreshed_paint_boxes;

  // ---- Platform ------------------------------------------------------------------------------
  ClientSize client_size() const override { return size; }
  int scale_factor() const override { return scale; }
  void set_caption(const std::string& caption) override;
  void set_window_colour(std::uint32_t) override {}
  void place_control(Control, const Bounds&, Visibility) override {}
  void refresh_paint_box(Control paint_box) override;
  void set_label_colour(Control, std::uint32_t) override {}
  void set_label_background(Control, std::uint32_t) override {}
  void set_scroll_bar(int, int) override {}
  void set_search_button_face(const std::vector<std::uint32_t>&) override {}
  void set_licence_entries(const std::vector<std::string>& entries, int selected) override;
  std::string search_text() const override { return typed_search_text; }
  int licence_index() const override { return selected_licence; }
  std::string licence_text() const override;
  void set_focus(Control control) override;
  void minimise() override {}
  void show_message(const std::string& text) override;
  void show_error(const std::string& text) override;
  void popup_menu() override;
  void show_tester(const TesterWindow& window) override;
  void set_server_root(const std::string& cd_root) override;
  void load_page(const std::string& page, const std::string& base) override;
  void load_page_file(const std::string& path) override;
  void set_page_position(int position) override;
  void set_no_select(Selection no_select) override;
  int selection_length() const override { return static_cast<int>(selection_.size()); }
  void copy_selection() override;
  void follow_link(const Follow& follow) override;
  platform::LaunchOutcome open_with_shell(const std::string& target,
                                          const std::string& directory) override;
  platform::LaunchOutcome start_process(const std::string& program,
                                        const std::string& directory) override;
  text::NumberSeparators number_separators() const override { return separators; }
  tester::SystemFacts system_facts() const override { return facts; }

 private:
  void record(Effect effect) { effects_.push_back(std::move(effect)); }
  // What carrying the plan out would come to on this computer.
  platform::LaunchOutcome outcome_of(const platform::LaunchPlan& plan) const;

  // Plans only: its opener is never asked.
  class UnusedOpener : public platform::Opener {
   public:
    bool open(const std::string&, const std::string&, Answer) override { return false; }
  };
  UnusedOpener opener_;
  platform::Launcher launcher_;
  std::unique_ptr<platform::DiscFs> disc_;

  std::vector<Effect> effects_;
  std::string page_;
  std::string selection_;
  std::string clipboard_;
  Selection no_select_ = Selection::On;
  std::vector<std::string> licence_entries_;
};

}  // namespace cdmenu::app
