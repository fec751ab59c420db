// The settings records of the H476 as its replies carry them, and the data
// of the writes the settings dialog builds from what the user typed. No Qt.
// Every record is read only from a reply of exactly its length (sub-command
// byte first); a reply of another length is not a record.
//
//   system parameters, reply 0x04/0x01, 17 bytes after the sub-command:
//     0 language  1 power-off minutes (0 off)  2 Bluetooth upload  3 voice
//     4 rebound calibration (float32 LE)  8 printer address (6)
//     14 export format (BE u16)  16 manual rebound setting
//   scan parameters, reply 0x04/0x02 and write 0x03/0x0C, 18 bytes:
//     0 curve  1 naming rule (10 NameCharset codes)  11 test areas  12 face
//     13 angle  14 pumping  15 test method (replies 16 rebound, 8 combined;
//     writes the list position 0 or 1)  16 upper limit  17 lower limit
//   service parameters, reply 0x04/0x03, 19 bytes:
//     0 power-ons (BE u32)  4 impacts (BE u32)  8 impacts since the last
//     service (BE u32)  12 year of the last service (BE u16)  14 month
//     15 day  16 three bytes not used
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace h476 {

inline constexpr int kSystemRecordBytes = 17;
inline constexpr int kScanRecordBytes = 18;
inline constexpr int kServiceRecordBytes = 19;
// The test method as the instrument reports it.
inline constexpr std::uint8_t kMethodRebound = 16;
inline constexpr std::uint8_t kMethodCombined = 8;

struct SystemParaRecord {
  std::uint8_t language = 0;
  std::uint8_t powerOffMinutes = 0;
  std::uint8_t bluetoothUpload = 0;
  std::uint8_t voice = 0;
  float calibration = 0;
  std::array<std::uint8_t, 6> printer{};
  std::uint16_t exportFormat = 0;
  std::uint8_t manualRebound = 0;
  // False, and `out` unchanged, unless `reply` is sub-command 0x01 and 17 bytes.
  static bool Parse(std::span<const std::uint8_t> reply, SystemParaRecord& out);
};

struct ScanParaRecord {
  std::array<std::uint8_t, kScanRecordBytes> bytes{};
  std::uint8_t Curve() const { return bytes[0]; }
  std::span<const std::uint8_t, 10> Naming() const { return std::span<const std::uint8_t, 10>(bytes.data() + 1, 10); }
  std::uint8_t Areas() const { return bytes[11]; }
  std::uint8_t Face() const { return bytes[12]; }
  std::uint8_t Angle() const { return bytes[13]; }
  std::uint8_t Pumping() const { return bytes[14]; }
  std::uint8_t Method() const { return bytes[15]; }
  std::uint8_t Upper() const { return bytes[16]; }
  std::uint8_t Lower() const { return bytes[17]; }
  static bool Parse(std::span<const std::uint8_t> reply, ScanParaRecord& out);
};

struct ServiceParaRecord {
  std::uint32_t powerOns = 0;
  std::uint32_t impacts = 0;
  std::uint32_t sinceService = 0;
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  static bool Parse(std::span<const std::uint8_t> reply, ServiceParaRecord& out);
};

// A naming rule as text: each code's NameCharset character (a code of 40 or
// more has none).
std::string NamingRuleText(std::span<const std::uint8_t, 10> codes);
// The ten codes of a typed rule (8-bit text): at most ten bytes, an empty
// rule one space; each byte found among the NameCharset characters becomes
// its code, any other is sent as it is (the instrument judges it), and the
// bytes after the rule are 0.
std::array<std::uint8_t, 10> NamingRuleCodes(const std::string& text);

// The nine bytes of the instrument number: the prefix "K7" and the typed
// number (8-bit text), cut to nine bytes, zero bytes after a shorter one.
std::array<std::uint8_t, 9> InstrumentNumberBytes(const std::string& typed);
// A Bluetooth PIN: kBluetoothPinMin to kBluetoothPinMax digits 0-9.
bool IsBluetoothPin(const std::string& text);
// The calibration value of a typed text, taken as typed: digits with at
// most one decimal (blanks around them aside), from kCalibrationMin to
// kCalibrationMax; false for anything else (a sign, an exponent, a second
// decimal), so that nothing is rounded into the range or onto one decimal.
bool ParseCalibration(const std::string& text, float& value);

// A naming rule the instrument can take: one to ten NameCharset characters.
bool IsNamingRule(const std::string& text);

// The ranges the settings pages check before they write.
inline constexpr int kNamingRuleChars = 10;
inline constexpr int kNumberBytes = 7;  // typed after the prefix "K7" (GBK bytes)
// The rebound calibration value is a rebound value.
inline constexpr int kCalibrationMin = 0;
inline constexpr int kCalibrationMax = 100;
// The count byte of the Bluetooth write takes 1 to 19 bytes; a PIN of the
// module is 4 to 16 digits.
inline constexpr int kBluetoothNameBytes = 19;
inline constexpr int kBluetoothPinMin = 4;
inline constexpr int kBluetoothPinMax = 16;

}  // namespace h476
