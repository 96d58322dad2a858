// page_view_floor: the floor of the menu's start-up time. A bare GTK window of the main
// window's size holding one page view of ours (the same WebKitGTK view, context, scheme,
// script and settings as `infopanel`) shows the sample disc's start page; the time from the
// process's start to the view's load-finished is the least the menu could take.
//
//   page_view_floor --prepare DISC OUT   builds the start page as the menu does (TForm1 on a
//                                         recording platform) and writes it to OUT
//   page_view_floor DISC PAGE            shows it; prints "page_shown EPOCH_NS" and ends
//
// tools/page_view_floor/measure runs both programs and compares them.

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/form1.hpp"
#include "app/recording_platform.hpp"
#include "gui/page_view.hpp"
#include "platform/cd_root.hpp"
#include "platform/disc_fs.hpp"

namespace {

using namespace cdmenu;

int prepare(const char* disc_dir, const char* out_path) {
  if (chdir(disc_dir) != 0) {
    std::perror(disc_dir);
    return 1;
  }
  app::RecordingPlatform recording;
  const std::string cd_root = platform::current_cd_root();
  app::TForm1 form(recording, cd_root);
  for (const app::Effect& effect : recording.effects()) {
    if (effect.kind != app::Effect::Kind::Page) continue;
    std::ofstream out(out_path, std::ios::binary);
    out << effect.detail << '\n' << effect.text;
    return out ? 0 : 1;
  }
  std::cerr << "the menu showed no page\n";
  return 1;
}

int show(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::string base;
  std::getline(in, base);
  std::stringstream page;
  page << in.rdbuf();

  platform::DiscFs disc(platform::current_cd_root());
  gui::PageEvents events;
  events.loaded = [] {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::printf("page_shown %lld\n", static_cast<long long>(ns));
    std::fflush(stdout);
    g_idle_add(
        [](gpointer) -> gboolean {
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  };
  gui::PageView view(gui::PageViewKind::Info, disc, std::move(events));
  view.set_server_root(disc.cd_root());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 792, 569);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window), view.widget());
  view.load_page(page.str(), base);
  gtk_widget_show_all(window);
  gtk_main();
  gtk_container_remove(GTK_CONTAINER(window), view.widget());
  gtk_widget_destroy(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--prepare") return prepare(argv[2], argv[3]);
  if (argc == 3) return show(argc, argv);
  std::cerr << "usage: page_view_floor --prepare DISC OUT | page_view_floor DISC PAGE\n";
  return 2;
}
