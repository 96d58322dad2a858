// `cdmenu-tool replay [SCRIPT]`: drives the main window through a script of events and
// prints, one JSON object a line, everything it does.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "app/event_boundary.hpp"
#include "app/form1.hpp"
#include "app/recording_platform.hpp"
#include "gfx/picture_files.hpp"
#include "platform/cd_root.hpp"
#include "platform/number_separators.hpp"
#include "text/cp1250.hpp"
#include "text/json_quote.hpp"
#include "tool/commands.hpp"
#include "tool/common/json.hpp"
#include "tool/common/json_value.hpp"
#include "tool/replay/facts_file.hpp"
#include "tool/replay/replay_script.hpp"

namespace cdmenu::tool {
namespace {

using app::Control;

std::string rgb_hex(std::uint32_t rgb) {
  // Six digits and the closing null fill the buffer; the mask drops what lies above 24 bits, so no
  // seventh digit can appear. 255 prints as 0000FF.
  char text[7];
  std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
  return text;
}

// The program's texts in UTF-8. They are Windows-1250 bytes, except cd_root, which keeps the
// file system's own bytes wherever the program wrote it into a path or a page: there it is
// printed as it is, so the paths read as the file system names them.
class TextPrinter {
 public:
  explicit TextPrinter(std::string cd_root) : cd_root_(std::move(cd_root)) {
    // A root that the conversion would leave alone, such as plain ASCII, needs no special care. An
    // empty root must stay out: utf8() would find it at each position and its loop would not
    // advance.
    keep_cd_root_ = !cd_root_.empty() && is_utf8(cd_root_) && text::to_utf8(cd_root_) != cd_root_;
  }

  std::string utf8(std::string_view cp1250) const {
    if (!keep_cd_root_) return text::to_utf8(cp1250);
    std::string out;
    // With R for the root, "aRbRc" has a, b and c converted and both R copied as they are. start
    // moves past each match, so the root's bytes are not converted a second time.
    std::size_t start = 0;
    for (std::size_t at = cp1250.find(cd_root_); at != std::string_view::npos;
         at = cp1250.find(cd_root_, start)) {
      out += text::to_utf8(cp1250.substr(start, at - start));
      out += cd_root_;
      start = at + cd_root_.size();
    }
    return out + text::to_utf8(cp1250.substr(start));
  }

