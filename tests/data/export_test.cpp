// Text exports: the text report with its choices, the NDH layout and the two
// vendor text layouts, byte for byte (GBK, CR LF, widths counted in bytes).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/wait.h>

#include "Fixtures.h"
#include "Presented.h"
#include "TextExportChoices.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

namespace {

// The mean is passed in and not worked out from the readings: the area starting at 30 is given
// 36.4 though its sixteen readings average 37.5. Expected texts therefore show whether an export
// writes stored values or recomputes them.
TestAreaData Area(int first, float carbonation, float mean, float angle, float face, float final) {
  TestAreaData a;
  for (int i = 0; i < 16; ++i) a.m_Readings[i] = static_cast<std::int16_t>(first + i);
  a.m_Carbonation = carbonation;
  a.m_MeanRebound = mean;
  a.m_AngleCorrection = angle;
  a.m_FaceCorrection = face;
  a.m_FinalStrength = final;
  return a;
}

// A project of a valid component with two test areas and an invalid one with three.
CHTFile ExportFixture() {
  // The header's totals are set by hand and must agree with the components below: 2 + 3 = 5 areas
  // in all, of which the valid component has 2.
  CHTFile f;
  CommonInfo& h = f.m_Header;
  h.m_CompCount = 2;
  h.m_AreaTotal = 5;
  h.m_ValidCompCount = 1;
  h.m_ValidAreaCount = 2;
  plat::SetFieldUtf8(h.m_ProjectName, "滨江大桥");
  plat::SetFieldUtf8(h.m_ProjectAddress, "江滨路8号");
  plat::SetFieldUtf8(h.m_DesignUnit, "设计院");
  plat::SetFieldUtf8(h.m_BuildUnit, "一建");
  plat::SetFieldUtf8(h.m_OwnerUnit, "城建");
  plat::SetFieldUtf8(h.m_SupervisionUnit, "监理");
  plat::SetFieldUtf8(h.m_ClientUnit, "委托方");
  plat::SetFieldUtf8(h.m_TestUnit, "检测站");
  plat::SetFieldUtf8(h.m_TestUnitCertNo, "CMA-1");
  plat::SetFieldUtf8(h.m_ConsignNo, "WT-7");
  plat::SetFieldUtf8(h.m_InspectionNo, "JY-9");
  h.m_StructureType = 2;
  h.m_CorrectionMethod = 1;
  h.m_BatchMode = 1;
  // The batch standard deviation is left at its default, so the report has to drop its line.
  h.m_BatchMean = 28.5f;
  h.m_BatchMinMean = 25.3f;
  h.m_BatchMinArea = 22.4f;
  h.m_BatchEstimate = 24.1f;

  CompData a;
  a.m_Number = 1;
  plat::SetFieldUtf8(a.m_Name, "一层柱");
  plat::SetFieldUtf8(a.m_CastDate, "2003年01月01日");
  plat::SetFieldUtf8(a.m_TestDate, "2003年01月31日");
  plat::SetFieldUtf8(a.m_HammerNo, "H-01");
  a.m_Angle = -90;
  a.m_Face = 2;
  a.m_Carbonation = 1.5f;
  a.m_Mean = 30.2f;
  a.m_Min = 28.5f;
  a.m_Estimate = 27.6f;
  // The first area's corrections give 36.4 - 1.2 = 35.2 and then 35.2 + 0.5 = 35.7 in the exports.
  // The second has no depth (-1), which each layout marks in its own way.
  a.m_Areas = {Area(30, 1.5f, 36.4f, -1.2f, 0.5f, 28.5f), Area(20, -1, 27.5f, 0, 0, 28.3f)};
  a.m_AreaCount = 2;
  a.SaveOriginal();

  CompData b;
  b.m_Number = 2;
  plat::SetFieldUtf8(b.m_Name, "梁");
  b.m_DesignGrade = 25;
  plat::SetFieldUtf8(b.m_CastDate, "2003年02月01日");
  plat::SetFieldUtf8(b.m_TestDate, "2003年03月01日");
  plat::SetFieldUtf8(b.m_HammerNo, "H-02");
  b.m_Pumped = 0;
  // The text report skips this component, while the layouts written by ExportText include it.
  b.m_Valid = 0;
  b.m_Carbonation = 0.7f;
  b.m_Sd = 1.25f;
  b.m_Min = 20.1f;
  b.m_Estimate = 18.6f;
  b.m_Areas = {Area(40, 0.7f, 47.5f, 0, 0, 40.1f), Area(41, 0.5f, 48.5f, 0, 0, 41.2f),
               Area(30, 1.5f, 36.4f, -1.2f, 0.5f, 28.5f)};
  b.m_AreaCount = 3;
  // The line after this writes to m_OrigAreas[0], so the originals have to be saved first.
  b.SaveOriginal();
  // originals that differ: they are never written
  b.m_OrigAreas[0].m_Readings[0] = 99;
  // The components are copied into the file here, so changes to a or b have to come before this
  // line.
  f.m_Components = {a, b};
  return f;
}

// What a file written in text mode holds for a UTF-8 text: GBK with CR LF.
std::string TextMode(const std::string& utf8) { return plat::ToCrLf(plat::G(utf8)); }

// Runs an export against a writer in memory and returns the bytes it collected, so layouts can be
// compared without a file.
template <class F> std::string Written(F write) {
  plat::TextFileWriter out;
  write(out);
  return out.Bytes();
}

// Fills the choices by position. The list needs exactly nine values: fewer would leave elements of
// the array unset and more would run past its end.
TextExportChoices Choices(std::initializer_list<int> v) {
  std::int16_t values[9];
  int i = 0;
  for (int x : v) values[i++] = static_cast<std::int16_t>(x);
  TextExportChoices c;
  // The byte copy works only while the struct is nine 16-bit fields without padding; a field added
  // to it stops the build here.
  static_assert(sizeof c == sizeof values);
  std::memcpy(&c, values, sizeof c);
  return c;
}

}  // namespace

