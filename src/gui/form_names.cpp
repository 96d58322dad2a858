/*
 * Turns the form's catalogue and its chosen category and program into names for screen readers.
 * Two helpers check the form's indices and give null when one is out of range, which lets
 * form_faces stop early with general names in place. The faces are converted to UTF-8, while the
 * program names given out by the other two functions stay in Windows-1250.
 */
#include "gui/form_names.hpp"

#include "text/cp1250.hpp"

namespace cdmenu::gui {

namespace {

const catalogue::kategoria* chosen_category(const app::TForm1& form) {
  const auto& categories = form.categories();
  // The negative test comes first, because -1 cast to an unsigned size would become a huge number.
  // The pointer returned leads into the form's own catalogue.
  if (form.current_category < 0 ||
      static_cast<std::size_t>(form.current_category) >= categories.size()) {
    return nullptr;
  }
  return &categories[static_cast<std::size_t>(form.current_category)];
}

const catalogue::element* chosen_program(const app::TForm1& form) {
  const catalogue::kategoria* category = chosen_category(form);
  if (category == nullptr || form.current_element < 0 ||
      static_cast<std::size_t>(form.current_element) >= category->elements.size()) {
    return nullptr;
  }
  return &category->elements[static_cast<std::size_t>(form.current_element)];
}

}  // namespace

FormFaces form_faces(const app::TForm1& form) {
  FormFaces faces;
  faces.bar = {"kategorie", AccessibleRole::List, {}};
  for (std::size_t i = 0; i < form.categories().size(); ++i) {
    faces.bar.parts.push_back({text::to_utf8(form.categories()[i].nazwa), AccessibleRole::ListItem,
                               static_cast<std::int32_t>(i) == form.current_category});
  }
  faces.list = {"programy", AccessibleRole::List, {}};
  faces.title = {"program", AccessibleRole::Panel, {}};
  const catalogue::kategoria* category = chosen_category(form);
  // Without a chosen category the list stays empty and the title keeps its general name.
  if (category == nullptr) return faces;
  faces.list.name = "programy: " + text::to_utf8(category->nazwa);
  for (std::size_t i = 0; i < category->elements.size(); ++i) {
    faces.list.parts.push_back({text::to_utf8(category->elements[i].nazwa),
                                AccessibleRole::ListItem,
                                static_cast<std::int32_t>(i) == form.current_element});
  }
  const catalogue::element* program = chosen_program(form);
  if (program == nullptr) return faces;
  const std::string name = text::to_utf8(program->nazwa);
  faces.title.name = name;
  // The buttons depend on the neighbours: of three programs, the first gets only "następny", the
  // second both and the last only "poprzedni"; a lone program gets just its label.
  if (form.current_element > 0)
    faces.title.parts.push_back({"poprzedni", AccessibleRole::PushButton});
  faces.title.parts.push_back({name, AccessibleRole::Label});
  if (static_cast<std::size_t>(form.current_element) + 1 < category->elements.size()) {
    faces.title.parts.push_back({"następny", AccessibleRole::PushButton});
  }
  return faces;
}

std::vector<NamedProgram> named_programs(const app::TForm1& form) {
  std::vector<NamedProgram> programs;
  for (const catalogue::kategoria& category : form.categories()) {
    for (const catalogue::element& program : category.elements) {
      // Programs with an empty path are kept too; theirs is the disc root with a backslash after
      // it.
      programs.push_back({program.nazwa, form.cd_root + "\\" + program.sciezka});
    }
  }
  return programs;
}

std::string shown_program(const app::TForm1& form) {
  // A program can still be chosen while another view is shown, so the mode is tested first.
  if (form.view_mode != app::view_category) return {};
  const catalogue::element* program = chosen_program(form);
  return program != nullptr ? program->nazwa : std::string();
}

}  // namespace cdmenu::gui
