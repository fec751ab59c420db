// What a report says agrees with what its tables list, as python-docx and
// openpyxl read the reports: batch rows and formulas bounded as the member
// rows are, conclusions over the members their tables list, and counts of the
// members a report holds rather than the header's.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "Formatting.h"
#include "Report.h"
#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

namespace {

std::string Out(const std::string& name) { return TempFolder() + "/" + name; }

bool HaveReaders() { return RunCommand("/usr/bin/python3 -c 'import docx, openpyxl'") == 0; }

// A report as python-docx reads it: "P\t" paragraphs, "T<n>\t" table rows.
std::string PythonDocx(const std::string& report) {
  std::string out;
  EXPECT_EQ(RunCommand("/usr/bin/python3 " SUITE_SOURCE_DIR "/tests/report/read_docx.py " + report, &out), 0) << out;
  return out;
}

// Runs a format into `name` (.docx or .xlsx) in the test folder; its path.
std::string Made(int format, const FileSpec& content, const std::string& name,
                std::vector<std::string>* messages = nullptr) {
  const std::string out = Out(name + (format == report::kExcelFormat ? ".xlsx" : ".docx"));
  const RunResult r = RunReport(format, WriteDataFile(name + ".HTD", content), out);
  EXPECT_TRUE(r.written) << name;
  if (messages) *messages = r.messages;
  else EXPECT_TRUE(r.messages.empty()) << name << ": " << r.messages.front();
  return out;
}

// The single-member conclusion: "推定值为LOW MPa～HIGH MPa，达到设计强度等级C30的LOW%～HIGH%".
std::string Conclusion(const std::string& text) {
  static const std::regex re("推定值为([^M]*MPa～[^M]*MPa，达到设计强度等级C[0-9]+的[^%]*%～[^%]*%)");
  std::smatch m;
  return std::regex_search(text, m, re) ? m[1].str() : std::string();
}

}  // namespace

TEST(ReportTables, BatchRowsAndFormulasShowStrengthsOutsideTheRangeBounded) {
  if (!HaveReaders()) GTEST_SKIP() << "python3-docx or python3-openpyxl is not installed (scripts/install-deps.sh)";
  // curve range 10 to 60 MPa: below it the batch estimate 8.4, the mean of the
  // minima 9.5 and 12.0 - 1.645 * 2.19; above it 65.0, 62.0 and 70.0 - 1.645 * 3.0
  // (the mean too: 70.0 above it)
  const struct {
    const char* tag;
    float mean, sd, estimate, minMean;
    const char* bound;
    const char* meanText;
  } cases[] = {{"low", 12.0f, 2.19f, 8.4f, 9.5f, "<10.0", "12.0"}, {"high", 70.0f, 3.0f, 65.0f, 62.0f, ">60.0", ">60.0"}};
  for (const auto& c : cases) {
    FileSpec batch = OneMember();
    batch.batch = 1;
    batch.batchMean = c.mean;
    batch.batchSd = c.sd;
    batch.batchEstimate = c.estimate;
    batch.batchMinMean = c.minMean;
    const std::string b = c.bound, mean = c.meanText, sd = report::FormatNumber(c.sd, "#0.00");
    const std::string tag = std::string("bounded_") + c.tag;

    // 北京: the formula and the verdict quote the same bounded estimate
    std::string text = PythonDocx(Made(0, batch, tag + "0"));
    EXPECT_NE(text.find(mean + "-1.645*" + report::FormatNumber(c.sd, "##0.00") + "=" + b + "MPa"), std::string::npos)
        << text;
    EXPECT_NE(text.find(b + "MPa，"), std::string::npos) << text;
    // 山东: mean, deviation, mean - 1.645 sd, mean of the minima, estimate
    text = PythonDocx(Made(3, batch, tag + "3"));
    EXPECT_NE(text.find("|" + mean + "|" + sd + "|" + b + "|" + b + "|" + b + "\n"), std::string::npos) << text;
    // 江西: mean, deviation, mean of the minima, estimate
    text = PythonDocx(Made(6, batch, tag + "6"));
    EXPECT_NE(text.find("|" + mean + "|" + sd + "|" + b + "|" + b + "\n"), std::string::npos) << text;
    // 天津: the 批评定 row ends with the estimate
    text = PythonDocx(Made(10, batch, tag + "10"));
    EXPECT_NE(text.find("|" + mean + "|" + sd + "|" + b + "\n"), std::string::npos) << text;
    // the Excel report's 批处理结果 sheet
    const Json::Value cells = OpenpyxlSheets(Made(7, batch, tag + "7"))["批处理结果"]["cells"];
    EXPECT_EQ(cells["G13"][0].asString(), mean);
    EXPECT_EQ(cells["I13"][0].asString(), b);
    EXPECT_EQ(cells["K13"][0].asString(), b);
  }
}

