/*
 * Builds frames for both directions and cuts replies out of a byte stream. Both public builders
 * pass their head bytes to BuildFrame, which adds start bytes, length, sum and end byte. The
 * parser uses count_ both as its state and as the write position, so a byte is judged by where it
 * would land in the frame.
 */
#include "g386/G386Protocol.h"

namespace g386 {
namespace {

std::vector<std::uint8_t> BuildFrame(plat::ByteSpan head, plat::ByteSpan payload) {
  std::vector<std::uint8_t> f;
  f.reserve(head.size() + payload.size() + 6);
  plat::ByteWriter(f).U8(kFrameStart1).U8(kFrameStart2).Be16(static_cast<std::uint32_t>(head.size() + payload.size()))
      .Bytes(head).Bytes(payload);
  // The sum covers LEN, the head and the payload: everything after the start bytes.
  const std::uint8_t sum = plat::Sum8(plat::ByteSpan(f).subspan(2));
  plat::ByteWriter(f).U8(sum).U8(kFrameEnd);
  return f;
}

}  // namespace

std::array<std::uint8_t, 7> BuildTimePayload(const std::tm& t) {
  const int weekday = t.tm_wday == 0 ? 7 : t.tm_wday;  // Monday 1 .. Sunday 7
  return {static_cast<std::uint8_t>((t.tm_year + 1900) % 100), static_cast<std::uint8_t>(t.tm_mon + 1),
          static_cast<std::uint8_t>(t.tm_mday),           static_cast<std::uint8_t>(weekday),
          static_cast<std::uint8_t>(t.tm_hour),           static_cast<std::uint8_t>(t.tm_min),
          static_cast<std::uint8_t>(t.tm_sec)};
}

std::array<std::uint8_t, 7> BuildTimePayload() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return BuildTimePayload(local);
}

std::vector<std::uint8_t> BuildRequestFrame(std::uint8_t command, const std::uint8_t* payload,
                                            std::size_t payloadLength) {
  std::vector<std::uint8_t> head{command};
  // The clock goes into the head, so LEN and SUM cover it: a connect without payload has LEN 8.
  if (command == kCmdConnect) {
    const auto clock = BuildTimePayload();
    head.insert(head.end(), clock.begin(), clock.end());
  }
  return BuildFrame(head, {payload, payloadLength});
}

std::vector<std::uint8_t> BuildReplyFrame(std::uint8_t code, const std::uint8_t* payload,
                                          std::size_t payloadLength) {
  const std::uint8_t head[2] = {0x00, code};
  return BuildFrame(head, {payload, payloadLength});
}

void ReplyFrameParser::Reset() {
  count_ = 0;
  len_ = 0;
  sum_ = 0;
}

void ReplyFrameParser::Restart(std::uint8_t byte) {
  Reset();
  if (byte == kFrameStart1) {
    buffer_[0] = byte;
    count_ = 1;
  }
}

bool ReplyFrameParser::Feed(std::uint8_t b) {
  frameLength_ = 0;
  if (count_ == 0) {
    if (b == kFrameStart1) buffer_[count_++] = b;
    return false;
  }
  if (count_ == 1) {
    if (b == kFrameStart2) buffer_[count_++] = b;
    else Restart(b);
    return false;
  }
  // The high byte is also checked alone, so 05 (1280) is refused at once; 04 02 gives 1026, whose
  // 1032-byte frame exactly fills the buffer.
  if (count_ == 2 || count_ == 3) {
    len_ = count_ == 2 ? b << 8 : len_ + b;
    if (len_ > kMaxReplyLen || (count_ == 3 && len_ < kMinReplyLen)) {
      Restart(b);
      return false;
    }
    sum_ = static_cast<std::uint8_t>(sum_ + b);
    buffer_[count_++] = b;
    return false;
  }
  // With LEN 2 the body is at positions 4 and 5, the sum at 6 and the end byte at 7.
  if (count_ <= len_ + 3) {  // 00, code and payload
    sum_ = static_cast<std::uint8_t>(sum_ + b);
    buffer_[count_++] = b;
    return false;
  }
  if (count_ == len_ + 4) {  // the sum
    if (b == sum_) buffer_[count_++] = b;
    else Restart(b);
    return false;
  }
  // count_ == len_ + 5: the end byte
  if (b != kFrameEnd) {
    Restart(b);
    return false;
  }
  buffer_[count_++] = b;
  frameLength_ = count_;
  // Leaves frameLength_ and buffer_ alone, so the finished frame stays readable.
  Reset();
  return true;
}

// Needs at least 15 bytes; 1, 0, 0, 8 from byte 11 on counts as old, 1, 0, 0, 9 does not.
bool IsOldFirmware(const std::uint8_t* info) {
  return info[11] < 2 && info[12] == 0 && info[13] * 10 + info[14] <= 8;
}

}  // namespace g386
