/*
 * Checks the text-level handling of menu pages: picture references turned into program URLs, links
 * and visited colour read out, a style element built and inserted, and file types told by
 * extension. Two helpers drive the rewriting with different callbacks. One marks each reference in
 * brackets, so the tests see what the tag scanner found; the other resolves it by the path rules
 * and makes a URL of it. Each test compares exact output strings, so quoting, letter case and
 * spacing count too.
 */
#include "gui/page_html.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pages/page_paths.hpp"

namespace cdmenu::gui {
namespace {

// The rewriting as the page view does it: by the path rules, into URLs of our scheme.
std::string for_view(std::string_view page, std::string_view root, std::string_view base) {
  return rewrite_pictures(page, [&](std::string_view ref) {
    return url_of_program_path(pages::resolve_page_path(ref, root, base));
  });
}

std::string marked(std::string_view page) {
  return rewrite_pictures(page, [](std::string_view ref) { return "[" + std::string(ref) + "]"; });
}

TEST(ProgramPathUrl, RoundTripOfEveryByte) {
  // The bytes start at 1 because the paths hold no NUL. The counter is an int, since an unsigned
  // char would wrap from 255 to 0 and never end the loop.
  std::string path = "/media/cd\\cdmenu\\";
  for (int b = 1; b < 256; ++b) path += static_cast<char>(b);
  const std::string url = url_of_program_path(path);
  EXPECT_EQ(url.rfind("cdmenu-file:///", 0), 0u);
  for (char c : url.substr(15)) {
    // isalnum is undefined for negative values, which a plain char above 127 can have.
    const auto u = static_cast<unsigned char>(c);
    EXPECT_TRUE(std::isalnum(u) || c == '%' || c == '-' || c == '.' || c == '_' || c == '~') << c;
  }
  std::string back;
  ASSERT_TRUE(program_path_of_url(url, back));
  EXPECT_EQ(back, path);
  // A raw "?" or "#" can only begin a query or an anchor, because those in the path itself are
  // percent-encoded. Both are dropped on the way back.
  ASSERT_TRUE(program_path_of_url(url + "?load=3#top", back));
  EXPECT_EQ(back, path);
  EXPECT_FALSE(program_path_of_url("file:///etc/passwd", back));
  EXPECT_FALSE(program_path_of_url("http://example.com/", back));
}

TEST(RewritePictures, SrcAndBackgroundOfEveryTagQuotedOrNot) {
  // Values come back in double quotes whatever quotes they had, while tag and attribute names keep
  // their case.
  EXPECT_EQ(marked("<img src=\"a.gif\"><td background='b.jpg'><body BACKGROUND=c.bmp>"),
            "<img src=\"[a.gif]\"><td background=\"[b.jpg]\"><body BACKGROUND=\"[c.bmp]\">");
  EXPECT_EQ(marked("<IMG SRC = \\cdmenu\\maska.gif border=0 width=10>"),
            "<IMG SRC = \"[\\cdmenu\\maska.gif]\" border=0 width=10>");
  EXPECT_EQ(marked("<input type=image src=x.gif>"), "<input type=image src=\"[x.gif]\">");
}

TEST(RewritePictures, LinksAndOtherAttributesStayAsWritten) {
  const std::string page =
      "<a href=\"x:element1_0\"><img src=\"i.gif\" alt=\"src=no.gif\"></a>"
      "<a href='programy\\zuraw\\setup.exe'>instaluj</a> text src=\"not.gif\" <b>";
  EXPECT_EQ(marked(page),
            "<a href=\"x:element1_0\"><img src=\"[i.gif]\" alt=\"src=no.gif\"></a>"
            "<a href='programy\\zuraw\\setup.exe'>instaluj</a> text src=\"not.gif\" <b>");
  // datasrc, srcset and the like are other attributes.
  EXPECT_EQ(marked("<img datasrc=a.gif lowsrc=b.gif>"), "<img datasrc=a.gif lowsrc=b.gif>");
}

TEST(RewritePictures, CommentsScriptsAndEmptyValuesAreLeftAlone) {
  EXPECT_EQ(marked("<!-- <img src=a.gif> --><img src=b.gif>"),
            "<!-- <img src=a.gif> --><img src=\"[b.gif]\">");
  // Markup inside a script is program text; rewriting it would change the string the script holds.
  EXPECT_EQ(marked("<script>var s='<img src=a.gif>';</script><img src=b.gif>"),
            "<script>var s='<img src=a.gif>';</script><img src=\"[b.gif]\">");
  // The callback is not called for an empty or absent value, otherwise "[]" would appear here.
  EXPECT_EQ(marked("<img src=\"\"><img src>"), "<img src=\"\"><img src>");
  // A "<" before a space or a digit opens no tag, and a tag cut off by the end of the page is
  // still rewritten.
  EXPECT_EQ(marked("a < b and <3 <img src=c.gif"), "a < b and <3 <img src=\"[c.gif]\"");
}

TEST(RewritePictures, CharacterReferencesAreDecoded) {
  EXPECT_EQ(marked("<img src=\"a&amp;b&#33;&#x41;.gif\">"), "<img src=\"[a&b!A.gif]\">");
  // A Polish letter written as a reference becomes its Windows-1250 byte.
  EXPECT_EQ(marked("<img src=\"&#322;.gif\">"), "<img src=\"[\xB3.gif]\">");
}

TEST(RewritePictures, ByThePathRules) {
  const std::string root = "/media/cd";
  EXPECT_EQ(for_view("<img src=\"\\cdmenu\\maska.gif\">", root, root),
            "<img src=\"" + url_of_program_path("/media/cd\\cdmenu\\maska.gif") + "\">");
  // A static page: relative references in its folder.
  const std::string got =
      for_view("<img src=\"obrazek.gif\">", root, "/media/cd\\cdmenu\\pomoc.html");
  std::string path;
  // The 10 characters of the opening tag up to the quote and the 2 closing ones are cut off, 12 in
  // all, which leaves the bare URL.
  ASSERT_TRUE(program_path_of_url(got.substr(10, got.size() - 12), path)) << got;
  EXPECT_EQ(path, pages::resolve_page_path("obrazek.gif", root, "/media/cd\\cdmenu\\pomoc.html"));
}

TEST(PageLinks, HrefsAsWrittenAndTheBodysVisitedColour) {
  // Only a and area links count, in page order and with references decoded; the href of link is
  // not something to click.
  const PageLinks links = page_links(
      "<body VLINK=\"#ff00ff\"><a href=\"redakcja.html\">r</a> <A HREF='x:powrot'>p</A>"
      "<map><area href=\"a&amp;b.htm\"></map><link href=\"s.css\"><img src=\"a.gif\">");
  EXPECT_EQ(links.hrefs, (std::vector<std::string>{"redakcja.html", "x:powrot", "a&b.htm"}));
  ASSERT_TRUE(links.vlink);
  EXPECT_EQ(*links.vlink, "#ff00ff");
  EXPECT_FALSE(page_links("<body><a name=top>").vlink);
}

TEST(VisitedLinksStyle, ColoursTheLinksByTheirHref) {
  EXPECT_EQ(visited_links_style({}, std::nullopt), "");
  // Quotes and backslashes are escaped for the CSS string, and the default colour serves when the
  // page names none.
  EXPECT_EQ(visited_links_style({"redakcja.html", "a\\b \"c\".htm"}, std::nullopt),
            "<style>a[href=\"redakcja.html\"],a[href=\"a\\\\b \\\"c\\\".htm\"]"
            "{color:#800080}</style>");
  EXPECT_EQ(visited_links_style({"x.html"}, std::string("#00ff00")),
            "<style>a[href=\"x.html\"]{color:#00ff00}</style>");
  // Nothing of the page's own text can close the style element.
  EXPECT_EQ(visited_links_style({"</style><b>.html"}, std::nullopt).find("</style><b>"),
            std::string::npos);
}

TEST(InsertAtStart, AfterTheDoctype) {
  EXPECT_EQ(insert_at_start("<html>x", "<style></style>"), "<style></style><html>x");
  // The text goes right behind the doctype, because an element ahead of it would make a browser
  // ignore the doctype.
  EXPECT_EQ(insert_at_start("  <!DOCTYPE html>\n<html>", "S"), "  <!DOCTYPE html>S\n<html>");
}

TEST(PicturePage, ThePictureAlone) {
  EXPECT_EQ(picture_page("cdmenu-file:///x.gif"),
            "<html><body><img src=\"cdmenu-file:///x.gif\"></body></html>");
}

TEST(MimeType, ByExtension) {
  EXPECT_EQ(mime_type_of("a\\B.GIF"), "image/gif");
  EXPECT_EQ(mime_type_of("ekran1.jpg"), "image/jpeg");
  EXPECT_EQ(mime_type_of("x.JPEG"), "image/jpeg");
  EXPECT_EQ(mime_type_of("logo.bmp"), "image/bmp");
  EXPECT_EQ(mime_type_of("p.png"), "image/png");
  EXPECT_EQ(mime_type_of("pomoc.html"), "text/html");
  EXPECT_EQ(mime_type_of("setup.exe"), "application/octet-stream");
  EXPECT_EQ(mime_type_of("noextension"), "application/octet-stream");
}

}  // namespace
}  // namespace cdmenu::gui
