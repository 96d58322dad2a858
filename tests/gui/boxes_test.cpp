// The styles of the message and error boxes, checked against wx's own reading of them.

#include "gui/boxes.hpp"

#include <gtest/gtest.h>

namespace cdmenu::gui {
namespace {

// wx's own box draws an icon whenever any icon flag is set, and takes one it does not know
// (wxICON_NONE among them) for the stop sign, after the assertion "incorrect message box
// icon flags".
TEST(Boxes, AMessageHasNoIconAndOnlyTheErrorBoxHasTheStopSign) {
  const long message = box_style(BoxKind::Message);
  EXPECT_EQ(message & wxICON_MASK, 0) << "any icon flag draws an icon";
  EXPECT_NE(message & wxOK, 0);

  const long error = box_style(BoxKind::Error);
  EXPECT_EQ(error & wxICON_MASK, wxICON_ERROR);
  EXPECT_NE(error & wxOK, 0);
}

}  // namespace
}  // namespace cdmenu::gui
