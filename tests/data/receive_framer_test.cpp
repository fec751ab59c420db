// Framing of the stream a hammer pushes: frames over several reads, bytes
// after a frame's end, names from the instrument alphabet, and lengths that
// the buffer cannot hold.
#include <gtest/gtest.h>

#include "ReceiveFramer.h"

namespace {

using Event = CReceiveFramer::Event;

std::string Frame(std::uint32_t length, std::vector<unsigned char> codes = {1, 2, 3, 10, 11, 12}, char fill = 'x') {
  std::string f = {'\x5A', '\x01', static_cast<char>(length >> 16), static_cast<char>(length >> 8),
                   static_cast<char>(length)};
  for (unsigned char c : codes) f.push_back(static_cast<char>(c));
  f.resize(std::max<std::size_t>(length, f.size()), fill);
  return f;
}

TEST(ReceiveFramer, FrameOverSeveralReadsIsWrittenOnce) {
  const std::string f = Frame(200);
  CReceiveFramer framer;
  EXPECT_TRUE(framer.Append(f.substr(0, 60)).empty());
  EXPECT_TRUE(framer.Append(f.substr(60, 100)).empty());
  EXPECT_EQ(framer.Pending(), 160u);
  const auto events = framer.Append(f.substr(160));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Event::kFrame);
  EXPECT_EQ(events[0].name, "123ABC");
  EXPECT_EQ(events[0].bytes, f);
  EXPECT_EQ(framer.Pending(), 0u);
}

TEST(ReceiveFramer, BytesAfterTheEndOfAFrameInTheSameReadAreDropped) {
  const std::string first = Frame(40), second = Frame(30, {20, 21, 22, 23, 24, 25});
  CReceiveFramer framer;
  auto events = framer.Append(first + second.substr(0, 10));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].bytes, first);
  EXPECT_EQ(framer.Pending(), 0u);
  // the same name twice gives two frames, one per read
  for (int i = 0; i < 2; ++i) {
    events = framer.Append(second);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "KLMNOP");
    EXPECT_EQ(events[0].bytes, second);
  }
}

TEST(ReceiveFramer, NamesTakeOnlyCharactersOfTheAlphabet) {
  const unsigned char mixed[6] = {36, 37, 38, 39, 40, 41};
  EXPECT_EQ(CReceiveFramer::FileNameOf(mixed), "+-#_Z");
  const unsigned char none[6] = {41, 46, 47, 92, 200, 255};
  EXPECT_EQ(CReceiveFramer::FileNameOf(none), "NONAME");
}

TEST(ReceiveFramer, LengthsTheBufferCannotHold) {
  CReceiveFramer framer;
  // too short to hold its name: reported, the rest of the read dropped
  auto events = framer.Append(Frame(8) + Frame(20));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Event::kTooShort);
  EXPECT_EQ(framer.Pending(), 0u);

  // longer than the buffer: reported at once, counted off without being kept,
  // and the frame after it is found where it starts
  const std::uint32_t huge = CReceiveFramer::kBufferSize + 1000;
  const std::string big = Frame(huge);
  events = framer.Append(big.substr(0, 100));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Event::kTooLong);
  EXPECT_EQ(events[0].length, huge);
  for (std::size_t at = 100; at < big.size(); at += 4096) EXPECT_TRUE(framer.Append(big.substr(at, 4096)).empty());
  EXPECT_EQ(framer.Pending(), 0u);
  events = framer.Append(Frame(CReceiveFramer::kBufferSize));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Event::kFrame);
  EXPECT_EQ(events[0].bytes.size(), CReceiveFramer::kBufferSize);

  // a frame begun and then forgotten
  framer.Append(Frame(100).substr(0, 50));
  framer.Reset();
  events = framer.Append(Frame(12));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].bytes.size(), 12u);
}

}  // namespace
