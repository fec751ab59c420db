// The capture of the raw kinds: where each stream ends, what the capture file
// shows of it, the progress it reports, and the capture file itself.
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "KindTable.h"
#include "RawCapture.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;
using Step = kinds::RawStream::Step;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Fed {
  Step step = Step::More;
  std::string text;
  std::size_t used = 0;  // bytes fed until the stream ended (all when it did not)
};

Fed FeedAll(kinds::RawStream& s, const Bytes& bytes) {
  Fed f;
  for (std::uint8_t b : bytes) {
    ++f.used;
    f.step = s.Feed(b, f.text);
    if (f.step != Step::More) break;
  }
  return f;
}

std::unique_ptr<kinds::RawStream> StreamOf(kinds::Kind k) { return kinds::RowOf(k).makeStream(); }

Bytes Filled(std::size_t n, std::uint8_t v = 0x11) { return Bytes(n, v); }

}  // namespace

TEST(RawStream, G381EndsAtTheSecondFe) {
  auto s = StreamOf(kinds::kG381);
  const Fed f = FeedAll(*s, {0x00, 0x00, 0x05, 0x03, 0x20, 0xFF, 0xFF, 0xFE, 0xFE, 0x77});
  EXPECT_EQ(f.step, Step::End);
  EXPECT_EQ(f.used, 9u);
  EXPECT_EQ(s->Bytes(), (Bytes{0x00, 0x00, 0x05, 0x03, 0x20, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(f.text, "  0   0   5   3  32 255 255 254 ");
  EXPECT_EQ(s->RangeEnd(), 65538);
  EXPECT_EQ(s->Position(), 8);
  // the end mark alone: the instrument announces that it holds nothing
  auto t = StreamOf(kinds::kG381);
  EXPECT_EQ(FeedAll(*t, {0xFE, 0xFE}).step, Step::Empty);
  EXPECT_EQ(t->Bytes(), Bytes{0xFE});
}

TEST(RawStream, ReboundHasNoEndAndBreaksLinesAfterSixteenBytes) {
  auto s = StreamOf(kinds::kRebound);
  Bytes b(17);
  for (int i = 0; i < 17; ++i) b[i] = static_cast<std::uint8_t>(i * 15);
  const Fed f = FeedAll(*s, b);
  EXPECT_EQ(f.step, Step::More);
  EXPECT_EQ(f.text,
            "000 015 030 045 060 075 090 105 120 135 150 165 180 195 210 225\r\n"
            "240 ");
  EXPECT_EQ(s->Bytes(), b);
}

TEST(RawStream, ThicknessEndsAtD998OnlyPastTheDirectory) {
  for (auto [kind, floor] : {std::pair{kinds::kW591, 2015}, std::pair{kinds::kW592, 2847}}) {
    SCOPED_TRACE(kind);
    auto s = StreamOf(kind);
    Bytes b = Filled(floor + 10);
    b[0] = 0x12;
    b[1] = 0x34;
    b[100] = 0xD9;  // a pair inside the directory is data
    b[101] = 0x98;
    b[floor] = 0xD9;  // stored as byte floor + 1: the next 98 arrives when more than floor bytes are stored
    b[floor + 1] = 0x98;
    const Fed f = FeedAll(*s, b);
    EXPECT_EQ(f.step, Step::End);
    EXPECT_EQ(s->Bytes().size(), static_cast<std::size_t>(floor + 1));
    EXPECT_EQ(s->Bytes().back(), 0xD9);
    EXPECT_EQ(s->RangeEnd(), 0x1234 + 2);
    EXPECT_EQ(f.text.substr(0, 12), "18 52 \r\n 17 ");
  }
  // a pair whose 98 comes as the floor-th byte does not end the stream
  auto s = StreamOf(kinds::kW591);
  Bytes b = Filled(2015);
  b[2013] = 0xD9;
  b[2014] = 0x98;
  EXPECT_EQ(FeedAll(*s, b).step, Step::More);
}

TEST(RawStream, G383HeaderThenDataWhoseLastByteIsTakenAsFf) {
  auto s = StreamOf(kinds::kG383);
  Bytes b = {0x00, 0x02, 0x00, 0x10, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 16; ++i) b.push_back(static_cast<std::uint8_t>(0xA0 + i));
  b.push_back(0x55);
  const Fed f = FeedAll(*s, b);
  EXPECT_EQ(f.step, Step::End);
  EXPECT_EQ(f.used, b.size() - 1);  // the 16th data byte ends it
  ASSERT_EQ(s->Bytes().size(), 4u + 8 + 16);
  EXPECT_EQ(s->Bytes()[27], 0xFF);
  EXPECT_EQ(s->Bytes()[26], 0xAE);
  EXPECT_EQ(s->RangeEnd(), 8 + 16);
  EXPECT_EQ(f.text,
            "00 02 00 10 \r\n01 02 03 04 05 06 07 08 \r\n"
            "a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae ff ");
  // no entry: the instrument holds nothing; too many for the header's room
  EXPECT_EQ(FeedAll(*StreamOf(kinds::kG383), {0x00, 0x00, 0x00, 0x10}).step, Step::Empty);
  EXPECT_EQ(FeedAll(*StreamOf(kinds::kG383), {0x04, 0x00, 0x00, 0x10}).step, Step::TooLong);
  // a data part of no bytes ends with the header
  EXPECT_EQ(FeedAll(*StreamOf(kinds::kG383), {0x00, 0x01, 0x00, 0x00, 1, 2, 3, 4}).step, Step::End);
}

TEST(RawStream, G385SumsTheRecordsBlocks) {
  auto s = StreamOf(kinds::kG385);
  Bytes b = {0x00, 0x02};
  Bytes r1(32, 0), r2(32, 0);
  r1[11] = 0;
  r1[12] = 1;
  r2[11] = 0;
  r2[12] = 2;
  b.insert(b.end(), r1.begin(), r1.end());
  b.insert(b.end(), r2.begin(), r2.end());
  const std::size_t data = 3 * 528 + 10;
  for (std::size_t i = 0; i < data; ++i) b.push_back(0x42);
  const Fed f = FeedAll(*s, b);
  EXPECT_EQ(f.step, Step::End);
  EXPECT_EQ(f.used, b.size());
  EXPECT_EQ(s->Bytes().size(), b.size());
  EXPECT_EQ(s->Bytes().back(), 0xFF);
  EXPECT_EQ(s->RangeEnd(), static_cast<std::int64_t>(data + 66));
  EXPECT_EQ(f.text.substr(0, 8), "00 02 \r\n");
  EXPECT_EQ(FeedAll(*StreamOf(kinds::kG385), {0x00, 0x00}).step, Step::Empty);
  EXPECT_EQ(FeedAll(*StreamOf(kinds::kG385), {0x02, 0xD1}).step, Step::TooLong);  // 721 records
  // blocks beyond the data part's room
  Bytes big = {0x00, 0x01};
  Bytes r(32, 0);
  r[11] = 0x0F;
  r[12] = 0xD3;  // 4051 blocks
  big.insert(big.end(), r.begin(), r.end());
  EXPECT_EQ(FeedAll(*StreamOf(kinds::kG385), big).step, Step::TooLong);
}

TEST(RawStream, J742LengthFromItsUnitCount) {
  auto s = StreamOf(kinds::kJ742);
  Bytes b = Filled(8 + 480 + 5, 0x01);
  b[0] = 0x00;
  b[1] = 0x01;
  const Fed f = FeedAll(*s, b);
  EXPECT_EQ(f.step, Step::End);
  EXPECT_EQ(f.used, 488u);  // the last byte ends it and is not taken
  EXPECT_EQ(s->Bytes().size(), 487u);
  EXPECT_EQ(s->RangeEnd(), 488);
  EXPECT_EQ(f.text.substr(0, 20), "00 01 01 01 01 01 \r\n");
  // 100 units fit; 200 are more than the stream's room
  auto hundred = StreamOf(kinds::kJ742);
  EXPECT_EQ(FeedAll(*hundred, {0x00, 0x64}).step, Step::More);
  EXPECT_EQ(hundred->RangeEnd(), 48008);
  EXPECT_EQ(FeedAll(*StreamOf(kinds::kJ742), {0x00, 0xC8}).step, Step::TooLong);
}

TEST(RawStream, StreamsLongerThanTheirRoomAreRefused) {
  EXPECT_EQ(FeedAll(*StreamOf(kinds::kG381), Filled(65539)).step, Step::TooLong);
  auto s = StreamOf(kinds::kW591);
  EXPECT_EQ(FeedAll(*s, Filled(65539)).step, Step::TooLong);
  EXPECT_EQ(s->Bytes().size(), 65538u);
}

TEST(RawCapture, WritesTheCaptureFileAndIgnoresWhatComesAfterTheEnd) {
  const fs::path dir = fs::temp_directory_path() / ("raw_capture_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const kinds::KindRow& row = kinds::RowOf(kinds::kG381);
  EXPECT_EQ(kinds::CapturePathFor(row, (dir / "site.TXT").string()), (dir / "temp.txt").string());
  EXPECT_EQ(kinds::CapturePathFor(kinds::RowOf(kinds::kW591), dir.string()), (dir / "temp.txt").string());

  kinds::RawCapture capture(row, (dir / "temp.txt").string());
  ASSERT_TRUE(capture.Opened());
  const Bytes a = {0x00, 0x00, 0x05, 0x03}, b = {0x20, 0xFF, 0xFF, 0xFE, 0xFE, 0x01, 0x02};
  EXPECT_EQ(capture.Take(a.data(), a.size()), Step::More);
  EXPECT_EQ(capture.Take(b.data(), b.size()), Step::End);
  EXPECT_TRUE(capture.Ended());
  EXPECT_EQ(capture.Take(a.data(), a.size()), Step::End);  // after the end: ignored
  EXPECT_EQ(capture.Stream().Bytes().size(), 8u);
  EXPECT_EQ(plat::ReadFileBytes((dir / "temp.txt").string()), "  0   0   5   3  32 255 255 254 ");

  // a stream without an end mark is ended from outside
  kinds::RawCapture rebound(kinds::RowOf(kinds::kRebound), (dir / "temp.txt").string());
  EXPECT_EQ(rebound.Take(a.data(), a.size()), Step::More);
  rebound.Finish();
  EXPECT_EQ(rebound.State(), Step::End);
  EXPECT_EQ(plat::ReadFileBytes((dir / "temp.txt").string()), "000 000 005 003 ");

  kinds::RawCapture nowhere(row, (dir / "missing" / "temp.txt").string());
  EXPECT_FALSE(nowhere.Opened());
  EXPECT_EQ(nowhere.Error(),
            "cannot create " + (dir / "missing" / "temp.txt").string() + ": " + std::strerror(ENOENT));
  EXPECT_TRUE(capture.Error().empty());
  fs::remove_all(dir);
}

TEST(RawCapture, AWriteThatFailsIsToldAndTheCaptureGoesOn) {
  // a full disk: every write of the capture file fails, whether at once or when its buffer is written
  for (const std::size_t size : {std::size_t{40}, std::size_t{20000}}) {
    SCOPED_TRACE(size);
    kinds::RawCapture capture(kinds::RowOf(kinds::kRebound), "/dev/full");
    ASSERT_TRUE(capture.Opened());
    const Bytes chunk = Filled(100, 0x21);
    for (std::size_t at = 0; at < size; at += 100)
      EXPECT_EQ(capture.Take(chunk.data(), std::min<std::size_t>(100, size - at)), Step::More);
    capture.Finish();
    EXPECT_EQ(capture.Error(), std::string("cannot write /dev/full: ") + std::strerror(ENOSPC));
    EXPECT_EQ(capture.Stream().Bytes().size(), size);  // the stream itself is kept whole
  }
}