 private:
  std::string cd_root_;
  bool keep_cd_root_ = false;
};

std::string_view verdict_name(tester::Verdict verdict) {
  // The verdict's numeric value is the index, so the names must stand in the order of the
  // enumerators, and a new verdict needs its name here.
  constexpr std::string_view kNames[] = {"met", "not met", "not all checked"};
  return kNames[static_cast<std::size_t>(verdict)];
}

std::string tester_json(const app::TesterWindow& w, const TextPrinter& p) {
  return JsonBuilder()
      .utf8("requirements", p.utf8(w.requirements))
      .utf8("page", p.utf8(w.page))
      .utf8("verdict", verdict_name(w.verdict))
      .utf8("label", p.utf8(w.label))
      .str();
}

// The kind decides which members of the effect are read: text and detail for most texts, but
// number, control or tester for others. The first key of the object tells a reader of the output
// which kind it was.
std::string effect_json(const app::Effect& e, const TextPrinter& p) {
  using Kind = app::Effect::Kind;
  switch (e.kind) {
    case Kind::Page:
      return JsonBuilder().utf8("page", p.utf8(e.text)).utf8("base", p.utf8(e.detail)).str();
    case Kind::PageFile:
      // The anchor is left out when there is none, so a page without one prints a single member.
      if (!e.detail.empty()) {
        return JsonBuilder()
            .utf8("page_file", p.utf8(e.text))
            .utf8("anchor", p.utf8(e.detail))
            .str();
      }
      return JsonBuilder().utf8("page_file", p.utf8(e.text)).str();
    case Kind::Position:
      return JsonBuilder().number("position", e.number).str();
    case Kind::Message:
      return JsonBuilder().utf8("message", p.utf8(e.text)).str();
    case Kind::Error:
      return JsonBuilder().utf8("error", p.utf8(e.text)).str();
    case Kind::Open:
      return JsonBuilder().utf8("open", p.utf8(e.text)).utf8("dir", p.utf8(e.detail)).str();
    case Kind::Launch:
      return JsonBuilder().utf8("launch", p.utf8(e.text)).utf8("dir", p.utf8(e.detail)).str();
    case Kind::Tester:
      // tester_json returns a finished object, so it goes in raw; utf8() would turn it into a
      // quoted string.
      return JsonBuilder().raw("tester", tester_json(e.tester, p)).str();
    case Kind::Clipboard:
      return JsonBuilder().utf8("clipboard", p.utf8(e.text)).str();
    case Kind::Popup:
      return JsonBuilder().boolean("popup", true).str();
    case Kind::Caption:
      return JsonBuilder().utf8("caption", p.utf8(e.text)).str();
    case Kind::Focus:
      return JsonBuilder().utf8("focus", app::control_name(e.control)).str();
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler that
  // checks enum switches can point out a kind that was forgotten.
  return "{}";
}

struct Options {
  // "-" stands for standard input, so a replay without a script argument reads its events from
  // there.
  std::string script = "-";
  std::optional<std::string> shots;
  // An unset separator leaves the locale's own in place; the Replay constructor merges the two.
  std::optional<char> decimal;
  std::optional<char> thousands;
  std::optional<std::string> facts;
};

// A separator given on the command line: one Windows-1250 character, written in UTF-8.
std::optional<char> separator_argument(const std::string& utf8) {
  // The length is checked after the conversion, because one character may take several bytes in
  // UTF-8: a no-break space is C2 A0 there and the single byte A0 here. An empty argument is
  // refused too.
  const std::string cp = text::from_utf8(utf8, text::Unmappable::Fail);
  if (cp.size() != 1) return std::nullopt;
  return cp[0];
}

// Runs script lines against one window. dispatch() finds the handler for an event, the handler
// calls the window, the window's doings collect in platform_, and run() then prints them, followed
// by the pending lines and the state. Handlers do not write to out_ themselves, which keeps that
// order the same for all events.
class Replay {
 public:
  Replay(const Options& options, std::ostream& out)
      : options_(options), out_(out), printer_(platform::current_cd_root()) {
    // The locale's separators are the base and an option replaces just its own half: with
    // --decimal alone, the thousands separator still comes from the locale. A script that must
    // print the same on different computers should therefore be given both.
    text::NumberSeparators separators = platform::locale_number_separators();
    if (options.decimal) separators.decimal = *options.decimal;
    if (options.thousands) separators.thousands = *options.thousands;
    platform_.separators = separators;
  }

  // Call this before run(), so that the facts are in place when the first event is handled.
  void set_facts(tester::SystemFacts facts) { platform_.facts = std::move(facts); }

  // Runs the script; the process's exit status.
  int run(const std::vector<ScriptLine>& script) {
    // The status is 0 at the end of the script or after "close", 1 when the window cannot start or
    // a picture cannot be written, and 2 for a line that cannot be run. Lines after "close" are
    // not looked at.
    for (const ScriptLine& line : script) {
      // Counts events, not script lines, and starts at 1 for the first; write_shots() puts it into
      // the file names.
      ++event_number_;
      // This check comes before the echo, so a line refused here leaves nothing in the output. It
      // also guarantees that form_ is set for the handlers other than "start", which use it
      // unchecked.
      if (line.event != "start" && !form_) return malformed(line, "the window has not started");
      out_ << JsonBuilder().utf8("event", printer_.utf8(line.text)).str() << "\n";
      // Emptied before the event runs, so that write_shots() later finds just the panels this
      // event refreshed.
      platform_.refreshed_paint_boxes.clear();
      const Outcome outcome = dispatch(line);
      // An unknown event is found after its line was echoed, so the output ends with that echo and
      // the reason goes to the error stream.
      if (outcome == Outcome::Malformed) return malformed(line, "unknown or malformed event");
      print_effects();
      for (const std::string& pending : pending_lines_) out_ << pending << "\n";
      pending_lines_.clear();
      // A failed start leaves form_ empty and print_state() reads through it, so the run must end
      // here. The effects are already printed by now, and with them what show_error() recorded.
      if (outcome == Outcome::StartFailed) return 1;
      print_state();
      if (!write_shots()) return 1;
      // Tested last, so closing still prints its effects and the final state.
      if (outcome == Outcome::Closed) return 0;
    }
    return 0;
  }

 private:
  enum class Outcome { Done, Malformed, StartFailed, Closed };
  using Handler = std::function<Outcome(Replay&, const std::string&)>;

  // Returns the exit status so that run() can pass it straight on. The message goes to the error
  // stream, which leaves the standard output with JSON lines alone.
  int malformed(const ScriptLine& line, std::string_view why) {
    std::cerr << "cdmenu-tool replay: line " << line.number << ": " << why << ": "
              << text::to_utf8(line.text) << "\n";
    return 2;
  }

  // Runs one handler of the window behind the event boundary.
  template <class F>
  Outcome handle(F&& f) {
    // Needs a started window. The result is Done whatever f did, so a handler that wants a value
    // back must have f store it in a variable outside, as reload() and keydown() do.
    app::run_event(platform_, [&] { f(*form_); });
    return Outcome::Done;
  }

  Outcome dispatch(const ScriptLine& line) {
    // Built once, at the first event, and shared from then on. That works because the handlers get
    // the Replay as a parameter and capture nothing of it.
    static const std::map<std::string, Handler> handlers = make_handlers();
    const auto found = handlers.find(line.event);
    if (found == handlers.end()) return Outcome::Malformed;
    return found->second(*this, line.argument);
  }

  static std::map<std::string, Handler> make_handlers() {
    std::map<std::string, Handler> h;
    h["start"] = [](Replay& r, const std::string& a) { return r.start(a); };
    h["resize"] = [](Replay& r, const std::string& a) { return r.resize(a); };
    h["move"] = [](Replay& r, const std::string& a) { return r.move(a); };
    h["press"] = [](Replay& r, const std::string& a) { return r.press(a); };
    h["scroll"] = [](Replay& r, const std::string& a) {
      int p = 0;
      // Negative numbers parse as well and go to the window unchanged; the replay sets no range
      // for the position.
      if (!parse_number(a, p)) return Outcome::Malformed;
      return r.handle([p](app::TForm1& f) { f.skrollistyScroll(p); });
    };
    h["enter"] = [](Replay& r, const std::string& a) { return r.label_event(a, true); };
    h["leave"] = [](Replay& r, const std::string& a) { return r.label_event(a, false); };
    h["type"] = [](Replay& r, const std::string& a) {
      // Only the platform's text changes and no window handler runs, so the window can react at a
      // later event at the earliest, such as "press szukaj_button".
      r.platform_.typed_search_text = a;
      return Outcome::Done;
    };
    h["licence"] = [](Replay& r, const std::string& a) { return r.licence(a); };
    h["link"] = [](Replay& r, const std::string& a) {
      return r.handle([&a](app::TForm1& f) { f.infopanelHotSpotClick(a); });
    };
    h["submit"] = [](Replay& r, const std::string& a) { return r.submit(a); };
    h["select"] = [](Replay& r, const std::string& a) {
      r.platform_.select(a);
      return Outcome::Done;
    };
    h["key"] = [](Replay& r, const std::string& a) { return r.key(a); };
    h["keydown"] = [](Replay& r, const std::string& a) { return r.keydown(a); };
    h["focus"] = [](Replay& r, const std::string& a) {
      Control control{};
      // A control that exists but cannot take the focus is an error in the script, not an event
      // without effect, so the replay stops with status 2.
      if (!app::control_from_name(a, control) || !app::takes_focus(control)) {
        return Outcome::Malformed;
      }
      return r.handle([control](app::TForm1& f) { f.control_focused(control); });
    };
    h["wheel"] = [](Replay& r, const std::string& a) {
      int notches = 0;
      if (!parse_number(a, notches)) return Outcome::Malformed;
      return r.handle([notches](app::TForm1& f) { f.menupanelMouseWheel(notches); });
    };
    h["rightclick"] = [](Replay& r, const std::string& a) {
      if (!a.empty()) return Outcome::Malformed;
      return r.handle([](app::TForm1& f) { f.infopanelRightClick(); });
    };
    h["menu"] = [](Replay& r, const std::string& a) {
      if (a != "Kopiuj1") return Outcome::Malformed;
      return r.handle([](app::TForm1& f) { f.Kopiuj1Click(); });
    };
    h["reload"] = [](Replay& r, const std::string& a) { return r.reload(a); };
    h["close"] = [](Replay& r, const std::string& a) {
      if (!a.empty()) return Outcome::Malformed;
      // The result of handle() is dropped on purpose: Closed is what ends the loop in run(). form_
      // is kept, because the state is still printed after this.
      r.handle([](app::TForm1& f) { f.FormClose(); });
      return Outcome::Closed;
    };
    return h;
  }

  Outcome start(const std::string& argument) {
    // A second "start" is malformed, since the window exists already.
    if (!argument.empty() || form_) return Outcome::Malformed;
    try {
      // The window is made outside handle(), which needs an existing form_. Exceptions of the
      // constructor are therefore caught here and handed to show_error(), and form_ stays empty.
      form_ = std::make_unique<app::TForm1>(platform_, platform::current_cd_root());
    } catch (const Error& e) {
      platform_.show_error(e.text());
      return Outcome::StartFailed;
    } catch (const std::exception& e) {
      platform_.show_error(e.what());
      return Outcome::StartFailed;
    }
    // The size must be set before FormResize() runs, since the handler is given no size of its
    // own; resize() keeps the same order.
    platform_.size = app::kLeastClientSize;
    return handle([](app::TForm1& f) { f.FormResize(); });
  }

  // The disc loaded again, as the preview does after a save; the argument is where the
  // reader had scrolled the page (0 when left out).
  Outcome reload(const std::string& argument) {
    int position = 0;
    // Nothing gives position 0 and "120" gives 120, while "-1" and "12x" are malformed.
    if (!argument.empty() && (!parse_number(argument, position) || position < 0)) {
      return Outcome::Malformed;
    }
    app::ReloadOutcome outcome;
    handle([&](app::TForm1& f) { outcome = f.reload(position); });
    JsonBuilder line;
    if (outcome.status == app::ReloadOutcome::Status::Reloaded) {
      line.utf8("reload", "reloaded");
    } else {
      // A failed reload is a result to print, not a fault of the script: the event still counts as
      // Done and the replay goes on with the next line.
      line.utf8("reload", "failed").utf8("fault", printer_.utf8(outcome.fault));
    }
    // Queued instead of printed, so that the line follows the effects the reload caused.
    pending_lines_.push_back(line.str());
    return Outcome::Done;
  }

  // The window cannot be made smaller than its least client size, as on the desktop.
  Outcome resize(const std::string& argument) {
    int w = 0;
    int h = 0;
    // Negative sizes are refused, while small ones are raised in each direction separately: "0 0"
    // gives exactly the least client size.
    if (!parse_pair(argument, w, h) || w < 0 || h < 0) return Outcome::Malformed;
    platform_.size = {std::max(w, app::kLeastClientSize.width),
                      std::max(h, app::kLeastClientSize.height)};
    return handle([](app::TForm1& f) { f.FormResize(); });
  }

  Outcome move(const std::string& argument) {
    const std::size_t blank = argument.find(' ');
    // "bar 11 10" splits into "bar" and "11 10". Without a blank, find() gives npos, so the target
    // is the whole argument and rest is empty, which makes has_point false.
    const std::string target = argument.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : argument.substr(blank + 1);
    int x = 0;
    int y = 0;
    const bool has_point = parse_pair(rest, x, y);
    if (target == "bar" && has_point)
      return handle([=](app::TForm1& f) { f.menukategoriiMouseMove(x, y); });
    if (target == "list" && has_point)
      return handle([=](app::TForm1& f) { f.menupanelMouseMove(x, y); });
    if (target == "title" && has_point)
      return handle([](app::TForm1& f) { f.tytulowypanelMouseMove(); });
    // From here on the targets take no point, so "logo 5 5" and even "logo " with a trailing blank
    // are malformed. A "bar" without its point passes this line and fails at the last return.
    if (!rest.empty() || blank != std::string::npos) return Outcome::Malformed;
    if (target == "logo") return handle([](app::TForm1& f) { f.logosMouseMove(); });
    if (target == "page") return handle([](app::TForm1& f) { f.infopanelMouseMove(); });
    if (target == "form") return handle([](app::TForm1& f) { f.FormMouseMove(); });
    return Outcome::Malformed;
  }

  Outcome press(const std::string& argument) {
    // These handlers take no point. A script that wants to press a certain button in the bar moves
    // the pointer there first, as the shots command does before its own press.
    static const std::map<std::string, void (app::TForm1::*)()> presses = {
        {"bar", &app::TForm1::menukategoriiMouseDown},
        {"list", &app::TForm1::menupanelMouseDown},
        {"szukaj_button", &app::TForm1::szukaj_buttonClick},
    };
    if (const auto found = presses.find(argument); found != presses.end()) {
      const auto member = found->second;
      return handle([member](app::TForm1& f) { (f.*member)(); });
    }
    if (const std::optional<Control> label = link_label_named(argument)) {
      return handle([l = *label](app::TForm1& f) { f.label_mouse_down(l); });
    }
    // The tester window is modal and closes with its OK button; nothing else changes.
    if (argument == "Button1") return Outcome::Done;
    // The prefix is six characters long, so substr(6) leaves "X Y" for parse_pair().
    if (argument.rfind("title ", 0) == 0) {
      int x = 0;
      int y = 0;
      if (!parse_pair(argument.substr(6), x, y)) return Outcome::Malformed;
      return handle([=](app::TForm1& f) { f.tytulowypanelMouseDown(x, y); });
    }
    return Outcome::Malformed;
  }

  // One of the five bottom labels, by its name.
  static std::optional<Control> link_label_named(const std::string& name) {
    Control label{};
    // Names of other controls are known to control_from_name() too, so the search in kLinkLabels
    // is what limits "press", "enter" and "leave" to the labels.
    if (!app::control_from_name(name, label) ||
        std::find(app::kLinkLabels.begin(), app::kLinkLabels.end(), label) ==
            app::kLinkLabels.end()) {
      return std::nullopt;
    }
    return label;
  }

  Outcome label_event(const std::string& name, bool enter) {
    const std::optional<Control> found = link_label_named(name);
    if (!found) return Outcome::Malformed;
    const Control label = *found;
    return handle([=](app::TForm1& f) {
      if (enter) {
        f.label_mouse_enter(label);
      } else {
        f.label_mouse_leave(label);
      }
    });
  }

  // "K", or "-1 TEXT" for text typed into the licence box that selects no entry.
  Outcome licence(const std::string& argument) {
    const std::size_t blank = argument.find(' ');
    int index = 0;
    // "2" selects entry 2, "-1" selects none, and "-1 abc" selects none with "abc" typed. "-2" and
    // "2 abc" are malformed, as typed text goes with -1 alone.
    if (!parse_number(argument.substr(0, blank), index) || index < -1) return Outcome::Malformed;
    const bool typed = blank != std::string::npos;
    if (typed && index != -1) return Outcome::Malformed;
    platform_.selected_licence = index;
    // Set on each licence event, so text typed earlier does not outlast a later choice.
    platform_.typed_licence_text = typed ? argument.substr(blank + 1) : "";
    return Outcome::Done;
  }

  Outcome submit(const std::string& argument) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = argument.find('\t', start);
      // Parts are separated by tabs and may be empty: "a", tab, "b", tab gives the action "a" and
      // the fields "b" and "". For the last part tab is npos, and the huge count makes substr()
      // take the rest. At least one part is stored, so front() is valid even for an empty
      // argument.
      parts.push_back(argument.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    const std::string action = parts.front();
    const std::vector<std::string> fields(parts.begin() + 1, parts.end());
    return handle([&](app::TForm1& f) { f.infopanelFormSubmit(action, fields); });
  }

  // "[ctrl+][shift+][alt+]NAME": the modifiers held and the key's name.
  static std::optional<std::pair<app::Modifiers, std::string_view>> modified_key(
      std::string_view argument) {
    app::Modifiers modifiers;
    const std::pair<std::string_view, bool app::Modifiers::*> prefixes[] = {
        {"ctrl+", &app::Modifiers::ctrl},
        {"shift+", &app::Modifiers::shift},
        {"alt+", &app::Modifiers::alt},
    };
    // Each prefix is tried once, in this order. "ctrl+shift+F" sets both flags and leaves "F", but
    // "shift+ctrl+F" sets shift and leaves "ctrl+F" as the name, so scripts must keep the order.
    for (const auto& [prefix, flag] : prefixes) {
      if (argument.substr(0, prefix.size()) == prefix) {
        modifiers.*flag = true;
        argument.remove_prefix(prefix.size());
      }
    }
    // Modifiers without a key, such as "ctrl+", are malformed.
    if (argument.empty()) return std::nullopt;
    // The name is a view into the caller's argument and is valid only as long as that string
    // lives.
    return std::pair{modifiers, argument};
  }

  // A key released in the page view: a letter, or a key the window knows by name.
  Outcome key(const std::string& argument) {
    const auto parsed = modified_key(argument);
    if (!parsed) return Outcome::Malformed;
    const auto [modifiers, name] = *parsed;
    int code = 0;
    // A letter is sent as its upper-case code, so "a" and "A" both give 65; shift is held only if
    // the prefix says so. The casts are needed because isalpha() and toupper() are undefined for
    // negative char values.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
      code = std::toupper(static_cast<unsigned char>(name[0]));
    } else if (const std::optional<app::Key> known = app::key_from_name(name)) {
      code = static_cast<int>(*known);
    } else {
      return Outcome::Malformed;
    }
    return handle([=](app::TForm1& f) { f.infopanelKeyUp(code, modifiers); });
  }

  // A key pressed on the control that has the focus; prints whether the window used it.
  Outcome keydown(const std::string& argument) {
    const auto parsed = modified_key(argument);
    if (!parsed) return Outcome::Malformed;
    // Unlike key(), this has no branch for letters: a name key_from_name() does not know is
    // malformed.
    const std::optional<app::Key> key = app::key_from_name(parsed->second);
    if (!key) return Outcome::Malformed;
    const app::Modifiers modifiers = parsed->first;
    // Stays Passed if the handler ends before it gives an answer.
    app::KeyUse use = app::KeyUse::Passed;
    handle([&](app::TForm1& f) { use = f.key_down(*key, modifiers); });
    pending_lines_.push_back(
        JsonBuilder().utf8("key", use == app::KeyUse::Used ? "used" : "passed").str());
    return Outcome::Done;
  }

  void print_effects() {
    // Taking the effects also removes them from the platform, so the next event prints just its
    // own.
    for (const app::Effect& effect : platform_.take_effects()) {
      out_ << effect_json(effect, printer_) << "\n";
    }
  }

  void print_state() {
    const app::TForm1& f = *form_;
    JsonBuilder controls;
    // The index is cast to a control, so the controls must be numbered from 0 without gaps up to
    // kControlCount.
    for (std::size_t i = 0; i < app::kControlCount; ++i) {
      const auto control = static_cast<Control>(i);
      const app::ControlState& s = f.control_state(control);
      // A control is printed as [left, top, width, height, shown], for example [0,0,92,32,true].
      // Programs that read the output depend on this order.
      controls.raw(app::control_name(control),
                   JsonBuilder(JsonBuilder::Kind::Array)
                       .number_item(s.bounds.left)
                       .number_item(s.bounds.top)
                       .number_item(s.bounds.width)
                       .number_item(s.bounds.height)
                       .raw_item(s.visibility == app::Visibility::Shown ? "true" : "false")
                       .str());
    }
    JsonBuilder colours;
    for (Control label : app::kLinkLabels) {
      colours.utf8(app::control_name(label), rgb_hex(f.label_colour(label)));
    }
    // Nested values are finished JSON and go in raw. The focus does too, because it is either a
    // quoted name or a bare null, which utf8() would print as the text "null".
    const JsonBuilder state =
        JsonBuilder()
            .number("view_mode", f.view_mode)
            .number("current_category", f.current_category)
            .number("current_element", f.current_element)
            .number("hover_category", f.hover_category)
            .number("hover_element", f.hover_element)
            .number("archive_issue", f.archive_issue)
            .utf8("issue_label", printer_.utf8(f.issue_label))
            .utf8("caption", printer_.utf8(f.caption()))
            .number("categories", static_cast<std::int64_t>(f.categories().size()))
            .boolean("no_select", f.no_select() == app::Selection::On)
            .number("list_scroll", f.list_scroll_position())
            .raw("focus", f.focused() ? text::json_quote(app::control_name(*f.focused()))
                                      : std::string("null"))
            .raw("controls", controls.str())
            .raw("label_colours", colours.str());
    out_ << JsonBuilder().raw("state", state.str()).str() << "\n";
  }

  // False, after saying why, when a picture cannot be written.
  bool write_shots() {
    if (!options_.shots || !form_) return true;
    const std::pair<Control, const char*> boxes[] = {{Control::menukategorii, "bar"},
                                                     {Control::menupanel, "list"},
                                                     {Control::tytulowypanel, "title"}};
    for (const auto& [control, name] : boxes) {
      const auto& refreshed = platform_.refreshed_paint_boxes;
      // Panels this event did not refresh get no file, and one refreshed several times gets one,
      // showing how it looks after the event.
      if (std::find(refreshed.begin(), refreshed.end(), control) == refreshed.end()) continue;
      char file[32];
      // Event 7 gives "007-bar.png"; from 1000 on the number simply grows longer. The buffer holds
      // the longest case: 20 digits, "-title.png" and the closing null are 31 characters.
      std::snprintf(file, sizeof file, "%03zu-%s.png", event_number_, name);
      try {
        gfx::write_png(form_->paint_box(control),
                       (std::filesystem::path(*options_.shots) / file).string());
      } catch (const Error& e) {
        std::cerr << "cdmenu-tool replay: " << text::to_utf8(e.text()) << "\n";
        return false;
      }
    }
    return true;
  }

  // Held by reference, so the options must outlive the Replay.
  const Options& options_;
  std::ostream& out_;
  TextPrinter printer_;
  app::RecordingPlatform platform_;
  // Declared after platform_ and so destroyed before it: the window was built on that platform and
  // must not outlive it.
  std::unique_ptr<app::TForm1> form_;
  // Lines an event prints after its effects.
  std::vector<std::string> pending_lines_;
  std::size_t event_number_ = 0;
};

// Returns nothing for arguments that make no sense, which run_replay() answers with the usage
// text. An option given twice keeps its last value.
std::optional<Options> parse_options(const Arguments& args) {
  Options options;
  bool have_script = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option without its value matches none of the option branches and, as it begins with "--",
    // is not taken for a script either, so it ends in the usage error.
    const bool has_value = i + 1 < args.size();
    if (arg == "--shots" && has_value) {
      options.shots = args[++i];
    } else if (arg == "--decimal" && has_value) {
      // Stores the separator and tests it at once; the test asks whether there is a character, not
      // what it is.
      if (!(options.decimal = separator_argument(args[++i]))) return std::nullopt;
    } else if (arg == "--thousands" && has_value) {
      if (!(options.thousands = separator_argument(args[++i]))) return std::nullopt;
    } else if (arg == "--facts" && has_value) {
      options.facts = args[++i];
    } else if (!have_script && (arg == "-" || arg.rfind("--", 0) != 0)) {
      // One script is accepted; a second name is an error. A file whose name begins with "--" must
      // be written with a path, as in "./--name".
      options.script = arg;
      have_script = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::optional<std::string> read_all(const std::string& path) {
  if (path == "-") {
    // The input is read to its end before the first event runs, so events cannot be fed in one at
    // a time while watching the output.
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  // Binary mode keeps the bytes as they are in the file. Nothing is returned only when the file
  // cannot be opened; an empty file gives an empty script, which runs no event and ends with
  // status 0.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The options, script, picture folder and facts are checked before the first event, so a mistake
// in them gives status 2 and an empty standard output.
int run_replay(const Arguments& args) {
  const std::optional<Options> options = parse_options(args);
  if (!options) {
    std::cerr << "usage: cdmenu-tool replay [--shots DIR] [--decimal C] [--thousands C] "
                 "[--facts FILE] [SCRIPT|-]\n";
    return 2;
  }
  const std::optional<std::string> script = read_all(options->script);
  if (!script) {
    std::cerr << "cdmenu-tool replay: cannot read " << options->script << "\n";
    return 2;
  }
  if (options->shots) {
    std::error_code failed;
    // A folder that exists already is no error. The error_code form reports a failure here instead
    // of throwing.
    std::filesystem::create_directories(*options->shots, failed);
    if (failed) {
      std::cerr << "cdmenu-tool replay: cannot make " << *options->shots << ": " << failed.message()
                << "\n";
      return 2;
    }
  }
  // The Replay refers to *options, which lives until this function returns.
  Replay replay(*options, std::cout);
  if (options->facts) {
    std::string error;
    const std::optional<tester::SystemFacts> facts = read_facts_file(*options->facts, error);
    if (!facts) {
      std::cerr << "cdmenu-tool replay: " << *options->facts << ": " << error << "\n";
      return 2;
    }
    replay.set_facts(*facts);
  }
  return replay.run(read_script(*script));
}

}  // namespace cdmenu::tool
