// The archive search of all issues in one submit: an archive of 100 past issues of 300
// programs each (10 categories of 30), generated into a temporary folder as a disc carries
// it: only the catalogues, no program folders, so every installer size search and icon test
// misses. Each iteration is one whole submit: 100 catalogue loads, each writing down the
// category pictures of its 10 categories (the window makes a set only when it draws it), and
// 100 searches.
//
// The time is split into three shares, measured through the host the loads call:
//   reading   - the catalogue load without the pictures (XML, model, row heights, file tests)
//   pictures  - compose_category_pictures (writing down the category bar's buttons)
//   searching - everything else: search_catalogue over the model and the page assembly
//
// BM_FirstAndRepeatedSearch sets the search of all issues beside pugixml: in every iteration,
// in the thread's processor time (a busy machine's waits left out), pugixml reads and parses
// the same 100 files and frees its documents, a first search runs with nothing kept from
// before, the same search runs again with what the first one kept, and then another search
// of the kept issues. The counters give the fastest time of each and the ratios first /
// pugixml, repeated / first and another / first, which are printed again at the end.
//
// The process keeps its freed memory as the menu's does (platform::keep_freed_memory_for_reuse),
// so a page of results is built where the last one was, as in the window.
//
//   build-release/bench/archive_search_bench [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "gfx/bitmap32.hpp"
#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "platform/process_memory.hpp"
#include "random.hpp"
#include "search/archive_search.hpp"
#include "support/temp_disc.hpp"
#include "timing.hpp"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
#define CDMENU_BENCH_PUGIXML 1
#else
#define CDMENU_BENCH_PUGIXML 0
#endif

#if __has_include("nav/category_pictures.hpp")
#include "nav/category_pictures.hpp"
#define CDMENU_BENCH_REAL_PICTURES 1
#else
#define CDMENU_BENCH_REAL_PICTURES 0
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using cdmenu::bench::Random;
using cdmenu::bench::thread_ms;
using cdmenu::catalogue::kategoria;

constexpr int kIssues = 100;
constexpr int kCategories = 10;
constexpr int kProgramsPerCategory = 30;

// Words with Windows-1250 Polish letters (ą B9, ć E6, ę EA, ł B3, ó F3, ś 9C, ź 9F, ż BF).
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
    "baza",
    "dysk",
    "pliki",
    "kopia",
    "zegar",
    "poczta",
};
constexpr std::string_view kCategoryNames[] = {"Grafika",
                                               "Gry",
                                               "Internet",
                                               "Multimedia",
                                               "Narz\xEA"
                                               "dzia",
                                               "Biuro",
                                               "Edukacja",
                                               "System",
                                               "Programowanie",
                                               "Bezpiecze\xF1stwo"};
constexpr std::string_view kLicences[] = {"freeware", "shareware", "demo", "GPL", "trial"};

std::string words(Random& random, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i != 0) out += ' ';
    out += kWords[random.below(static_cast<int>(std::size(kWords)))];
  }
  return out;
}

std::string make_issue(Random& random, int issue) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<cd wydanie=\"" +
                    std::to_string(issue) + "\" nazwa=\"Magazyn CD " + std::to_string(issue) +
                    "\">\r\n";
  for (int c = 0; c < kCategories; ++c) {
    // A magazine's sections keep their colours from issue to issue.
    xml += "  <grupa nazwa=\"" + std::string(kCategoryNames[c]) + "\" kolor=\"$" +
           std::to_string(100000 + 7919 * c) + "\">\r\n";
    for (int p = 0; p < kProgramsPerCategory; ++p) {
      const std::string folder =
          "programy\\p" + std::to_string(issue) + "_" + std::to_string(c) + "_" + std::to_string(p);
      xml += "    <program nazwa=\"" + words(random, 2) + "\" sciezka=\"" + folder +
             "\" wersja=\"1." + std::to_string(p) + "\">\r\n      <exe>" + folder +
             "\\setup.exe</exe>\r\n      <zajawka>" + words(random, 8) +
             "</zajawka>\r\n      <opis><![CDATA[<b>" + words(random, 3) + "</b> " +
             words(random, 40) + "]]></opis>\r\n      <status>" +
             std::string(kLicences[random.below(static_cast<int>(std::size(kLicences)))]) +
             "</status>\r\n      <wymagania>95/98/ME/2K/XP;Pentium 200 MHz;32 MB</wymagania>"
             "\r\n      <internet>http://example.com</internet>\r\n      <producent>" +
             words(random, 1) + "</producent>\r\n    </program>\r\n";
    }
    xml += "  </grupa>\r\n";
  }
  return xml + "</cd>\r\n";
}

