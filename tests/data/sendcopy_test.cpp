// The file sent back to an older hammer: its size S, the working copy with
// the settings blocks rewritten, and files that do not hold their records.
#include <gtest/gtest.h>

#include "SendCopy.h"

namespace {

using namespace sendcopy;

std::string Head(int records) {
  std::string h(16, '\x11');
  h[6] = static_cast<char>(records >> 8);
  h[7] = static_cast<char>(records);
  return h;
}

// A record of c test areas: mark block, settings block, c reading blocks and
// ceil(c / 16) depth blocks; every byte tells its record and block.
std::string Record(int c, char tag) {
  std::string r(16, tag);
  r[0] = '\xD9';
  r[1] = '\x98';
  r[10] = static_cast<char>(c);
  r[15] = '\x5E';
  std::string settings;
  for (int i = 0; i < 16; ++i) settings.push_back(static_cast<char>(0x40 + i));
  r += settings;
  for (int i = 0; i < c + (c + 15) / 16; ++i) r += std::string(16, static_cast<char>(tag + 1 + i % 8));
  return r;
}

TEST(SendCopy, SizeStopsAtTheLastAnnouncedRecord) {
  const std::string file = Head(2) + std::string(32, '\0') + Record(10, 'a') + Record(20, 'k') + Record(5, 'u');
  const std::size_t secondMark = 16 + 32 + Record(10, 'a').size();
  EXPECT_EQ(ComputeSendSize(file), secondMark + 16 + (20 + 2 + 2) * 16);
  EXPECT_TRUE(HoldsAllRecords(file));
  // the tail after the last mark block: c = 0 adds 2 blocks, 16 adds 19, 17 adds 21
  for (const auto& [c, blocks] : {std::pair{0, 2}, {16, 19}, {17, 21}}) {
    const std::string one = Head(1) + Record(c, 'a');
    EXPECT_EQ(ComputeSendSize(one), 32 + blocks * 16u) << c;
    EXPECT_TRUE(HoldsAllRecords(one)) << c;
  }
}

TEST(SendCopy, CopyRewritesTheSettingsBlockOfEveryRecord) {
  const std::string file = Head(2) + Record(3, 'a') + Record(17, 'k');
  const std::size_t s = ComputeSendSize(file);
  const std::string copy = BuildSendCopy(file);
  ASSERT_EQ(copy.size(), s + 16);
  // what is sent is the whole file but for the settings blocks
  std::string expected = file;
  for (std::size_t mark : {std::size_t{16}, 16 + Record(3, 'a').size()}) {
    expected[mark + 16 + 8] = '\x5E';
    for (int i = 0; i < 6; ++i) expected[mark + 16 + 9 + i] = static_cast<char>(0x40 + i);
  }
  EXPECT_EQ(copy.substr(0, s - 16), expected);
  EXPECT_EQ(copy.substr(s - 16), std::string(32, '\0'));  // blocks past the end of the file
}

TEST(SendCopy, FilesWithoutTheirRecords) {
  EXPECT_EQ(ComputeSendSize(""), 0u);
  EXPECT_EQ(ComputeSendSize(Head(1).substr(0, 10)), 0u);
  EXPECT_EQ(ComputeSendSize(Head(0) + Record(3, 'a')), 0u);
  EXPECT_FALSE(HoldsAllRecords(Head(0) + Record(3, 'a')));
  EXPECT_TRUE(BuildSendCopy(Head(0)).empty());
  // fewer records than the head announces, a last record cut short
  EXPECT_FALSE(HoldsAllRecords(Head(3) + Record(3, 'a') + Record(3, 'k')));
  const std::string cut = Head(1) + Record(20, 'a');
  EXPECT_FALSE(HoldsAllRecords(cut.substr(0, cut.size() - 16)));
  EXPECT_TRUE(HoldsAllRecords(cut));
}

}  // namespace
