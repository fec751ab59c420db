// The printed report read back from PDF files: paging of the summary and of
// the component tables in both orientations, page numbers, texts of the
// blocks, and what a page draws (strike marks, signatures).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <climits>
#include <functional>
#include <regex>

#include "PrintFixture.h"
#include "fs/Paths.h"
#include "text/GbkText.h"

namespace {

// Rounds up for positive numbers: CeilDiv(81, 49) = 129 / 49 = 2.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

PrintSetInfo Settings(const std::function<void(PrintSetInfo&)>& change = {}) {
  PrintSetInfo s;
  // Calling an empty std::function throws, so the default settings come from skipping the call.
  if (change) change(s);
  return s;
}

void ChooseItems(PrintSetInfo& s, std::vector<int> project, std::vector<int> component) {
  // Both lists are cleared first, so only the chosen items print, in the order given. The numbers
  // are indexes into the name tables; the settings store the names themselves.
  std::memset(s.m_ProjectItems, 0, sizeof s.m_ProjectItems);
  std::memset(s.m_ComponentItems, 0, sizeof s.m_ComponentItems);
  for (std::size_t i = 0; i < project.size(); ++i) plat::SetFieldUtf8(s.m_ProjectItems[i], kProjectItemNames[project[i]]);
  for (std::size_t i = 0; i < component.size(); ++i)
    plat::SetFieldUtf8(s.m_ComponentItems[i], kComponentItemNames[component[i]]);
}

// The numbers that start the table rows of a page ("12   30  31 ...").
std::vector<int> RowNumbers(const std::string& page) {
  // A table row is its number followed by at least two columns of two digits or "--", so fillers
  // count as rows too. The column header "测区 1 2 3" does not match, as it starts with no number.
  static const std::regex row(R"(^\s*(\d+)\s+(\d\d|--)\s+(\d\d|--)\s)");
  std::vector<int> out;
  std::size_t start = 0;
  while (start < page.size()) {
    std::size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    std::smatch m;
    const std::string line = page.substr(start, end - start);
    if (std::regex_search(line, m, row)) out.push_back(std::stoi(m[1]));
    start = end + 1;
  }
  return out;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

// The last line of a page that holds text.
std::string LastLine(const std::string& page) {
  std::string last, line;
  // The added line break closes a last line that has none, so that it is considered as well.
  for (char c : page + "\n") {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (line.find_first_not_of(' ') != std::string::npos) last = line;
    line.clear();
  }
  return last;
}

// Signatures from the program folder, as Rebound ships them.
void UseShippedSignatures() {
  const std::string folder = TempPath("suite");
  QDir().mkpath(QString::fromStdString(folder + "/Tools"));
  // QFile::copy does not overwrite, so a second call in the same run keeps the files of the first.
  for (const char* word : {"检测", "计算", "审核"})
    QFile::copy(QString::fromStdString(std::string(SUITE_DIR) + "/Tools/" + word + ".bmp"),
                QString::fromStdString(folder + "/Tools/" + word + ".bmp"));
  // The program folder outlasts the test, so a test that calls this sets it again at its end.
  plat::SetProgramFolder(folder);
}

// The text has to match a whole word. The pointer leads into `words`, so the vector must outlive
// it.
const PdfBox* FindWord(const std::vector<PdfBox>& words, const std::string& text) {
  for (const PdfBox& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

}  // namespace

TEST(ReportGeometry, PortraitUnitsAndBodyFollowTheSettings) {
  CHTFile f = MakeProject(1, 1);
  CReboundReport report(f, Settings(), false);
  ASSERT_FALSE(PrintPages(report, TempPath("geometry.pdf")).empty());
  EXPECT_EQ(report.m_ux, 4);
  EXPECT_EQ(report.m_uy, 4);
  // 1200 units at 4 each way make a page 300 across. The height then comes to 1200 * 288.5 /
  // 201.5, about 1718, and the body to about 1614 after 4 * 26 is taken off.
  EXPECT_EQ(report.m_nPageWidth, 1200);
  // A4 less the printer's border keeps the paper's proportions closely.
  EXPECT_NEAR(report.m_nPageHeight, 1200 * 288.5 / 201.5, 2);
  EXPECT_EQ(report.m_nBodyHeight, report.m_nPageHeight - 4 * 26);
  EXPECT_EQ(report.m_nRowHeight, 32);
  EXPECT_GT(report.m_nCharWidth, 5);
  // The gutter at the top takes its millimetres from the body as well.
  CReboundReport top(f, Settings([](PrintSetInfo& s) { s.m_GutterPos = 1; }), false);
  ASSERT_FALSE(PrintPages(top, TempPath("geometry-top.pdf")).empty());
  // The gutter is 15, at 4 units each, so moving it to the top costs the body 60 units.
  EXPECT_EQ(top.m_nBodyHeight, report.m_nBodyHeight - 4 * 15);
}

TEST(ReportSummary, RowsBreakToPagesThatStartWithTheColumnHeader) {
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch);
    CHTFile f = MakeProject(120, 1);
    f.m_Header.m_BatchMode = batch;
    CReboundReport report(f, Settings([](PrintSetInfo& s) { s.m_PrintRecord = 0; }), false);
    const auto pages = PrintPages(report, TempPath("summary.pdf"));
    const int c = CeilDiv(report.m_nBodyHeight, report.m_nRowHeight), F = 9;
    // With a body of about 1614 and rows of 32, c is 51. Page 1 then holds 51 - 9 - 3 = 39
    // components, or 35 with the four batch rows, and a later page 49. For 120 components that is
    // 1 + CeilDiv(81, 49) = 3 pages.
    const int first = c - F - (batch ? 4 : 0) - 3, next = c - 2;
    ASSERT_EQ(static_cast<int>(pages.size()), 1 + CeilDiv(120 - first, next));
    EXPECT_EQ(Count(pages[0], "批构件总数"), batch ? 1 : 0);
    EXPECT_EQ(Count(pages[0], "工程地址"), 1);
    // The last row of page 1 and the first of page 2.
    EXPECT_NE(pages[0].find("构件" + std::to_string(first) + " "), std::string::npos);
    // The blank after the number matters: without it a search for 构件12 would also find 构件120.
    EXPECT_EQ(pages[0].find("构件" + std::to_string(first + 1) + " "), std::string::npos);
    EXPECT_NE(pages[1].find("构件" + std::to_string(first + 1) + " "), std::string::npos);
    EXPECT_EQ(Count(pages[1], "构件名称"), 1);
    EXPECT_EQ(Count(pages[1], "(MPa)"), 5);
    EXPECT_EQ(Count(pages[1], "工程地址"), 0);
    // Page 2 is full, so the word appears once for each of its `next` components and once more in
    // the column heading 构件名称.
    EXPECT_EQ(Count(pages[1], "构件"), next + 1);
  }
}

TEST(ReportSummary, HarbourCurveConcludesAndStrengthsAreBounded) {
  CHTFile f = MakeProject(3, 1);
  f.m_Header.m_BatchMode = 1;
  // The bounds are in tenths of a MPa: 100 and 600 print as <10.0 and >60.0, so 65.3 and 8.2 are
  // cut off while 42.4 prints as it is.
  f.m_Header.m_StrengthLow = 100;
  f.m_Header.m_StrengthHigh = 600;
  f.m_Components[0].m_Estimate = 65.3f;
  f.m_Components[1].m_Estimate = 8.2f;
  f.m_Components[2].m_Estimate = 42.4f;
  // A mean of -1 or 0 counts as not evaluated and prints as "---". The batch estimate of 8.2 is a
  // real result and prints as its bound.
  f.m_Components[0].m_Mean = -1;
  f.m_Header.m_BatchMean = 0;
  f.m_Header.m_BatchEstimate = 8.2f;  // evaluated: an estimate below the range
  CReboundReport report(f, Settings([](PrintSetInfo& s) { s.m_PrintRecord = 0; }), false);
  auto pages = PrintPages(report, TempPath("bounded.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(构件1\s+---\s+1\.25\s+31\.2\s+33\.3\s+>60\.0)")));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(构件2\s.*<10\.0\n)")));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(构件3\s.*42\.4\n)")));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(批构件换算强度平均值\s+---)")));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(批构件强度推定值\s+<10\.0 MPa)")));

  // The same project under this curve trades the estimate column for a conclusion, taken from the
  // qualified flags although the estimates are still set.
  plat::SetFieldUtf8(f.m_Header.m_CurveName, "港口规程");
  f.m_Components[0].m_Qualified = 1;
  f.m_Header.m_BatchQualified = 0;
  CReboundReport harbour(f, Settings([](PrintSetInfo& s) { s.m_PrintRecord = 0; }), false);
  pages = PrintPages(harbour, TempPath("harbour.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Count(pages[0], "推定强度值"), 0);
  EXPECT_EQ(Count(pages[0], "结论"), 1);
  // The blank demanded before 合格 keeps a row that says 不合格 from matching.
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(构件1\s.*\s合格\n)")));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(构件2\s.*\s不合格\n)")));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(结\s+论\s+不合格)")));
}

