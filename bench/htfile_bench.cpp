// Loading and storing a large project against moving the same bytes through
// the same archive without interpreting them, and loading alone against
// reading the file's bytes into memory.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <limits>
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
// so that the load of the machine weighs on both alike. Each is measured
// twice: into fresh memory ("cold": the free heap handed back to the system
// before each step, as in a program that has just started, so every page
// that holds the project is new to the process and costs a page fault), and
// into memory at hand ("warm": the heap kept and the same work done once
// before, as after an earlier project).
void BM_Ratios(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  // The heap alone serves every block and keeps what is freed, so that the
  // two cases differ only by handing the free heap back.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  const std::string out = ProjectPath() + ".out", raw = ProjectPath() + ".raw";
  struct Sums {
    double loadStore = 0, baseline = 0, load = 0, readBytes = 0;
  } cold, warm;
  auto timed = [](bool fresh, double& sum, auto&& work) {
    if (fresh) malloc_trim(0);
    else work();  // the same work once before, so that its memory is at hand
    const auto t0 = Clock::now();
    work();
    sum += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    for (const bool fresh : {true, false}) {
      Sums& s = fresh ? cold : warm;
      timed(fresh, s.readBytes, [] { ReadBytes(); });
      timed(fresh, s.load, [] { Load(); });
      timed(fresh, s.baseline, [&] { CopyRaw(raw); });
      timed(fresh, s.loadStore, [&] { LoadStore(out); });
    }
  }
  const double n = static_cast<double>(state.iterations());
  for (const bool fresh : {true, false}) {
    const Sums& s = fresh ? cold : warm;
    const std::string k = fresh ? "cold_" : "warm_";
    state.counters[k + "loadstore_ms"] = s.loadStore / n * 1e3;
    state.counters[k + "baseline_ms"] = s.baseline / n * 1e3;
    state.counters[k + "loadstore_per_baseline"] = s.loadStore / s.baseline;
    state.counters[k + "load_ms"] = s.load / n * 1e3;
    state.counters[k + "readbytes_ms"] = s.readBytes / n * 1e3;
    state.counters[k + "load_per_readbytes"] = s.load / s.readBytes;
  }
  std::remove(out.c_str());
  std::remove(raw.c_str());
  mallopt(M_MMAP_MAX, 65536);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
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
BENCHMARK(BM_LoadedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
// Last: it changes how the heap hands memory back.
BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
