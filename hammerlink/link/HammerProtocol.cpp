/*
 * Builds frames for the line and reads them back. A frame is a mark, a little-endian length, the
 * mark again, the header, the data, an optional authentication block and time stamp, a sum and an
 * end mark. MakeRequestHeader and BuildFrame work in that order for a request, BuildReplyFrame
 * does a reply in one step, and FrameParser takes the bytes one at a time, keeping its place
 * between chunks. The rest converts device information, time stamps and text to and from the
 * instrument's form.
 */
#include "HammerProtocol.h"

#include <algorithm>

#include "bytes/Bytes.h"
#include "text/GbkText.h"

namespace h476 {

bool CarriesAuthBlock(std::uint8_t command) {
  return command == kCmdDelete || command == kCmdWrite || command == kCmdFirmware;
}

bool CarriesTimeStamp(const LinkProfile& profile, std::uint8_t command, std::uint8_t subCommand) {
  // Where the profile limits stamps, a read with sub-command 0 still gets one, but a write with
  // sub-command 0 does not.
  if (subCommand != 0) return false;
  return !profile.timeStampOnDeviceInfoOnly || command == kCmdRead;
}

LinkCommand::LinkCommand(std::uint8_t cmd, std::uint8_t sub, std::span<const std::uint8_t> bytes)
    : command(cmd), subCommand(sub) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), payload.size());
  std::copy_n(bytes.begin(), n, payload.begin());
  // The length counts the sub-command byte too: 9 payload bytes give 10. Bytes beyond the
  // payload's size are dropped.
  length = static_cast<std::uint16_t>(n + 1);
}

bool DeviceInfo::Parse(std::span<const std::uint8_t> reply, DeviceInfo& out) {
  if (reply.size() < kDeviceInfoReplyBytes || reply[0] != kReadDeviceInfo) return false;
  plat::ByteReader r(reply.data(), reply.size());
  r.Skip(1);
  DeviceInfo info;
  // Reads as many bytes as the field holds, so the order of the calls below is the layout of the
  // reply.
  auto take = [&r](auto& field) {
    const plat::ByteSpan b = r.Bytes(field.size());
    std::copy(b.begin(), b.end(), field.begin());
  };
  take(info.number);
  take(info.registration);
  take(info.software);
  take(info.storageFormat);
  take(info.hardware);
  info.capacityK = r.Be32();
  info.usedPercent = r.U8();
  if (!r.Ok()) return false;
  // Written only after the reader has found every field, so a failed parse leaves the caller's
  // record untouched.
  out = info;
  return true;
}

std::string DeviceInfo::NumberText() const {
  // A number that fills all its bytes has no zero, and the text then takes the whole field.
  const auto end = std::find(number.begin(), number.end(), 0);
  return std::string(number.begin(), end);
}

TimeStamp MakeTimeStamp(const std::tm* t) {
  TimeStamp s;
  // Without a usable time every byte stays 0xFF.
  s.fill(0xFF);
  if (t == nullptr) return s;
  s = {static_cast<std::uint8_t>(t->tm_sec), static_cast<std::uint8_t>(t->tm_min),
       static_cast<std::uint8_t>(t->tm_hour), static_cast<std::uint8_t>(t->tm_mday),
       static_cast<std::uint8_t>(t->tm_mon + 1)};
  // A tm_year of 100 means 2000, or 0x07D0, stored as D0 07 in bytes 5 and 6.
  plat::StoreLe16(s, 5, static_cast<std::uint32_t>(t->tm_year + 1900));  // the year, little-endian
  return s;
}

TimeStamp TimeStampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  return MakeTimeStamp(now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr ? nullptr : &local);
}

FrameHeader MakeRequestHeader(const LinkProfile& profile, const LinkCommand& c, std::uint8_t sequence) {
  FrameHeader h;
  h.byte6 = profile.headerByte6;
  h.command = c.command;
  h.sequence = sequence;
  // At least 1, because the sub-command is sent even without a payload; a length of 0 would make
  // the copy count below negative.
  const int length = std::clamp<int>(c.length, 1, kMaxPayloadBytes + 1);
  h.data[0] = c.subCommand;
  std::copy_n(c.payload.begin(), length - 1, h.data.begin() + 1);
  h.dataCount = static_cast<std::uint16_t>(length);
  return h;
}

std::vector<std::uint8_t> BuildFrame(FrameHeader& h, const DeviceInfo& info, const TimeStamp& stamp) {
  const bool auth = CarriesAuthBlock(h.command);
  const bool timed = (h.sequence & kSeqTimeStamp) != 0;
  h.dataCount = std::min<std::uint16_t>(h.dataCount, kMaxDataBytes);
  // The command alone decides this bit, whatever the caller left in it. The adjusted count,
  // control and length are written back into the caller's header.
  h.control = static_cast<std::uint8_t>(auth ? (h.control | kControlAuth) : (h.control & ~kControlAuth));
  h.length = static_cast<std::uint16_t>(kHeadBytes + h.dataCount + (auth ? kAuthBlockBytes : 0) +
                                        (timed ? kTimeStampBytes : 0));

  std::vector<std::uint8_t> f;
  // The 6 bytes outside the length are two marks, two length bytes, the sum and the end mark.
  f.reserve(h.length + 6u);
  plat::ByteWriter w(f);
  w.U8(kFrameMark).Le16(h.length).U8(kFrameMark);
  w.U8(h.byte4).U8(h.control).U8(h.byte6).Le32(h.word).U8(h.byte11).U8(h.command).U8(h.sequence);
  w.Bytes(h.Data());
  if (auth) w.Bytes(info.Auth());
  if (timed) w.Bytes(stamp);
  // The sum skips the first four bytes and covers the same stretch that the length counts.
  w.U8(plat::Sum8(plat::ByteSpan(f).subspan(4))).U8(kFrameEnd);
  return f;
}

