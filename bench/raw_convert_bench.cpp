// Converting the largest stream each raw kind's instrument can send (built
// by its simulator) into the records of the kind's file and storing them
// through the archive's file buffer into /dev/null: the parser and the
// writer, without the disk. bytes_per_second is the stream's size over the
// wall time, and so is "times_line" (the time a user waits, not the
// processor time). Each kind's line brings at most its own rate, 10
// bits a byte: the rebound hammer's 9600 baud (960 B/s), the other six
// kinds' 57600 baud (5760 B/s); "line_Bps" is that rate and "times_line" how
// many times faster than its line the stream is converted. Freed memory is
// kept by the allocator between the runs, so that what is measured is the
// conversion and not the system handing out fresh pages again for every run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>

#include <chrono>

#include "RawStreams.h"
#include "g381/G381Parser.h"
#include "g383/G383Parser.h"
#include "g385/G385Parser.h"
#include "j742/J742Parser.h"
#include "rebound/ReboundParser.h"
#include "thickness/ThicknessParser.h"

namespace {

int g_null = -1;  // /dev/null

template <class File> std::size_t Stored(File&& f) {
  plat::ArchiveWriter w(g_null);
  f.Serialize(w);
  w.Flush();
  return w.Written();
}

// The converter's work on a stream as the capture keeps it: the file's bytes.
std::size_t Convert(int kind, std::span<const std::uint8_t> s) {
  switch (kind) {
    case 0: {
      CHTFile f;
      ParseReboundStream(s, "2024\xC4\xEA" "01\xD4\xC2" "01\xC8\xD5", f);
      return Stored(f);
    }
    case 1: {
      const auto units = ParseG381Units(s);
      CQrFile f = G381RebarFile(*units);
      return G381ReportText(*units).size() + Stored(f);
    }
    case 2:
    case 4: {
      const thickness::Gauge& gauge = kind == 2 ? thickness::kW591 : thickness::kW592;
      std::size_t n = 0;
      for (const thickness::Project& p : thickness::ScanProjects(s, gauge)) n += Stored(*thickness::BuildProjectFile(s, gauge, p));
      return n;
    }
    case 3: {
      CQrFile f;
      BuildG383File(s, f);
      return Stored(f);
    }
    case 5: {
      CQrFile f;
      BuildG385File(s, f);
      return Stored(f);
    }
    default: {
      CXSFile f;
      BuildCorrosionFile(s, f);
      return Stored(f);
    }
  }
}

void BM_ConvertLargestStream(benchmark::State& state) {
  if (g_null < 0) {
    g_null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
  }
  const sim::RawKindSim& kind = sim::RawKindSims().at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(kind.name);
  std::vector<std::uint8_t> stream = sim::LargestStream(kind);
  // as the capture keeps it: without an end mark's last byte
  if (kind.tolvaneKind == 1 || kind.tolvaneKind == 2 || kind.tolvaneKind == 4 || kind.tolvaneKind == 6) stream.pop_back();
  if (kind.tolvaneKind == 3 || kind.tolvaneKind == 5) stream.back() = 0xFF;
  std::size_t written = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    written = Convert(kind.tolvaneKind, stream);
    benchmark::DoNotOptimize(written);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(stream.size()));
  state.counters["stream_bytes"] = static_cast<double>(stream.size());
  const double line = kind.baud / 10.0;  // bytes a second
  state.counters["line_Bps"] = line;
  state.counters["times_line"] = static_cast<double>(stream.size()) / line / wall;
  state.counters["file_bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_ConvertLargestStream)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
