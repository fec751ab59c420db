// The fixed rings through which the link thread and its workers hand frames
// to each other: 160 slots of up to 1032 bytes each, no allocation per frame.
// Each ring has its own lock, held only while a slot is copied in or out and
// the counters change; no code holds two ring locks at once.
//
// The frame ring and the send ring are written at the write position and
// read at the read position; both advance by one and return to 0 after slot
// 158, so 159 slots are used in turn. A ring with 159 frames waiting refuses
// the next one. The resend ring keeps frames in the first free slot.
#pragma once
#include <array>
#include <cstdint>
#include <mutex>

namespace g386 {

inline constexpr int kRingSlots = 160;
inline constexpr int kRingTurn = 159;       // positions 0..158
inline constexpr int kSlotBytes = 1032;

struct FrameSlot {
  std::int32_t length = 0;
  std::uint8_t data[kSlotBytes] = {};
};

struct SendSlot {
  std::int32_t length = 0;
  std::int32_t retry = -1;     // -1: never resent; else the number of earlier sends
  std::int32_t deadline = -1;  // resend tick, -1: none yet
  std::uint8_t data[kSlotBytes] = {};
};

struct RingCounters {
  std::int32_t count = 0;
  std::int32_t read = 0;
  std::int32_t write = 0;
};

// Complete replies, from the receive state machine to the receive worker.
class FrameRing {
 public:
  // False (nothing stored) for a length outside 1..1032 or a full ring.
  bool Append(const std::uint8_t* bytes, int length);
  // Copies out the frame at the read position and advances; false when empty.
  bool Take(FrameSlot& out);
  RingCounters Counters() const;
  int Count() const { return Counters().count; }

 private:
  mutable std::mutex mutex_;
  RingCounters c_;
  std::array<FrameSlot, kRingSlots> slots_{};
};

// Requests waiting to be written, drained by the send worker.
class SendRing {
 public:
  // The deadline is set to -1. False for a length outside 1..1032 or a full ring.
  bool Append(const std::uint8_t* bytes, int length, int retry);
  bool Take(SendSlot& out);
  void Clear();
  RingCounters Counters() const;
  int Count() const { return Counters().count; }

 private:
  mutable std::mutex mutex_;
  RingCounters c_;
  std::array<SendSlot, kRingSlots> slots_{};
};

// Written requests waiting for their reply.
class ResendRing {
 public:
  // Stores a copy in the first free slot with no deadline; false when full.
  bool Add(const SendSlot& slot);
  void Clear();
  int Count() const;

  // The resend worker's look at slot `index` (0..159) at `tick`: a frame
  // whose deadline is at most tick - 1 is copied to `overdue` and its slot
  // cleared (true); a frame without a deadline gets `tick`.
  bool TakeIfOverdue(int index, std::int32_t tick, SendSlot& overdue);

 private:
  mutable std::mutex mutex_;
  std::int32_t count_ = 0;
  std::array<SendSlot, kRingSlots> slots_{};
};

}  // namespace g386
