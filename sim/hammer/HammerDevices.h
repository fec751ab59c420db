// Two simulated rebound hammers for Rebound's serial transfers:
//
// HammerPushDevice sends component records of its own accord, as a hammer
// does when the user starts a transfer on it: one frame per record, a pause
// between frames. A frame is the hammer's component record:
//   0..1 head, 2..4 frame length (big-endian), 5..10 the name in alphabet
//   codes, 11..12 the layout mark 40 06, 26..31 the name again, 32..35 the
//   date (year big-endian, month, day), 39 test areas (at most 40), 40
//   readings per area, 41 surface, 42 angle code, 43 pumped, 90..329 forty
//   groups of three depths (hundredths of mm, big-endian), from 330 sixteen
//   readings per test area.
//
// HammerSinkDevice takes an instrument data file that Rebound sends back: it
// keeps every byte until the end block of sixteen 0xFA bytes.
//
// Neither does I/O; PtySimulator puts them on a pseudo-terminal.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SimDevice.h"

namespace sim {

struct HammerRecord {
  std::string name;  // up to six characters of the instrument alphabet
  int year = 2024, month = 5, day = 20;
  int face = 0;       // 0 side, 1 bottom, 2 top (as the hammer codes them)
  int angleCode = 4;  // 0..8: 90, 60, 45, 30, 0, -30, -45, -60, -90 degrees
  int pumped = 1;
  std::vector<std::vector<std::uint8_t>> readings;  // 16 per test area
  std::vector<int> depths;                          // hundredths of mm per test area
};

// The frame of a record, built byte by byte at the offsets above.
std::vector<std::uint8_t> MakeHammerFrame(const HammerRecord& record);
// `count` records with names C001.., 10 test areas each, readings from `seed`.
std::vector<HammerRecord> MakeHammerRecords(int count, unsigned seed = 1);

struct PushFaults {
  bool tooLong = false;  // first a frame that announces more bytes than a receiver's buffer holds
  int stallAfter = -1;   // >= 0: only this many bytes of the first record, then silence
};

class HammerPushDevice : public SimDevice {
 public:
  explicit HammerPushDevice(std::vector<HammerRecord> records, int gapMs = 150);

  void SetFaults(const PushFaults& faults);
  // The user starts the transfer: every record goes out on the next tick.
  void Push();
  // Frames and bytes sent so far (a cut frame counts as bytes only).
  int FramesSent() const { return frames_; }
  std::uint64_t BytesSent() const { return bytes_; }
  const std::vector<HammerRecord>& Records() const { return records_; }

  std::vector<SimOutput> Feed(const std::uint8_t*, std::size_t) override { return {}; }
  std::vector<SimOutput> Tick(std::chrono::milliseconds elapsed) override;

 private:
  std::vector<HammerRecord> records_;
  int gapMs_;
  PushFaults faults_;
  std::atomic<bool> push_{false};
  std::atomic<int> frames_{0};
  std::atomic<std::uint64_t> bytes_{0};
  std::mutex mutex_;
};

class HammerSinkDevice : public SimDevice {
 public:
  // stallAfter >= 0: stops taking bytes once it holds this many (the line then
  // stays full, as when an instrument stops reading).
  explicit HammerSinkDevice(long long stallAfter = -1) : stallAfter_(stallAfter) {}

  std::vector<SimOutput> Feed(const std::uint8_t* bytes, std::size_t count) override;

  // True once the end block came; the bytes before it.
  bool Complete() const;
  std::vector<std::uint8_t> File() const;
  std::size_t BytesReceived() const;
  // Forgets what came, for the next file.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> received_;
  bool complete_ = false;
  bool stalled_ = false;
  long long stallAfter_;
};

}  // namespace sim
