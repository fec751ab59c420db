// The G386's parser (list entries, component blocks, cover from signal) and
// its converter, which writes the rebar data file of a transfer.
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "G386Blocks.h"
#include "KindTestSupport.h"
#include "g386/G386Kind.h"
#include "g386/G386Parser.h"
#include "notify/Messages.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;
using namespace g386test;
using plat::G;

namespace {

CQrFile Parse(const ByteVec& data) {
  CQrFile f;
  ParseComponentData(f, data.data(), data.size());
  return f;
}

Line LineOf(std::vector<ByteVec> entries, int direction = 0) {
  Line l;
  l.direction = direction;
  l.entries = std::move(entries);
  return l;
}

std::vector<int> Covers(const CQrLineData& line) {
  std::vector<int> v;
  for (const CQrTestData& t : line.m_Tests) v.push_back(t.m_Cover);
  return v;
}

// The signal that the first curve of family A, 20 mm, holds for a depth.
int SignalAt(int depth) { return G386CalibrationCurve(0, 7, 0).signal[depth - 1]; }

}  // namespace

TEST(G386Parser, BlockHeaderAndUnitTypes) {
  Block b;
  b.name = "C3+#";
  b.year = 15;
  b.month = 1;
  b.day = 5;
  b.diameterX = 7;   // 20 mm
  b.diameterY = 2;   // 10 mm
  b.layerX = 3;
  b.layerY = 4;
  b.typeByte = 1;
  b.flags = {9, 120, 0, 1};
  struct Case {
    int code, kind;
    ByteVec entry;
    std::size_t tests, signals;
  } cases[] = {
      {0, 5, Entry1(33), 1, 0},
      {2, 3, Entry8(true, 100, 1000, 2000), 1, 1},
      {3, 2, Entry3(100, 33), 1, 0},
      {1, 1, Entry3(100, 33), 1, 0},
      {4, 4, Entry8(false, 100, 1000, 2000), 0, 1},
  };
  for (const Case& c : cases) {
    b.typeCode = c.code;
    b.lines = {LineOf({c.entry, c.entry}, 1)};
    const CQrFile f = Parse(BuildBlock(b));
    ASSERT_EQ(f.m_Units.size(), 1u) << c.code;
    const CQrUnitInfo& u = f.m_Units[0];
    EXPECT_EQ(u.m_Kind, c.kind);
    EXPECT_EQ(u.m_Type, 0);
    EXPECT_EQ(plat::GetField(u.m_Name), "C3+#");
    EXPECT_EQ(plat::GetField(u.m_Label), "C3+#");
    EXPECT_EQ(plat::GbkToUtf8(plat::GetField(u.m_Date)), "2015年 1月 5日");
    EXPECT_EQ(plat::GbkToUtf8(plat::GetField(u.m_Date2)), "2014年12月 5日");  // a month back from January
    EXPECT_EQ(u.m_StatX.m_Diameter, 20);
    EXPECT_EQ(u.m_StatY.m_Diameter, 10);
    EXPECT_EQ(u.m_StatX.m_Value2, 3);
    EXPECT_EQ(u.m_StatY.m_Value2, 4);
    EXPECT_EQ(std::vector<int>(u.m_Flags, u.m_Flags + 4), (std::vector<int>{9, 120, 0, 1}));
    ASSERT_EQ(u.m_Lines.size(), 1u);
    EXPECT_EQ(u.m_LineCount, 1);
    const CQrLineData& line = u.m_Lines[0];
    EXPECT_EQ(line.m_Tests.size(), 2 * c.tests) << c.code;
    EXPECT_EQ(line.m_Signals.size(), 2 * c.signals) << c.code;
    EXPECT_EQ(line.m_TestCount, line.m_Tests.size());
    EXPECT_EQ(line.m_SignalCount, line.m_Signals.size());
    EXPECT_EQ(line.m_Direction, 1);
    EXPECT_EQ(plat::GetField(line.m_Name), c.kind == 2 ? "Y" : c.kind == 4 ? "Y1" : "X");
    // the statistics of the line's direction
    EXPECT_EQ(u.m_StatY.m_PointCount, 12);
    EXPECT_EQ(u.m_StatY.m_Length, 6);  // 12 x 50 / 100
    EXPECT_EQ(u.m_StatY.m_Maximum, 40);
    EXPECT_EQ(u.m_StatY.m_Average, 30.0f);
    EXPECT_EQ(u.m_StatY.m_Value6, 200);
    EXPECT_EQ(u.m_StatX.m_PointCount, 0);
  }
}

