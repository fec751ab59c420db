// The G386 frames: request layout, the clock payload, and the receive state
// machine over noise, limits and pieces.
#include <gtest/gtest.h>

#include "g386/G386Protocol.h"

using namespace g386;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Reply(std::uint8_t code, const Bytes& payload) { return BuildReplyFrame(code, payload.data(), payload.size()); }

// All frames the parser finds in `stream`.
std::vector<Bytes> Frames(const Bytes& stream) {
  // One parser takes the whole stream, so whatever state a rejected frame leaves behind carries
  // over to the frames after it.
  ReplyFrameParser p;
  std::vector<Bytes> out;
  // The frame is copied as soon as Feed returns true, before the same parser is fed its next byte.
  for (std::uint8_t b : stream)
    if (p.Feed(b)) out.emplace_back(p.Frame(), p.Frame() + p.FrameLength());
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(G386Frames, RequestLayout) {
  const std::uint8_t block[] = {2, 0x00, 0x05, 0x00, 0x01};
  const Bytes f = BuildRequestFrame(kCmdReadBlock, block, sizeof block);
  // LEN 6 counts the command and the five block bytes. The sum starts with the length and leaves
  // out the start bytes DE 3B: 6 + 2 + 2 + 5 + 1 = 0x10.
  EXPECT_EQ(f, (Bytes{0xDE, 0x3B, 0x00, 0x06, 0x02, 2, 0x00, 0x05, 0x00, 0x01,
                      static_cast<std::uint8_t>(0x06 + 0x02 + 2 + 5 + 1), 0x0D}));
  // Connect carries the clock: LEN 8, command then seven clock bytes.
  const Bytes c = BuildRequestFrame(kCmdConnect, nullptr, 0);
  // No payload is passed, so BuildRequestFrame adds the clock itself: 2 start bytes, 2 of length,
  // LEN 8, sum and end byte make 14.
  ASSERT_EQ(c.size(), 14u);
  EXPECT_EQ(c[3], 8);
  EXPECT_EQ(c[4], kCmdConnect);
  std::tm t{};
  t.tm_year = 124;  // 2024
  t.tm_mon = 2;
  t.tm_mday = 17;
  t.tm_wday = 0;  // Sunday
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 59;
  // std::tm counts years from 1900 and months from 0, so 124 is sent as 24 and month 2 as 3.
  // Sunday, 0 in std::tm, goes out as 7.
  EXPECT_EQ(BuildTimePayload(t), (std::array<std::uint8_t, 7>{24, 3, 17, 7, 9, 5, 59}));
}

TEST(G386Frames, ParserFindsFramesInNoise) {
  const Bytes a = Reply(kReplyListHeader, {0, 3, 0, 0, 0, 48});
  const Bytes b = Reply(kReplyEnd, {});
  Bytes badSum = Reply(kReplyDelete, {50});
  // The sum is the last byte but one; flipping one bit makes it wrong whatever its value was.
  badSum[badSum.size() - 2] ^= 1;
  Bytes noEnd = Reply(kReplyDelete, {60});
  noEnd.back() = 0x0A;
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<Bytes> frames;
  };
  // In the broken start, 05 as high length byte already means at least 1280, above the limit of
  // 1026, and the DE after it must still open the next frame. The LEN 1 frame has a matching sum
  // and end byte, so only its length can rule it out.
  const Case cases[] = {
      {"two frames back to back", Cat({a, b}), {a, b}},
      {"noise before a frame", Cat({{0x00, 0x3B, 0x0D, 0xFF}, a}), {a}},
      {"a start byte right before a frame", Cat({{0xDE}, a}), {a}},
      {"a broken start right before a frame", Cat({{0xDE, 0x3B, 0x05}, b}), {b}},
      {"bad sum dropped", Cat({badSum, b}), {b}},
      {"missing end byte dropped", Cat({noEnd, a}), {a}},
      {"length below a reply's", Cat({{0xDE, 0x3B, 0x00, 0x01, 0x00, 0x01, 0x0D}, b}), {b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Frames(c.stream), c.frames);
  }
}

TEST(G386Frames, LengthLimits) {
  // LEN 1026 (0x04 0x02) is the largest reply: a full block.
  const Bytes full = Reply(kReplyBlock, Bytes(1024, 0x11));
  // LEN is the payload plus two, and start, length, sum and end byte add six more: 1024 + 2 + 6.
  ASSERT_EQ(full.size(), 1032u);
  EXPECT_EQ(full[2], 0x04);
  EXPECT_EQ(full[3], 0x02);
  EXPECT_EQ(Frames(full), std::vector<Bytes>{full});
  // LEN 1027 resets the machine at once; what follows is searched afresh.
  const Bytes small = Reply(kReplyEnd, {});
  ReplyFrameParser p;
  for (std::uint8_t x : Bytes{0xDE, 0x3B, 0x04, 0x03}) EXPECT_FALSE(p.Feed(x));
  EXPECT_EQ(p.Pending(), 0);
  const Bytes over = Cat({{0xDE, 0x3B, 0x04, 0x03}, Bytes(1030, 0x00), small});
  EXPECT_EQ(Frames(over), std::vector<Bytes>{small});
}

TEST(G386Frames, FrameSplitAnywhereIsFound) {
  const Bytes f = Reply(kReplyDeviceInfo, Bytes(38, 0x42));
  // Both pieces hold at least one byte; the frame of 38 + 8 = 46 bytes is cut in 45 places.
  for (std::size_t cut = 1; cut < f.size(); ++cut) {
    ReplyFrameParser p;
    int found = 0;
    for (std::size_t i = 0; i < cut; ++i) found += p.Feed(f[i]);
    EXPECT_EQ(found, 0);
    for (std::size_t i = cut; i < f.size(); ++i) found += p.Feed(f[i]);
    EXPECT_EQ(found, 1) << "cut at " << cut;
  }
}

TEST(G386Frames, OldFirmwareTest) {
  struct Case {
    std::uint8_t v11, v12, v13, v14;
    bool old;
  };
  // Byte 14 decides between 8 and 9 only while the bytes before it are 1, 0, 0: a higher byte 11
  // or 12 makes the firmware new even with a 1 in byte 14.
  const Case cases[] = {{1, 0, 0, 8, true},  {1, 0, 0, 9, false}, {0, 0, 0, 0, true},
                        {2, 0, 0, 1, false}, {1, 1, 0, 1, false}};
  for (const Case& c : cases) {
    std::uint8_t info[38] = {};
    info[11] = c.v11;
    info[12] = c.v12;
    info[13] = c.v13;
    info[14] = c.v14;
    EXPECT_EQ(IsOldFirmware(info), c.old) << int(c.v11) << int(c.v12) << int(c.v13) << int(c.v14);
  }
}

}  // namespace
