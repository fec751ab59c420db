// The printed report of a 1,000-component project written as PDF, portrait
// and landscape (the record and calculation tables of every component): the
// figure is report pages per second.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "ReboundReport.h"
#include "text/GbkText.h"

namespace {

CHTFile& Project() {
  static CHTFile f = [] {
    CHTFile file;
    CommonInfo& h = file.m_Header;
    plat::SetFieldUtf8(h.m_ProjectName, "综合楼主体结构检测");
    plat::SetFieldUtf8(h.m_TestUnit, "示例检测中心");
    plat::SetFieldUtf8(h.m_ConsignDate, "2026年11月18日");
    h.m_BatchMode = 1;
    file.m_Components.resize(1000);
    for (int i = 0; i < 1000; ++i) {
      CompData& c = file.m_Components[i];
      plat::SetFieldUtf8(c.m_Name, "构件" + std::to_string(i + 1));
      plat::SetFieldUtf8(c.m_CastDate, "2026年08月12日");
      plat::SetFieldUtf8(c.m_TestDate, "2026年11月20日");
      plat::SetFieldUtf8(c.m_HammerModel, "H476");
      c.m_AreaCount = 10;
      c.m_Areas.resize(10);
      for (int a = 0; a < 10; ++a) {
        TestAreaData& t = c.m_Areas[a];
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
    h.m_CompCount = h.m_ValidCompCount = 1000;
    h.m_AreaTotal = h.m_ValidAreaCount = 10000;
    return file;
  }();
  return f;
}

void PrintReport(benchmark::State& state, bool landscape) {
  PrintSetInfo settings;
  settings.m_Landscape = landscape;
  settings.m_PrintCalc = 1;
  CReboundReport report(Project(), settings, true);
  const std::string path = "/tmp/bench_print_" + std::to_string(::getpid()) + ".pdf";
  int pages = 0;
  for (auto _ : state) {
    std::string error;
    if (!plat::PrintToPdf(report, report.PageSetup(), path, error)) state.SkipWithError(error.c_str());
    pages = report.SummaryPageCount() + report.ComponentPageCount();
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    std::fseek(f, 0, SEEK_END);
    state.counters["pdf_MB"] = static_cast<double>(std::ftell(f)) / 1e6;
    std::fclose(f);
  }
  std::remove(path.c_str());
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PrintPortrait(benchmark::State& state) { PrintReport(state, false); }
void BM_PrintLandscape(benchmark::State& state) { PrintReport(state, true); }
BENCHMARK(BM_PrintPortrait)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PrintLandscape)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
