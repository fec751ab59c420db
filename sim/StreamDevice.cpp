/*
 * Holds one stream and, once pushed, hands it to the line on the next tick with the set faults
 * worked in. Setters and Push can run on another thread than Tick: the mutex guards the stream and
 * the faults, while the push flag and the counter are atomic.
 */
#include "StreamDevice.h"

#include <algorithm>
#include <random>

#include "NameAlphabet.h"

namespace sim {

StreamDevice::StreamDevice(std::vector<std::uint8_t> stream) : stream_(std::move(stream)) {}

void StreamDevice::SetStream(std::vector<std::uint8_t> stream) {
  std::lock_guard lock(mutex_);
  stream_ = std::move(stream);
}

void StreamDevice::SetFaults(const StreamFaults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

std::vector<std::uint8_t> StreamDevice::Stream() const {
  std::lock_guard lock(mutex_);
  return stream_;
}

std::vector<std::uint8_t> StreamDevice::Outgoing() const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint8_t> out = Garbage(faults_.garbage);
  // A cut beyond the stream's end sends all of it; the junk doesn't count toward the cut.
  const std::size_t n = faults_.cutAfter >= 0 ? std::min<std::size_t>(stream_.size(), faults_.cutAfter) : stream_.size();
  out.insert(out.end(), stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

void StreamDevice::Push() { push_ = true; }

std::vector<SimOutput> StreamDevice::Tick(std::chrono::milliseconds) {
  // exchange clears the flag as it reads it, so several pushes before one tick send the stream
  // once.
  if (!push_.exchange(false)) return {};
  ++pushes_;
  // Must come before the lock: Outgoing() takes the same non-recursive mutex.
  std::vector<std::uint8_t> bytes = Outgoing();
  std::lock_guard lock(mutex_);
  // The pause counts from the stream's start, so the junk is added: 10 junk bytes and pauseAfter
  // 100 split at 110. A split at the end leaves a single piece.
  const std::size_t pauseAt = faults_.pauseAfter >= 0
                                  ? std::min<std::size_t>(bytes.size(), faults_.garbage + faults_.pauseAfter)
                                  : bytes.size();
  std::vector<SimOutput> out;
  out.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pauseAt)), 0});
  if (pauseAt < bytes.size())
    out.push_back({std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(pauseAt), bytes.end()),
                   faults_.pauseMs});
  return out;
}

std::vector<std::uint8_t> StreamDevice::Garbage(int count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> byte(1, 0xD8);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(count, 0)));
  for (auto& b : out) b = static_cast<std::uint8_t>(byte(gen));
  return out;
}

std::vector<std::uint8_t> NameCodes(const std::string& name, std::size_t count, std::uint8_t pad) {
  std::vector<std::uint8_t> codes(count, pad);
  // A longer name is cut to `count`; "A1" with count 6 gives two codes and four pads.
  const std::size_t n = std::min(count, name.size());
  EncodeAlphabetName(std::string_view(name).substr(0, n), codes.data(), n);
  for (std::size_t i = 0; i < n; ++i)
    if (codes[i] == kNoNameCode) codes[i] = 0;
  return codes;
}

}  // namespace sim
