/*
 * Checks lies_inside on a table of paths: a root contains itself and what is below it,
 * /media/cd2/a is outside /media/cd although its text begins the same, and an empty path or root
 * gives false.
 */
#include "platform/real_paths.hpp"

#include <gtest/gtest.h>

namespace cdmenu::platform {
namespace {

TEST(LiesInside, ComparesWholeComponents) {
  struct Case {
    const char* path;
    const char* root;
    bool inside;
  } cases[] = {
      {"/media/cd", "/media/cd", true},
      {"/media/cd/a/b", "/media/cd", true},
      {"/media/cd2/a", "/media/cd", false},
      {"/media/c", "/media/cd", false},
      {"/media", "/media/cd", false},
      {"/etc/passwd", "/", true},
      {"", "/media/cd", false},
      {"/media/cd/a", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lies_inside(c.path, c.root), c.inside) << c.path << " in " << c.root;
  }
}

}  // namespace
}  // namespace cdmenu::platform
