/*
 * Translates the window's keys between Key values, names and virtual key codes through one table,
 * and tells which controls are in the focus order.
 */
#include "app/keys.hpp"

#include <algorithm>
#include <utility>

namespace cdmenu::app {
namespace {

// A key left out here is named "?" and cannot be found by name or code.
constexpr std::array<std::pair<Key, std::string_view>, 14> kKeyNames = {{
    {Key::Tab, "Tab"},
    {Key::Return, "Return"},
    {Key::Escape, "Escape"},
    {Key::Space, "Space"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::End, "End"},
    {Key::Home, "Home"},
    {Key::Left, "Left"},
    {Key::Up, "Up"},
    {Key::Right, "Right"},
    {Key::Down, "Down"},
    {Key::F, "F"},
    {Key::N, "N"},
}};

}  // namespace

std::string_view key_name(Key key) {
  for (const auto& [k, name] : kKeyNames) {
    if (k == key) return name;
  }
  return "?";
}

// The match is exact, case included: "Return" is found, "return" gives nullopt.
std::optional<Key> key_from_name(std::string_view name) {
  for (const auto& [key, n] : kKeyNames) {
    if (n == name) return key;
  }
  return std::nullopt;
}

// 70 gives Key::F; 67 has no entry and gives nullopt.
std::optional<Key> key_from_code(int code) {
  for (const auto& entry : kKeyNames) {
    if (static_cast<int>(entry.first) == code) return entry.first;
  }
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, Key key) {
  return out << key_name(key);
}

bool takes_focus(Control control) {
  return std::find(kFocusOrder.begin(), kFocusOrder.end(), control) != kFocusOrder.end();
}

}  // namespace cdmenu::app
