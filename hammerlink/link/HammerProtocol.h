// The wire protocol of the H476 rebound hammer: the frame, its sequence byte
// and time stamp, the requests, the device-information reply and the
// byte-wise receive parser. No I/O and no threads.
//
// Frame (offsets in bytes; numbers little-endian unless said):
//    0  'H'
//    1  length (2): bytes from offset 4 up to, not including, the sum
//    3  'H'
//    4  0x01 | 5 control (0x04: an authentication block follows the data)
//    6  0x10 (Dunmere) or 0x03 (Pellisor)
//    7  header word (4) = 1 | 11  0x02 | 12 command | 13 sequence
//   14  data: the sub-command byte, then the payload
//       authentication block (16), for commands 0x02, 0x03 and 0x20
//       time stamp (7), when the sequence byte has bit 0x20
//       sum: low 8 bits of the bytes from offset 4 up to here
//       'T'
// So length = 10 + data + 16 (authentication) + 7 (time stamp), and the
// frame on the wire is length + 6 bytes.
//
// Sequence byte of a request: 0xD0 | (counter & 0x0F), + 0x20 with a time
// stamp. In replies bit 0x80 marks the first frame of a reply, 0x40 the last
// one, and the low four bits number the frames.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "HammerAuth.h"

namespace h476 {

inline constexpr std::uint8_t kFrameMark = 'H';
inline constexpr std::uint8_t kFrameEnd = 'T';
inline constexpr std::uint8_t kHeaderByte4 = 0x01;
inline constexpr std::uint8_t kHeaderByte11 = 0x02;
inline constexpr std::uint32_t kHeaderWord = 1;
inline constexpr std::uint8_t kControlAuth = 0x04;
inline constexpr int kTimeStampBytes = 7;
// Bytes from offset 4 to the sequence byte, counted by the length field.
inline constexpr int kHeadBytes = 10;
// A received frame keeps at most this many data bytes, so the length field
// of a frame that can be received whole is 11 to 1059.
inline constexpr int kMaxDataBytes = 1049;
inline constexpr int kMinLength = kHeadBytes + 1;
inline constexpr int kMaxLength = kHeadBytes + kMaxDataBytes;
inline constexpr int kMaxPayloadBytes = 1024;

// Sequence bits.
inline constexpr std::uint8_t kSeqRequest = 0xD0;
inline constexpr std::uint8_t kSeqTimeStamp = 0x20;
inline constexpr std::uint8_t kSeqFirst = 0x80;
inline constexpr std::uint8_t kSeqLast = 0x40;
inline constexpr std::uint8_t kSeqNumber = 0x0F;

enum Command : std::uint8_t {
  kCmdAck = 0x00,
  kCmdDelete = 0x02,
  kCmdWrite = 0x03,
  kCmdRead = 0x04,
  kCmdFirmware = 0x20,
};

// Sub-commands of the read command.
enum ReadSub : std::uint8_t {
  kReadDeviceInfo = 0x00,
  kReadSystem = 0x01,
  kReadScan = 0x02,
  kReadService = 0x03,
  kReadObjectList = 0x06,
  kReadObject = 0x07,
};

// Sub-commands of the delete command.
enum DeleteSub : std::uint8_t { kDeleteObject = 0x01, kRestoreDefaults = 0x02 };

// Sub-commands of the write command.
enum WriteSub : std::uint8_t {
  kWriteNumber = 0x00,
  kWriteKey = 0x01,
  kWriteHardware = 0x02,
  kWriteLanguage = 0x04,
  kWriteBacklight = 0x05,
  kWriteBluetoothUpload = 0x06,
  kWriteVoice = 0x07,
  kWritePowerOff = 0x08,
  kWriteCalibration = 0x09,
  kWriteExportFormat = 0x0B,
  kWriteScan = 0x0C,
  kWriteService = 0x0D,
  kWriteImpacts = 0x0E,
  kWriteManualRebound = 0x11,
  kWriteBluetooth = 0x12,
};

// Results carried by an acknowledgement.
inline constexpr std::uint8_t kAckAccepted = 1;
inline constexpr std::uint8_t kAckRefused = 2;

// The object list: a count (big-endian), then 17 bytes per object.
inline constexpr int kListEntryBytes = 17;

// Where the two programs built on the link differ.
struct LinkProfile {
  int ringSlots;                 // slots of the chunk ring used in turn
  std::uint8_t headerByte6;      // header byte 6 of a request
  bool timeStampOnDeviceInfoOnly;  // else every request with sub-command 0
  bool stopAfterFirstFrame;      // the parser drops a chunk's bytes after its first frame
  bool keepsDeviceInfoOnFirmwareStart;  // the device information of mode 0 is kept
};
inline constexpr LinkProfile kDunmereProfile{199, 0x10, false, false, false};
inline constexpr LinkProfile kPellisorProfile{159, 0x03, true, true, true};

// Commands whose frames carry the authentication block.
bool CarriesAuthBlock(std::uint8_t command);
// Whether a request carries the time stamp.
bool CarriesTimeStamp(const LinkProfile& profile, std::uint8_t command, std::uint8_t subCommand);

// A frame as the link keeps it: the frame being sent, and the frame being
// received (whose data also hold what follows the payload up to the sum).
struct FrameHeader {
  std::uint16_t length = 0;
  std::uint8_t byte4 = kHeaderByte4;
  std::uint8_t control = 0;
  std::uint8_t byte6 = 0;
  std::uint8_t byte11 = kHeaderByte11;
  std::uint32_t word = kHeaderWord;
  std::uint8_t command = 0;
  std::uint8_t sequence = 0;
  std::uint16_t dataCount = 0;
  std::array<std::uint8_t, kMaxDataBytes> data{};

