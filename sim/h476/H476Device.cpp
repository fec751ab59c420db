/*
 * Simulates an H476 in memory: request bytes go in and timed reply pieces come out. Feed cuts
 * whole frames out of its buffer, logs them and passes them to Answer, which reads or changes the
 * stored objects and settings; Reply and Ack build the frames and apply the faults. A firmware
 * request hands the line to firmware_, and from then on Feed and Tick pass it bytes and time until
 * it is no longer active. One mutex guards the state: Feed, Tick, the setters and the getters take
 * it, and Answer, ApplyWrite, Refuse and the Locked helpers rely on it being held.
 */
#include "h476/H476Device.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "HammerAuth.h"
#include "bytes/Bytes.h"

namespace sim {
namespace {

constexpr std::uint8_t kMark = 'H';
constexpr std::uint8_t kEnd = 'T';
// The length field counts these bytes plus the data, but not the four bytes before them or the sum
// and end byte after: one byte of data gives length 11 and a frame of 17 bytes.
constexpr int kHead = 10;         // header bytes counted by the length field
constexpr int kMaxLength = 1100;  // longer length fields are not frames
constexpr int kAuth = 16;
constexpr int kStamp = 7;
// Flags in the sequence byte of a reply, above a running number in the low four bits. A reply of
// one frame carries both.
constexpr std::uint8_t kFirst = 0x80, kLast = 0x40;

std::vector<std::uint8_t> Frame(std::uint8_t command, std::uint8_t sequence, const std::vector<std::uint8_t>& data,
                                bool badSum) {
  std::vector<std::uint8_t> f;
  plat::ByteWriter w(f);
  w.U8(kMark).Le16(static_cast<std::uint32_t>(kHead + data.size())).U8(kMark);
  w.U8(0x01).U8(0x00).U8(0x10).Le32(1).U8(0x02).U8(command).U8(sequence).Bytes(data);
  const std::uint8_t sum = plat::Sum8(plat::ByteSpan(f).subspan(4));
  w.U8(badSum ? static_cast<std::uint8_t>(sum ^ 0x5A) : sum).U8(kEnd);
  return f;
}

}  // namespace

const std::vector<std::uint8_t>& H476Device::GarbageBytes() {
  // Noise; a mark with a length of 0; a mark with a length past any frame; a
  // mark with a plausible length whose second mark is missing; noise.
  static const std::vector<std::uint8_t> junk{0x55, kMark, 0x00, 0x00, kMark, 0xFF, 0x7F,
                                              kMark, 0x20, 0x00, 0x41, 0xAA, 0x54};
  return junk;
}

H476Device::H476Device(std::vector<H476Object> objects) : objects_(std::move(objects)) {
  SetInstrumentNumber("K71234567");
  ResetSettings();
}

// Takes no lock, as Answer calls it with mutex_ held. The instrument number, hardware version,
// Bluetooth texts and objects are left as they are.
void H476Device::ResetSettings() {
  // Byte 0 is the language, 4 to 7 the calibration, 8 to 13 the printer bytes, 14 and 15 the pair
  // set by write 0x0B, 16 the manual rebound setting. ApplyWrite uses the same offsets.
  system_.assign(17, 0);
  system_[1] = 10;  // power-off after 10 minutes
  system_[2] = 1;   // Bluetooth upload on
  system_[3] = 2;   // voice at medium volume
  const float calibration = 80.0f;
  // Copied in the byte order of the host, unlike the big-endian numbers of the service record.
  std::memcpy(system_.data() + 4, &calibration, 4);
  const std::uint8_t printer[6] = {0x00, 0x1B, 0x35, 0x0A, 0xC4, 0xF2};
  std::copy(printer, printer + 6, system_.begin() + 8);
  // In the order in which write 0x0C brings them, except that byte 15 holds 16 or 8 instead of the
  // 0 or 1 written.
  scan_ = {0, 10, 11, 0, 0, 0, 0, 0, 0, 0, 1, 10, 0, 4, 0, 16, 60, 20};
  service_.assign(19, 0);
  plat::StoreBe32(service_, 0, 321);
  plat::StoreBe32(service_, 4, 100000);
  plat::StoreBe32(service_, 8, 2500);
  plat::StoreBe16(service_, 12, 2023);
  service_[14] = 6;
  service_[15] = 1;
  backlight_ = 80;
}

void H476Device::SetFaults(const H476Faults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
  // Starts the count for cutObject afresh, and a cut line answers again. accepted_ is not reset,
  // so refuseAfter counts from the first request the device ever acknowledged.
  objectRequests_ = 0;
  cut_ = false;
  firmware_.SetFaults(faults.firmware);
}

void H476Device::SetObjects(std::vector<H476Object> objects) {
  std::lock_guard lock(mutex_);
  objects_ = std::move(objects);
}

std::vector<H476Object> H476Device::Objects() const {
  std::lock_guard lock(mutex_);
  return objects_;
}

std::size_t H476Device::ObjectCount() const {
  std::lock_guard lock(mutex_);
  return objects_.size();
}

void H476Device::SetListEntriesPerFrame(int n) {
  std::lock_guard lock(mutex_);
  // With 0 the list loop in Answer would not move on after the count; 60 entries of 17 bytes keep
  // a frame below kMaxLength.
  entriesPerFrame_ = std::clamp(n, 1, 60);
}

void H476Device::SetInstrumentNumber(const std::string& number) {
  std::lock_guard lock(mutex_);
  number_.fill(0);
  std::copy_n(number.begin(), std::min<std::size_t>(number.size(), number_.size()), number_.begin());
}

std::array<std::uint8_t, 28> H476Device::DeviceInfo() const {
  std::lock_guard lock(mutex_);
  return DeviceInfoLocked();
}

std::array<std::uint8_t, 28> H476Device::DeviceInfoLocked() const {
  std::array<std::uint8_t, 28> d{};
  std::copy(number_.begin(), number_.end(), d.begin());
  d[9] = 1;  // software registration version 1.0
  d[10] = 0;
  std::copy(software_.begin(), software_.end(), d.begin() + 11);
  const std::uint8_t format[4] = {1, 0, 0, 2};
  std::copy(format, format + 4, d.begin() + 15);
  std::copy(hardware_.begin(), hardware_.end(), d.begin() + 19);
  plat::StoreBe32(d, 23, 32768);
  d[27] = static_cast<std::uint8_t>(std::min<std::size_t>(100, objects_.size() / 10));
  return d;
}

std::vector<std::uint8_t> H476Device::ListData() const {
  std::lock_guard lock(mutex_);
  return ListDataLocked();
}

std::vector<std::uint8_t> H476Device::ListDataLocked() const {
  std::vector<std::uint8_t> list;
  // A two-byte count, then 17 bytes for each object. The index is the object's present place, so
  // it changes when an earlier one is deleted.
  plat::ByteWriter(list).Be16(static_cast<std::uint32_t>(objects_.size()));
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const auto e = H476ListEntry(objects_[i], static_cast<std::uint32_t>(i));
    list.insert(list.end(), e.begin(), e.end());
  }
  return list;
}

