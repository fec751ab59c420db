// Uploading a 1 MiB firmware image to the simulated H476 over a
// pseudo-terminal that runs at 115200 baud, from the start of the firmware
// path (device information, firmware-mode request, the receiver's 'C's) to
// the acknowledged closing block, against the floor: the line time of every
// byte both ways (the requests and every block the sender puts on the line
// once; every byte the instrument sends) at 11,520 bytes a second, plus the
// send worker's shortest pause (100 ms) after each write of the upload
// (header block, 1024 data blocks, EOT, closing block). The pause begins
// when a write is handed to the port, so it runs while the block is on the
// line: an upload can come in below this floor. The floor it cannot beat is
// floor_overlap_s: the requests' line time, then for every write of the
// upload the larger of its pause and its own bytes with the answer on the
// line. With the pauses' random part at its mean (floor_mean_s) that is
// what a paced upload takes on average.
//
// Counters: seconds taken, floor_s (line_s + pauses_s), ratio = seconds /
// floor_s, floor_overlap_s and ratio_overlap, floor_mean_s and ratio_mean,
// and repeats (blocks the receiver got twice).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>

#include "H476Link.h"
#include "FirmwareUpload.h"
#include "PtySimulator.h"
#include "YmodemSender.h"
#include "h476/H476Device.h"
#include "serial/PortDiscovery.h"

namespace {

constexpr int kBaud = 115200;
constexpr std::size_t kImageBytes = 1024 * 1024;

void BM_UploadFirmware(benchmark::State& state) {
  sim::H476Device device;
  sim::PtySimulator line(device, kBaud);
  if (!line.Start()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  plat::SetSysfsRoot("/nonexistent/sysfs");
  setenv(plat::kSerialPortsVariable, line.PortEntry(7).c_str(), 1);
  plat::MessageQueueWindow window;
  h476::H476Link::Options options;
  options.profile = h476::kPellisorProfile;
  h476::H476Link link(&window, options);
  link.Start();
  h476::FirmwareImage image{"h476.bin", std::vector<std::uint8_t>(kImageBytes)};
  for (std::size_t i = 0; i < kImageBytes; ++i) image.bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1021);
  const int blocks = image.BlockCount();
  const double blockBytes = 2.0 * (h476::kYmodemSmallBlock + h476::kYmodemBlockOverhead) + 1 +
                            blocks * static_cast<double>(h476::kYmodemLargeBlock + h476::kYmodemBlockOverhead);
  const int uploadWrites = blocks + 3;
  const double pausesFloor = uploadWrites * options.pacingMs / 1000.0;

  for (auto _ : state) {
    h476::FirmwareUpload upload(link, &window);
    window.TakeAll();
    device.ClearLog();
    const std::uint64_t instrumentBytesBefore = line.BytesWritten();
    if (!upload.Prepare(image)) {
      state.SkipWithError("image refused");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    upload.Start();
    bool done = false;
    while (!done) {
      plat::WindowMessage m;
      if (!window.Wait(m, std::chrono::seconds(30))) break;
      if (m.message == h476::kMsgUploadProgress && static_cast<int>(m.wParam) == upload.FinalProgress()) done = true;
      if (m.message == h476::kMsgUploadFailed || m.message == h476::kMsgBlockUnanswered ||
          m.message == h476::kMsgLangMessage)
        break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done || device.ReceivedFirmware().bytes != image.bytes) {
      state.SkipWithError("the upload did not succeed");
      return;
    }
    double requestBytes = 0;
    for (const auto& r : device.Requests()) requestBytes += static_cast<double>(r.wireBytes);
    const double instrumentBytes = static_cast<double>(line.BytesWritten() - instrumentBytesBefore);
    const double lineSeconds = (requestBytes + blockBytes + instrumentBytes) / (kBaud / 10.0);
    const double floor = lineSeconds + pausesFloor;
    // Every write of the upload: its bytes and a one-byte answer, or the pause, whichever is longer.
    const double byteSeconds = 10.0 / kBaud;
    auto overlapped = [&](double pause) {
      auto paced = [&](double bytes) { return std::max(pause, (bytes + 1) * byteSeconds); };
      return requestBytes * byteSeconds + 2 * paced(h476::kYmodemSmallBlock + h476::kYmodemBlockOverhead) +
             paced(1) + blocks * paced(h476::kYmodemLargeBlock + h476::kYmodemBlockOverhead);
    };
    const double floorOverlap = overlapped(options.pacingMs / 1000.0);
    const double floorMean = overlapped((options.pacingMs + (options.pacingJitterMs - 1) / 2.0) / 1000.0);
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["line_s"] = lineSeconds;
    state.counters["pauses_s"] = pausesFloor;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["floor_overlap_s"] = floorOverlap;
    state.counters["ratio_overlap"] = seconds / floorOverlap;
    state.counters["floor_mean_s"] = floorMean;
    state.counters["ratio_mean"] = seconds / floorMean;
    state.counters["repeats"] = device.ReceivedFirmware().repeats;
  }
  link.Shutdown();
  line.Stop();
}

BENCHMARK(BM_UploadFirmware)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