TEST(TextExport, ReportWithEveryChoice) {
  const CHTFile f = ExportFixture();
  // Strings are kept as UTF-8 with plain line feeds for reading; TextMode turns them into the
  // bytes that are compared.
  const std::string expected =
      "\n工程名称: 滨江大桥\n工程地址: 江滨路8号\n设计单位: 设计院\n施工单位: 一建\n建设单位: 城建\n"
      "监理单位: 监理\n委托单位: 委托方\n检测单位: 检测站\n检测单位资质证号: CMA-1\n"
      "委托日期: 2003年01月01日\n计算日期: 2003年01月01日\n委托编号: WT-7\n检验编号: JY-9\n"
      "结构类型: 剪力墙\n报告编号: Rep:001\n\n"
      "总构件数: 2\n测区总数: 5\n有效构件总数: 1\n有效测区总数: 2\n\n"
      "修正方式: 芯样修正\n规程名称: 全国规程\n修正系数: 1.000000\n"
      "处理方式: 批处理\n批处理强度平均值: 28.5\n"  // a standard deviation of 0 is left out
      "批处理各构件最小强度平均值: 25.3\n批处理所有测区最小强度值: 22.4\n"
      "批处理强度推定系数: 1.645\n批处理强度推定值: 24.1\n"
      // the invalid component is left out
      "\n"
      "构件名称: 一层柱\n"
      "构件有效性: 有效\n"
      "强度等级: C30\n"
      "浇筑日期: 2003年01月01日\n"
      "测试日期: 2003年01月31日\n"
      "测区数: 2\n"
      "测试角度: -90\n"
      "测试面类型: 底面\n"
      "混凝土类型: 泵送\n"
      "构件碳化深度平均值: 1.5\n"
      "各测区强度平均值(MPa): 30.2\n"
      "各测区强度标准差(MPa): ---\n"
      "各测区强度最小值(MPa): 28.5MPa\n"
      "构件推定强度(MPa): 27.6MPa\n"
      "测区       16个回弹值                                         碳化深度   平均回弹   角度修正后      测面修正后      测区强度  \n"
      // test areas are numbered from 1
      "1,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,1.5,36.4,35.2,35.7,28.5\n"
      "2,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,---,27.5,27.5,27.5,28.3\n";
  // Eight sections are switched on. The ninth value picks the separator of the area rows: 0 gives
  // commas, 1 spaces and 2 tabs, as the cases of the next test show.
  EXPECT_EQ(Written([&](auto& out) { f.ExportReport(out, Choices({1, 1, 1, 1, 1, 1, 1, 1, 0})); }), TextMode(expected));
}

