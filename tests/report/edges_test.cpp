// What every format must hold at the edges of its data: conclusions that
// quote their tables (estimates outside the curve's range, one member, none),
// long names kept whole in Word, in the workbook and in LibreOffice's PDF,
// a header counting more valid members than the file holds, and htdtool's
// exit when a section failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "Report.h"
#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "opc/Package.h"
#include "text/TextFile.h"
#include "xlsx/Workbook.h"

namespace fs = std::filesystem;
using office::docx::Document;

namespace {

std::string Out(const std::string& name) { return TempFolder() + "/" + name; }
const std::string kTool = std::string(SUITE_DIR) + "/Tools/htdtool";

// Every cell text of every table of a report.
std::set<std::string> CellTexts(Document& d) {
  std::set<std::string> cells;
  for (auto t : d.Tables())
    for (int r = 1; r <= t.RowCount(); ++r)
      for (int c = 1; c <= t.CellCount(r); ++c) cells.insert(t.CellAt(r, c).Text());
  return cells;
}

// The sign a quoted value or percentage starts with ("<", ">" or none).
std::string SignOf(const std::string& text) {
  return !text.empty() && (text[0] == '<' || text[0] == '>') ? text.substr(0, 1) : "";
}

struct Conclusion {
  std::string low, high, grade, lowPercent, highPercent;
};
// The single-member conclusion of a report: "推定值为LOW MPa～HIGH MPa，达到设计强度等级C30的LOW%～HIGH%".
bool FindConclusion(const std::string& text, Conclusion& c) {
  static const std::regex re("推定值为([^M]*)MPa～([^M]*)MPa，达到设计强度等级C([0-9]+)的([^%]*)%～([^%]*)%");
  std::smatch m;
  if (!std::regex_search(text, m, re)) return false;
  c = {m[1], m[2], m[3], m[4], m[5]};
  return true;
}

}  // namespace

TEST(ReportEdges, ConclusionsQuoteTheValuesOfTheirTables) {
  struct Data {
    const char* name;
    FileSpec content;
    const char* low;  // what the table and the conclusion show
    const char* high;
    const char* lowPercent;
    const char* highPercent;
  } files[] = {
      {"edges", EdgeMembers(), "<10.0", ">60.0", "<33.3", ">200.0"},
      {"one", OneMember(), "20.0", "20.0", "66.7", "66.7"},
  };
  // 北京2, 江西2, 天津, 湖北, 湘西: the single-member conclusion
  for (int format : {1, 9, 10, 11, 12}) {
    for (const Data& data : files) {
      const std::string name = std::string(data.name) + std::to_string(format);
      auto d = BuildReport(format, data.content, "concl_" + name);
      Conclusion c;
      ASSERT_TRUE(FindConclusion(d->Text(), c)) << name;
      EXPECT_EQ(c.low, data.low) << name;
      EXPECT_EQ(c.high, data.high) << name;
      EXPECT_EQ(c.lowPercent, data.lowPercent) << name;
      EXPECT_EQ(c.highPercent, data.highPercent) << name;
      // the values are those of the results table, the percentages carry their signs
      const auto cells = CellTexts(*d);
      EXPECT_TRUE(cells.count(c.low)) << name << ": " << c.low;
      EXPECT_TRUE(cells.count(c.high)) << name << ": " << c.high;
      EXPECT_EQ(SignOf(c.lowPercent), SignOf(c.low)) << name;
      EXPECT_EQ(SignOf(c.highPercent), SignOf(c.high)) << name;
    }
    // no valid member: no estimate
    FileSpec none = EdgeMembers();
    for (auto& m : none.members) m.valid = 0;
    auto d = BuildReport(format, none, "concl_none" + std::to_string(format));
    Conclusion c;
    ASSERT_TRUE(FindConclusion(d->Text(), c)) << format;
    EXPECT_EQ(c.low + c.high + c.lowPercent + c.highPercent, "------------") << format;
  }

  // 黑龙江: each member page's compliance percentage has the sign of its estimate cell
  auto d = BuildReport(8, EdgeMembers(), "concl_hnj");
  std::vector<std::pair<std::string, std::string>> pages;  // estimate, compliance
  for (auto t : d->Tables()) {
    const auto rows = TableRows(t);
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
      if (rows[r].starts_with("构件混凝土强度推定值|") && rows[r + 1].starts_with("检测结论|"))
        pages.emplace_back(rows[r].substr(rows[r].find('|') + 1), rows[r + 1]);
  }
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], std::make_pair(std::string("<10.0|MPa"),
                                     std::string("检测结论|达到设计强度等级的<33.33%，不符合设计要求。")));
  EXPECT_EQ(pages[1].second, "检测结论|达到设计强度等级的89.00%，不符合设计要求。");
  EXPECT_EQ(pages[2], std::make_pair(std::string(">60.0|MPa"),
                                     std::string("检测结论|达到设计强度等级的>200.00%，符合设计要求。")));
}

