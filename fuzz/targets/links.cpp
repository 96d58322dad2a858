// The main window's link commands and form submits on the sample disc. One event a line: a
// line with a tab is a form submit (the action, then the fields, tab-separated), any other
// line a click on a link with that href. Each input starts a fresh window, so an input that
// fails replays alone.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/event_boundary.hpp"
#include "app/form1.hpp"
#include "app/recording_platform.hpp"
#include "fuzz_support.hpp"
#include "platform/cd_root.hpp"

#ifndef CDMENU_SAMPLE_DISC
#error "CDMENU_SAMPLE_DISC names the sample disc the window starts on"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The window reads its templates relative to the current directory, the disc root.
  static const bool in_disc = ::chdir(CDMENU_SAMPLE_DISC) == 0;
  if (!in_disc) std::abort();

  cdmenu::app::RecordingPlatform platform;
  platform.size = cdmenu::app::kLeastClientSize;
  cdmenu::app::TForm1 form(platform, cdmenu::platform::current_cd_root());
  cdmenu::app::run_event(platform, [&] { form.FormResize(); });

  for (const std::string& line : cdmenu::fuzz::split(cdmenu::fuzz::as_text(data, size), '\n')) {
    if (line.find('\t') != std::string::npos) {
      std::vector<std::string> fields = cdmenu::fuzz::split(line, '\t');
      const std::string action = fields.front();
      fields.erase(fields.begin());
      cdmenu::app::run_event(platform, [&] { form.infopanelFormSubmit(action, fields); });
    } else {
      cdmenu::app::run_event(platform, [&] { form.infopanelHotSpotClick(line); });
    }
    platform.take_effects();
  }
  cdmenu::app::run_event(platform, [&] { form.FormClose(); });
  return 0;
}
