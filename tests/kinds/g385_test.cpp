// The G385's records and blocks into a rebar data file.
#include <algorithm>
#include <gtest/gtest.h>

#include "KindTestSupport.h"
#include "g385/G385Kind.h"
#include "g385/G385Parser.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

using plat::G;
using Bytes = std::vector<std::uint8_t>;
using kindtest::PutBe16;

namespace {

// Size of a data block in bytes; 132 signal samples of four bytes fill it exactly.
constexpr std::size_t kBlock = 528;

// One 32-byte record and the data blocks it refers to. The constructor sets the fields the tests
// read back: name codes at 16 to 21, X diameter and reference cover at 22 and 23, the Y pair at 24
// and 25, and the date at 29 to 31. Stream fills in the first block number and the block count.
struct Unit {
  Bytes record = Bytes(32, 0);
  std::vector<Bytes> blocks;
  Unit(int code, std::vector<Bytes> b) : blocks(std::move(b)) {
    record[0] = static_cast<std::uint8_t>(code);
    for (int i = 0; i < 6; ++i) record[16 + i] = static_cast<std::uint8_t>(20 + i);
    record[22] = 20;
    record[23] = 25;
    record[24] = 16;
    record[25] = 30;
    record[29] = 0x15;
    record[30] = 0x01;
    record[31] = 0x14;
    // Tests list only the leading bytes of a block; zeros pad it to full size, so a unit's block
    // count is simply the length of its list.
    for (Bytes& block : blocks) block.resize(kBlock, 0);
  }
  // Sets the count bytes, whose meaning depends on the unit's kind. For kind 0, byte 13 is the
  // high and byte 14 the low part of the item count, so 3, 0 claims 768 items. Returns the unit
  // itself so that the call can be chained in a Stream argument.
  Unit& Counts(int r13, int r14, int r15) {
    record[13] = static_cast<std::uint8_t>(r13);
    record[14] = static_cast<std::uint8_t>(r14);
    record[15] = static_cast<std::uint8_t>(r15);
    return *this;
  }
};

// The stream of the units, their blocks one after the other from block 46.
Bytes Stream(const std::vector<Unit>& units) {
  // The unit count's high byte is fixed at 0, so a stream holds at most 255 units. The data part
  // opens with 10 bytes that belong to no unit, which puts block 46 at data offset 10 and block 47
  // at 10 + 528 = 538.
  Bytes s = {0, static_cast<std::uint8_t>(units.size())}, data(10, 0);
  std::size_t block = 46;
  // Works on a copy, because the block number and count are written into the record while the
  // caller's units stay as they were.
  for (Unit u : units) {
    PutBe16(u.record, 1, static_cast<unsigned>(block));
    PutBe16(u.record, 11, static_cast<unsigned>(u.blocks.size()));
    s.insert(s.end(), u.record.begin(), u.record.end());
    for (const Bytes& b : u.blocks) data.insert(data.end(), b.begin(), b.end());
    block += u.blocks.size();
  }
  s.insert(s.end(), data.begin(), data.end());
  // Overwrites the last byte of the last block, so that block must not need its final byte for an
  // item or sample.
  s.back() = 0xFF;
  return s;
}

// Packs items of three bytes: position high, position low, cover. Position 300 with cover 31
// becomes 01 2C 1F.
Bytes Three(std::initializer_list<std::array<unsigned, 2>> items) {  // position, cover
  Bytes b;
  for (auto [pos, cover] : items) b.insert(b.end(), {static_cast<std::uint8_t>(pos >> 8), static_cast<std::uint8_t>(pos),
                                                     static_cast<std::uint8_t>(cover)});
  return b;
}

CQrFile Build(const Bytes& s) {
  CQrFile f;
  // EXPECT lets the test go on after a refusal, with whatever units f holds; callers therefore
  // check the size or use at() before reading a unit.
  EXPECT_TRUE(BuildG385File(s, f));
  return f;
}

std::vector<int> Positions(const CQrLineData& l) {
  std::vector<int> v;
  for (const CQrTestData& t : l.m_Tests) v.push_back(t.m_Position);
  return v;
}

}  // namespace

TEST(G385Stream, KindsTypesAndWhereUnitsStart) {
  const CQrFile f = Build(Stream({Unit(0, {{}}), Unit(7, {{0x1E}}).Counts(0, 1, 0)}));
  ASSERT_EQ(f.m_Units.size(), 2u);
  EXPECT_EQ(plat::GetField(f.m_Header.m_Model), "QMT-G385");
  EXPECT_EQ(f.m_Units[0].m_Kind, 3);
  EXPECT_EQ(f.m_Units[0].m_Type, 2);
  EXPECT_EQ(f.m_Units[1].m_Kind, 0);
  EXPECT_EQ(f.m_Units[1].m_Type, 0);
  const CQrUnitInfo& u = f.m_Units[1];
  EXPECT_EQ(plat::GetField(u.m_Name), "KLMNOP");
  EXPECT_EQ(plat::GetField(u.m_Date), G("2014年01月15日"));
  // A month before January 2014 has to step back into the previous year.
  EXPECT_EQ(plat::GetField(u.m_Date2), G("2013年12月15日"));
  EXPECT_EQ(u.m_StatX.m_Value1, 0);
  EXPECT_EQ(u.m_StatX.m_Diameter, 20);
  EXPECT_EQ(u.m_StatY.m_Diameter, 0);  // only kind 2 has a Y direction
  // the second unit starts at block 47: data offset 538
  EXPECT_EQ(u.m_Lines.at(0).m_Tests.at(0).m_Cover, 30);
  // Cover minus the reference cover in record byte 23.
  EXPECT_EQ(u.m_Lines[0].m_Tests[0].m_Value5, 30 - 25);
}

