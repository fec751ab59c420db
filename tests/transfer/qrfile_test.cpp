/*
 * Pins down the byte layout that CQrFile writes and reads, along with bar sorting, signal gap
 * filling and the signal-to-depth lookup. SmallFile builds one object, Store runs it through
 * Serialize, and ExpectedBytes spells out the same content by hand, so a value changed in
 * SmallFile must also change there. The reading tests take stored bytes, then cut or patch them at
 * fixed offsets before reading them back. Those offsets follow from the field widths in
 * ExpectedBytes, so a layout change moves them too.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "HTFile.h"  // DataFormatError
#include "QrFile.h"
#include "RebUtil.h"
#include "text/GbkText.h"

using plat::G;

namespace {

// Expected bytes, written field by field from the file layout.
struct Bytes {
  std::string b;
  // The width counts bytes, not characters: a GBK date of 14 bytes gets two NULs in a 16-byte
  // field. Text longer than the width is cut.
  Bytes& Text(std::size_t width, const std::string& s) {
    std::string f = s;
    f.resize(width, '\0');
    b += f;
    return *this;
  }
  Bytes& I16(int v) { return Raw<std::int16_t>(static_cast<std::int16_t>(v)); }
  Bytes& I32(std::int32_t v) { return Raw(v); }
  Bytes& F32(float v) { return Raw(v); }
  Bytes& U8(int v) { return Raw<std::uint8_t>(static_cast<std::uint8_t>(v)); }
  // The type of T sets the field width, which is why I16 and U8 cast first. Bytes go out in the
  // host's order, and fields are appended singly so that no struct padding gets in.
  template <class T> Bytes& Raw(T v) {
    char c[sizeof v];
    std::memcpy(c, &v, sizeof v);
    b.append(c, sizeof v);
    return *this;
  }
};

// One unit with one Y line of two bars and one sample.
CQrFile SmallFile(const char* version) {
  CQrFile f;
  plat::SetField(f.m_Header.m_Version, version);
  plat::SetField(f.m_Header.m_Model, "QMT-G386");
  // Serialize goes by the counts, not by the vector sizes, so each count here is set by hand to
  // match the records pushed below.
  f.m_Header.m_UnitCount = f.m_Header.m_UnitTotal = 1;
  CQrUnitInfo u;
  plat::SetField(u.m_Name, "B12");
  plat::SetField(u.m_Label, "B12");
  u.m_Kind = 3;
  u.m_Type = 2;
  u.m_LookupMode = 1;
  u.m_StatY.m_Diameter = 20;
  u.m_StatY.m_Average = 31.0f;
  // This value, like the line's m_Byte2 and m_Value, shows up only in the code 4 layout.
  u.m_StatY.m_Value8 = 4;
  u.m_LineCount = 1;
  CQrLineData line;
  plat::SetField(line.m_Name, "Y1");
  line.m_Direction = 1;
  line.m_Byte2 = 1;
  line.m_Value = 1;
  for (int i = 0; i < 2; ++i) {
    CQrTestData t;
    t.m_Index = static_cast<std::int16_t>(i);
    t.m_Cover = static_cast<std::int16_t>(30 + i);
    t.m_Position = static_cast<std::int16_t>(100 * (i + 1));
    line.m_Tests.push_back(t);
  }
  CQrSignalData s;
  s.m_Index = 0;
  s.m_Position = 100;
  // Too large for 16 bits, so a sample signal written too narrow would change the bytes. The total
  // below is 70000 + 5000 = 75000.
  s.m_SignalA = 70000;
  s.m_SignalB = 5000;
  s.m_Signal = 75000;
  s.m_Cover = 30;
  line.m_Signals.push_back(s);
  line.m_TestCount = 2;
  line.m_SignalCount = 1;
  u.m_Lines.push_back(line);
  f.m_Units.push_back(u);
  return f;
}

// Builds the header, one unit, its two statistics blocks and one line with its bars and sample.
// The header takes 1446 bytes, or 1486 for code 4, whose two extra 20-byte texts come after the
// date block.
std::string ExpectedBytes(const std::string& storedVersion, int code) {
  Bytes x;
  x.Text(20, storedVersion).I16(1).I16(1);
  for (int i = 0; i < 9; ++i) x.Text(100, "");
  // The date starts at byte 1084: 20 + 2 + 2 for version and counts, 900 for the nine texts, then
  // 20 + 100 + 20 + 20.
  x.Text(20, "").Text(100, "").Text(20, "").Text(20, "").Text(16, G("2005年01月01日")).Text(50, "").Text(20, "");
  if (code == 4) x.Text(20, "").Text(20, "");
  x.I16(0).Text(20, "").I16(0);
  x.b += std::string(26, '\0');
  x.Text(20, "QMT-G386");
  for (int i = 0; i < 4; ++i) x.Text(20, "");
  const int lows[10] = {-5, -5, -7, -5, -5, -5, -7, -5, -5, -5}, highs[10] = {8, 8, 10, 8, 5, 5, 10, 5, 5, 5};
  for (int i = 0; i < 10; ++i) x.I16(lows[i]).I16(highs[i]);
  x.I16(80).I16(50).Text(20, "").I16(0);
  for (int i = 0; i < 8; ++i) x.F32(0);
  x.I16(0).I16(0).I16(0).I16(0).Text(20, "");
  // the unit
  x.Text(20, "B12").I16(2).Text(20, "").Text(20, "").I16(0).I16(20);
  x.Text(16, G("2005年06月24日")).Text(16, G("2005年06月24日")).I16(0).I16(3).I16(1);
  // The unit grows with the code: 104 bytes up to here, 112 with these four numbers, and 382 with
  // the 270 bytes of the code 3 block (20 + 50 + 30 + 4 + 166).
  if (code >= 1) x.I16(1).I16(10).I16(10).I16(10);
  if (code >= 3) {
    x.Text(20, "B12").Text(50, "").Text(30, "").U8(1).U8(0).U8(0).U8(0);
    x.b += std::string(166, '\0');
  }
  // A block is 44 bytes, or 48 for code 4. It is written twice, and the second one carries the
  // m_StatY values from SmallFile.
  auto stat = [&](int diameter, float average, int value8) {
    x.I16(0).I16(0).I16(diameter).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).F32(average).Text(12, "").I16(0);
    if (code == 4) x.I16(value8).I16(0);
    x.F32(0).Text(4, "");
  };
  stat(0, 0, 0);
  stat(20, 31, 4);
  // the line
  x.Text(8, "Y1").I16(1).I16(2).I16(1);
  // Code 4 lengthens the line head from 14 to 18 bytes.
  if (code == 4) x.U8(255).U8(1).I16(1);
  for (int i = 0; i < 2; ++i) x.I16(i).I16(30 + i).I16(100 * (i + 1)).I16(0).I16(0).I16(0).I16(0).I16(0).Text(8, "");
  x.I16(0).I16(100).I32(75000).I16(30).I32(70000).I32(5000).Text(2, "");
  return x.b;
}

// Takes a non-const reference because storing can rewrite the version text inside the object.
std::string Store(CQrFile& f) {
  plat::ArchiveWriter w;
  f.Serialize(w);
  return w.Bytes();
}

}  // namespace

// Versions 1.00 to 4.00 are all stored as 4.00 with code 3, while 5.00 and a blank version keep
// their text. The totals come to 1998 bytes for code 3, 2050 for code 4 and 1720 for code 0.
TEST(QrFile, WritesEveryVersionByteForByte) {
  struct Case {
    const char* version;
    const char* stored;
    int code;
    std::size_t size;  // header + unit + statistics + line head + 2 bars + 1 sample
  } cases[] = {
      {"QMTREBAR1.00", "QMTREBAR4.00", 3, 1446 + 382 + 88 + 14 + 48 + 20},
      {"QMTREBAR2.00", "QMTREBAR4.00", 3, 1446 + 382 + 88 + 14 + 48 + 20},
      {"QMTREBAR3.00", "QMTREBAR4.00", 3, 1446 + 382 + 88 + 14 + 48 + 20},
      {"QMTREBAR4.00", "QMTREBAR4.00", 3, 1446 + 382 + 88 + 14 + 48 + 20},
      {"QMTREBAR5.00", "QMTREBAR5.00", 4, 1486 + 382 + 96 + 18 + 48 + 20},
      {"", "", 0, 1446 + 104 + 88 + 14 + 48 + 20},
  };
  for (const Case& c : cases) {
    CQrFile f = SmallFile(c.version);
    const std::string bytes = Store(f);
    EXPECT_EQ(bytes.size(), c.size) << c.version;
    EXPECT_EQ(bytes, ExpectedBytes(c.stored, c.code)) << c.version;
    EXPECT_EQ(plat::GetField(f.m_Header.m_Version), c.stored);  // the object keeps the rewritten text
    EXPECT_EQ(QrVersionCode(c.stored), c.code);
  }
}

TEST(QrFile, HeaderOnlyAndRefusedCounts) {
  CQrFile f = SmallFile("QMTREBAR5.00");
  // The object still holds a unit, but a count of zero or below writes the header alone.
  f.m_Header.m_UnitCount = 0;
  EXPECT_EQ(Store(f).size(), 1486u);
  f.m_Header.m_UnitCount = -3;
  EXPECT_EQ(Store(f).size(), 1486u);

  // counts beyond the records held are refused instead of reading past them
  CQrFile more = SmallFile("QMTREBAR5.00");
  more.m_Header.m_UnitCount = 2;
  EXPECT_THROW(Store(more), plat::ArchiveError);
  CQrFile lines = SmallFile("QMTREBAR5.00");
  lines.m_Units[0].m_LineCount = 2;
  EXPECT_THROW(Store(lines), plat::ArchiveError);
  CQrFile tests = SmallFile("QMTREBAR5.00");
  tests.m_Units[0].m_Lines[0].m_TestCount = 3;
  EXPECT_THROW(Store(tests), plat::ArchiveError);

  // a line without samples writes its bars straight after its head
  CQrFile bare = SmallFile("QMTREBAR4.00");
  bare.m_Units[0].m_Lines[0].m_SignalCount = 0;
  EXPECT_EQ(Store(bare).size(), 1446u + 382 + 88 + 14 + 48);
}

// Comparing a second store with the first covers the fields not checked singly, and zero bytes
// remaining shows that the reader used the whole layout.
TEST(QrFile, ReadsBackWhatItWrote) {
  for (const char* version : {"QMTREBAR4.00", "QMTREBAR5.00", ""}) {
    CQrFile f = SmallFile(version);
    const std::string bytes = Store(f);
    CQrFile g;
    plat::ArchiveReader r(bytes.data(), bytes.size());
    g.Serialize(r);
    EXPECT_EQ(r.Remaining(), 0u) << version;
    ASSERT_EQ(g.m_Units.size(), 1u);
    const CQrLineData& line = g.m_Units[0].m_Lines.at(0);
    EXPECT_EQ(plat::GetField(line.m_Name), "Y1");
    ASSERT_EQ(line.m_Tests.size(), 2u);
    EXPECT_EQ(line.m_Tests[1].m_Position, 200);
    ASSERT_EQ(line.m_Signals.size(), 1u);
    EXPECT_EQ(line.m_Signals[0].m_SignalA, 70000);
    EXPECT_EQ(g.m_Units[0].m_StatY.m_Average, 31.0f);
    EXPECT_EQ(Store(g), bytes) << version;
  }
}

TEST(QrFile, ReadingRulesOfOlderVersions) {
  // code 1: a kind of 0 reads as 3; codes 0-2 have no label, which becomes the name
  CQrFile f = SmallFile("QMTREBAR4.00");
  std::string bytes = Store(f);
  bytes.replace(0, 12, "QMTREBAR2.00");
  // cut the code-3 fields 16-20 (270 bytes) out of the unit and clear the kind
  bytes.erase(1446 + 112, 270);
  // The kind sits 100 bytes into the unit. Its value 3 fits the low byte, so clearing that one
  // byte makes the field 0.
  bytes[1446 + 100] = 0;
  plat::SetField(f.m_Units[0].m_Label, "");
  CQrFile g;
  plat::ArchiveReader r(bytes.data(), bytes.size());
  g.Serialize(r);
  EXPECT_EQ(g.m_Units[0].m_Kind, 3);
  EXPECT_EQ(plat::GetField(g.m_Units[0].m_Label), "B12");
  EXPECT_EQ(g.m_Units[0].m_Flags[0], 1);

  // the old instruments' code-0 files: line heads of 12 bytes, no samples
  Bytes old;
  // Only the header is reused, and the rest is appended by hand. The unit is the 104-byte form,
  // followed by two 44-byte statistics blocks.
  old.b = Store(f).substr(0, 1446);
  old.b.replace(0, 12, "QMTREBAR1.00");
  old.Text(20, "A1").I16(0).Text(20, "").Text(20, "").I16(0).I16(20).Text(16, "").Text(16, "").I16(0).I16(5).I16(1);
  for (int s = 0; s < 2; ++s) old.b += std::string(44, '\0');
  // Name, direction and bar count only: 8 + 2 + 2 = 12 bytes. The blank-version file read back in
  // the test above has a sample count as well, which makes 14.
  old.Text(8, "X1").I16(0).I16(1);
  old.I16(0).I16(27).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).Text(8, "");  // one bar
  CQrFile h;
  plat::ArchiveReader r2(old.b.data(), old.b.size());
  h.Serialize(r2);
  ASSERT_EQ(h.m_Units.at(0).m_Lines.size(), 1u);
  EXPECT_EQ(h.m_Units[0].m_Lines[0].m_Tests.at(0).m_Cover, 27);
  EXPECT_TRUE(h.m_Units[0].m_Lines[0].m_Signals.empty());
}

TEST(QrFile, RefusesShortOrImpossibleFilesAndFixesDates) {
  CQrFile f = SmallFile("QMTREBAR5.00");
  const std::string bytes = Store(f);
  CQrFile keep = SmallFile("QMTREBAR4.00");
  plat::SetField(keep.m_Units[0].m_Name, "KEEP");
  // The cuts fall inside the version text, right after a header that announces a unit, and one
  // byte before the end. Each must throw without touching the object being read into, so a failed
  // load keeps the earlier data.
  for (std::size_t cut : {std::size_t(10), std::size_t(1486), bytes.size() - 1}) {
    plat::ArchiveReader r(bytes.data(), cut);
    EXPECT_THROW(keep.Serialize(r), DataFormatError) << cut;
    EXPECT_EQ(plat::GetField(keep.m_Units.at(0).m_Name), "KEEP");  // unchanged
  }
  std::string huge = bytes;
  // The unit count follows the 20-byte version, low byte first: 0x7530 is 30000. That is a valid
  // positive 16-bit number, so it has to be refused because the file cannot hold so many units.
  huge[20] = 0x30;  // 30000 units announced
  huge[21] = 0x75;
  plat::ArchiveReader r(huge.data(), huge.size());
  EXPECT_THROW(keep.Serialize(r), DataFormatError);

  std::string badDate = bytes;
  // 30 February has the right form but is no real day. The reader accepts the file and puts
  // today's date in its place.
  badDate.replace(1084, 14, G("2015年02月30日"));
  CQrFile g;
  plat::ArchiveReader r2(badDate.data(), badDate.size());
  g.Serialize(r2);
  EXPECT_EQ(plat::GetField(g.m_Header.m_Date), TodayDateText());
}

// Whole records move, so each cover stays one above its position (-1 keeps 0), while the indexes
// are renumbered from 0 in the new order.
TEST(QrFile, SortTestsByPosition) {
  CQrLineData line;
  for (int p : {30, -1, 10, 20}) {
    CQrTestData t;
    t.m_Position = static_cast<std::int16_t>(p);
    t.m_Cover = static_cast<std::int16_t>(p + 1);
    line.m_Tests.push_back(t);
  }
  line.m_TestCount = 4;
  line.SortTestsByPosition();
  std::vector<int> positions, indexes, covers;
  for (const CQrTestData& t : line.m_Tests) {
    positions.push_back(t.m_Position);
    indexes.push_back(t.m_Index);
    covers.push_back(t.m_Cover);
  }
  EXPECT_EQ(positions, (std::vector<int>{10, 20, 30, -1}));  // -1 is 65535 unsigned: last
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(covers, (std::vector<int>{11, 21, 31, 0}));
}

TEST(QrFile, FillSignalGaps) {
  CQrUnitInfo u;
  u.m_StatX.m_Diameter = 20;
  u.m_LookupMode = 0;
  CQrLineData line;
  // Zeros are gaps, filled in equal steps between their neighbours: from 100 to 400 over three
  // steps gives 200 and 300. Halfway between 400 and 557383 is 278891.5, cut to 278891.
  for (int s : {100, 0, 0, 400, 0, 557383, 0}) {
    CQrSignalData d;
    d.m_Signal = s;
    line.m_Signals.push_back(d);
  }
  line.m_SignalCount = 7;
  u.m_Lines.push_back(line);
  u.FillSignalGaps();
  std::vector<int> signals;
  for (const CQrSignalData& d : u.m_Lines[0].m_Signals) signals.push_back(d.m_Signal);
  // the last sample is never changed; the gap before 557383 is filled halfway
  EXPECT_EQ(signals, (std::vector<int>{100, 200, 300, 400, 278891, 557383, 0}));
  // A filled sample also gets a cover, looked up with the unit's m_StatX diameter and its lookup
  // mode.
  EXPECT_EQ(u.m_Lines[0].m_Signals[4].m_Cover, LookupRebarTable(278891, 20, 0));
}

// Signals fall as depth grows, and the lookup picks the nearest entry, taking the first of equal
// ones. In the small range the entry number is the depth up to 60, then each entry counts for two:
// entry 74 gives 2 x 74 - 60 = 88, and the last, 79, gives 98.
TEST(RebarTable, Lookup) {
  struct Case {
    int signal, diameter, mode, depth;
  } cases[] = {
      {38961, 20, 0, 60},
      {557383, 20, 0, 30},
      {69664, 20, 1, 100},
      {34000, 20, 0, 62},    // between entries 60 and 61, nearer 61: 2 x 61 - 60
      {8448572, 20, 0, 0},   // the plateau: the first entry with the value
      {5996, 20, 0, 88},     // the floor: its first entry (74)
      {8050113, 20, 0, 7},
      {8304065, 20, 1, 0},
      {8081243, 20, 1, 17},
      {11632, 20, 1, 164},   // entry 132
      {9000000, 20, 0, 0},   // stronger than saturation: the shallowest depth
      {1000, 20, 0, 98},     // weaker than the last entry: the deepest depth of the range
      {-5, 20, 1, 180},
      {8305376, 6, 0, 0},
      {7498136, 6, 0, 4},
      {6547700, 6, 0, 5},
      {1000000, 20, 5, LookupRebarTable(1000000, 20, 1)},  // any mode but 0 is the large range
      {500000, 400, 0, 0},   // no key within 100 mm: no row
  };
  for (const Case& c : cases)
    EXPECT_EQ(LookupRebarTable(c.signal, c.diameter, c.mode), c.depth) << c.signal << " " << c.diameter;
  // nearest rows: 24 -> 25, 23 -> 22, 21 -> 20 (a tie goes to the smaller key), 51 -> 50
  const int s = 300000;
  EXPECT_EQ(LookupRebarTable(s, 24, 0), LookupRebarTable(s, 25, 0));
  EXPECT_EQ(LookupRebarTable(s, 23, 0), LookupRebarTable(s, 22, 0));
  // 21 is equally far from the keys 20 and 22.
  EXPECT_EQ(LookupRebarTable(s, 21, 0), LookupRebarTable(s, 20, 0));
  EXPECT_EQ(LookupRebarTable(s, 51, 1), LookupRebarTable(s, 50, 1));
}

// Each row holds two falling curves, the small range from entry 0 and the large one from entry 80.
// The order is checked within each curve separately, since the second starts again at its own
// plateau.
TEST(RebarTable, CurvesKeepTheirShape) {
  for (int row = 0; row < kRebarDiameterCount; ++row) {
    const std::int32_t* r = RebarCoverTable[row];
    EXPECT_EQ(r[0], r[1]) << row;  // a saturation plateau first
    EXPECT_EQ(r[80], r[81]) << row;
    for (int j = 1; j < kRebarSmallCount; ++j) ASSERT_LE(r[j], r[j - 1]) << row << " " << j;
    for (int j = 81; j < kRebarSmallCount + kRebarLargeCount; ++j) ASSERT_LE(r[j], r[j - 1]) << row << " " << j;
    EXPECT_EQ(r[220], 0) << row;
  }
}
