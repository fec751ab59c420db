// The H476 wire protocol without I/O: request frames byte by byte, the time
// stamp and sequence rules, the authentication block, the device-information
// reply, and the receive parser's seventeen states.
#include <gtest/gtest.h>

#include <numeric>

#include "HammerAuth.h"
#include "HammerProtocol.h"
#include "bytes/Bytes.h"

using namespace h476;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Smallest unit first: second, minute, hour, day, month, then the year with its low byte first,
// 0x07DF being 2015.
const TimeStamp kStamp = {9, 5, 14, 3, 6, 0xDF, 0x07};  // 2015-06-03 14:05:09

// The pinned authentication block below is computed from these values, so changing the number, the
// hardware numbers or the first two software numbers changes the bytes expected there.
DeviceInfo SampleInfo() {
  DeviceInfo info;
  const std::string number = "K71234567";
  std::copy(number.begin(), number.end(), info.number.begin());
  info.software = {3, 2, 1, 5};
  info.hardware = {2, 1, 0, 3};
  return info;
}

// The sequence byte depends on whether the command carries a time stamp under this profile, so
// that is worked out before the header is made. The stamp is handed over either way; a frame that
// needs none comes out seven bytes shorter.
Bytes Request(const LinkProfile& profile, const LinkCommand& c, std::uint8_t counter, const DeviceInfo& info = {}) {
  FrameHeader h = MakeRequestHeader(profile, c, RequestSequence(counter, CarriesTimeStamp(profile, c.command, c.subCommand)));
  return BuildFrame(h, info, kStamp);
}

// The sum leaves out the first four bytes (mark, length, second mark) and the last two (sum and
// end byte). In a 25-byte frame it covers bytes 4 to 22, 19 bytes, the same number the length
// field gives.
std::uint8_t SumOf(const Bytes& f) {
  return plat::Sum8(plat::ByteSpan(f.data() + 4, f.size() - 6));
}

// Feeds the chunks and collects the delivered frames.
std::vector<FrameHeader> Parse(FrameParser& p, const std::vector<Bytes>& chunks) {
  // The parser belongs to the caller and keeps its state between chunks and between calls, so a
  // frame may begin in one chunk and end in a later one.
  std::vector<FrameHeader> out;
  for (const Bytes& c : chunks) p.Feed(c, [&](const FrameHeader& f) { out.push_back(f); });
  return out;
}

// Joins frames into one chunk, because what follows a frame within the same Feed is treated
// differently from what comes in the next one.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST(HammerProtocol, DeviceInformationRequestOnTheWire) {
  const std::uint8_t zero = 0;
  const Bytes f = Request(kDunmereProfile, LinkCommand(kCmdRead, kReadDeviceInfo, {&zero, 1}), 3);
  // Length 0x13 is 19: ten header bytes from byte 4 on, the subcommand and one data byte, and
  // seven bytes of time stamp. Byte 13 is the sequence, 0xF3 for counter 3 in a stamped frame.
  Bytes expected = {'H', 0x13, 0x00, 'H', 0x01, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x02, 0x04, 0xF3, 0x00, 0x00};
  expected.insert(expected.end(), kStamp.begin(), kStamp.end());
  const std::uint8_t sum = plat::Sum8(plat::ByteSpan(expected).subspan(4));
  expected.push_back(sum);
  expected.push_back('T');
  EXPECT_EQ(f, expected);
  EXPECT_EQ(f.size(), 25u);
  // Pellisor's frames differ in header byte 6 only.
  Bytes pellisor = Request(kPellisorProfile, LinkCommand(kCmdRead, kReadDeviceInfo, {&zero, 1}), 3);
  EXPECT_EQ(pellisor[6], 0x03);
  pellisor[6] = 0x10;
  // Byte 6 went up from 0x03 to 0x10, so the sum must go up by the same 0x0D before the frames can
  // be equal.
  pellisor[23] = static_cast<std::uint8_t>(pellisor[23] + 0x0D);
  EXPECT_EQ(pellisor, f);
}

