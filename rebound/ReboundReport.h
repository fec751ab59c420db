// CReboundReport: Rebound's printed report as a print job. The grid view's
// Print and Print Preview commands run it on the printer and the preview, and
// `htdtool print` writes it as a PDF file, all through the same drawing.
//
// A report has up to two kinds of pages, in this order: the summary table
// "强度换算汇总表" and, for every valid component, the record table
// "单构件各测区回弹记录表" (with the calculation table "单构件强度计算表"
// when chosen). Every page has the same frame: header text and rule, body,
// footer rule, footer text with signature bitmaps, and a page number.
//
// Coordinates are logical page units: the page is 1200 units wide in portrait
// and 1400 in landscape, its height follows the printable area's proportions,
// and a millimetre of the settings counts as 4 units (the screen's 96 units
// per inch). Cells are drawn with the border on their first and last unit, so
// that rows step by one unit less than their height and neighbours share one
// border line.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "HTFile.h"
#include "PrintSetInfo.h"
#include "Presented.h"
#include "print/PrintJob.h"

// What the user is told, above the file and the cause, of a signature bitmap
// left out of the pages.
inline constexpr char kSignatureLeftOutMessage[] = "签名位图无法使用，打印时略去。";

class CReboundReport : public plat::PrintJob {
 public:
  // Prints `file` with the settings `record`; `showOutliers` strikes through
  // the three lowest and highest readings of each test area. The file's
  // valid-index list is rebuilt when the pages are counted.
  CReboundReport(CHTFile& file, const PrintSetInfo& record, bool showOutliers);

  // The print settings for the next job: a copy of the record's values and
  // the chosen project and component items.
  void LoadPrintSettings(const PrintSetInfo& record);
  // Paper and orientation of the settings.
  plat::PageSetup PageSetup() const;

  // ---- the print job
  // Creates the report font, measures the character width, computes the page
  // geometry and counts the pages.
  int BeginPrinting(plat::DrawContext& dc) override;
  void PrintPage(plat::DrawContext& dc, int page) override;
  void EndPrinting() override {}

  // Lays the pages out for the geometry computed by BeginPrinting; returns
  // the summary pages plus the component pages.
  int CountPages();
  // The signature bitmaps that are there but were left out of the last job
  // begun (too large, not readable, no bitmap): each the file and the cause.
  const std::vector<std::string>& SignatureProblems() const { return m_SignatureProblems; }
  int SummaryPageCount() const { return m_nSummaryPages; }
  int ComponentPageCount() const { return m_nComponentPages; }

  // ---- geometry of the current job (logical units)
  int m_nPageWidth = 1200;  // W
  int m_nPageHeight = 0;    // H
  int m_ux = 4, m_uy = 4;   // units per millimetre
  int m_nCharWidth = 0;     // CW
  int m_nCharHeight = 0;
  int m_nRowHeight = 0;   // R
  int m_nBodyHeight = 0;  // BH
  int m_nContentWidth = 0;
  int m_nRowsPerPage = 0;  // K, landscape
  // What the report states of the file: the components it prints (valid flag
  // not 0), the counts over them, the bounded strengths and the batch result.
  present::FileValues m_Values;

  // ---- texts of the report (UTF-8)
  // A bounded strength text: ">U", "<L" or the value, each "%.1f" + suffix.
  std::string Bounded(float value, const char* suffix = "") const;
  // A presented value: "---", or its text in "%.1f" + suffix.
  static std::string Shown(const present::Value& value, const char* suffix = "", const char* format = "%.1f");
  // The page number of page p in the header (top) or footer area, empty when
  // the format is not one of the six.
  std::string PageNumberText(int page, bool top) const;
  // The curve corrects strengths by an amount only (its rule in the curve table).
  bool AmountCurve() const;
  // The curve judges components and the batch as 合格/不合格 instead of an estimate.
  bool HarbourVerdict() const;
  // Label and value of a project item by its index in kProjectItemNames.
  std::string ProjectItemLabel(int index) const;
  std::string ProjectItemValue(int index) const;
  // Value of a component item by its index in kComponentItemNames.
  std::string ComponentItemValue(const CompData& comp, int index) const;
  // The two rows of a component's result block, left and right halves.
  std::array<std::string, 4> ResultTexts(const CompData& comp) const;

 private:
  // One thing drawn on a page, laid out by CountPages.
  struct Op {
    enum Kind {
      ProjectBlock,
      BatchBlock,
      SummaryHeader,
      SummaryRows,
      Title,
      ComponentBlock,
      RecordHeader,
      RecordRows,
      RecordFiller,
      ResultBlock,
      CalcHeader,
      CalcRows,
      CalcFiller,
    };
    Kind kind;
    int top;
    int comp = -1;  // position in the valid-index list
    int first = 0;  // first row (area index, or the running number of fillers)
    int count = 0;
  };
  using Page = std::vector<Op>;

