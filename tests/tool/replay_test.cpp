// `cdmenu-tool replay`, run as a program on copies of the sample disc.

#include <gtest/gtest.h>

#include <functional>

#include "text/cp1250.hpp"
#include "tool_test_support.hpp"

namespace cdmenu::tool {
namespace {

using test_support::Start;
using test_support::TempDisc;
using testing::at;
using testing::json;
using testing::json_lines;
using testing::number_of;
using testing::run_tool;
using testing::RunResult;
using testing::text_of;

// What the replay printed for one event: its effects (each object's only member name and
// the object) and the state after it.
struct EventOutput {
  // The script line as the tool echoed it.
  std::string line;
  // Runs in step with effects: the kind at an index belongs to the object at the same index.
  std::vector<std::string> effect_kinds;
  std::vector<JsonValue> effects;
  // Stays null when the tool printed no state for the event, as after a start that fails.
  JsonValue state;
};

// The kind of a line of the output: the first of these names among its members.
std::string kind_of(const JsonValue& object) {
  static constexpr std::string_view kKinds[] = {
      "event",  "state",  "page",      "page_file", "position", "message", "error", "open",
      "launch", "tester", "clipboard", "popup",     "caption",  "focus",   "key"};
  for (std::string_view kind : kKinds) {
    // An object can hold further members beside the one that gives its kind, as a page also has
    // its "base", so the names are tried in their fixed order.
    if (!at(object, kind).is_null()) return std::string(kind);
  }
  // Not a known kind; as an effect it then fails the comparison with the expected list.
  return "?";
}

// Groups the flat lines of the output: an "event" line opens a record, and the lines after it
// belong to that record until the next one. The order of effects is kept, because the tests
// compare it.
std::vector<EventOutput> events_of(const std::string& out) {
  std::vector<EventOutput> events;
  for (const JsonValue& object : json_lines(out)) {
    const std::string kind = kind_of(object);
    if (kind == "event") {
      events.push_back({text_of(at(object, "event")), {}, {}, {}});
    } else if (events.empty()) {
      // Without this case, a line before any event would call back() on an empty list.
      ADD_FAILURE() << "output before the first event: " << object;
    } else if (kind == "state") {
      events.back().state = at(object, "state");
    } else {
      events.back().effect_kinds.push_back(kind);
      events.back().effects.push_back(object);
    }
  }
  return events;
}

// Gives a reference into the state passed in, so that state must outlive it.
const JsonValue& control(const JsonValue& state, std::string_view name) {
  return at(at(state, "controls"), name);
}

// Builds the same form as the output has for a control: left, top, width, height and whether it is
// visible. It is parsed from text, so both sides hold their numbers in the same way.
JsonValue bounds(int left, int top, int width, int height, bool visible) {
  return json("[" + std::to_string(left) + ", " + std::to_string(top) + ", " +
              std::to_string(width) + ", " + std::to_string(height) + ", " +
              (visible ? "true" : "false") + "]");
}

// Fixed facts make the tester's answers independent of the computer that runs the test. The memory
// is 512 MB, 536870912 / 1048576.
constexpr std::string_view kFacts =
    R"({"kind": "xp", "cpu_name": "Athlon", "cpu_vendor": "AuthenticAMD", "mhz": 1000,
        "memory": 536870912, "drives": [{"name": "C", "free": 2147483648, "total": 4294967296}]})";

// Every kind of event once, with what each shows.
struct Step {
  std::string line;
  std::vector<std::string> effects;
  // Called only when the kinds of the effects are the expected ones, so it may index into
  // event.effects without checking.
  std::function<void(const JsonValue& state, const EventOutput& event)> check;
};

