/*
 * Translates between the bytes of the instrument's settings replies and plain structures, and
 * turns typed text into the bytes or numbers a write needs. The parsers share one gate that
 * compares sub-command and length before a field is read, so the reads after it stay inside the
 * record. The text functions come in two kinds: checks that judge the input, and encoders that cut
 * or pad it to a fixed size without complaint, which is why a page checks first.
 */
#include "SettingsRecords.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "NameAlphabet.h"
#include "bytes/Bytes.h"

namespace h476 {
namespace {

// The record after the sub-command, when the reply is exactly it.
std::span<const std::uint8_t> Record(std::span<const std::uint8_t> reply, std::uint8_t sub, int bytes) {
  // The extra byte is the sub-command, so a system reply has 18 bytes. An empty span can stand for
  // a mismatch because no record has length 0.
  if (reply.size() != static_cast<std::size_t>(bytes) + 1 || reply[0] != sub) return {};
  return reply.subspan(1);
}

}  // namespace

bool SystemParaRecord::Parse(std::span<const std::uint8_t> reply, SystemParaRecord& out) {
  const auto r = Record(reply, 0x01, kSystemRecordBytes);
  if (r.empty()) return false;
  plat::ByteReader in(r);
  // The fields are read strictly in record order, since each read moves the reader on. A local
  // takes them and is copied out at the end.
  SystemParaRecord s;
  s.language = in.U8();
  s.powerOffMinutes = in.U8();
  s.bluetoothUpload = in.U8();
  s.voice = in.U8();
  // This field is little-endian, unlike the 16-bit one below: the bytes 00 00 A0 42 give
  // 0x42A00000, which is 80.0.
  s.calibration = std::bit_cast<float>(in.Le32());
  const plat::ByteSpan printer = in.Bytes(s.printer.size());
  std::copy(printer.begin(), printer.end(), s.printer.begin());
  s.exportFormat = in.Be16();
  s.manualRebound = in.U8();
  out = s;
  return true;
}

bool ScanParaRecord::Parse(std::span<const std::uint8_t> reply, ScanParaRecord& out) {
  const auto r = Record(reply, 0x02, kScanRecordBytes);
  if (r.empty()) return false;
  // The record stays raw, and its accessors pick the bytes by offset.
  std::copy(r.begin(), r.end(), out.bytes.begin());
  return true;
}

bool ServiceParaRecord::Parse(std::span<const std::uint8_t> reply, ServiceParaRecord& out) {
  const auto r = Record(reply, 0x03, kServiceRecordBytes);
  if (r.empty()) return false;
  plat::ByteReader in(r);
  // The fields take 16 of the 19 bytes; the rest is left unread.
  ServiceParaRecord s;
  s.powerOns = in.Be32();
  s.impacts = in.Be32();
  s.sinceService = in.Be32();
  s.year = in.Be16();
  s.month = in.U8();
  s.day = in.U8();
  out = s;
  return true;
}

std::string NamingRuleText(std::span<const std::uint8_t, 10> codes) { return DecodeNameCharset(codes.data(), 10); }

std::array<std::uint8_t, 10> NamingRuleCodes(const std::string& text) {
  std::array<std::uint8_t, 10> codes{};
  const std::string rule = text.empty() ? std::string(" ") : text.substr(0, codes.size());
  for (std::size_t i = 0; i < rule.size(); ++i) {
    const unsigned char c = NameAlphabetCode(rule[i]);
    // A result of kNameCharsetSize or more means the character has no code. A rule that passed
    // IsNamingRule does not come to this fallback.
    codes[i] = c < kNameCharsetSize ? c : static_cast<std::uint8_t>(rule[i]);
  }
  return codes;
}

std::array<std::uint8_t, 9> InstrumentNumberBytes(const std::string& typed) {
  std::array<std::uint8_t, 9> number{};
  // Seven typed bytes fill the array exactly; "123" gives K7123 and four zero bytes.
  const std::string text = "K7" + typed;
  std::copy_n(text.begin(), std::min(text.size(), number.size()), number.begin());
  return number;
}

bool IsBluetoothPin(const std::string& text) {
  return text.size() >= static_cast<std::size_t>(kBluetoothPinMin) &&
         text.size() <= static_cast<std::size_t>(kBluetoothPinMax) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseCalibration(const std::string& text, float& value) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const std::string number = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // `whole` counts the leading digits. "45.5" has two and a length of 4, so it passes; "45." and
  // "45.55" have the wrong length, and ".5" has no leading digit.
  const std::size_t whole = static_cast<std::size_t>(std::find_if_not(number.begin(), number.end(), digit) - number.begin());
  const bool oneDecimal = number.size() == whole + 2 && number[whole] == '.' && digit(number[whole + 1]);
  if (whole == 0 || (number.size() != whole && !oneDecimal)) return false;
  double v = 0;
  // from_chars ignores the locale, so the point is the decimal sign everywhere. The range is
  // tested on the double: "100.1" is refused.
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || v < kCalibrationMin || v > kCalibrationMax) return false;
  value = static_cast<float>(v);
  return true;
}

bool IsNamingRule(const std::string& text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(kNamingRuleChars)) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return NameAlphabetCode(c) < kNameCharsetSize; });
}

}  // namespace h476
