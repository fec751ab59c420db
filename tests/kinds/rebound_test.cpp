// The rebound hammer's stream into a rebound data file.
#include <array>
#include <cstring>
#include <gtest/gtest.h>

#include "KindTestSupport.h"
#include "rebound/ReboundKind.h"
#include "rebound/ReboundParser.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

using plat::G;
using Bytes = std::vector<std::uint8_t>;
using Record = std::array<std::uint8_t, 16>;

namespace {

// A stream built record by record after the hammer's 256-byte header.
struct Stream {
  Bytes b = Bytes(256, 0);
  Stream& Add(const Record& r) {
    b.insert(b.end(), r.begin(), r.end());
    return *this;
  }
  // A component with `areas` test areas of readings 30 + i and depths `depth`.
  Stream& Component(std::vector<std::uint8_t> name, int areas, int face = 0, int angle = 0, int pumped = 1,
                    std::array<std::uint8_t, 3> dmy = {0x31, 0x12, 0x15}, std::uint8_t depth = 25) {
    Record head{0xD9, 0x98, 0x01, 0x02};
    name.resize(6, 128);
    std::copy(name.begin(), name.end(), head.begin() + 4);
    head[10] = static_cast<std::uint8_t>(areas);
    head[12] = static_cast<std::uint8_t>(face);
    head[13] = static_cast<std::uint8_t>(angle);
    head[14] = static_cast<std::uint8_t>(pumped);
    Add(head);
    Record date{};
    date[11] = dmy[0];
    date[12] = dmy[1];
    date[14] = dmy[2];
    Add(date);
    for (int i = 0; i < areas; ++i) {
      Record r;
      r.fill(static_cast<std::uint8_t>(30 + i));
      Add(r);
    }
    for (int j = 0; j < (areas + 15) / 16; ++j) {
      Record c;
      c.fill(depth);
      Add(c);
    }
    return *this;
  }
};

const std::string kToday = G("2030年04月05日");

CHTFile Parse(const Bytes& b) {
  CHTFile f;
  EXPECT_TRUE(ParseReboundStream(b, kToday, f));
  return f;
}

}  // namespace

TEST(ReboundStream, ComponentFields) {
  const CHTFile f = Parse(Stream()
                              .Component({10, 11}, 2, 0, 166, 1)
                              .Component({1, 2, 3, 4, 5, 6}, 1, 1, 90, 0, {0x32, 0x01, 0x20})
                              .Component({38}, 1, 2, 226, 2, {0x01, 0x01, 0x99})
                              .b);
  ASSERT_EQ(f.m_Components.size(), 3u);
  EXPECT_EQ(f.m_Header.m_CompCount, 3);
  EXPECT_EQ(f.m_Header.m_ValidCompCount, 3);
  EXPECT_EQ(f.m_Header.m_AreaTotal, 4);
  EXPECT_EQ(f.m_Header.m_ValidAreaCount, 4);
  EXPECT_EQ(f.m_WriteVersion, 1);
  const CompData& a = f.m_Components[0];
  EXPECT_EQ(plat::GetField(a.m_Name), "AB");
  EXPECT_EQ(a.m_Number, 0x0102);
  EXPECT_EQ(plat::GetField(a.m_TestDate), G("2015年12月31日"));
  EXPECT_EQ(plat::GetField(a.m_CastDate), G("2015年12月31日"));
  EXPECT_EQ(a.m_Face, 0);
  EXPECT_EQ(a.m_Angle, -90);
  EXPECT_EQ(a.m_Pumped, 1);
  EXPECT_EQ(a.m_AreaCount, 2);
  EXPECT_EQ(a.m_DesignGrade, 30);
  EXPECT_EQ(plat::GetField(a.m_HammerModel), "QMT-H472");
  EXPECT_EQ(plat::GetField(a.m_Tester), G("张三"));
  EXPECT_EQ(plat::GetField(a.m_Code), "No use1");
  EXPECT_EQ(a.m_Carbonation, -1.0f);
  EXPECT_EQ(a.m_Valid, 1);
  EXPECT_EQ(a.m_HasOriginal, 0);
  const CompData& b = f.m_Components[1];
  EXPECT_EQ(plat::GetField(b.m_Name), "123456");
  EXPECT_EQ(b.m_Face, 2);
  EXPECT_EQ(b.m_Angle, 90);
  EXPECT_EQ(b.m_Pumped, 0);
  EXPECT_EQ(plat::GetField(b.m_TestDate), kToday);  // day 0x32
  const CompData& c = f.m_Components[2];
  EXPECT_EQ(plat::GetField(c.m_Name), "#");
  EXPECT_EQ(c.m_Face, 1);
  EXPECT_EQ(c.m_Angle, -30);
  EXPECT_EQ(c.m_Pumped, 0);
  EXPECT_EQ(plat::GetField(c.m_TestDate), kToday);  // year 0x99
  // the header of a fetched project
  EXPECT_EQ(plat::GetField(f.m_Header.m_ProjectName), G("工程名称"));
  EXPECT_EQ(plat::GetField(f.m_Header.m_BuildUnit), G("长工单位"));
  EXPECT_EQ(plat::GetField(f.m_Header.m_ConsignDate), kToday);
  EXPECT_EQ(plat::GetField(f.m_Header.m_CurveName), G("全国规程"));
  EXPECT_EQ(plat::GetField(f.m_Header.m_StructureText), "No use3");
  EXPECT_EQ(f.m_Header.m_CoefA, 0.0f);
}