TEST(Replay, RunsEveryKindOfEvent) {
  TempDisc disc(Start::SampleDiscCopy);
  // A copy, because the test adds a facts file and replaces the list of past issues.
  disc.write("facts.json", kFacts);
  // A past issue whose catalogue is missing before the two of the sample disc.
  disc.write("cdmenu/archiwum/index.d",
             "CD 09/2026;cd0926\r\nCD 10/2026;cd1026\r\nCD 11/2026;cd1126\r\n");
  const std::string root = disc.root();
  // Static and constexpr, so the lambdas below can use it without capturing it.
  static constexpr auto state_number = [](const JsonValue& s, std::string_view name) {
    return number_of(at(s, name));
  };
  const auto expect_number = [&](std::string_view name, long long value) {
    // Captures by copy, because the check runs long after this call has returned. The name is only
    // a view, which is fine for the string literals used below.
    return [=](const JsonValue& s, const EventOutput&) {
      EXPECT_EQ(state_number(s, name), value) << name;
    };
  };
  const auto nothing = [](const JsonValue&, const EventOutput&) {};
  // The steps form one session, and each relies on the state left by those before it: a press on
  // the bar, for example, acts on the category that the move before it put under the pointer. A
  // step put in or taken out can change what later ones must expect.
  const std::vector<Step> steps = {
      {"start",
       {"caption", "page"},
       [&](const JsonValue& s, const EventOutput& e) {
         EXPECT_EQ(state_number(s, "view_mode"), 100);
         EXPECT_EQ(state_number(s, "categories"), 8);
         EXPECT_EQ(at(s, "controls").object()->size(), 18u);
         EXPECT_EQ(control(s, "infopanel"), bounds(0, 73, 782, 470, true));
         EXPECT_EQ(control(s, "Label2"), bounds(11, 14, 40, 15, true));
         EXPECT_EQ(control(s, "pomoc_label"), bounds(743, 4, 39, 15, true));
         EXPECT_EQ(text_of(at(at(s, "label_colours"), "archi_label")), "AAAAAA");
         EXPECT_EQ(text_of(at(s, "issue_label")), "12/2026");
         // True for the current issue; a step below sees it turn false in an archive issue and
         // true again on the way back.
         EXPECT_EQ(at(s, "no_select"), json("true"));
         // The page is the second effect, after the caption.
         EXPECT_EQ(text_of(at(e.effects[1], "base")), root);
       }},
      {"resize 1000 700",
       {},
       [&](const JsonValue& s, const EventOutput&) {
         // The position stays and only the size follows: 990 is 10 less than the width asked for,
         // and 73 + 601 is 26 less than the height.
         EXPECT_EQ(control(s, "infopanel"), bounds(0, 73, 990, 601, true));
       }},
      {"move bar 20 5", {}, expect_number("hover_category", 0)},
      {"move title 10 10", {}, expect_number("hover_category", -1)},
      {"move bar 20 5", {}, expect_number("hover_category", 0)},
      {"press bar",
       {"page", "position", "page", "position"},
       [&](const JsonValue& s, const EventOutput&) {
         EXPECT_EQ(state_number(s, "view_mode"), 1);
         // One press opens the category and its first element too, which is why the step expects
         // two pages.
         EXPECT_EQ(state_number(s, "current_category"), 0);
         EXPECT_EQ(state_number(s, "current_element"), 0);
         // The left edge plus the width, 190 + 800, is 990, so the panel ends where the
         // information panel does after the resize.
         EXPECT_EQ(control(s, "tytulowypanel"), bounds(190, 73, 800, 44, true));
       }},
      {"move list 20 70", {}, expect_number("hover_element", 1)},
      {"press list", {"page", "position"}, expect_number("current_element", 1)},
      {"press title 16 18", {"page", "position"}, expect_number("current_element", 0)},
      {"scroll 3", {}, expect_number("list_scroll", 3)},
      {"move list 20 62", {}, expect_number("hover_element", 1)},
      {"move page", {}, expect_number("hover_element", -1)},
      {"move bar 200 5", {}, expect_number("hover_category", 2)},
      {"move logo", {}, expect_number("hover_category", -1)},
      {"move bar 200 5", {}, expect_number("hover_category", 2)},
      {"move form", {}, expect_number("hover_category", -1)},
      {"enter pomoc_label",
       {},
       [](const JsonValue& s, const EventOutput&) {
         EXPECT_EQ(text_of(at(at(s, "label_colours"), "pomoc_label")), "FFFFFF");
         // Only the label that was entered changes its colour.
         EXPECT_EQ(text_of(at(at(s, "label_colours"), "home_label")), "AAAAAA");
       }},
      {"leave pomoc_label",
       {},
       [](const JsonValue& s, const EventOutput&) {
         EXPECT_EQ(text_of(at(at(s, "label_colours"), "pomoc_label")), "AAAAAA");
       }},
      {"type", {}, nothing},
      {"licence 1", {}, nothing},
      {"press szukaj_button",
       {"page", "position"},
       [](const JsonValue& s, const EventOutput& e) {
         // The search box was just emptied by a "type" with no argument, and the search still runs
         // and shows a page of results.
         EXPECT_EQ(state_number(s, "view_mode"), 2);
         EXPECT_NE(text_of(at(e.effects[0], "page")).find("Narzędzia"), std::string::npos);
       }},
      {"type Czyściciel", {}, nothing},
      {"licence -1 żadna", {}, nothing},
      {"press szukaj_button",
       {"page", "position"},
       [](const JsonValue&, const EventOutput& e) {
         // The search for the name now typed must offer the link to the first element of the first
         // category. The script line before it also sets the licence by text, which the form with
         // -1 allows.
         EXPECT_NE(text_of(at(e.effects[0], "page")).find("x:element0_0"), std::string::npos);
       }},
      {"link x:sysinfo_1024;XP;;256",
       {"tester"},
       [](const JsonValue&, const EventOutput& e) {
         const JsonValue& tester = at(e.effects[0], "tester");
         // What follows "sysinfo_" in the link arrives unchanged, with its empty third field.
         EXPECT_EQ(text_of(at(tester, "requirements")), "1024;XP;;256");
         // The last field asks for 256 MB, and the facts give 512.
         EXPECT_EQ(text_of(at(tester, "verdict")), "met");
         EXPECT_EQ(text_of(at(tester, "label")), "Twój komputer spełnia wymagania programu.");
         // The clock shown is the one of the facts file, not that of the real computer.
         EXPECT_NE(text_of(at(tester, "page")).find("zegar: 1000 MHz"), std::string::npos);
       }},
      {"press Button1", {}, nothing},
      {"press pomoc_label",
       {"page_file"},
       [&](const JsonValue& s, const EventOutput& e) {
         // A static page is given as a file, in a path that joins the disc's root and the rest
         // with backslashes.
         EXPECT_EQ(text_of(at(e.effects[0], "page_file")), root + "\\cdmenu\\pomoc.html");
         // Opening the help page leaves the mode as it was at the start.
         EXPECT_EQ(state_number(s, "view_mode"), 100);
       }},
      {"press redakcja_label", {"page_file"}, nothing},
      {"press wwydaniu_label", {"page_file"}, nothing},
      {"press home_label", {"page", "position"}, expect_number("view_mode", 100)},
      {"press archi_label", {"page", "position"}, expect_number("view_mode", 0)},
      {"submit skanuj_archiwum\tnazwa=\tstatus=0\twydanie=0",
       // The missing catalogue is told once the loads are done.
       {"caption", "caption", "message", "page", "position"},
       [](const JsonValue& s, const EventOutput& e) {
         // The message is the third effect, after both captions. It names the catalogue of the
         // issue added to the list above, which has no file on the disc.
         EXPECT_EQ(text_of(at(e.effects[2], "message")),
                   "Nie znalazłem pliku cdmenu\\archiwum\\cd0926.xml");
         EXPECT_EQ(at(s, "no_select"), json("false"));
         // Issues count from 0 in the order of the list, so 2 is its third line, CD 11/2026, as
         // the caption confirms.
         EXPECT_EQ(state_number(s, "archive_issue"), 2);
         EXPECT_EQ(text_of(at(s, "caption")), "Magazyn Komputerowy CD 11/2026");
       }},
      {"select zaznaczony tekst", {}, nothing},
      {"key ctrl+c",
       {"clipboard"},
       [](const JsonValue&, const EventOutput& e) {
         // The copied text is the one marked by the "select" step before; the key event names no
         // text itself.
         EXPECT_EQ(text_of(at(e.effects[0], "clipboard")), "zaznaczony tekst");
       }},
      {"key ctrl+shift+alt+C", {"clipboard"}, nothing},
      {"key shift+c", {}, nothing},
      {"rightclick", {"popup"}, nothing},
      {"menu Kopiuj1", {"clipboard"}, nothing},
      {"link x:powrot",
       {"caption", "page", "position"},
       [](const JsonValue& s, const EventOutput&) {
         // Going back restores what belongs to the current issue: its caption and the ban on
         // selecting.
         EXPECT_EQ(at(s, "no_select"), json("true"));
         EXPECT_EQ(text_of(at(s, "caption")), "Magazyn Komputerowy CD 12/2026");
       }},
      {"close", {}, nothing},
  };
  std::string script;
  for (const Step& step : steps) script += step.line + "\n";
  // Stands after "close", so it must not run; the comparison of the counts below would show one
  // event too many.
  script += "type never run\n";

  // The script is handed over in Windows-1250, while the tool's output is read back as UTF-8. That
  // is why the echoed lines can be compared with the steps as they are written here.
  const RunResult result =
      run_tool(disc.root(), {"replay", "--facts", disc.path("facts.json").string()},
               text::from_utf8(script));

  ASSERT_EQ(result.status, 0) << result;
  const std::vector<EventOutput> events = events_of(result.out);
  // An assertion, since the loop uses one index for both lists.
  ASSERT_EQ(events.size(), steps.size()) << result;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Adds the number and the text of the step to each failure inside the loop, which would
    // otherwise point at the same line for all steps.
    SCOPED_TRACE("event " + std::to_string(i + 1) + ": " + steps[i].line);
    EXPECT_EQ(events[i].line, steps[i].line);
    EXPECT_EQ(events[i].effect_kinds, steps[i].effects);
    ASSERT_TRUE(events[i].state.object()) << "no state";
    // A wrong list of effects was reported above; running the check as well could read past its
    // end.
    if (events[i].effect_kinds == steps[i].effects) steps[i].check(events[i].state, events[i]);
  }
}

