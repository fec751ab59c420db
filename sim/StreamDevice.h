// A simulated instrument that sends its memory as one raw stream when the
// user starts the transfer on it (Push), as the seven raw kinds of Tolvane
// do. Each of those instruments has its own folder beside this file with the
// builder of its stream (rebound/ReboundStream.h, ...); the device sends
// whatever stream it is given, with the faults of a real line:
//   garbage   junk bytes on the line before the stream
//   cut       only the first bytes of the stream, then silence
//   pause     a pause in the middle of the stream (longer than a receiver's
//             silence limit, say)
// No I/O; PtySimulator puts it on a pseudo-terminal at the instrument's rate.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SimDevice.h"

namespace sim {

struct StreamFaults {
  int garbage = 0;           // junk bytes before the stream
  long long cutAfter = -1;   // >= 0: only this many bytes of the stream
  long long pauseAfter = -1; // >= 0: after this many bytes of the stream...
  int pauseMs = 0;           // ...a pause this long
};

class StreamDevice : public SimDevice {
 public:
  explicit StreamDevice(std::vector<std::uint8_t> stream = {});

  void SetStream(std::vector<std::uint8_t> stream);
  void SetFaults(const StreamFaults& faults);
  std::vector<std::uint8_t> Stream() const;
  // The bytes one push puts on the line, faults included.
  std::vector<std::uint8_t> Outgoing() const;

  // The user starts the transfer: the stream goes out on the next tick.
  void Push();
  int Pushes() const { return pushes_; }

  std::vector<SimOutput> Feed(const std::uint8_t*, std::size_t) override { return {}; }
  std::vector<SimOutput> Tick(std::chrono::milliseconds elapsed) override;

  // Reproducible junk without a marker of any instrument (never 0xD9, 0xFE, 0xFF).
  static std::vector<std::uint8_t> Garbage(int count, unsigned seed = 7);

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> stream_;
  StreamFaults faults_;
  std::atomic<bool> push_{false};
  std::atomic<int> pushes_{0};
};

// For the stream builders: `count` codes of a name in the instruments' name
// alphabet (a character outside it gives 0), the places after the name `pad`.
std::vector<std::uint8_t> NameCodes(const std::string& name, std::size_t count, std::uint8_t pad = 0);

}  // namespace sim