TEST(ReboundStream, ReadingsAndDepths) {
  Stream s;
  s.Component({12}, 17);
  // readings of 100 and more are none; depths above 80 are not measured
  Bytes& b = s.b;
  const std::size_t area0 = 256 + 32, carb0 = area0 + 17 * 16;
  b[area0 + 3] = 100;
  b[area0 + 4] = 120;
  b[carb0 + 0] = 85;
  b[carb0 + 1] = 80;
  b[carb0 + 16] = 7;  // the second carbonation record's first value: area 17
  const CHTFile f = Parse(b);
  const CompData& c = f.m_Components.at(0);
  ASSERT_EQ(c.m_Areas.size(), 17u);
  EXPECT_EQ(c.m_Areas[0].m_Readings[3], 0);
  EXPECT_EQ(c.m_Areas[0].m_Readings[4], 0);
  EXPECT_EQ(c.m_Areas[0].m_Readings[5], 30);
  EXPECT_EQ(c.m_Areas[16].m_Readings[0], 46);
  EXPECT_EQ(c.m_Areas[0].m_Carbonation, -1.0f);
  EXPECT_EQ(c.m_Areas[1].m_Carbonation, 8.0f);
  EXPECT_EQ(c.m_Areas[2].m_Carbonation, 2.5f);
  EXPECT_EQ(c.m_Areas[16].m_Carbonation, 0.7f);
  EXPECT_EQ(plat::GetField(c.m_Areas[0].m_Name), "No use");
}

TEST(ReboundStream, ErasedMemoryIsSkippedAnyOtherRecordRefused) {
  Stream s;
  Record erased;
  erased.fill(0xFF);
  s.Add(erased).Component({1}, 1).Add(erased).Add(erased).Component({2}, 2);
  // a component mark among the hammer's header is not a component
  s.b[16] = 0xD9;
  s.b[17] = 0x98;
  s.b[26] = 5;
  const CHTFile f = Parse(s.b);
  ASSERT_EQ(f.m_Components.size(), 2u);
  EXPECT_EQ(f.m_Header.m_CompCount, 2);
  EXPECT_EQ(f.m_Header.m_AreaTotal, 3);
  EXPECT_EQ(plat::GetField(f.m_Components[1].m_Name), "2");
  // a record that is neither a component's nor erased where a component may start
  Bytes other = s.b;
  other.insert(other.begin() + 256 + 16, 16, 0x22);
  CHTFile none;
  EXPECT_FALSE(ParseReboundStream(other, kToday, none));
  EXPECT_TRUE(none.m_Components.empty());
}

