// A hover change in the program list, as the window makes it: the rows whose look changed
// drawn again in the list image (hover_change), or every row of the category rendered anew
// (hover_change_whole, for comparison), then the panel composed around the window the scroll
// bar shows. A category of 500 programs, a panel 190 x 472 (the list window 424 high), Arial
// 9 points as in the program.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "catalogue/catalogue.hpp"
#include "gfx/bitmap32.hpp"
#include "nav/program_list.hpp"
#include "text/cp1250.hpp"

namespace {

using namespace cdmenu;

constexpr int kPrograms = 500;
constexpr int kPanelHeight = 472;
constexpr int kWindowHeight = kPanelHeight - 48;
constexpr int kTitleHeight = 32;
const gfx::Font kListFont{"Arial", 9, gfx::FontStyle::Regular};

// Names of the lengths a disc has: most fit one line, every fourth needs two.
std::string program_name(int i) {
  static const char* const kShort[] = {"Edytor grafiki", "Czyściciel Dysku", "Kopia zapasowa",
                                       "Odtwarzacz wideo"};
  static const char* const kLong[] = {"Menedżer Autostartu i Usług Systemowych",
                                      "Przeglądarka zdjęć z obsługą formatów RAW"};
  const std::string base = i % 4 == 3 ? kLong[(i / 4) % 2] : kShort[i % 4];
  return text::from_utf8(base + " " + std::to_string(i));
}

catalogue::kategoria large_category(int row_unit) {
  catalogue::kategoria category;
  category.kolor = gfx::rgb(204, 102, 51);
  for (int i = 0; i < kPrograms; ++i) {
    catalogue::element program;
    program.nazwa = program_name(i);
    const bool fits = gfx::text_width(kListFont, program.nazwa) < nav::kListWidth - 30;
    program.row_height = fits ? row_unit : 2 * row_unit;
    category.list_height += program.row_height;
    category.elements.push_back(program);
  }
  return category;
}

enum class Rows { Changed, All };

void hover_change(benchmark::State& state, Rows rows) {
  const int row_unit = gfx::text_height(kListFont) + 4;
  const catalogue::kategoria category = large_category(row_unit);
  gfx::Bitmap32 list_image;
  list_image.set_draw_mode(gfx::DrawMode::Blend);
  list_image.set_font(kListFont);
  gfx::Bitmap32 panel(nav::kListWidth, kPanelHeight, gfx::kWhite);
  panel.set_font(kListFont);
  gfx::Bitmap32 title_button(180, kTitleHeight, gfx::rgb(204, 102, 51));
  title_button.set_draw_mode(gfx::DrawMode::Blend);
  const int scroll_position = static_cast<int>(state.range(0)) * category.list_height / 100;

  std::int32_t hover = 0;
  std::optional<nav::RenderedList> shown;
  for (auto _ : state) {
    hover = (hover + 7) % kPrograms;
    const nav::ListState list_state{3, hover, row_unit};
    if (rows == Rows::Changed) {
      nav::update_program_list(list_image, category, {0, list_state}, shown);
    } else {
      nav::render_program_list(list_image, category, list_state);
    }
    nav::compose_list_panel(panel, title_button, kTitleHeight, list_image, scroll_position,
                            kWindowHeight);
    benchmark::DoNotOptimize(panel.pixels().data());
  }
  state.counters["list_height"] = category.list_height;
}

void hover_change(benchmark::State& state) {
  hover_change(state, Rows::Changed);
}
void hover_change_whole(benchmark::State& state) {
  hover_change(state, Rows::All);
}

// The argument is the scroll position in per cent of the list's height.
BENCHMARK(hover_change)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(hover_change_whole)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
