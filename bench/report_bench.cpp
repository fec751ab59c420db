// A Beijing-2 batch report of 1,000 members, made as Carrow makes it (the
// data file read and checked, the template filled, the report saved), against
// python-docx filling the same template with the same texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "HTFile.h"
#include "Report.h"
#include "notify/Messages.h"
#include "text/GbkText.h"

namespace {

// Sets up one data file of 1,000 components and times two ways of making a report from it.
// DataPath writes the file on first use, MakeOurs turns it into a document, and TextsPath reads
// such a document back into JSON for the Python script. Both paths are kept in function statics
// and asked for ahead of the timed loops, so the setup is done once and not measured.
const std::string kDir = "/tmp/bench_report_" + std::to_string(::getpid());
const std::string kTemplates = std::string(SUITE_DIR) + "/Tools";

const std::string& DataPath() {
  static const std::string path = [] {
    std::remove(kDir.c_str());
    std::system(("mkdir -p " + kDir).c_str());
    // Registered after kDir was constructed, so the handler runs before kDir is destroyed and can
    // still read it.
    std::atexit([] { std::system(("rm -rf " + kDir).c_str()); });
    CHTFile f;
    CommonInfo& h = f.m_Header;
    plat::SetFieldUtf8(h.m_ProjectName, "综合楼工程");
    plat::SetFieldUtf8(h.m_ClientUnit, "某置业有限公司");
    plat::SetFieldUtf8(h.m_TestUnit, "某检测中心");
    plat::SetFieldUtf8(h.m_CurveName, "全国规程");
    h.m_BatchMode = 1;
    h.m_BatchEstimate = 28.4f;
    h.m_BatchMean = 31.5f;
    h.m_BatchSd = 1.92f;
    f.m_Components.resize(1000);
    for (int i = 0; i < 1000; ++i) {
      CompData& c = f.m_Components[i];
      plat::SetFieldUtf8(c.m_Name, "构件" + std::to_string(i + 1));
      plat::SetFieldUtf8(c.m_TestDate, "2015年03月01日");
      c.m_Areas.resize(10);
      c.m_AreaCount = 10;
      c.m_Valid = 1;
      // The mean repeats every 50 components, from 30.0 up to 44.7; at i = 49 the minimum is 41.7
      // and the estimate 42.2.
      c.m_Mean = 30.0f + static_cast<float>(i % 50) * 0.3f;
      c.m_Sd = 1.5f;
      c.m_Min = c.m_Mean - 3.0f;
      c.m_Estimate = c.m_Mean - 2.5f;
    }
    h.m_CompCount = 1000;
    h.m_ValidCompCount = 1000;
    f.Store(kDir + "/batch1000.HTD");
    return kDir + "/batch1000.HTD";
  }();
  return path;
}

// Succeeds only if the report was written without a single message, whether returned in the result
// or caught by the sink, which has to be in place before MakeReport runs.
bool MakeOurs(const std::string& out) {
  plat::RecordingMessageSink sink;
  plat::ScopedMessageSink scoped(&sink);
  report::ReportRequest r;
  r.format = 1;
  r.dataFile = DataPath();
  r.reportPath = out;
  r.templateDir = kTemplates;
  const report::ReportResult made = report::MakeReport(r);
  return made.outcome == report::ReportOutcome::Written && made.messages.empty() && sink.Texts().empty();
}

// The texts of our report, for python-docx to type: those at the bookmarks and the member rows.
const std::string& TextsPath() {
  static const std::string path = [] {
    const std::string ours = kDir + "/ours.docx";
    MakeOurs(ours);
    auto doc = office::docx::Document::Open(ours);
    // Makes a JSON string: quotes and backslashes are escaped, carriage returns dropped, and line
    // feeds and vertical tabs both written as \n.
    auto quote = [](const std::string& s) {
      std::string q = "\"";
      for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        if (c == '\r') continue;
        if (c == '\n' || c == '\v') q += "\\n";
        else q += c;
      }
      return q + "\"";
    };
    std::string json = "{\"bookmarks\": {";
    bool first = true;
    for (const std::string& name : doc->BookmarkNames()) {
      if (name == "检测结果") continue;
      json += (first ? "" : ", ") + quote(name) + ": " + quote(doc->TextAtBookmark(name));
      first = false;
    }
    json += "}, \"rows\": [";
    for (auto t : doc->Tables()) {
      if (t.CellAt(1, 1).Text() != "序号") continue;
      // Cells count from 1 and row 1 is the heading, so a table of three rows gives two arrays.
      for (int r = 2; r < t.RowCount(); ++r) {
        json += r > 2 ? ", [" : "[";
        for (int c = 1; c <= t.CellCount(r); ++c) json += (c > 1 ? ", " : "") + quote(t.CellAt(r, c).Text());
        json += "]";
      }
    }
    json += "]}";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(kDir + "/texts.json") << json;
    return kDir + "/texts.json";
  }();
  return path;
}

void BM_Beijing2Batch1000(benchmark::State& state) {
  const std::string out = kDir + "/bj2.docx";
  // Without this call the first iteration would also pay for building the data file.
  DataPath();
  for (auto _ : state)
    if (!MakeOurs(out)) state.SkipWithError("the report failed");
}
BENCHMARK(BM_Beijing2Batch1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PythonDocxBeijing2Batch1000(benchmark::State& state) {
  const std::string cmd = "/usr/bin/python3 " SUITE_SOURCE_DIR "/bench/report_pydocx.py " + kTemplates +
                          "/BjReb.dotx " + TextsPath() + " " + kDir + "/pydocx.docx";
  double cpu = 0;
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    double seconds = -1, cpuSeconds = 0;
    // A partial read may already have set seconds, so it is put back to -1 to mark the failure.
    if (!p || std::fscanf(p, "%lf %lf", &seconds, &cpuSeconds) != 2) seconds = -1;
    if (p) pclose(p);
    if (seconds < 0) {
      state.SkipWithError("python3-docx did not run");
      break;
    }
    state.SetIterationTime(seconds);
    // Summed here and averaged by the counter: runs of 1.2, 1.3 and 1.1 s give 1200 ms.
    cpu += cpuSeconds;
  }
  // the processor time of the script (the CPU column counts only the benchmark's own)
  state.counters["python_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PythonDocxBeijing2Batch1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