TEST(ReboundStream, StreamsWithoutAComponentOrCutInsideOneAreRefused) {
  CHTFile f;
  EXPECT_FALSE(ParseReboundStream(Bytes(256 + 64, 0x22), kToday, f));      // no D9 98
  EXPECT_FALSE(ParseReboundStream(Stream().Component({1}, 0).b, kToday, f));  // no test area
  Bytes cut = Stream().Component({1}, 3).b;
  cut.resize(cut.size() - 16);  // its carbonation record is missing
  EXPECT_FALSE(ParseReboundStream(cut, kToday, f));
  Bytes garbage(300);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37);
  EXPECT_FALSE(ParseReboundStream(garbage, kToday, f));
  EXPECT_EQ(f.m_Components.size(), 0u);  // untouched
}

TEST(ReboundConverter, WritesVersionOneOrTellsWhy) {
  kindtest::ConverterFolder dir("rebound_kind");

  const Bytes stream = Stream().Component({10, 11}, 2).Component({12}, 3).b;
  auto converter = rebound::MakeConverter();
  converter->Take(stream.data(), 100);
  converter->Take(stream.data() + 100, stream.size() - 100);
  const std::string out = dir.Path("p.HTD");
  const kinds::SaveResult saved = dir.Save(*converter, out);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.writtenPath, out);
  const std::string bytes = plat::ReadFileBytes(out);
  EXPECT_EQ(bytes.substr(0, 10), "H47305V2.0");
  // version 1: the header, then per component its body and its test areas
  EXPECT_EQ(bytes.size(), 1116u + 2 * 374 + 5 * 80);
  CHTFile back;
  back.Load(out);
  EXPECT_EQ(back.m_Components.size(), 2u);
  EXPECT_EQ(plat::GetField(back.m_Components[0].m_Name), "AB");
  EXPECT_TRUE(dir.Messages().empty());

  // Nothing to write (the header, erased memory, a component without a test area): MSG_16.
  // Bytes that cannot be read (junk before the stream, records that are neither a component's
  // nor erased, a stream cut inside a component): MSG_27. The earlier file stays either way.
  Bytes shifted(50, 0x21);
  shifted.insert(shifted.end(), stream.begin(), stream.end());
  const Bytes cut(stream.begin(), stream.end() - 16);
  Bytes shiftedByARecord(16, 0x21);
  shiftedByARecord.insert(shiftedByARecord.end(), stream.begin(), stream.end());
  const struct {
    const char* what;
    Bytes stream;
    const char* message;
  } refused[] = {
      {"the header alone", Bytes(256, 0x11), "数据文件中没有数据！"},
      {"erased memory", Stream().Add(Record{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF}).b, "数据文件中没有数据！"},
      {"no test area", Stream().Component({1}, 0).b, "数据文件中没有数据！"},
      {"junk before it", shifted, "与设备通信失败！"},
      {"records that are neither a component's nor erased", Bytes(400, 0x11), "与设备通信失败！"},
      {"a header shifted by one record", shiftedByARecord, "与设备通信失败！"},
      {"cut inside a component", cut, "与设备通信失败！"},
      {"cut inside the header", Bytes(100, 0x11), "与设备通信失败！"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    auto c = rebound::MakeConverter();
    c->Take(r.stream.data(), r.stream.size());
    const kinds::SaveResult result = dir.Save(*c, out);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.writeFailed);
    EXPECT_EQ(dir.Messages().back(), r.message);
  }
  EXPECT_EQ(dir.Messages().size(), std::size(refused));
  EXPECT_EQ(plat::ReadFileBytes(out), bytes);
  // a file that cannot be written: MSG_9 with the file and the cause
  const kinds::SaveResult notSaved = dir.Save(*converter, dir.Path("no/p.HTD"));
  EXPECT_FALSE(notSaved);
  EXPECT_TRUE(notSaved.writeFailed);
  EXPECT_EQ(dir.Messages().back(), "打开保存文件失败！\n" + dir.Path("no/p.HTD") + ": cannot create a file in " +
                                       dir.Path("no") + ": " + std::strerror(ENOENT));
}
