#pragma once
// What the names for screen readers are made of, read from the main window's working state:
// the faces of the category bar, the program list and the title panel, and what a page's names
// need (the programs and their folders, the program whose page is shown). The one place the
// front end reads that state for them.

#include <string>
#include <vector>

#include "app/form1.hpp"
#include "gui/accessibility.hpp"
#include "gui/page_names.hpp"

namespace cdmenu::gui {

struct FormFaces {
  AccessibleFace bar;    // the categories, the chosen one selected
  AccessibleFace list;   // the chosen category's programs, the chosen one selected
  AccessibleFace title;  // "poprzedni" and "następny" where they show, and the program's name
};
FormFaces form_faces(const app::TForm1& form);

// Every program of the loaded catalogue, with its folder as a program path.
std::vector<NamedProgram> named_programs(const app::TForm1& form);
// The name (Windows-1250) of the program whose page the category view shows, "" for none.
std::string shown_program(const app::TForm1& form);

}  // namespace cdmenu::gui