TEST(ReportPortrait, LongComponentContinuesWithItsBlockAndHeader) {
  CHTFile f = MakeProject(2, 100);
  CReboundReport report(f, Settings([](PrintSetInfo& s) { s.m_PrintSummary = 0; }), false);
  const auto pages = PrintPages(report, TempPath("portrait.pdf"));
  const int c = CeilDiv(report.m_nBodyHeight, report.m_nRowHeight), F = 9, G = 6;
  // With c at 51 the first page takes rows 1 to 33 (51 - 9 - 6 - 3) and a later one 44 (51 - 6 -
  // 1), so page 2 runs from 34 to 77. The nine rows F belong to the first page alone; the six rows
  // G repeat above each continuation.
  const int first = c - F - G - 3, next = c - G - 1;
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(RowNumbers(pages[0]), Range(1, first));
  EXPECT_EQ(Count(pages[0], "工程地址"), 1);
  EXPECT_EQ(RowNumbers(pages[1]), Range(first + 1, first + next));
  EXPECT_EQ(Count(pages[1], "工程地址"), 0);
  EXPECT_EQ(Count(pages[1], "构件名称"), 1);
  EXPECT_EQ(Count(pages[1], "平均碳化"), 1);
  EXPECT_TRUE(std::regex_search(pages[1], std::regex(R"(测区\s+1\s+2\s+3\s)")));
  // Every area of both components prints once.
  int rows = 0;
  for (const auto& p : pages) rows += static_cast<int>(RowNumbers(p).size());
  // Two components of 100 areas: a row lost or repeated at a page break would change the sum.
  EXPECT_EQ(rows, 200);
}

