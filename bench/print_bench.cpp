// The printed report written as PDF for projects of 1,000, 10,000 and 32,767
// components, each size after the other in one run: the figure is report
// pages per second. Default: the settings htdtool print uses without a
// settings file (portrait, the summary and the record tables); Portrait and
// Landscape: with the calculation tables.
//
// Counters of BM_PrintScaling<settings>: pages_N and pages_per_s_N for each
// size, "rate_ratio" = pages per second of the smallest over that of the
// largest (goal at most 1.3), "peak_MB" the rise of the resident set over
// what the process held before the largest job, "pdf_MB" its file, and where
// the memory of that job went: "plan_kB" the report's page plan,
// "heap_paint_MB" the heap that painting the pages took beyond that (the PDF
// engine's bookkeeping and the fonts and measurements of the drawing). The
// process keeps its freed memory as the programs that print do.
//
// BM_HtdtoolPrintAgainstKeptHeap/N: the whole program, `htdtool print` of a
// project of N components (default settings) into a PDF file, against the
// same run with the allocator told by the environment to keep everything it
// frees (GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:
// glibc.malloc.mmap_threshold=268435456): the memory the program gives back
// and takes again page after page costs this much. The two run in turn,
// round after round. Counters: "run_s" and "kept_s" the medians of the two,
// *_best_s the bests, "ratio" = run_s / kept_s (goal at most 1.15),
// "ratio_best" the same of the bests, "faults" and "kept_faults" the median
// minor page faults of a run (the pages printed: those of BM_PrintDefault/N).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ReboundReport.h"
#include "text/GbkText.h"

namespace {

CHTFile MakeProject(int components) {
  CHTFile file;
  CommonInfo& h = file.m_Header;
  plat::SetFieldUtf8(h.m_ProjectName, "综合楼主体结构检测");
  plat::SetFieldUtf8(h.m_TestUnit, "示例检测中心");
  plat::SetFieldUtf8(h.m_ConsignDate, "2026年11月18日");
  h.m_BatchMode = 1;
  file.m_Components.resize(static_cast<std::size_t>(components));
  for (int i = 0; i < components; ++i) {
    CompData& c = file.m_Components[static_cast<std::size_t>(i)];
    plat::SetFieldUtf8(c.m_Name, "构件" + std::to_string(i + 1));
    plat::SetFieldUtf8(c.m_CastDate, "2026年08月12日");
    plat::SetFieldUtf8(c.m_TestDate, "2026年11月20日");
    plat::SetFieldUtf8(c.m_HammerModel, "H476");
    c.m_AreaCount = 10;
    c.m_Areas.resize(10);
    for (int a = 0; a < 10; ++a) {
      TestAreaData& t = c.m_Areas[static_cast<std::size_t>(a)];
      for (int r = 0; r < 16; ++r) t.m_Readings[r] = static_cast<std::int16_t>(30 + (a * 7 + r * 3 + i) % 15);
      t.m_Carbonation = a % 3 ? -1.0f : 1.5f;
      t.m_MeanRebound = 36.4f + a * 0.1f;
      t.m_ConvertedStrength = t.m_FinalStrength = 30.2f + a * 0.3f;
    }
    c.m_Mean = 33.1f;
    c.m_Sd = 1.62f;
    c.m_Min = 30.2f;
    c.m_Estimate = 30.4f;
  }
  h.m_CompCount = h.m_ValidCompCount = components;
  h.m_AreaTotal = h.m_ValidAreaCount = components * 10;
  return file;
}

CHTFile& Project(int components) { return bench::Kept(components, MakeProject); }

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

// The report, with the heap in use watched: after the layout and at its
// highest while the pages were painted.
class WatchedReport : public plat::PrintJob {
 public:
  explicit WatchedReport(CReboundReport& report) : report_(report) {}
  int BeginPrinting(plat::DrawContext& dc) override {
    const double before = HeapInUse();
    const int pages = report_.BeginPrinting(dc);
    afterPlan = HeapInUse();
    plan = afterPlan - before;
    return pages;
  }
  void PrintPage(plat::DrawContext& dc, int page) override {
    report_.PrintPage(dc, page);
    if (page % 256 == 0) highest = std::max(highest, HeapInUse());
  }
  void EndPrinting() override {
    highest = std::max(highest, HeapInUse());
    report_.EndPrinting();
  }
  double plan = 0, afterPlan = 0, highest = 0;