TEST(G386Parser, EntriesAndTheirEnds) {
  Block b;
  b.typeCode = 2;  // 8-byte entries
  b.flags = {0, 120, 0, 0};
  const int a = SignalAt(30) - 100;
  Line l = LineOf({Entry8(false, 10, 500, 600), Entry8(true, 20, a, 100), Entry8(true, 30, 40000, 1),
                   Entry8(true, 2001, 1, 1) /* above the limit: ends the line */, Entry8(true, 40, 1, 1)});
  b.lines = {l};
  const CQrFile f = Parse(BuildBlock(b));
  const CQrLineData& line = f.m_Units.at(0).m_Lines.at(0);
  ASSERT_EQ(line.m_Signals.size(), 3u);
  EXPECT_EQ(line.m_Signals[0].m_Signal, 1100);
  EXPECT_EQ(line.m_Signals[1].m_SignalA, a);
  EXPECT_EQ(line.m_Signals[1].m_Cover, 0);
  EXPECT_EQ(line.m_Signals[2].m_Index, 2);
  ASSERT_EQ(line.m_Tests.size(), 2u);  // the two entries with bit 15
  EXPECT_EQ(line.m_Tests[0].m_Index, 0);
  EXPECT_EQ(line.m_Tests[0].m_Position, 20);
  EXPECT_EQ(line.m_Tests[0].m_Cover, 30);  // spacing 120: the raw depth
  EXPECT_EQ(line.m_Tests[1].m_Cover, 0);   // 40001 is above the upper bound 30000
  EXPECT_EQ(line.m_Byte1, 7);
  EXPECT_EQ(line.m_Byte2, 1);

  // 3-byte entries end at position 0, 1-byte entries at 00 00
  b.typeCode = 3;
  b.lines = {LineOf({Entry3(5, 11), Entry3(0, 12), Entry3(6, 13)})};
  EXPECT_EQ(Covers(Parse(BuildBlock(b)).m_Units.at(0).m_Lines.at(0)), (std::vector<int>{11}));
  b.typeCode = 0;
  b.lines = {LineOf({Entry1(21), Entry1(0), Entry1(0), Entry1(22)})};
  EXPECT_EQ(Covers(Parse(BuildBlock(b)).m_Units.at(0).m_Lines.at(0)), (std::vector<int>{21}));
}

TEST(G386Parser, CalibrationAndSpacingCorrection) {
  const G386Curve c = G386CalibrationCurve(0, 7, 0);  // family A, 20 mm, first curve
  EXPECT_EQ(c.first, 3);
  EXPECT_EQ(c.last, 91);
  EXPECT_EQ(c.upper, 30000);
  const G386Curve a6 = G386CalibrationCurve(0, 0, 0);
  EXPECT_EQ(std::vector<int>(a6.signal, a6.signal + 8), (std::vector<int>{17000, 16140, 13810, 11705, 10721, 8581, 7502, 6863}));
  EXPECT_EQ(std::vector<int>(a6.signal + 65, a6.signal + 68), (std::vector<int>{18, 16, 15}));
  EXPECT_EQ(G386CalibrationCurve(1, 0, 1).last, 100);
  EXPECT_EQ(G386CalibrationCurve(1, 0, 1).upper, 8819);
  EXPECT_EQ(G386CalibrationCurve(2, 0, 0).last, 72);

  EXPECT_EQ(SignalToDepth(c, SignalAt(30)), 30);
  EXPECT_EQ(SignalToDepth(c, SignalAt(30) + 1), 30);
  EXPECT_EQ(SignalToDepth(c, 30000), 0);  // at the upper bound
  EXPECT_EQ(SignalToDepth(c, c.lower), 0);

  CQrUnitInfo u;
  u.m_Kind = 3;
  u.m_StatX.m_Diameter = 20;
  u.m_StatY.m_Diameter = 20;
  u.m_Flags[1] = 100;
  EXPECT_EQ(CoverFromSignal(u, 0, 0, SignalAt(30)), 32);  // depth up to 37: + the table's 2
  EXPECT_EQ(CoverFromSignal(u, 0, 0, SignalAt(90)), 90);  // g = int(2 / 54 x 53 + 0.5) = 2: unchanged
  EXPECT_EQ(CoverFromSignal(u, 0, 0, 30000), 0);
  u.m_Flags[1] = 40;
  EXPECT_EQ(CoverFromSignal(u, 0, 0, SignalAt(30)), 33);
  EXPECT_EQ(CoverFromSignal(u, 0, 0, SignalAt(64)), 64 + 3 - 2);  // g = int(3 / 54 x 27 + 0.5) = 2
  u.m_Flags[1] = 50;  // no correction for other spacings
  EXPECT_EQ(CoverFromSignal(u, 0, 0, SignalAt(30)), 30);

  // types 2, 4 and 6 correct one direction only: the thicker bars'
  u.m_Flags[1] = 100;
  u.m_Kind = 2;
  u.m_StatY.m_Diameter = 10;
  const int y = G386CalibrationCurve(0, 2, 0).signal[29];
  EXPECT_EQ(CoverFromSignal(u, 0, 0, SignalAt(30)), 32);
  EXPECT_EQ(CoverFromSignal(u, 1, 0, y), 30);
  u.m_StatY.m_Diameter = 20;  // equal: Y when X's layer value is smaller
  u.m_StatX.m_Value2 = 1;
  u.m_StatY.m_Value2 = 2;
  EXPECT_EQ(CoverFromSignal(u, 0, 0, SignalAt(30)), 30);
  EXPECT_EQ(CoverFromSignal(u, 1, 0, SignalAt(30)), 32);
  // a diameter above 32 mm is not corrected
  u.m_Kind = 3;
  u.m_StatX.m_Diameter = 36;
  const int d36 = G386CalibrationCurve(0, 12, 0).signal[29];
  EXPECT_EQ(CoverFromSignal(u, 0, 0, d36), SignalToDepth(G386CalibrationCurve(0, 12, 0), d36));
  // the flag byte 2 chooses the family
  u.m_StatX.m_Diameter = 6;
  u.m_Flags[2] = 2;
  const int c6 = G386CalibrationCurve(2, 0, 1).signal[49];
  EXPECT_EQ(CoverFromSignal(u, 0, 1, c6), 50 + 2 - 0);  // second curve, last depth 100: g = int(2 / 63 x 13 + 0.5) = 0
}

