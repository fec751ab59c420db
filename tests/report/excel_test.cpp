// The Excel report: member pages of six, the batch sheet, the header cells,
// the workbook's state when saved, and its reading by other programs.
#include <gtest/gtest.h>

#include <filesystem>

#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"
#include "xlsx/Workbook.h"

namespace fs = std::filesystem;
using office::xlsx::Workbook;

namespace {

constexpr int kExcel = 7;

std::string Out(const std::string& name) { return TempFolder() + "/" + name; }

// Thirteen valid members with an invalid one after the second; the third
// valid member was not computed.
FileSpec Thirteen() {
  FileSpec s;
  s.members = Members(14);
  s.members[2].valid = 0;
  s.members[3].mean = -1;
  s.members[3].sd = -1;
  return s;
}

Workbook Make(const FileSpec& content, const std::string& name) {
  const RunResult r = RunReport(kExcel, WriteDataFile(name + ".HTD", content), Out(name + ".xlsx"));
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  return Workbook::Open(Out(name + ".xlsx"));
}

// The texts of a row's columns A, B, E, F, G, H, I and K.
std::string Row(const office::xlsx::Worksheet& s, int row) {
  std::string out;
  for (int col : {1, 2, 5, 6, 7, 8, 9, 11}) out += (col > 1 ? "|" : "") + s.Text(row, col);
  return out;
}

}  // namespace

TEST(ExcelReport, MemberPagesOfSix) {
  Workbook book = Make(Thirteen(), "pages");
  ASSERT_EQ(book.SheetCount(), 2);
  const auto& s = book.Sheet(0);
  EXPECT_EQ(s.Name(), "单件强度表");
  EXPECT_EQ(book.Sheet(1).Name(), "Sheet2");
  EXPECT_TRUE(book.Sheet(1).Empty());
  EXPECT_EQ(s.Text("K3"), "第1页，共3页");
  EXPECT_EQ(s.Text("K33"), "第2页，共3页");
  EXPECT_EQ(s.Text("K63"), "第3页，共3页");
  EXPECT_EQ(Row(s, 13), "1|构件1|C30|2015年02月01日|23.0|2.00|20.4|20.0");
  EXPECT_EQ(Row(s, 15), "3|构件4|C30|2015年02月01日|---|---|21.9|21.5");  // 构件3 is not valid
  EXPECT_EQ(Row(s, 43), "7|构件8|C30|2015年02月01日|26.5|2.00|23.9|23.5");
  EXPECT_EQ(Row(s, 73), "13|构件14|C30|2015年02月01日|29.5|2.00|26.9|26.5");
  for (int row = 74; row <= 78; ++row) EXPECT_EQ(Row(s, row), "--|----|--|--|--|--|--|--") << row;
  // every page repeats the filled header
  for (int base : {0, 30, 60}) {
    EXPECT_EQ(s.Text(base + 1, 1), "己检测中心");
    EXPECT_EQ(s.Text(base + 4, 4), "综合楼工程");
    EXPECT_EQ(s.Text(base + 5, 4), "戊委托单位");
    EXPECT_EQ(s.Text(base + 6, 4), "丙置业公司");
    EXPECT_EQ(s.Text(base + 7, 4), "甲设计院");
    EXPECT_EQ(s.Text(base + 8, 4), "丁监理公司");
    EXPECT_EQ(s.Text(base + 9, 4), "乙建设集团");
    EXPECT_EQ(s.Text(base + 4, 10), "BG-2015-07");
    EXPECT_EQ(s.Text(base + 5, 10), "2015年03月05日");
    EXPECT_EQ(s.Text(base + 6, 10), "2015年03月01日");
    EXPECT_EQ(s.Text(base + 8, 10), "H-01/JD-17");
    EXPECT_EQ(s.Text(base + 9, 10), "JGJ/T23-2001");
  }
  const office::xlsx::Font font = s.FontOf(1, 1);
  EXPECT_EQ(font.name, "宋体");
  EXPECT_EQ(font.size, 20);
  // saved with the first sheet shown and A1 selected
  EXPECT_EQ(&book.ActiveSheet(), &book.Sheet(0));
  EXPECT_EQ(s.Selection(), office::xlsx::RangeRef::Cell(1, 1));
  EXPECT_EQ(s.Kind(13, 1), office::xlsx::CellKind::Text);  // texts stay texts
}