TEST(HammerProtocol, AuthenticationBlockAndTimeStampByCommand) {
  const DeviceInfo info = SampleInfo();
  const AuthBlock auth = info.Auth();
  struct Case {
    const char* what;
    LinkProfile profile;
    LinkCommand command;
    bool stamp, authBlock;
    // The expected length field: ten header bytes, the subcommand with its data, 16 for the
    // authentication block and 7 for the stamp. Firmware under Dunmere's rule gives 10 + 2 + 16 +
    // 7 = 35; Pellisor sends no stamp there, which leaves 28.
    std::size_t length;
  };
  const std::uint8_t idx[2] = {0x01, 0x2C}, zero = 0;
  const Case cases[] = {
      {"list", kDunmereProfile, LinkCommand(kCmdRead, kReadObjectList, {&zero, 1}), false, false, 12},
      {"object", kDunmereProfile, LinkCommand(kCmdRead, kReadObject, idx), false, false, 13},
      {"delete", kDunmereProfile, LinkCommand(kCmdDelete, kDeleteObject, idx), false, true, 29},
      {"instrument number", kDunmereProfile, LinkCommand(kCmdWrite, kWriteNumber, Bytes(9, '1')), true, true, 10 + 10 + 16 + 7},
      {"key", kDunmereProfile, LinkCommand(kCmdWrite, kWriteKey), false, true, 27},
      {"firmware (Dunmere's rule)", kDunmereProfile, LinkCommand(kCmdFirmware, 0, {&zero, 1}), true, true, 35},
      {"firmware (Pellisor)", kPellisorProfile, LinkCommand(kCmdFirmware, 0, {&zero, 1}), false, true, 28},
      {"defaults (Pellisor)", kPellisorProfile, LinkCommand(kCmdDelete, kRestoreDefaults, {&zero, 1}), false, true, 28},
  };
  for (const Case& c : cases) {
    const Bytes f = Request(c.profile, c.command, 5, info);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f[1] | f[2] << 8, static_cast<int>(c.length));
    // The six bytes the length does not count are the two marks, the length field itself, the sum
    // and the end byte.
    EXPECT_EQ(f.size(), c.length + 6);
    EXPECT_EQ(f[5], c.authBlock ? 0x04 : 0x00);
    EXPECT_EQ(f[13], (c.stamp ? 0xF5 : 0xD5));
    // The command's length includes the subcommand byte. For "delete" it is 3, so the
    // authentication block starts at byte 17.
    const std::size_t afterData = 14 + c.command.length;
    if (c.authBlock) EXPECT_TRUE(std::equal(auth.begin(), auth.end(), f.begin() + static_cast<long>(afterData)));
    // The stamp comes last before the sum and the end byte, hence 7 + 2 = 9 from the end, with or
    // without an authentication block in front of it.
    if (c.stamp) EXPECT_TRUE(std::equal(kStamp.begin(), kStamp.end(), f.end() - 9));
    EXPECT_EQ(f[f.size() - 2], SumOf(f));
    EXPECT_EQ(f.back(), 'T');
  }
}

TEST(HammerProtocol, TimeStampsAndSequenceNumbers) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 5 here must come out as 6 in the
  // stamp.
  t.tm_year = 2015 - 1900;
  t.tm_mon = 5;
  t.tm_mday = 3;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(MakeTimeStamp(&t), kStamp);
  EXPECT_EQ(MakeTimeStamp(nullptr), TimeStamp({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Forty counters pass the 16-step wrap twice: 15 gives 0xDF, 16 gives 0xD0 again and 39 gives
  // 0xD7. The counter must not spill into the high half, which tells stamped requests from the
  // others.
  for (int counter = 0; counter < 40; ++counter) {
    EXPECT_EQ(RequestSequence(static_cast<std::uint8_t>(counter), false), 0xD0 | (counter % 16));
    EXPECT_EQ(RequestSequence(static_cast<std::uint8_t>(counter), true), 0xF0 | (counter % 16));
  }
}

TEST(HammerProtocol, AuthenticationBlockIsAFixedFunctionOfTheDeviceInformation) {
  const DeviceInfo info = SampleInfo();
  // The documented function, pinned: the instrument and the simulator rely on it.
  EXPECT_EQ(info.Auth(), (AuthBlock{0x7C, 0xCD, 0x6C, 0xEC, 0x5C, 0x8F, 0x4C, 0xAE,
                                    0x3C, 0x49, 0x2C, 0x68, 0x1C, 0x0B, 0x0C, 0x2A}));
  // Each field that must count is changed alone on a fresh copy, so a difference has one cause.
  // The fields that must not count are changed on top of each other further down.
  DeviceInfo other = info;
  other.number[8] = '8';
  EXPECT_NE(other.Auth(), info.Auth());
  other = info;
  other.hardware[3] = 4;
  EXPECT_NE(other.Auth(), info.Auth());
  other = info;
  other.software[3] = 9;  // only the first two software numbers count
  EXPECT_EQ(other.Auth(), info.Auth());
  other.storageFormat = {9, 9, 9, 9};
  other.capacityK = 1;
  EXPECT_EQ(other.Auth(), info.Auth());
}

TEST(HammerProtocol, DeviceInformationReply) {
  Bytes reply = {0x00, 'K', '7', '1', '2', '3', 0, 0, 0, 0, 1, 0, 2, 0, 1, 5, 1, 0, 0, 2, 2, 1, 0x00, 0x80,
                 0x00, 0x00, 0x80, 0x00, 42};
  DeviceInfo info;
  ASSERT_TRUE(DeviceInfo::Parse(reply, info));
  EXPECT_EQ(info.NumberText(), "K7123");
  EXPECT_EQ(info.software, (std::array<std::uint8_t, 4>{2, 0, 1, 5}));
  EXPECT_EQ(info.hardware, (std::array<std::uint8_t, 4>{2, 1, 0x00, 0x80}));
  // The capacity is sent high byte first, unlike the frame length: 00 00 80 00 is 0x8000, or
  // 32768.
  EXPECT_EQ(info.capacityK, 32768u);
  EXPECT_EQ(info.usedPercent, 42);
  // Another reply, or one too short, changes nothing.
  DeviceInfo kept = info;
  reply[0] = 0x01;
  EXPECT_FALSE(DeviceInfo::Parse(reply, kept));
  // The first byte is put right again, so that the missing last byte is the sole reason for the
  // second refusal.
  reply[0] = 0x00;
  reply.pop_back();
  EXPECT_FALSE(DeviceInfo::Parse(reply, kept));
  EXPECT_EQ(kept, info);
}

TEST(HammerFrameParser, FramesInPiecesAndAmongNoise) {
  const Bytes a = BuildReplyFrame(kCmdRead, 0xC1, Bytes{0x07, 1, 2, 3});
  const Bytes b = BuildReplyFrame(kCmdAck, 0xC2, Bytes{0x01});
  // one byte at a time, after noise
  std::vector<Bytes> pieces = {{0x00, 0x13, 'T', 0xFF}};
  for (std::uint8_t x : a) pieces.push_back({x});
  FrameParser dunmere;
  auto frames = Parse(dunmere, pieces);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, kCmdRead);
  EXPECT_EQ(frames[0].sequence, 0xC1);
  EXPECT_EQ(Bytes(frames[0].Data().begin(), frames[0].Data().end()), (Bytes{0x07, 1, 2, 3}));
  // Ten header bytes and the four data bytes.
  EXPECT_EQ(frames[0].length, 14);

  // two frames in one chunk: Dunmere takes both, Pellisor only the first
  EXPECT_EQ(Parse(dunmere, {Concat({a, b})}).size(), 2u);
  FrameParser pellisor(true);
  auto first = Parse(pellisor, {Concat({a, b})});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].command, kCmdRead);
  // The rest of the chunk was thrown away, not kept: the parser is back at its start, and feeding
  // b by itself then gives one frame, not two.
  EXPECT_EQ(pellisor.State(), 0);
  EXPECT_EQ(Parse(pellisor, {b}).size(), 1u);
}