class Archive {
 public:
  Archive() {
    folder_.write("cdmenu/szukaj.tmpl",
                  "<table cellpadding=\"2\" cellspacing=\"0\" border=\"0\"><tr><td><img "
                  "src=\"\\cdmenu\\pustka.gif\" width=\"14\" height=\"1\"></td><td>\r\n"
                  "<a href=%cel ><b>%nazwa </b></a><br>\r\n"
                  "<font size=\"-1\" color=\"#666666\">%zajawka </font>\r\n</td></tr></table>\r\n");
    Random random(2026);
    for (int issue = 0; issue < kIssues; ++issue) {
      const std::string base = "cd" + std::to_string(issue);
      folder_.write("cdmenu/archiwum/" + base + ".xml", make_issue(random, issue));
      index_.push_back("CD " + std::to_string(issue) + ";" + base);
    }
  }
  std::string root() const { return folder_.root(); }
  fs::path catalogue(int issue) const {
    return folder_.path("cdmenu/archiwum/cd" + std::to_string(issue) + ".xml");
  }
  const std::vector<std::string>& index() const { return index_; }

 private:
  cdmenu::test_support::TempDisc folder_;
  std::vector<std::string> index_;
};

cdmenu::gfx::Bitmap32 skin(int width, int height, std::uint32_t fill) {
  return cdmenu::gfx::Bitmap32(width, height, fill);
}

// The main window as far as the archive search reaches it, with clocks on the load's steps.
class BenchHost : public cdmenu::search::ArchiveSearchHost,
                  public cdmenu::catalogue::CatalogueHost {
 public:
  BenchHost(const Archive& archive) : archive_(archive), disc_(archive.root()) {
    list_font_.set_font({"Arial", 9, cdmenu::gfx::FontStyle::Regular});
  }

  cdmenu::catalogue::CatalogueHost& catalogue_host() override { return *this; }
  void set_archive_issue(std::int32_t) override {}
  const std::vector<std::string>& archive_index() const override { return archive_.index(); }
  const std::vector<std::string>& licence_entries() const override { return licences_; }
  cdmenu::pages::TemplateHolder& holder() override { return holder_; }
  cdmenu::search::PastCatalogues* past_catalogues() override { return kept; }

  const cdmenu::platform::DiscFs& disc() const override { return disc_; }
  std::vector<kategoria>& categories() override { return categories_; }
  void set_issue_label(const std::string&) override {}
  void set_caption(const std::string&) override {}
  void reset_selection() override { load_time += Clock::now() - load_start_; }
  void show_message(const std::string&) override {}
  int name_width(std::string_view name) override { return list_font_.text_width(name); }
  int list_panel_width() const override { return 190; }
  int row_unit() const override { return 18; }
  void clear_category_pictures() override {
    load_start_ = Clock::now();
    pictures_.clear();
  }
  void compose_category_pictures(const kategoria& category, std::string_view label) override {
    const auto start = Clock::now();
#if CDMENU_BENCH_REAL_PICTURES
    // As the window does: the set is written down here and made only when it is drawn.
    pictures_.add(category.kolor, label);
#else
    benchmark::DoNotOptimize(category);
    benchmark::DoNotOptimize(label);
#endif
    picture_time += Clock::now() - start;
  }

  // What earlier searches kept; none: every search reads every file.
  cdmenu::search::PastCatalogues* kept = nullptr;
  Clock::duration load_time{};  // whole loads, pictures included
  Clock::duration picture_time{};

 private:
  const Archive& archive_;
  cdmenu::platform::DiscFs disc_;
  std::vector<std::string> licences_ = {"dowolna", "freeware", "shareware", "demo", "GPL"};
  cdmenu::pages::TemplateHolder holder_;
  std::vector<kategoria> categories_;
  cdmenu::gfx::Bitmap32 list_font_{1, 1};
  Clock::time_point load_start_;
  // Skins of the sizes of the sample disc's buttons.
  cdmenu::gfx::Bitmap32 przycisk_ = skin(91, 26, 0xFFC0C0C0);
  cdmenu::gfx::Bitmap32 przycisk_szary_ = skin(91, 26, 0xFF808080);
  cdmenu::gfx::Bitmap32 przycisk_alfa_ = skin(91, 26, 0xFFFFFFFF);
  cdmenu::gfx::Bitmap32 dprzycisk_ = skin(190, 30, 0xFFC0C0C0);
  cdmenu::gfx::Bitmap32 dprzycisk_alfa_ = skin(190, 30, 0xFFFFFFFF);
  // A set of pictures is made once per colour and label.
  cdmenu::nav::CategoryPictures pictures_{
      {przycisk_, przycisk_szary_, przycisk_alfa_, dprzycisk_, dprzycisk_alfa_}};
};