// Two blocks of one transfer: "A1" (type 3, lines in X and Y) and "A2" (type 2).
std::pair<ByteVec, ByteVec> TwoBlocks() {
  Block one, two;
  one.name = "A1";
  one.lines = {LineOf({Entry8(true, 10, 1000, 1000)}), LineOf({Entry8(true, 10, 1000, 1000)}, 1)};
  two.name = "A2";
  two.typeCode = 3;
  two.lines = {LineOf({Entry3(10, 25)})};
  return {BuildBlock(one), BuildBlock(two)};
}

TEST(G386Parser, SeveralBlocksAccumulate) {
  CQrFile f;
  const auto [first, second] = TwoBlocks();
  ParseComponentData(f, first.data(), first.size());
  ParseComponentData(f, second.data(), second.size());  // one transfer: units accumulate
  ASSERT_EQ(f.m_Units.size(), 2u);
  EXPECT_EQ(f.m_Header.m_UnitCount, 2);
  EXPECT_EQ(f.m_Header.m_UnitTotal, 2);
  EXPECT_EQ(f.m_Units[0].m_LineCount, 2);
  EXPECT_EQ(Parse(Join({first, second})).m_Units.size(), 2u);  // both in one piece of data
}

TEST(G386Parser, ComponentListEntries) {
  const ByteVec list = Join({ListEntry("KZ-00001", 2024, 3, 13, 9, 5, 7), ListEntry("B7", 2001, 12, 1, 23, 59, 0),
                             ByteVec(15, 0)});  // a rest shorter than an entry is none
  const std::vector<G386ListEntry> entries = ParseComponentList(list.data(), list.size());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "KZ-00001");
  EXPECT_EQ(entries[0].time, "2024-3-13 9:5:7");
  EXPECT_EQ(entries[1].name, "B7");  // codes past the table fill the rest of the name
  EXPECT_EQ(entries[1].time, "2001-12-1 23:59:0");
  EXPECT_TRUE(ParseComponentList(nullptr, 0).empty());
}

