/*
 * Fills the slots through which chunks, frames and outgoing blocks pass, copying under the store's
 * lock so that the caller keeps its own buffer. In RepeatTable a length of 0 marks a free slot,
 * and a block leaves through TakeIfDue or Clear, or when Add replaces it.
 */
#include "HammerRings.h"

#include <algorithm>
#include <cstring>

namespace h476 {

bool RawRing::Put(const std::uint8_t* bytes, int length, std::uint32_t line) {
  // The upper limit leaves room for the 0 written at data[length].
  if (length <= 0 || length > kMaxChunkBytes) return false;
  return SlotRing::Put([&](RawSlot& s) {
    std::memcpy(s.data, bytes, static_cast<std::size_t>(length));
    s.data[length] = 0;
    s.length = length;
    s.line = line;
  });
}

bool FrameRing::Put(const FrameHeader& frame, std::uint32_t line) {
  return SlotRing::Put([&](FrameSlot& s) {
    s.frame = frame;
    s.line = line;
  });
}

void SendRing::Init() {
  std::lock_guard lock(mutex_);
  c_ = {};
  for (SendSlot& s : slots_) s = SendSlot{};
}

bool SendRing::Put(const std::uint8_t* bytes, int length, int retries) {
  if (length <= 0 || length > kMaxChunkBytes) return false;
  return SlotRing::Put([&](SendSlot& s) {
    std::memcpy(s.data, bytes, static_cast<std::size_t>(length));
    s.length = length;
    s.retries = retries;
    s.mark = -1;
  });
}

void RepeatTable::Add(const SendSlot& slot) {
  if (slot.retries < 0) return;
  std::lock_guard lock(mutex_);
  int index = lastWritten_;
  for (int i = 0; i < kSendSlots; ++i) {
    if (slots_[static_cast<std::size_t>(i)].length == 0) {
      index = i;
      break;
    }
  }
  SendSlot& s = slots_[static_cast<std::size_t>(index)];
  // A replaced slot was already counted, so only a free one raises the count.
  if (s.length == 0) ++count_;
  s = slot;
  s.retries = slot.retries + 1;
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
  // A block first seen at tick 10 is not due at another look in tick 10, but is at 11.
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

}  // namespace h476
