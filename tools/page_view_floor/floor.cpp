// page_view_floor: the floor of the menu's start-up and click times. A bare GTK window of the
// main window's size holding one page view of ours (the same WebKitGTK view, context, scheme,
// script and settings as `infopanel`) shows the sample disc's start page; the time from the
// process's start to the view's load-finished is the least the menu could take. A press in the
// window then loads the program page of the first category into the same, running view: the
// least a click on the first category button of the menu's bar could take.
//
//   page_view_floor --prepare DISC OUT [OUT2]   builds the start page as the menu does (TForm1
//                                               on a recording platform) and writes it to OUT;
//                                               with OUT2, also the page a press on the first
//                                               category button shows
//   page_view_floor DISC PAGE                   shows PAGE; prints "page_shown EPOCH_NS", ends
//   page_view_floor DISC PAGE PAGE2             shows PAGE, prints "page_shown EPOCH_NS" and
//                                               "window X Y" (its screen origin), and waits;
//                                               a press anywhere in it loads PAGE2, which
//                                               prints "page_shown EPOCH_NS" again and ends
//
// tools/page_view_floor/measure runs both programs and compares them.

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/form1.hpp"
#include "app/recording_platform.hpp"
#include "gui/page_view.hpp"
#include "platform/cd_root.hpp"
#include "platform/disc_fs.hpp"

namespace {

using namespace cdmenu;

// Writes the first page the recording platform was asked to show, with its base on the first
// line; false when it was asked for none.
bool write_first_page(const app::RecordingPlatform& recording, const char* out_path) {
  for (const app::Effect& effect : recording.effects()) {
    if (effect.kind != app::Effect::Kind::Page) continue;
    std::ofstream out(out_path, std::ios::binary);
    out << effect.detail << '\n' << effect.text;
    return static_cast<bool>(out);
  }
  std::cerr << "the menu showed no page\n";
  return false;
}

int prepare(const char* disc_dir, const char* out_path, const char* click_out_path) {
  if (chdir(disc_dir) != 0) {
    std::perror(disc_dir);
    return 1;
  }
  app::RecordingPlatform recording;
  const std::string cd_root = platform::current_cd_root();
  app::TForm1 form(recording, cd_root);
  if (!write_first_page(recording, out_path)) return 1;
  if (click_out_path == nullptr) return 0;
  // The pointer comes to the first button of the bar and presses it.
  recording.take_effects();
  form.menukategoriiMouseMove(10 + 46, 16);
  form.menukategoriiMouseDown();
  return write_first_page(recording, click_out_path) ? 0 : 1;
}

// A page file of --prepare: the base on the first line, then the page.
struct PageFile {
  std::string base;
  std::string page;
};

PageFile read_page_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  PageFile file;
  std::getline(in, file.base);
  std::stringstream page;
  page << in.rdbuf();
  file.page = page.str();
  return file;
}

void print_shown() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::printf("page_shown %lld\n", static_cast<long long>(ns));
  std::fflush(stdout);
}

void quit_soon() {
  g_idle_add(
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

// What the running floor does: the pages, the view, and how far it has come.
struct Floor {
  PageFile first;
  std::optional<PageFile> second;
  gui::PageView* view = nullptr;
  GtkWidget* window = nullptr;
  bool second_asked = false;

  void on_loaded() {
    print_shown();
    if (!second || second_asked) return quit_soon();
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
    std::printf("window %d %d\n", x, y);
    std::fflush(stdout);
  }

  // A press loads the second page, once; the press goes on to the view as usual.
  static gboolean on_press(GtkWidget*, GdkEventButton*, gpointer data) {
    auto& floor = *static_cast<Floor*>(data);
    if (floor.second && !floor.second_asked) {
      floor.second_asked = true;
      floor.view->load_page(floor.second->page, floor.second->base);
    }
    return FALSE;
  }
};

int show(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  Floor floor;
  floor.first = read_page_file(argv[2]);
  if (argc > 3) floor.second = read_page_file(argv[3]);

  platform::DiscFs disc(platform::current_cd_root());
  gui::PageEvents events;
  events.loaded = [&floor] { floor.on_loaded(); };
  gui::PageView view(gui::PageViewKind::Info, disc, std::move(events));
  view.set_server_root(disc.cd_root());
  floor.view = &view;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  floor.window = window;
  gtk_window_set_default_size(GTK_WINDOW(window), 792, 569);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window), view.widget());
  g_signal_connect(view.widget(), "button-press-event", G_CALLBACK(&Floor::on_press), &floor);
  view.load_page(floor.first.page, floor.first.base);
  gtk_widget_show_all(window);
  gtk_main();
  gtk_container_remove(GTK_CONTAINER(window), view.widget());
  gtk_widget_destroy(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--prepare") {
    return prepare(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  }
  if (argc == 3 || argc == 4) return show(argc, argv);
  std::cerr << "usage: page_view_floor --prepare DISC OUT [OUT2] | page_view_floor DISC PAGE "
               "[PAGE2]\n";
  return 2;
}
