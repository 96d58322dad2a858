/*
 * Reloads the menu once changes on the disc have settled. GIO's monitors report changes to
 * on_change, which restarts a quiet timer; when that runs out, the callback leads to
 * Preview::reload(), which asks the page view for its scroll position and hands it to the form.
 * The outcome then goes to report(), which also sets the watch anew. All of this is driven by the
 * GLib main loop, so nothing happens while the loop is held up.
 */
#include "gui/disc_watch.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <iostream>

#include "gui/main_frame.hpp"
#include "gui/trace.hpp"
#include "gui/wx_platform.hpp"
#include "text/cp1250.hpp"
#include "tool/check/check_whole_disc.hpp"

namespace cdmenu::gui {
namespace {

// Long enough to take in the write, rename and write of one save; short enough that the
// change shows within half a second.
constexpr unsigned kQuietMilliseconds = 200;

void on_change(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
  switch (event) {
    // The hint follows a change that has already started the timer, and an attribute change leaves
    // the file's contents as they were.
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
    case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED:
    case G_FILE_MONITOR_EVENT_PRE_UNMOUNT:
    case G_FILE_MONITOR_EVENT_UNMOUNTED:
      return;
    default:
      static_cast<FolderWatch*>(data)->changed();
  }
}

gboolean on_quiet(gpointer data) {
  static_cast<FolderWatch*>(data)->quiet();
  return G_SOURCE_REMOVE;
}

}  // namespace

std::vector<std::string> watched_folders(const platform::DiscFs& disc,
                                         const std::vector<catalogue::kategoria>& categories) {
  std::vector<std::string> folders;
  const auto add = [&](std::string_view program_path) {
    if (!disc.directory_exists(program_path)) return;
    std::string path = disc.resolve(program_path);
    // Two program paths can resolve to one folder, so the comparison is made on resolved paths;
    // the first one keeps its place.
    if (std::find(folders.begin(), folders.end(), path) == folders.end()) {
      folders.push_back(std::move(path));
    }
  };
  add("cdmenu");
  add("cdmenu\\archiwum");
  for (const catalogue::kategoria& category : categories) {
    for (const catalogue::element& program : category.elements) {
      if (!program.sciezka.empty()) add(program.sciezka);
    }
  }
  return folders;
}

FolderWatch::FolderWatch(std::function<void()> settled) : settled_(std::move(settled)) {}

FolderWatch::~FolderWatch() {
  // The monitors and the timer both hold a bare pointer to this object, so both must go before it
  // does.
  watch({});
  stop_timer();
}

void FolderWatch::watch(const std::vector<std::string>& folders) {
  for (GFileMonitor* monitor : monitors_) {
    g_signal_handlers_disconnect_by_data(monitor, this);
    g_file_monitor_cancel(monitor);
    g_object_unref(monitor);
  }
  monitors_.clear();
  for (const std::string& folder : folders) {
    GFile* file = g_file_new_for_path(folder.c_str());
    GFileMonitor* monitor =
        g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
    g_object_unref(file);
    if (monitor == nullptr) continue;
    g_signal_connect(monitor, "changed", G_CALLBACK(on_change), this);
    monitors_.push_back(monitor);
  }
}

void FolderWatch::changed() {
  // Each change starts the wait afresh: changes at 0, 50 and 120 ms give one callback at about 320
  // ms.
  stop_timer();
  timer_ = g_timeout_add(kQuietMilliseconds, on_quiet, this);
}

void FolderWatch::quiet() {
  // Cleared before the callback, because the source ends itself when on_quiet returns;
  // stop_timer() must not remove an id that is already gone.
  timer_ = 0;
  settled_();
}

void FolderWatch::stop_timer() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

Preview::Preview(MainFrame& frame, WxPlatform& platform, const platform::DiscFs& disc)
    : frame_(frame), platform_(platform), disc_(disc), watch_([this] { reload(); }) {}

void Preview::start() {
  print_findings();
  if (app::TForm1* form = frame_.form()) watch_.watch(watched_folders(disc_, form->categories()));
}

void Preview::reload() {
  // The page is put back where the reader had scrolled it, which only the view knows.
  frame_.page_view().request_position([this](int position) {
    app::ReloadOutcome outcome;
    outcome.status = app::ReloadOutcome::Status::Failed;
    frame_.handle([&](app::TForm1& form) { outcome = form.reload(position); });
    report(outcome);
  });
}

void Preview::report(const app::ReloadOutcome& outcome) {
  const bool loaded = outcome.status == app::ReloadOutcome::Status::Reloaded;
  Trace::instance().write("reload", {{"status", std::string_view(loaded ? "reloaded" : "failed")},
                                     {"fault", std::string_view(outcome.fault)}});
  if (loaded) {
    frame_.hide_fault_bar();
  } else {
    std::cerr << "cdmenu: " << text::to_utf8(outcome.fault) << "\n";
    frame_.show_fault_bar(outcome.fault);
  }
  print_findings();
  // The folders are worked out again, since the reloaded catalogue may name others and folders may
  // have come or gone.
  if (app::TForm1* form = frame_.form()) watch_.watch(watched_folders(disc_, form->categories()));
}

void Preview::print_findings() {
  const tool::DiscReport report = tool::check_whole_disc(disc_);
  tool::print_text(std::cout, tool::errors_first(report.findings));
  std::cout << "cdmenu: błędy: " << report.errors << ", ostrzeżenia: " << report.warnings()
            << std::endl;
  // The literals are UTF-8 and the note is converted to Windows-1250, for example " [podgląd:
  // błędy: 2, ostrzeżenia: 1]".
  platform_.set_caption_note(text::from_utf8(" [podgląd: błędy: " + std::to_string(report.errors) +
                                             ", ostrzeżenia: " + std::to_string(report.warnings()) +
                                             "]"));
}

}  // namespace cdmenu::gui
