// Format 1 of the Excel export: the workbook built from the template and
// saved, for projects of 1,000, 10,000 and 32,767 components (10 test areas
// each).
//
// BM_ExcelScaling runs the three sizes one after the other in one run and
// reports the time per component of each (ms_per_comp_N), the ratio of the
// largest to the smallest ("per_comp_ratio", goal at most 1.3; the same in
// processor time, "cpu_per_comp_ratio", which a loaded machine moves less), and the peak
// memory of the largest export over the workbook's uncompressed size
// ("peak_over_size", goal at most 2): the rise of the resident set above what
// the process held before the export, against the sum of the saved parts.
//
// BM_ExcelVsOpenpyxl times both sides cold, as a user meets them: a fresh
// process each, `htdtool excel 1` on a 1,000-component data file against
// python3-openpyxl writing the same cells into the same template (its
// interpreter start and import included), wall time of the whole process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "ExcelExport.h"

namespace {

CHTFile MakeProject(int components) {
  CHTFile f;
  f.m_Header.m_StrengthLow = 100;
  f.m_Header.m_StrengthHigh = 600;
  f.m_Components.reserve(static_cast<std::size_t>(components));
  for (int i = 0; i < components; ++i) {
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
  f.m_Header.m_CompCount = f.m_Header.m_ValidCompCount = components;
  return f;
}

const CHTFile& Project(int components) { return bench::Kept(components, MakeProject); }

std::string Template() { return std::string(SUITE_DIR) + "/Tools/" + ExcelFormatOf(1).templateName; }

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
}

// The sum of the uncompressed sizes of a package's parts.
double UncompressedBytes(const std::string& path) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return 0;
  double total = 0;
  for (zip_int64_t i = 0, n = zip_get_num_entries(z, 0); i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0) total += static_cast<double>(st.size);
  }
  zip_close(z);
  return total;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakBytes = 0;  // above the resident set before the export
  double partBytes = 0;  // the workbook's parts, uncompressed
};

Run Export(int components, const std::string& out) {
  const CHTFile& project = Project(components);
  Run run;
  const long before = bench::ResetPeakKb();
  const auto start = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds();
  ExportExcelFile(project, 1, Template(), out, "2026年11月21日");
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = CpuSeconds() - cpu;
  run.peakBytes = static_cast<double>(bench::StatusKb("VmHWM:") - before) * 1024;
  run.partBytes = UncompressedBytes(out);
  return run;
}

void BM_ExcelScaling(benchmark::State& state) {
  constexpr int kSizes[] = {1000, 10000, 32767};
  const std::string out = TempPath("_bench_excel.xlsx");
  for (int n : kSizes) Project(n);  // built before the clock runs
  for (auto _ : state) {
    double perComp[3] = {}, cpuPerComp[3] = {};
    Run largest;
    for (int i = 0; i < 3; ++i) {
      const Run run = Export(kSizes[i], out);
      perComp[i] = run.seconds * 1000 / kSizes[i];
      cpuPerComp[i] = run.cpuSeconds * 1000 / kSizes[i];
      state.counters["ms_per_comp_" + std::to_string(kSizes[i])] = perComp[i];
      largest = run;
    }
    state.counters["per_comp_ratio"] = perComp[2] / perComp[0];
    state.counters["cpu_per_comp_ratio"] = cpuPerComp[2] / cpuPerComp[0];
    state.counters["peak_MB"] = largest.peakBytes / 1e6;
    state.counters["parts_MB"] = largest.partBytes / 1e6;
    state.counters["peak_over_size"] = largest.partBytes > 0 ? largest.peakBytes / largest.partBytes : 0;
  }
  std::remove(out.c_str());
}
// One size alone (for profiling one export).
void BM_ExcelFormat1(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string out = TempPath("_bench_excel.xlsx");
  Project(n);
  Run run;
  for (auto _ : state) run = Export(n, out);
  state.counters["ms_per_comp"] = run.seconds * 1000 / n;
  state.counters["peak_MB"] = run.peakBytes / 1e6;
  state.counters["parts_MB"] = run.partBytes / 1e6;
  std::remove(out.c_str());
}
BENCHMARK(BM_ExcelFormat1)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK(BM_ExcelScaling)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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

// Wall seconds of a command run by the shell; negative when it failed.
double CommandSeconds(const std::string& cmd) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(cmd.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

void BM_ExcelVsOpenpyxl(benchmark::State& state) {
  constexpr int kComponents = 1000;
  const std::string cells = TempPath("_bench_cells.tsv"), theirs = TempPath("_bench_openpyxl.xlsx");
  const std::string data = TempPath("_bench_project.HTD"), ours = TempPath("_bench_ours.xlsx");
  WriteCells(CExcelExport(Project(kComponents)).Build(1, Template()), cells);
  CHTFile project = Project(kComponents);
  project.Store(data);
  const std::string openpyxl = std::string("/usr/bin/python3 ") + OPENPYXL_FILL + " '" + Template() + "' '" +
                               cells + "' '" + theirs + "' >/dev/null";
  const std::string htdtool = std::string(HTDTOOL) + " excel 1 '" + data + "' '" + ours + "' --template '" +
                              Template() + "'";
  for (auto _ : state) {
    const double them = CommandSeconds(openpyxl);
    const double us = CommandSeconds(htdtool);
    if (them < 0) state.SkipWithError("openpyxl did not run");
    if (us < 0) state.SkipWithError("htdtool did not run");
    state.SetIterationTime(us > 0 ? us : 0);
    state.counters["openpyxl_s"] = them;
    state.counters["ours_s"] = us;
    state.counters["speedup"] = us > 0 ? them / us : 0;
  }
  for (const std::string& f : {cells, theirs, data, ours}) std::remove(f.c_str());
}
BENCHMARK(BM_ExcelVsOpenpyxl)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
