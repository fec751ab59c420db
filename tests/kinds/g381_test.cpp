// The G381/G382's units into a text report and a rebar data file.
#include <cstring>
#include <gtest/gtest.h>

#include "KindTestSupport.h"
#include "g381/G381Kind.h"
#include "g381/G381Parser.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

using plat::G;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::vector<G381Unit> Units(const Bytes& b) {
  auto units = ParseG381Units(b);
  EXPECT_TRUE(units.has_value());
  return units.value_or(std::vector<G381Unit>{});
}

}  // namespace

TEST(G381Stream, OneUnitAndItsReport) {
  // as the capture keeps it: up to the first of the closing FE
  const std::vector<G381Unit> units = Units({0x00, 0x00, 0x07, 0x03, 0x19, 0x1B, 0x1C, 0xFF, 0xFF, 0xFE});
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].number, 7);
  EXPECT_EQ(units[0].diameter, 12);
  EXPECT_EQ(units[0].covers, (std::vector<int>{25, 27, 28}));
  EXPECT_EQ(units[0].Largest(), 28);
  EXPECT_EQ(units[0].Smallest(), 25);
  EXPECT_EQ(units[0].Mean(), 26);
  EXPECT_EQ(G381ReportText(units), G("\r\n编号:\t7\r\n预设直径:\t12 mm\r\n数据个数:\t3\r\n最大值:\t28 mm\r\n"
                                     "最小值:\t25 mm\r\n平均值:\t26 mm\r\n保护层厚度(mm):\r\n25\t27\t28\t\r\n"));
}

TEST(G381Stream, UnitsAndValueLines) {
  Bytes b = {0x00, 0x01, 0x00, 0x0E};  // the first unit starts with the stream
  for (int i = 1; i <= 10; ++i) b.push_back(static_cast<std::uint8_t>(10 * i));
  b.insert(b.end(), {0xFF, 0xFF});
  b.insert(b.end(), {0x00, 0x00, 0x02, 0x00, 0x2A, 0xFF, 0xFF, 0xFE});  // right behind it
  const std::vector<G381Unit> units = Units(b);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].number, 256);
  EXPECT_EQ(units[0].diameter, 50);
  EXPECT_EQ(units[1].number, 2);
  EXPECT_EQ(units[1].diameter, 6);
  EXPECT_EQ(units[1].covers, std::vector<int>{42});
  const std::string report = G381ReportText(units);
  // ten values: two lines of five, then an empty line
  EXPECT_NE(report.find("10\t20\t30\t40\t50\r\n60\t70\t80\t90\t100\r\n\r\n"), std::string::npos);
  EXPECT_NE(report.find(G("\r\n编号:\t2\r\n")), std::string::npos);
  // a unit without values ends the list; what follows it is still read
  EXPECT_TRUE(Units({0x00, 0x00, 0x05, 0x03, 0xFF, 0xFF, 0xFE}).empty());
  EXPECT_EQ(Units({0x00, 0x00, 0x05, 0x03, 0x20, 0xFF, 0xFF, 0x00, 0x00, 0x06, 0x03, 0xFF, 0xFF, 0x00, 0x00, 0x07,
                   0x01, 0x21, 0xFF, 0xFF, 0xFE})
                .size(),
            1u);
  EXPECT_TRUE(Units({0xFE}).empty());  // an instrument without units sends the end mark alone
}

TEST(G381Stream, AByteOfNoUnitRefusesTheStream) {
  // The units are read whole from the stream's first byte: junk in front of them, a cut
  // unit or the tail of an earlier stream leave bytes of no unit, or make a unit of junk
  // (its number from the junk, the real unit's start, number and code taken as covers).
  const Bytes unit = {0x00, 0x00, 0x01, 0x03, 0x19, 0x1B, 0xFF, 0xFF, 0xFE};
  ASSERT_EQ(Units(unit).size(), 1u);
  auto before = [&](const Bytes& junk) {
    Bytes b = junk;
    b.insert(b.end(), unit.begin(), unit.end());
    return b;
  };
  const kindtest::Refusal refused[] = {
      {"junk in front", before({0x32, 0xA9, 0x05})},
      {"a zero in front: unit number 0", before({0x00})},
      {"two zeros in front", before({0x00, 0x00})},
      {"FF FF in front", before({0xFF, 0xFF})},
      {"a cut unit in front: a cover of 0", before({0x00, 0x00, 0x01, 0x03, 0x19})},
      {"junk and the end mark", {0x05, 0xFE}},
      {"bytes between the units", {0x00, 0x00, 0x01, 0x03, 0x19, 0xFF, 0xFF, 0x33, 0x00, 0x00, 0x02, 0x03, 0x19, 0xFF,
                                   0xFF, 0xFE}},
      {"a diameter code past the table", {0x00, 0x00, 0x01, 0x0F, 0x19, 0xFF, 0xFF, 0xFE}},
      {"a unit not closed", {0x00, 0x00, 0x05, 0x03, 0x20, 0x21, 0x22, 0xFE}},
      {"the head of a unit alone", {0x00, 0x00, 0x05, 0x03, 0xFE}},
      {"a unit cut before the end mark", {0x00, 0x00, 0x05, 0x03, 0x20, 0xFF, 0xFF, 0x00, 0x00, 0x06, 0x01, 0x30, 0xFE}},
      {"no end mark", {0x00, 0x00, 0x01, 0x03, 0x19, 0xFF, 0xFF}},
  };
  for (const auto& r : refused) EXPECT_FALSE(ParseG381Units(r.stream).has_value()) << r.what;
  // through the converter: MSG_27 and no file
  kindtest::ConverterFolder dir("g381_junk");
  const Bytes b = before({0x32, 0xA9});
  auto converter = g381::MakeConverter();
  converter->Take(b.data(), b.size());
  const kinds::SaveResult r = dir.Save(*converter, dir.Path("site.TXT"));
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.writeFailed);
  EXPECT_EQ(dir.Messages(), std::vector<std::string>{"与设备通信失败！"});
  EXPECT_FALSE(std::filesystem::exists(dir.Path("site.TXT")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("site.QRW")));
}