bool H476Device::InFirmwareMode() const {
  std::lock_guard lock(mutex_);
  return firmwareMode_;
}

H476ReceivedFirmware H476Device::ReceivedFirmware() const {
  std::lock_guard lock(mutex_);
  return firmware_.Received();
}

std::vector<std::uint8_t> H476Device::FirmwareReceiverSent() const {
  std::lock_guard lock(mutex_);
  return firmware_.Sent();
}

std::vector<std::uint8_t> H476Device::SystemRecord() const {
  std::lock_guard lock(mutex_);
  return system_;
}

std::vector<std::uint8_t> H476Device::ScanRecord() const {
  std::lock_guard lock(mutex_);
  return scan_;
}

std::vector<std::uint8_t> H476Device::ServiceRecord() const {
  std::lock_guard lock(mutex_);
  return service_;
}

int H476Device::Backlight() const {
  std::lock_guard lock(mutex_);
  return backlight_;
}

std::string H476Device::BluetoothName() const {
  std::lock_guard lock(mutex_);
  return bluetoothName_;
}

std::string H476Device::BluetoothPin() const {
  std::lock_guard lock(mutex_);
  return bluetoothPin_;
}

std::vector<SimOutput> H476Device::Tick(std::chrono::milliseconds elapsed) {
  std::lock_guard lock(mutex_);
  // Kept for Feed, which gets no time of its own and passes the firmware receiver the time of the
  // last tick.
  nowMs_ = elapsed.count();
  std::vector<SimOutput> out;
  if (releaseHeld_) {
    for (std::vector<SimOutput>& answer : held_) out.insert(out.end(), answer.begin(), answer.end());
    held_.clear();
    releaseHeld_ = false;
  }
  if (!firmwareMode_) return out;
  std::vector<SimOutput> firmware = firmware_.Tick(nowMs_);
  out.insert(out.end(), firmware.begin(), firmware.end());
  if (!firmware_.Active()) firmwareMode_ = false;
  return out;
}

