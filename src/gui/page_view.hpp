#pragma once
// The page view: a WebKitGTK view of
// ours on an EPHEMERAL web context (no cache, cookie, history or local storage is written
// anywhere), with our URI scheme serving the disc's files and a script of ours in every page.
//
// Pages are Windows-1250 bytes. Before a page is loaded its picture references are rewritten
// by the path rules into URLs of our scheme (page_html.hpp); then it is mapped to Unicode
// with the lossless table and loaded as UTF-8. Every navigation that the program did not
// start is vetoed. The view is a sandbox for the disc's pages (page_sandbox.hpp): every page
// and every response of our scheme carries a content policy that admits only our scheme, the
// scheme is not a local one (so file:// is refused), the network process is kept offline, the
// scheme serves only files inside the disc root, as bounded streams, and media stay off. The
// view's events are handed to the owner as they come, from inside the
// web engine's callbacks: the owner must defer its handlers (the wx front end uses CallAfter).
//
// GTK and WebKit only; the wx front end embeds widget() with wxNativeWindow.

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/page_names.hpp"
#include "platform/disc_fs.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace cdmenu::gui {

enum class PageViewKind {
  Info,    // `infopanel`: links not underlined, preformatted text in Arial, vertical scroll
           // bar only, link clicks and form submissions reported, copying the program's
  Tester,  // `displej`: links underlined, preformatted text in Courier New, both scroll
           // bars, selectable, anchors followed, nothing else
};

// Texts are Windows-1250 (mapped back from the page's Unicode).
struct PageEvents {
  std::function<void(const std::string& href)> link;
  std::function<void(const std::string& action, const std::vector<std::string>& fields)> submit;
  std::function<void(int key, bool ctrl, bool shift, bool alt)> key_up;
  std::function<void()> right_click;
  std::function<void()> mouse_move;
  // A page has been loaded and shown (load-finished of the web view).
  std::function<void()> loaded;
  // The page's links and their places in the view, a JSON array (answer to request_links).
  std::function<void(const std::string& json)> links;
};

class PageView {
 public:
  // The web context is made once per process, for the disc at cd_root. A view made with a
  // related view shares its web process (the tester's view opens without starting one).
  PageView(PageViewKind kind, const platform::DiscFs& disc, PageEvents events,
           const PageView* related = nullptr);
  ~PageView();
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  GtkWidget* widget() const;

  // `\x` paths of a page resolve under the server root; "" for none.
  void set_server_root(const std::string& server_root) { server_root_ = server_root; }
  // The page replaces the one shown; relative references resolve against base's folder. The
  // names are what its links and pictures say to screen readers (page_names.hpp).
  void load_page(const std::string& page, const std::string& base, const PageNames& names = {});
  // The file (a program path) replaces the page; FileOpenError when it cannot be read.
  void load_file(const std::string& program_path);
  // The same for a link the view follows itself: the file counts as visited from now on, and
  // links to it show in the visited colour. With an anchor, the page opens at the anchor.
  void follow_file(const std::string& program_path, const std::string& anchor = {});
  // The picture (a program path) alone as the page.
  void show_picture(const std::string& program_path);
  void scroll_to_anchor(const std::string& name);
  // Scroll position in pixels; a page still loading is scrolled when it has loaded.
  void set_position(int position);
  // NoSelect: on, nothing can be selected and the selection is dropped.
  void set_no_select(bool on);
  bool no_select() const { return no_select_; }
  // The selection: its length in characters and its text (UTF-8).
  int selection_length() const;
  const std::string& selection_utf8() const { return selection_; }
  // Where the view's events go (replacing those given at construction).
  void set_events(PageEvents events) { events_ = std::move(events); }
  // Starts the web engine's processes now, with a small page that is not reported: they
  // start while the program builds its window and first page.
  void prewarm();
  // Asks the page where it is scrolled to, in pixels; the answer comes from the event loop
  // (0 when the page cannot tell).
  void request_position(std::function<void(int)> answer);
  // Asks the page for its links (answered through PageEvents::links).
  void request_links();
  bool loading() const { return !last_uri_.empty(); }
  // Whether the view, on the screen, has drawn anything but its white ground.
  bool has_drawn() const;

  // Used by the C callbacks.
  struct Callbacks;
  friend struct Callbacks;

 private:
  void load_html(const std::string& html_utf8, const std::string& base_program_path,
                 const PageNames& names = {});
  // Our script, for the page about to load, with its names in front of it.
  void install_script(const PageNames& names);
  void run_script(const std::string& script);

  PageViewKind kind_;
  const platform::DiscFs& disc_;
  PageEvents events_;
  WebKitWebView* view_ = nullptr;
  std::string server_root_;
  std::string selection_;
  bool no_select_ = false;
  std::set<std::string> visited_;  // files followed, as upper-case program paths
  std::set<std::string> issued_;   // base URLs of our loads whose page has not come yet
  std::string last_uri_;           // the base URL of the last load, until it has shown
  unsigned long loads_ = 0;
  int pending_position_ = -1;
  std::string pending_anchor_;  // where the page loading opens, once it has loaded
  std::function<void(int)> position_answer_;
  struct StyleSheets;
  std::unique_ptr<StyleSheets> sheets_;
};

}  // namespace cdmenu::gui