TEST(TextExport, ReportAreaRowsByChoice) {
  const CHTFile f = ExportFixture();
  // The seventh choice adds the readings and the depth, the eighth the rebound means and the
  // strength. With only the seventh set, each row still ends with a separator; with only the
  // eighth, the area number is missing too.
  const struct {
    TextExportChoices choices;
    std::string text;
  } cases[] = {
      {Choices({0, 0, 0, 0, 0, 0, 1, 0, 2}),
      "\n"
      "构件名称: 一层柱\n"
      "测区       16个回弹值                                         碳化深度  \n"
      "1\t30\t31\t32\t33\t34\t35\t36\t37\t38\t39\t40\t41\t42\t43\t44\t45\t1.5\t\n"
      "2\t20\t21\t22\t23\t24\t25\t26\t27\t28\t29\t30\t31\t32\t33\t34\t35\t---\t\n"},
      {Choices({0, 0, 0, 0, 0, 0, 0, 1, 1}),
      "\n"
      "构件名称: 一层柱\n"
      "平均回弹   角度修正后      测面修正后      测区强度  \n"
      "36.4 35.2 35.7 28.5\n"
      "27.5 27.5 27.5 28.3\n"},
      // neither: one empty line per test area
      {Choices({0, 0, 0, 0, 0, 0, 0, 0, 1}),
      "\n"
      "构件名称: 一层柱\n"
      "\n"
      "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Written([&](auto& out) { f.ExportReport(out, c.choices); }), TextMode(c.text));

  const TextExportChoices defaults;
  // Walks the nine fields as an array from the first one, which relies on the same padding-free
  // layout that Choices asserts.
  const std::int16_t* v = &defaults.m_ProjectInfo;
  // By default the three header sections are off, the component sections are on and the separator
  // is a space.
  EXPECT_EQ(std::vector<std::int16_t>(v, v + 9), (std::vector<std::int16_t>{0, 0, 0, 1, 1, 1, 1, 1, 1}));
}

TEST(TextExport, ReportMarksStrengthsOutsideTheRange) {
  // the text report is read by people: strengths outside the header's range
  // read as the window shows them, never bare or negative; the layouts read
  // by programs keep the stored numbers
  CHTFile f = ExportFixture();
  CommonInfo& h = f.m_Header;  // range 10 to 60 MPa
  h.m_CorrectionMethod = 0;
  h.m_BatchMean = 4.2f;
  // A deviation is not a strength, so 9.18 is printed as it stands although it lies below the
  // range's lower end of 10.
  h.m_BatchSd = 9.18f;
  h.m_BatchMinMean = 8.1f;
  h.m_BatchMinArea = 6.8f;
  // A negative estimate has to read "<10.0" like any other value below the range.
  h.m_BatchEstimate = -10.9f;
  CompData& c = f.m_Components[0];
  c.m_Min = 6.8f;
  c.m_Estimate = 6.8f;
  // The two areas leave the range on opposite sides: 6.8 is to read "<10.0" and 65.3 ">60.0". The
  // component's mean of 30.2 stays inside and is printed bare.
  c.m_Areas[0].m_FinalStrength = 6.8f;
  c.m_Areas[1].m_FinalStrength = 65.3f;
  const std::string report = Written([&](auto& out) { f.ExportReport(out, Choices({0, 0, 1, 0, 0, 1, 0, 1, 1})); });
  EXPECT_EQ(report, TextMode("处理方式: 批处理\n批处理强度平均值: <10.0\n批处理强度标准差: 9.18\n"
                             "批处理各构件最小强度平均值: <10.0\n批处理所有测区最小强度值: <10.0\n"
                             "批处理强度推定系数: 1.645\n批处理强度推定值: <10.0\n"
                             "\n构件名称: 一层柱\n"
                             "构件碳化深度平均值: 1.5\n各测区强度平均值(MPa): 30.2\n各测区强度标准差(MPa): ---\n"
                             "各测区强度最小值(MPa): <10.0MPa\n构件推定强度(MPa): <10.0MPa\n"
                             "平均回弹   角度修正后      测面修正后      测区强度  \n"
                             "36.4 35.2 35.7 <10.0\n"
                             "27.5 27.5 27.5 >60.0\n"));
  // a range of another curve: 15 to 60 MPa
  h.m_StrengthLow = 150;
  // The limit is stored in tenths, so 150 means 15.0 MPa. 14.9 lies below it but above the earlier
  // limit of 10, which shows that the mark follows the header and not a fixed number.
  c.m_Estimate = 14.9f;
  EXPECT_NE(Written([&](auto& out) { f.ExportReport(out, Choices({0, 0, 0, 0, 0, 1, 0, 0, 1})); })
                .find(TextMode("构件推定强度(MPa): <15.0MPa\n")),
            std::string::npos);

  const std::string ndh = Written([&](auto& out) { f.ExportText(out, 1); });
  // 6.8 MPa is written as 68 tenths, followed by the depth of 15 tenths, each in a column six
  // characters wide.
  EXPECT_NE(ndh.find("    68    15"), std::string::npos) << ndh;
  const std::string second = Written([&](auto& out) { f.ExportText(out, 3); });
  // The same estimate that the report marks as "<15.0MPa" appears here as the stored number and
  // without a unit.
  EXPECT_NE(second.find(TextMode("构件推定强度(MPa): 14.9\n")), std::string::npos);
  EXPECT_NE(second.find(" 65.3"), std::string::npos);
}

// The first line counts the areas of both components, 2 + 3 = 5. Area numbers grow by 100 from one
// component to the next, so the second one's areas are 101 to 103. A depth of -1 is written as 0
// here, not as a mark.
TEST(TextExport, NdhLayout) {
  const CHTFile f = ExportFixture();
  // tenths as the window shows the values: 28.3 and 40.1, stored as the floats just below them, give 283 and 401
  const std::string expected =
      "5\n"
      "    1    30    31    32    33    34    35    36    37    38    39    40    41    42    43    44    45   364   285    15     2   -90     1\n"
      "    2    20    21    22    23    24    25    26    27    28    29    30    31    32    33    34    35   275   283     0     2   -90     1\n"
      "  101    40    41    42    43    44    45    46    47    48    49    50    51    52    53    54    55   475   401     7     0     0     0\n"
      "  102    41    42    43    44    45    46    47    48    49    50    51    52    53    54    55    56   485   412     5     0     0     0\n"
      "  103    30    31    32    33    34    35    36    37    38    39    40    41    42    43    44    45   364   285    15     0     0     0\n";
  // After the sixteen readings come the rebound mean, the strength and the depth in tenths, then
  // the face, the angle and the pumped flag: 364, 285, 15, 2, -90, 1 for the first area.
  EXPECT_EQ(Written([&](auto& out) { f.ExportText(out, 1); }), TextMode(expected));
}

TEST(TextExport, FirstVendorLayout) {
  const CHTFile f = ExportFixture();
  // The output is turned back into UTF-8 so that the label can be searched for; its line ends stay
  // CR LF, which the search for the end of the time relies on.
  std::string text = plat::GbkToUtf8(Written([&](auto& out) { f.ExportText(out, 2); }));
  // the export time is the current local time
  const std::string label = "导入时间：\t";
  const size_t at = text.find(label) + label.size();
  const size_t end = text.find("\r\n", at);
  ASSERT_NE(end, std::string::npos);
  // The time is checked by its form and then replaced by a fixed word, so the rest of the text can
  // be compared as a whole.
  EXPECT_TRUE(std::regex_match(text.substr(at, end - at), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2})")));
  text.replace(at, end - at, "NOW");
  // Ages are counted in days: 1 to 31 January is 30, and 1 February to 1 March 2003 is 28. The
  // side face, 0 in the NDH layout, is written as 1 here, while the bottom face stays 2. Missing
  // statistics appear as 0.00 or 0.0, and only a missing area depth becomes "--".
  const std::string expected =
      "仪器编号：\tH-01\n"
      "导入时间：\tNOW\n"
      "构件总数：\t2\n"
      "\n"
      "构件:\t001\n"
      "传感器编号：\t015\n"
      "委托单位：\t委托方\t委托编号：\tWT-7\n"
      "工程名称：\t滨江大桥\n"
      "构件名称：\t一层柱\t构件编号：\t001\n"
      "检测时间：\t2003-01-31 00:00\t浇注日期：\t2003-01-01\t龄期：\t30\n"
      "砼设计等级：\tC30\n"
      "检测参数：\t-90\t2\t1\t0\n"
      "构件强度(MPa)：\t27.6\t0.00\t30.2\t28.5\n"
      "测区数：\t2\t2\n"
      "每测区弹击次数\t16\n"
      "回弹数据：\n"
      " 1\t30\t31\t32\t33\t34\t35\t36\t37\t38\t39\t40\t41\t42\t43\t44\t45\n"
      " 2\t20\t21\t22\t23\t24\t25\t26\t27\t28\t29\t30\t31\t32\t33\t34\t35\n"
      "构件碳化深度：\t15\t15\t00\n"
      "碳化深度数据：\t01\n"
      " 1\t15\n"
      " 2\t--\n"
      "\n"
      "构件:\t002\n"
      "传感器编号：\t015\n"
      "委托单位：\t委托方\t委托编号：\tWT-7\n"
      "工程名称：\t滨江大桥\n"
      "构件名称：\t梁\t构件编号：\t002\n"
      "检测时间：\t2003-03-01 00:00\t浇注日期：\t2003-02-01\t龄期：\t28\n"
      "砼设计等级：\tC25\n"
      "检测参数：\t0\t1\t0\t0\n"
      "构件强度(MPa)：\t18.6\t1.25\t0.0\t20.1\n"
      "测区数：\t3\t3\n"
      "每测区弹击次数\t16\n"
      "回弹数据：\n"
      " 1\t40\t41\t42\t43\t44\t45\t46\t47\t48\t49\t50\t51\t52\t53\t54\t55\n"
      " 2\t41\t42\t43\t44\t45\t46\t47\t48\t49\t50\t51\t52\t53\t54\t55\t56\n"
      " 3\t30\t31\t32\t33\t34\t35\t36\t37\t38\t39\t40\t41\t42\t43\t44\t45\n"
      "构件碳化深度：\t07\t15\t00\n"
      "碳化深度数据：\t01\n"
      " 1\t 7\n"
      " 2\t 5\n"
      " 3\t15\n"
      "\n"
      "\n"
      "批量总数：\t0\n";
  EXPECT_EQ(text, plat::ToCrLf(expected));
}

TEST(TextExport, SecondVendorLayout) {
  const CHTFile f = ExportFixture();
  // Both components are written, without a line on their validity. A mean or a deviation of 0
  // reads "---", so the beam, which has no mean set, shows the mark where the first vendor layout
  // prints 0.0.
  const std::string expected =
      "\n"
      "构件名称: 一层柱\n"
      "强度等级: C30\n"
      "测区数: 2\n"
      "测试角度: -90\n"
      "测试面类型: 底面\n"
      "构件碳化深度平均值: 1.5\n"
      "各测区强度平均值(MPa): 30.2\n"
      "各测区强度标准差(MPa): ---\n"
      "各测区强度最小值(MPa): 28.5\n"
      "构件推定强度(MPa): 27.6\n"
      "测区       16个回弹值                                         碳化(mm)        平均回弹   角度修正后      测面修正后      测区强度  \n"
      "1 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 1.5 36.4 35.2 35.7 28.5\n"
      "2 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 --- 27.5 27.5 27.5 28.3\n"
      "\n"
      "构件名称: 梁\n"
      "强度等级: C25\n"
      "测区数: 3\n"
      "测试角度: 0\n"
      "测试面类型: 侧面\n"
      "构件碳化深度平均值: 0.7\n"
      "各测区强度平均值(MPa): ---\n"
      "各测区强度标准差(MPa): 1.25\n"
      "各测区强度最小值(MPa): 20.1\n"
      "构件推定强度(MPa): 18.6\n"
      "测区       16个回弹值                                         碳化(mm)        平均回弹   角度修正后      测面修正后      测区强度  \n"
      "1 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 0.7 47.5 47.5 47.5 40.1\n"
      "2 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 0.5 48.5 48.5 48.5 41.2\n"
      "3 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 1.5 36.4 35.2 35.7 28.5\n";
  EXPECT_EQ(Written([&](auto& out) { f.ExportText(out, 3); }), TextMode(expected));
}

TEST(TextExport, HeaderSectionsBySettings) {
  // the project section names the structure type (type 5 by its own text)
  const std::pair<std::int16_t, std::string> structures[] = {
      {0, "砖混"}, {1, "框架"}, {3, "框架-剪力墙"}, {4, "筒体"}, {5, "钢结构"}, {9, ""},
  };
  for (const auto& [type, name] : structures) {
    CommonInfo h;
    h.m_StructureType = type;
    // The free text is set for every type, so the cases also show that only type 5 uses it; the
    // unknown type 9 must give an empty name.
    plat::SetFieldUtf8(h.m_StructureText, "钢结构");
    const std::string text =
        Written([&](auto& out) { h.ExportText(out, HeaderSection::ProjectInfo, present::FileTally(h, {}).Finish()); });
    // The line end is part of the search text. Without it, "框架" of type 1 would also be found in
    // type 3's "框架-剪力墙".
    EXPECT_NE(text.find(TextMode("结构类型: " + name + "\n")), std::string::npos) << type;
  }

  struct Case {
    HeaderSection section;
    // Together with the curve's name these decide which correction is printed. With useAmount 0,
    // the Jiangsu and Guizhou curves show the amount with two decimals (1.23) and the port curve
    // shows the factor; with useAmount 1, the Beijing curve shows the amount with six decimals
    // (1.234000).
    std::int16_t method, useAmount;
    const char* curve;
    std::string line;  // a line the section must hold
  } cases[] = {
      {HeaderSection::CalcParams, 0, 0, "江苏规程", "修正方式: 无修正\n规程名称: 江苏规程\n"},
      {HeaderSection::CalcParams, 1, 0, "江苏规程", "修正方式: 芯样修正\n规程名称: 江苏规程\n修正量: 1.23\n"},
      {HeaderSection::CalcParams, 1, 0, "贵州泵送", "修正量: 1.23\n"},
      {HeaderSection::CalcParams, 2, 1, "北京规程", "修正方式: 同条件试块修正\n规程名称: 北京规程\n修正量: 1.234000\n"},
      {HeaderSection::CalcParams, 1, 0, "港口规程", "修正系数: 0.950000\n"},
      {HeaderSection::BatchResult, 0, 0, "全国规程", "处理方式: 单件处理\n"},
  };
  for (const Case& c : cases) {
    CommonInfo h;
    h.m_CorrectionMethod = c.method;
    h.m_UseAmount = c.useAmount;
    // The amount and the factor are both set, to different values, so the printed line shows which
    // of them was chosen.
    h.m_CorrectionAmount = 1.234f;
    h.m_CorrectionFactor = 0.95f;
    plat::SetFieldUtf8(h.m_CurveName, c.curve);
    h.m_BatchMode = 0;
    const std::string text = Written([&](auto& out) { h.ExportText(out, c.section, present::FileTally(h, {}).Finish()); });
    EXPECT_NE(text.find(TextMode(c.line)), std::string::npos) << c.line;
    // Without a correction the section ends after the curve's name, so the whole text is compared;
    // a mere search would miss an extra amount or factor line.
    if (c.section == HeaderSection::CalcParams && c.method == 0) EXPECT_EQ(text, TextMode(c.line));
    if (c.section == HeaderSection::BatchResult) EXPECT_EQ(text, TextMode(c.line));
  }
}

TEST(TextExport, FileWithoutComponents) {
  CHTFile f;
  // Without components each layout is empty: the NDH layout does not even write its first line
  // with a count of 0.
  for (int mode = 1; mode <= 3; ++mode) EXPECT_EQ(Written([&](auto& out) { f.ExportText(out, mode); }), "") << mode;
  const std::string report = Written([&](auto& out) { f.ExportReport(out, Choices({0, 0, 1, 1, 1, 1, 1, 1, 1})); });
  // The component choices are on but have nothing to print, so only the batch section remains, in
  // its form for single processing.
  EXPECT_EQ(report, TextMode("处理方式: 单件处理\n"));
}

TEST(TextExport, HtdtoolWritesEveryLayout) {
  CHTFile f = ExportFixture();
  const std::string in = TempFolder() + "/export.HTD";
  f.Store(in);
  CHTFile loaded;
  // The expected texts come from the file as loaded again, because the tool also starts from the
  // stored file; a value changed by storing would then affect both sides alike.
  loaded.Load(in);
  const struct {
    const char* mode;
    // The report is expected with default choices, since the command line below passes none.
    std::string text;
  } cases[] = {
      {"report", Written([&](auto& out) { loaded.ExportReport(out, TextExportChoices {}); })},
      {"ndh", Written([&](auto& out) { loaded.ExportText(out, 1); })},
      {"text2", Written([&](auto& out) { loaded.ExportText(out, 3); })},
  };
  for (const auto& c : cases) {
    const std::string out = TempFolder() + "/export-" + c.mode + ".txt";
    const std::string cmd = std::string(SUITE_DIR) + "/Tools/htdtool export " + c.mode + " " + in + " " + out;
    // The tool's exit status must be 0 before its output is compared; stopping here avoids reading
    // a file that was not written.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << c.mode;
    EXPECT_EQ(plat::ReadFileBytes(out), c.text) << c.mode;
  }
  const std::string never = TempFolder() + "/never.txt";
  const std::string bad = std::string(SUITE_DIR) + "/Tools/htdtool export csv " + in + " " + never + " 2>/dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
  // The mode is valid here and the input is missing, the reverse of the run before. Both runs name
  // the same output path, so the one check after them covers both failures.
  EXPECT_NE(std::system((std::string(SUITE_DIR) + "/Tools/htdtool export ndh " + TempFolder() + "/missing.HTD " +
                         never + " 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(never));
}