TEST(ReportEdges, BatchConclusionsQuoteABoundedBatchEstimate) {
  FileSpec batch = EdgeMembers();
  batch.batch = 1;
  // the batch verdicts of 北京, 北京2 and 江苏 (grade C30, curve range 10 to 60)
  const struct {
    int format;
    float estimate;
    const char* text;
  } verdicts[] = {
      {0, 8.5f, "<10.0MPa，未达到设计强度等级要求。"},
      {0, 65.0f, ">60.0MPa，达到设计强度等级要求。"},
      {0, 28.4f, "28.4MPa，未达到设计强度等级要求。"},
      {1, 8.5f, "强度推定值为<10.0MPa，未达到设计强度等级要求。"},
      {1, 65.0f, "强度推定值为>60.0MPa，达到设计强度等级要求。"},
      {2, 8.5f, "该批构件的混凝土强度推定值为<10.0MPa，未达到设计强度等级要求。"},
      {2, 65.0f, "该批构件的混凝土强度推定值为>60.0MPa，达到设计强度等级要求。"},
  };
  for (const auto& v : verdicts) {
    batch.batchEstimate = v.estimate;
    const std::string name = "batch_verdict" + std::to_string(v.format) + "_" + std::to_string(int(v.estimate));
    EXPECT_NE(BuildReport(v.format, batch, name)->Text().find(v.text), std::string::npos) << name;
  }
  batch.batchEstimate = 8.5f;
  // 北京2: the conclusion
  auto d = BuildReport(1, batch, "batch_low1");
  EXPECT_NE(d->Text().find("该批构件的混凝土强度推定值为<10.0MPa，达到混凝土设计强度等级C30的<33.3%。"),
            std::string::npos);
  // the shared conclusion; 湘西's batch row shows the same bounded estimate
  for (int format : {9, 11, 12}) {
    d = BuildReport(format, batch, "batch_low" + std::to_string(format));
    EXPECT_NE(d->Text().find("强度推定值为<10.0MPa，达到混凝土设计强度等级C30的<33.3％"), std::string::npos) << format;
    if (format == 12) EXPECT_TRUE(CellTexts(*d).count("<10.0"));
  }
}

