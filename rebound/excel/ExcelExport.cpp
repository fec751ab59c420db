/*
 * Fills .xltx report templates with the components of a rebound test file and saves the result as
 * a workbook. ExportExcelFile builds a CExcelExport, whose constructor settles once which
 * components are listed, their count n_, the strength range, the standard's name and the date; the
 * Fill methods are const and work from that. Build picks the sheets by format: 1, 2 and 4 get
 * summary and data sheets, 3 gets data sheets only, 5 a cover and list sheets. MakeSheets must
 * copy and name the sheets before a Fill method's sheet is looked up by name. Row and column
 * numbers are fixed places in the templates, so the two must change together.
 */
#include "ExcelExport.h"

#include <algorithm>
#include <stdexcept>

#include "RebUtil.h"
#include "fs/Paths.h"
#include "opc/Package.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

using office::xlsx::Workbook;
using office::xlsx::Worksheet;
using plat::Format;

namespace {

// ExcelFormatOf uses format - 1 as the index, so the entries must stay in order of their number:
// format 4 is entry 3, 报表2-1.xltx.
constexpr ExcelFormatInfo kFormats[] = {
    {1, "格式一", "报表.xltx"},   {2, "格式二", "报表2.xltx"}, {3, "格式三（铁路）", "报表3.xltx"},
    {4, "格式四", "报表2-1.xltx"}, {5, "格式五", "报表4.xltx"},
};

constexpr int kSummaryRows = 17;   // components on a summary sheet
constexpr int kBlocksPerSheet = 5;  // components on a data sheet of formats 1 to 4
constexpr int kListRows = 140;      // components on a list sheet of format 5

// Columns of test area j in formats 1, 2 and 4 (C, E, F, G, H, I, K, L, N, O, then P, Q ...).
int AreaColumn(int j) {
  // Columns 4, 10 and 13 are skipped. Area 7 has j = 6 and lands in column 11; from j = 10 on the
  // columns run without gaps, starting at 16.
  static constexpr int kCols[10] = {3, 5, 6, 7, 8, 9, 11, 12, 14, 15};
  return j < 10 ? kCols[j] : j + 6;
}

template <std::size_t N> std::string Text(const char (&field)[N]) { return plat::GetFieldUtf8(field); }

std::string CarbonationText(float depth) { return depth < 0 ? "—" : Format("%02.1f", depth); }

std::string OrDashes(float v, const char* fmt) { return v < 0 ? "--" : Format(fmt, v); }

// Whole days from casting to testing; 0 when either date text is too short to read.
int AgeInDays(const CompData& c) {
  const std::string cast = plat::GetField(c.m_CastDate), test = plat::GetField(c.m_TestDate);
  if (cast.size() < 12 || test.size() < 12) return 0;
  // Whole days by truncation: a difference of 2419200 seconds gives 28. The callers show an age
  // only when it is above 0, so unreadable dates and same-day tests look alike.
  return static_cast<int>((DateTextToTime(test) - DateTextToTime(cast)) / 86400);
}

std::string AngleText(int angle) {
  if (angle == 0) return Format("水平%d度", 0);
  return Format(angle < 0 ? "向下%d度" : "向上%d度", angle);
}

std::string SurfaceText(const CompData& c, bool railway) {
  std::string s = c.m_Rough == 0 ? "光滑" : "粗糙";
  if (railway) return s + (c.m_Wet == 0 ? ",干燥" : ",潮湿");
  return s + (c.m_Wet == 0 ? " ，干燥" : " ，潮湿");
}

void Put(Worksheet& ws, int row, int col, const std::string& text) { ws.SetText(row, col, text); }
// A text that may be longer than its cell (names, units, conclusions): its
// rows keep at least their template height and grow until it shows whole.
void PutText(Worksheet& ws, int row, int col, const std::string& text) {
  ws.SetText(row, col, text);
  ws.FitRowsToText(row, col);
}

}  // namespace

const ExcelFormatInfo& ExcelFormatOf(int format) {
  // the menu's commands and htdtool give only these: another is a fault of the code
  if (format < 1 || format > 5) throw std::logic_error("the Excel format is 1 to 5");
  return kFormats[format - 1];
}

std::span<const ExcelFormatInfo> ExcelFormats() { return kFormats; }