void H476Device::ReleaseHeldReplies() {
  std::lock_guard lock(mutex_);
  // Later requests are answered at once, and one that arrives before the next tick gets its answer
  // ahead of the held ones.
  faults_.heldRequests.clear();
  releaseHeld_ = true;
}

std::size_t H476Device::HeldReplies() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

std::vector<H476Request> H476Device::Requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void H476Device::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

int H476Device::BadFrames() const {
  std::lock_guard lock(mutex_);
  return badFrames_;
}

// ---------------------------------------------------------------- receiving

std::vector<SimOutput> H476Device::Feed(const std::uint8_t* bytes, std::size_t count) {
  std::lock_guard lock(mutex_);
  std::vector<SimOutput> out;
  // Bytes left from earlier calls stay in front, so a frame may be split over calls. The loop goes
  // on until what remains is too short for a frame.
  frame_.insert(frame_.end(), bytes, bytes + count);
  for (;;) {
    // Tested in every round, so bytes that follow a firmware request within the same call go to
    // the receiver already.
    if (firmwareMode_) {
      // The firmware receiver has the line; frames mean nothing to it.
      std::vector<SimOutput> answer = firmware_.Feed(frame_.data(), frame_.size(), nowMs_);
      frame_.clear();
      out.insert(out.end(), answer.begin(), answer.end());
      if (!firmware_.Active()) firmwareMode_ = false;  // the new firmware runs
      return out;
    }
    // Up to a frame mark.
    const auto mark = std::find(frame_.begin(), frame_.end(), kMark);
    frame_.erase(frame_.begin(), mark);
    if (frame_.size() < 4) return out;
    const int length = frame_[1] | frame_[2] << 8;
    if (frame_[3] != kMark || length < kHead + 1 || length > kMaxLength) {
      ++badFrames_;
      // Drops the mark alone rather than the supposed frame, as a real frame may start among the
      // following bytes. Noise can therefore raise badFrames_ more than once.
      frame_.erase(frame_.begin());
      continue;
    }
    const std::size_t total = static_cast<std::size_t>(length) + 6;
    if (frame_.size() < total) return out;
    const std::uint8_t sum = plat::Sum8(plat::ByteSpan(frame_.data() + 4, static_cast<std::size_t>(length)));
    H476Request r;
    const std::uint8_t control = frame_[5];
    r.headerByte6 = frame_[6];
    r.command = frame_[12];
    r.sequence = frame_[13];
    r.hasAuth = (control & 0x04) != 0;
    r.hasTimeStamp = (r.sequence & 0x20) != 0;
    // Data, then the 16-byte authentication block, then the 7-byte time stamp make up the rest of
    // the length. With both present, a length of 34 leaves 34 - 10 - 16 - 7 = 1 byte, the sub
    // code.
    const int dataCount = length - kHead - (r.hasAuth ? kAuth : 0) - (r.hasTimeStamp ? kStamp : 0);
    const bool header = frame_[4] == 0x01 && frame_[11] == 0x02 && frame_[7] == 1 && frame_[8] == 0 &&
                        frame_[9] == 0 && frame_[10] == 0 && (r.headerByte6 == 0x10 || r.headerByte6 == 0x03);
    if (frame_[4 + length] != sum || frame_[5 + length] != kEnd || !header || dataCount < 1) {
      ++badFrames_;
      frame_.erase(frame_.begin());
      continue;
    }
    const std::uint8_t* data = frame_.data() + 14;
    r.sub = data[0];
    r.payload.assign(data + 1, data + dataCount);
    if (r.hasAuth) {
      const std::array<std::uint8_t, 4> sw = software_;
      // Computed from the present number and versions, so a write that changes the number or the
      // hardware version changes what the next request must carry.
      const h476::AuthBlock expected = h476::MakeAuthBlock(number_, hardware_, sw);
      r.authOk = std::equal(expected.begin(), expected.end(), data + dataCount);
    }
    if (r.hasTimeStamp) std::copy_n(data + dataCount + (r.hasAuth ? kAuth : 0), kStamp, r.timeStamp.begin());
    r.wireBytes = total;
    frame_.erase(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(total));
    log_.push_back(r);
    // Keys join command and sub code: 0x04 and 0x07 make 0x0407, or 1031. A held request still
    // takes effect now; just its answer waits.
    if (faults_.heldRequests.count(r.command * 256 + r.sub)) {
      held_.emplace_back();
      Answer(r, held_.back());
    } else {
      Answer(r, out);
    }
  }
}

