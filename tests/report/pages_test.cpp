// Pages as LibreOffice lays them out once long texts make rows grow: every
// page text agrees with the pages laid out, no page holds only what follows a
// table, and the Excel report's title row grows for the width it is merged
// across, not for its first column's.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "ReportFixtures.h"

namespace fs = std::filesystem;

namespace {

// The pages of a PDF's text as pdftotext lays them out (form feeds between them).
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t from = 0;
  for (std::size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', from)) {
    pages.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  if (from < text.size() && !Squeezed(text.substr(from)).empty()) pages.push_back(text.substr(from));
  return pages;
}

// The row heights of a sheet as openpyxl reads them (row number -> points).
std::map<int, double> RowHeights(const std::string& workbook, const std::string& sheet) {
  std::map<int, double> heights;
  const Json::Value rows = OpenpyxlSheets(workbook)[sheet]["heights"];
  for (const std::string& r : rows.getMemberNames()) heights[std::stoi(r)] = rows[r].asDouble();
  return heights;
}

}  // namespace

TEST(ReportPages, PageTextsAgreeWithTheLaidOutPagesWhenRowsGrow) {
  if (RunCommand("command -v soffice") != 0) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps.sh)";
  const std::string dir = TempFolder() + "/long_pages";
  fs::create_directories(dir);
  // fifteen members with names of 48 bytes, a project name of 49 characters:
  // the member rows and the header rows grow past their template heights
  const std::string data = WriteDataFile("long_pages.HTD", LongTexts(15));
  const int formats[] = {3, 5, 6, 7, 13, 14};
  const int perPage[] = {5, 5, 6, 6, 10, 8};  // members a copied page holds
  std::vector<std::string> reports;
  for (int format : formats) {
    reports.push_back(dir + "/long" + std::to_string(format) + (format == 7 ? ".xlsx" : ".docx"));
    ASSERT_TRUE(RunReport(format, data, reports.back()).written) << format;
  }
  const auto pdfs = ConvertToPdf(reports);
  const std::regex pageOfPages("第\\s*([0-9]+)\\s*页，\\s*共\\s*([0-9]+)\\s*页");
  const std::regex pageNote("本报告共\\s*([0-9]+)\\s*页，\\s*本页为第\\s*([0-9]+)\\s*页");
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const int format = formats[i];
    ASSERT_GT(pdfs[i].pages, 0) << format;
    const auto pages = Pages(pdfs[i].text);
    ASSERT_EQ(static_cast<int>(pages.size()), pdfs[i].pages) << format;
    int numbered = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      std::smatch m;
      const bool note = format == 13;
      if (!std::regex_search(pages[p], m, note ? pageNote : pageOfPages)) continue;
      ++numbered;
      const int page = std::stoi(m[note ? 2 : 1]), total = std::stoi(m[note ? 1 : 2]);
      EXPECT_EQ(page, static_cast<int>(p) + 1) << format << " on page " << p + 1;
      EXPECT_EQ(total, pdfs[i].pages) << format << " on page " << p + 1;
    }
    // 山东 has no page text: a page that runs over takes its last member rows
    // along, so that no page holds only the signatures
    if (format == 3)
      for (std::size_t p = 0; p < pages.size(); ++p)
        EXPECT_NE(pages[p].find("C30"), std::string::npos) << "page " << p + 1 << ":\n" << pages[p];
    else  // every copied page at the least
      EXPECT_GE(numbered, (15 + perPage[i] - 1) / perPage[i]) << format;
  }
  // the workbook keeps each page of six members on its sheet of paper
  EXPECT_EQ(pdfs[3].pages, 3);
}

TEST(ReportPages, TheExcelTitleRowGrowsForTheWidthItIsMergedAcross) {
  if (RunCommand("/usr/bin/python3 -c 'import openpyxl'") != 0) GTEST_SKIP() << "python3-openpyxl is not installed";
  const std::string dir = TempFolder() + "/xls_title";
  fs::create_directories(dir);
  // the sample's testing unit fits A1:K1 at 20 pt: the template's 30 pt stay;
  // one of 17 characters takes two lines at the most
  ASSERT_TRUE(RunReport(7, std::string(SUITE_DIR) + "/Samples/sample.HTD", dir + "/sample.xlsx").written);
  EXPECT_EQ(RowHeights(dir + "/sample.xlsx", "单件强度表")[1], 30.0);
  FileSpec content = LongTexts(3);
  content.batch = 1;
  ASSERT_TRUE(RunReport(7, WriteDataFile("xls_title.HTD", content), dir + "/unit.xlsx").written);
  for (const char* sheet : {"单件强度表", "批处理结果"}) {
    const double title = RowHeights(dir + "/unit.xlsx", sheet)[1];
    EXPECT_GE(title, 30.0) << sheet;
    EXPECT_LE(title, 2 * 20 * 1.3 + 4) << sheet;
  }
  if (RunCommand("command -v soffice") != 0) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps.sh)";
  const auto pdf = ConvertToPdf(std::vector<std::string>{dir + "/unit.xlsx"}).front();
  EXPECT_EQ(pdf.pages, 2);  // the member page and the batch page
  const std::string text = Squeezed(pdf.text);
  EXPECT_NE(text.find(kLongTestUnit), std::string::npos) << pdf.text;
  EXPECT_NE(text.find("第1页，共2页"), std::string::npos) << pdf.text;
  EXPECT_NE(text.find("第2页，共2页"), std::string::npos) << pdf.text;
}