// Moves through the window by keys alone. Each "keydown" ends its effects with a "key" line that
// says how the key was used, after whatever the key brought about.
TEST(Replay, DrivesTheWindowFromTheKeyboard) {
  TempDisc disc(Start::SampleDiscCopy);
  const auto number = [](const JsonValue& s, std::string_view name) {
    return number_of(at(s, name));
  };
  const auto focus_on = [](std::string_view control) {
    // Keeps a view of the name, not a copy; the steps pass literals, which last for the whole
    // test.
    return [=](const JsonValue& s, const EventOutput&) {
      EXPECT_EQ(text_of(at(s, "focus")), control);
    };
  };
  const auto key_was = [](std::string_view use) {
    return [=](const JsonValue&, const EventOutput& e) {
      // Takes the last effect, because a page or a change of focus may come before it.
      EXPECT_EQ(text_of(at(e.effects.back(), "key")), use);
    };
  };
  const std::vector<Step> steps = {
      {"start",
       {"caption", "page"},
       [](const JsonValue& s, const EventOutput&) { EXPECT_TRUE(at(s, "focus").is_null()); }},
      {"focus menukategorii", {}, focus_on("menukategorii")},
      {"keydown Right",
       {"key"},
       [&](const JsonValue& s, const EventOutput&) { EXPECT_EQ(number(s, "hover_category"), 0); }},
      {"keydown Return",
       {"page", "position", "page", "position", "key"},
       [&](const JsonValue& s, const EventOutput&) {
         // Return on the bar does what a press of the mouse does there: it opens the category
         // marked by the Right key, with the same four effects before "key".
         EXPECT_EQ(number(s, "view_mode"), 1);
         EXPECT_EQ(number(s, "current_category"), 0);
       }},
      {"keydown Tab",
       {"focus", "key"},
       [&](const JsonValue& s, const EventOutput& e) {
         // The change of focus is told as an effect and also has to be in the state after the
         // event.
         EXPECT_EQ(text_of(at(e.effects[0], "focus")), "menupanel");
         EXPECT_EQ(text_of(at(s, "focus")), "menupanel");
       }},
      {"keydown Down",
       {"key"},
       [&](const JsonValue& s, const EventOutput&) { EXPECT_EQ(number(s, "hover_element"), 1); }},
      {"keydown Return",
       {"page", "position", "key"},
       [&](const JsonValue& s, const EventOutput&) { EXPECT_EQ(number(s, "current_element"), 1); }},
      // The first category's list fits its window: nothing to scroll.
      {"wheel -1",
       {},
       [&](const JsonValue& s, const EventOutput&) { EXPECT_EQ(number(s, "list_scroll"), 0); }},
      {"keydown shift+Tab", {"focus", "key"}, focus_on("menukategorii")},
      {"keydown ctrl+F", {"focus", "key"}, focus_on("szukaj_edit")},
      {"keydown Space", {"key"}, key_was("passed")},
      {"focus pomoc_label", {}, focus_on("pomoc_label")},
      {"keydown Return", {"page_file", "key"}, key_was("used")},
      {"key Escape", {}, [](const JsonValue&, const EventOutput&) {}},
      {"close", {}, [](const JsonValue&, const EventOutput&) {}},
  };
  std::string script;
  // One event to a line, in the order of the steps, so that event and step can share an index
  // below.
  for (const Step& step : steps) script += step.line + "\n";

  // No facts are given, as no step opens the tester, and the script is plain ASCII, so it needs no
  // conversion.
  const RunResult result = run_tool(disc.root(), {"replay"}, script);

  ASSERT_EQ(result.status, 0) << result;
  const std::vector<EventOutput> events = events_of(result.out);
  ASSERT_EQ(events.size(), steps.size()) << result;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i + 1) + ": " + steps[i].line);
    // The echoed line is not compared here, only what the event brought about.
    EXPECT_EQ(events[i].effect_kinds, steps[i].effects);
    ASSERT_TRUE(events[i].state.object()) << "no state";
    if (events[i].effect_kinds == steps[i].effects) steps[i].check(events[i].state, events[i]);
  }
}