std::string ExcelTemplatePath(int format) {
  const std::string name = ExcelFormatOf(format).templateName;
  const std::string program = plat::ProgramFolder();
  // When the program itself lies in a folder called Tools, whatever the case of its letters, the
  // templates are expected beside it. Otherwise a Tools folder is looked for under the program
  // folder, and if none is found the plain path is returned all the same, without a check that it
  // exists.
  if (plat::EqualsNoCase(GetFileName(program), "Tools")) return plat::JoinPath(program, name);
  const std::string tools = plat::FindEntryNoCase(program, "Tools");
  return plat::JoinPath(tools.empty() ? plat::JoinPath(program, "Tools") : tools, name);
}

CExcelExport::CExcelExport(const CHTFile& file, std::string today) : file_(file), today_(std::move(today)) {
  // Present settles which components count and is handed valid_ to fill. n_ is taken from its
  // result, and the page counts, loops and conclusion use n_, so values_ must be set first.
  values_ = present::Present(file, present::CappedByHeader(present::ValidNonzero, file.m_Header), &valid_);
  n_ = values_.listed;
  standard_ = calc::RulesOf(CurveIdOf(file.m_Header.m_CurveName)).standard;
  if (today_.empty()) today_ = plat::GbkToUtf8(TodayDateText());
}

std::string CExcelExport::Bounded(float v, const char* fmt) const {
  return present::Strength(v, values_.range).Text(fmt);
}


// ---------------------------------------------------------------- summary sheets

std::string CExcelExport::BuildConclusionText() const {
  const CommonInfo& h = file_.m_Header;
  if (h.m_BatchMode != 0) {
    // A batch grade of 0 or less counts as 30, both in the printed "C30" and as the value the
    // estimate's percentage is worked out against.
    const int g = h.m_BatchGrade > 0 ? h.m_BatchGrade : 30;
    // "---" for the estimate and its share without a batch result
    const present::Value estimate = values_.batch.estimate;
    return std::string("该工程所有构件的混凝土强度按批构件检测，结果如下：") + Format("共抽检%d个构件，", n_) +
           "该批构件的混凝土强度推定值为" + estimate.Text() + "MPa，" + Format("达到混凝土设计强度等级C%d的", g) +
           present::Percent(estimate, static_cast<float>(g)).Text("%.2f") + "％。";
  }
  // over the components the workbook lists
  return std::string("该工程所有构件的混凝土强度按单个构件检测，") +
         Format("共检测%d个构件，其中%d个构件符合设计要求。", n_, values_.qualified);
}

void CExcelExport::FillSummarySheet(Worksheet& cells, int p) const {
  const CommonInfo& h = file_.m_Header;
  Put(cells, 2, 11, Format("第%d页", p + 1));
  PutText(cells, 3, 4, Text(h.m_ProjectName));
  PutText(cells, 3, 10, Text(h.m_ConsignNo));
  PutText(cells, 4, 4, Text(h.m_ClientUnit));
  PutText(cells, 4, 10, Text(h.m_ConsignDate));
  PutText(cells, 5, 4, Text(h.m_TestUnit));
  PutText(cells, 5, 10, today_);
  PutText(cells, 6, 4, Text(h.m_BuildUnit));
  PutText(cells, 6, 10, standard_);
  // Sheet p takes components 17p up to 17p + 16, cut at n_. With 20 components, sheet p = 1 has
  // first = 17 and end = 20, so rows 13 to 15 are written with numbers 18 to 20. A full sheet ends
  // at row 29, just above the conclusion in row 30.
  const int first = kSummaryRows * p, end = std::min(first + kSummaryRows, n_);
  for (int k = first; k < end; ++k) {
    const CompData& c = Comp(k);
    const int r = 13 + (k - first);
    Put(cells, r, 1, Format("%d", k + 1));
    PutText(cells, r, 2, Text(c.m_Name));
    Put(cells, r, 5, Format("C%02d", c.m_DesignGrade));
    Put(cells, r, 6, CarbonationText(c.m_Carbonation));
    Put(cells, r, 7, OrDashes(c.m_Mean, "%.1f"));
    Put(cells, r, 8, OrDashes(c.m_Sd, "%.2f"));
    Put(cells, r, 9, Bounded(c.m_Min));
    Put(cells, r, 11, Bounded(c.m_Estimate));
  }
  PutText(cells, 30, 3, BuildConclusionText());
}

// ---------------------------------------------------------------- data sheets