// ---------------------------------------------------------------- answering

void H476Device::Reply(std::uint8_t command, std::uint8_t sequence, const std::vector<std::uint8_t>& data,
                       std::vector<SimOutput>& out) {
  const bool bad = faults_.badSums > 0;
  if (bad) --faults_.badSums;
  std::vector<std::uint8_t> f = Frame(command, sequence, data, bad);
  if (faults_.garbage) out.push_back({GarbageBytes(), 0});
  if (faults_.split && f.size() > 1) {
    const std::size_t half = f.size() / 2;
    out.push_back({std::vector<std::uint8_t>(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(half)), 0});
    out.push_back({std::vector<std::uint8_t>(f.begin() + static_cast<std::ptrdiff_t>(half), f.end()), 5});
  } else {
    out.push_back({std::move(f), 0});
  }
}

void H476Device::Ack(bool accepted, std::vector<SimOutput>& out) {
  if (accepted) ++accepted_;
  Reply(0x00, static_cast<std::uint8_t>(kFirst | kLast | (replyNumber_++ & 0x0F)), {accepted ? std::uint8_t{1} : std::uint8_t{2}},
        out);
}

// A call can use up one of the refusals, so it must run once per request. Answer calls it after
// the authentication check has passed, so a request with a wrong block uses none. With refuseAfter
// 2, two acknowledged requests pass and the next is refused.
bool H476Device::Refuse() {
  if (faults_.refuseAll) return true;
  if (faults_.refusals > 0) {
    --faults_.refusals;
    return true;
  }
  return faults_.refuseAfter >= 0 && accepted_ >= faults_.refuseAfter;
}