 private:
  CReboundReport& report_;
};

struct Run {
  int pages = 0;
  double seconds = 0;
  double peakBytes = 0;
  double pdfBytes = 0;
  double planBytes = 0;
  double paintBytes = 0;
};

// The settings of a run: those htdtool print takes without a settings file
// (portrait, the record tables), or with the calculation tables too.
PrintSetInfo Settings(bool calc, bool landscape) {
  PrintSetInfo settings;
  settings.m_Landscape = landscape;
  settings.m_PrintCalc = calc;
  return settings;
}

Run PrintOnce(int components, const PrintSetInfo& settings) {
  CReboundReport report(Project(components), settings, true);
  WatchedReport watched(report);
  const std::string path = "/tmp/bench_print_" + std::to_string(::getpid()) + ".pdf";
  Run run;
  const long before = bench::ResetPeakKb();
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  const bool ok = plat::PrintToPdf(watched, report.PageSetup(), path, error);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakBytes = static_cast<double>(bench::StatusKb("VmHWM:") - before) * 1024;
  if (!ok) return {};
  run.pages = report.SummaryPageCount() + report.ComponentPageCount();
  run.planBytes = watched.plan;
  run.paintBytes = watched.highest - watched.afterPlan;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fseek(f, 0, SEEK_END);
    run.pdfBytes = static_cast<double>(std::ftell(f));
    std::fclose(f);
  }
  std::remove(path.c_str());
  return run;
}

void PrintScaling(benchmark::State& state, const PrintSetInfo& settings) {
  constexpr int kSizes[] = {1000, 10000, 32767};
  for (int n : kSizes) Project(n);  // built before the clock runs
  for (auto _ : state) {
    double rate[3] = {};
    Run largest;
    for (int i = 0; i < 3; ++i) {
      const Run run = PrintOnce(kSizes[i], settings);
      if (run.pages == 0) {
        state.SkipWithError("the PDF file was not written");
        return;
      }
      rate[i] = run.pages / run.seconds;
      const std::string n = std::to_string(kSizes[i]);
      state.counters["pages_" + n] = run.pages;
      state.counters["pages_per_s_" + n] = rate[i];
      largest = run;
    }
    state.counters["rate_ratio"] = rate[0] / rate[2];
    state.counters["peak_MB"] = largest.peakBytes / 1e6;
    state.counters["pdf_MB"] = largest.pdfBytes / 1e6;
    state.counters["plan_kB"] = largest.planBytes / 1e3;
    state.counters["heap_paint_MB"] = largest.paintBytes / 1e6;
  }
}

// One size alone, with the default settings (for profiling one job).
void BM_PrintDefault(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Project(n);
  Run run;
  for (auto _ : state) run = PrintOnce(n, Settings(false, false));
  state.counters["pages"] = run.pages;
  state.counters["pages_per_s"] = run.seconds > 0 ? run.pages / run.seconds : 0;
  state.counters["peak_MB"] = run.peakBytes / 1e6;
}
BENCHMARK(BM_PrintDefault)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PrintScalingDefault(benchmark::State& state) { PrintScaling(state, Settings(false, false)); }
void BM_PrintScalingPortrait(benchmark::State& state) { PrintScaling(state, Settings(true, false)); }
void BM_PrintScalingLandscape(benchmark::State& state) { PrintScaling(state, Settings(true, true)); }
BENCHMARK(BM_PrintScalingDefault)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PrintScalingPortrait)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PrintScalingLandscape)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_HtdtoolPrintAgainstKeptHeap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(1));
  const std::string stem = "/tmp/bench_print_" + std::to_string(::getpid()) + "_" + std::to_string(n);
  const std::string in = stem + ".HTD", out = stem + ".pdf";
  Project(n).Store(in);
  const std::vector<std::string> args = {std::string(SUITE_DIR) + "/Tools/htdtool", "print", in, out};
  const std::vector<std::string> plain = bench::Environment({"GLIBC_TUNABLES"}),
                                 kept = bench::Environment({"GLIBC_TUNABLES"},
                                                           {"GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:"
                                                            "glibc.malloc.mmap_threshold=268435456"});
  for (auto _ : state) {
    std::vector<double> runS, keptS, runF, keptF;
    for (int i = 0; i < rounds; ++i) {
      // in turn, each first every other round
      for (int k = 0; k < 2; ++k) {
        const bool isKept = (i + k) % 2 == 1;
        const bench::ProgramRun r = bench::RunProgram(args, isKept ? kept : plain);
        if (r.seconds < 0) {
          state.SkipWithError("htdtool print failed");
          std::remove(in.c_str());
          return;
        }
        (isKept ? keptS : runS).push_back(r.seconds);
        (isKept ? keptF : runF).push_back(r.faults);
      }
    }
    const double rm = bench::Median(runS), km = bench::Median(keptS);
    const double rb = *std::min_element(runS.begin(), runS.end()), kb = *std::min_element(keptS.begin(), keptS.end());
    state.counters["run_s"] = rm;
    state.counters["kept_s"] = km;
    state.counters["run_best_s"] = rb;
    state.counters["kept_best_s"] = kb;
    state.counters["ratio"] = rm / km;
    state.counters["ratio_best"] = rb / kb;
    state.counters["faults"] = bench::Median(runF);
    state.counters["kept_faults"] = bench::Median(keptF);
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
}
// {components, rounds}
BENCHMARK(BM_HtdtoolPrintAgainstKeptHeap)
    ->Args({1000, 7})
    ->Args({10000, 3})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  plat::KeepPrintMemory();  // as the programs that print
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
