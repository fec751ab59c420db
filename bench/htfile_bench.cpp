// Loading and storing a large project against moving the same bytes through
// the same archive without interpreting them.
#include <benchmark/benchmark.h>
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

void BM_LoadStoreV3(benchmark::State& state) {
  const std::string out = ProjectPath() + ".out";
  for (auto _ : state) {
    CHTFile f;
    f.Load(ProjectPath());
    f.m_WriteVersion = 3;
    f.Store(out);
  }
  plat::ArchiveReader size(ProjectPath());
  state.counters["file_MB"] = size.Size() / 1e6;
  std::remove(out.c_str());
}

void BM_Baseline(benchmark::State& state) {
  const std::string out = ProjectPath() + ".raw";
  std::string buf;
  for (auto _ : state) {
    plat::ArchiveReader r(ProjectPath());
    buf.resize(64 * 1024);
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
  std::remove(out.c_str());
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
BENCHMARK(BM_LoadedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