TEST(ReportEdges, LongNamesGrowTheirRowsAndStayWhole) {
  const std::string dir = Out("long_names");
  fs::create_directories(dir);
  const std::string data = WriteDataFile("long_names.HTD", EdgeMembers());
  ASSERT_TRUE(RunReport(1, data, dir + "/bj2.docx").written);
  ASSERT_TRUE(RunReport(7, data, dir + "/xls.xlsx").written);

  // 北京2: the member rows are at least as high as the template's and grow with their text
  const std::string xml = office::Package::Open(dir + "/bj2.docx").Part("word/document.xml");
  const auto member = xml.find(kLongMember);
  ASSERT_NE(member, std::string::npos);
  const std::string row = xml.substr(xml.rfind("<w:tr>", member), member - xml.rfind("<w:tr>", member));
  EXPECT_NE(row.find("w:hRule=\"atLeast\""), std::string::npos) << row;
  EXPECT_NE(row.find("w:val=\"456\""), std::string::npos) << row;

  // Excel: the rows of the long project name and member name grow past the
  // template's heights; the others keep theirs
  office::xlsx::Workbook book = office::xlsx::Workbook::Open(dir + "/xls.xlsx");
  const auto& sheet = book.Sheet(0);
  EXPECT_EQ(sheet.Text("D4"), kLongProject);
  EXPECT_GE(sheet.RowHeight(4), 40.0);  // three lines of 10 pt at the least
  EXPECT_EQ(sheet.RowHeight(5), 20.0);
  EXPECT_EQ(sheet.Text("B14"), kLongMember);
  EXPECT_GE(sheet.RowHeight(14), 27.0);  // two lines at the least
  EXPECT_EQ(sheet.RowHeight(13), 21.0);
  // the cells of names wrap their text
  office::xlsx::Workbook form = office::xlsx::Workbook::Open(TemplateDir() + "/JxReb.xltx");
  const std::string styles = office::Package::Open(TemplateDir() + "/JxReb.xltx").Part("xl/styles.xml");
  std::vector<std::string> xfs;
  for (std::size_t at = styles.find("<xf ", styles.find("<cellXfs")); at != std::string::npos;
       at = styles.find("<xf ", at + 1))
    xfs.push_back(styles.substr(at, styles.find("</xf>", at) - at));
  for (const char* cell : {"A1", "D4", "J4", "B13", "B18"}) {
    const auto ref = office::xlsx::ParseRange(cell).first;
    const int xf = form.Sheet(0).Format(ref.row, ref.col);
    ASSERT_LT(static_cast<std::size_t>(xf), xfs.size()) << cell;
    EXPECT_NE(xfs[static_cast<std::size_t>(xf)].find("wrapText=\"1\""), std::string::npos) << cell;
  }

  // LibreOffice prints both names whole
  if (RunCommand("command -v soffice") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  ConvertToPdf({dir + "/bj2.docx", dir + "/xls.xlsx"});
  for (const char* pdf : {"/bj2.pdf", "/xls.pdf"}) {
    std::string text;
    ASSERT_EQ(RunCommand("pdftotext " + dir + pdf + " -", &text), 0) << pdf;
    text = Squeezed(text);
    EXPECT_NE(text.find(kLongProject), std::string::npos) << pdf << ": " << text;
    EXPECT_NE(text.find(kLongMember), std::string::npos) << pdf << ": " << text;
  }
}

TEST(ReportEdges, AHeaderCountingMoreValidMembersThanTheFileHolds) {
  // the suite's sample project (five valid members) with a header that claims
  // 32767: every format makes the report of the five, as large as with the
  // true count but for the texts that quote the count
  const std::string sample = std::string(SUITE_DIR) + "/Samples/sample.HTD";
  RawBytes claimed;
  claimed.b = plat::ReadFileBytes(sample);
  ASSERT_EQ(claimed.GetI16(24), 5);
  claimed.I16(24, 32767);
  plat::WriteFileSafely(Out("claims32767.HTD"), claimed.b);
  for (int format = 0; format < report::kFormatCount; ++format) {
    const std::string ext = format == report::kExcelFormat ? ".xlsx" : ".docx";
    const std::string f = std::to_string(format);
    const RunResult truth = RunReport(format, sample, Out("count_true" + f + ext));
    const RunResult r = RunReport(format, Out("claims32767.HTD"), Out("count_claimed" + f + ext));
    ASSERT_TRUE(truth.written && r.written) << format;
    EXPECT_EQ(r.messages, truth.messages) << format;
    const auto size = static_cast<long>(fs::file_size(Out("count_claimed" + f + ext)));
    const auto want = static_cast<long>(fs::file_size(Out("count_true" + f + ext)));
    EXPECT_LT(std::labs(size - want), 200) << format << ": " << size << " bytes against " << want;
  }
}

TEST(ReportEdges, HtdtoolExitsNonZeroWhenASectionFailedButWritesTheReport) {
  const std::string data = WriteDataFile("tool_sections.HTD", ThreeMembers());
  struct Case {
    int format;
    const char* templateName;
    const char* bookmark;  // renamed away, so that a section fails
    const char* message;
  } cases[] = {
      {1, "BjReb.dotx", "检测结果", "生成单件处理结果表出错！"},  // a section that traps through RunTrapped
      {10, "天津报告.dotx", "结果开始", "生成单件处理结果表出错！"},  // one that traps on its own
  };
  for (const Case& c : cases) {
    const std::string dir = TemplateWithoutBookmark(c.templateName, c.bookmark, "tool_" + std::to_string(c.format));
    const std::string out = Out("tool_sections" + std::to_string(c.format) + ".docx");
    std::string output;
    EXPECT_EQ(RunCommand(kTool + " report " + std::to_string(c.format) + " " + data + " " + out + " --templates " + dir,
                         &output),
              1)
        << c.format;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(out)) << c.format;
    // as the report run writes it
    const RunResult r = RunReport(c.format, data, Out("run_sections" + std::to_string(c.format) + ".docx"), dir);
    EXPECT_TRUE(r.sectionFailed);
  }
  // success, a format that is no number, a missing data file
  std::string output;
  EXPECT_EQ(RunCommand(kTool + " report 1 " + data + " " + Out("tool_ok.docx"), &output), 0) << output;
  EXPECT_NE(RunCommand(kTool + " report x " + data + " " + Out("x.docx"), &output), 0);
  EXPECT_NE(RunCommand(kTool + " report 1 " + Out("missing.HTD") + " " + Out("y.docx"), &output), 0);
  EXPECT_NE(output.find("生成报告出错！"), std::string::npos);
  EXPECT_FALSE(fs::exists(Out("y.docx")));
  // the tracer tells where each text went
  ASSERT_EQ(RunCommand(kTool + " report 1 " + data + " " + Out("trace.docx") + " --trace", &output), 0);
  EXPECT_NE(output.find("table 4 row 2 cell 2: 柱1"), std::string::npos) << output;
}
