// What every simulated instrument offers the line it sits on. A device takes
// the bytes the program under test sends and says what to send back; it is
// told of time passing, so that it can also send of its own accord (a stream
// the user starts on the instrument, a reply that comes late). A device does
// no I/O and sleeps nowhere: the line (PtySimulator.h) writes what it asks
// for, after the pauses it names, paced at the line's rate.
//
// Each instrument has its own folder beside this file with its device class
// (g386/G386Device.h); a new one implements this interface and is put on a
// line exactly like the G386.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// One piece to write, after a pause.
struct SimOutput {
  std::vector<std::uint8_t> bytes;
  int delayMs = 0;
};

class SimDevice {
 public:
  virtual ~SimDevice() = default;

  // Bytes received from the program; returns what to write back, in order.
  virtual std::vector<SimOutput> Feed(const std::uint8_t* bytes, std::size_t count) = 0;

  // Time passing: `elapsed` is the time since the line started. Called from
  // the line's thread at least every kTickInterval, and at once after
  // PtySimulator::Wake(). Returns what the device sends of its own accord.
  virtual std::vector<SimOutput> Tick(std::chrono::milliseconds elapsed) {
    (void)elapsed;
    return {};
  }

  static constexpr std::chrono::milliseconds kTickInterval{20};
};

}  // namespace sim
