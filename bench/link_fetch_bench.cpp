// Fetching 200 components from the simulated G386 over a pseudo-terminal that
// runs at 115200 baud (the simulated line never hands a byte over before its
// time), against the protocol's own floors: the pause after each request
// (100-149 ms, 124.5 ms on average) and the time of every byte on the line
// (10 bits a byte). The pause after a request overlaps the reply's transfer:
// the sum of both (floor_s) is an upper mark a link that loses no time beats,
// the larger of both (floor_overlap_s) the floor it cannot beat.
//
// Counters: seconds taken, requests, bytes on the line, floor_s (mean pause
// + bytes), ratio = seconds / floor_s, ratio_min against that floor with the
// shortest pause (100 ms), floor_overlap_s (the larger of the mean pauses and
// the bytes) and ratio_overlap = seconds / floor_overlap_s.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <numeric>

#include "G386Link.h"
#include "g386/G386Device.h"
#include "PtySimulator.h"
#include "serial/PortDiscovery.h"

namespace {

constexpr int kComponents = 200;
constexpr int kBaud = 115200;

void Fetch(benchmark::State& state, bool all) {
  sim::G386Device device(sim::MakeSampleStore(kComponents, 11));
  sim::PtySimulator line(device, kBaud);
  if (!line.Start()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  plat::SetSysfsRoot("/nonexistent/sysfs");
  setenv(plat::kSerialPortsVariable, line.PortEntry(7).c_str(), 1);
  plat::MessageQueueWindow window;
  g386::G386Link link(&window);
  link.Start();
  link.SetKind(kinds::kG386);

  // The list first, as the window does; the fetch is what is measured.
  link.ResetInfoReplyCount();
  link.RequestConnect();
  plat::WindowMessage m;
  if (!window.WaitFor(tolv::kMsgComponentList, m, std::chrono::seconds(30))) {
    state.SkipWithError("no list");
    return;
  }
  std::vector<std::uint16_t> chosen(kComponents);
  std::iota(chosen.begin(), chosen.end(), 0);

  for (auto _ : state) {
    device.ClearLog();
    const std::uint64_t bytesBefore = line.BytesWritten();
    window.TakeAll();
    const auto start = std::chrono::steady_clock::now();
    link.SetChosen(chosen);
    if (all) link.RequestAll();
    else link.RequestComponent(0);
    if (!window.WaitFor(tolv::kMsgTransferDone, m, std::chrono::minutes(10))) {
      state.SkipWithError("transfer did not finish");
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);

    // Requests up to the end of the transfer (not the closing request 8).
    const auto requests = device.Requests();
    std::size_t count = 0, requestBytes = 0;
    for (const auto& r : requests) {
      if (r.command == g386::kCmdEndTransfer) continue;
      ++count;
      requestBytes += r.payload.size() + 7;
    }
    const double lineBytes = static_cast<double>(requestBytes + (line.BytesWritten() - bytesBefore));
    const double byteTime = lineBytes * 10.0 / kBaud;
    const double floorMean = count * 0.1245 + byteTime;
    const double floorMin = count * 0.100 + byteTime;
    const double floorOverlap = std::max(count * 0.1245, byteTime);
    state.counters["seconds"] = seconds;
    state.counters["requests"] = static_cast<double>(count);
    state.counters["line_kB"] = lineBytes / 1024.0;
    state.counters["floor_s"] = floorMean;
    state.counters["ratio"] = seconds / floorMean;
    state.counters["ratio_min"] = seconds / floorMin;
    state.counters["floor_overlap_s"] = floorOverlap;
    state.counters["ratio_overlap"] = seconds / floorOverlap;
  }
  link.Shutdown();
}

void BM_FetchAll200(benchmark::State& state) { Fetch(state, true); }
void BM_FetchChosen200(benchmark::State& state) { Fetch(state, false); }

BENCHMARK(BM_FetchAll200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FetchChosen200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
