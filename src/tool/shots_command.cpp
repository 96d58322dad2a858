// `cdmenu-tool shots DIR`: the pictures of the panels as the menu draws them at start and
// after a press on the first category, written as PNG files for a person to look at.

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/event_boundary.hpp"
#include "app/form1.hpp"
#include "app/recording_platform.hpp"
#include "gfx/picture_files.hpp"
#include "platform/cd_root.hpp"
#include "text/cp1250.hpp"
#include "tool/commands.hpp"

namespace cdmenu::tool {
namespace {

namespace fs = std::filesystem;

void write_list(const std::vector<gfx::Bitmap32>& pictures, const fs::path& dir,
                const char* prefix) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%02zu.png", prefix, i);
    gfx::write_png(pictures[i], (dir / name).string());
  }
}

}  // namespace

int run_shots(const Arguments& args) {
  if (args.size() != 1) {
    std::cerr << "usage: cdmenu-tool shots DIR\n";
    return 2;
  }
  const fs::path dir = args[0];
  app::RecordingPlatform platform;
  try {
    fs::create_directories(dir);
    app::TForm1 form(platform, platform::current_cd_root());
    platform.size = {792, 569};
    form.FormResize();
    // Choose category 0 and its first program, as a press on its button does.
    form.menukategoriiMouseMove(11, 10);
    form.menukategoriiMouseDown();
    gfx::write_png(form.paint_box(app::Control::logos), (dir / "logo.png").string());
    gfx::write_png(form.paint_box(app::Control::menukategorii), (dir / "bar.png").string());
    gfx::write_png(form.paint_box(app::Control::menupanel), (dir / "list.png").string());
    gfx::write_png(form.paint_box(app::Control::tytulowypanel), (dir / "title.png").string());
    // Every category's pictures, made here if the panels have not drawn them.
    std::vector<gfx::Bitmap32> przyciski;
    std::vector<gfx::Bitmap32> dprzyciski;
    nav::CategoryPictures& pictures = form.category_pictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const auto set = pictures.at(i);
      przyciski.push_back(set->chosen);
      przyciski.push_back(set->normal);
      dprzyciski.push_back(set->title);
    }
    write_list(przyciski, dir, "przyciski");
    write_list(dprzyciski, dir, "dprzyciski");
    const auto& system = form.system_pictures();
    write_list({system.begin(), system.end()}, dir, "system");
  } catch (const Error& e) {
    std::cerr << "cdmenu-tool shots: " << text::to_utf8(e.text()) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "cdmenu-tool shots: " << e.what() << "\n";
    return 1;
  }
  for (const app::Effect& effect : platform.effects()) {
    if (effect.kind == app::Effect::Kind::Message || effect.kind == app::Effect::Kind::Error) {
      std::cerr << text::to_utf8(effect.text) << "\n";
    }
  }
  return 0;
}

}  // namespace cdmenu::tool
