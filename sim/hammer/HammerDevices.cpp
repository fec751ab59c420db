/*
 * Builds component frames and plays both ends of a hammer transfer. On the sending side Push()
 * only raises a flag, and the next Tick() turns the records into a list of outputs with delays. On
 * the receiving side Feed() collects bytes until the end block, after which the caller takes
 * File() and then calls Clear() to admit the next file. A mutex guards the faults and the received
 * bytes, so they can be set or polled from another thread.
 */
#include "hammer/HammerDevices.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace sim {
namespace {

// A character's position is its code, so the order is part of the format: '0' is 0, 'A' is 10 and
// '_' is 39.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-#_";
constexpr std::size_t kAreasAt = 330;
constexpr std::size_t kDepthsAt = 90;
constexpr int kMaxAreas = 40;
constexpr std::size_t kReceiverBuffer = 28672;

// strchr also finds the terminating NUL, so c is tested as well; otherwise '\0' would get code 40.
// A character outside the alphabet, lower case included, gets 0, the code of '0'.
std::uint8_t CodeOf(char c) {
  const char* p = std::strchr(kAlphabet, c);
  return p && c ? static_cast<std::uint8_t>(p - kAlphabet) : 0;
}

void Put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

std::vector<std::uint8_t> MakeHammerFrame(const HammerRecord& r) {
  const int areas = std::min<int>(static_cast<int>(r.readings.size()), kMaxAreas);
  // Ten areas give 330 + 160 = 490 bytes, announced as 00 01 EA.
  const std::size_t length = kAreasAt + 16u * areas;
  std::vector<std::uint8_t> b(length, 0);
  b[0] = 0xAA;
  b[1] = 0x55;
  b[2] = static_cast<std::uint8_t>(length >> 16);
  b[3] = static_cast<std::uint8_t>(length >> 8);
  b[4] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < 6; ++i) {
    // Places after a short name get 0x80, which no alphabet character has; characters past the
    // sixth are dropped.
    const std::uint8_t code = i < r.name.size() ? CodeOf(r.name[i]) : 0x80;
    b[5 + i] = code;
    b[26 + i] = code;
  }
  b[11] = 40;
  b[12] = 6;
  Put16(b, 32, r.year);
  b[34] = static_cast<std::uint8_t>(r.month);
  b[35] = static_cast<std::uint8_t>(r.day);
  b[39] = static_cast<std::uint8_t>(areas);
  b[40] = 16;
  b[41] = static_cast<std::uint8_t>(r.face);
  b[42] = static_cast<std::uint8_t>(r.angleCode);
  b[43] = static_cast<std::uint8_t>(r.pumped);
  Put16(b, 79, 25);  // temperature
  // All forty groups are written whatever the area count, which keeps the readings at 330 = 90 +
  // 40 * 6. An area's one depth fills its three values; groups without a depth hold 0xFFFF.
  for (int g = 0; g < kMaxAreas; ++g)
    for (int k = 0; k < 3; ++k)
      Put16(b, kDepthsAt + 6 * g + 2 * k, g < static_cast<int>(r.depths.size()) ? r.depths[g] : 0xFFFF);
  for (int i = 0; i < areas; ++i)
    for (std::size_t k = 0; k < 16 && k < r.readings[i].size(); ++k) b[kAreasAt + 16 * i + k] = r.readings[i][k];
  return b;
}

std::vector<HammerRecord> MakeHammerRecords(int count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> reading(25, 45), depth(0, 60);
  std::vector<HammerRecord> out;
  for (int n = 0; n < count; ++n) {
    HammerRecord r;
    char name[8];
    std::snprintf(name, sizeof name, "C%03d", (n + 1) % 1000);
    r.name = name;
    r.readings.assign(10, std::vector<std::uint8_t>(16));
    for (auto& area : r.readings)
      for (auto& v : area) v = static_cast<std::uint8_t>(reading(gen));
    for (int i = 0; i < 10; ++i) r.depths.push_back(depth(gen) * 5);
    out.push_back(std::move(r));
  }
  return out;
}

HammerPushDevice::HammerPushDevice(std::vector<HammerRecord> records, int gapMs)
    : records_(std::move(records)), gapMs_(gapMs) {}

void HammerPushDevice::SetFaults(const PushFaults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

void HammerPushDevice::Push() { push_ = true; }

std::vector<SimOutput> HammerPushDevice::Tick(std::chrono::milliseconds) {
  // Reads and clears the flag in one step, so a Push() arriving during the burst is kept for the
  // next tick; several before one tick make a single burst.
  if (!push_.exchange(false)) return {};
  std::lock_guard lock(mutex_);
  std::vector<SimOutput> out;
  if (faults_.tooLong) {
    // A frame longer than the receiver can hold, sent whole.
    const std::size_t length = kReceiverBuffer + 1000;
    std::vector<std::uint8_t> big(length, 0x33);
    big[2] = static_cast<std::uint8_t>(length >> 16);
    big[3] = static_cast<std::uint8_t>(length >> 8);
    big[4] = static_cast<std::uint8_t>(length);
    bytes_ += big.size();
    out.push_back({std::move(big), 0});
  }
  for (const HammerRecord& r : records_) {
    std::vector<std::uint8_t> frame = MakeHammerFrame(r);
    const int delay = out.empty() ? 0 : gapMs_;
    // The minimum matters because resize would pad a frame shorter than the limit with zeros.
    if (faults_.stallAfter >= 0) {
      frame.resize(std::min<std::size_t>(frame.size(), static_cast<std::size_t>(faults_.stallAfter)));
      bytes_ += frame.size();
      out.push_back({std::move(frame), delay});
      break;
    }
    // Counted before the move, which leaves frame empty.
    bytes_ += frame.size();
    ++frames_;
    out.push_back({std::move(frame), delay});
  }
  return out;
}

std::vector<SimOutput> HammerSinkDevice::Feed(const std::uint8_t* bytes, std::size_t count) {
  std::lock_guard lock(mutex_);
  if (complete_) return {};
  received_.insert(received_.end(), bytes, bytes + count);
  const std::size_t n = received_.size();
  // The end block must lie on a 16-byte boundary from the start of the file: 32 data bytes plus
  // the block make 48 and match, 40 plus the block make 56 and do not.
  if (n >= 16 && n % 16 == 0 &&
      std::all_of(received_.end() - 16, received_.end(), [](std::uint8_t b) { return b == 0xFA; }))
    complete_ = true;
  // stalled_ lets this happen once per device, since Clear() does not reset it.
  if (!stalled_ && stallAfter_ >= 0 && static_cast<long long>(n) >= stallAfter_) {
    stalled_ = true;
    return {{{}, 10 * 60 * 1000}};  // the line reads nothing more for ten minutes (or until stopped)
  }
  return {};
}

bool HammerSinkDevice::Complete() const {
  std::lock_guard lock(mutex_);
  return complete_;
}

std::vector<std::uint8_t> HammerSinkDevice::File() const {
  std::lock_guard lock(mutex_);
  if (!complete_) return received_;
  return std::vector<std::uint8_t>(received_.begin(), received_.end() - 16);
}

std::size_t HammerSinkDevice::BytesReceived() const {
  std::lock_guard lock(mutex_);
  return received_.size();
}

void HammerSinkDevice::Clear() {
  std::lock_guard lock(mutex_);
  received_.clear();
  complete_ = false;
}

}  // namespace sim