TEST(G385Stream, KindZeroAndOneItems) {
  // Positions are deliberately out of order, within this block and across the two, so that the
  // sort is exercised. The counts 2 and 1 below match two items of three bytes here and one of
  // four bytes in the next block.
  Bytes k1block0 = Three({{300, 31}, {100, 32}});
  Bytes k1block1 = {0x00, 0xC8, 0x09, 0x21};  // position 200, extra 9, cover 33
  const CQrFile f = Build(Stream({Unit(3, {{0x1E, 0xFE, 0x05, 0x20, 0x22}}).Counts(0, 3, 0),
                                  Unit(1, {k1block0, k1block1}).Counts(0, 2, 1)}));
  const CQrLineData& k0 = f.m_Units.at(0).m_Lines.at(0);
  ASSERT_EQ(k0.m_Tests.size(), 3u);
  EXPECT_EQ(k0.m_Tests[1].m_Cover, 32);
  EXPECT_EQ(k0.m_Tests[1].m_Value4, 5);
  EXPECT_EQ(f.m_Units[0].m_StatX.m_PointCount, 3);
  // kind 1: sorted by position and numbered again
  const CQrUnitInfo& u1 = f.m_Units.at(1);
  const CQrLineData& k1 = u1.m_Lines.at(0);
  EXPECT_EQ(Positions(k1), (std::vector<int>{100, 200, 300}));
  EXPECT_EQ(k1.m_Tests[1].m_Value4, 9);
  EXPECT_EQ(k1.m_Tests[1].m_Index, 1);
  EXPECT_EQ(k1.m_TestCount, 3);
  EXPECT_EQ(u1.m_StatX.m_PointCount, 3);
}

TEST(G385Stream, KindTwoLines) {
  // Each line has a block of its own: FD for X or FC for Y, a two-byte item count, then the items.
  Bytes x1 = {0xFD, 0, 2}, y1 = {0xFC, 0, 1}, x2 = {0xFD, 0, 3};
  for (Bytes* b : {&x1, &y1, &x2}) {
    const Bytes items = Three({{10, 40}, {20, 41}, {30, 42}});
    // Copies as many three-byte items as the count in byte 2 says: 6 bytes for x1, 3 for y1, 9 for
    // x2.
    b->insert(b->end(), items.begin(), items.begin() + 3 * (*b)[2]);
  }
  const CQrFile f = Build(Stream({Unit(2, {x1, y1, x2, {0xFC, 0, 0}})}));
  const CQrUnitInfo& u = f.m_Units.at(0);
  EXPECT_EQ(u.m_Kind, 2);
  ASSERT_EQ(u.m_LineCount, 4);
  EXPECT_EQ(plat::GetField(u.m_Lines[0].m_Name), "X01");
  EXPECT_EQ(plat::GetField(u.m_Lines[1].m_Name), "Y01");
  EXPECT_EQ(plat::GetField(u.m_Lines[2].m_Name), "X02");
  EXPECT_EQ(plat::GetField(u.m_Lines[3].m_Name), "Y02");
  EXPECT_EQ(u.m_Lines[3].m_TestCount, 0);  // a line without items
  EXPECT_EQ(u.m_Lines[1].m_Direction, 1);
  EXPECT_EQ(u.m_StatX.m_PointCount, 3);  // of X02, the last X line with items
  // Y02 is the last Y line but has no items, so the count stays that of Y01.
  EXPECT_EQ(u.m_StatY.m_PointCount, 1);
  EXPECT_EQ(u.m_StatY.m_Diameter, 16);
  // A Y line is measured against record byte 25, here 30, not the X value 25.
  EXPECT_EQ(u.m_Lines[1].m_Tests[0].m_Value5, 40 - 30);
}