TEST(ReportPortrait, CalculationTableHasThePumpedColumnOnlyForPumpedMixes) {
  CHTFile f = MakeProject(2, 3);
  f.m_Components[1].m_Pumped = 1;
  const auto settings = Settings([](PrintSetInfo& s) {
    s.m_PrintSummary = 0;
    s.m_PrintCalc = 1;
    // Component item 1, 混凝土, is left out because its value may itself read 泵送 and would be counted
    // with the column heading.
    ChooseItems(s, {0}, {0, 3});
  });
  CReboundReport report(f, settings, false);
  auto pages = PrintPages(report, TempPath("calc.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  // The text is cut at the second component's name, so that the columns of each table are counted
  // apart.
  const std::size_t second = pages[0].find("构件2");
  ASSERT_NE(second, std::string::npos);
  const std::string one = pages[0].substr(0, second), two = pages[0].substr(second);
  EXPECT_EQ(Count(one, "泵送"), 0);
  EXPECT_EQ(Count(two, "泵送"), 1);
  EXPECT_EQ(Count(one, "修正后测区"), 1);
  // The result block stands above each calculation table.
  EXPECT_EQ(Count(pages[0], "强度换算值平均值: 33.3 MPa"), 2);
  EXPECT_EQ(Count(pages[0], "构件强度推定值: 31.4 MPa"), 2);

  // Without the calculation table portrait has no result block, whatever the estimate switch says.
  CReboundReport plain(f, Settings([](PrintSetInfo& s) { s.m_PrintSummary = 0; }), false);
  pages = PrintPages(plain, TempPath("plain.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Count(pages[0], "强度换算值平均值"), 0);
}

TEST(ReportLandscape, FixedRowsPerPageWithFillersAndCalculationPages) {
  CHTFile f = MakeProject(1, 23);
  auto settings = Settings([](PrintSetInfo& s) {
    s.m_Landscape = 1;
    s.m_PrintSummary = 0;
    s.m_PrintCalc = 1;
    ChooseItems(s, {}, {0, 6, 7});
  });
  // The row height that gives ten rows a page (F = 0, G = 1).
  CReboundReport probe(f, settings, false);
  ASSERT_FALSE(PrintPages(probe, TempPath("probe.pdf")).empty());
  const int margins = 4 * 26;
  // Looks for the lowest row height at which ten rows fit once four rows are taken off. Were the
  // body less margins 840, 14 would give (840 - 224) / 56 = 11 and 15 would give (840 - 240) / 60
  // = 10. The loop ends when the height is no longer the default 8.
  for (int mm = 2; mm <= 50 && settings.m_RowHeight == 8; ++mm)
    if ((probe.m_nBodyHeight - margins - 4 * 4 * mm) / (4 * mm) == 10) settings.m_RowHeight = mm;
  CReboundReport report(f, settings, false);
  auto pages = PrintPages(report, TempPath("landscape.pdf"));
  ASSERT_EQ(report.m_nRowsPerPage, 10);
  // 23 areas at ten a page need three record pages, and the calculation table needs three more.
  // Records come first, and the result block stands on all six.
  ASSERT_EQ(pages.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Count(pages[i], i < 3 ? "回弹法检测混凝土抗压强度原始记录" : "回弹法检测混凝土抗压强度计算结果"), 1) << i;
    EXPECT_EQ(Count(pages[i], "强度换算值平均值"), 1) << i;
  }
  EXPECT_EQ(RowNumbers(pages[0]), Range(1, 10));
  EXPECT_EQ(RowNumbers(pages[1]), Range(11, 20));
  // Only 21 to 23 are areas; 24 to 30 are fillers that bring the last page to its ten rows.
  EXPECT_EQ(RowNumbers(pages[2]), Range(21, 30));
  // A filler row has its number and then "--" in every column: 22 in the record table, 8 in the
  // calculation table.
  EXPECT_TRUE(std::regex_search(pages[2], std::regex(R"(\n\s*24(\s+--){22}\s*\n)")));
  EXPECT_TRUE(std::regex_search(pages[2], std::regex(R"(\n\s*30(\s+--){22}\s*\n)")));
  EXPECT_TRUE(std::regex_search(pages[5], std::regex(R"(\n\s*30(\s+--){8}\s*\n)")));

  settings.m_PrintEstimate = 0;
  settings.m_PrintCalc = 0;
  CReboundReport bare(f, settings, false);
  pages = PrintPages(bare, TempPath("landscape-bare.pdf"));
  // Without the calculation table only the three record pages remain.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(Count(pages[0], "强度换算值平均值"), 0);
}

// A report of more pages than the plan keeps at once draws each page the
// same, in whatever order its pages are asked for.
TEST(ReportLandscape, PagesOfALongReportInAnyOrder) {
  CHTFile f = MakeProject(700, 10);
  const auto settings = Settings([](PrintSetInfo& s) {
    s.m_Landscape = 1;
    s.m_PrintSummary = 0;
    s.m_PrintCalc = 1;
  });
  CReboundReport report(f, settings, false);
  RecordingDevice device;
  // Two pages a component: its record table, then its calculation table.
  auto expect = [&](int page, const RecordedPage& drawn) {
    // Odd pages are records and even ones calculations: pages 1397 and 1398 both belong to
    // component 699, page 1400 to component 700.
    const int comp = (page - 1) / 2 + 1;
    EXPECT_TRUE(drawn.HasText(QString::fromUtf8("构件" + std::to_string(comp)))) << page;
    EXPECT_TRUE(drawn.HasText(QString::fromUtf8(page % 2 ? "回弹法检测混凝土抗压强度原始记录"
                                                          : "回弹法检测混凝土抗压强度计算结果")))
        << page;
  };
  // The ranges jump from the end to the start and then into the middle; 700 to 701 crosses from
  // component 350 to 351.
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1397, 1400}, {1, 2}, {1020, 1030}, {700, 701}}) {
    // Print returns the page count of the whole job, here 700 * 2, even when it records only a few
    // of them.
    ASSERT_EQ(device.Print(report, first, last), 1400);
    ASSERT_EQ(device.pages.size(), static_cast<std::size_t>(last - first + 1));
    for (int p = first; p <= last; ++p) expect(p, device.pages[static_cast<std::size_t>(p - first)]);
  }
}

