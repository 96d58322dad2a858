#pragma once
// Names for screen readers, through ATK (GTK's accessibility, which AT-SPI reads). The native
// controls (the search field, the licence box) only need a name; the custom-drawn controls
// (the paint boxes, the image button, the labels) get a face: a role, a name and, for the
// category bar, the program list and the title panel, parts (list items, buttons, a label)
// that a screen reader lists, with the chosen item selected. Faces are given again whenever
// what the control shows changes, and screen readers are told what changed.
//
// GTK only: the wx front end hands over its windows' widgets.

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace cdmenu::gui {

enum class AccessibleRole { List, ListItem, PushButton, Link, Label, Panel };

struct AccessiblePart {
  std::string name;  // UTF-8
  AccessibleRole role = AccessibleRole::ListItem;
  bool selected = false;

  friend bool operator==(const AccessiblePart&, const AccessiblePart&) = default;
};

struct AccessibleFace {
  std::string name;  // UTF-8
  AccessibleRole role = AccessibleRole::Panel;
  std::vector<AccessiblePart> parts;

  friend bool operator==(const AccessibleFace&, const AccessibleFace&) = default;
};

// Lets the widgets of custom-drawn windows carry faces. Called once, with the widget of such a
// window made for the purpose (its class is the one all of them share), before the windows
// that get faces are made.
void prepare_accessible_faces(GtkWidget* custom_window_widget);

// The widget's face from now on.
void set_accessible_face(GtkWidget* widget, const AccessibleFace& face);

// The accessible name of a native control (UTF-8).
void set_accessible_name(GtkWidget* widget, const std::string& name);

}  // namespace cdmenu::gui