// The converter of a transfer: the blocks of each fetch go in, one file named
// after the first component comes out.
TEST(G386Kind, ConverterWritesOneFileForATransfer) {
  const auto [first, second] = TwoBlocks();
  const std::unique_ptr<kinds::KindConverter> converter = g386::MakeConverter();
  converter->Take(first.data(), first.size());
  converter->Take(second.data(), second.size());

  kindtest::ConverterFolder dir("g386_kind");
  const kinds::SaveResult saved = dir.Save(*converter, dir.Dir().string());
  ASSERT_TRUE(saved);
  const std::string& written = saved.writtenPath;
  EXPECT_EQ(written, dir.Path("A1.QRW"));
  const std::string bytes = plat::ReadFileBytes(written);
  EXPECT_EQ(bytes.substr(0, 13), std::string("QMTREBAR5.00\0", 13));
  EXPECT_EQ(bytes.substr(1260, 9), std::string("QMT-G386\0", 9));
  CQrFile back;
  back.Load(written);
  EXPECT_EQ(back.m_Units.size(), 2u);
  EXPECT_EQ(plat::GetField(back.m_Units[1].m_Name), "A2");
  EXPECT_TRUE(saved.messages.empty());

  // no unit: MSG_16 and no file; a folder that cannot be written: MSG_9 with the file and the cause
  CQrFile empty;
  try {
    SaveComponentFile(empty, dir.Path("e"), dir.Lang());
    ADD_FAILURE() << "no unit, but saved";
  } catch (const plat::InputFailure& f) {
    EXPECT_STREQ(f.what(), "数据文件中没有数据！");
  }
  auto nothing = g386::MakeConverter();
  const kinds::SaveResult none = dir.Save(*nothing, dir.Path("e"));
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.writeFailed);
  const fs::path deeper = dir.Dir() / "none" / "deeper";
  const kinds::SaveResult cut = dir.Save(*converter, deeper.string());
  EXPECT_FALSE(cut);
  EXPECT_TRUE(cut.writeFailed);
  EXPECT_EQ(dir.Messages(), (std::vector<std::string>{"数据文件中没有数据！",
                                                      "打开保存文件失败！\n" + (deeper / "A1.QRW").string() +
                                                          ": cannot create a file in " + deeper.string() + ": " +
                                                          std::strerror(ENOENT)}));
  EXPECT_FALSE(fs::exists(dir.Path("e")));
}

TEST(G386Parser, MalformedBlocksAreSkipped) {
  Block good;
  good.name = "OK";
  good.lines = {LineOf({Entry8(true, 10, 1000, 1000)})};
  Block noLine = good;  // no line record: not kept, and the parse moves on
  noLine.name = "NL";
  noLine.lines.clear();
  Block unknownType = good;  // a type without entries: its line is not kept, the unit is
  unknownType.name = "UT";
  unknownType.typeCode = 9;
  Block badCurve = good;  // a signal type with an undefined curve: likewise
  badCurve.name = "BC";
  badCurve.lines[0].curve = 3;
  const ByteVec g = BuildBlock(good);
  EXPECT_EQ(Parse(Join({BuildBlock(noLine), g})).m_Units.size(), 1u);
  const CQrFile mixed = Parse(Join({BuildBlock(unknownType), g, BuildBlock(badCurve)}));
  ASSERT_EQ(mixed.m_Units.size(), 3u);
  EXPECT_EQ(mixed.m_Header.m_UnitCount, 3);
  for (int i : {0, 2}) {
    EXPECT_TRUE(mixed.m_Units[i].m_Lines.empty()) << i;
    EXPECT_EQ(mixed.m_Units[i].m_LineCount, 0) << i;  // the count written matches the lines held
  }
  EXPECT_EQ(plat::GetField(mixed.m_Units[0].m_Name), "UT");
  EXPECT_EQ(mixed.m_Units[1].m_Lines.size(), 1u);
  EXPECT_EQ(plat::GetField(mixed.m_Units[2].m_Name), "BC");
  EXPECT_TRUE(Parse(BuildBlock(noLine)).m_Units.empty());
  EXPECT_EQ(Parse(BuildBlock(noLine)).m_Header.m_UnitCount, 0);

  // a first offset beyond the data ends the parse; units already built are kept
  Block far = good;
  far.firstOffset = 100000;
  EXPECT_EQ(Parse(Join({g, BuildBlock(far), g})).m_Units.size(), 1u);

  // a chain offset that does not point at a separator: the next FE FE is searched for
  Block shifted = good;
  shifted.firstOffset = 30;
  EXPECT_EQ(Parse(BuildBlock(shifted)).m_Units.size(), 1u);

  // cut anywhere: never a crash, never more than the whole
  const ByteVec whole = Join({g, BuildBlock(good), g});
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    CQrFile f;
    ParseComponentData(f, whole.data(), n);
    EXPECT_LE(f.m_Units.size(), 3u);
    for (const CQrUnitInfo& u : f.m_Units)
      for (const CQrLineData& l : u.m_Lines) EXPECT_LE(l.m_Signals.size(), 1u);
  }
  CQrFile none;
  ParseComponentData(none, nullptr, 0);
  EXPECT_TRUE(none.m_Units.empty());
}
