// Loading and storing a large project against moving the same bytes through
// the same archive without interpreting them, and loading alone against
// reading the file's bytes into memory.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <unistd.h>

#include "HTFile.h"
#include "archive/SafeFile.h"

namespace {

const std::string& ProjectPath() {
  static const std::string path = [] {
    std::string p = "/tmp/bench_project_" + std::to_string(::getpid()) + ".HTD";
    CHTFile f;
    f.m_Components.resize(32000);
    for (auto& c : f.m_Components) {
      c.m_Areas.resize(10);
      for (int a = 0; a < 10; ++a)
        for (int r = 0; r < 16; ++r) c.m_Areas[a].m_Readings[r] = static_cast<std::int16_t>(30 + (a + r) % 12);
      c.m_AreaCount = 10;
      c.SaveOriginal();
    }
    f.m_Header.m_CompCount = 32000;
    f.Store(p);
    std::atexit([] { std::remove(("/tmp/bench_project_" + std::to_string(::getpid()) + ".HTD").c_str()); });
    return p;
  }();
  return path;
}

void LoadStore(const std::string& out) {
  CHTFile f;
  f.Load(ProjectPath());
  f.m_WriteVersion = 3;
  f.Store(out);
}

// The same bytes through the same archive and safe save, uninterpreted.
void CopyRaw(const std::string& out) {
  plat::ArchiveReader r(ProjectPath());
  std::string buf(64 * 1024, '\0');
  plat::SaveFileSafely(out, [&](plat::ArchiveWriter& w) {
    std::uint64_t left = r.Size();
    while (left > 0) {
      size_t n = static_cast<size_t>(std::min<std::uint64_t>(left, buf.size()));
      r.Read(buf.data(), n);
      w.Write(buf.data(), n);
      left -= n;
    }
  });
}

void Load() {
  CHTFile f;
  f.Load(ProjectPath());
  benchmark::DoNotOptimize(f.m_Components.data());
}

// The file's bytes into memory through the same archive.
void ReadBytes() {
  plat::ArchiveReader r(ProjectPath());
  std::string bytes(static_cast<size_t>(r.Size()), '\0');
  r.Read(bytes.data(), bytes.size());
  benchmark::DoNotOptimize(bytes.data());
}

void BM_LoadStoreV3(benchmark::State& state) {
  const std::string out = ProjectPath() + ".out";
  for (auto _ : state) LoadStore(out);
  plat::ArchiveReader size(ProjectPath());
  state.counters["file_MB"] = size.Size() / 1e6;
  std::remove(out.c_str());
}

void BM_Baseline(benchmark::State& state) {
  const std::string out = ProjectPath() + ".raw";
  for (auto _ : state) CopyRaw(out);
  std::remove(out.c_str());
}

void BM_Load(benchmark::State& state) {
  for (auto _ : state) Load();
}

void BM_ReadBytes(benchmark::State& state) {
  for (auto _ : state) ReadBytes();
}

// The two goals as ratios, each pair timed side by side in every iteration
// so that the load of the machine weighs on both alike.
void BM_Ratios(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string out = ProjectPath() + ".out", raw = ProjectPath() + ".raw";
  double loadStore = 0, baseline = 0, load = 0, readBytes = 0;
  auto timed = [](double& sum, auto&& work) {
    const auto t0 = Clock::now();
    work();
    sum += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    timed(baseline, [&] { CopyRaw(raw); });
    timed(loadStore, [&] { LoadStore(out); });
    timed(readBytes, [] { ReadBytes(); });
    timed(load, [] { Load(); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["loadstore_ms"] = loadStore / n * 1e3;
  state.counters["baseline_ms"] = baseline / n * 1e3;
  state.counters["loadstore_per_baseline"] = loadStore / baseline;
  state.counters["load_ms"] = load / n * 1e3;
  state.counters["readbytes_ms"] = readBytes / n * 1e3;
  state.counters["load_per_readbytes"] = load / readBytes;
  std::remove(out.c_str());
  std::remove(raw.c_str());
}

// Heap in use while the loaded project is held, against the file's size.
void BM_LoadedMemory(benchmark::State& state) {
  plat::ArchiveReader size(ProjectPath());
  double ratio = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    size_t peak = 0;
    {
      CHTFile f;
      f.Load(ProjectPath());
      peak = mallinfo2().uordblks - before;
    }
    ratio = static_cast<double>(peak) / size.Size();
  }
  state.counters["heap_per_file_byte"] = ratio;
}

BENCHMARK(BM_LoadStoreV3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