void CExcelExport::FillDataSheet(Worksheet& cells, int d, std::int16_t mode) const {
  const int first = kBlocksPerSheet * d, end = std::min(first + kBlocksPerSheet, n_);
  for (int k = first; k < end; ++k) {
    // Build chooses the mode: 0 is format 1, 1 is format 2, 2 is format 4 and 3 is format 3.
    // Formats 2 and 4 share one method and differ by its flag.
    switch (mode) {
      case 0: FillComponentBlock1(cells, k); break;
      case 1: FillComponentBlock2(cells, k, 0); break;
      case 2: FillComponentBlock2(cells, k, 1); break;
      default: FillComponentBlock3(cells, k); break;
    }
  }
}

void CExcelExport::FillComponentBlock1(Worksheet& cells, int k) const {
  const CompData& c = Comp(k);
  // Blocks are 30 rows high and start over on each sheet: k = 7 gives b = 60, so its page number
  // is in row 62 and its readings are in rows 65 to 80. The 5 must agree with kBlocksPerSheet.
  const int b = 30 * (k % 5);
  Put(cells, b + 2, 1, Format("第%d页", k + 1));
  PutText(cells, b + 3, 3, Text(c.m_Name));
  Put(cells, b + 3, 13, Format("C%d", c.m_DesignGrade));
  for (std::size_t j = 0; j < c.m_Areas.size(); ++j) {
    const TestAreaData& a = c.m_Areas[j];
    const int col = AreaColumn(static_cast<int>(j));
    Put(cells, b + 4, col, Format("%d", static_cast<int>(j) + 1));
    for (int i = 0; i < 16; ++i) Put(cells, b + 5 + i, col, Format("%d", a.m_Readings[i]));
    Put(cells, b + 21, col, CarbonationText(a.m_Carbonation));
    Put(cells, b + 22, col, Format("%.1f", a.m_MeanRebound));
    Put(cells, b + 23, col, Format("%.1f", a.m_AngleCorrection));
    Put(cells, b + 24, col, Format("%.1f", a.m_FaceCorrection));
    Put(cells, b + 25, col, Format("%.1f", a.m_MeanRebound + a.m_AngleCorrection + a.m_FaceCorrection));
    Put(cells, b + 26, col, Bounded(a.m_ConvertedStrength));
    Put(cells, b + 27, col, Bounded(a.m_FinalStrength));
  }
  Put(cells, b + 28, 3, OrDashes(c.m_Mean, "%.1f"));
  Put(cells, b + 28, 8, Bounded(c.m_Min));
  Put(cells, b + 28, 14, OrDashes(c.m_Sd, "%.2f"));
  Put(cells, b + 29, 4, Bounded(c.m_Estimate));
}