TEST(ReportFrame, PageNumbersByFormatPositionAndTotal) {
  struct Case {
    int format, position, first, total;
    const char* page1;
  };
  // Three pages numbered from 5 end at 7, the total where none is set. A set total of 10 replaces
  // it at position 0, but at the top positions 3 and 5 the counted total prints: numbering from 2
  // gives "2/4" in spite of the 9. Format 0 has blanks inside its dots at position 3 only.
  const Case cases[] = {
      {5, 0, 5, 0, "第5页，共7页"}, {5, 0, 5, 10, "第5页，共10页"}, {5, 3, 5, 10, "第5页，共7页"},
      {0, 0, 5, 0, ".5."},         {0, 3, 5, 0, ". 5 ."},         {1, 1, 1, 0, "-1-"},
      {2, 2, 3, 0, "3"},           {3, 4, 1, 0, "第1页"},         {4, 5, 2, 9, "2/4"},
  };
  CHTFile f = MakeProject(1, 1);
  CReboundReport probe(f, Settings([](PrintSetInfo& s) {
                         s.m_PrintRecord = 0;
                         // With header and footer off, the page number is the only text on its
                         // line.
                         s.m_PrintHeader = s.m_PrintFooter = 0;
                       }),
                       false);
  ASSERT_FALSE(PrintPages(probe, TempPath("probe-numbers.pdf")).empty());
  // Exactly three summary pages.
  const int c = CeilDiv(probe.m_nBodyHeight, probe.m_nRowHeight);
  // Fills page 1 with c - 12 components and page 2 with c - 2, and leaves one for page 3. Were c
  // 51, that would be 39 + 49 + 1 = 89.
  f = MakeProject((c - 12) + (c - 2) + 1, 1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.page1);
    CReboundReport report(f, Settings([&](PrintSetInfo& s) {
                            s.m_PrintRecord = 0;
                            s.m_PrintHeader = s.m_PrintFooter = 0;
                            s.m_PageNoFormat = k.format;
                            s.m_PageNoPos = k.position;
                            s.m_FirstPageNo = k.first;
                            s.m_TotalPages = k.total;
                          }),
                          false);
    const auto pages = PrintPages(report, TempPath("numbers.pdf"));
    ASSERT_EQ(pages.size(), 3u);
    // Positions from 3 up stand at the top of the page, the lower ones at the bottom.
    std::string line = k.position >= 3 ? pages[0].substr(0, pages[0].find('\n')) : LastLine(pages[0]);
    line = line.substr(line.find_first_not_of(' '));
    EXPECT_EQ(line, k.page1);
  }
}