TEST(G385Stream, KindThreeSignalsAndItems) {
  // P = 3, R13 = 50, R14 = 4, R15 = 0: one full block and 50 samples, the items in block 2
  Bytes signals0(kBlock), signals1(kBlock);
  // The signal is the second half of each four-byte sample. Samples 5 and 6 are zero between
  // neighbours of 1000, so a straight line through the gap gives 1000 again.
  for (int i = 0; i < 132; ++i) PutBe16(signals0, 4 * i + 2, i == 5 || i == 6 ? 0 : 1000);
  for (int i = 0; i < 50; ++i) PutBe16(signals1, 4 * i + 2, 400);
  const Bytes items = Three({{40, 21}, {10, 22}, {30, 23}, {20, 24}});
  const CQrFile f = Build(Stream({Unit(0, {signals0, signals1, items}).Counts(50, 4, 0)}));
  const CQrUnitInfo& u = f.m_Units.at(0);
  const CQrLineData& line = u.m_Lines.at(0);
  // 132 samples of the full block plus the 50 given by R13.
  EXPECT_EQ(line.m_SignalCount, 182);
  ASSERT_EQ(line.m_Signals.size(), 182u);
  // Sample 140 is the ninth of the second block (140 - 132 = 8), which shows that numbering runs
  // on across blocks.
  EXPECT_EQ(line.m_Signals[140].m_Index, 140);
  EXPECT_EQ(line.m_Signals[140].m_Position, 140);
  EXPECT_EQ(line.m_Signals[140].m_Signal, 400);
  EXPECT_EQ(line.m_Signals[140].m_Cover, LookupRebarTable(400, 20, 0));
  // zero signals filled on the straight line between their neighbours
  EXPECT_EQ(line.m_Signals[5].m_Signal, 1000);
  EXPECT_EQ(Positions(line), (std::vector<int>{10, 20, 30, 40}));
  // Cover 22 was stored second, with position 10; it moves to the front together with its
  // position.
  EXPECT_EQ(line.m_Tests[0].m_Cover, 22);
  EXPECT_EQ(u.m_StatX.m_PointCount, 4);
}

TEST(G385Stream, TheStreamIsReadWhole) {
  // Any block or byte that belongs to no unit, or a unit whose counts ask for more than its
  // blocks hold, refuses the whole stream.
  const std::vector<Unit> good = {Unit(7, {{0x1E}}).Counts(0, 1, 0), Unit(7, {{0x1F}, {0x20}}).Counts(0, 2, 0)};
  ASSERT_EQ(Build(Stream(good)).m_Units.size(), 2u);
  // Rewrites the first block number, record bytes 1 and 2, of both units and leaves the data
  // alone. In the good stream unit 0 has block 46 and unit 1 has blocks 47 and 48.
  auto firstBlock = [&](unsigned unit0, unsigned unit1) {
    Bytes s = Stream(good);
    PutBe16(s, 2 + 1, unit0);
    PutBe16(s, 2 + 32 + 1, unit1);
    return s;
  };
  std::vector<kindtest::Refusal> refused = {
      {"a unit starting before the data part", firstBlock(45, 47)},
      {"units overlapping", firstBlock(46, 46)},
      {"a gap between units", firstBlock(46, 48)},
      {"a kind 0 unit claiming 768 items of one block", Stream({good[0], Unit(7, {{0x20}}).Counts(3, 0, 0)})},
      {"a kind 3 unit whose counts leave no signal block", Stream({Unit(0, {{}}).Counts(0, 1, 1)})},
      {"no record", {0x00, 0x00}},
  };
  for (kindtest::Refusal& r : kindtest::WrongLengths(Stream(good))) refused.push_back(std::move(r));
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    CQrFile none;
    EXPECT_FALSE(BuildG385File(r.stream, none));
    // A refusal must leave no units behind, even when an earlier unit was readable.
    EXPECT_TRUE(none.m_Units.empty());
  }
  // the records in another order than their units' blocks
  Bytes swapped = Stream(good);
  // Swaps the two 32-byte records but not the blocks, so each record still points at its own data.
  // Units come out in record order: cover 31 from block 47 first, then 30 from block 46.
  std::swap_ranges(swapped.begin() + 2, swapped.begin() + 2 + 32, swapped.begin() + 2 + 32);
  const CQrFile f = Build(swapped);
  ASSERT_EQ(f.m_Units.size(), 2u);
  EXPECT_EQ(f.m_Units[0].m_Lines.at(0).m_Tests.at(0).m_Cover, 31);
  EXPECT_EQ(f.m_Units[1].m_Lines.at(0).m_Tests.at(0).m_Cover, 30);
}

TEST(G385Converter, WritesTheRebarFile) {
  kindtest::ConverterFolder dir("g385_kind");
  const Bytes s = Stream({Unit(7, {{0x1E}}).Counts(0, 1, 0)});
  auto converter = g385::MakeConverter();
  converter->Take(s.data(), s.size());
  ASSERT_TRUE(dir.Save(*converter, dir.Path("scan.QRW")));
  CQrFile back;
  back.Load(dir.Path("scan.QRW"));
  EXPECT_EQ(plat::GetField(back.m_Header.m_Version), kQrVersion4);
  ASSERT_EQ(back.m_Units.size(), 1u);
  EXPECT_EQ(plat::GetField(back.m_Units[0].m_Name), "KLMNOP");
}
