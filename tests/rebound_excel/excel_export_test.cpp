// The workbooks of the five formats, read back with the workbook layer's own
// reader: sheet frames, the summary and conclusion, each format's cell map.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExcelFixtures.h"
#include "archive/SafeFile.h"
#include "opc/Package.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

using office::xlsx::Workbook;
using office::xlsx::Worksheet;

namespace {

std::vector<std::string> Numbered(const char* prefix, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Cells and the texts they must hold.
using Cells = std::vector<std::pair<std::string, std::string>>;

void ExpectCells(const Worksheet& sheet, const Cells& cells) {
  for (const auto& [cell, text] : cells) EXPECT_EQ(sheet.Text(cell), text) << sheet.Name() << " " << cell;
}

}  // namespace

TEST(ExcelExport, SheetFramesAtThePageBoundaries) {
  struct Case {
    int format, n;
    std::vector<std::string> sheets;
    const char* active;
  } cases[] = {
      {1, 17, Join(Numbered("汇总表", 1), Numbered("数据表", 4)), "汇总表1"},
      {1, 18, Join(Numbered("汇总表", 2), Numbered("数据表", 4)), "汇总表1"},
      {2, 5, Join(Numbered("汇总表", 1), Numbered("数据表", 1)), "汇总表1"},
      {4, 6, Join(Numbered("汇总表", 1), Numbered("数据表", 2)), "汇总表1"},
      {4, 35, Join(Numbered("汇总表", 3), Numbered("数据表", 7)), "汇总表1"},
      {3, 5, Numbered("数据表", 1), "数据表1"},
      {3, 6, Numbered("数据表", 2), "数据表1"},
      {5, 140, Join({"封面"}, Numbered("数据表", 1)), "数据表1"},
      {5, 141, Join({"封面"}, Numbered("数据表", 2)), "数据表1"},
  };
  for (const auto& c : cases) {
    Workbook book = BuildWorkbook(MakeProject(c.n, 1), c.format);
    EXPECT_EQ(SheetNames(book), c.sheets) << c.format << " " << c.n;
    EXPECT_EQ(book.ActiveSheet().Name(), c.active);
    // Every copy keeps the form, its print area and its page breaks.
    const Worksheet& last = book.Sheet(book.SheetCount() - 1);
    EXPECT_FALSE(book.PrintArea(last).empty());
    EXPECT_EQ(last.Merges(), book.SheetNamed("数据表1").Merges()) << c.format;
  }
  // The copies stay in order: data sheet 2 holds components 6 to 10.
  Workbook book = BuildWorkbook(MakeProject(12, 1), 1);
  ExpectCells(book.SheetNamed("数据表2"), {{"C3", "构件6"}});
  ExpectCells(book.SheetNamed("数据表3"), {{"C33", "构件12"}, {"C63", ""}});
}

TEST(ExcelExport, SummarySheets) {
  CHTFile f = MakeProject(18, 1, 3);
  CompData* extra[] = {&f.m_Components[0], &f.m_Components[2]};
  extra[0]->m_Min = 8.5f;        // below 10 MPa
  extra[0]->m_Estimate = 63.2f;  // above 60 MPa
  extra[0]->m_Mean = -1;
  extra[0]->m_Sd = -1;
  extra[0]->m_Carbonation = -1;
  extra[0]->m_DesignGrade = 5;
  extra[1]->m_Estimate = 60.0f;  // a bound is written as the value
  extra[1]->m_Min = 10.0f;
  plat::SetFieldUtf8(f.m_Header.m_CurveName, "江苏规程");
  Workbook book = BuildWorkbook(f, 1);
  const Worksheet& s1 = book.SheetNamed("汇总表1");
  const Worksheet& s2 = book.SheetNamed("汇总表2");
  const Cells onBoth = {
      {"D3", "示例工程"},   {"J3", "WT-118"},         {"D4", "委托单位乙"}, {"J4", "2026年11月18日"},
      {"D5", "检测中心丙"}, {"J5", kToday},            {"D6", "施工单位甲"}, {"J6", "江苏DGJ32/TJ 145-2012"},
      {"C30", "该工程所有构件的混凝土强度按单个构件检测，共检测18个构件，其中18个构件符合设计要求。"},
      {"A1", "回弹法检测混凝土抗压强度结果汇总表"},  // the form stays
  };
  for (const Worksheet* s : {&s1, &s2}) ExpectCells(*s, onBoth);
  ExpectCells(s1, {
                      {"K2", "第1页"}, {"A13", "1"},     {"B13", "构件1"}, {"E13", "C05"}, {"F13", "—"},
                      {"G13", "--"},   {"H13", "--"},    {"I13", "<10.0"}, {"K13", ">60.0"}, {"C13", ""},
                      {"D13", ""},     {"J13", ""},
                      // Invalid components are passed over; numbers run over all summary sheets.
                      {"A14", "2"},    {"B14", "构件2"}, {"E14", "C30"},   {"F14", "1.5"},   {"G14", "34.5"},
                      {"H14", "2.25"}, {"I14", "10.0"},  {"K14", "60.0"},  {"A29", "17"},    {"B29", "构件17"},
                      {"I29", "28.4"}, {"K29", "31.2"},
                  });
  ExpectCells(s2, {{"K2", "第2页"}, {"A13", "18"}, {"B13", "构件18"}, {"A14", ""}, {"B14", ""}});
}

TEST(ExcelExport, CrossedBoundsAreNoRange) {
  // A header whose bounds cross (low above high) holds no range: the curve
  // table's, 10 to 60 MPa, marks the strengths, as in every other output.
  CHTFile f = MakeProject(1, 1);
  f.m_Header.m_StrengthLow = 602;
  f.m_Header.m_StrengthHigh = 109;
  f.m_Components[0].m_Min = 30;
  f.m_Components[0].m_Estimate = 8.5f;
  Workbook book = BuildWorkbook(f, 1);
  ExpectCells(book.Sheet(0), {{"I13", "30.0"}, {"K13", "<10.0"}});
}

TEST(ExcelExport, ConclusionTexts) {
  struct Case {
    int batch, grade;
    float estimate;
    const char* text;
  } cases[] = {
      {1, 30, 31.5f, "该工程所有构件的混凝土强度按批构件检测，结果如下：共抽检3个构件，该批构件的混凝土强度推定值为31.5MPa，"
                     "达到混凝土设计强度等级C30的105.00％。"},
      {1, 0, 31.5f, "该工程所有构件的混凝土强度按批构件检测，结果如下：共抽检3个构件，该批构件的混凝土强度推定值为31.5MPa，"
                    "达到混凝土设计强度等级C30的105.00％。"},
      {1, 40, 28.4f, "该工程所有构件的混凝土强度按批构件检测，结果如下：共抽检3个构件，该批构件的混凝土强度推定值为28.4MPa，"
                     "达到混凝土设计强度等级C40的71.00％。"},
      // the share reckoned in float: 10.03 / 40 * 100 is 25.075001 (25.074999 in double)
      {1, 40, 10.03f, "该工程所有构件的混凝土强度按批构件检测，结果如下：共抽检3个构件，该批构件的混凝土强度推定值为10.0MPa，"
                      "达到混凝土设计强度等级C40的25.08％。"},
      // an estimate outside the range is quoted as the bound with its sign, and so is its share
      {1, 30, 6.8f, "该工程所有构件的混凝土强度按批构件检测，结果如下：共抽检3个构件，该批构件的混凝土强度推定值为<10.0MPa，"
                    "达到混凝土设计强度等级C30的<33.33％。"},
      {1, 25, 84.7f, "该工程所有构件的混凝土强度按批构件检测，结果如下：共抽检3个构件，该批构件的混凝土强度推定值为>60.0MPa，"
                     "达到混凝土设计强度等级C25的>240.00％。"},
      {0, 30, 0, "该工程所有构件的混凝土强度按单个构件检测，共检测3个构件，其中2个构件符合设计要求。"},
  };
  for (const auto& c : cases) {
    CHTFile f = MakeProject(3, 1, 1);
    f.m_Header.m_BatchMode = c.batch;
    f.m_Header.m_BatchGrade = static_cast<std::int16_t>(c.grade);
    f.m_Header.m_BatchEstimate = c.estimate;
    f.m_Components[2].m_Estimate = 30;  // not above its grade
    f.m_Components[1].m_Estimate = 10;  // invalid: not counted
    EXPECT_EQ(CExcelExport(f, kToday).BuildConclusionText(), c.text);
  }
}

TEST(ExcelExport, Format1Blocks) {
  CHTFile f = MakeProject(7, 2, 2);
  f.m_Components.back() = MakeComponent("构件7", 12);
  f.m_Components.back().m_Areas[3].m_ConvertedStrength = 61;
  f.m_Components.back().m_Areas[3].m_FinalStrength = 9;
  Workbook book = BuildWorkbook(f, 1);
  ExpectCells(book.SheetNamed("数据表1"),
              {{"A2", "第1页"}, {"C3", "构件1"}, {"M3", "C30"}, {"A122", "第5页"}, {"C123", "构件5"}});
  // Component 7 is block 2 of data sheet 2: b = 30.
  const Worksheet& d2 = book.SheetNamed("数据表2");
  const char* cols[] = {"C", "E", "F", "G", "H", "I", "K", "L", "N", "O", "P", "Q"};
  for (int j = 0; j < 12; ++j) {
    auto at = [&](int row) { return d2.Text(std::string(cols[j]) + std::to_string(30 + row)); };
    EXPECT_EQ(at(4), std::to_string(j + 1)) << cols[j];
    EXPECT_EQ(at(5), std::to_string(30 + j));
    EXPECT_EQ(at(20), std::to_string(45 + j));
    EXPECT_EQ(at(21), j % 2 ? "—" : "1.5");
    EXPECT_EQ(at(22), plat::Format("%.1f", 35.0 + j));
    EXPECT_EQ(at(23), "-1.5");
    EXPECT_EQ(at(24), "0.5");
    EXPECT_EQ(at(25), plat::Format("%.1f", 34.0 + j));
    if (j != 3) EXPECT_EQ(at(26), plat::Format("%.1f", 30.0 + j));
  }
  ExpectCells(d2, {
                      {"A32", "第7页"},
                      {"R34", ""},
                      {"G56", ">60.0"},
                      {"G57", "<10.0"},
                      {"C58", "34.5"},
                      {"H58", "28.4"},
                      {"N58", "2.25"},
                      {"D59", "31.2"},
                      {"A62", ""},  // blocks 3 to 5 stay empty forms
                      {"A61", "回弹法检测原始记录表"},
                  });
}

TEST(ExcelExport, Formats2And4Blocks) {
  CHTFile f = MakeProject(3, 2);
  CompData& c0 = f.m_Components[0];
  c0.m_Angle = -90;
  c0.m_Face = 2;
  c0.m_Rough = 1;
  c0.m_Wet = 1;
  CompData& c1 = f.m_Components[1];
  plat::SetFieldUtf8(c1.m_CastDate, "2026年12月01日");  // after the test date
  c1.m_Face = 7;                                         // no face text
  c1.m_Pumped = 0;
  c1.m_Mean = -1;
  c1.m_Sd = -1;
  c1.m_Estimate = 70;
  c1.m_Min = 5;
  c1.m_Areas[1].m_ConvertedStrength = 65;
  c1.m_Areas[0].m_ConvertedStrength = 8;
  f.m_Components[2].m_Areas.clear();
  f.m_Components[2].m_AreaCount = 0;
  f.m_Header.m_CurveKind = 1;

  Workbook two = BuildWorkbook(f, 2);
  const Worksheet& w = two.SheetNamed("数据表1");
  // Component 1 (b = 0, a = 6, s = 40).
  ExpectCells(w, {
      {"C3", "委托单位乙"},   {"L3", "WT-118"},        {"C4", "示例工程"},        {"L4", "C30"},
      {"C5", "构件1"},        {"L5", "2026年08月12日(100天)"}, {"C6", "1"},       {"E6", "2"},
      {"C7", "30"},           {"E22", "46"},            {"C23", "1.5"},           {"E23", "—"},
      {"C24", "底面"},        {"H24", "H476"},          {"N24", "2026年11月20日"}, {"C25", "粗糙 ，潮湿"},
      {"H25", "A1023"},       {"N25", "JD-77"},         {"C26", "向下-90度"},      {"H26", "80±2"},
      {"N26", "SG-05"},       {"C30", "1"},             {"E31", "36.0"},          {"E32", "-1.5"},
      {"E33", "34.5"},        {"E34", "0.5"},           {"E35", "35.0"},          {"E36", "1.5"},
      {"E37", "31.0"},        {"E38", "2.0"},           {"E39", "33.0"},
      {"C40", "现龄期推定值=31.2 平均值=34.5 标准差=2.25 测区最小值=28.4"},
      {"C41", "采用专用测强曲线"}, {"C42", "JGJ/T 23-2001"},
  });
  // Component 2 (b = 45): the casting date alone, bounds with the pumped correction.
  ExpectCells(w, {
      {"L50", "2026年12月01日"}, {"C69", ""},      {"C70", "光滑 ，干燥"}, {"C71", "水平0度"},
      {"C82", "<10.0"},          {"E82", ">60.0"}, {"C84", "<12.0"},       {"E84", ">62.0"},
      // bounded values keep their sign, as on the summary sheet
      {"C85", "现龄期推定值=>60.0 平均值=-- 标准差=-- 测区最小值=<10.0"},
  });
  // Face 7 has no face text; component 3 has no test areas: nothing from row a on.
  ExpectCells(w, {{"C95", "构件3"}, {"C96", ""}, {"C114", ""}, {"C130", ""}, {"C131", ""}, {"C132", ""}});

  Workbook four = BuildWorkbook(f, 4);
  ExpectCells(four.SheetNamed("数据表1"), {
      {"C3", "示例工程"}, {"L3", "C30"},         {"C4", "构件1"},     {"L4", "2026年08月12日(100天)"},
      {"C5", "1"},        {"C23", "底面"},       {"N25", "是■  否□"}, {"C36", "30.0"},
      {"C37", "现龄期推定值=31.2 平均值=34.5 标准差=2.25 测区最小值=28.4"},
      {"C38", "采用专用测强曲线"}, {"C39", "JGJ/T 23-2001"}, {"C48", "构件2"}, {"N69", "是□  否■"},
      {"C81", "现龄期推定值=>60.0 平均值=-- 标准差=-- 测区最小值=<10.0"},
      // No pumped rows in format 4: a + 32 and a + 33 are the summary rows.
      {"E81", ""}, {"E82", ""},
  });
}

TEST(ExcelExport, Format3Blocks) {
  CHTFile f = MakeProject(6, 2);
  f.m_Components[5] = MakeComponent("构件6", 12);
  f.m_Components[5].m_Angle = -45;
  f.m_Components[5].m_Rough = 1;
  plat::SetFieldUtf8(f.m_Components[5].m_CastDate, "2026年12月01日");
  f.m_Components[0].m_Mean = -1;
  f.m_Components[0].m_Sd = -1;
  f.m_Components[0].m_Min = 5;
  f.m_Components[0].m_Estimate = 75;
  Workbook book = BuildWorkbook(f, 3);
  ExpectCells(book.SheetNamed("数据表1"), {
      {"C3", "委托单位乙"},  {"J3", "示例工程"}, {"R3", "WT-118"},   {"Y3", "JY-9"},
      {"C4", "施工单位甲"},  {"J4", "2026年08月12日"}, {"R4", "JGJ/T 23-2001"}, {"Y4", "2026年11月20日"},
      {"A8", "构件1"},       {"C8", "30"},       {"R8", "45"},       {"S8", "1.5"},   {"S9", "—"},
      {"T8", "0"},           {"U8", "光滑,干燥"}, {"V8", "35.0"},    {"W8", "-1.5"},  {"X8", "33.5"},
      {"Y8", "0.5"},         {"Z8", "34.0"},     {"AA8", "30.0"},    {"AB8", "2.0"},  {"AC8", "31.0"},
      {"C10", ""},           {"F18", "2"},       {"K18", "--"},      {"P18", "--"},   {"U18", "<10.0 MPa"},
      {"AA18", ">60.0 MPa"},  {"G19", "H476"},    {"Q19", "JD-77"},   {"AA19", "100天"}, {"G20", "A1023"},
      {"Q20", "SG-05"},      {"AA20", "C30"},    {"G21", "80±2"},   {"Q21", "规程曲线"}, {"AA21", "18 ℃"},
      {"Z22", " 6 "},        {"AB22", " 1 "},    {"K42", "34.5 MPa"}, {"P42", "2.25 MPa"}, {"U42", "28.4 MPa"},
      {"AA42", "31.2 MPa"},  {"AB46", " 2 "},
  });
  // Component 6: ten of its twelve areas get a row, the count shows all twelve.
  ExpectCells(book.SheetNamed("数据表2"), {
                                             {"A8", "构件6"},
                                             {"C17", "39"},
                                             {"T17", "-45"},
                                             {"U17", "粗糙,干燥"},
                                             {"C18", ""},  // area 11 is not written; row 18 holds the results
                                             {"F18", "12"},
                                             {"AA19", "--"},  // cast after the test
                                             {"AB22", " 6 "},
                                         });
}

TEST(ExcelExport, Format5CoverAndLists) {
  CHTFile f = MakeProject(30, 1, 2);
  f.m_Components[0].m_Mean = -1;
  f.m_Components[0].m_Min = 70;
  Workbook book = BuildWorkbook(f, 5);
  EXPECT_EQ(SheetNames(book), (std::vector<std::string>{"封面", "数据表1"}));
  ExpectCells(book.SheetNamed("封面"), {
      {"C25", "委托编号：WT-118"}, {"C27", "委托单位：委托单位乙"}, {"C29", "工程名称：示例工程"},
      {"C31", "施工单位：施工单位甲"}, {"C48", "委托单位乙"}, {"H48", "WT-118"}, {"C50", "示例工程"},
      {"H50", "2026年11月18日"}, {"C52", "施工单位甲"}, {"H54", kToday},
      {"C81", "该工程所有构件的混凝土强度按单个构件检测，共检测30个构件，其中30个构件符合设计要求。"},
  });
  ExpectCells(book.SheetNamed("数据表1"), {
      {"B6", "构件1"},     {"D6", "--"},       {"E6", "2.25"},     {"F6", ">60.0"},    {"G6", "31.2"},
      {"B33", "构件28"},   {"B42", "构件29"},  {"B43", "构件30"},  {"B44", "以下空白"}, {"B78", "以下空白"},
      {"B114", "以下空白"}, {"B150", "以下空白"}, {"B45", ""},     {"D44", ""},        {"B79", ""},
      {"B151", ""},        {"B34", ""},
  });

  // 141 components: the second list sheet starts with component 141.
  Workbook more = BuildWorkbook(MakeProject(141, 1), 5);
  ExpectCells(more.SheetNamed("数据表1"), {{"B177", "构件140"}});
  ExpectCells(more.SheetNamed("数据表2"), {{"B6", "构件141"}, {"B7", "以下空白"}, {"B42", "以下空白"}});
}

TEST(ExcelExport, FailuresWriteNothing) {
  const std::string dir = TempFolder();
  auto build = [&](const CHTFile& f, int format, const std::string& templ) -> std::string {
    try {
      CExcelExport(f, kToday).Build(format, templ);
    } catch (const ExcelExportError& e) {
      // the message, then the template and the cause (its failure) on a line of their own
      const std::string what = e.what();
      const std::size_t end = what.find('\n');
      if (end != std::string::npos) EXPECT_EQ(what.substr(end + 1), plat::FailureText("", templ, e.Cause()).substr(1));
      return what.substr(0, end);
    }
    return {};
  };
  CHTFile none = MakeProject(2, 1);
  for (auto& c : none.m_Components) c.m_Valid = 0;
  EXPECT_EQ(build(none, 1, BuiltTemplate(1)), kExcelNoValidComponent);
  CHTFile zero = MakeProject(2, 1);
  zero.m_Header.m_ValidCompCount = 0;  // the header's count rules
  EXPECT_EQ(build(zero, 3, BuiltTemplate(3)), kExcelNoValidComponent);
  CHTFile two = MakeProject(2, 1);
  EXPECT_EQ(build(two, 1, dir + "/missing.xltx"), kExcelCreateFailed);
  EXPECT_EQ(build(two, 1, BuiltTemplate(3)), kExcelCreateFailed);  // no "汇总表"
  EXPECT_EQ(build(two, 5, BuiltTemplate(1)), kExcelCreateFailed);  // no "封面"
  plat::WriteFileSafely(dir + "/damaged.xltx", "PK\3\4 damaged");
  EXPECT_EQ(build(two, 2, dir + "/damaged.xltx"), kExcelCreateFailed);
  // A header that counts more valid components than there are writes those there are.
  CHTFile over = MakeProject(2, 1);
  over.m_Header.m_ValidCompCount = 9;
  EXPECT_EQ(BuildWorkbook(over, 1).Sheet(0).Text("C30"),
            "该工程所有构件的混凝土强度按单个构件检测，共检测2个构件，其中2个构件符合设计要求。");

  // Saving: a failure leaves no file, or the earlier one as it was.
  const std::string out = dir + "/out.xlsx";
  EXPECT_THROW(ExportExcelFile(none, 1, BuiltTemplate(1), out, kToday), ExcelExportError);
  EXPECT_FALSE(std::filesystem::exists(out));
  ExportExcelFile(two, 1, BuiltTemplate(1), out, kToday);
  const auto size = std::filesystem::file_size(out);
  EXPECT_THROW(ExportExcelFile(two, 1, dir + "/missing.xltx", out, kToday), ExcelExportError);
  EXPECT_EQ(std::filesystem::file_size(out), size);
  EXPECT_EQ(Workbook::Open(out).SheetNamed("汇总表1").Text("B13"), "构件1");
  EXPECT_THROW(ExportExcelFile(two, 1, BuiltTemplate(1), dir + "/no/such/folder.xlsx", kToday),
               plat::FileFailure);
}