TEST(ReportFrame, PageNumberStandsBelowTheFooterAndItsSignatures) {
  UseShippedSignatures();
  CHTFile f = MakeProject(3, 30);
  const std::string path = TempPath("page-numbers.pdf");
  // The defaults: footer text and page number both at the bottom centre.
  CReboundReport report(f, Settings(), false);
  const auto pages = PrintPages(report, path);
  ASSERT_GE(pages.size(), 3u);
  for (int p = 1; p <= static_cast<int>(pages.size()); ++p) {
    SCOPED_TRACE(p);
    const auto words = PdfWords(path, p);
    const auto images = PdfImages(path, p);
    // The three signatures are the only images on a page.
    ASSERT_EQ(images.size(), 3u);
    const PdfBox* number = FindWord(words, "." + std::to_string(p) + ".");
    ASSERT_NE(number, nullptr);
    for (const PdfBox& image : images) {
      EXPECT_FALSE(number->Meets(image));
      // y grows downwards from the top of the page, so a number below an image starts at or after
      // the image's yMax.
      EXPECT_GE(number->yMin, image.yMax);
    }
    for (const char* label : {"检测:", "审核:", "计算:", "日期:"}) {
      const PdfBox* w = FindWord(words, label);
      ASSERT_NE(w, nullptr) << label;
      EXPECT_FALSE(number->Meets(*w)) << label;
    }
  }
  // The body and its page breaks are those of a report without page numbers.
  CReboundReport unnumbered(f, Settings([](PrintSetInfo& s) { s.m_PrintPageNo = 0; }), false);
  const auto plain = PrintPages(unnumbered, TempPath("unnumbered.pdf"));
  // The number must take its room from outside the body; otherwise the rows would break to other
  // pages.
  EXPECT_EQ(unnumbered.m_nBodyHeight, report.m_nBodyHeight);
  ASSERT_EQ(plain.size(), pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(RowNumbers(plain[i]), RowNumbers(pages[i])) << i;

  // A page number at the top centre under a centred header text stands above it.
  const std::string top = TempPath("page-numbers-top.pdf");
  CReboundReport header(f, Settings([](PrintSetInfo& s) {
                          s.m_PageNoPos = 3;
                          s.m_PageNoFormat = 3;
                          plat::SetFieldUtf8(s.m_HeaderText, "检测中心检测报告");
                        }),
                        false);
  ASSERT_EQ(PrintPages(header, top).size(), pages.size());
  const auto words = PdfWords(top, 2);
  const PdfBox* number = FindWord(words, "第2页");
  const PdfBox* text = FindWord(words, "检测中心检测报告");
  ASSERT_TRUE(number && text);
  EXPECT_FALSE(number->Meets(*text));
  EXPECT_LE(number->yMax, text->yMin);
  plat::SetProgramFolder("");
}

TEST(ReportText, LongTextsAreDrawnSmallerInsideTheirCells) {
  CHTFile f = MakeProject(2, 3);
  const std::string name = "某某市滨江新区国际会展中心二期工程主体结构混凝土强度检测及结构安全性鉴定项目";
  const std::string address = "某某市滨江新区会展大道一千二百三十四号东侧地块会展中心二期施工现场北门";
  const std::string client = "某某市滨江新区建设投资发展集团有限公司工程管理部第二项目管理处";
  plat::SetFieldUtf8(f.m_Header.m_ProjectName, name);
  plat::SetFieldUtf8(f.m_Header.m_ProjectAddress, address);
  plat::SetFieldUtf8(f.m_Header.m_ClientUnit, client);
  plat::SetFieldUtf8(f.m_Components[0].m_TestDate, "2026年11月20日");
  // From casting on 12 August to 20 November is 19 + 30 + 31 + 20 = 100 days.
  const std::string tested = "2026年11月20日(龄期100天)";
  const std::string path = TempPath("long-texts.pdf");
  CReboundReport report(f, Settings(), false);
  ASSERT_EQ(PrintPages(report, path).size(), 2u);
  // The table's edges in points: A4 less the printer's border of a sixth of an inch.
  const double scale = (595.276 - 24) / report.m_nPageWidth, border = 12;
  const double left = border + 4 * (15 + 5) * scale, right = left + report.m_nContentWidth * scale;
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    const auto words = PdfWords(path, p);
    std::vector<std::string> texts = {name, address, client};
    // Page 1 is the summary; the test date belongs to a component and so appears on page 2 alone.
    if (p == 2) texts.push_back(tested);
    for (const std::string& t : texts) {
      SCOPED_TRACE(t);
      const PdfBox* w = FindWord(words, t);
      // The texts contain no blanks, so a text drawn whole on one line is read back as a single
      // word; one that was cut or wrapped would not be found.
      ASSERT_NE(w, nullptr);
      EXPECT_GE(w->xMin, left - 0.5);
      EXPECT_LE(w->xMax, right + 0.5);
      for (const PdfBox& other : words)
        if (&other != w) EXPECT_FALSE(w->Meets(other)) << other.text;
    }
  }
}