  std::span<const std::uint8_t> Data() const { return {data.data(), dataCount}; }
  // The sub-command (first data byte), 0 without data.
  std::uint8_t SubCommand() const { return dataCount > 0 ? data[0] : 0; }
  // The data after the sub-command byte.
  std::span<const std::uint8_t> Payload() const {
    return dataCount > 0 ? std::span<const std::uint8_t>(data.data() + 1, dataCount - 1u)
                         : std::span<const std::uint8_t>();
  }
};

// A request: its data are the sub-command and the first length - 1 payload
// bytes.
struct LinkCommand {
  std::uint8_t command = 0;
  std::uint8_t subCommand = 0;
  std::uint16_t length = 1;  // the sub-command byte plus the payload bytes
  std::array<std::uint8_t, kMaxPayloadBytes> payload{};

  LinkCommand() = default;
  LinkCommand(std::uint8_t cmd, std::uint8_t sub, std::span<const std::uint8_t> bytes = {});
};

// The data of reply 0x04/0x00, sub-command byte first.
inline constexpr int kDeviceInfoReplyBytes = 29;
// What the link and its owners keep of a device-information reply.
struct DeviceInfo {
  std::array<std::uint8_t, 9> number{};        // instrument number, 8-bit characters
  std::array<std::uint8_t, 2> registration{};  // software registration version
  std::array<std::uint8_t, 4> software{};      // software version
  std::array<std::uint8_t, 4> storageFormat{}; // storage data format version
  std::array<std::uint8_t, 4> hardware{};      // main, sub-version, revision (big-endian)
  std::uint32_t capacityK = 0;                 // total storage capacity in K
  std::uint8_t usedPercent = 0;

  // Reads the reply data (sub-command 0x00 first); false, and `out`
  // unchanged, for data of another reply or shorter than 29 bytes.
  static bool Parse(std::span<const std::uint8_t> reply, DeviceInfo& out);
  // The instrument number up to its first zero byte.
  std::string NumberText() const;
  AuthBlock Auth() const { return MakeAuthBlock(number, hardware, software); }
  bool operator==(const DeviceInfo&) const = default;
};

// A text for the instrument (UTF-8: typed, or a file name), checked as it
// is: the bytes of the instrument's code page (GBK) it goes as, or what keeps
// it from going as it is (a control character; a character GBK cannot hold,
// which would go as '?').
struct InstrumentText {
  enum class Fault { None, Control, CodePage };
  Fault fault = Fault::None;
  std::string gbk;        // the bytes to send (Fault::None)
  std::string character;  // Fault::CodePage: the first character GBK cannot hold (UTF-8)
};
InstrumentText ToInstrumentText(const std::string& utf8);

// Time stamp: second, minute, hour, day, month, year low, year high of a
// local time; seven 0xFF bytes when there is none.
using TimeStamp = std::array<std::uint8_t, kTimeStampBytes>;
TimeStamp MakeTimeStamp(const std::tm* local);
TimeStamp TimeStampNow();

// The sequence byte of a request built with counter value `counter`.
inline std::uint8_t RequestSequence(std::uint8_t counter, bool timeStamp) {
  return static_cast<std::uint8_t>(kSeqRequest | (counter & kSeqNumber) | (timeStamp ? kSeqTimeStamp : 0));
}

// The header of a request: header bytes, command, sequence and data.
// A length of 0 counts as 1 and one above 1025 as 1025.
FrameHeader MakeRequestHeader(const LinkProfile& profile, const LinkCommand& command, std::uint8_t sequence);

// The wire frame of a header: sets its control bit and length field, appends
// the authentication block of `info` for commands 0x02, 0x03 and 0x20 and
// `stamp` when the sequence byte asks for one, then the sum and 'T'.
std::vector<std::uint8_t> BuildFrame(FrameHeader& header, const DeviceInfo& info, const TimeStamp& stamp);

// A reply frame as the instrument sends it (tests and fuzzing).
std::vector<std::uint8_t> BuildReplyFrame(std::uint8_t command, std::uint8_t sequence,
                                          std::span<const std::uint8_t> data);

// The receive state machine. The state, the byte count and the running sum
// survive from one chunk to the next, so a frame may arrive in any number of
// pieces. A frame with a bad sum, a missing 'T' or a missing second 'H' is
// dropped silently; an 'H' in place of the sum or the 'T' starts a new frame.
// A length field outside 11..1059 returns the parser to waiting for 'H', so
// nothing is ever stored past the record.
class FrameParser {
 public:
  using Deliver = std::function<void(const FrameHeader&)>;

  explicit FrameParser(bool stopAfterFirstFrame = false) : stopAfterFirst_(stopAfterFirstFrame) {}

  // Feeds a chunk; each complete frame is handed to `deliver`. With
  // stopAfterFirstFrame the bytes after the first frame of the chunk are
  // dropped. Returns the number of frames delivered.
  int Feed(std::span<const std::uint8_t> chunk, const Deliver& deliver);
  void Reset();
  int State() const { return state_; }

 private:
  bool Step(std::uint8_t b);  // true when a frame is complete
  void Fail(std::uint8_t b) { state_ = b == kFrameMark ? 1 : 0; }

  bool stopAfterFirst_;
  FrameHeader record_;
  int state_ = 0;
  std::uint16_t count_ = 0;
  std::uint8_t sum_ = 0;
};

}  // namespace h476
