/*
 * Stands in for the real window: calls that show something or leave the program become entries in
 * one ordered list of effects, while the page, selection, clipboard and licence entries are kept
 * as plain state to be read back. Opens and starts are first recorded, then planned by the
 * launcher against the disc, and the plan is turned into an outcome without running anything. The
 * disc exists only after set_server_root; before that, every open or start reports Started.
 */
#include "app/recording_platform.hpp"

namespace cdmenu::app {

RecordingPlatform::RecordingPlatform()
    : launcher_(opener_, [this](std::string_view name) -> std::optional<std::string> {
        // Runs at each lookup, so a change to installed_programs after construction still counts.
        // With "wine" in the set the answer is "/usr/bin/wine", whether or not such a file exists
        // on the machine running this.
        if (installed_programs.count(std::string(name)) == 0) return std::nullopt;
        return "/usr/bin/" + std::string(name);
      }) {}

RecordingPlatform::~RecordingPlatform() = default;

void RecordingPlatform::set_server_root(const std::string& cd_root) {
  disc_ = std::make_unique<platform::DiscFs>(cd_root);
}

platform::LaunchOutcome RecordingPlatform::outcome_of(const platform::LaunchPlan& plan) const {
  using How = platform::LaunchPlan::How;
  switch (plan.how) {
    case How::Exec:
    case How::ExecInMemory:
      return platform::LaunchOutcome::Started;
    case How::Opener:
      // The opener itself is never asked; either name in the set is enough for Started, and
      // NoOpener needs both to be absent.
      return installed_programs.count("xdg-open") + installed_programs.count("gio") > 0
                 ? platform::LaunchOutcome::Started
                 : platform::LaunchOutcome::NoOpener;
    case How::Nothing:
      break;
  }
  return plan.refusal;
}

std::ostream& operator<<(std::ostream& out, const Effect& effect) {
  // Indexed by the numeric value of Effect::Kind, so the order here must match the enum; a new
  // kind needs its name at the same place. A Position effect with number 120 prints as
  // position{"", 120}: the empty text is still quoted, the empty detail is left out.
  static constexpr const char* kNames[] = {"page",      "page_file", "position", "message",
                                           "error",     "open",      "launch",   "tester",
                                           "clipboard", "popup",     "caption",  "focus"};
  out << kNames[static_cast<int>(effect.kind)] << "{\"" << effect.text << "\"";
  if (!effect.detail.empty()) out << ", \"" << effect.detail << "\"";
  if (effect.kind == Effect::Kind::Position) out << ", " << effect.number;
  if (effect.kind == Effect::Kind::Focus) out << ", " << effect.control;
  return out << "}";
}

void RecordingPlatform::select(const std::string& text) {
  // While selection is off nothing can be selected.
  selection_ = no_select_ == Selection::On ? std::string() : text;
}

std::vector<Effect> RecordingPlatform::take_effects() {
  // Swapping with an empty vector leaves effects_ ready for the next batch; the page, selection
  // and clipboard are untouched.
  std::vector<Effect> taken;
  taken.swap(effects_);
  return taken;
}

void RecordingPlatform::set_caption(const std::string& caption) {
  record(Effect{Effect::Kind::Caption, caption});
}

void RecordingPlatform::set_focus(Control control) {
  Effect effect{Effect::Kind::Focus};
  effect.control = control;
  record(effect);
}

void RecordingPlatform::refresh_paint_box(Control paint_box) {
  // Kept apart from the effects, so take_effects neither returns nor clears these.
  refreshed_paint_boxes.push_back(paint_box);
}

void RecordingPlatform::set_licence_entries(const std::vector<std::string>& entries, int selected) {
  licence_entries_ = entries;
  // Overwrites a choice made earlier through the public field, so a test picks its licence after
  // the entries are set.
  selected_licence = selected;
}

std::string RecordingPlatform::licence_text() const {
  // An index outside the list, such as -1 or 0 with no entries, falls back to the typed text.
  if (selected_licence >= 0 &&
      static_cast<std::size_t>(selected_licence) < licence_entries_.size()) {
    return licence_entries_[static_cast<std::size_t>(selected_licence)];
  }
  return typed_licence_text;
}

void RecordingPlatform::show_message(const std::string& text) {
  record(Effect{Effect::Kind::Message, text});
}

void RecordingPlatform::show_error(const std::string& text) {
  record(Effect{Effect::Kind::Error, text});
}

void RecordingPlatform::popup_menu() {
  record(Effect{Effect::Kind::Popup});
}

void RecordingPlatform::show_tester(const TesterWindow& window) {
  Effect effect{Effect::Kind::Tester, window.requirements};
  effect.tester = window;
  record(std::move(effect));
}

void RecordingPlatform::load_page(const std::string& page, const std::string& base) {
  page_ = page;
  selection_.clear();
  record(Effect{Effect::Kind::Page, page, base});
}

void RecordingPlatform::load_page_file(const std::string& path) {
  // The file is not read here, so page() is empty until the next load_page.
  page_.clear();
  selection_.clear();
  record(Effect{Effect::Kind::PageFile, path});
}

void RecordingPlatform::set_page_position(int position) {
  Effect effect{Effect::Kind::Position};
  effect.number = position;
  record(std::move(effect));
}

void RecordingPlatform::set_no_select(Selection no_select) {
  no_select_ = no_select;
  if (no_select == Selection::On) selection_.clear();
}

void RecordingPlatform::copy_selection() {
  // An empty selection also replaces the clipboard and is recorded.
  clipboard_ = selection_;
  record(Effect{Effect::Kind::Clipboard, selection_});
}

void RecordingPlatform::follow_link(const Follow& follow) {
  if (follow.kind != FollowKind::HtmlFile) return;
  load_page_file(follow.target);
  // load_page_file has just pushed its effect, so back() is that one; nothing may be recorded
  // between the two lines. Other kinds of link leave no trace.
  effects_.back().detail = follow.anchor;
}

platform::LaunchOutcome RecordingPlatform::open_with_shell(const std::string& target,
                                                           const std::string& directory) {
  // Recorded before planning, so a refused open still appears among the effects.
  record(Effect{Effect::Kind::Open, target, directory});
  if (!disc_) return platform::LaunchOutcome::Started;
  return outcome_of(launcher_.plan_open(*disc_, target, directory));
}

platform::LaunchOutcome RecordingPlatform::start_process(const std::string& program,
                                                         const std::string& directory) {
  record(Effect{Effect::Kind::Launch, program, directory});
  if (!disc_) return platform::LaunchOutcome::Started;
  return outcome_of(launcher_.plan_start(*disc_, program, directory));
}

}  // namespace cdmenu::app
