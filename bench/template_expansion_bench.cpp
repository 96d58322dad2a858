// The template holder's expansion against the same expansion done step by step, one search
// from the start of the page for each replacement: the reason the holder has an engine.
// Both give the same page (the holder's tests compare them); only the time differs.

#include <benchmark/benchmark.h>

#include <string>

#include "pages/step_by_step_expansion.hpp"
#include "pages/template_holder.hpp"

namespace {

using cdmenu::pages::TemplateHolder;

// A page of `references` references to two macros, each line a row of a table, as a long
// listing page would be.
TemplateHolder page_with(std::int64_t references) {
  std::string text;
  for (std::int64_t i = 0; i < references / 2; ++i)
    text += "<tr><td>%nazwa</td><td>%opis</td></tr>\r\n";
  TemplateHolder holder;
  holder.load_text(text);
  holder.set_value(0, "Program");
  holder.set_value(1, "Opis programu");
  return holder;
}

void BM_HolderExpansion(benchmark::State& state) {
  const TemplateHolder holder = page_with(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(holder.expand());
}
BENCHMARK(BM_HolderExpansion)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_StepByStepExpansion(benchmark::State& state) {
  const TemplateHolder holder = page_with(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        cdmenu::pages::expand_step_by_step(holder.text(), holder.macros(), SIZE_MAX));
  }
}
BENCHMARK(BM_StepByStepExpansion)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
