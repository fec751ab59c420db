// The framed request/reply protocol of the G386 rebar detector: building
// request frames and cutting reply frames out of the received byte stream.
// No I/O and no threads.
//
// Request (PC to instrument), numbers big-endian:
//   DE 3B | LEN (2) | command | payload | SUM | 0D
//   LEN = 1 + payload length; SUM = 8-bit sum of LEN, command and payload.
// Reply (instrument to PC):
//   DE 3B | LEN (2) | 00 | code | payload | SUM | 0D
//   LEN = 2 + payload length, 2..1026; SUM as above.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

#include "bytes/Bytes.h"

namespace g386 {

inline constexpr std::uint8_t kFrameStart1 = 0xDE;
inline constexpr std::uint8_t kFrameStart2 = 0x3B;
inline constexpr std::uint8_t kFrameEnd = 0x0D;
inline constexpr int kMaxFrameBytes = 1032;  // a whole frame, start to end byte
inline constexpr int kMaxReplyLen = 1026;    // the largest LEN of a reply
inline constexpr int kMinReplyLen = 2;       // 00 and the reply code
inline constexpr int kBlockBytes = 1024;     // data bytes of one block reply
inline constexpr int kDeviceInfoBytes = 38;
inline constexpr int kListEntryBytes = 16;

enum Command : std::uint8_t {
  kCmdConnect = 1,        // payload: the clock (7 bytes); never resent
  kCmdReadBlock = 2,      // mode, [component index (2)], block number (2)
  kCmdListHeader = 4,
  kCmdAnnounceAll = 5,
  kCmdAnnounceOne = 6,    // component index (2)
  kCmdDeleteAll = 7,      // never resent (a repeated delete starts the instrument's delete again)
  kCmdEndTransfer = 8,    // never resent
};

enum Reply : std::uint8_t {
  kReplyMeasuring = 0,
  kReplyDeviceInfo = 1,
  kReplyBlock = 2,
  kReplyStatus = 3,
  kReplyListHeader = 4,
  kReplyAllSize = 5,
  kReplyOneSize = 6,
  kReplyDelete = 7,
  kReplyEnd = 8,
};

// Fetch modes of request 2.
enum DataMode : std::uint8_t { kModeList = 0, kModeAll = 1, kModeOne = 2 };

// The clock payload of request 1 for a local time: year % 100, month, day,
// weekday (1 Monday .. 7 Sunday), hour, minute, second.
std::array<std::uint8_t, 7> BuildTimePayload(const std::tm& local);
std::array<std::uint8_t, 7> BuildTimePayload();  // now

// A whole request frame: command 1 gets the clock payload before `payload`.
std::vector<std::uint8_t> BuildRequestFrame(std::uint8_t command, const std::uint8_t* payload,
                                            std::size_t payloadLength);
// A whole reply frame (used by the simulator and the tests).
std::vector<std::uint8_t> BuildReplyFrame(std::uint8_t code, const std::uint8_t* payload,
                                          std::size_t payloadLength);

// The receive state machine. Bytes go in one at a time; when a complete frame
// with a good sum and end byte has arrived, Feed() returns true and Frame()
// holds it (LEN + 6 bytes) until the next Feed(). A LEN outside 2..1026, a bad
// sum or a missing end byte drops the frame; a byte that breaks a frame and is
// itself 0xDE starts the next one. The state carries over between calls, so a
// frame may arrive in any number of pieces. Nothing is ever stored beyond the
// frame buffer.
class ReplyFrameParser {
 public:
  bool Feed(std::uint8_t byte);
  void Reset();
  const std::uint8_t* Frame() const { return buffer_.data(); }
  int FrameLength() const { return frameLength_; }
  // Bytes of the frame in progress (0 when waiting for a start byte).
  int Pending() const { return count_; }

 private:
  void Restart(std::uint8_t byte);

  std::array<std::uint8_t, kMaxFrameBytes> buffer_{};
  int count_ = 0;
  int len_ = 0;
  std::uint8_t sum_ = 0;
  int frameLength_ = 0;
};

// Accessors of a reply frame (as produced by ReplyFrameParser).
inline std::uint8_t ReplyMarker(const std::uint8_t* frame) { return frame[4]; }
inline std::uint8_t ReplyCode(const std::uint8_t* frame) { return frame[5]; }
inline int ReplyLen(const std::uint8_t* frame) { return plat::ByteReader(frame + 2, 2).Be16(); }
inline const std::uint8_t* ReplyPayload(const std::uint8_t* frame) { return frame + 6; }
inline int ReplyPayloadLength(const std::uint8_t* frame) { return ReplyLen(frame) - 2; }

// Old instrument firmware (acknowledges a delete without progress), told by
// bytes 11-14 of the device information.
bool IsOldFirmware(const std::uint8_t* deviceInfo);

}  // namespace g386
