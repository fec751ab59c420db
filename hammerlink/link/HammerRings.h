// The fixed stores through which the H476 link's threads hand data to each
// other, allocated once with the link: received chunks (raw ring), parsed
// frames (frame ring), blocks to write (send ring) and written blocks that
// wait for their acknowledgement (repeat table).
//
// Each store has its own lock, held only while a slot is copied in or out and
// the counters change; no code holds two store locks at once. The rings are
// written at the write index and read at the read index; both return to 0
// after the last slot used, so one allocated slot is never used (the raw and
// frame rings use 199 of 200 slots in Dunmere and 159 of 160 in Pellisor,
// the send ring 159 of 160). A ring whose used slots are all waiting refuses
// the next entry instead of overwriting one that was not read yet.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "HammerProtocol.h"

namespace h476 {

// A chunk or block of at most 1063 bytes (a slot holds one more byte).
inline constexpr int kSlotBytes = 1064;
inline constexpr int kMaxChunkBytes = kSlotBytes - 1;
inline constexpr int kSendSlots = 160;
inline constexpr int kSendSlotsUsed = 159;

struct RawSlot {
  std::int32_t length = 0;
  std::uint32_t line = 0;  // the port line the bytes were read from
  std::uint8_t data[kSlotBytes] = {};
};

// A parsed frame and the port line it came from.
struct FrameSlot {
  FrameHeader frame;
  std::uint32_t line = 0;
};

struct SendSlot {
  std::int32_t length = 0;
  std::int32_t retries = -1;  // -1: never resent; else the writes so far
  std::int32_t mark = 0;      // -1: not yet seen by the resender; else its tick
  std::uint8_t data[kSlotBytes] = {};
};

struct RingCounters {
  std::int32_t count = 0;
  std::int32_t read = 0;
  std::int32_t write = 0;
};

// A ring of `used` slots of T (one more is allocated).
template <class T>
class SlotRing {
 public:
  explicit SlotRing(int used) : used_(used), slots_(static_cast<std::size_t>(used) + 1) {}

  // Fills the slot at the write index through `fill` and advances; false
  // (nothing stored) when every used slot is waiting.
  template <class Fill> bool Put(Fill&& fill) {
    std::lock_guard lock(mutex_);
    if (c_.count >= used_) return false;
    fill(slots_[static_cast<std::size_t>(c_.write)]);
    c_.write = (c_.write + 1) % used_;
    ++c_.count;
    return true;
  }
  // Copies out the slot at the read index and advances; false when empty.
  bool Take(T& out) {
    std::lock_guard lock(mutex_);
    if (c_.count == 0) return false;
    out = slots_[static_cast<std::size_t>(c_.read)];
    c_.read = (c_.read + 1) % used_;
    --c_.count;
    return true;
  }
  // Drops every waiting entry (the read index moves to the write index).
  void Clear() {
    std::lock_guard lock(mutex_);
    c_.read = c_.write;
    c_.count = 0;
  }
  RingCounters Counters() const {
    std::lock_guard lock(mutex_);
    return c_;
  }
  int Count() const { return Counters().count; }
  int Used() const { return used_; }

 protected:
  mutable std::mutex mutex_;
  const int used_;
  RingCounters c_;
  std::vector<T> slots_;
};

class RawRing : public SlotRing<RawSlot> {
 public:
  explicit RawRing(int used) : SlotRing(used) {}
  // A chunk of 1..1063 bytes and a terminating 0, read from port line `line`.
  bool Put(const std::uint8_t* bytes, int length, std::uint32_t line = 0);
};

class FrameRing : public SlotRing<FrameSlot> {
 public:
  explicit FrameRing(int used) : SlotRing(used) {}
  bool Put(const FrameHeader& frame, std::uint32_t line = 0);
};

class SendRing : public SlotRing<SendSlot> {
 public:
  SendRing() : SlotRing(kSendSlotsUsed) { Init(); }
  // Counters 0; every slot length 0, retries -1, mark 0, data 0.
  void Init();
  // A block of 1..1063 bytes with its retries; the mark becomes -1. False for
  // a longer block (nothing stored) or a full ring.
  bool Put(const std::uint8_t* bytes, int length, int retries);
};

// Written blocks waiting for their acknowledgement, in the first free of 160
// slots.
class RepeatTable {
 public:
  RepeatTable() { Clear(); }
  // A copy of `slot` with one retry more and the mark it carries; a slot with
  // negative retries is not added. When no slot is free, the slot written
  // last is replaced.
  void Add(const SendSlot& slot);
  // The resender's look at slot `index` at `tick`: a slot not seen before
  // gets the tick as its mark; one whose mark is at most tick - 1 is copied
  // to `due` and freed (true).
  bool TakeIfDue(int index, std::int32_t tick, SendSlot& due);
  // Every slot length 0 and retries -1; count 0.
  void Clear();
  int Count() const;

 private:
  mutable std::mutex mutex_;
  std::int32_t count_ = 0;
  int lastWritten_ = 0;
  std::vector<SendSlot> slots_ = std::vector<SendSlot>(kSendSlots);
};

}  // namespace h476