std::vector<std::uint8_t> BuildReplyFrame(std::uint8_t command, std::uint8_t sequence,
                                          std::span<const std::uint8_t> data) {
  FrameHeader h;
  h.byte6 = kDunmereProfile.headerByte6;
  h.command = command;
  // With the flag left in, the sequence byte would announce a time stamp that the reply does not
  // carry.
  h.sequence = static_cast<std::uint8_t>(sequence & ~kSeqTimeStamp);
  h.dataCount = static_cast<std::uint16_t>(std::min<std::size_t>(data.size(), kMaxDataBytes));
  std::copy_n(data.begin(), h.dataCount, h.data.begin());
  // Replies carry neither an authentication block nor a time stamp.
  std::vector<std::uint8_t> f;
  plat::ByteWriter w(f);
  h.length = static_cast<std::uint16_t>(kHeadBytes + h.dataCount);
  w.U8(kFrameMark).Le16(h.length).U8(kFrameMark);
  w.U8(h.byte4).U8(0).U8(h.byte6).Le32(h.word).U8(h.byte11).U8(h.command).U8(h.sequence);
  w.Bytes(h.Data());
  w.U8(plat::Sum8(plat::ByteSpan(f).subspan(4))).U8(kFrameEnd);
  return f;
}

// The record is not cleared, since the states fill its fields anew for the next frame; data past
// dataCount may be left over from an earlier one.
void FrameParser::Reset() {
  state_ = 0;
  count_ = 0;
  sum_ = 0;
}

int FrameParser::Feed(std::span<const std::uint8_t> chunk, const Deliver& deliver) {
  int frames = 0;
  for (const std::uint8_t b : chunk) {
    if (!Step(b)) continue;
    ++frames;
    // The callback gets the parser's own record, which the next frame overwrites, so it must copy
    // what it wants to keep.
    if (deliver) deliver(record_);
    if (stopAfterFirst_) {
      Reset();
      break;
    }
  }
  return frames;
}

bool FrameParser::Step(std::uint8_t b) {
  auto take = [this](std::uint8_t byte) {
    sum_ = static_cast<std::uint8_t>(sum_ + byte);
    ++count_;
  };
  switch (state_) {
    case 0:
      if (b == kFrameMark) state_ = 1;
      return false;
    case 1:
      record_.length = b;
      state_ = 2;
      return false;
    case 2:
      // The low byte came first: 2C then 01 gives 44 + 256 = 300.
      record_.length = static_cast<std::uint16_t>(record_.length + b * 256);
      // A frame that cannot be held whole, or that has no data byte, is not a frame.
      state_ = record_.length < kMinLength || record_.length > kMaxLength ? 0 : 3;
      return false;
    case 3:
      if (b == kFrameMark) {
        count_ = 0;
        sum_ = 0;
        state_ = 4;
      } else {
        state_ = 0;
      }
      return false;
    case 4: record_.byte4 = b; break;
    case 5: record_.control = b; break;
    case 6: record_.byte6 = b; break;
    case 7: record_.word = b; break;
    case 8: record_.word |= static_cast<std::uint32_t>(b) << 8; break;
    case 9: record_.word |= static_cast<std::uint32_t>(b) << 16; break;
    case 10: record_.word |= static_cast<std::uint32_t>(b) << 24; break;
    case 11: record_.byte11 = b; break;
    case 12: record_.command = b; break;
    case 13:
      record_.sequence = b;
      record_.dataCount = 0;
      // The sequence is the tenth byte counted; states 4 to 12 counted the nine before it.
      take(b);
      state_ = 14;
      return false;
    case 14:
      // The length was checked at state 2, so the data never pass the record.
      if (record_.dataCount < kMaxDataBytes) record_.data[record_.dataCount++] = b;
      take(b);
      // A length of 13 leaves 3 bytes for this state after the ten header bytes. An authentication
      // block or time stamp would be stored as data as well, since the length includes them.
      if (count_ >= record_.length) state_ = 15;
      return false;
    case 15:
      if (b == sum_) state_ = 16;
      else Fail(b);
      return false;
    case 16:
      if (b != kFrameEnd) {
        Fail(b);
        return false;
      }
      count_ = 0;
      sum_ = 0;
      // Ready for the next frame before this one is reported, so frames may follow each other
      // within a chunk.
      state_ = 0;
      return true;
    default:
      Fail(b);
      return false;
  }
  // States 4 to 12: a header byte.
  take(b);
  // Relies on the states being numbered in the order of the bytes on the line.
  ++state_;
  return false;
}

InstrumentText ToInstrumentText(const std::string& utf8) {
  InstrumentText t;
  for (std::size_t at = 0; at < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[at]);
    // The lead byte gives the character's length. A character cut off at the end of the text comes
    // out shorter from substr, and the loop then ends.
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string one = utf8.substr(at, n);
    at += n;
    // C2 85 is such a control character, while C2 A0 is not.
    const bool c1 = one.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(one[1]) < 0xA0;  // U+0080..U+009F
    if ((one.size() == 1 && (lead < 0x20 || lead == 0x7F)) || c1) {
      t.fault = InstrumentText::Fault::Control;
      return t;
    }
    // A character GBK cannot hold would go as '?': the round trip tells it.
    const std::string gbk = plat::Utf8ToGbk(one);
    if (plat::GbkToUtf8(gbk) != one) {
      t.fault = InstrumentText::Fault::CodePage;
      t.character = one;
      return t;
    }
    t.gbk += gbk;
  }
  return t;
}

}  // namespace h476
