/*
 * Answers the G386 protocol in memory: request bytes go in, reply frames with their delays come
 * out, and nothing is written to a port here. Feed gathers bytes until a frame is whole, logs it
 * and hands it to Answer, which chooses the payload; Reply then frames it and applies the faults.
 * Parser state, log, components and fault counters share one mutex, taken by Feed and by the
 * setters and getters that touch them, so Answer, Reply and the Locked helpers run with it held
 * and must not call back into those.
 */
#include "g386/G386Device.h"

#include <algorithm>

#include "bytes/Bytes.h"

namespace sim {
namespace {

constexpr int kBlock = 1024;

std::vector<std::uint8_t> Be32Payload(std::size_t x) {
  std::vector<std::uint8_t> v;
  plat::ByteWriter(v).Be32(static_cast<std::uint32_t>(x));
  return v;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& data, unsigned block) {
  // Both ends are clamped, so a block past the end is empty rather than an error. Of 2500 bytes,
  // block 2 holds the last 452 and block 3 none.
  const std::size_t from = std::min<std::size_t>(data.size(), static_cast<std::size_t>(block) * kBlock);
  const std::size_t to = std::min<std::size_t>(data.size(), from + kBlock);
  return {data.begin() + static_cast<long>(from), data.begin() + static_cast<long>(to)};
}

}  // namespace

G386Device::G386Device(std::vector<SimComponent> components, bool oldFirmware)
    : components_(std::move(components)), oldFirmware_(oldFirmware) {}

const std::vector<std::uint8_t>& G386Device::GarbageBytes() {
  // A lone start byte, a start with a length beyond any reply, a start with
  // a length below any reply, noise, and a start byte right before the answer.
  static const std::vector<std::uint8_t> junk{0x55, 0xDE, 0x00, 0xDE, 0x3B, 0x05, 0x00,
                                              0xDE, 0x3B, 0x00, 0x01, 0xAA, 0x0D, 0xDE};
  return junk;
}

void G386Device::SetFaults(const G386Faults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

void G386Device::SetComponents(std::vector<SimComponent> components) {
  std::lock_guard lock(mutex_);
  components_ = std::move(components);
}

void G386Device::SetDeleteSteps(int steps, int stepMs) {
  std::lock_guard lock(mutex_);
  // At least one step, because Answer divides by this number.
  deleteSteps_ = std::max(1, steps);
  deleteStepMs_ = std::max(0, stepMs);
}

std::vector<SimRequest> G386Device::Requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::uint8_t> G386Device::Commands() const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint8_t> c;
  for (const auto& r : log_) c.push_back(r.command);
  return c;
}

void G386Device::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

std::size_t G386Device::ComponentCount() const {
  std::lock_guard lock(mutex_);
  return components_.size();
}

std::vector<std::uint8_t> G386Device::ListData() const {
  std::lock_guard lock(mutex_);
  return ListDataLocked();
}

std::vector<std::uint8_t> G386Device::AllData() const {
  std::lock_guard lock(mutex_);
  return AllDataLocked();
}

std::vector<std::uint8_t> G386Device::ComponentData(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return index < components_.size() ? components_[index].data : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> G386Device::ListDataLocked() const {
  std::vector<std::uint8_t> v;
  for (const auto& c : components_) v.insert(v.end(), c.listEntry.begin(), c.listEntry.end());
  return v;
}

std::vector<std::uint8_t> G386Device::AllDataLocked() const {
  std::vector<std::uint8_t> v;
  for (const auto& c : components_) v.insert(v.end(), c.data.begin(), c.data.end());
  return v;
}

// Takes no lock: Answer calls it with mutex_ held, and locking again would deadlock. It reads just
// oldFirmware_, which is set at construction. Bytes not filled in below stay 0.
std::array<std::uint8_t, 38> G386Device::DeviceInfo() const {
  std::array<std::uint8_t, 38> d{};
  const char model[] = "QMT-G386";
  std::copy(model, model + 8, d.begin());
  // Firmware version in bytes 11-14: 1.0.0.8 is an old one, 2.1.0.3 newer.
  const std::uint8_t oldVersion[4] = {1, 0, 0, 8};
  const std::uint8_t newVersion[4] = {2, 1, 0, 3};
  std::copy_n(oldFirmware_ ? oldVersion : newVersion, 4, d.begin() + 11);
  const std::uint8_t serial[8] = {0x20, 0x24, 0x03, 0x86, 0x00, 0x00, 0x01, 0x17};
  std::copy_n(serial, 8, d.begin() + 15);
  const std::uint8_t made[6] = {24, 3, 18, 9, 30, 0};
  std::copy_n(made, 6, d.begin() + 32);
  return d;
}

// frame_ and len_ outlive the call, so a request may arrive in pieces, and one call may hold
// several.
std::vector<SimOutput> G386Device::Feed(const std::uint8_t* bytes, std::size_t count) {
  std::lock_guard lock(mutex_);
  std::vector<SimOutput> out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    const std::size_t n = frame_.size();
    if (n == 0 && b != 0xDE) continue;
    if (n == 1 && b != 0x3B) {
      frame_.clear();
      // A second start byte may be the real one, as in DE DE 3B.
      if (b == 0xDE) frame_.push_back(b);
      continue;
    }
    frame_.push_back(b);
    if (frame_.size() == 4) {
      len_ = plat::ByteReader(frame_, 2).Be16();
      if (len_ < 1 || len_ > 1026) frame_.clear();
      continue;
    }
    // Besides the counted bytes a frame has two start bytes, two of length, the sum and the end
    // byte, hence 6 more.
    if (frame_.size() < 4 || frame_.size() < static_cast<std::size_t>(len_) + 6) continue;
    // A whole frame: check the sum and the end byte.
    std::uint8_t sum = 0;
    // The sum runs from the length field to the last payload byte. Command 1 without payload is DE
    // 3B 00 01 01 02 0D.
    for (int k = 2; k < len_ + 4; ++k) sum = static_cast<std::uint8_t>(sum + frame_[k]);
    if (sum == frame_[len_ + 4] && frame_[len_ + 5] == 0x0D) {
      SimRequest r;
      r.command = frame_[4];
      r.payload.assign(frame_.begin() + 5, frame_.begin() + 4 + len_);
      // Logged before answering, so requests that a fault leaves unanswered show up too.
      log_.push_back(r);
      Answer(r, out);
    }
    frame_.clear();
  }
  return out;
}

void G386Device::Reply(std::uint8_t code, const std::vector<std::uint8_t>& payload,
                       std::vector<SimOutput>& out, int delayMs) {
  // Matched against the request's command, not the reply code, which may differ, as for a status
  // reply.
  const bool hit = !spared_ && (faults_.faultCommand < 0 || faults_.faultCommand == command_);
  if (hit && faults_.dropReplies > 0) {
    // Replies let through are counted first: with passReplies 2 and dropReplies 1, two go out and
    // the third is lost. Each step of a delete counts as a reply.
    if (faults_.passReplies > 0) {
      --faults_.passReplies;
    } else {
      --faults_.dropReplies;
      return;
    }
  }
  std::vector<std::uint8_t> f;
  plat::ByteWriter(f).U8(0xDE).U8(0x3B).Be16(static_cast<std::uint32_t>(payload.size() + 2)).U8(0x00).U8(code).Bytes(payload);
  std::uint8_t sum = 0;
  for (std::size_t k = 2; k < f.size(); ++k) sum = static_cast<std::uint8_t>(sum + f[k]);
  if (hit && faults_.badSums > 0) {
    --faults_.badSums;
    sum = static_cast<std::uint8_t>(sum + 1);
  }
  f.push_back(sum);
  f.push_back(0x0D);
  // Put in front after the sum is taken, so the junk does not enter it.
  if (faults_.garbage) f.insert(f.begin(), GarbageBytes().begin(), GarbageBytes().end());
  if (faults_.split) {
    const std::size_t half = f.size() / 2;
    out.push_back({{f.begin(), f.begin() + static_cast<long>(half)}, delayMs});
    out.push_back({{f.begin() + static_cast<long>(half), f.end()}, 30});
  } else {
    out.push_back({std::move(f), delayMs});
  }
}

void G386Device::Answer(const SimRequest& r, std::vector<SimOutput>& out) {
  // Reply reads command_ and spared_, so both are settled before the first reply. spare goes down
  // once per request, however many replies that brings.
  command_ = r.command;
  const bool aimed = faults_.faultCommand < 0 || faults_.faultCommand == r.command;
  spared_ = aimed && faults_.spare > 0;
  if (spared_) --faults_.spare;
  if (!spared_ && (faults_.silent || faults_.silentCommands.count(r.command))) return;
  if (!spared_ && faults_.measuringScreen && aimed) {
    // Returns before the switch, so a delete met by the measuring screen leaves the components in
    // place.
    Reply(0, {}, out);
    return;
  }
  const auto& p = r.payload;
  switch (r.command) {
    case 1: {
      if (faults_.statusReplies > 0) {
        --faults_.statusReplies;
        Reply(3, {faults_.statusValue}, out);
        break;
      }
      const auto info = DeviceInfo();
      Reply(1, {info.begin(), info.end()}, out);
      break;
    }
    case 4: {
      std::vector<std::uint8_t> payload;
      plat::ByteWriter(payload).Be16(static_cast<std::uint32_t>(components_.size()))
          .Be32(static_cast<std::uint32_t>(components_.size() * 16));
      Reply(4, payload, out);
      break;
    }
    case 5:
      Reply(5, Be32Payload(AllDataLocked().size()), out);
      break;
    case 6: {
      plat::ByteReader in(p);
      const unsigned index = in.Be16();
      // A payload too short for the index gets no reply, while an index past the end gets size 0.
      if (!in.Ok()) break;
      Reply(6, Be32Payload(index < components_.size() ? components_[index].data.size() : 0), out);
      break;
    }
    case 2: {
      plat::ByteReader in(p);
      const int mode = in.U8();
      if (mode == 2) {
        const unsigned index = in.Be16();
        const unsigned block = in.Be16();
        if (!in.Ok()) break;
        const std::vector<std::uint8_t> none;
        Reply(2, Slice(index < components_.size() ? components_[index].data : none, block), out);
      } else if (mode == 0 || mode == 1) {
        const unsigned block = in.Be16();
        if (!in.Ok()) break;
        // Built anew from components_ for each block; no transfer state is kept between requests,
        // so a block may be asked for again or out of order.
        Reply(2, Slice(mode == 0 ? ListDataLocked() : AllDataLocked(), block), out);
      }
      break;
    }
    case 7:
      // Cleared before the replies go through the faults, so a lost answer does not undo the
      // delete.
      components_.clear();
      if (oldFirmware_) {
        Reply(7, {}, out);
      } else {
        // With 3 steps the values are 33, 66 and 100; multiplying first makes the last one exactly
        // 100.
        for (int s = 1; s <= deleteSteps_; ++s)
          Reply(7, {static_cast<std::uint8_t>(100 * s / deleteSteps_)}, out, deleteStepMs_);
      }
      break;
    case 8:
      Reply(8, {}, out);
      break;
    default:
      break;
  }
}

}  // namespace sim
