#pragma once
// The keys the main window acts on, and the order in which its controls take the focus.

#include <array>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/controls.hpp"

namespace cdmenu::app {

// A key by its virtual key code, the code the page view reports too.
enum class Key : int {
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  F = 70,
  N = 78,
};

// The key's name as the replay writes it ("Return", "PageDown", "F"), and back.
std::string_view key_name(Key key);
std::optional<Key> key_from_name(std::string_view name);
// The key of a virtual key code, when the window acts on it.
std::optional<Key> key_from_code(int code);
std::ostream& operator<<(std::ostream& out, Key key);

// What became of a key: the window used it, or the toolkit's own handling goes on (typing in
// the search box, moving in the licence box's list).
enum class KeyUse { Used, Passed };

// The controls that do something, in the order the focus goes round them. A hidden one is
// passed over; the "nazwa:" and "licencja:" captions, the logo strip and the strips' panels
// never take the focus.
inline constexpr std::array<Control, 12> kFocusOrder = {
    Control::szukaj_edit, Control::szukaj_status,  Control::szukaj_button,  Control::menukategorii,
    Control::menupanel,   Control::tytulowypanel,  Control::infopanel,      Control::home_label,
    Control::archi_label, Control::wwydaniu_label, Control::redakcja_label, Control::pomoc_label,
};
bool takes_focus(Control control);

}  // namespace cdmenu::app