void CExcelExport::FillComponentBlock2(Worksheet& cells, int k, int flag) const {
  const CommonInfo& h = file_.m_Header;
  const CompData& c = Comp(k);
  const bool format4 = flag != 0;
  const int b = (format4 ? 44 : 45) * (k % 5);
  const int age = AgeInDays(c);
  const std::string cast = Text(c.m_CastDate);
  const std::string castWithAge = age > 0 ? Format("%s(%d天)", cast.c_str(), age) : cast;
  int row = b + 3;
  if (!format4) {
    PutText(cells, row, 3, Text(h.m_ClientUnit));
    PutText(cells, row, 12, Text(h.m_ConsignNo));
    ++row;
  }
  PutText(cells, row, 3, Text(h.m_ProjectName));
  Put(cells, row, 12, Format("C%d", c.m_DesignGrade));
  PutText(cells, row + 1, 3, Text(c.m_Name));
  PutText(cells, row + 1, 12, castWithAge);

  // First row of the area table, which holds the area numbers. Format 2 has one more line above
  // it, for client and consignment, and two more rows inside, for the pumped correction. For k = 1
  // that gives a = 51 and s = 85 in format 2, a = 49 and s = 81 in format 4.
  const int a = format4 ? b + 5 : b + 6;
  const int s = format4 ? a + 32 : a + 34;
  static const char* const kFaces[] = {"侧面", "表面", "底面"};
  const std::string summary =
      "现龄期推定值=" + Bounded(c.m_Estimate) +
      (c.m_Mean < 0 ? std::string(" 平均值=--") : Format(" 平均值=%.1f", c.m_Mean)) +
      (c.m_Sd < 0 ? std::string(" 标准差=--") : Format(" 标准差=%.2f", c.m_Sd)) + " 测区最小值=" + Bounded(c.m_Min);
  for (std::size_t j = 0; j < c.m_Areas.size(); ++j) {
    const TestAreaData& t = c.m_Areas[j];
    const int col = AreaColumn(static_cast<int>(j));
    Put(cells, a, col, Format("%d", static_cast<int>(j) + 1));
    for (int i = 0; i < 16; ++i) Put(cells, a + 1 + i, col, Format("%d", t.m_Readings[i]));
    Put(cells, a + 17, col, CarbonationText(t.m_Carbonation));
    // Rows a + 18 to a + 20 and, further down, s to s + 2 hold values of the component, not of the
    // area; the loop writes the same text in each pass. A face outside 0 to 2 leaves its cell as
    // the template has it.
    if (c.m_Face >= 0 && c.m_Face <= 2) Put(cells, a + 18, 3, kFaces[c.m_Face]);
    PutText(cells, a + 18, 8, Text(c.m_HammerModel));
    PutText(cells, a + 18, 14, Text(c.m_TestDate));
    Put(cells, a + 19, 3, SurfaceText(c, false));
    PutText(cells, a + 19, 8, Text(c.m_HammerNo));
    PutText(cells, a + 19, 14, Text(c.m_HammerCertNo));
    Put(cells, a + 20, 3, AngleText(c.m_Angle));
    Put(cells, a + 20, 8, "80±2");
    // The same cell means different things in the two templates: a pumped yes/no tick in format 4,
    // the tester's certificate number in format 2.
    PutText(cells, a + 20, 14, format4 ? (c.m_Pumped != 0 ? "是■  否□" : "是□  否■") : Text(c.m_TesterCertNo));
    Put(cells, a + 24, col, Format("%d", static_cast<int>(j) + 1));
    Put(cells, a + 25, col, Format("%.1f", t.m_MeanRebound));
    Put(cells, a + 26, col, Format("%.1f", t.m_AngleCorrection));
    Put(cells, a + 27, col, Format("%.1f", t.m_MeanRebound + t.m_AngleCorrection));
    Put(cells, a + 28, col, Format("%.1f", t.m_FaceCorrection));
    Put(cells, a + 29, col, Format("%.1f", t.m_MeanRebound + t.m_AngleCorrection + t.m_FaceCorrection));
    Put(cells, a + 30, col, Format("%.1f", c.m_Carbonation));
    Put(cells, a + 31, col, Bounded(t.m_ConvertedStrength));
    if (!format4) {
      Put(cells, a + 32, col, Format("%.1f", t.m_PumpedCorrection));
      std::string pumped;
      const present::Range& r = values_.range;
      // Outside the range the limit is shifted by the correction, not the strength itself. With an
      // upper limit of 60.0 and a correction of 2.5, a strength of 63.0 prints ">62.5", where one
      // of 58.0 prints "60.5".
      if (t.m_ConvertedStrength > r.upper) pumped = Format(">%.1f", r.upper + t.m_PumpedCorrection);
      else if (t.m_ConvertedStrength < r.lower) pumped = Format("<%.1f", r.lower + t.m_PumpedCorrection);
      else pumped = Format("%.1f", t.m_ConvertedStrength + t.m_PumpedCorrection);
      Put(cells, a + 33, col, pumped);
    }
    PutText(cells, s, 3, summary);
    Put(cells, s + 1, 3, h.m_CurveKind == 0 ? "采用规程测强曲线" : "采用专用测强曲线");
    PutText(cells, s + 2, 3, standard_);
  }
}