  void LayoutSummary();
  void LayoutPortrait();
  void LayoutLandscape();
  // The page plan. Laying pages out costs little beside drawing them, so the
  // plan is laid out again for each window of pages that printing reaches and
  // only that window is kept: the same memory for any number of pages.
  // LayOut(0, 0) counts the pages and keeps none.
  static constexpr int kPlanWindow = 1024;
  void LayOut(int keepFrom, int keepTo);
  void Emit(Page&& page);
  bool LaidOutEnough() const { return !m_bCounting && m_nLaidOut >= m_nKeepTo; }
  // The plan of a page (0-based over all pages); nullptr outside the report.
  const Page* PlanOf(int index);

  // What a frame part covers on the page, so that the page number keeps clear of it.
  struct Box {
    int l, t, r, b;
    bool Meets(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
  };

  // Page frame and page parts. The header and the footer return the boxes of
  // their texts and signatures; the page number stands where the settings put
  // it unless it would meet one of them: then it goes above the header text,
  // or below the footer text and the signatures, into the bottom margin.
  std::vector<Box> DrawPageHeader(plat::DrawContext& dc);
  std::vector<Box> DrawPageFooter(plat::DrawContext& dc, int top, int bottom);
  void DrawPageNumberTop(plat::DrawContext& dc, int page, const std::vector<Box>& header);
  void DrawPageNumberBottom(plat::DrawContext& dc, int page, int top, int bottom, const std::vector<Box>& footer);
  void DrawSummaryPage(plat::DrawContext& dc, int page);
  void DrawComponentPages(plat::DrawContext& dc, int page);
  void DrawOps(plat::DrawContext& dc, const Page& ops);

  // Blocks and tables; each draws from `top` over the table width.
  void DrawProjectBlock(plat::DrawContext& dc, int top);
  void DrawBatchBlock(plat::DrawContext& dc, int top);
  void DrawSummaryHeader(plat::DrawContext& dc, int top);
  void DrawSummaryRows(plat::DrawContext& dc, int top, int first, int count);
  void DrawTitle(plat::DrawContext& dc, int top, const char* text);
  void DrawComponentBlock(plat::DrawContext& dc, int top, const CompData& comp);
  void DrawResultBlock(plat::DrawContext& dc, int top, const CompData& comp);
  void DrawRecordHeader(plat::DrawContext& dc, int top);
  void DrawRecordRows(plat::DrawContext& dc, int top, const CompData& comp, int first, int count);
  void DrawRecordFiller(plat::DrawContext& dc, int top, int number, int count);
  void DrawCalcHeader(plat::DrawContext& dc, int top, const CompData& comp);
  void DrawCalcRows(plat::DrawContext& dc, int top, const CompData& comp, int first, int count);
  void DrawCalcFiller(plat::DrawContext& dc, int top, const CompData& comp, int number, int count);

  // A bordered cell with text; `header` picks the table-header font and alignment.
  void Cell(plat::DrawContext& dc, int l, int t, int r, int b, const std::string& text, bool header);
  // Column edges of a table row: each column starts one unit before the
  // previous ends, the last ends at the table's right edge.
  struct Column {
    int l, r;
  };
  std::vector<Column> Columns(const std::vector<int>& widths) const;
  int Rows(int n) const { return n * (m_nRowHeight - 1); }
  int AreaCount(const CompData& comp) const;
  const CompData& Valid(int position) const;
  int RecordColumns() const { return m_Set.m_Landscape == 1 ? 23 : 20; }

  CHTFile& m_File;
  PrintSetInfo m_Set;
  bool m_bShowOutliers;
  std::vector<std::string> m_ProjectItems;    // chosen names, GBK
  std::vector<std::string> m_ComponentItems;  // chosen names, GBK
  int m_nCurveId = 0;
  // Settings as the geometry uses them: millimetres kept within 0..1000, a
  // row at least 1 mm, heights 0 when their part is switched off.
  int m_MarginTop = 0, m_MarginBottom = 0, m_MarginLeft = 0, m_MarginRight = 0;
  int m_Gutter = 0, m_HeaderMm = 0, m_FooterMm = 0;
  bool m_bGutterTop = false;
  plat::FontSpec m_ReportFont, m_HeaderFont, m_BodyFont, m_HeaderFooterFont;
  int m_nSummaryPages = 0, m_nComponentPages = 0;
  std::vector<Page> m_Window;  // the plans of pages m_nWindowFirst ...
  int m_nWindowFirst = 0;
  int m_nLaidOut = 0, m_nKeepFrom = 0, m_nKeepTo = 0;  // of the layout pass under way
  bool m_bCounting = false;
  plat::Bitmap m_Signatures[3];
  std::vector<std::string> m_SignatureProblems;
};
