// The catalogue's XML reader against pugixml on the same bytes: a generated catalogue of
// 7.2 MB (20 `grupa`, 10,000 `program`, Windows-1250 Polish letters, CR LF line breaks,
// as a disc mastered on Windows has them). Both sides build the whole tree and destroy it in
// every iteration (BM_ReadXml, BM_Pugixml); BM_Interleaved runs both in turn and times
// reading and freeing apart. At the end the ratios (ours / pugixml) are printed; the reader
// is meant to stay at or below 1, reading and freeing together.
//
//   build-release/bench/xml_reader_bench [--benchmark_repetitions=5]
//
// Both sides ask the C library for many megabytes in every iteration. The process keeps its
// freed memory as the menu's does (platform::keep_freed_memory_for_reuse), so neither side
// pays for having fresh pages mapped in every iteration, which on a busy machine can outweigh
// the reading (our reader keeps the blocks of a freed document in any case; pugixml leaves
// that to malloc).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "catalogue/xml_reader.hpp"
#include "platform/process_memory.hpp"
#include "random.hpp"
#include "timing.hpp"

namespace {

using cdmenu::bench::Random;
using cdmenu::bench::thread_ms;
using cdmenu::catalogue::read_xml;
using cdmenu::catalogue::XmlNode;

constexpr int kGroups = 20;
constexpr int kProgramsPerGroup = 500;

// Words with Windows-1250 Polish letters (ą B9, ć E6, ę EA, ł B3, ń F1, ó F3, ś 9C, ź 9F,
// ż BF, Ł A3, Ś 8C, Ż AF).
constexpr std::string_view kWords[] = {
    "program",
    "edytor",
    "zdj\xEA\xE6",
    "gra",
    "narz\xEA"
    "dzie",
    "\xBF\xF3\xB3w",
    "\x9Cwiat",
    "muzyka",
    "film",
    "system",
    "sie\xE6",
    "\xA3\xF3"
    "d\x9F",
    "\x8Cl\xB9sk",
    "\xAF"
    "aba",
    "pi\xF3rko",
    "ksi\xEAgowo\x9C\xE6",
    "baza",
    "dysk",
};
constexpr std::string_view kGroupsNames[] = {"Grafika",
                                             "Gry",
                                             "Internet",
                                             "Multimedia",
                                             "Narz\xEA"
                                             "dzia",
                                             "Biuro",
                                             "Edukacja",
                                             "System"};
constexpr std::string_view kLicences[] = {"freeware", "shareware", "demo", "GPL", "trial"};

void append_words(std::string& out, Random& random, int count) {
  for (int i = 0; i < count; ++i) {
    if (i != 0) out += ' ';
    out += kWords[random.below(static_cast<int>(std::size(kWords)))];
  }
}

std::string make_catalogue() {
  Random random(2004);
  std::string xml;
  xml.reserve(6 << 20);
  xml += "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n";
  xml += "<cd wydanie=\"CD 1/2004\" nazwa=\"Magazyn \xBF\xF3\xB3wia\">\r\n";
  int number = 0;
  for (int g = 0; g < kGroups; ++g) {
    xml += "  <grupa nazwa=\"";
    xml += kGroupsNames[g % std::size(kGroupsNames)];
    xml += ' ';
    xml += std::to_string(g);
    xml += "\" kolor=\"$";
    xml += std::to_string(100000 + g * 3571);
    xml += "\">\r\n";
    for (int p = 0; p < kProgramsPerGroup; ++p, ++number) {
      const std::string folder =
          "programy\\grupa" + std::to_string(g) + "\\p" + std::to_string(number);
      xml += "    <program nazwa=\"";
      append_words(xml, random, 2 + random.below(3));
      xml += "\" sciezka=\"" + folder + "\" hit=\"" + std::to_string(random.below(8) == 0 ? 1 : 0);
      xml += "\" wersja=\"" + std::to_string(1 + random.below(9)) + "." +
             std::to_string(random.below(20)) + "\">\r\n";
      xml += "      <exe>" + folder + "\\setup.exe</exe>\r\n";
      xml += "      <zajawka>";
      append_words(xml, random, 4 + random.below(5));
      if (random.below(4) == 0)
        xml +=
            " &amp; wi\xEA"
            "cej";
      xml += "</zajawka>\r\n";
      xml += "      <opis><![CDATA[<p><b>";
      append_words(xml, random, 2);
      xml += "</b> ";
      append_words(xml, random, 12 + random.below(12));
      xml += ".</p><ul><li>";
      append_words(xml, random, 3);
      xml += "</li></ul>]]></opis>\r\n";
      xml += "      <status>";
      xml += kLicences[random.below(static_cast<int>(std::size(kLicences)))];
      xml += "</status>\r\n";
      xml += "      <wymagania>Windows 98/XP, 64 MB RAM, " + std::to_string(5 + random.below(200)) +
             " MB</wymagania>\r\n";
      xml += "      <internet>http://www.producent" + std::to_string(number % 997) +
             ".pl/</internet>\r\n";
      xml += "      <producent>";
      append_words(xml, random, 2);
      xml += " Sp. z o.o.</producent>\r\n";
      xml += "      <screenshot>ekran1.jpg</screenshot>\r\n";
      xml += "      <screenshot>ekran2.jpg</screenshot>\r\n";
      xml += "    </program>\r\n";
    }
    xml += "  </grupa>\r\n";
  }
  xml += "</cd>\r\n";
  return xml;
}

const std::string& catalogue() {
  static const std::string bytes = make_catalogue();
  return bytes;
}

int count_programs(const XmlNode& root) {
  int programs = 0;
  for (const XmlNode& group : root.children) {
    for (const XmlNode& program : group.children) programs += program.name == "program";
  }
  return programs;
}

void BM_ReadXml(benchmark::State& state) {
  const std::string& bytes = catalogue();
  if (count_programs(read_xml(bytes)) != kGroups * kProgramsPerGroup) {
    state.SkipWithError("wrong tree");
    return;
  }
  for (auto _ : state) {
    XmlNode root = read_xml(bytes);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadXml)->Unit(benchmark::kMillisecond);

void BM_Pugixml(benchmark::State& state) {
  const std::string& bytes = catalogue();
  for (auto _ : state) {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
    if (!result) {
      state.SkipWithError(result.description());
      break;
    }
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_Pugixml)->Unit(benchmark::kMillisecond);

// Both readers in turn in every iteration, so that a busy machine slows both alike, with
// reading and freeing timed apart in the thread's processor time (a busy machine's waits are
// left out); the counters give the fastest time of each part. Both keep their texts in their
// copy of the buffer and their nodes in a few large blocks, so freeing either document costs
// next to nothing; both ratios are reported.

void BM_Interleaved(benchmark::State& state) {
  const std::string& bytes = catalogue();
  double read_best = 1e300, free_best = 1e300, pugi_best = 1e300, pugi_free_best = 1e300;
  for (auto _ : state) {
    const double t0 = thread_ms();
    auto root = std::make_unique<XmlNode>(read_xml(bytes));
    benchmark::DoNotOptimize(root.get());
    const double t1 = thread_ms();
    root.reset();
    const double t2 = thread_ms();
    auto document = std::make_unique<pugi::xml_document>();
    document->load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
    benchmark::DoNotOptimize(document.get());
    const double t3 = thread_ms();
    document.reset();
    const double t4 = thread_ms();
    read_best = std::min(read_best, t1 - t0);
    free_best = std::min(free_best, t2 - t1);
    pugi_best = std::min(pugi_best, t3 - t2);
    pugi_free_best = std::min(pugi_free_best, t4 - t3);
    state.SetIterationTime((t4 - t0) / 1e3);
  }
  state.counters["read_ms"] = read_best;
  state.counters["free_ms"] = free_best;
  state.counters["pugi_ms"] = pugi_best;
  state.counters["pugi_free_ms"] = pugi_free_best;
  state.counters["ratio_read"] = read_best / pugi_best;
  state.counters["ratio_all"] = (read_best + free_best) / (pugi_best + pugi_free_best);
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

// The console reporter, remembering each benchmark's time (the median when repeated) and the
// interleaved counters, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) counters_[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ours = times_.find("BM_ReadXml");
    const auto pugi = times_.find("BM_Pugixml");
    if (ours != times_.end() && pugi != times_.end() && pugi->second > 0) {
      std::printf("read and free: read_xml %.2f ms, pugixml %.2f ms, ratio ours/pugixml %.2f\n",
                  ours->second, pugi->second, ours->second / pugi->second);
    }
    if (counters_.count("ratio_read") != 0) {
      std::printf(
          "interleaved, fastest: read_xml %.2f ms + %.2f ms to free, pugixml %.2f ms + %.2f ms"
          " to free; ratio ours/pugixml %.2f reading, %.2f reading and freeing (limit 1.00)\n",
          counters_["read_ms"], counters_["free_ms"], counters_["pugi_ms"],
          counters_["pugi_free_ms"], counters_["ratio_read"], counters_["ratio_all"]);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;
};

}  // namespace

int main(int argc, char** argv) {
  cdmenu::platform::keep_freed_memory_for_reuse();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
