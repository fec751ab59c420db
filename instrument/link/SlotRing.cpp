/*
 * Copies byte runs into fixed slots and holds the writes that may have to go out again. Both Put
 * methods check the size before SlotRing::Put takes the lock and runs the callback, so the copy
 * fits the slot. RepeatTable treats length 0 as a free slot, and its methods keep count_ in step
 * with that under one lock.
 */
#include "SlotRing.h"

#include <algorithm>
#include <cstring>

namespace instrument {

bool ChunkRing::Put(std::span<const std::uint8_t> chunk, std::uint32_t line) {
  if (chunk.empty() || chunk.size() > static_cast<std::size_t>(kMaxSlotBytes)) return false;
  return SlotRing::Put([&](ChunkSlot& s) {
    std::memcpy(s.data, chunk.data(), chunk.size());
    // A chunk of the full 1063 bytes puts this zero at index 1063, the last byte of the slot.
    s.data[chunk.size()] = 0;
    s.length = static_cast<std::int32_t>(chunk.size());
    s.line = line;
  });
}

bool SendRing::Put(std::span<const std::uint8_t> bytes, int retries) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxSlotBytes)) return false;
  return SlotRing::Put([&](SendSlot& s) {
    std::memcpy(s.data, bytes.data(), bytes.size());
    s.length = static_cast<std::int32_t>(bytes.size());
    s.retries = retries;
    s.mark = -1;
  });
}

void RepeatTable::Add(const SendSlot& slot) {
  if (slot.retries < 0 || slot.length <= 0) return;
  std::lock_guard lock(mutex_);
  // With no free slot the index stays here, so the newest entry is replaced and count_ stays at
  // 160.
  int index = lastWritten_;
  for (int i = 0; i < kSendSlots; ++i) {
    if (slots_[static_cast<std::size_t>(i)].length == 0) {
      index = i;
      break;
    }
  }
  SendSlot& s = slots_[static_cast<std::size_t>(index)];
  if (s.length == 0) ++count_;
  s = slot;
  s.retries = slot.retries + 1;
  s.mark = -1;
  lastWritten_ = index;
}

bool RepeatTable::TakeIfDue(int index, std::int32_t tick, SendSlot& due) {
  if (index < 0 || index >= kSendSlots) return false;
  std::lock_guard lock(mutex_);
  SendSlot& s = slots_[static_cast<std::size_t>(index)];
  if (s.length == 0) return false;
  if (s.mark == -1) {
    s.mark = tick;
    return false;
  }
  // A slot marked at tick 7 is kept at tick 7 (7 > 6) and taken at tick 8 (7 > 7 fails).
  if (s.mark > tick - 1) return false;
  due = s;
  s.length = 0;
  s.retries = -1;
  --count_;
  return true;
}

void RepeatTable::Clear() {
  std::lock_guard lock(mutex_);
  for (SendSlot& s : slots_) {
    s.length = 0;
    s.retries = -1;
  }
  count_ = 0;
}

int RepeatTable::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace instrument