TEST(ReportTables, ConclusionsQuoteTheMembersTheirTablesList) {
  if (!HaveReaders()) GTEST_SKIP() << "python3-docx is not installed (scripts/install-deps.sh)";
  // five members, the third flagged neither 0 nor 1; the header counts five
  FileSpec content;
  content.members = Members(5);
  const float estimates[] = {32.2f, 36.6f, 17.1f, 29.0f, 41.6f};
  for (int i = 0; i < 5; ++i) content.members[static_cast<std::size_t>(i)].estimate = estimates[i];
  content.members[2].name = "三层板1";
  content.validCount = 5;

  // 北京2 lists the members flagged 1: four rows, no blank one, and its
  // conclusion and its counts take the same four
  content.members[2].valid = 2;
  std::string text = PythonDocx(Made(1, content, "listed_flag2"));
  EXPECT_EQ(text.find("三层板1"), std::string::npos) << text;
  for (const char* row : {"|构件1||", "|构件2||", "|构件4||", "|构件5||"})
    EXPECT_NE(text.find(row), std::string::npos) << row;
  EXPECT_FALSE(std::regex_search(text, std::regex("\nT[0-9]+\t\\|+\n"))) << text;  // no blank row
  EXPECT_EQ(Conclusion(text), "29.0MPa～41.6MPa，达到设计强度等级C30的96.7%～138.7%") << text;
  EXPECT_NE(text.find("对4个构件的混凝土抗压强度进行检测"), std::string::npos) << text;
  EXPECT_NE(text.find("随机抽取4个构件"), std::string::npos) << text;

  // 江西2, 天津, 湖北, 湘西 list every member whose flag is not 0: the member
  // flagged -1 is in the table and in the conclusion
  content.members[2].valid = -1;
  for (int format : {9, 10, 11, 12}) {
    text = PythonDocx(Made(format, content, "listed_flag-1_" + std::to_string(format)));
    EXPECT_NE(text.find("三层板1"), std::string::npos) << format;
    EXPECT_EQ(Conclusion(text), "17.1MPa～41.6MPa，达到设计强度等级C30的57.0%～138.7%") << format << "\n" << text;
  }
  // a header that counts three: the tables list three, and so do the conclusions
  content.validCount = 3;
  for (int format : {9, 12}) {
    text = PythonDocx(Made(format, content, "listed_three_" + std::to_string(format)));
    EXPECT_EQ(text.find("构件4"), std::string::npos) << format;
    EXPECT_EQ(Conclusion(text), "17.1MPa～36.6MPa，达到设计强度等级C30的57.0%～122.0%") << format << "\n" << text;
  }
}

TEST(ReportTables, TextsCountTheMembersTheReportHoldsNotTheHeadersCount) {
  if (!HaveReaders()) GTEST_SKIP() << "python3-docx or python3-openpyxl is not installed (scripts/install-deps.sh)";
  // the suite's sample project (five valid members) with a header that claims 32767
  RawBytes claimed;
  claimed.b = plat::ReadFileBytes(std::string(SUITE_DIR) + "/Samples/sample.HTD");
  ASSERT_EQ(claimed.GetI16(24), 5);
  claimed.I16(24, 32767);
  plat::WriteFileSafely(Out("claims.HTD"), claimed.b);
  RawBytes batch = claimed;
  batch.I32(1046, 1);
  plat::WriteFileSafely(Out("claims_batch.HTD"), batch.b);

  for (const char* data : {"claims", "claims_batch"}) {
    for (int format = 0; format < report::kFormatCount; ++format) {
      const bool excel = format == report::kExcelFormat;
      const std::string out = Out(std::string(data) + std::to_string(format) + (excel ? ".xlsx" : ".docx"));
      ASSERT_TRUE(RunReport(format, Out(std::string(data) + ".HTD"), out).written) << format;
      std::string text;
      if (excel) {
        const Json::Value sheets = OpenpyxlSheets(out);
        for (const std::string& sheet : sheets.getMemberNames())
          for (const std::string& cell : sheets[sheet]["cells"].getMemberNames())
            text += sheets[sheet]["cells"][cell][0].asString() + "\n";
      } else {
        text = PythonDocx(out);
      }
      EXPECT_EQ(text.find("32767"), std::string::npos) << data << " " << format << "\n" << text;
      // the texts that count the members count the five the report lists
      const std::string single[] = {"对5个构件的混凝土抗压强度进行检测", "随机抽取5个构件"};
      if (std::string(data) == "claims") {
        if (format == 0 || format == 1 || format == 2 || format == 8)
          EXPECT_NE(text.find(single[0]), std::string::npos) << format << "\n" << text;
        if (format == 1) EXPECT_NE(text.find(single[1]), std::string::npos) << text;
      } else {
        const std::map<int, std::string> counted = {{0, "，共5个构件。"},   {1, "共抽检5个构件"}, {2, "本次共抽检5个构件"},
                                                    {6, "共5个构件"},       {7, "共5个构件"},     {9, "共抽检5个构件"},
                                                    {11, "共抽检5个构件"}, {12, "|5"}};
        if (counted.count(format)) EXPECT_NE(text.find(counted.at(format)), std::string::npos) << format << "\n" << text;
      }
    }
  }
}