TEST(Replay, ReadsTheScriptFromAFile) {
  TempDisc disc(Start::SampleDiscCopy);
  // Mixes both line ends, with a comment and a blank line that must not show up as events.
  disc.write("skrypt.txt", "# a comment\n\nstart\r\nclose\r\n");

  // A relative name, which must lead to the script in the disc's folder.
  const RunResult result = run_tool(disc.root(), {"replay", "skrypt.txt"});

  ASSERT_EQ(result.status, 0) << result;
  const std::vector<EventOutput> events = events_of(result.out);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].line, "close");
}

// Lines the replay cannot run stop it, naming the line.
struct BadLine {
  // The last part of the test's name and what gtest prints for the case.
  const char* name;
  const char* line;
};

// Lets gtest print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const BadLine& c) {
  return out << c.name;
}

class ReplayMalformed : public ::testing::TestWithParam<BadLine> {};

TEST_P(ReplayMalformed, StopsWithStatusTwoNamingTheLine) {
  TempDisc disc(Start::SampleDiscCopy);

  const RunResult result =
      run_tool(disc.root(), {"replay"}, std::string("start\n\n") + GetParam().line + "\nclose\n");

  // Status 2 stands for input the replay cannot use; a start that fails on the disc gives 1.
  EXPECT_EQ(result.status, 2) << result;
  EXPECT_NE(result.err.find("line 3"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(GetParam().line), std::string::npos) << result.err;
  // The line after the bad one must not have run, or its event would have been echoed.
  EXPECT_EQ(result.out.find("\"close\""), std::string::npos);
}

// Several cases differ from a valid line by one detail: "licence 2 GPL" gives a text with an entry
// other than -1, "key shift+ctrl+c" has its modifiers in the wrong order, "move logo 1 2" adds a
// point where none belongs, and "enter Label1" names a label that is not a link.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayMalformed,
    ::testing::Values(
        BadLine{"unknown", "jump"}, BadLine{"second_start", "start"},
        BadLine{"start_argument", "start now"}, BadLine{"resize_one", "resize 800"},
        BadLine{"resize_word", "resize wide 600"}, BadLine{"resize_negative", "resize -1 600"},
        BadLine{"move_bar_no_point", "move bar"}, BadLine{"move_logo_point", "move logo 1 2"},
        BadLine{"move_nowhere", "move sky"}, BadLine{"press_nothing", "press"},
        BadLine{"press_unknown", "press Label1"}, BadLine{"press_title_no_point", "press title 5"},
        BadLine{"scroll_word", "scroll down"}, BadLine{"enter_not_a_link_label", "enter Label1"},
        BadLine{"licence_none", "licence"}, BadLine{"licence_below", "licence -2"},
        BadLine{"licence_text_with_entry", "licence 2 GPL"}, BadLine{"key_nothing", "key ctrl+"},
        BadLine{"key_two", "key ctrl+cc"}, BadLine{"key_order", "key shift+ctrl+c"},
        BadLine{"menu_other", "menu Wklej1"}, BadLine{"rightclick_argument", "rightclick 5 5"},
        BadLine{"close_argument", "close now"}, BadLine{"focus_a_caption", "focus Label2"},
        BadLine{"focus_nothing", "focus"}, BadLine{"keydown_unknown", "keydown F5"},
        BadLine{"keydown_nothing", "keydown ctrl+"}, BadLine{"wheel_word", "wheel down"},
        BadLine{"key_unknown_name", "key Insert"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, RefusesAnEventBeforeTheStart) {
  TempDisc disc(Start::SampleDiscCopy);

  const RunResult result = run_tool(disc.root(), {"replay"}, "\n# comment\nmove page\nstart\n");

  EXPECT_EQ(result.status, 2) << result;
  // The event is refused before anything is printed, not even its own line.
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("line 3"), std::string::npos) << result.err;
}

TEST(Replay, EndsWithStatusOneWhenTheStartFails) {
  TempDisc disc(Start::SampleDiscCopy);
  // Takes away the start page's template, so the script is fine and the fault lies with the disc.
  std::filesystem::remove(disc.path("cdmenu/start.tmpl"));

  const RunResult result = run_tool(disc.root(), {"replay"}, "start\nclose\n");

  EXPECT_EQ(result.status, 1) << result;
  const std::vector<EventOutput> events = events_of(result.out);
  // Only the start was echoed: the replay ended there and "close" never ran.
  ASSERT_EQ(events.size(), 1u);
  // The next line calls back(), which needs at least one effect.
  ASSERT_FALSE(events[0].effects.empty());
  EXPECT_EQ(events[0].effect_kinds.back(), "error");
  // The error has to name the file that could not be read, by its path on the disc.
  EXPECT_NE(text_of(at(events[0].effects.back(), "error")).find("cdmenu\\start.tmpl"),
            std::string::npos);
  // A window that did not start has no state to print.
  EXPECT_TRUE(events[0].state.is_null());
}

TEST(Replay, WithoutItsScriptStopsWithStatusTwo) {
  TempDisc disc(Start::SampleDiscCopy);

  // The script named is not on the disc.
  EXPECT_EQ(run_tool(disc.root(), {"replay", "brak.txt"}).status, 2);
  // The option stands without the folder it needs.
  EXPECT_EQ(run_tool(disc.root(), {"replay", "--shots"}).status, 2);
  // A decimal separator of two letters is refused although the script itself is fine.
  EXPECT_EQ(run_tool(disc.root(), {"replay", "--decimal", "ab", "-"}, "start\n").status, 2);
}

TEST(Replay, HoldsTheWindowToItsLeastSize) {
  TempDisc disc(Start::SampleDiscCopy);

  const RunResult result = run_tool(disc.root(), {"replay"}, "start\nresize 100 50\nclose\n");

  ASSERT_EQ(result.status, 0) << result;
  const std::vector<EventOutput> events = events_of(result.out);
  ASSERT_EQ(events.size(), 3u);
  // A size below the least changes nothing, as the window already has its least size at the start.
  // The whole states are compared, so no control may have moved.
  EXPECT_EQ(events[1].state, events[0].state);
}

TEST(Replay, WritesThePaintBoxesThatChangedWithShots) {
  TempDisc disc(Start::SampleDiscCopy);
  // This folder is not made by the test; the tool gets only its path.
  const std::filesystem::path shots = disc.path("shots");

  // The second move stays within the same category, so it changes nothing to paint. The script
  // also ends without a "close", and the status is still 0.
  const RunResult result = run_tool(disc.root(), {"replay", "--shots", shots.string()},
                                    "start\nmove bar 20 5\n"
                                    "move bar 21 5\npress bar\n");

  ASSERT_EQ(result.status, 0) << result;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(shots)) {
    files.push_back(entry.path().filename().string());
    // A PNG file begins with one byte that is no letter, followed by the letters P, N and G.
    EXPECT_EQ(testing::read_file(entry.path()).substr(1, 3), "PNG");
  }
  // A directory gives its entries in no fixed order.
  std::sort(files.begin(), files.end());
  // The number in a name is that of the event, counted from 1. There is no 003, because that event
  // changed no box, and the press as event 4 changed three.
  EXPECT_EQ(files, (std::vector<std::string>{"001-bar.png", "002-bar.png", "004-bar.png",
                                             "004-list.png", "004-title.png"}));
}

