// Refreshing all five panes of Rebound's window, which every edit does: the
// update alone, and the update with the window's layout and painting that
// follow it, for a project of 100 components and for one of 32,767 (the most
// the data file can hold). BM_LargeOverSmall times both projects side by side
// in every iteration, so that the load of the machine weighs on both alike,
// and gives the cost at 32,767 components over the cost at 100.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "MainFrame.h"
#include "ReboundApp.h"
#include "ReboundDoc.h"
#include "ScriptedPrompts.h"
#include "fs/Paths.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

namespace {

constexpr int kSmall = 100;
constexpr int kLarge = 32767;  // the most the data file can hold

// A project of `comps` components of ten test areas each, every seventh
// component invalid, the middle one current.
CHTFile MakeProject(int comps) {
  CHTFile f;
  f.m_Components.resize(comps);
  for (int i = 0; i < comps; ++i) {
    CompData& c = f.m_Components[i];
    plat::SetFieldUtf8(c.m_Name, "构件" + std::to_string(i + 1));
    c.m_Areas.resize(10);
    c.m_AreaCount = 10;
    for (int a = 0; a < 10; ++a)
      for (int r = 0; r < 16; ++r) c.m_Areas[a].m_Readings[r] = static_cast<std::int16_t>(30 + (a + r + i) % 12);
    c.SaveOriginal();
    c.m_Valid = i % 7 ? 1 : 0;
  }
  f.m_Header.m_CompCount = static_cast<std::int16_t>(comps);
  f.m_CurrentComp = comps / 2;
  return f;
}

struct Project {
  QTemporaryDir dir;
  plat::ScriptedPrompts prompts;
  std::unique_ptr<plat::ScopedPrompts> use;
  std::unique_ptr<CReboundApp> app;
  // The projects not shown, by their number of components.
  std::map<int, CHTFile> parked;
  int shown = 0;

  Project() {
    qputenv("SUITE_PROFILE_DIR", dir.path().toUtf8());
    plat::SetProgramFolder(dir.path().toStdString());
    use = std::make_unique<plat::ScopedPrompts>(&prompts);
    app = std::make_unique<CReboundApp>();
    app->m_bShowMainWindow = false;
    app->InitInstance();
    for (int n : {kSmall, kLarge}) parked[n] = MakeProject(n);
    Doc().m_bShowOutliers = 1;
    auto* frame = static_cast<CMainFrame*>(app->GetFrame());
    frame->resize(1400, 900);
    frame->show();
    Show(kLarge);
  }
  ~Project() {
    app.reset();
    plat::SetProgramFolder("");
  }
  CReboundDoc& Doc() { return *app->GetDoc(); }

  // Makes the project of `comps` components the document's, refreshed and
  // painted once so that the change of size is not part of what is timed.
  void Show(int comps) {
    if (comps == shown) return;
    CHTFile& doc = Doc().m_File;
    if (shown) std::swap(doc, parked[shown]);
    std::swap(doc, parked[comps]);
    shown = comps;
    RefreshAndPaint();
  }

  void Refresh() { Doc().UpdateAllViews(nullptr); }
  void RefreshAndPaint() {
    Refresh();
    app->GetFrame()->repaint();
    QApplication::processEvents();
  }
};

Project& TheProject() {
  static Project p;
  return p;
}

void BM_RefreshPanes(benchmark::State& state) {
  Project& p = TheProject();
  p.Show(static_cast<int>(state.range(0)));
  for (auto _ : state) p.Refresh();
}
BENCHMARK(BM_RefreshPanes)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RefreshPanesAndPaint(benchmark::State& state) {
  Project& p = TheProject();
  p.Show(static_cast<int>(state.range(0)));
  for (auto _ : state) p.RefreshAndPaint();
}
BENCHMARK(BM_RefreshPanesAndPaint)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Both projects in every iteration: each shown (untimed), then refreshed and
// painted kRounds times, then refreshed alone kRounds times. The counters give
// the mean cost of one round and the cost at 32,767 over that at 100.
void BM_LargeOverSmall(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 5;
  Project& p = TheProject();
  struct Sums {
    double paint = 0, update = 0;
  };
  std::map<int, Sums> sums;
  auto timed = [&](auto&& work) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kRounds; ++i) work();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    for (int n : {kSmall, kLarge}) {
      p.Show(n);
      sums[n].paint += timed([&] { p.RefreshAndPaint(); });
      sums[n].update += timed([&] { p.Refresh(); });
    }
  }
  const double rounds = static_cast<double>(state.iterations()) * kRounds;
  const Sums& s = sums[kSmall];
  const Sums& l = sums[kLarge];
  state.counters["small_paint_ms"] = s.paint / rounds;
  state.counters["large_paint_ms"] = l.paint / rounds;
  state.counters["paint_ratio"] = l.paint / s.paint;
  state.counters["small_update_ms"] = s.update / rounds;
  state.counters["large_update_ms"] = l.update / rounds;
  state.counters["update_ratio"] = l.update / s.update;
}
BENCHMARK(BM_LargeOverSmall)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheProject().app.reset();
  return 0;
}
