/*
 * Lets screen readers see the items, buttons and labels that a custom-drawn widget paints itself.
 * A Face stored on the widget holds the last description given and one ATK object per part; the
 * widget's accessible, of a type derived at run time, answers child and selection queries from it.
 * prepare_accessible_faces installs that type, and has to run before the accessibles that should
 * report parts are created. After that, set_accessible_face compares each new description with the
 * held one and signals the differences. Widgets without a Face fall back to the parent type's
 * child handling.
 */
#include "gui/accessibility.hpp"

#include <atk/atk.h>

namespace cdmenu::gui {

namespace {

AtkRole atk_role(AccessibleRole role) {
  // There is no default case, so compilers that check enum switches can point out a role added
  // without a mapping. The return after the switch catches values outside the enum.
  switch (role) {
    case AccessibleRole::List:
      return ATK_ROLE_LIST;
    case AccessibleRole::ListItem:
      return ATK_ROLE_LIST_ITEM;
    case AccessibleRole::PushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::Link:
      return ATK_ROLE_LINK;
    case AccessibleRole::Label:
      return ATK_ROLE_LABEL;
    case AccessibleRole::Panel:
      return ATK_ROLE_PANEL;
  }
  return ATK_ROLE_PANEL;
}

// ---- a part: one item of a list, or a button or label of a panel ------------------------------

struct Part {
  // Has to stay the first member: the casts between AtkObject* and Part* rely on it.
  AtkObject parent;
  // Set once by new_part. It stays right because update_parts adds and drops parts only at the end
  // of the list.
  int index;
  gboolean selectable;
  gboolean selected;
};
struct PartClass {
  AtkObjectClass parent_class;
};

gpointer part_parent_class = nullptr;

gint part_index_in_parent(AtkObject* object) {
  return reinterpret_cast<Part*>(object)->index;
}

// A part shows while its control does.
AtkStateSet* part_states(AtkObject* object) {
  // The parent class hands over a new reference, which passes on to the caller with the states
  // added here.
  AtkStateSet* states = ATK_OBJECT_CLASS(part_parent_class)->ref_state_set(object);
  const Part* part = reinterpret_cast<Part*>(object);
  atk_state_set_add_state(states, ATK_STATE_ENABLED);
  atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
  AtkObject* owner = atk_object_get_parent(object);
  // The owner is the control's accessible. Once its widget is gone there is nothing to ask, and
  // the part is neither visible nor showing.
  if (owner != nullptr && GTK_IS_ACCESSIBLE(owner)) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(owner));
    if (widget != nullptr && gtk_widget_get_visible(widget)) {
      atk_state_set_add_state(states, ATK_STATE_VISIBLE);
      // Visible is the widget's own flag; showing also needs it to be mapped, so a part in a
      // window that is not on screen is visible but not showing.
      if (gtk_widget_get_mapped(widget)) atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
  }
  if (part->selectable) atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
  if (part->selected) atk_state_set_add_state(states, ATK_STATE_SELECTED);
  return states;
}

void part_class_init(gpointer klass, gpointer) {
  part_parent_class = g_type_class_peek_parent(klass);
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_index_in_parent = part_index_in_parent;
  atk->ref_state_set = part_states;
}

GType part_type() {
  static GType type = 0;
  // GObject accepts a type name only once, so the registered type is kept for later calls.
  if (type == 0) {
    GTypeInfo info{};
    info.class_size = sizeof(PartClass);
    info.class_init = part_class_init;
    info.instance_size = sizeof(Part);
    type = g_type_register_static(ATK_TYPE_OBJECT, "CdmenuAccessiblePart", &info, GTypeFlags(0));
  }
  return type;
}

// ---- a control with a face --------------------------------------------------------------------

// What a widget's accessible shows, kept on the widget.
struct Face {
  // The description last applied. When update_parts returns, its parts match the objects below
  // index for index, and the selection functions rely on that.
  AccessibleFace face;
  std::vector<AtkObject*> parts;  // one reference each
  ~Face() {
    // Drops only our own reference; a client still holding a part keeps that object alive.
    for (AtkObject* p : parts) g_object_unref(p);
  }
};

GQuark face_quark() {
  static const GQuark quark = g_quark_from_static_string("cdmenu-accessible-face");
  return quark;
}

Face* face_of_widget(GtkWidget* widget) {
  return widget == nullptr ? nullptr
                           : static_cast<Face*>(g_object_get_qdata(G_OBJECT(widget), face_quark()));
}

Face* face_of(AtkObject* accessible) {
  // An accessible can outlive its widget. The widget is then null, no face is found, and the
  // callers take their fallback.
  if (!GTK_IS_ACCESSIBLE(accessible)) return nullptr;
  return face_of_widget(gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)));
}