TEST(Replay, WritesSizesWithTheSeparatorsGiven) {
  TempDisc disc(Start::SampleDiscCopy);
  // One byte less than 1 MB: 1048575 / 1024 is 1023.999, which rounds to 1024.00. So one number
  // shows the thousands separator, the decimal separator and the rounding.
  std::filesystem::resize_file(disc.path("programy/czysciciel/setup.exe"), 1048575);

  // Runs the replay with the options given, opens the first program's page and cuts the size out
  // of it. The arguments are taken by value, so putting "replay" in front does not touch the
  // caller's list.
  const auto size_shown = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "replay");
    const RunResult result = run_tool(disc.root(), args, "start\nlink x:element0_0\n");
    EXPECT_EQ(result.status, 0) << result;
    const std::vector<EventOutput> events = events_of(result.out);
    // With a wrong number of events the page stays empty, so the function returns an empty text
    // and the comparison fails instead of an index.
    const std::string page = events.size() == 2 ? text_of(at(events[1].effects.at(0), "page")) : "";
    const std::size_t unit = page.find(" kB");
    // Searches backwards from the unit for the nearest bold tag, since the page may have other
    // bold text earlier.
    const std::size_t bold = page.rfind("<b>", unit);
    if (unit == std::string::npos || bold == std::string::npos) return std::string();
    // The 3 is the length of "<b>".
    return page.substr(bold + 3, unit - bold - 3);
  };

  EXPECT_EQ(size_shown({"--decimal", ".", "--thousands", ","}), "1,024.00");
  // The separator may take more than one byte: the no-break space is two in UTF-8 and has to come
  // through whole.
  EXPECT_EQ(size_shown({"--decimal", ",", "--thousands", "\u00A0"}), "1\u00A0024,00");
}

