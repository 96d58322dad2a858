// What a shown page may load by itself: only the disc, by our scheme or a path; data: only
// for pictures and fonts; never the network or file://.

#include "pages/page_loads.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace cdmenu::pages {

std::ostream& operator<<(std::ostream& out, PageLoad load);
std::ostream& operator<<(std::ostream& out, PageLoad load) {
  static constexpr const char* kNames[] = {"Allowed", "Online", "LocalFile", "Refused"};
  return out << kNames[static_cast<int>(load)];
}

namespace {

struct LoadCase {
  std::string_view url;
  LoadedAs as;
  PageLoad expected;
};

TEST(PageLoad, FollowsTheViewsRule) {
  const LoadCase cases[] = {
      {"styl.css", LoadedAs::Other, PageLoad::Allowed},
      {"\\cdmenu\\styl.css", LoadedAs::Other, PageLoad::Allowed},
      {"E:\\styl.css", LoadedAs::Other, PageLoad::Allowed},  // a drive letter is a path
      {"cdmenu-file:///cdmenu/a.css", LoadedAs::Other, PageLoad::Allowed},
      {"CDMENU-FILE:///cdmenu/a.css", LoadedAs::Other, PageLoad::Allowed},
      {"data:image/gif;base64,R0lG", LoadedAs::Picture, PageLoad::Allowed},
      {"data:font/ttf;base64,AAEA", LoadedAs::Font, PageLoad::Allowed},
      {"data:text/css,p{}", LoadedAs::Other, PageLoad::Refused},
      {"http://example.com/a.css", LoadedAs::Other, PageLoad::Online},
      {"  HTTPS://example.com/a.png", LoadedAs::Picture, PageLoad::Online},
      {"//example.com/a.css", LoadedAs::Other, PageLoad::Online},
      {"ftp://example.com/a.css", LoadedAs::Other, PageLoad::Online},
      {"file:///etc/passwd", LoadedAs::Picture, PageLoad::LocalFile},
      {"File://host/a.css", LoadedAs::Other, PageLoad::LocalFile},
      {"javascript:alert(1)", LoadedAs::Other, PageLoad::Refused},
      {"blob:abc", LoadedAs::Picture, PageLoad::Refused},
  };
  for (const LoadCase& c : cases) {
    EXPECT_EQ(page_load(c.url, c.as), c.expected) << c.url;
  }
}

}  // namespace
}  // namespace cdmenu::pages