gpointer box_parent_class = nullptr;

gint box_n_children(AtkObject* object) {
  // A face with no parts reports 0 children; only a widget without a face asks the parent class.
  if (const Face* face = face_of(object)) return static_cast<gint>(face->parts.size());
  return ATK_OBJECT_CLASS(box_parent_class)->get_n_children(object);
}

AtkObject* box_ref_child(AtkObject* object, gint i) {
  if (const Face* face = face_of(object)) {
    if (i < 0 || static_cast<std::size_t>(i) >= face->parts.size()) return nullptr;
    // ATK expects the caller to own the returned child, hence the extra reference.
    return ATK_OBJECT(g_object_ref(face->parts[static_cast<std::size_t>(i)]));
  }
  return ATK_OBJECT_CLASS(box_parent_class)->ref_child(object, i);
}

void box_class_init(gpointer klass, gpointer) {
  box_parent_class = g_type_class_peek_parent(klass);
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = box_n_children;
  atk->ref_child = box_ref_child;
}

// The selection of a list: which items are chosen. Choosing is done with the control itself
// (the pointer or the keys), so a screen reader reads the selection but does not change it.
std::vector<AtkObject*> selected_parts(AtkSelection* selection) {
  // The pointers are borrowed from the Face; selection_ref adds a reference to the one it returns.
  std::vector<AtkObject*> selected;
  if (const Face* face = face_of(ATK_OBJECT(selection))) {
    for (std::size_t i = 0; i < face->parts.size(); ++i) {
      if (face->face.parts[i].selected) selected.push_back(face->parts[i]);
    }
  }
  return selected;
}

// Here i counts among the selected parts only: with parts 1 and 3 selected, i = 1 gives part 3. In
// selection_has, i is the index among all the parts.
AtkObject* selection_ref(AtkSelection* selection, gint i) {
  const std::vector<AtkObject*> selected = selected_parts(selection);
  if (i < 0 || static_cast<std::size_t>(i) >= selected.size()) return nullptr;
  return ATK_OBJECT(g_object_ref(selected[static_cast<std::size_t>(i)]));
}

gint selection_count(AtkSelection* selection) {
  return static_cast<gint>(selected_parts(selection).size());
}

gboolean selection_has(AtkSelection* selection, gint i) {
  const Face* face = face_of(ATK_OBJECT(selection));
  return face != nullptr && i >= 0 && static_cast<std::size_t>(i) < face->parts.size() &&
         face->face.parts[static_cast<std::size_t>(i)].selected;
}

// FALSE tells the caller that the request was not carried out.
gboolean selection_unchanged(AtkSelection*, gint) {
  return FALSE;
}

gboolean selection_all_unchanged(AtkSelection*) {
  return FALSE;
}

void selection_init(gpointer iface, gpointer) {
  auto* selection = static_cast<AtkSelectionIface*>(iface);
  selection->ref_selection = selection_ref;
  selection->get_selection_count = selection_count;
  selection->is_child_selected = selection_has;
  selection->add_selection = selection_unchanged;
  selection->remove_selection = selection_unchanged;
  selection->clear_selection = selection_all_unchanged;
  selection->select_all_selection = selection_all_unchanged;
}

AtkObject* new_part(AtkObject* owner, int index, const AccessiblePart& p) {
  // The reference from g_object_new goes to the caller, and update_parts stores it in the Face.
  auto* object = ATK_OBJECT(g_object_new(part_type(), nullptr));
  auto* part = reinterpret_cast<Part*>(object);
  part->index = index;
  part->selectable = p.role == AccessibleRole::ListItem;
  part->selected = p.selected;
  atk_object_set_role(object, atk_role(p.role));
  atk_object_set_name(object, p.name.c_str());
  atk_object_set_parent(object, owner);
  return object;
}