void search_all_issues(benchmark::State& state, cdmenu::search::ArchiveForm form) {
  static const Archive archive;
  BenchHost host(archive);
  Clock::duration total{};
  std::size_t page_size = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::string page = cdmenu::search::run_archive_search(host, form);
    total += Clock::now() - start;
    page_size = page.size();
    benchmark::DoNotOptimize(page);
  }
  const double all = std::chrono::duration<double>(total).count();
  const double pictures = std::chrono::duration<double>(host.picture_time).count();
  const double reading = std::chrono::duration<double>(host.load_time).count() - pictures;
  state.counters["reading_%"] = 100 * reading / all;
  state.counters["pictures_%"] = 100 * pictures / all;
  state.counters["searching_%"] = 100 * (all - reading - pictures) / all;
  state.counters["page_KB"] = static_cast<double>(page_size) / 1024;
  state.counters["real_pictures"] = CDMENU_BENCH_REAL_PICTURES;
}

void BM_AllIssuesByName(benchmark::State& state) {
  search_all_issues(state, {"edytor", 0, 0, cdmenu::search::Descriptions::NameOnly});
}
void BM_AllIssuesWithDescriptions(benchmark::State& state) {
  search_all_issues(state,
                    {"zegar poczta", 0, 0, cdmenu::search::Descriptions::NamesAndDescriptions});
}
void BM_AllIssuesEveryProgramOfALicence(benchmark::State& state) {
  search_all_issues(state, {"", 1, 0, cdmenu::search::Descriptions::NameOnly});
}

BENCHMARK(BM_AllIssuesByName)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_AllIssuesWithDescriptions)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_AllIssuesEveryProgramOfALicence)->Unit(benchmark::kMillisecond)->MinTime(3);

#if CDMENU_BENCH_PUGIXML
// pugixml reads, parses and frees every catalogue of the archive.
void parse_with_pugixml(const Archive& archive, benchmark::State& state) {
  for (int issue = 0; issue < kIssues; ++issue) {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_file(archive.catalogue(issue).c_str(), pugi::parse_default);
    if (!result) state.SkipWithError(result.description());
    benchmark::DoNotOptimize(document);
  }
}
#endif

void BM_FirstAndRepeatedSearch(benchmark::State& state) {
  static const Archive archive;
  const cdmenu::search::ArchiveForm form{"edytor", 0, 0, cdmenu::search::Descriptions::NameOnly};
  const cdmenu::search::ArchiveForm other_form{"zegar", 0, 0,
                                               cdmenu::search::Descriptions::NameOnly};
  double pugi_best = 1e300, first_best = 1e300, repeated_best = 1e300, other_best = 1e300;
  for (auto _ : state) {
    const double t0 = thread_ms();
#if CDMENU_BENCH_PUGIXML
    parse_with_pugixml(archive, state);
#endif
    const double t1 = thread_ms();
    cdmenu::search::PastCatalogues kept;
    BenchHost host(archive);
    host.kept = &kept;
    const double t2 = thread_ms();
    const std::string first = cdmenu::search::run_archive_search(host, form);
    const double t3 = thread_ms();
    const std::string repeated = cdmenu::search::run_archive_search(host, form);
    const double t4 = thread_ms();
    benchmark::DoNotOptimize(cdmenu::search::run_archive_search(host, other_form));
    const double t5 = thread_ms();
    if (first != repeated) state.SkipWithError("the repeated search gave another page");
    pugi_best = std::min(pugi_best, t1 - t0);
    first_best = std::min(first_best, t3 - t2);
    repeated_best = std::min(repeated_best, t4 - t3);
    other_best = std::min(other_best, t5 - t4);
    state.SetIterationTime((t5 - t0) / 1e3);
  }
  state.counters["pugi_ms"] = pugi_best;
  state.counters["first_ms"] = first_best;
  state.counters["repeated_ms"] = repeated_best;
  state.counters["first/pugi"] = first_best / pugi_best;
  state.counters["repeated/first"] = repeated_best / first_best;
  state.counters["other_ms"] = other_best;
  state.counters["other/first"] = other_best / first_best;
  state.counters["pugixml"] = CDMENU_BENCH_PUGIXML;
}
BENCHMARK(BM_FirstAndRepeatedSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5);

// The console reporter, printing the ratios of the interleaved measure again at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      for (const auto& [name, counter] : run.counters) counters_[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (counters_.count("first_ms") == 0) return;
    if (counters_["pugixml"] == 0) std::printf("built without pugixml: no time to compare with\n");
    std::printf(
        "all issues by name, fastest: pugixml parse of the 100 files %.2f ms, first search "
        "%.2f ms, repeated search %.2f ms; first / pugixml %.2f (target 1.50), repeated / "
        "first %.3f (target 0.200); another search of the kept issues %.2f ms, %.3f of the "
        "first\n",
        counters_["pugi_ms"], counters_["first_ms"], counters_["repeated_ms"],
        counters_["first/pugi"], counters_["repeated/first"], counters_["other_ms"],
        counters_["other/first"]);
  }

 private:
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
