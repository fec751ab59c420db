// Format 1 of the Excel export for a project of 1,000 components (10 test
// areas each): the workbook built from the template and saved. The same
// cells written into the same template by python3-openpyxl are timed once
// for comparison (counter "openpyxl_s" and the ratio "speedup").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ExcelExport.h"

namespace {

constexpr int kComponents = 1000;

const CHTFile& Project() {
  static const CHTFile file = [] {
    CHTFile f;
    f.m_Header.m_StrengthLow = 100;
    f.m_Header.m_StrengthHigh = 600;
    for (int i = 0; i < kComponents; ++i) {
      CompData c;
      plat::SetFieldUtf8(c.m_Name, "构件" + std::to_string(i + 1));
      plat::SetFieldUtf8(c.m_CastDate, "2026年08月12日");
      plat::SetFieldUtf8(c.m_TestDate, "2026年11月20日");
      c.m_Areas.resize(10);
      for (int a = 0; a < 10; ++a) {
        TestAreaData& t = c.m_Areas[a];
        for (int r = 0; r < 16; ++r) t.m_Readings[r] = static_cast<std::int16_t>(30 + (a + r + i) % 12);
        t.m_Carbonation = 1.5f;
        t.m_MeanRebound = 34.6f + a * 0.1f;
        t.m_ConvertedStrength = 28.0f + (i + a) % 40;
        t.m_FinalStrength = t.m_ConvertedStrength;
      }
      c.m_AreaCount = 10;
      c.m_Mean = 34.5f;
      c.m_Sd = 2.25f;
      c.m_Min = 8.0f + i % 60;
      c.m_Estimate = 9.0f + i % 60;
      f.m_Components.push_back(std::move(c));
    }
    f.m_Header.m_CompCount = f.m_Header.m_ValidCompCount = kComponents;
    return f;
  }();
  return file;
}

std::string Template() { return std::string(SUITE_DIR) + "/Tools/" + ExcelFormatOf(1).templateName; }

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
}

double OursSeconds(const std::string& out) {
  const auto start = std::chrono::steady_clock::now();
  CExcelExport(Project()).Build(1, Template()).Save(out);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExcelFormat1(benchmark::State& state) {
  const std::string out = TempPath("_bench_excel.xlsx");
  for (auto _ : state) {
    office::xlsx::Workbook book = CExcelExport(Project()).Build(1, Template());
    book.Save(out);
  }
  state.counters["components"] = kComponents;
  std::remove(out.c_str());
}
BENCHMARK(BM_ExcelFormat1)->Unit(benchmark::kMillisecond);

// The cells the export wrote: those whose text differs from the template sheet's.
void WriteCells(const office::xlsx::Workbook& book, const std::string& path) {
  office::xlsx::Workbook templ = office::xlsx::Workbook::FromTemplate(Template());
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < book.SheetCount(); ++i) {
    const auto& ws = book.Sheet(i);
    const char* source = ws.Name().rfind("汇总表", 0) == 0 ? "汇总表" : "sheet1";
    const auto& origin = templ.SheetNamed(source);
    const auto used = ws.UsedRange();
    for (int r = used.first.row; r <= used.last.row; ++r)
      for (int c = used.first.col; c <= used.last.col; ++c) {
        const std::string text = ws.Text(r, c);
        if (text != origin.Text(r, c)) out << ws.Name() << '\t' << source << '\t' << r << '\t' << c << '\t' << text << '\n';
      }
  }
}

void BM_OpenpyxlFormat1(benchmark::State& state) {
  const std::string cells = TempPath("_bench_cells.tsv"), out = TempPath("_bench_openpyxl.xlsx");
  WriteCells(CExcelExport(Project()).Build(1, Template()), cells);
  const std::string ours = TempPath("_bench_ours.xlsx");
  for (auto _ : state) {
    const std::string cmd = std::string("/usr/bin/python3 ") + OPENPYXL_FILL + " '" + Template() + "' '" + cells +
                            "' '" + out + "'";
    FILE* p = popen(cmd.c_str(), "r");
    double seconds = 0;
    if (!p || std::fscanf(p, "%lf", &seconds) != 1) state.SkipWithError("openpyxl did not run");
    if (p) pclose(p);
    state.SetIterationTime(seconds);
    state.counters["openpyxl_s"] = seconds;
    const double mine = OursSeconds(ours);
    state.counters["ours_s"] = mine;
    state.counters["speedup"] = mine > 0 ? seconds / mine : 0;
  }
  for (const std::string& f : {cells, out, ours}) std::remove(f.c_str());
}
BENCHMARK(BM_OpenpyxlFormat1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