TEST(ExcelReport, BatchSheetAndEmptyFiles) {
  FileSpec content = Thirteen();
  content.batch = 1;
  Workbook book = Make(content, "batch");
  const auto& b = book.Sheet(1);
  EXPECT_EQ(b.Name(), "批处理结果");
  // the page after the three member pages, which count it too
  EXPECT_EQ(b.Text("K3"), "第4页，共4页");
  EXPECT_EQ(book.Sheet(0).Text("K63"), "第3页，共4页");
  EXPECT_EQ(Row(b, 13), "1|共13个构件|C30|2015年02月01日|31.5|1.92|27.1|28.4");
  for (int row = 14; row <= 18; ++row) EXPECT_EQ(Row(b, row), "--|----|--|--|--|--|--|--");
  EXPECT_EQ(b.Text("D4"), "综合楼工程");
  EXPECT_EQ(&book.ActiveSheet(), &book.Sheet(0));

  // a batch flag other than 1: the second sheet stays empty under its own name
  content.batch = 2;
  book = Make(content, "batch2");
  EXPECT_EQ(book.Sheet(1).Name(), "Sheet2");
  EXPECT_TRUE(book.Sheet(1).Empty());

  // no valid member: the header cells only
  FileSpec none;
  none.members = Members(2);
  for (auto& m : none.members) m.valid = 0;
  book = Make(none, "novalid");
  EXPECT_EQ(book.Sheet(0).Text("K3"), "");
  EXPECT_EQ(book.Sheet(0).Text("A13"), "");
  EXPECT_EQ(book.Sheet(0).Text("D4"), "综合楼工程");
}

TEST(ExcelReport, FailuresOfTheRunAndOfTheMemberPages) {
  // more valid members counted than the file holds: the pages of those it holds
  FileSpec content = Thirteen();
  content.validCount = 20;
  Workbook over = Make(content, "overcount");
  EXPECT_EQ(over.Sheet(0).Text("K63"), "第3页，共3页");
  EXPECT_EQ(Row(over.Sheet(0), 73), "13|构件14|C30|2015年02月01日|29.5|2.00|26.9|26.5");
  EXPECT_EQ(over.Sheet(0).Text("A74"), "--");
  EXPECT_EQ(over.Sheet(0).Text("K93"), "");
  RunResult r;

  // a template without Sheet2 fails the run and writes nothing
  const std::string dir = TempFolder() + "/xls_without_sheet2";
  fs::create_directories(dir);
  Workbook t = Workbook::Open(TemplateDir() + "/JxReb.xltx");
  t.Rename(t.SheetNamed("Sheet2"), "Other");
  t.Save(dir + "/JxReb.xltx");
  r = RunReport(kExcel, WriteDataFile("nosheet.HTD", Thirteen()), Out("nosheet.xlsx"), dir);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n报告模板无法使用：" + dir +
                                                 "/JxReb.xltx（the workbook has no sheet named Sheet2）"});
  EXPECT_FALSE(fs::exists(Out("nosheet.xlsx")));
}

TEST(ExcelReport, EveryVersionGivesTheSameRows) {
  // areas, original areas and an attachment block are read past in every version
  std::vector<std::string> first;
  for (int version = 0; version <= 3; ++version) {
    FileSpec content = Thirteen();
    content.version = version;
    content.members[0].originals = 2;
    content.members[5].originals = 1;
    content.attachments = {"blob"};
    Workbook book = Make(content, "xversion" + std::to_string(version));
    std::vector<std::string> rows;
    for (int row : {13, 18, 43, 48, 73}) rows.push_back(Row(book.Sheet(0), row));
    if (version == 0) first = rows;
    EXPECT_EQ(rows, first) << version;
  }
  EXPECT_EQ(first[1], "6|构件7|C30|2015年02月01日|26.0|2.00|23.4|23.0");
}

TEST(ExcelReport, LibreOfficeAndOpenpyxlReadIt) {
  const std::string dir = TempFolder() + "/convert_xls";
  fs::create_directories(dir);
  ASSERT_TRUE(RunReport(kExcel, WriteDataFile("convert_xls.HTD", Thirteen()), dir + "/report.xlsx").written);
  std::string out;
  if (RunCommand("/usr/bin/python3 -c 'import openpyxl'") == 0) {
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"import openpyxl; b = openpyxl.load_workbook('" + dir +
                             "/report.xlsx'); s = b.worksheets[0]; print(b.sheetnames, s['K63'].value, s['B73'].value)\"",
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("['单件强度表', 'Sheet2'] 第3页，共3页 构件14"), std::string::npos) << out;
  }
  if (RunCommand("command -v soffice") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  // three printed pages of six members (the empty second sheet prints nothing)
  std::string text;
  EXPECT_EQ(ConvertToPdf(dir + "/report.xlsx", &text), 3);
  EXPECT_NE(text.find("第3页，共3页"), std::string::npos) << text;
}