void CExcelExport::FillComponentBlock3(Worksheet& cells, int k) const {
  const CommonInfo& h = file_.m_Header;
  const CompData& c = Comp(k);
  const int b = 24 * (k % 5);
  PutText(cells, b + 3, 3, Text(h.m_ClientUnit));
  PutText(cells, b + 3, 10, Text(h.m_ProjectName));
  PutText(cells, b + 3, 18, Text(h.m_ConsignNo));
  PutText(cells, b + 3, 25, Text(h.m_InspectionNo));
  PutText(cells, b + 4, 3, Text(h.m_BuildUnit));
  PutText(cells, b + 4, 10, Text(c.m_CastDate));
  PutText(cells, b + 4, 18, standard_);
  PutText(cells, b + 4, 25, Text(c.m_TestDate));
  PutText(cells, b + 8, 1, Text(c.m_Name));
  // Ten rows, b + 8 to b + 17, are free for areas; an eleventh would overwrite the totals in row b
  // + 18. The minimum also covers a recorded count larger than the areas held.
  const int areas = std::min<int>({c.m_AreaCount, 10, static_cast<int>(c.m_Areas.size())});
  for (int j = 0; j < areas; ++j) {
    const TestAreaData& t = c.m_Areas[static_cast<std::size_t>(j)];
    const int r = b + 8 + j;
    for (int i = 0; i < 16; ++i) Put(cells, r, 3 + i, Format("%d", t.m_Readings[i]));
    Put(cells, r, 19, CarbonationText(t.m_Carbonation));
    Put(cells, r, 20, Format("%d", c.m_Angle));
    Put(cells, r, 21, SurfaceText(c, true));
    Put(cells, r, 22, Format("%0.1f", t.m_MeanRebound));
    Put(cells, r, 23, Format("%0.1f", t.m_AngleCorrection));
    Put(cells, r, 24, Format("%0.1f", t.m_MeanRebound + t.m_AngleCorrection));
    Put(cells, r, 25, Format("%0.1f", t.m_FaceCorrection));
    Put(cells, r, 26, Format("%0.1f", t.m_MeanRebound + t.m_AngleCorrection + t.m_FaceCorrection));
    Put(cells, r, 27, Bounded(t.m_ConvertedStrength, "%0.1f"));
    Put(cells, r, 28, Format("%0.1f", t.m_PumpedCorrection));
    Put(cells, r, 29, Bounded(t.m_FinalStrength, "%0.1f"));
  }
  const int age = AgeInDays(c);
  Put(cells, b + 18, 6, Format("%d", c.m_AreaCount));
  Put(cells, b + 18, 11, OrDashes(c.m_Mean, "%0.1f MPa"));
  Put(cells, b + 18, 16, OrDashes(c.m_Sd, "%0.2f MPa"));
  Put(cells, b + 18, 21, Bounded(c.m_Min, "%0.1f") + " MPa");
  Put(cells, b + 18, 27, Bounded(c.m_Estimate, "%0.1f") + " MPa");
  PutText(cells, b + 19, 7, Text(c.m_HammerModel));
  PutText(cells, b + 19, 17, Text(c.m_HammerCertNo));
  Put(cells, b + 19, 27, age > 0 ? Format("%d天", age) : "--");
  PutText(cells, b + 20, 7, Text(c.m_HammerNo));
  PutText(cells, b + 20, 17, Text(c.m_TesterCertNo));
  Put(cells, b + 20, 27, Format("C%d", c.m_DesignGrade));
  Put(cells, b + 21, 7, "80±2");
  Put(cells, b + 21, 17, h.m_CurveKind == 0 ? "规程曲线" : "专用曲线");
  Put(cells, b + 21, 27, Format("%d ℃", c.m_Temperature));
  Put(cells, b + 22, 26, Format(" %d ", n_));
  Put(cells, b + 22, 28, Format(" %d ", k + 1));
}

// ---------------------------------------------------------------- format 5

void CExcelExport::FillCoverSheet(Worksheet& cells) const {
  const CommonInfo& h = file_.m_Header;
  // The label is part of the cell's text in rows 25 to 31, while from row 48 on only the value
  // goes in.
  PutText(cells, 25, 3, "委托编号：" + Text(h.m_ConsignNo));
  PutText(cells, 27, 3, "委托单位：" + Text(h.m_ClientUnit));
  PutText(cells, 29, 3, "工程名称：" + Text(h.m_ProjectName));
  PutText(cells, 31, 3, "施工单位：" + Text(h.m_BuildUnit));
  PutText(cells, 48, 3, Text(h.m_ClientUnit));
  PutText(cells, 48, 8, Text(h.m_ConsignNo));
  PutText(cells, 50, 3, Text(h.m_ProjectName));
  PutText(cells, 50, 8, Text(h.m_ConsignDate));
  PutText(cells, 52, 3, Text(h.m_BuildUnit));
  PutText(cells, 54, 8, today_);
  PutText(cells, 81, 3, BuildConclusionText());
}

