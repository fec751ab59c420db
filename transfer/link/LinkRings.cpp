/*
 * Copies frames into and out of fixed slots under each ring's mutex, so callers on different
 * threads work on their own copies. In the frame and send rings count tells full from empty, since
 * the read and write positions are equal in both cases. The resend ring keeps no order: length 0
 * marks a free slot, and overdue frames are looked for slot by slot.
 */
#include "LinkRings.h"

#include <cstring>

namespace g386 {
namespace {

int Next(int position) { return position + 1 >= kRingTurn ? 0 : position + 1; }

}  // namespace

bool FrameRing::Append(const std::uint8_t* bytes, int length) {
  if (length <= 0 || length > kSlotBytes) return false;
  std::lock_guard lock(mutex_);
  if (c_.count >= kRingTurn) return false;
  FrameSlot& s = slots_[c_.write];
  s.length = length;
  std::memcpy(s.data, bytes, static_cast<std::size_t>(length));
  // A frame of the full 1032 bytes has no room for this zero; Take copies only length bytes, so it
  // stays in the slot.
  if (length < kSlotBytes) s.data[length] = 0;
  c_.write = Next(c_.write);
  ++c_.count;
  return true;
}

bool FrameRing::Take(FrameSlot& out) {
  std::lock_guard lock(mutex_);
  if (c_.count <= 0) return false;
  const FrameSlot& s = slots_[c_.read];
  out.length = s.length;
  std::memcpy(out.data, s.data, static_cast<std::size_t>(s.length));
  c_.read = Next(c_.read);
  --c_.count;
  return true;
}

RingCounters FrameRing::Counters() const {
  std::lock_guard lock(mutex_);
  return c_;
}

bool SendRing::Append(const std::uint8_t* bytes, int length, int retry) {
  if (length <= 0 || length > kSlotBytes) return false;
  std::lock_guard lock(mutex_);
  if (c_.count >= kRingTurn) return false;
  SendSlot& s = slots_[c_.write];
  s.length = length;
  s.retry = retry;
  s.deadline = -1;
  std::memcpy(s.data, bytes, static_cast<std::size_t>(length));
  c_.write = Next(c_.write);
  ++c_.count;
  return true;
}

bool SendRing::Take(SendSlot& out) {
  std::lock_guard lock(mutex_);
  if (c_.count <= 0) return false;
  const SendSlot& s = slots_[c_.read];
  out.length = s.length;
  out.retry = s.retry;
  out.deadline = s.deadline;
  std::memcpy(out.data, s.data, static_cast<std::size_t>(s.length));
  c_.read = Next(c_.read);
  --c_.count;
  return true;
}

void SendRing::Clear() {
  std::lock_guard lock(mutex_);
  // The slots keep their old bytes, but Take goes by count and cannot reach them before Append
  // overwrites them.
  c_ = RingCounters{};
}

RingCounters SendRing::Counters() const {
  std::lock_guard lock(mutex_);
  return c_;
}

bool ResendRing::Add(const SendSlot& slot) {
  if (slot.length <= 0 || slot.length > kSlotBytes) return false;
  std::lock_guard lock(mutex_);
  for (SendSlot& s : slots_) {
    // Length 0 means free, which is why such a frame is refused above: it would be counted in a
    // slot that still looks empty.
    if (s.length != 0) continue;
    s.length = slot.length;
    s.retry = slot.retry;
    s.deadline = -1;
    std::memcpy(s.data, slot.data, static_cast<std::size_t>(slot.length));
    ++count_;
    return true;
  }
  return false;
}

void ResendRing::Clear() {
  std::lock_guard lock(mutex_);
  for (SendSlot& s : slots_) {
    s.length = 0;
    s.retry = -1;
    s.deadline = -1;
  }
  count_ = 0;
}

int ResendRing::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool ResendRing::TakeIfOverdue(int index, std::int32_t tick, SendSlot& overdue) {
  if (index < 0 || index >= kRingSlots) return false;
  std::lock_guard lock(mutex_);
  SendSlot& s = slots_[index];
  if (s.length <= 0) return false;
  // The first look only stamps the frame: stamped at tick 7, it stays during tick 7 and is taken
  // at tick 8 or later.
  if (s.deadline == -1) {
    s.deadline = tick;
    return false;
  }
  if (s.deadline > tick - 1) return false;
  overdue.length = s.length;
  overdue.retry = s.retry;
  overdue.deadline = s.deadline;
  std::memcpy(overdue.data, s.data, static_cast<std::size_t>(s.length));
  // The frame leaves the ring here, so it is watched again only after another Add.
  s.length = 0;
  s.retry = -1;
  s.deadline = -1;
  --count_;
  return true;
}

}  // namespace g386
