// Uploading a 200 KiB firmware image to the simulated H476 over a
// pseudo-terminal that runs at 115200 baud, against the floor that the line
// and the pacing set: every block on the line at 11,520 bytes a second, each
// followed by the send worker's pause, which begins when the block has left
// the port, so the two come one after the other (header block, 200 data
// blocks, EOT and closing block: 203 writes and the 202 pauses between
// them), then the closing block's ACK. The upload is timed from the header
// block's write to the closing block's ACK; the firmware start before it
// (device information, firmware-mode request, the receiver's 'C's, whose
// pace is the instrument's) is start_s. The pauses count at their mean,
// 100 ms plus the random part's mean of 24.5 ms (pauses_s); at their
// shortest, 100 ms each, they give floor_min_s.
//
// Counters: seconds (the upload), start_s, line_s, pauses_s, floor_s
// (line_s + pauses_s), ratio = seconds / floor_s (the goal: at most 1.05),
// floor_min_s and ratio_min, and repeats (blocks the receiver got twice).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>

#include "FirmwareUpload.h"
#include "H476Link.h"
#include "PtySimulator.h"
#include "YmodemSender.h"
#include "h476/H476Device.h"
#include "serial/PortDiscovery.h"
#include "serial/SerialPort.h"

namespace {

constexpr int kBaud = 115200;
constexpr std::size_t kImageBytes = 200 * 1024;

using Clock = std::chrono::steady_clock;

// The link's port, noting when the first block of an upload (the header
// block, which starts with SOH where a request frame starts with 'H') is
// written.
class TimedPort : public plat::SerialPort {
 public:
  explicit TimedPort(std::atomic<Clock::rep>* firstBlock) : firstBlock_(firstBlock) {}
  std::size_t Write(const void* data, std::size_t count) override {
    Clock::rep none = 0;
    if (count > 0 && *static_cast<const std::uint8_t*>(data) == h476::kYmodemSoh)
      firstBlock_->compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    return plat::SerialPort::Write(data, count);
  }

 private:
  std::atomic<Clock::rep>* firstBlock_;
};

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
  std::atomic<Clock::rep> firstBlock{0};
  h476::H476Link::Options options;
  options.profile = h476::kPellisorProfile;
  options.makePort = [&firstBlock] { return std::make_unique<TimedPort>(&firstBlock); };
  h476::H476Link link(&window, options);
  link.Start();
  h476::FirmwareImage image{"h476.bin", std::vector<std::uint8_t>(kImageBytes)};
  for (std::size_t i = 0; i < kImageBytes; ++i) image.bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1021);
  const int blocks = image.BlockCount();
  const double blockBytes = 2.0 * (h476::kYmodemSmallBlock + h476::kYmodemBlockOverhead) + 1 +
                            blocks * static_cast<double>(h476::kYmodemLargeBlock + h476::kYmodemBlockOverhead);
  const double lineSeconds = (blockBytes + 1) / (kBaud / 10.0);  // the blocks and the last ACK
  const int pauses = blocks + 2;  // between the 203 writes
  const double pausesMin = pauses * options.pacingMs / 1000.0;
  const double pausesMean = pauses * (options.pacingMs + (options.pacingJitterMs - 1) / 2.0) / 1000.0;

  for (auto _ : state) {
    h476::FirmwareUpload upload(link, &window);
    window.TakeAll();
    device.ClearLog();
    firstBlock = 0;
    if (!upload.Prepare(image)) {
      state.SkipWithError("image refused");
      return;
    }
    const auto start = Clock::now();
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
    const auto end = Clock::now();
    if (!done || device.ReceivedFirmware().bytes != image.bytes || firstBlock == 0) {
      state.SkipWithError("the upload did not succeed");
      return;
    }
    const Clock::time_point headerWritten{Clock::duration(firstBlock.load())};
    const double seconds = std::chrono::duration<double>(end - headerWritten).count();
    const double floor = lineSeconds + pausesMean;
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["start_s"] = std::chrono::duration<double>(headerWritten - start).count();
    state.counters["line_s"] = lineSeconds;
    state.counters["pauses_s"] = pausesMean;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["floor_min_s"] = lineSeconds + pausesMin;
    state.counters["ratio_min"] = seconds / (lineSeconds + pausesMin);
    state.counters["repeats"] = device.ReceivedFirmware().repeats;
  }
  link.Shutdown();
  line.Stop();
}

BENCHMARK(BM_UploadFirmware)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
