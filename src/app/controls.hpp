#pragma once
// The controls of the main window that the program places, shows, hides and paints.

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace cdmenu::app {

enum class Control {
  logos,
  zamaska,
  Label2,
  szukaj_edit,
  Label1,
  szukaj_status,
  szukaj_button,
  menukategorii,
  menupanel,
  skrollisty,
  tytulowypanel,
  infopanel,
  dol,
  home_label,
  archi_label,
  wwydaniu_label,
  redakcja_label,
  pomoc_label,
};
inline constexpr std::size_t kControlCount = 18;

// The five link labels of the bottom strip, in the order they are reported.
inline constexpr std::array<Control, 5> kLinkLabels = {
    Control::home_label, Control::archi_label, Control::wwydaniu_label, Control::redakcja_label,
    Control::pomoc_label};

std::string_view control_name(Control control);
std::ostream& operator<<(std::ostream& out, Control control);
// The control of that name, if any.
bool control_from_name(std::string_view name, Control& control);

// A control's place in its parent's coordinates.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};
std::ostream& operator<<(std::ostream& out, const Bounds& b);

enum class Visibility { Hidden, Shown };

struct ControlState {
  Bounds bounds;
  Visibility visibility = Visibility::Shown;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

// Where the control sits: the window itself, or the search strip or the bottom strip.
enum class Parent { Window, zamaska, dol };
Parent parent_of(Control control);

// The size of the window's client area.
struct ClientSize {
  int width = 792;
  int height = 569;
  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};
// The window opens at this client size and cannot be made smaller.
inline constexpr ClientSize kLeastClientSize{792, 569};

}  // namespace cdmenu::app
