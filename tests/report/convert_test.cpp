// Reports as other programs read them: LibreOffice converts them to PDF (one
// conversion a format: they are slow) and python-docx reads their texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "ReportFixtures.h"

namespace fs = std::filesystem;

TEST(ReportConversion, Beijing2OpensInLibreOfficeWithItsPages) {
  if (RunCommand("command -v soffice") != 0) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps.sh)";
  const std::string dir = TempFolder() + "/convert_bj2";
  fs::create_directories(dir);
  FileSpec content;
  content.members = Members(12);
  content.batch = 1;
  const std::string data = WriteDataFile("convert_bj2.HTD", content);
  ASSERT_TRUE(RunReport(1, data, dir + "/bj2.docx").written);
  std::string pdfText;
  EXPECT_EQ(ConvertToPdf(dir + "/bj2.docx", &pdfText), 5);
  const std::string text = Squeezed(pdfText);
  // the page fields are computed by the reader: 共5页 on the pages 2 to 5
  for (int p = 2; p <= 5; ++p) EXPECT_NE(text.find("共5页，第" + std::to_string(p) + "页"), std::string::npos) << p;
  EXPECT_NE(text.find("12构件12"), std::string::npos);
  EXPECT_NE(text.find("强度推定值为28.4MPa"), std::string::npos);
}

// The formats that copy their first page, each with more members than a page
// holds, all converted by one run: every copy is a page of its own.
TEST(ReportConversion, PageCopyFormatsOpenInLibreOfficeWithTheirPages) {
  if (RunCommand("command -v soffice") != 0) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps.sh)";
  const std::string dir = TempFolder() + "/convert_pages";
  fs::create_directories(dir);
  struct Case {
    int format;
    int members;
    int batch;
    const char* name;
    int pages;
    std::string text;  // on the last page
  };
  const std::vector<Case> cases = {
      {3, 6, 0, "sd_s", 2, "225.52.0022.922.5"},
      {3, 4, 1, "sd_b", 1, "###*******C30"},
      {4, 3, 0, "zj", 3, "乙建设集团24.02.0021.421.0"},
      {13, 11, 0, "gd_s", 2, "2、本报告共2页，本页为第2页。"},
      {13, 21, 1, "gd_b", 2, "构件212.0030.433.030.0"},
      {14, 9, 0, "fj", 2, "第2页，共2页"},
  };
  std::vector<std::string> reports;
  for (const Case& c : cases) {
    FileSpec content;
    content.members = Members(c.members);
    content.batch = c.batch;
    const std::string report = dir + "/" + c.name + ".docx";
    ASSERT_TRUE(RunReport(c.format, WriteDataFile(std::string("convert_") + c.name + ".HTD", content), report).written);
    reports.push_back(report);
  }
  const auto pdfs = ConvertAllToPdf(reports, dir);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(pdfs[i].pages, cases[i].pages) << cases[i].name;
    EXPECT_NE(pdfs[i].text.find(cases[i].text), std::string::npos) << cases[i].name << "\n" << pdfs[i].text;
    // the header repeats on every page
    std::size_t count = 0;
    for (std::size_t at = pdfs[i].text.find("综合楼工程"); at != std::string::npos;
         at = pdfs[i].text.find("综合楼工程", at + 1))
      ++count;
    EXPECT_EQ(count, static_cast<std::size_t>(cases[i].pages)) << cases[i].name;
  }
}

TEST(ReportConversion, PythonDocxReadsTheReport) {
  if (RunCommand("/usr/bin/python3 -c 'import docx'") != 0) GTEST_SKIP() << "python3-docx is not installed";
  FileSpec content;
  content.members = Members(3);
  const std::string data = WriteDataFile("pydocx.HTD", content);
  const std::string report = TempFolder() + "/pydocx.docx";
  ASSERT_TRUE(RunReport(1, data, report).written);
  std::string out;
  ASSERT_EQ(RunCommand("/usr/bin/python3 " SUITE_SOURCE_DIR "/tests/report/read_docx.py " + report, &out), 0) << out;
  EXPECT_NE(out.find("P\t受戊委托单位的委托，对3个构件的混凝土抗压强度进行检测。\n"), std::string::npos) << out;
  EXPECT_NE(out.find("|构件3||24.0|2.00|21.4|21.0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("工程名称|综合楼工程"), std::string::npos) << out;
}
