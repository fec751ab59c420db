// Refreshing all five panes of Rebound's window for a project of 32,767
// components, which every edit does: the update alone, and the update with
// the window's layout and painting that follow it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "MainFrame.h"
#include "ReboundApp.h"
#include "ReboundDoc.h"
#include "fs/Paths.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

namespace {

constexpr int kComponents = 32767;  // the most the data file can hold

struct Project {
  QTemporaryDir dir;
  plat::ScriptedPrompts prompts;
  std::unique_ptr<plat::ScopedPrompts> use;
  std::unique_ptr<CReboundApp> app;

  Project() {
    qputenv("SUITE_PROFILE_DIR", dir.path().toUtf8());
    plat::SetProgramFolder(dir.path().toStdString());
    use = std::make_unique<plat::ScopedPrompts>(&prompts);
    app = std::make_unique<CReboundApp>();
    app->m_bShowMainWindow = false;
    app->InitInstance();
    CReboundDoc& doc = *app->GetDoc();
    CHTFile& f = doc.m_File;
    f.m_Components.resize(kComponents);
    for (int i = 0; i < kComponents; ++i) {
      CompData& c = f.m_Components[i];
      plat::SetFieldUtf8(c.m_Name, "构件" + std::to_string(i + 1));
      c.m_Areas.resize(10);
      c.m_AreaCount = 10;
      for (int a = 0; a < 10; ++a)
        for (int r = 0; r < 16; ++r) c.m_Areas[a].m_Readings[r] = static_cast<std::int16_t>(30 + (a + r + i) % 12);
      c.SaveOriginal();
      c.m_Valid = i % 7 ? 1 : 0;
    }
    f.m_Header.m_CompCount = kComponents;
    f.m_CurrentComp = kComponents / 2;
    doc.m_bShowOutliers = 1;
    auto* frame = static_cast<CMainFrame*>(app->GetFrame());
    frame->resize(1400, 900);
    frame->show();
    doc.UpdateAllViews(nullptr);
    QApplication::processEvents();
  }
  ~Project() {
    app.reset();
    plat::SetProgramFolder("");
  }
};

Project& TheProject() {
  static Project p;
  return p;
}

void BM_RefreshPanes(benchmark::State& state) {
  CReboundDoc& doc = *TheProject().app->GetDoc();
  for (auto _ : state) doc.UpdateAllViews(nullptr);
}
BENCHMARK(BM_RefreshPanes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RefreshPanesAndPaint(benchmark::State& state) {
  CReboundDoc& doc = *TheProject().app->GetDoc();
  QWidget* frame = TheProject().app->GetFrame();
  for (auto _ : state) {
    doc.UpdateAllViews(nullptr);
    frame->repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_RefreshPanesAndPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
