// Computing a large project (32,000 components of 10 test areas, each with its
// original test areas) on a table curve, against loading the same file.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "HTFile.h"
#include "RebCurve.h"
#include "RebCurveJson.h"
#include "notify/Messages.h"
#include "text/TextFile.h"

namespace {

std::string PathFor(const char* what) { return "/tmp/bench_calc_" + std::to_string(::getpid()) + what; }

const std::string& ProjectPath() {
  static const std::string path = [] {
    const std::string p = PathFor(".HTD");
    CHTFile f;
    plat::SetField(f.m_Header.m_CurveName, plat::G("全国规程"));
    f.m_Components.resize(32000);
    for (size_t k = 0; k < f.m_Components.size(); ++k) {
      CompData& c = f.m_Components[k];
      c.m_Areas.resize(10);
      for (int a = 0; a < 10; ++a) {
        for (int r = 0; r < 16; ++r)
          c.m_Areas[a].m_Readings[r] = static_cast<std::int16_t>(26 + (k + a * 3 + r * 5) % 17);
        c.m_Areas[a].m_Carbonation = (a % 3 == 0) ? 0.5f * static_cast<float>((k + a) % 9) : -1.0f;
      }
      c.m_Areas[k % 10].m_CoreStrength = k % 97 == 0 ? 33.0f : 0.0f;
      c.m_AreaCount = 10;
      c.m_Angle = static_cast<std::int16_t>(k % 5 == 0 ? 90 : 0);
      c.m_Face = static_cast<std::int16_t>(k % 3);
      c.SaveOriginal();
    }
    f.m_Header.m_CompCount = 32000;
    f.m_Header.m_ValidCompCount = 32000;
    f.m_Header.m_ValidAreaCount = 32000;  // 320,000 does not fit the 16-bit field
    f.m_Header.m_CorrectionMethod = 1;
    f.Store(p);
    std::atexit([] { std::remove(PathFor(".HTD").c_str()); });
    return p;
  }();
  return path;
}

// The national curve with its strength table used as a table curve.
CRebCurve TableCurve() {
  CRebCurve curve;
  BuildCurveFromJson(curve, plat::ReadFileBytes(std::string(SUITE_SOURCE_DIR) + "/resources/curves/national-2001.json"));
  curve.m_UseFormula = 0;
  return curve;
}

class QuietSink : public plat::MessageSink {
 public:
  plat::Answer Show(const plat::MessageRequest& r) override { return plat::DefaultAnswer(r.buttons); }
};

void BM_Load(benchmark::State& state) {
  for (auto _ : state) {
    CHTFile f;
    f.Load(ProjectPath());
    benchmark::DoNotOptimize(f.m_Components.data());
  }
}

void BM_CalcAll(benchmark::State& state) {
  CHTFile f;
  f.Load(ProjectPath());
  CRebCurve curve = TableCurve();
  curve.SetFile(&f);
  for (auto _ : state) curve.CalcAll();
  state.counters["test_areas"] = 2 * 320000;
}

void BM_CalcBatch(benchmark::State& state) {
  QuietSink sink;
  plat::ScopedMessageSink scope(&sink);
  CHTFile f;
  f.Load(ProjectPath());
  CRebCurve curve = TableCurve();
  curve.SetFile(&f);
  for (auto _ : state) curve.CalcBatch();
  state.counters["batch_mean"] = f.m_Header.m_BatchMean;
}

// The same with every original test area edited (read one higher): no original
// area can take over the results of its current area.
void BM_CalcAllEditedOriginals(benchmark::State& state) {
  CHTFile f;
  f.Load(ProjectPath());
  for (CompData& c : f.m_Components)
    for (TestAreaData& a : c.m_OrigAreas) a.OffsetReadings(1);
  CRebCurve curve = TableCurve();
  curve.SetFile(&f);
  for (auto _ : state) curve.CalcAll();
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcAllEditedOriginals)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