void H476Device::Answer(const H476Request& r, std::vector<SimOutput>& out) {
  if (firmwareMode_ || cut_ || faults_.silent || faults_.silentRequests.count(r.command * 256 + r.sub)) return;
  const auto single = [this] { return static_cast<std::uint8_t>(kFirst | kLast | (replyNumber_++ & 0x0F)); };
  // Deleting, resetting, writing and starting a firmware transfer need the block; reads do not.
  const bool needsAuth = r.command == 0x02 || r.command == 0x03 || r.command == 0x20;
  if (needsAuth && (!r.authOk || Refuse())) {
    Ack(false, out);
    return;
  }
  switch (r.command) {
    case 0x04: {
      std::vector<std::uint8_t> data{r.sub};
      switch (r.sub) {
        case 0x00: {
          const auto info = DeviceInfoLocked();
          data.insert(data.end(), info.begin(), info.end());
          break;
        }
        case 0x01: data.insert(data.end(), system_.begin(), system_.end()); break;
        case 0x02: data.insert(data.end(), scan_.begin(), scan_.end()); break;
        case 0x03: data.insert(data.end(), service_.begin(), service_.end()); break;
        case 0x06: {
          const std::vector<std::uint8_t> list = ListDataLocked();
          // With 10 entries a frame, 25 objects make 427 bytes, sent as 172, 170 and 85; the count
          // rides in the first. Each piece starts with the sub code again.
          const std::size_t firstBytes = 2 + 17u * static_cast<std::size_t>(entriesPerFrame_);
          if (list.size() <= firstBytes) {
            data.insert(data.end(), list.begin(), list.end());
            Reply(0x04, single(), data, out);
            return;
          }
          // Several frames: the count and the first entries, then the others.
          std::vector<std::vector<std::uint8_t>> frames;
          for (std::size_t at = 0; at < list.size();) {
            const std::size_t n = std::min(list.size() - at, at == 0 ? firstBytes : 17u * entriesPerFrame_);
            std::vector<std::uint8_t> piece{0x06};
            piece.insert(piece.end(), list.begin() + static_cast<std::ptrdiff_t>(at),
                         list.begin() + static_cast<std::ptrdiff_t>(at + n));
            frames.push_back(std::move(piece));
            at += n;
          }
          std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> numbered;
          for (std::size_t k = 0; k < frames.size(); ++k) {
            // Numbered before frames are swapped or dropped, so the receiver can see the gap or
            // the wrong order.
            std::uint8_t seq = static_cast<std::uint8_t>(replyNumber_++ & 0x0F);
            if (k == 0) seq |= kFirst;
            if (k + 1 == frames.size()) seq |= kLast;
            numbered.emplace_back(seq, std::move(frames[k]));
          }
          if (faults_.swapListFrames && numbered.size() >= 3) std::swap(numbered[1], numbered[2]);
          for (std::size_t k = 0; k < numbered.size(); ++k) {
            if (faults_.dropListFrame == static_cast<int>(k) + 1) continue;
            Reply(0x04, numbered[k].first, numbered[k].second, out);
          }
          return;
        }
        case 0x07: {
          if (r.payload.size() < 2) return;
          const std::size_t index = static_cast<std::size_t>(r.payload[0] << 8 | r.payload[1]);
          if (index >= objects_.size()) return;  // no such object: no answer
          data.insert(data.end(), objects_[index].record.begin(), objects_[index].record.end());
          // Counts object reads from 1 since the last SetFaults. The half frame goes straight to
          // out, past the faults in Reply.
          if (++objectRequests_ == faults_.cutObject) {
            // The line is lost halfway through the answer.
            std::vector<std::uint8_t> f = Frame(0x04, single(), data, false);
            f.resize(f.size() / 2);
            out.push_back({std::move(f), 0});
            cut_ = true;
            return;
          }
          break;
        }
        default:
          return;
      }
      // Cuts from the end of the record, but leaves the sub code in place.
      if (r.sub <= 0x03) data.resize(data.size() - std::min<std::size_t>(data.size() - 1, faults_.trimRecords));
      Reply(0x04, single(), data, out);
      return;
    }
    case 0x02:
      if (r.sub == 0x01) {
        const std::size_t index = r.payload.size() >= 2 ? static_cast<std::size_t>(r.payload[0] << 8 | r.payload[1]) : objects_.size();
        if (index >= objects_.size()) {
          Ack(false, out);
          return;
        }
        // Later objects move down by one: after index 3 is deleted, the former 5 is 4.
        objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
        Ack(true, out);
      } else if (r.sub == 0x02) {
        ResetSettings();
        Ack(true, out);
      } else {
        Ack(false, out);
      }
      return;
    case 0x03:
      ApplyWrite(r, out);
      return;
    case 0x20:
      firmwareMode_ = true;
      firmware_.Begin(nowMs_);
      Reply(0x20, single(), {0x00}, out);
      return;
    default:
      return;
  }
}

