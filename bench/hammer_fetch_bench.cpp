// Fetching 100 objects of 10 test areas each from the simulated H476 over a
// pseudo-terminal that runs at 115200 baud, one request and one reply at a
// time as Dunmere does (each record is turned into a component before the
// next request goes out), against the floor the protocol allows: requests
// are written at once and never paced, so the floor is the time of every
// byte on the line, both ways (10 bits a byte).
//
// Counters: seconds taken, objects, bytes on the line, floor_s, and
// ratio = seconds / floor_s.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>

#include "H476Link.h"
#include "H476Record.h"
#include "PtySimulator.h"
#include "h476/H476Device.h"
#include "serial/PortDiscovery.h"

namespace {

constexpr int kObjects = 100;
constexpr int kAreas = 10;
constexpr int kBaud = 115200;

void BM_FetchObjects(benchmark::State& state) {
  sim::H476Device device(sim::MakeH476Store(kObjects, kAreas, 17));
  sim::PtySimulator line(device, kBaud);
  if (!line.Start()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  plat::SetSysfsRoot("/nonexistent/sysfs");
  setenv(plat::kSerialPortsVariable, line.PortEntry(7).c_str(), 1);
  plat::MessageQueueWindow window;
  h476::H476Link link(&window);
  link.Start();
  if (!link.OpenPort()) {
    state.SkipWithError("no port");
    return;
  }
  auto request = [&link](std::uint16_t index) {
    const std::uint8_t be[2] = {static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    link.SendCommand(h476::LinkCommand(h476::kCmdRead, h476::kReadObject, be));
  };

  for (auto _ : state) {
    device.ClearLog();
    window.TakeAll();
    const std::uint64_t bytesBefore = line.BytesWritten();
    CHTFile file;
    file.Clear();
    const auto start = std::chrono::steady_clock::now();
    request(0);
    for (int i = 0; i < kObjects; ++i) {
      plat::WindowMessage m;
      if (!window.WaitFor(h476::kMsgObjectData, m, std::chrono::seconds(10))) {
        state.SkipWithError("an object did not come");
        return;
      }
      const auto c = ConvertObjectRecord(m.data, "K71234567");
      if (!c || !AppendComponent(file, *c)) {
        state.SkipWithError("a record did not convert");
        return;
      }
      if (i + 1 < kObjects) request(static_cast<std::uint16_t>(i + 1));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);

    std::size_t requestBytes = 0;
    for (const auto& r : device.Requests()) requestBytes += r.wireBytes;
    const double lineBytes = static_cast<double>(requestBytes + (line.BytesWritten() - bytesBefore));
    const double floor = lineBytes * 10.0 / kBaud;
    state.counters["seconds"] = seconds;
    state.counters["objects"] = kObjects;
    state.counters["line_kB"] = lineBytes / 1024.0;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
  }
  link.Shutdown();
  line.Stop();
}

BENCHMARK(BM_FetchObjects)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