TEST(G381Converter, ReportAndRebarFileBesideIt) {
  kindtest::ConverterFolder dir("g381_kind");
  const Bytes stream = {0x00, 0x00, 0x07, 0x03, 0x19, 0x1B, 0x1C, 0xFF, 0xFF, 0xFE};
  auto converter = g381::MakeConverter();
  converter->Take(stream.data(), stream.size());
  const std::string report = dir.Path("site.TXT");
  ASSERT_TRUE(dir.Save(*converter, report));
  EXPECT_EQ(g381::RebarFilePath(report), dir.Path("site.QRW"));
  EXPECT_EQ(plat::ReadFileBytes(report), G381ReportText(Units(stream)));
  // the rebar file: empty version text, so the code-0 layout
  const std::string bytes = plat::ReadFileBytes(dir.Path("site.QRW"));
  EXPECT_EQ(bytes.size(), 1446u + 104 + 2 * 44 + 14 + 3 * 24);
  CQrFile back;
  back.Load(dir.Path("site.QRW"));
  EXPECT_EQ(plat::GetField(back.m_Header.m_Version), "");
  ASSERT_EQ(back.m_Units.size(), 1u);
  const CQrUnitInfo& u = back.m_Units[0];
  EXPECT_EQ(plat::GetField(u.m_Name), "Unit7");
  EXPECT_EQ(u.m_Value3, 1);
  EXPECT_EQ(u.m_StatX.m_Diameter, 12);
  EXPECT_EQ(u.m_StatX.m_Maximum, 28);
  EXPECT_EQ(u.m_StatX.m_Minimum, 25);
  EXPECT_EQ(u.m_StatX.m_Average, 26.0f);
  EXPECT_EQ(u.m_StatX.m_Value2, 26);
  ASSERT_EQ(u.m_Lines.size(), 1u);
  EXPECT_EQ(plat::GetField(u.m_Lines[0].m_Name), "X01");
  ASSERT_EQ(u.m_Lines[0].m_Tests.size(), 3u);
  EXPECT_EQ(u.m_Lines[0].m_Tests[2].m_Index, 2);
  EXPECT_EQ(u.m_Lines[0].m_Tests[2].m_Cover, 28);
  EXPECT_EQ(u.m_Lines[0].m_Tests[2].m_Position, -1);
  EXPECT_EQ(u.m_Lines[0].m_Tests[2].m_Value4, -1);
  EXPECT_TRUE(dir.Messages().empty());

  // no unit: MSG_16 and no file; a unit that is not closed (bytes that cannot be read): MSG_27
  auto none = g381::MakeConverter();
  const Bytes empty = {0x00, 0x00, 0x05, 0x03, 0xFF, 0xFF, 0xFE};  // a unit without values
  none->Take(empty.data(), empty.size());
  kinds::SaveResult r = dir.Save(*none, dir.Path("none.TXT"));
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.writeFailed);
  auto damaged = g381::MakeConverter();
  const Bytes open = {0x00, 0x00, 0x01, 0x02, 0x20, 0x21, 0xFE};
  damaged->Take(open.data(), open.size());
  r = dir.Save(*damaged, dir.Path("none.TXT"));
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.writeFailed);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none.TXT")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none.QRW")));
  // a report that cannot be written: MSG_8 with the file and the cause
  r = dir.Save(*converter, dir.Path("no/site.TXT"));
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.writeFailed);
  EXPECT_EQ(dir.Messages(), (std::vector<std::string>{"数据文件中没有数据！", "与设备通信失败！",
                                                      "打开文件失败！\n" + dir.Path("no/site.TXT") +
                                                          ": cannot create a file in " + dir.Path("no") + ": " +
                                                          std::strerror(ENOENT)}));
  // the rebar file cannot be written (a folder of that name): MSG_9, the report stays
  std::filesystem::create_directories(dir.Path("taken.QRW"));
  r = dir.Save(*converter, dir.Path("taken.TXT"));
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.writeFailed);
  EXPECT_EQ(dir.Messages().back(),
            "打开保存文件失败！\ncannot replace " + dir.Path("taken.QRW") + ": " + std::strerror(EISDIR));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("taken.TXT")));
}