void H476Device::ApplyWrite(const H476Request& r, std::vector<SimOutput>& out) {
  const std::vector<std::uint8_t>& p = r.payload;
  auto need = [&](std::size_t n) { return p.size() >= n; };
  // A one-byte setting with `choices` values.
  auto choice = [&](std::size_t offset, int choices) {
    if (!need(1) || p[0] >= choices) return false;
    system_[offset] = p[0];
    return true;
  };
  bool ok = true;
  switch (r.sub) {
    case 0x00:  // instrument number
      // The assignment in the condition both guards the copy and sets the answer, so a refused
      // write changes nothing. Other cases below do the same.
      if ((ok = need(9))) std::copy_n(p.begin(), 9, number_.begin());
      break;
    case 0x01:  // the key: the block the frame carried
      // Nothing to store: Answer has already compared the block, so reaching this point is enough
      // to accept.
      break;
    case 0x02:  // hardware version
      if ((ok = need(4))) std::copy_n(p.begin(), 4, hardware_.begin());
      break;
    case 0x04: ok = choice(0, 3); break;  // language
    case 0x05: if ((ok = need(1) && p[0] <= 100)) backlight_ = p[0]; break;
    case 0x06: ok = choice(2, 2); break;  // Bluetooth upload
    case 0x07: ok = choice(3, 4); break;  // voice
    case 0x08: if ((ok = need(1))) system_[1] = p[0]; break;
    case 0x09: if ((ok = need(4))) std::copy_n(p.begin(), 4, system_.begin() + 4); break;
    case 0x0B:
      if ((ok = need(2) && (p[0] << 8 | p[1]) < 3)) std::copy_n(p.begin(), 2, system_.begin() + 14);
      break;
    case 0x0C: {  // curve, ten naming codes, areas, face, angle, pumping, method, upper, lower
      ok = need(18) && p[0] < 15 && std::all_of(p.begin() + 1, p.begin() + 11, [](std::uint8_t c) { return c < 40; }) &&
           p[12] < 3 && p[13] < 9 && p[14] < 2 && p[15] < 2;
      if (ok) {
        std::copy_n(p.begin(), 18, scan_.begin());
        // Method 0 is stored as 16 and method 1 as 8, which is what a read of the scan record
        // gives back.
        scan_[15] = p[15] == 0 ? 16 : 8;
      }
      break;
    }
    case 0x0D: {  // a service done today
      const std::time_t now = std::time(nullptr);
      std::tm t{};
      localtime_r(&now, &t);
      // Zeroes the third number and writes the local date of the host. tm counts years from 1900
      // and months from 0, hence the additions.
      plat::StoreBe32(service_, 8, 0);
      plat::StoreBe16(service_, 12, static_cast<std::uint32_t>(t.tm_year + 1900));
      service_[14] = static_cast<std::uint8_t>(t.tm_mon + 1);
      service_[15] = static_cast<std::uint8_t>(t.tm_mday);
      break;
    }
    case 0x0E: if ((ok = need(4))) std::copy_n(p.begin(), 4, service_.begin() + 4); break;
    case 0x11: ok = choice(16, 2); break;  // manual rebound setting
    case 0x12: {  // selector, count, text, 0
      // The length must cover selector, count, text and closing 0: a text of 4 characters needs 7
      // bytes.
      ok = need(2) && p[0] <= 1 && p[1] >= 1 && p[1] <= 19 && p.size() >= 3u + p[1];
      if (ok) (p[0] == 0 ? bluetoothName_ : bluetoothPin_).assign(p.begin() + 2, p.begin() + 2 + p[1]);
      break;
    }
    default:
      ok = false;
      break;
  }
  Ack(ok, out);
}

}  // namespace sim