TEST(HammerFrameParser, BrokenFramesAreDroppedAndTheNextOneIsTaken) {
  const Bytes good = BuildReplyFrame(kCmdAck, 0xC0, Bytes{0x02});
  Bytes badSum = good;
  // Flipping one bit makes sure that the sum differs, whatever its value was.
  badSum[badSum.size() - 2] ^= 0x01;
  Bytes noEnd = good;
  noEnd.back() = 'X';
  Bytes noSecondMark = good;
  noSecondMark[3] = 'h';
  // The good frame comes right after this. Unless the parser gives up at the zero length, that
  // frame's first 'H' would pass for the second mark.
  const Bytes zeroLength = {'H', 0x00, 0x00};
  // One more than the largest length, 1059. A parser that went on would swallow the good frame as
  // data.
  const Bytes tooLong = {'H', 0x24, 0x04, 'H', 1, 0, 0x10, 1, 0, 0, 0, 2, 4, 0xC0};  // length 1060
  const Bytes tooShort = {'H', 0x0A, 0x00, 'H', 1, 0, 0x10, 1, 0, 0, 0, 2, 4, 0xC0};  // length 10: no data byte
  struct Case {
    const char* what;
    Bytes broken;
  } cases[] = {{"bad sum", badSum},          {"no end byte", noEnd},     {"no second mark", noSecondMark},
               {"length 0", zeroLength},     {"length past the record", tooLong}, {"no data byte", tooShort}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameParser p;
    const auto frames = Parse(p, {c.broken, good});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data[0], 0x02);
  }
  // An 'H' in place of the sum or the end byte starts the next frame at once.
  Bytes cut = good;
  // Without its sum and end byte, the cut frame is followed by the good frame's 'H' just where the
  // sum is expected.
  cut.resize(good.size() - 2);
  // If the true sum were 'H', the next frame's mark would pass as a correct sum and the case would
  // test nothing.
  ASSERT_NE(good[good.size() - 2], 'H');
  FrameParser p;
  EXPECT_EQ(Parse(p, {Concat({cut, good})}).size(), 1u);
}

TEST(HammerFrameParser, TheLargestFrameIsReceivedWhole) {
  Bytes data(kMaxDataBytes);
  // The values wrap after 255, so 'H' and 'T' turn up several times within the data; the parser
  // has to go by the length and not by the marks.
  std::iota(data.begin(), data.end(), 0);
  data[0] = kReadObject;
  const Bytes f = BuildReplyFrame(kCmdRead, 0xC0, data);
  // 1049 data bytes and ten header bytes make the length 1059; six more bytes make 1065.
  EXPECT_EQ(f.size(), 1065u);
  EXPECT_EQ(f[1] | f[2] << 8, kMaxLength);
  FrameParser p;
  const auto frames = Parse(p, {f});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(Bytes(frames[0].Data().begin(), frames[0].Data().end()), data);
}