TEST(ReportBlocks, ComponentItemsFollowTheirRules) {
  CHTFile f = MakeProject(3, 1);
  CompData& a = f.m_Components[0];
  a.m_Angle = -45;
  // One calibration value is enough: 80 with 0 prints 80, 0 with 81 prints 81, and the second
  // component, which sets neither, prints none.
  a.m_Calibration1 = 80;
  a.m_Calibration2 = 0;
  a.m_Face = 2;
  a.m_Rough = 1;
  a.m_Wet = 1;
  a.m_Temperature = 18;
  a.m_Humidity = 65;
  a.m_DesignGrade = 5;
  CompData& b = f.m_Components[1];
  b.m_Angle = 90;
  plat::SetFieldUtf8(b.m_TestDate, "2026年08月12日");  // the day of casting: no age
  // A face outside the known kinds prints an empty value, so the next label follows at once.
  b.m_Face = 7;
  CompData& c = f.m_Components[2];
  c.m_Calibration1 = 0;
  c.m_Calibration2 = 81;
  c.m_Pumped = 1;
  // One item a row, so that each value stands beside its label.
  std::vector<int> items;
  auto settings = Settings([](PrintSetInfo& s) {
    s.m_PrintSummary = 0;
    // The nine component items print three to a row in this order, which is why each pattern below
    // spans three labels.
    ChooseItems(s, {12, 13}, {1, 3, 5, 7, 8, 9, 15, 16, 17});
  });
  CReboundReport report(f, settings, false);
  const auto pages = PrintPages(report, TempPath("items.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  const std::string& p = pages[0];
  SCOPED_TRACE(p);
  const auto has = [&](const char* pattern) { return std::regex_search(p, std::regex(pattern)); };
  EXPECT_TRUE(has(R"(检测依据\s+JGJ/T 23-2001\s+修正系数\s+1\.00)"));
  // Grade 5 is padded to C05. Casting on 12 August and testing on 11 September gives 19 + 11 = 30
  // days.
  EXPECT_TRUE(has(R"(混凝土\s+普通\s+设计强度\s+C05\s+测试日期\s+2026年09月11日\(龄期30天\))"));
  EXPECT_TRUE(has(R"(测试角度\s+向下-45度\s+测试面型\s+底面\s+测面情况\s+粗糙\s+潮湿)"));
  EXPECT_TRUE(has(R"(环境温度\s+18 ℃\s+相对湿度\s+65%RH\s+率定值\s+80\n)"));
  EXPECT_TRUE(has(R"(测试日期\s+2026年08月12日\n)"));
  EXPECT_TRUE(has(R"(测试角度\s+向上90度\s+测试面型\s+测面情况\s+光滑\s+干燥)"));
  EXPECT_TRUE(has(R"(相对湿度\s+80%RH\s+率定值\s*\n)"));
  EXPECT_TRUE(has(R"(混凝土\s+泵送)"));
  EXPECT_TRUE(has(R"(率定值\s+81\n)"));
}

// The correction item names what the curve corrects by: an amount-only curve
// (贵州泵送 among them) prints 修正量 and the amount, never the factor.
TEST(ReportBlocks, TheCorrectionItemFollowsTheCurvesKindOfCorrection) {
  // An amount chosen on a curve that also knows a factor prints with one decimal, -1.26 as -1.3;
  // curves that only take an amount print two, even with the choice left at the factor.
  const struct {
    const char* curve;
    int useAmount;
    const char* printed;  // label and value
  } cases[] = {
      {"全国规程", 0, R"(修正系数\s+0\.90)"},      {"全国规程", 1, R"(修正量\s+-1\.3MPa)"},
      {"贵州规程", 0, R"(修正系数\s+0\.90)"},      {"贵州泵送", 0, R"(修正量\s+-1\.26MPa)"},
      {"江苏规程", 0, R"(修正量\s+-1\.26MPa)"},    {"山东泵送", 0, R"(修正量\s+-1\.26MPa)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.curve) + " " + std::to_string(c.useAmount));
    CHTFile f = MakeProject(1, 1);
    plat::SetFieldUtf8(f.m_Header.m_CurveName, c.curve);
    f.m_Header.m_UseAmount = static_cast<std::int16_t>(c.useAmount);
    // Both values are set and differ, so printing the wrong one is noticed.
    f.m_Header.m_CorrectionFactor = 0.9f;
    f.m_Header.m_CorrectionAmount = -1.26f;
    CReboundReport report(f, Settings([](PrintSetInfo& s) {
                            s.m_PrintSummary = 0;
                            ChooseItems(s, {13}, {1});
                          }),
                          false);
    const auto pages = PrintPages(report, TempPath("correction.pdf"));
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(std::regex_search(pages[0], std::regex(c.printed))) << pages[0];
  }
}

TEST(ReportDrawing, OutliersAreStruckAndSignaturesFollowTheirLabels) {
  UseShippedSignatures();
  CHTFile f = MakeProject(1, 4);
  const auto settings = Settings([](PrintSetInfo& s) { s.m_PrintSummary = 0; });
  RecordingDevice device;
  CReboundReport plain(f, settings, false);
  ASSERT_EQ(device.Print(plain), 1);
  EXPECT_EQ(device.pages[0].Diagonals(), 0);
  EXPECT_EQ(device.pages[0].images.size(), 3u);
  // The last argument turns on the strike marks; the settings are the same as for the plain
  // report.
  CReboundReport struck(f, settings, true);
  ASSERT_EQ(device.Print(struck), 1);
  // Each of the four areas has sixteen different readings, of which three at either end are
  // struck: 4 * 6 = 24 lines.
  EXPECT_EQ(device.pages[0].Diagonals(), 4 * 6);
  // The three lowest fall from top left to bottom right, the three highest rise.
  int falling = 0;
  // y grows downwards, so a line falls to the right when dx and dy have the same sign, whichever
  // end it was drawn from.
  for (const QLineF& l : device.pages[0].lines)
    if (std::abs(l.dx()) > 0.5 && std::abs(l.dy()) > 0.5 && (l.dx() > 0) == (l.dy() > 0)) ++falling;
  EXPECT_EQ(falling, 4 * 3);

  // A footer without "审核" has no 审核 signature; each one stands after its label.
  CReboundReport footer(f, Settings([](PrintSetInfo& s) {
                          s.m_PrintSummary = 0;
                          plat::SetFieldUtf8(s.m_FooterText, "检测:          计算:");
                        }),
                        false);
  ASSERT_EQ(device.Print(footer), 1);
  ASSERT_EQ(device.pages[0].images.size(), 2u);
  const RecordedPage& page = device.pages[0];
  double labelX = -1;
  // The footer may be drawn as one text, so the label is looked for at its start; the point kept
  // is where that text begins.
  for (const auto& t : page.texts)
    if (t.second.startsWith(QStringLiteral("检测:"))) labelX = t.first.x();
  ASSERT_GE(labelX, 0);
  EXPECT_GT(page.images[0].left(), labelX);
  EXPECT_GT(page.images[1].left(), page.images[0].right());
  EXPECT_NEAR(page.images[0].width() / page.images[0].height(), 4.0 / 3, 0.1);
  plat::SetProgramFolder("");
}

TEST(ReportEdges, ProjectsWithoutValidComponents) {
  CHTFile f = MakeProject(2, 3);
  for (auto& c : f.m_Components) c.m_Valid = 0;
  CReboundReport report(f, Settings(), false);
  auto pages = PrintPages(report, TempPath("empty.pdf"));
  // The summary keeps its first page; the components add none.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Count(pages[0], "构件名称"), 1);
  EXPECT_EQ(Count(pages[0], "构件1"), 0);
  const std::string path = TempPath("nothing.pdf");
  CReboundReport nothing(f, Settings([](PrintSetInfo& s) { s.m_PrintSummary = 0; }), false);
  std::string error;
  // With nothing to print the call fails with a message and leaves no file at the path.
  EXPECT_FALSE(plat::PrintToPdf(nothing, nothing.PageSetup(), path, error));
  EXPECT_EQ(error, "没有可打印的内容！");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(ReportEdges, DamagedSettingsPrintBoundedPages) {
  const std::function<void(PrintSetInfo&)> damages[] = {
      [](PrintSetInfo& s) { s.m_RowHeight = 0; },
      [](PrintSetInfo& s) { s.m_RowHeight = -7; },
      [](PrintSetInfo& s) { s.m_RowHeight = INT_MAX; },
      [](PrintSetInfo& s) { s.m_MarginTop = INT_MAX; s.m_MarginBottom = INT_MIN; },
      [](PrintSetInfo& s) { s.m_HeaderHeight = 1 << 30; s.m_FooterHeight = -(1 << 30); },
      [](PrintSetInfo& s) { s.m_Landscape = 1; s.m_MarginTop = 200; s.m_RowHeight = 60; },
      [](PrintSetInfo& s) { s.m_Gutter = 1000; s.m_GutterPos = 1; },
      [](PrintSetInfo& s) { s.m_BodyFont.m_Height = INT_MIN; s.m_HeaderFooterFont.m_Height = INT_MAX; },
      [](PrintSetInfo& s) { s.m_PageNoFormat = 99; s.m_PageNoPos = -3; s.m_FirstPageNo = INT_MAX; },
      [](PrintSetInfo& s) { s.m_PageNoFormat = 5; s.m_FirstPageNo = INT_MAX; s.m_TotalPages = INT_MIN; },
      [](PrintSetInfo& s) { std::memset(s.m_ProjectItems, 'x', sizeof s.m_ProjectItems); },
      [](PrintSetInfo& s) { s.m_PaperKind = 2; s.m_PaperWidth = 0; s.m_PaperHeight = -5; },
  };
  CHTFile f = MakeProject(3, 12);
  int i = 0;
  // The settings stand for a damaged file: zero, negative and extreme values that must neither
  // overflow the layout nor make it produce pages without end.
  for (const auto& damage : damages) {
    SCOPED_TRACE(i++);
    auto settings = Settings(damage);
    settings.m_PrintCalc = 1;
    CReboundReport report(f, settings, true);
    RecordingDevice device;
    const int pages = device.Print(report);
    EXPECT_GE(pages, 1);
    // At worst a page for each summary row and each table row.
    EXPECT_LE(pages, (3 + 1) + 3 * 2 * (12 + 1));
    // Page numbers past the int range print as numbers.
    bool numbered = false;
    for (const auto& t : device.pages[0].texts) numbered = numbered || t.second.startsWith("第2147483647页，共21474836");
    // i was already raised by the trace, so 10 means the tenth entry: full format, first number
    // 2147483647. Its total is the first number plus the pages less one, beyond the int range, and
    // must still print as a positive number.
    EXPECT_EQ(numbered, i == 10);
  }
}
