// Text drawing costs of the navigation panels: the program list draws every name in plain
// text on every pointer move; the category pictures and the title panel draw
// antialiased labels (Parts 3.1, 3.4).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/bitmap32.hpp"
#include "gfx/fonts.hpp"

namespace {

using namespace cdmenu::gfx;

std::vector<std::string> names(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    out.push_back("Program " + std::to_string(i) + " za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9");
  }
  return out;
}

// render_program_list for 500 programs of one row each: resize and clear,
// a separator and a plain name per row.
void BM_ProgramList500(benchmark::State& state) {
  const auto list = names(500);
  Bitmap32 image;
  image.font() = Font{"Arial", 9, FontStyle::Regular};
  const int row = image.text_height() + 4;
  for (auto _ : state) {
    image.resize(190, 500 * row);
    int y = 0;
    for (const std::string& name : list) {
      image.hline(10, 189, y + row, rgb(240, 240, 240));
      image.draw_text(14, y + 2, name, kBlack);
      y += row;
    }
    benchmark::DoNotOptimize(image.pixels().data());
  }
}
BENCHMARK(BM_ProgramList500)->Unit(benchmark::kMillisecond);

void BM_PlainTextOnly500(benchmark::State& state) {
  const auto list = names(500);
  Bitmap32 image(190, 500 * 18);
  image.font() = Font{"Arial", 9, FontStyle::Regular};
  for (auto _ : state) {
    int y = 0;
    for (const std::string& name : list) {
      image.draw_text(14, y + 2, name, kBlack);
      y += 18;
    }
    benchmark::DoNotOptimize(image.pixels().data());
  }
}
BENCHMARK(BM_PlainTextOnly500)->Unit(benchmark::kMicrosecond);

void BM_MeasureName(benchmark::State& state) {
  const Font font{"Arial", 9, FontStyle::Regular};
  const std::string name = "Program numer 42 za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9";
  for (auto _ : state) benchmark::DoNotOptimize(text_width(font, name));
}
BENCHMARK(BM_MeasureName);

// The chosen program's name across the title panel.
void BM_TitleAntialiased(benchmark::State& state) {
  Bitmap32 panel(553, 44, kWhite);
  panel.font() = Font{"MyriadPro-BoldCond", 16, FontStyle::Regular};
  for (auto _ : state) {
    panel.draw_text_antialiased(150, 14, "Mozilla Firefox 1.0 PL", kWhite);
    benchmark::DoNotOptimize(panel.pixels().data());
  }
}
BENCHMARK(BM_TitleAntialiased)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
