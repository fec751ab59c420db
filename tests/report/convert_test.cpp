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
  FileSpec spec;
  spec.members = Members(12);
  spec.batch = 1;
  const std::string data = WriteDataFile("convert_bj2.HTD", spec);
  ASSERT_TRUE(RunReport(1, data, dir + "/bj2.docx").written);
  std::string pdfText;
  EXPECT_EQ(ConvertToPdf(dir + "/bj2.docx", &pdfText), 5);
  const std::string text = Squeezed(pdfText);
  // the page fields are computed by the reader: 共5页 on the pages 2 to 5
  for (int p = 2; p <= 5; ++p) EXPECT_NE(text.find("共5页，第" + std::to_string(p) + "页"), std::string::npos) << p;
  EXPECT_NE(text.find("12构件12"), std::string::npos);
  EXPECT_NE(text.find("强度推定值为28.4MPa"), std::string::npos);
}

TEST(ReportConversion, PythonDocxReadsTheReport) {
  if (RunCommand("/usr/bin/python3 -c 'import docx'") != 0) GTEST_SKIP() << "python3-docx is not installed";
  FileSpec spec;
  spec.members = Members(3);
  const std::string data = WriteDataFile("pydocx.HTD", spec);
  const std::string report = TempFolder() + "/pydocx.docx";
  ASSERT_TRUE(RunReport(1, data, report).written);
  std::string out;
  ASSERT_EQ(RunCommand("/usr/bin/python3 " SUITE_SOURCE_DIR "/tests/report/read_docx.py " + report, &out), 0) << out;
  EXPECT_NE(out.find("P\t受戊委托单位的委托，对3个构件的混凝土抗压强度进行检测。\n"), std::string::npos) << out;
  EXPECT_NE(out.find("|构件3||24.0|2.00|21.4|21.0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("工程名称|综合楼工程"), std::string::npos) << out;
}
