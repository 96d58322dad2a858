/*
 * Turns the main window's controls into names and back, tells which strip holds each one, and
 * prints controls and bounds. One name table, indexed by the enum's numeric value, serves both
 * directions. A control outside the two strips belongs to the window itself.
 */
#include "app/controls.hpp"

namespace cdmenu::app {
namespace {

// The order must be that of enum Control: dol has the value 12, so its name stands at index 12.
constexpr std::array<std::string_view, kControlCount> kNames = {
    "logos",          "zamaska",        "Label2",        "szukaj_edit", "Label1",
    "szukaj_status",  "szukaj_button",  "menukategorii", "menupanel",   "skrollisty",
    "tytulowypanel",  "infopanel",      "dol",           "home_label",  "archi_label",
    "wwydaniu_label", "redakcja_label", "pomoc_label",
};

}  // namespace

std::string_view control_name(Control control) {
  return kNames[static_cast<std::size_t>(control)];
}

std::ostream& operator<<(std::ostream& out, Control control) {
  return out << control_name(control);
}

// The match is exact, letter case included; on false, control keeps the value the caller gave it.
bool control_from_name(std::string_view name, Control& control) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      control = static_cast<Control>(i);
      return true;
    }
  }
  return false;
}

Parent parent_of(Control control) {
  switch (control) {
    case Control::Label2:
    case Control::szukaj_edit:
    case Control::Label1:
    case Control::szukaj_status:
    case Control::szukaj_button:
      return Parent::zamaska;
    case Control::home_label:
    case Control::archi_label:
    case Control::wwydaniu_label:
    case Control::redakcja_label:
    case Control::pomoc_label:
      return Parent::dol;
    default:
      return Parent::Window;
  }
}

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << "[" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "]";
}

}  // namespace cdmenu::app