// Brings the parts up to the face, telling screen readers what changed.
void update_parts(AtkObject* owner, Face& face, const AccessibleFace& next) {
  // Parts are matched by position, not by name: going from 3 to 5 parts updates 0 to 2 and adds 3
  // and 4, so an item inserted at the front shows up as renamed parts and one more at the end.
  const std::size_t same = std::min(face.parts.size(), next.parts.size());
  bool selection_changed = false;
  for (std::size_t i = 0; i < same; ++i) {
    AtkObject* object = face.parts[i];
    auto* part = reinterpret_cast<Part*>(object);
    const AccessiblePart& p = next.parts[i];
    // Comparing with the old description avoids announcing names and roles that did not change.
    if (face.face.parts[i].name != p.name) atk_object_set_name(object, p.name.c_str());
    if (face.face.parts[i].role != p.role) atk_object_set_role(object, atk_role(p.role));
    if (static_cast<bool>(part->selected) != p.selected) {
      part->selected = p.selected;
      atk_object_notify_state_change(object, ATK_STATE_SELECTED, p.selected);
      selection_changed = true;
    }
  }
  while (face.parts.size() > next.parts.size()) {
    AtkObject* gone = face.parts.back();
    // Taken off first, so that size() is now the removed part's index. Our reference lasts until
    // after the signal, so listeners receive a live object.
    face.parts.pop_back();
    g_signal_emit_by_name(owner, "children-changed::remove", static_cast<guint>(face.parts.size()),
                          gone);
    g_object_unref(gone);
    selection_changed = true;
  }
  for (std::size_t i = face.parts.size(); i < next.parts.size(); ++i) {
    face.parts.push_back(new_part(owner, static_cast<int>(i), next.parts[i]));
    g_signal_emit_by_name(owner, "children-changed::add", static_cast<guint>(i), face.parts.back());
    if (next.parts[i].selected) selection_changed = true;
  }
  // Replaced only now because the loop above compares against the old description, and before
  // selection-changed so that listeners who ask for the selection get the new one.
  face.face = next;
  if (selection_changed && ATK_IS_SELECTION(owner))
    g_signal_emit_by_name(owner, "selection-changed");
}

}  // namespace

void prepare_accessible_faces(GtkWidget* custom_window_widget) {
  static bool prepared = false;
  // A null widget does not count as prepared, so a later call with a real one still works.
  if (prepared || custom_window_widget == nullptr) return;
  prepared = true;
  // The accessible type of the windows' widget class, extended by the parts and the
  // selection; it behaves as before for every widget without a face.
  const GType parent = G_TYPE_FROM_INSTANCE(gtk_widget_get_accessible(custom_window_widget));
  // The new type adds no fields, its data being kept on the widget, so it takes the parent's class
  // and instance sizes.
  GTypeQuery query;
  g_type_query(parent, &query);
  GTypeInfo info{};
  info.class_size = static_cast<guint16>(query.class_size);
  info.class_init = box_class_init;
  info.instance_size = static_cast<guint16>(query.instance_size);
  const GType box = g_type_register_static(parent, "CdmenuAccessibleBox", &info, GTypeFlags(0));
  // A parent type that already implements selection keeps its own.
  if (!g_type_is_a(parent, ATK_TYPE_SELECTION)) {
    const GInterfaceInfo selection{selection_init, nullptr, nullptr};
    g_type_add_interface_static(box, ATK_TYPE_SELECTION, &selection);
  }
  // The setting belongs to the widget class, so it reaches its other widgets too, but only for
  // accessibles created from now on.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(custom_window_widget), box);
}

void set_accessible_face(GtkWidget* widget, const AccessibleFace& face) {
  if (widget == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  Face* held = face_of_widget(widget);
  if (held == nullptr) {
    held = new Face;
    // The widget owns the Face, and the destroy function frees it together with the widget.
    g_object_set_qdata_full(G_OBJECT(widget), face_quark(), held,
                            [](gpointer p) { delete static_cast<Face*>(p); });
    held->face.name = "\x01";  // so that the first face is set in full
  } else if (held->face == face) {
    return;
  }
  if (held->face.name != face.name) atk_object_set_name(accessible, face.name.c_str());
  // On the first face the role may happen to equal the default one in the new Face. No parts exist
  // yet at that point, so the second test still gets it set.
  if (held->face.role != face.role || held->parts.empty())
    atk_object_set_role(accessible, atk_role(face.role));
  update_parts(accessible, *held, face);
}

void set_accessible_name(GtkWidget* widget, const std::string& name) {
  if (widget == nullptr) return;
  // Creates no Face, so a widget without one goes on reporting its own children.
  atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
}

}  // namespace cdmenu::gui