void CExcelExport::FillListSheet(Worksheet& cells, int d) const {
  for (int g = 0; g < 5; ++g) {
    for (int m = 0; m < 28; ++m) {
      // Each list sheet holds five pages of 28 components, with the pages 36 rows apart. For d =
      // 1, g = 2, m = 3 the component is k = 140 + 56 + 3 = 199 and its row is 6 + 72 + 3 = 81.
      const int k = kListRows * d + 28 * g + m;
      const int row = 6 + 36 * g + m;
      if (k >= n_) {
        Put(cells, row, 2, "以下空白");
        // Leaves only the inner loop, so the pages after the last component get the "以下空白" mark in
        // their first row too: 30 components put it in rows 44, 78, 114 and 150 of the first
        // sheet.
        break;
      }
      const CompData& c = Comp(k);
      PutText(cells, row, 2, Text(c.m_Name));
      Put(cells, row, 4, OrDashes(c.m_Mean, "%.1f"));
      Put(cells, row, 5, OrDashes(c.m_Sd, "%.2f"));
      Put(cells, row, 6, Bounded(c.m_Min));
      Put(cells, row, 7, Bounded(c.m_Estimate));
    }
  }
}

// ---------------------------------------------------------------- the workbook

// Copies the template sheet count - 1 times directly after itself and names the
// sheets "<prefix>1" .. "<prefix>count", walking from the template sheet on.
void CExcelExport::MakeSheets(Workbook& book, const char* templateName, const char* prefix, int count) const {
  Worksheet& first = book.SheetNamed(templateName);
  for (int i = 1; i < count; ++i) book.CopySheet(first, first);
  Worksheet* ws = &book.SheetNamed(templateName);
  // The template sheet itself becomes number 1, so a count of 1 makes no copies, and its old name
  // no longer exists afterwards.
  book.Rename(*ws, Format("%s1", prefix));
  for (int i = 2; i <= count; ++i) {
    ws = book.Next(*ws);
    if (!ws) throw office::OfficeError("the copied sheets are missing");
    book.Rename(*ws, Format("%s%d", prefix, i));
  }
}

Workbook CExcelExport::Build(int format, const std::string& templatePath) const {
  // Called for its check alone: a format outside 1 to 5 throws here, before the template is
  // touched.
  ExcelFormatOf(format);
  if (n_ <= 0) throw ExcelExportError(kExcelNoValidComponent, {});
  try {
    Workbook book = Workbook::FromTemplate(templatePath);
    // Rounds up: 18 components at 17 to a summary sheet need 2 sheets. n_ is above 0 here, so the
    // result is at least 1.
    const auto pages = [&](int per) { return n_ / per + (n_ % per ? 1 : 0); };
    switch (format) {
      case 1: case 2: case 4: {
        const std::int16_t mode = format == 1 ? 0 : format == 2 ? 1 : 2;
        const int P = pages(kSummaryRows), D = pages(kBlocksPerSheet);
        MakeSheets(book, "汇总表", "汇总表", P);
        MakeSheets(book, "sheet1", "数据表", D);
        for (int p = 1; p <= P; ++p) FillSummarySheet(book.SheetNamed(Format("汇总表%d", p)), p - 1);
        for (int d = 1; d <= D; ++d) FillDataSheet(book.SheetNamed(Format("数据表%d", d)), d - 1, mode);
        book.Activate(book.SheetNamed("汇总表1"));
        break;
      }
      case 3: {
        const int D = pages(kBlocksPerSheet);
        MakeSheets(book, "sheet1", "数据表", D);
        for (int d = 1; d <= D; ++d) FillDataSheet(book.SheetNamed(Format("数据表%d", d)), d - 1, 3);
        book.Activate(book.SheetNamed("数据表1"));
        break;
      }
      case 5: {
        const int D = pages(kListRows);
        MakeSheets(book, "sheet1", "数据表", D);
        FillCoverSheet(book.SheetNamed("封面"));
        for (int d = 1; d <= D; ++d) FillListSheet(book.SheetNamed(Format("数据表%d", d)), d - 1);
        book.Activate(book.SheetNamed("数据表1"));
        break;
      }
    }
    // rows that grew keep each printed page (a block, a summary) on its sheet of paper
    for (int i = 0; i < book.SheetCount(); ++i) book.Sheet(i).KeepPagesBetweenBreaks();
    return book;
  } catch (const office::OfficeError& e) {
    // An OfficeError, from the template as well as from MakeSheets, leaves as ExcelExportError
    // with the template's path and the cause.
    throw ExcelExportError(kExcelCreateFailed, templatePath, e.Cause());
  }
}

void ExportExcelFile(const CHTFile& file, int format, const std::string& templatePath, const std::string& outPath,
                     const std::string& today) {
  // Save runs outside Build's try block, so its errors are not turned into ExcelExportError here.
  CExcelExport(file, today).Build(format, templatePath).Save(outPath);
}
