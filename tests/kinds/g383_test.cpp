// The G383's header and records into a rebar data file.
#include <gtest/gtest.h>

#include "KindTestSupport.h"
#include "g383/G383Kind.h"
#include "g383/G383Parser.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

using plat::G;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A record of kind k: name codes 10 11 12 (type flag set), diameters 16/25
// and 12/30, date 15.01.14, then `items`; FF FF closes kinds 0 and 1.
Bytes Record(int kind, const Bytes& items) {
  Bytes r(kind <= 1 ? 17 : 19, 0);
  r[2] = 0x80 | 10;
  r[3] = 11;
  r[4] = 12;
  r[5] = r[6] = r[7] = 99;
  r[8] = 16;
  r[9] = 25;
  if (kind >= 2) {
    r[10] = 12;
    r[11] = 30;
  }
  const std::size_t p = kind == 2 ? 13 : 11;
  r[p + 3] = 0x15;
  r[p + 4] = 0x01;
  r[p + 5] = 0x14;
  r.insert(r.end(), items.begin(), items.end());
  if (kind <= 1) r.insert(r.end(), {0xFF, 0xFF});
  return r;
}

// The stream of records of these kinds and items, each with its entry.
Bytes Stream(const std::vector<std::pair<int, Bytes>>& records) {
  Bytes entries, data;
  for (const auto& [kind, items] : records) {
    const Bytes r = Record(kind, items);
    entries.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    entries.push_back(static_cast<std::uint8_t>(data.size()));
    entries.push_back(static_cast<std::uint8_t>(kind << 6 | r.size() >> 8));
    entries.push_back(static_cast<std::uint8_t>(r.size()));
    data.insert(data.end(), r.begin(), r.end());
  }
  Bytes s = {static_cast<std::uint8_t>(records.size() >> 8), static_cast<std::uint8_t>(records.size()),
             static_cast<std::uint8_t>(data.size() >> 8), static_cast<std::uint8_t>(data.size())};
  s.insert(s.end(), entries.begin(), entries.end());
  s.insert(s.end(), data.begin(), data.end());
  s.back() = 0xFF;  // as the capture keeps the last data byte
  return s;
}

CQrFile Build(const Bytes& s) {
  CQrFile f;
  EXPECT_TRUE(BuildG383File(s, f));
  return f;
}

std::vector<int> Covers(const CQrLineData& l) {
  std::vector<int> v;
  for (const CQrTestData& t : l.m_Tests) v.push_back(t.m_Cover);
  return v;
}

}  // namespace

TEST(G383Stream, EntriesAndUnitFields) {
  // entry 00 00 45 20: offset 0, kind 1, a record of 1312 bytes that fills the data part
  Bytes s = {0x00, 0x01, 0x05, 0x20, 0x00, 0x00, 0x45, 0x20};
  const Bytes rec = Record(1, Bytes(1312 - 19, 0x21));
  s.insert(s.end(), rec.begin(), rec.end());
  const CQrFile f = Build(s);
  EXPECT_EQ(plat::GetField(f.m_Header.m_Version), kQrVersion3);
  EXPECT_EQ(plat::GetField(f.m_Header.m_Model), "QMT-G383");
  ASSERT_EQ(f.m_Units.size(), 1u);
  const CQrUnitInfo& u = f.m_Units[0];
  EXPECT_EQ(u.m_Kind, 1);
  EXPECT_EQ(u.m_Type, 2);
  EXPECT_EQ(plat::GetField(u.m_Name), "ABC");
  EXPECT_EQ(plat::GetField(u.m_Label), "");
  EXPECT_EQ(plat::GetField(u.m_Date), G("2014年01月15日"));
  EXPECT_EQ(plat::GetField(u.m_Date2), G("2013年12月15日"));  // a month earlier: December of the year before
  EXPECT_EQ(u.m_Value3, 1);
  EXPECT_EQ(u.m_LookupMode, 0);
  EXPECT_EQ(u.m_StatX.m_Value1, 100);
  EXPECT_EQ(u.m_StatX.m_Diameter, 16);
  EXPECT_EQ(u.m_StatX.m_Value2, 25);
  EXPECT_EQ(u.m_StatY.m_Value1, 0);
  EXPECT_EQ(u.m_StatX.m_PointCount, (1312 - 19) / 3);
  EXPECT_EQ(u.m_Lines[0].m_Tests[0].m_Position, 0x2121);
  // entry 00 10 45 20: the same record at offset 16, behind 16 bytes of no unit
  Bytes shifted = {0x00, 0x01, 0x05, 0x30, 0x00, 0x10, 0x45, 0x20};
  shifted.resize(shifted.size() + 16, 0);
  shifted.insert(shifted.end(), rec.begin(), rec.end());
  CQrFile none;
  EXPECT_FALSE(BuildG383File(shifted, none));
}