// System facts that cannot be used stop the replay before it starts.
struct BadFacts {
  const char* name;
  const char* json;
  // A part of the message, enough to show that the right member or position is blamed.
  const char* says;
};

// As for the bad lines, gtest prints a case by its name.
std::ostream& operator<<(std::ostream& out, const BadFacts& c) {
  return out << c.name;
}

class ReplayFacts : public ::testing::TestWithParam<BadFacts> {};

TEST_P(ReplayFacts, ThatCannotBeReadStopTheReplay) {
  TempDisc disc(Start::SampleDiscCopy);
  disc.write("facts.json", GetParam().json);

  const RunResult result = run_tool(disc.root(), {"replay", "--facts", "facts.json"}, "start\n");

  EXPECT_EQ(result.status, 2) << result;
  // The facts are read before the first event, so nothing at all is printed.
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("facts.json"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
}

// In the first case the colon is missing: on the second line the 5 stands at column 11, after a
// blank, the quoted name and another blank. The clock 4294967296 is 2^32, one more than the member
// takes.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplayFacts,
    ::testing::Values(
        BadFacts{"not_json", "{\"mhz\": 100,\n \"memory\" 5}", "line 2, column 11"},
        BadFacts{"not_an_object", "[]", "one JSON object"},
        BadFacts{"unknown_member", "{\"memmory\": 5}", "\"memmory\""},
        BadFacts{"negative_memory", "{\"memory\": -1}", "\"memory\""},
        BadFacts{"fractional_clock", "{\"mhz\": 1.5}", "\"mhz\""},
        BadFacts{"clock_too_big", "{\"mhz\": 4294967296}", "\"mhz\""},
        BadFacts{"unknown_kind", "{\"kind\": \"linux\"}", "\"kind\""},
        BadFacts{"drive_name", "{\"drives\": [{\"name\": 3}]}", "\"name\""},
        BadFacts{"drive_free", "{\"drives\": [{\"name\": \"C\", \"free\": -2}]}", "\"free\""},
        BadFacts{"text_beyond_the_code_page", "{\"cpu_name\": \"\u4E2D\"}", "\"cpu_name\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, TesterVerdictFollowsTheFacts) {
  TempDisc disc(Start::SampleDiscCopy);
  // The memory is one byte short of 1 GB, which shows how bytes are turned into MB.
  disc.write("facts.json", R"({"kind": "vista", "mhz": 300, "memory": 1073741823, "drives": []})");

  const RunResult result = run_tool(disc.root(), {"replay", "--facts", "facts.json"},
                                    "start\nlink x:sysinfo_1;XP;Pentium 200 MHz;64 MB\n"
                                    "link x:sysinfo_0;Vista/NT;;1023\n"
                                    "link x:sysinfo_0;Vista/NT;Athlon 64 3000+;1023\n");

  ASSERT_EQ(result.status, 0) << result;
  const std::vector<EventOutput> events = events_of(result.out);
  // The start and three links; there is no "close".
  ASSERT_EQ(events.size(), 4u);
  const JsonValue& failed = at(events[1].effects.at(0), "tester");
  EXPECT_EQ(text_of(at(failed, "verdict")), "not met");
  EXPECT_EQ(text_of(at(failed, "label")), "Twój komputer nie spełnia wymagań programu.");
  EXPECT_NE(text_of(at(failed, "page")).find("Windows Vista"), std::string::npos);
  // 1073741823 / 1048576 is just under 1024 and is cut, not rounded, to 1023.
  EXPECT_NE(text_of(at(failed, "page")).find("1023 MB"), std::string::npos);
  // The link asks for 1023 MB and the computer has 1023, so an equal amount is enough.
  EXPECT_EQ(text_of(at(at(events[2].effects.at(0), "tester"), "verdict")), "met");
  const JsonValue& unread = at(events[3].effects.at(0), "tester");
  // A processor given by name and model has no clock to compare with, so the verdict is neither
  // "met" nor "not met", though the rest is the same as in the link before.
  EXPECT_EQ(text_of(at(unread, "verdict")), "not all checked");
  EXPECT_EQ(text_of(at(unread, "label")), "Nie wszystkie wymagania udało się sprawdzić.");
  // The page marks the very requirement that could not be checked, just below its text.
  EXPECT_NE(text_of(at(unread, "page"))
                .find("Athlon 64 3000+<br><font color=\"#aaaaaa\" "
                      "size=\"-1\">nie sprawdzono</font>"),
            std::string::npos);
}

TEST(Replay, PrintsPathsInADiscFolderWithPolishLetters) {
  // The letter ł in the folder's name makes every path in the output pass through the conversion
  // of letters.
  TempDisc disc(Start::SampleDiscCopy, "płyta");

  const RunResult result =
      run_tool(disc.root(), {"replay"}, "start\nlink x:folder_programy\\edytor\\!\nclose\n");

  ASSERT_EQ(result.status, 0) << result;
  const std::vector<EventOutput> events = events_of(result.out);
  ASSERT_EQ(events.size(), 3u);
  ASSERT_EQ(events[1].effect_kinds, std::vector<std::string>{"open"});
  const std::string root = disc.root();
  EXPECT_EQ(text_of(at(events[1].effects[0], "open")), root + "\\programy\\edytor\\");
  // The folder the program is opened from is the disc's root, not the folder being shown.
  EXPECT_EQ(text_of(at(events[1].effects[0], "dir")), root);
  // The start page carries the same root, so the Polish letter must survive there too.
  EXPECT_EQ(text_of(at(events[0].effects.at(1), "base")), root);
}

}  // namespace
}  // namespace cdmenu::tool
