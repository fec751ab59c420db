// The J742's units into a corrosion data file.
#include <algorithm>
#include <gtest/gtest.h>

#include "KindTestSupport.h"
#include "j742/J742Kind.h"
#include "j742/J742Parser.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

using Bytes = std::vector<std::uint8_t>;
using kindtest::PutBe16;

namespace {

// u units with these steps and readings i - 100 (point i); as the capture
// keeps it, without the stream's last byte.
Bytes Stream(int units, std::uint8_t stepX, std::uint8_t stepY) {
  Bytes b(8 + 480 * units, 0);
  PutBe16(b, 0, static_cast<unsigned>(units));
  b[2] = 0x01;  // header values 300 and -200
  b[3] = 0x2C;
  b[4] = 0xFF;
  b[5] = 0x38;
  for (int h = 0; h < units; ++h) {
    const std::size_t r = 8 + 480 * h;
    PutBe16(b, r, static_cast<unsigned>(1000 + h));
    b[r + 2] = stepX;
    b[r + 3] = stepY;
    for (int i = 0; i < 234; ++i) PutBe16(b, r + 6 + 2 * i, static_cast<std::uint16_t>(i - 100));
  }
  b.pop_back();
  return b;
}

}  // namespace

TEST(J742Stream, PointsOfTheGrid) {
  CXSFile f;
  ASSERT_TRUE(BuildCorrosionFile(Stream(2, 20, 30), f));
  EXPECT_EQ(plat::GetField(f.m_Header.m_Version), "QMTREBAR3.00");
  EXPECT_EQ(f.m_Header.m_UnitCount, 2);
  EXPECT_EQ(f.m_Header.m_UnitTotal, 2);
  EXPECT_EQ(f.m_Header.m_Int3, 300);
  EXPECT_EQ(f.m_Header.m_Int2, -200);
  EXPECT_EQ(f.m_Header.m_Int1, 0);
  ASSERT_EQ(f.m_Units.size(), 2u);
  const CXSUnitInfo& u = f.m_Units[1];
  EXPECT_EQ(u.m_Number, 1001);
  EXPECT_EQ(u.m_Flag, 1);
  EXPECT_EQ(u.m_PointCount, 234);
  EXPECT_EQ(u.m_StepX, 20);
  EXPECT_EQ(u.m_StepY, 30);
  EXPECT_EQ(plat::GetField(u.m_Name), "");
  EXPECT_EQ(u.m_Points[17].m_X, 340);
  EXPECT_EQ(u.m_Points[18].m_X, 0);
  EXPECT_EQ(u.m_Points[18].m_Y, 30);
  EXPECT_EQ(u.m_Points[233].m_Y, 360);
  EXPECT_EQ(u.m_Points[233].m_Index, 233);
  EXPECT_EQ(u.m_Points[0].m_Value, -100);
  EXPECT_EQ(u.m_Points[200].m_Value, 100);
  // a step byte F6 is -10
  ASSERT_TRUE(BuildCorrosionFile(Stream(1, 0xF6, 0xF6), f));
  EXPECT_EQ(f.m_Units[0].m_StepX, -10);
  EXPECT_EQ(f.m_Units[0].m_Points[17].m_X, -170);
  EXPECT_EQ(f.m_Units[0].m_Points[18].m_Y, -10);
}

TEST(J742Stream, AStreamNotReadWholeIsRefused) {
  // no unit, another length than the count says, a unit numbered 0, a byte in a place the
  // layout leaves unused (where a unit shifted by junk in front or a cut unit shows readings)
  const Bytes good = Stream(2, 20, 30);
  auto changed = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  Bytes cut = good, shifted = {0x00, 0x02};
  cut.resize(cut.size() - 10);  // the last readings are missing
  shifted.insert(shifted.end(), good.begin(), good.end() - 2);
  std::vector<kindtest::Refusal> refused = {
      {"no unit", Stream(0, 20, 30)},
      {"one byte", {0x00}},
      {"cut", cut},
      {"the head's unused bytes", changed(7, {1})},
      {"a unit numbered 0", changed(8 + 480, {0, 0})},
      {"a unit's unused bytes after its steps", changed(8 + 4, {1})},
      {"a unit's unused bytes after its readings", changed(8 + 479, {1})},
      {"the last unit's unused bytes", changed(good.size() - 1, {1})},
      {"its first two bytes in front", shifted},
  };
  for (kindtest::Refusal& r : kindtest::WrongLengths(good)) refused.push_back(std::move(r));
  for (const auto& r : refused) {
    CXSFile f;
    EXPECT_FALSE(BuildCorrosionFile(r.stream, f)) << r.what;
    EXPECT_TRUE(f.m_Units.empty()) << r.what;
  }
}

TEST(J742Converter, WritesTheCorrosionFile) {
  kindtest::ConverterFolder dir("j742_kind");
  const Bytes s = Stream(3, 20, 30);
  auto converter = j742::MakeConverter();
  converter->Take(s.data(), s.size());
  ASSERT_TRUE(dir.Save(*converter, dir.Path("c.XS")));
  EXPECT_EQ(plat::ReadFileBytes(dir.Path("c.XS")).size(), 1332u + 3 * 3782);
  CXSFile back;
  back.Load(dir.Path("c.XS"));
  EXPECT_EQ(back.m_Units.at(2).m_Points[5].m_Value, -95);
  auto none = j742::MakeConverter();
  const Bytes empty = Stream(0, 1, 1);
  none->Take(empty.data(), empty.size());
  EXPECT_FALSE(dir.Save(*none, dir.Path("none.XS")));
  // shorter than its count says: bytes that cannot be read
  auto cut = j742::MakeConverter();
  cut->Take(s.data(), s.size() - 100);
  EXPECT_FALSE(dir.Save(*cut, dir.Path("none.XS")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none.XS")));
  EXPECT_EQ(dir.Messages(), (std::vector<std::string>{"数据文件中没有数据！", "与设备通信失败！"}));
}