TEST(G383Stream, ItemsOfTheFourKinds) {
  const CQrFile f = Build(Stream({
      {0, {0x1E, 0xFE, 0x05, 0x20, 0x22}},
      {1, {0x1E, 0x01, 0x00, 0x28, 0x02, 0x00}},
      {2, {0xFD, 0xFD, 30, 0, 100, 31, 0, 200, 0xFC, 0xFC, 40, 1, 44, 0xFF, 0xFF}},
      {3, {0xFC, 0xFC, 50, 0, 10, 0xFD, 0xFD, 51, 0, 20, 0xFD, 0xFD, 52, 0, 30, 0xFF, 0xFF}},
  }));
  ASSERT_EQ(f.m_Units.size(), 4u);
  EXPECT_EQ(f.m_Header.m_UnitCount, 4);
  // kind 0: single covers, and FE with an extra value
  const CQrLineData& k0 = f.m_Units[0].m_Lines.at(0);
  EXPECT_EQ(Covers(k0), (std::vector<int>{30, 32, 34}));
  EXPECT_EQ(k0.m_Tests[1].m_Value4, 5);
  EXPECT_EQ(k0.m_Tests[1].m_Index, 1);
  EXPECT_EQ(k0.m_Tests[0].m_Position, 0);
  EXPECT_EQ(f.m_Units[0].m_StatX.m_PointCount, 3);
  EXPECT_EQ(f.m_Units[0].m_StatY.m_Diameter, 0);
  // kind 1: cover and position
  const CQrLineData& k1 = f.m_Units[1].m_Lines.at(0);
  EXPECT_EQ(Covers(k1), (std::vector<int>{30, 40}));
  EXPECT_EQ(k1.m_Tests[1].m_Position, 512);
  // kind 2: X01 of two points, Y01 of one
  const CQrUnitInfo& k2 = f.m_Units[2];
  EXPECT_EQ(k2.m_LineCount, 2);
  ASSERT_EQ(k2.m_Lines.size(), 2u);
  EXPECT_EQ(plat::GetField(k2.m_Lines[0].m_Name), "X01");
  EXPECT_EQ(k2.m_Lines[0].m_Direction, 0);
  EXPECT_EQ(k2.m_Lines[0].m_TestCount, 2);
  EXPECT_EQ(plat::GetField(k2.m_Lines[1].m_Name), "Y01");
  EXPECT_EQ(k2.m_Lines[1].m_Direction, 1);
  EXPECT_EQ(k2.m_Lines[1].m_Tests[0].m_Index, 0);
  EXPECT_EQ(k2.m_StatY.m_Value1, 100);
  EXPECT_EQ(k2.m_StatY.m_Diameter, 12);
  EXPECT_EQ(k2.m_StatX.m_PointCount, 0);
  EXPECT_EQ(plat::GetField(k2.m_Date), G("2014年01月15日"));  // date at 16-18 for kind 2
  // kind 3: Y01, X01, X02
  const CQrUnitInfo& k3 = f.m_Units[3];
  ASSERT_EQ(k3.m_Lines.size(), 3u);
  EXPECT_EQ(plat::GetField(k3.m_Lines[0].m_Name), "Y01");
  EXPECT_EQ(plat::GetField(k3.m_Lines[2].m_Name), "X02");
  EXPECT_EQ(k3.m_Lines[2].m_Tests[0].m_Cover, 52);
}

TEST(G383Stream, TheStreamIsReadWhole) {
  // a unit without a line is left out; the others are kept
  const Bytes good = Stream({{1, {0x1E, 0x01, 0x00}}, {0, {0x1F}}, {2, {0xFF, 0xFF}}});
  const CQrFile f = Build(good);
  ASSERT_EQ(f.m_Units.size(), 2u);
  EXPECT_EQ(f.m_Header.m_UnitCount, 2);
  EXPECT_EQ(f.m_Header.m_UnitTotal, 2);
  // Any byte that belongs to no whole record refuses the whole stream.
  const std::size_t entry2 = 4 + 2 * 4, record1 = 4 + 3 * 4 + 22;
  auto changed = [&](std::size_t at, std::uint8_t v) {
    Bytes s = good;
    s[at] = v;
    return s;
  };
  std::vector<kindtest::Refusal> refused = {
      {"a record running past the data part", changed(entry2 + 3, 0xFF)},
      {"records overlapping", changed(entry2 + 1, good[entry2 + 1] - 1)},
      {"a record not closed by FF FF", changed(record1 - 2, 0x00)},
      {"a kind 0 item running into the close", changed(record1 + 17, 0xFE)},
      {"kind 1 items that do not end at the close", Stream({{1, {0x1E, 0x01, 0x00, 0x07}}})},
      {"a kind 2 record without a marker first", Stream({{2, {30, 0, 100, 0xFD, 0xFD, 31, 0, 200, 0xFF, 0xFF}}})},
      {"no entry", {0x00, 0x00, 0x00, 0x00}},
      {"one byte", {0x00}},
  };
  for (kindtest::Refusal& r : kindtest::WrongLengths(good)) refused.push_back(std::move(r));
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    CQrFile none;
    EXPECT_FALSE(BuildG383File(r.stream, none));
    EXPECT_TRUE(none.m_Units.empty());
  }
  // nothing left: refused
  CQrFile none;
  EXPECT_FALSE(BuildG383File(Stream({{2, {0xFF, 0xFF}}}), none));
}

TEST(G383Converter, WritesTheRebarFile) {
  kindtest::ConverterFolder dir("g383_kind");
  const Bytes s = Stream({{1, {0x1E, 0x01, 0x00}}});
  auto converter = g383::MakeConverter();
  converter->Take(s.data(), s.size());
  ASSERT_TRUE(dir.Save(*converter, dir.Path("scan.QRW")));
  const std::string bytes = plat::ReadFileBytes(dir.Path("scan.QRW"));
  EXPECT_EQ(bytes.substr(0, 13), std::string("QMTREBAR4.00\0", 13));
  // code 3: units of 382 bytes before their statistics of 44, line heads of 14
  EXPECT_EQ(bytes.size(), 1446u + 382 + 2 * 44 + 14 + 24);
  auto none = g383::MakeConverter();
  EXPECT_FALSE(dir.Save(*none, dir.Path("none.QRW")));
  // bytes whose units cannot be read
  auto cut = g383::MakeConverter();
  cut->Take(s.data(), s.size() - 1);
  EXPECT_FALSE(dir.Save(*cut, dir.Path("none.QRW")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none.QRW")));
  EXPECT_EQ(dir.Messages(), (std::vector<std::string>{"数据文件中没有数据！", "与设备通信失败！"}));
}
