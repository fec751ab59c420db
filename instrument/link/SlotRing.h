// The fixed stores through which a link's threads hand bytes to each other,
// allocated once with the link: the chunks read from the port (chunk ring),
// the writes waiting their turn (send ring) and the writes that wait for
// their answer (repeat table).
//
// Each store has its own lock, held only while a slot is copied in or out and
// the counters change; no code holds two store locks at once. A ring is
// written at its write index and read at its read index; both return to 0
// after the last slot used, so one allocated slot is never used (a ring of
// 159 slots in turn allocates 160). A ring whose used slots are all waiting
// refuses the next entry instead of overwriting one that was not read yet.
#pragma once
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace instrument {

// A slot holds up to 1063 bytes (and a terminating zero after a chunk).
inline constexpr int kSlotBytes = 1064;
inline constexpr int kMaxSlotBytes = kSlotBytes - 1;
// The send ring uses 159 of its 160 slots; the repeat table has 160.
inline constexpr int kSendSlots = 160;
inline constexpr int kSendSlotsUsed = 159;

// A chunk read from the port, and the port line it was read on.
struct ChunkSlot {
  std::int32_t length = 0;
  std::uint32_t line = 0;
  std::uint8_t data[kSlotBytes] = {};

  std::span<const std::uint8_t> Bytes() const { return {data, static_cast<std::size_t>(length)}; }
};

// A write of a queued frame or block.
struct SendSlot {
  std::int32_t length = 0;
  std::int32_t retries = -1;  // -1: never written again; else the writes so far
  std::int32_t mark = 0;      // -1: not yet seen by the resender; else its tick
  std::uint8_t data[kSlotBytes] = {};

  std::span<const std::uint8_t> Bytes() const { return {data, static_cast<std::size_t>(length)}; }
};

struct RingCounters {
  std::int32_t count = 0;
  std::int32_t read = 0;
  std::int32_t write = 0;
};

// A ring of `used` slots of T used in turn (one more is allocated).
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

 private:
  mutable std::mutex mutex_;
  const int used_;
  RingCounters c_;
  std::vector<T> slots_;
};

class ChunkRing : public SlotRing<ChunkSlot> {
 public:
  explicit ChunkRing(int used) : SlotRing(used) {}
  // A chunk of 1..1063 bytes and a terminating 0, read on port line `line`;
  // false for a longer chunk or a full ring.
  bool Put(std::span<const std::uint8_t> chunk, std::uint32_t line = 0);
};

class SendRing : public SlotRing<SendSlot> {
 public:
  SendRing() : SlotRing(kSendSlotsUsed) {}
  // A write of 1..1063 bytes with its retries; the mark becomes -1. False for
  // a longer write (nothing stored) or a full ring.
  bool Put(std::span<const std::uint8_t> bytes, int retries);
};

// Written frames or blocks waiting for their answer, in the first free of 160
// slots.
class RepeatTable {
 public:
  RepeatTable() { Clear(); }
  // A copy of `slot` with one write more and no mark yet (-1); a slot with
  // negative retries is not added. When no slot is free, the slot added last
  // is replaced.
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

}  // namespace instrument
