/*
 * Turns the measured components of a file into printed pages: an optional summary, then record
 * tables with optional calculation tables. BeginPrinting fixes the page geometry from the loaded
 * settings and the device, then counts the pages; PrintPage relies on both. Layout and drawing are
 * separate: the layout methods fill pages with ops that hold a kind, a top position and a range of
 * rows, and DrawOps later hands each op to its drawing method. Both sides must agree on the height
 * of every block. Just a window of planned pages is held, and PlanOf lays the report out again
 * when a page outside it is asked for.
 */
#include "ReboundReport.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "CurveTable.h"
#include "RebUtil.h"
#include "fs/Paths.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

using plat::DrawContext;
using plat::Format;
namespace dt = plat::dt;

namespace {

constexpr int kReportFontHeight = -18;
constexpr char kWidthSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
// The index in this array, in kSignatureFiles and in m_Signatures is the same signature, so the
// three must keep one order. DrawPageFooter looks for the word in the footer text and puts the
// picture of the same index after it.
constexpr const char* kSignatureWords[3] = {"检测", "计算", "审核"};
constexpr const char* kSignatureFiles[3] = {"\\Tools\\检测.bmp", "\\Tools\\计算.bmp", "\\Tools\\审核.bmp"};
constexpr char kRecordTitle[] = "回弹法检测混凝土抗压强度原始记录";
constexpr char kCalcTitle[] = "回弹法检测混凝土抗压强度计算结果";

std::string U(const std::string& gbk) { return plat::GbkToUtf8(gbk); }
// Character arrays of the records bind here rather than to the string overload, because an array
// reference needs no conversion. Strings already taken out of a field go through the overload
// above.
template <std::size_t N> std::string U(const char (&field)[N]) { return plat::GetFieldUtf8(field); }

double D(float v) { return static_cast<double>(v); }

// Millimetres of the settings record as the geometry takes them.
int Mm(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 1000); }

// Header texts, table headers and cells share this coding: 1 is left, 2 is right and anything
// else, 0 included, is centred. The footer reads its own setting differently, so do not swap this
// in there.
unsigned AlignFlags(int align) {
  switch (align) {
    case 1: return dt::Left;
    case 2: return dt::Right;
    default: return dt::Center;
  }
}

// The numbers come straight from the settings record, so height and weight are clamped before they
// reach the font code: a stored weight of 5000 becomes 1000.
plat::FontSpec FontOf(const FontRecord& f) {
  plat::FontSpec s;
  s.height = std::clamp(f.m_Height, -2000, 2000);
  s.weight = std::clamp(f.m_Weight, 0, 1000);
  s.italic = f.m_Italic != 0;
  s.underline = f.m_Underline != 0;
  s.strikeOut = f.m_StrikeOut != 0;
  s.face = plat::GetFieldUtf8(f.m_FaceName);
  return s;
}

// First occurrence of `word` in `text` (both GBK) at a character boundary; npos when none.
std::size_t FindWord(const std::string& text, const std::string& word) {
  for (std::size_t i = 0; i + word.size() <= text.size();) {
    if (text.compare(i, word.size(), word) == 0) return i;
    // In GBK the second byte of a character can equal the first byte of another, so stepping byte
    // by byte could match across two half characters. A lead byte therefore moves the search by 2;
    // a lead byte that ends the text counts as 1.
    i += plat::IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return std::string::npos;
}

// Chosen item names: the non-empty slots in slot order.
template <std::size_t Slots> std::vector<std::string> Chosen(const char (&fields)[Slots][20]) {
  // Empty slots are dropped, so a choice in slots 0, 2 and 5 prints as items 0, 1 and 2 without
  // gaps. The layout takes its number of rows from the size of this list.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < Slots; ++i) {
    std::string name = plat::GetField(fields[i]);
    if (!name.empty()) out.push_back(std::move(name));
  }
  return out;
}

// The settings name an item in GBK while the name tables are UTF-8, hence the conversion before
// comparing. A name not found gives -1, which the blocks draw as an empty pair of cells.
template <std::size_t N> int IndexOf(const char* const (&names)[N], const std::string& gbk) {
  const std::string utf8 = plat::GbkToUtf8(gbk);
  for (std::size_t i = 0; i < N; ++i)
    if (utf8 == names[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

CReboundReport::CReboundReport(CHTFile& file, const PrintSetInfo& record, bool showOutliers)
    : m_File(file), m_bShowOutliers(showOutliers) {
  LoadPrintSettings(record);
}

// Takes a copy of the record, so a later change to the caller's settings has no effect until this
// is called again. The derived margins and fonts are set here, while the geometry in page units
// follows in BeginPrinting; new settings therefore need a new BeginPrinting before pages are
// drawn.
void CReboundReport::LoadPrintSettings(const PrintSetInfo& record) {
  m_Set = record;
  m_ProjectItems = Chosen(m_Set.m_ProjectItems);
  m_ComponentItems = Chosen(m_Set.m_ComponentItems);
  m_MarginTop = Mm(m_Set.m_MarginTop);
  m_MarginBottom = Mm(m_Set.m_MarginBottom);
  m_MarginLeft = Mm(m_Set.m_MarginLeft);
  m_MarginRight = Mm(m_Set.m_MarginRight);
  m_Gutter = Mm(m_Set.m_Gutter);
  m_bGutterTop = m_Set.m_GutterPos == 1;
  // A header or footer that is switched off gets height 0, which gives its space to the body
  // without a further test in the geometry.
  m_HeaderMm = m_Set.m_PrintHeader ? Mm(m_Set.m_HeaderHeight) : 0;
  m_FooterMm = m_Set.m_PrintFooter ? Mm(m_Set.m_FooterHeight) : 0;
  m_ReportFont = plat::FontSpec{kReportFontHeight, 400, false, false, false, "宋体"};
  m_HeaderFont = FontOf(m_Set.m_TableHeaderFont);
  m_BodyFont = FontOf(m_Set.m_BodyFont);
  m_HeaderFooterFont = FontOf(m_Set.m_HeaderFooterFont);
}

// Paper kind 1 is B5, 2 is custom and any other value falls back to A4. Width and height are
// passed on in every case, unclamped.
plat::PageSetup CReboundReport::PageSetup() const {
  plat::PageSetup s;
  s.paper = m_Set.m_PaperKind == 1   ? plat::PageSetup::Paper::B5
            : m_Set.m_PaperKind == 2 ? plat::PageSetup::Paper::Custom
                                     : plat::PageSetup::Paper::A4;
  s.widthMm = m_Set.m_PaperWidth;
  s.heightMm = m_Set.m_PaperHeight;
  s.landscape = m_Set.m_Landscape == 1;
  return s;
}

// ---------------------------------------------------------------- the job

int CReboundReport::BeginPrinting(DrawContext& dc) {
  // The character width is measured before any mapping and used as page units.
  dc.SelectFont(m_ReportFont);
  m_nCharWidth = dc.TextExtent(kWidthSample).cx / 52;
  m_nCharHeight = dc.TextHeight();
  // The page has a fixed width in logical units, whatever the printer's resolution. PrintPage maps
  // this width and the height below onto the device, so row heights and breaks do not depend on
  // the dots per inch.
  m_nPageWidth = m_Set.m_Landscape == 1 ? 1400 : 1200;
  const long long devW = std::max(1, dc.DeviceWidth()), devH = std::max(1, dc.DeviceHeight());
  // Height in the same units as the width, from the device's proportions and rounded to the
  // nearest unit. A portrait device of 2100 by 2970 dots gives (1200 * 2970 + 1050) / 2100 = 1697.
  // The product is formed in long long because it can exceed an int at high resolutions.
  m_nPageHeight = static_cast<int>((m_nPageWidth * devH + devW / 2) / devW);
  // Page units per millimetre, taken from the screen's resolution and not the printer's. At 96 dpi
  // this is 960 / 254 = 3, plus 1, so 4 units.
  m_ux = DrawContext::ScreenDpi() * 10 / 254 + 1;
  m_uy = DrawContext::ScreenDpi() * 10 / 254 + 1;
  // The clamp to at least 1 keeps the row height above zero as long as m_uy is; LayoutLandscape
  // divides by it.
  m_nRowHeight = m_uy * std::clamp<std::int32_t>(m_Set.m_RowHeight, 1, 1000);
  m_nBodyHeight =
      m_nPageHeight - m_uy * (m_MarginTop + m_MarginBottom + m_HeaderMm + m_FooterMm + (m_bGutterTop ? m_Gutter : 0));
  // A gutter at the side narrows the content and one at the top shortens the body; it is charged
  // to one of the two, never both. PrintPage shifts the origin by the same rule.
  m_nContentWidth =
      m_nPageWidth - m_ux * (m_MarginLeft + m_MarginRight + (m_bGutterTop ? 0 : m_Gutter));
  m_nCurveId = CurveIdOf(m_File.m_Header.m_CurveName);
  // Cleared first so that a second BeginPrinting on the same report does not list a problem twice.
  // A picture that fails to load without a reason is passed over silently, and DrawPageFooter
  // skips pictures that are null.
  m_SignatureProblems.clear();
  for (int i = 0; i < 3; ++i) {
    std::string why;
    if (!m_Signatures[i].Load(plat::ProgramPath(kSignatureFiles[i]), &why) && !why.empty())
      m_SignatureProblems.push_back(why);
  }
  return CountPages();
}

// The order matters: the layout walks the valid list, and the drawing methods read m_Values for
// the batch figures and for the range used by Bounded. The file's components must not change
// between this call and the last page, or the plans would no longer fit the data.
int CReboundReport::CountPages() {
  m_File.BuildValidList();
  m_Values = present::Present(m_File, {});
  // An empty keep range makes this a counting pass, which goes through the whole report and keeps
  // no page.
  LayOut(0, 0);
  return SummaryPageCount() + ComponentPageCount();
}

// Runs the layout from the first page and keeps the pages from keepFrom up to but not including
// keepTo. Page breaks depend on what came before, so a later page cannot be planned on its own;
// with keepFrom 20 the first 20 pages are still laid out, then dropped by Emit.
void CReboundReport::LayOut(int keepFrom, int keepTo) {
  m_Window.clear();
  m_nWindowFirst = keepFrom;
  m_nLaidOut = 0;
  m_nKeepFrom = keepFrom;
  m_nKeepTo = keepTo;
  m_bCounting = keepTo <= keepFrom;
  if (m_Set.m_PrintSummary) LayoutSummary();
  // The totals are written in a counting pass and left alone otherwise, since a pass for a window
  // may stop before the end and would store too small a number.
  if (m_bCounting) m_nSummaryPages = m_nLaidOut;
  if (m_Set.m_PrintRecord && !LaidOutEnough()) {
    if (m_Set.m_Landscape == 1) LayoutLandscape();
    else LayoutPortrait();
  }
  if (m_bCounting) m_nComponentPages = m_nLaidOut - m_nSummaryPages;
}

// Counts every page but takes over just those in the keep range. Outside the range the caller's
// page is left as it was, which is why callers clear it before reuse; otherwise its ops would
// appear again on the next page.
void CReboundReport::Emit(Page&& page) {
  if (m_nLaidOut >= m_nKeepFrom && m_nLaidOut < m_nKeepTo) m_Window.push_back(std::move(page));
  ++m_nLaidOut;
}

// Takes an index from 0 across summary and component pages. The pointer leads into m_Window, so it
// is valid until the next LayOut; a caller must finish with one plan before asking for another. An
// index outside the counted pages gives null.
const CReboundReport::Page* CReboundReport::PlanOf(int index) {
  if (index < 0 || index >= SummaryPageCount() + ComponentPageCount()) return nullptr;
  // A miss loads a run of pages starting at the wanted one, so printing forwards repeats the
  // layout once per window. Going back to a page before the window lays out again from page 0.
  if (index < m_nWindowFirst || index >= m_nWindowFirst + static_cast<int>(m_Window.size()))
    LayOut(index, index + kPlanWindow);
  const std::size_t at = static_cast<std::size_t>(index - m_nWindowFirst);
  return at < m_Window.size() ? &m_Window[at] : nullptr;
}

// The argument is a position in the valid list, not an index into m_Components. Ops store the same
// kind of position.
const CompData& CReboundReport::Valid(int position) const { return m_File.m_Components[m_File.m_ValidIndex[position]]; }

// The stored count is not trusted as an index limit: it is held between 0 and the number of area
// slots, so loops over m_Areas stay inside the array.
int CReboundReport::AreaCount(const CompData& comp) const {
  return std::clamp<int>(comp.m_AreaCount, 0, static_cast<int>(comp.m_Areas.size()));
}

// ---------------------------------------------------------------- layout

void CReboundReport::LayoutSummary() {
  const int R = m_nRowHeight, BH = m_nBodyHeight;
  // Two project items share a row, so 5 items need 3 rows. DrawProjectBlock fills the same number
  // of rows.
  const int F = (static_cast<int>(m_ProjectItems.size()) + 1) / 2;
  const bool batch = m_File.m_Header.m_BatchMode != 0;
  // The rebuilt valid-index list decides which components print.
  const int N = static_cast<int>(m_File.m_ValidIndex.size());
  const int T = 0;
  Page page;
  int y = T;
  page.push_back({Op::ProjectBlock, y});
  y += Rows(F);
  if (batch) {
    page.push_back({Op::BatchBlock, y});
    y += Rows(4);
  }
  page.push_back({Op::SummaryHeader, y});
  y += Rows(2);
  // h is the height used, in full rows, and decides the breaks; y is where the next block is
  // drawn. Both must be advanced for every block added here. The starting value covers the project
  // rows, the 4 batch rows if any and the 2 header rows.
  long long h = static_cast<long long>(R) * (F + (batch ? 4 : 0)) + 2LL * R;
  int first = 0;
  for (int j = 0; j < N; ++j) {
    h += R;
    // The row that reaches the limit moves to the next page. With R = 40, BH = 200, one project
    // row and no batch, h starts at 120: row 0 gives 160, row 1 gives 200 and breaks, so the first
    // page holds one row.
    if (h >= BH) {
      if (j > first) page.push_back({Op::SummaryRows, y, -1, first, j - first});
      Emit(std::move(page));
      if (LaidOutEnough()) return;
      page.clear();
      // Row j opens the new page but is not added to h. Continuing with R = 40 and BH = 200, h
      // restarts at 80 for row 1 and reaches 200 at row 4, so this page holds rows 1 to 3: two
      // header rows and three data rows fill the body exactly.
      h = 2LL * R;
      y = T;
      page.push_back({Op::SummaryHeader, y});
      y += Rows(2);
      first = j;
    }
  }
  if (N > first) page.push_back({Op::SummaryRows, y, -1, first, N - first});
  // Runs even when no component is valid, so a summary that is switched on has at least one page,
  // with its blocks and header.
  Emit(std::move(page));
}

// Components follow one another down the page, each with project block, component block, record
// table and, if chosen, calculation table. As in the summary, t measures the height used to decide
// breaks while y is the drawing position; the lambdas move y, and the code around them moves t.
void CReboundReport::LayoutPortrait() {
  const long long R = m_nRowHeight, BH = m_nBodyHeight;
  const int F = (static_cast<int>(m_ProjectItems.size()) + 1) / 2;
  // Three component items share a row: 7 items need (7 + 2) / 3 = 3 rows.
  const int G = (static_cast<int>(m_ComponentItems.size()) + 2) / 3;
  const int top = -1;  // the component part starts one unit above the body
  const int N = static_cast<int>(m_File.m_ValidIndex.size());
  if (N == 0) return;  // no component, no page
  Page page;
  long long t = 0;
  int y = top;
  auto nextPage = [&] {
    // A page that holds nothing yet is not left behind empty.
    if (!page.empty()) Emit(std::move(page));
    page.clear();
    y = top;
  };
  auto componentBlock = [&](int v) {
    page.push_back({Op::ComponentBlock, y, v});
    y += Rows(G);
  };
  auto recordHeader = [&] {
    page.push_back({Op::RecordHeader, y});
    y += Rows(1);
  };
  for (int v = 0; v < N && !LaidOutEnough(); ++v) {
    const int n = AreaCount(Valid(v));
    // The blocks and the record header must fit together, so a component never starts with its
    // header cut off from its blocks. On a page that is still empty, nextPage emits nothing and
    // the component starts there even if the body is too short.
    if (BH - t < (G + F + 1) * R) {
      nextPage();
      t = 0;
    }
    t += (F + 1) * R;
    page.push_back({Op::ProjectBlock, y});
    y += Rows(F);
    t += G * R;
    componentBlock(v);
    t += R;
    recordHeader();
    // The rows of a table, each page that the table runs on to starting again as `restart` begins it.
    auto rows = [&](Op::Kind kind, long long restartT, const std::function<void()>& restart) {
      int first = 0;
      for (int k = 0; k < n; ++k) {
        t += R;
        // Closes the segment, opens the next page and lets restart repeat the headings. With R =
        // 40, BH = 400, t = 160 and restartT = 80, area 5 reaches 400: the first page takes areas
        // 0 to 4. Area 5 opens the next page uncounted, area 13 reaches 400 again, so that page
        // takes 5 to 12.
        if (t >= BH) {
          if (k > first) page.push_back({kind, y, v, first, k - first});
          nextPage();
          t = restartT;
          restart();
          first = k;
        }
      }
      if (n > first) page.push_back({kind, y, v, first, n - first});
      y += Rows(n - first);
    };
    // restartT must match what restart draws: G rows of component block plus one header row. The
    // project block is not repeated on continuation pages.
    rows(Op::RecordRows, (G + 1) * R, [&] {
      componentBlock(v);
      recordHeader();
    });
    if (m_Set.m_PrintCalc) {
      auto calcStart = [&] {
        page.push_back({Op::ResultBlock, y, v});
        y += Rows(2);
        page.push_back({Op::CalcHeader, y, v});
        y += Rows(3);
      };
      // Result block (2 rows) and calculation header (3 rows) need at least one data row with
      // them, hence 6. Otherwise the table moves to a new page, which repeats the component block
      // so that the reader knows whose figures follow.
      if (BH - t < 6 * R) {
        nextPage();
        t = G * R;
        componentBlock(v);
      }
      t += 5 * R;
      calcStart();
      // G + 5 covers the component block, the 2 result rows and the 3 header rows that this
      // restart repeats.
      rows(Op::CalcRows, (G + 5) * R, [&] {
        componentBlock(v);
        calcStart();
      });
    }
    // A blank row before the next component.
    t += R;
    y += m_nRowHeight - 1;
  }
  // The last page is still open here and would be lost without this call. Nothing is emitted if it
  // is empty.
  nextPage();
}

// Each page belongs to one component and one table: first the record pages, then its calculation
// pages if chosen. Both tables use the same number of rows per page, so their pages split the
// areas at the same places.
void CReboundReport::LayoutLandscape() {
  const int R = m_nRowHeight;
  const int F = (static_cast<int>(m_ProjectItems.size()) + 1) / 2;
  const int G = (static_cast<int>(m_ComponentItems.size()) + 2) / 3;
  const int margins = m_uy * (m_MarginTop + m_MarginBottom + m_HeaderMm + m_FooterMm + (m_bGutterTop ? m_Gutter : 0));
  // A page too short for one row under its blocks still takes one row.
  m_nRowsPerPage = std::max(1, (m_nBodyHeight - margins - (G + F + 3) * R) / R);
  const int K = m_nRowsPerPage;
  const int N = static_cast<int>(m_File.m_ValidIndex.size());
  for (int v = 0; v < N && !LaidOutEnough(); ++v) {
    const int n = AreaCount(Valid(v));
    // Rounds up, so 16 areas at 5 rows a page take 4 pages. A component without areas takes no
    // page at all.
    const int P = n / K + (n % K ? 1 : 0);
    for (int calc = 0; calc < (m_Set.m_PrintCalc ? 2 : 1); ++calc) {
      for (int i = 0; i < P; ++i) {
        Page page;
        int y = -1;
        // For a title the component slot carries 0 for the record and 1 for the calculation table,
        // not a position in the valid list. DrawOps makes an exception for this kind for that
        // reason.
        page.push_back({Op::Title, y, calc});
        y += Rows(2);
        page.push_back({Op::ProjectBlock, y});
        y += Rows(F);
        page.push_back({Op::ComponentBlock, y, v});
        y += Rows(G);
        page.push_back({calc ? Op::CalcHeader : Op::RecordHeader, y, v});
        y += Rows(calc ? 3 : 1);
        const int rows = std::min(K, n - i * K);
        page.push_back({calc ? Op::CalcRows : Op::RecordRows, y, v, i * K, rows});
        y += Rows(rows);
        if (rows < K) {
          // Fills the last page to K rows. Here the first-row slot holds a printed number counted
          // from 1, while row ops hold an index from 0: with n = 16 and K = 5 the last page has
          // row index 15, printed as 16, and the filler starts at 17 with count 4.
          page.push_back({calc ? Op::CalcFiller : Op::RecordFiller, y, v, i * K + rows + 1, K - rows});
          y += Rows(K - rows);
        }
        // Calculation pages always end with the result block; record pages have it when the
        // setting asks for it.
        if (calc || m_Set.m_PrintEstimate) page.push_back({Op::ResultBlock, y, v});
        Emit(std::move(page));
      }
    }
  }
}

// ---------------------------------------------------------------- page frame

void CReboundReport::PrintPage(DrawContext& dc, int page) {
  const int W = m_nPageWidth, H = m_nPageHeight, ux = m_ux, uy = m_uy;
  dc.SelectFont(m_ReportFont);
  dc.SetMapping(W, H);
  const int x0 = m_bGutterTop ? m_MarginLeft * ux : (m_Gutter + m_MarginLeft) * ux;
  const int y0 = m_bGutterTop ? m_Gutter * uy : 0;
  dc.SetOrigin(x0, y0);
  const int headerBottom = uy * (m_MarginTop + m_HeaderMm);
  std::vector<Box> header, footer;
  if (m_Set.m_PrintHeader) header = DrawPageHeader(dc);
  // Positions 3 to 5 stand at the top, 0 to 2 at the bottom; any other value prints no number.
  if (m_Set.m_PrintPageNo && m_Set.m_PageNoPos >= 3 && m_Set.m_PageNoPos <= 5) DrawPageNumberTop(dc, page, header);
  // The body: summary pages first, then the component pages.
  dc.SetOrigin(x0, y0 + headerBottom + 5);
  const int S = SummaryPageCount();
  // Summary pages pass on the number counted from 1, component pages are counted from 0: with 2
  // summary pages, page 3 becomes component page 0.
  if (page <= S) DrawSummaryPage(dc, page);
  else DrawComponentPages(dc, page - S - 1);
  // The footer: its bottom (margin - 3 mm) above the page's bottom edge.
  dc.SetOrigin(x0, 0);
  // Measured from the page's lower edge with the vertical origin at 0, so a gutter at the top does
  // not push the footer down. With H = 1697, a 20 mm margin and 4 units per millimetre, the bottom
  // is 1697 - 68 = 1629.
  const int footerBottom = H - (m_MarginBottom - 3) * uy;
  const int footerTop = footerBottom - uy * m_FooterMm;
  if (m_Set.m_PrintFooter) footer = DrawPageFooter(dc, footerTop, footerBottom);
  if (m_Set.m_PrintPageNo && m_Set.m_PageNoPos >= 0 && m_Set.m_PageNoPos <= 2)
    DrawPageNumberBottom(dc, page, footerTop, footerBottom, footer);
  dc.SetOrigin(0, 0);
  dc.SelectFont(m_ReportFont);
}

namespace {
// Left edge of a line of width w placed by dt alignment in [0, width).
int AlignedLeft(unsigned align, int width, int w) {
  // Must place text as DrawText does, since the result is used for the box of text already drawn.
  // In a width of 1000, a line of 200 starts at 0, 800 or 400 for left, right and centre.
  return align == dt::Left ? 0 : align == dt::Right ? width - w : (width - w) / 2;
}
}  // namespace

// Returns the box the text covers, or nothing for an empty text; the rule below the header is
// drawn in either case and is not part of the box. The font must stay selected until the text is
// measured.
std::vector<CReboundReport::Box> CReboundReport::DrawPageHeader(DrawContext& dc) {
  const int bottom = m_uy * (m_MarginTop + m_HeaderMm);
  dc.SelectFont(m_HeaderFooterFont);
  const std::string text = U(m_Set.m_HeaderText);
  const unsigned align = AlignFlags(m_Set.m_HeaderAlign);
  dc.DrawText(0, 0, m_nContentWidth, bottom, text, align | dt::Bottom | dt::NoClip);
  dc.Line(0, bottom, m_nContentWidth, bottom);
  if (text.empty()) return {};
  const int w = dc.TextExtent(text).cx, l = AlignedLeft(align, m_nContentWidth, w);
  return {Box{l, bottom - dc.TextHeight(), l + w, bottom}};
}

// Draws the rule, the text and the signature pictures, and returns a box for the text and for each
// picture. An empty text ends early, because the pictures are placed by words found in it.
std::vector<CReboundReport::Box> CReboundReport::DrawPageFooter(DrawContext& dc, int top, int bottom) {
  const int width = m_nContentWidth;
  dc.Line(0, top, width, top);
  dc.SelectFont(m_HeaderFooterFont);
  const std::string text = plat::GetField(m_Set.m_FooterText);
  const std::string utf8 = U(text);
  // Here 0 is centred, 1 is left and every other value is right.
  const unsigned align = m_Set.m_FooterAlign == 0 ? dt::Center : m_Set.m_FooterAlign == 1 ? dt::Left : dt::Right;
  dc.DrawText(0, top, width, bottom, utf8, align | dt::Bottom | dt::NoClip);
  if (text.empty()) return {};
  const int textWidth = dc.TextExtent(utf8).cx;
  const int x0 = AlignedLeft(align, width, textWidth);
  std::vector<Box> drawn{Box{x0, bottom - dc.TextHeight(), x0 + textWidth, bottom}};
  // Average width of one GBK byte, rounded down, plus 1. The search below runs on the GBK text for
  // the same reason: its result is a byte offset that can be multiplied by this width.
  const int cs = textWidth / static_cast<int>(text.size()) + 1;
  const int h = bottom - top;
  for (int i = 0; i < 3; ++i) {
    const plat::Bitmap& bmp = m_Signatures[i];
    if (bmp.IsNull() || h <= 0) continue;
    const std::size_t k = FindWord(text, plat::G(kSignatureWords[i]));
    if (k == std::string::npos) continue;
    const int w = static_cast<int>(static_cast<double>(h) * bmp.Width() / bmp.Height());
    // Skips the two-character word, which is 4 bytes in GBK, and 2 bytes more, room for one
    // full-width character such as a colon. With a text of 400 units in 40 bytes, cs is 11; a word
    // at byte 10 puts the picture at x0 + 16 * 11 = x0 + 176.
    const int l = x0 + (static_cast<int>(k) + 6) * cs;
    dc.DrawBitmap(bmp, l, top + 8, w, h);
    // The picture is as high as the footer but starts 8 units lower, so it ends 8 units below it.
    // The box records this, and the page number moves clear of it.
    drawn.push_back(Box{l, top + 8, l + w, top + 8 + h});
  }
  return drawn;
}

// Numbers run from the chosen first number: starting at 5 with 10 pages, page 1 shows 5 and the
// last shows 14. At the bottom a larger total from the settings wins, so a total of 30 gives 5/30,
// while the top shows 5/14. An unknown format gives an empty text and no number is drawn.
std::string CReboundReport::PageNumberText(int page, bool top) const {
  const long long count = SummaryPageCount() + ComponentPageCount();
  const long long n = m_Set.m_FirstPageNo + static_cast<long long>(page) - 1;
  const long long t = m_Set.m_FirstPageNo + count - 1;
  const long long total = top ? t : std::max<long long>(t, m_Set.m_TotalPages);
  switch (m_Set.m_PageNoFormat) {
    case 0: return Format(top ? ". %lld ." : ".%lld.", n);
    case 1: return Format("-%lld-", n);
    case 2: return Format("%lld", n);
    case 3: return Format("第%lld页", n);
    case 4: return Format("%lld/%lld", n, total);
    case 5: return Format("   第%lld页，共%lld页", n, total);
    default: return {};
  }
}

void CReboundReport::DrawPageNumberTop(DrawContext& dc, int page, const std::vector<Box>& header) {
  const unsigned align = m_Set.m_PageNoPos == 4 ? dt::Left : m_Set.m_PageNoPos == 5 ? dt::Right : dt::Center;
  dc.SelectFont(m_HeaderFooterFont);
  const std::string text = PageNumberText(page, true);
  if (text.empty()) return;
  int bottom = m_uy * (m_MarginTop + m_HeaderMm);
  const int w = dc.TextExtent(text).cx, h = dc.TextHeight(), l = AlignedLeft(align, m_nContentWidth, w);
  const Box number{l, bottom - h, l + w, bottom};
  // Half a line apart: readers box a line by the face's ascent and descent,
  // about one and a half of its em.
  if (std::any_of(header.begin(), header.end(), [&](const Box& b) { return number.Meets(b); }))
    for (const Box& b : header) bottom = std::min(bottom, b.t - h / 2);
  // The number keeps its alignment and just moves up. For a header box from 100 to 120 and a line
  // height of 20, its bottom goes from 120 to 100 - 10 = 90.
  dc.DrawText(0, bottom - h, m_nContentWidth, bottom, text, align | dt::Bottom | dt::NoClip);
}

void CReboundReport::DrawPageNumberBottom(DrawContext& dc, int page, int top, int bottom,
                                          const std::vector<Box>& footer) {
  const unsigned align = m_Set.m_PageNoPos == 1 ? dt::Left : m_Set.m_PageNoPos == 2 ? dt::Right : dt::Center;
  dc.SelectFont(m_HeaderFooterFont);
  const std::string text = PageNumberText(page, false);
  if (text.empty()) return;
  const int w = dc.TextExtent(text).cx, h = dc.TextHeight(), l = AlignedLeft(align, m_nContentWidth, w);
  const Box number{l, bottom - h, l + w, bottom};
  if (std::any_of(footer.begin(), footer.end(), [&](const Box& b) { return number.Meets(b); })) {
    // Below the whole footer row, a quarter of a line apart (readers box a line
    // by the face's ascent, taller than its em); the body and its page breaks
    // stay as they are. With a small bottom margin this is the paper's border
    // below the printable area, where the signatures end; a larger margin
    // lifts the footer and the number stands inside the printable area.
    int lowest = bottom;
    // Signatures reach lower than the text, so the lowest box decides. With one ending at 1637 and
    // a line height of 20, the number stands from 1642 to 1662.
    for (const Box& b : footer) lowest = std::max(lowest, b.b);
    dc.DrawText(0, lowest + h / 4, m_nContentWidth, lowest + h / 4 + h, text, align | dt::Top | dt::NoClip);
    return;
  }
  // Frame texts stand on their line even when their area has no height.
  dc.DrawText(0, top, m_nContentWidth, bottom, text, align | dt::Bottom | dt::NoClip);
}

void CReboundReport::DrawSummaryPage(DrawContext& dc, int page) {
  if (page < 1 || page > SummaryPageCount()) return;
  if (const Page* plan = PlanOf(page - 1)) DrawOps(dc, *plan);
}

void CReboundReport::DrawComponentPages(DrawContext& dc, int page) {
  if (page < 0 || page >= ComponentPageCount()) return;
  if (const Page* plan = PlanOf(SummaryPageCount() + page)) DrawOps(dc, *plan);
}

// Ops are drawn in the order the layout added them. The kinds that use *comp must carry a valid
// position, or the pointer is null; a new kind that needs a component has to be laid out with one.
void CReboundReport::DrawOps(DrawContext& dc, const Page& ops) {
  for (const Op& op : ops) {
    const CompData* comp = op.comp >= 0 && op.kind != Op::Title ? &Valid(op.comp) : nullptr;
    switch (op.kind) {
      case Op::ProjectBlock: DrawProjectBlock(dc, op.top); break;
      case Op::BatchBlock: DrawBatchBlock(dc, op.top); break;
      case Op::SummaryHeader: DrawSummaryHeader(dc, op.top); break;
      case Op::SummaryRows: DrawSummaryRows(dc, op.top, op.first, op.count); break;
      case Op::Title: DrawTitle(dc, op.top, op.comp ? kCalcTitle : kRecordTitle); break;
      case Op::ComponentBlock: DrawComponentBlock(dc, op.top, *comp); break;
      case Op::RecordHeader: DrawRecordHeader(dc, op.top); break;
      case Op::RecordRows: DrawRecordRows(dc, op.top, *comp, op.first, op.count); break;
      case Op::RecordFiller: DrawRecordFiller(dc, op.top, op.first, op.count); break;
      case Op::ResultBlock: DrawResultBlock(dc, op.top, *comp); break;
      case Op::CalcHeader: DrawCalcHeader(dc, op.top, *comp); break;
      case Op::CalcRows: DrawCalcRows(dc, op.top, *comp, op.first, op.count); break;
      case Op::CalcFiller: DrawCalcFiller(dc, op.top, *comp, op.first, op.count); break;
    }
  }
}

// ---------------------------------------------------------------- cells and texts

void CReboundReport::Cell(DrawContext& dc, int l, int t, int r, int b, const std::string& text, bool header) {
  // The border is drawn before the test for text, so empty cells still complete the grid.
  dc.Rectangle(l, t, r, b);
  if (text.empty()) return;
  dc.SelectFont(header ? m_HeaderFont : m_BodyFont);
  const unsigned align = AlignFlags(header ? m_Set.m_TableHeaderAlign : m_Set.m_BodyAlign);
  dc.DrawText(l, t, r, b, text, align | dt::VCenter | dt::ShrinkToFit);
}

// Neighbouring columns overlap by one unit, so their borders fall on the same line. The last width
// is ignored and that column runs to the content's edge, taking up rounding losses. For a width of
// 1000, {333, 166, 333, 0} gives 0-333, 332-498, 497-830 and 829-1000.
std::vector<CReboundReport::Column> CReboundReport::Columns(const std::vector<int>& widths) const {
  std::vector<Column> cols;
  int left = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const int right = i + 1 == widths.size() ? m_nContentWidth : left + widths[i];
    cols.push_back({left, right});
    left = right - 1;
  }
  return cols;
}

// Applies the range in m_Values, which CountPages fills; before that the limits are not those of
// the current file.
std::string CReboundReport::Bounded(float value, const char* suffix) const {
  return Shown(present::Strength(value, m_Values.range), suffix);
}

// A missing value prints as the bare placeholder, without its unit.
std::string CReboundReport::Shown(const present::Value& value, const char* suffix, const char* format) {
  return value.Has() ? value.Text(format) + suffix : std::string(present::kNone);
}

bool CReboundReport::AmountCurve() const { return !calc::RulesOf(m_nCurveId).FactorAllowed(); }

bool CReboundReport::HarbourVerdict() const { return calc::RulesOf(m_nCurveId).HarbourVerdict(); }

std::string CReboundReport::ProjectItemLabel(int index) const {
  // Label and value of item 13 change together: an amount when the curve's rules do not allow a
  // factor or the file chooses an amount, otherwise a factor. ProjectItemValue tests the same two
  // conditions.
  if (index == 13) return AmountCurve() || m_File.m_Header.m_UseAmount ? "修正量" : "修正系数";
  return index >= 0 && index < kProjectItemCount ? kProjectItemNames[index] : "";
}

// The case numbers are positions in kProjectItemNames. Reordering that table without these cases
// would print values under the wrong labels.
std::string CReboundReport::ProjectItemValue(int index) const {
  const CommonInfo& h = m_File.m_Header;
  switch (index) {
    case 0: return U(h.m_ProjectName);
    case 1: return U(h.m_ProjectAddress);
    case 2: return U(h.m_DesignUnit);
    case 3: return U(h.m_BuildUnit);
    case 4: return U(h.m_OwnerUnit);
    case 5: return U(h.m_SupervisionUnit);
    case 6: return U(h.m_TestUnit);
    case 7: return U(h.m_TestUnitCertNo);
    case 8: return U(h.m_ClientUnit);
    case 9: return U(h.m_ConsignDate);
    case 10: return U(h.m_CalcDate);
    case 11: return U(h.m_ReportNo);
    case 12: return calc::RulesOf(m_nCurveId).standard;
    case 13: {
      // The amount has two decimals for a curve that allows no factor and one decimal when the
      // file chose the amount, so this test has to come first.
      if (AmountCurve()) return Format("%.2fMPa", D(h.m_CorrectionAmount));
      if (h.m_UseAmount) return Format("%.1fMPa", D(h.m_CorrectionAmount));
      return Format("%.2f", D(h.m_CorrectionFactor));
    }
    case 14: return h.m_CorrectionMethod == 0 ? "无修正" : h.m_CorrectionMethod == 1 ? "芯样修正" : "同条件试块";
    case 15: return U(h.m_ConsignNo);
    case 16: return U(h.m_InspectionNo);
    default: return {};
  }
}

// The case numbers are positions in kComponentItemNames and must change together with it. An index
// without a case gives an empty text.
std::string CReboundReport::ComponentItemValue(const CompData& c, int index) const {
  switch (index) {
    case 0: return U(c.m_Name);
    case 1: return c.m_Pumped ? "泵送" : "普通";
    case 2: return Format("%.1fmm", D(c.m_Carbonation));
    case 3: return Format("C%02d", c.m_DesignGrade);
    case 4: return U(c.m_CastDate);
    case 5: {
      const std::string test = plat::GetField(c.m_TestDate), cast = plat::GetField(c.m_CastDate);
      if (m_Set.m_PrintAge && IsValidDateText(test) && IsValidDateText(cast)) {
        const double seconds = std::difftime(DateTextToTime(test), DateTextToTime(cast));
        // Rounding, rather than cutting off, keeps a time difference that is slightly short of
        // whole days: 27 days and 23 hours is 27.96 and prints as 28. An age of 0 or less is left
        // out and the test date stands alone.
        const long age = std::lround(seconds / 86400.0);
        if (age > 0) return U(test) + Format("(龄期%ld天)", age);
      }
      return U(test);
    }
    case 6: return Format("%d", c.m_AreaCount);
    case 7:
      if (c.m_Angle == 0) return Format("水平%d度", 0);
      return Format(c.m_Angle < 0 ? "向下%d度" : "向上%d度", c.m_Angle);
    case 8:
      switch (c.m_Face) {
        case 0: return "侧面";
        case 1: return "表面";
        case 2: return "底面";
        default: return {};
      }
    case 9: return std::string(c.m_Rough == 0 ? "光滑" : "粗糙") + (c.m_Wet == 0 ? "  干燥" : "  潮湿");
    case 10: return U(c.m_HammerModel);
    case 11: return U(c.m_HammerNo);
    case 12: return U(c.m_HammerCertNo);
    case 13: return U(c.m_Tester);
    case 14: return U(c.m_TesterCertNo);
    case 15: return Format("%d ℃", c.m_Temperature);
    case 16: return Format("%d%%RH", c.m_Humidity);
    case 17: {
      const int a = c.m_Calibration1, b = c.m_Calibration2;
      // A calibration value prints if it lies from 1 to 89. Each is judged by itself, so 80 and 0
      // print as 80, and two values out of range give an empty cell.
      const bool okA = a >= 1 && a <= 89, okB = b >= 1 && b <= 89;
      if (okA && okB) return Format("%d, %d", a, b);
      if (okA) return Format("%d", a);
      if (okB) return Format("%d", b);
      return {};
    }
    default: return {};
  }
}

// The order is fixed by DrawResultBlock, which takes the texts in pairs: mean and deviation in the
// first row, minimum and verdict or estimate in the second. A negative mean or deviation stands
// for no value and prints as dashes.
std::array<std::string, 4> CReboundReport::ResultTexts(const CompData& c) const {
  std::array<std::string, 4> out;
  out[0] = c.m_Mean < 0 ? "强度换算值平均值: ---" : Format("强度换算值平均值: %.1f MPa", D(c.m_Mean));
  out[1] = c.m_Sd < 0 ? "强度换算值标准差: ---" : Format("强度换算值标准差: %.2f MPa", D(c.m_Sd));
  out[2] = "强度换算值最小值: " + Bounded(c.m_Min, " MPa");
  if (HarbourVerdict()) out[3] = c.m_Qualified ? "结    论: 合格" : "结    论: 不合格";
  else out[3] = "构件强度推定值: " + Bounded(c.m_Estimate, " MPa");
  return out;
}

// ---------------------------------------------------------------- blocks

void CReboundReport::DrawProjectBlock(DrawContext& dc, int top) {
  const int R = m_nRowHeight, label = 12 * m_nCharWidth, half = m_nContentWidth / 2;
  const int n = static_cast<int>(m_ProjectItems.size());
  // An odd number of items is rounded up, so the last row is closed with an empty pair of cells: 5
  // items draw 6 pairs.
  for (int i = 0; i < n + (n % 2); ++i) {
    const int t = top + Rows(i / 2), b = t + R;
    const int index = i < n ? IndexOf(kProjectItemNames, m_ProjectItems[i]) : -1;
    const std::string name = index >= 0 ? ProjectItemLabel(index) : "";
    const std::string value = index >= 0 ? ProjectItemValue(index) : "";
    if (i % 2 == 0) {
      Cell(dc, 0, t, label, b, name, true);
      Cell(dc, label - 1, t, half, b, value, true);
    } else {
      Cell(dc, half - 1, t, half - 1 + label, b, name, true);
      Cell(dc, half - 2 + label, t, m_nContentWidth, b, value, true);
    }
  }
}

void CReboundReport::DrawBatchBlock(DrawContext& dc, int top) {
  const int TW = m_nContentWidth;
  const auto x = Columns({TW / 3, TW / 6, TW / 3, 0});
  const bool harbour = HarbourVerdict();
  // counted over the components printed; without a batch result "---" for every value
  const present::BatchValues& b = m_Values.batch;
  // The lowest minimum and highest area value are kept outside the batch result, so they need this
  // test to show the placeholder when there is no result.
  const auto batchValue = [&](const present::Value& v) { return b.result ? Shown(v, " MPa") : present::kNone; };
  const std::string verdict = !b.result ? present::kNone : b.reached ? "合格" : "不合格";
  const std::string texts[4][4] = {
      {"批构件总数", Format("%d", m_Values.listed), "批构件测区总数", Format("%d", m_Values.listedAreas)},
      {"批构件换算强度平均值", Shown(b.mean, " MPa"), "批构件换算强度标准差", Shown(b.sd, " MPa", "%.2f")},
      {"批构件换算强度最小值", batchValue(m_Values.lowestMinimum), "批构件换算强度最大值",
       batchValue(m_Values.highestArea)},
      {"批构件最小换算强度平均值", Shown(b.minimumMean, " MPa"), harbour ? "结      论" : "批构件强度推定值",
       harbour ? verdict : Shown(b.estimate, " MPa")},
  };
  for (int r = 0; r < 4; ++r) {
    const int t = top + Rows(r), b = t + m_nRowHeight;
    for (int c = 0; c < 4; ++c) Cell(dc, x[c].l, t, x[c].r, b, texts[r][c], true);
  }
}

void CReboundReport::DrawSummaryHeader(DrawContext& dc, int top) {
  const int R = m_nRowHeight, b = m_nContentWidth / 7;
  // The name column gets two sevenths of the width and the last column takes the remainder.
  // DrawSummaryRows repeats these widths; changing one without the other would break the columns
  // apart.
  const auto x = Columns({2 * b, b, b, b, b, 0});
  const int bottom = top + Rows(2) + 1;
  const unsigned align = AlignFlags(m_Set.m_TableHeaderAlign) | dt::VCenter | dt::ShrinkToFit;
  dc.SelectFont(m_HeaderFont);
  const bool harbour = HarbourVerdict();
  const char* upper[6] = {"构件名称", "换算强度平均值", "换算强度标准差", "换算强度最小值", "换算强度最大值",
                          harbour ? "结论" : "推定强度值"};
  for (int c = 0; c < 6; ++c) {
    const int l = x[c].l, r = x[c].r;
    dc.Rectangle(l, top, r, bottom);
    if (c == 0) {
      dc.DrawText(l, top, r, bottom, upper[c], align);
      continue;
    }
    dc.DrawText(l, top, r, top + R, upper[c], align);
    // The unit stands in the lower half of the cell, except under a verdict, which has none.
    if (!(c == 5 && harbour)) dc.DrawText(l, top + R - 1, r, bottom, "(MPa)", align);
  }
}

void CReboundReport::DrawSummaryRows(DrawContext& dc, int top, int first, int count) {
  const int b = m_nContentWidth / 7;
  const auto x = Columns({2 * b, b, b, b, b, 0});
  // Left or right alignment puts the text at the top of the cell.
  const unsigned align =
      (m_Set.m_BodyAlign == 1 ? dt::Left : m_Set.m_BodyAlign == 2 ? dt::Right : dt::Center | dt::VCenter) | dt::ShrinkToFit;
  const bool harbour = HarbourVerdict();
  for (int i = 0; i < count; ++i) {
    const CompData& c = Valid(first + i);
    const int t = top + Rows(i), bottom = t + m_nRowHeight;
    const std::string texts[6] = {
        U(c.m_Name),
        c.m_Mean < 0 ? "---" : Format("%.1f", D(c.m_Mean)),
        c.m_Sd < 0 ? "---" : Format("%.2f", D(c.m_Sd)),
        Bounded(c.m_Min),
        AreaCount(c) > 0 ? Bounded(c.GetMaxAreaStrength()) : present::kNone,  // no area, no largest
        harbour ? (c.m_Qualified ? "合格" : "不合格") : Bounded(c.m_Estimate),
    };
    dc.SelectFont(m_BodyFont);
    for (int k = 0; k < 6; ++k) {
      const int l = x[k].l, r = x[k].r;
      dc.Rectangle(l, t, r, bottom);
      dc.DrawText(l, t, r, bottom, texts[k], align);
    }
  }
}

void CReboundReport::DrawTitle(DrawContext& dc, int top, const char* text) {
  plat::FontSpec title = m_ReportFont;
  // Works on a copy, so m_ReportFont keeps its size for the rest of the page.
  title.height = 36;
  title.weight = 700;
  dc.SelectFont(title);
  dc.DrawText(0, top, m_nContentWidth, top + Rows(2) + 1, text, dt::Center | dt::VCenter | dt::ShrinkToFit);
}

void CReboundReport::DrawComponentBlock(DrawContext& dc, int top, const CompData& comp) {
  const int R = m_nRowHeight, label = 12 * m_nCharWidth, TW = m_nContentWidth;
  const int n = static_cast<int>(m_ComponentItems.size());
  // Each third after the first starts one unit early to share its border: a width of 1000 gives
  // 0-333, 332-666 and 665-1000. The cells are rounded up to whole rows, so 4 items draw 6 pairs,
  // the last two empty.
  const int starts[3] = {0, TW / 3 - 1, 2 * TW / 3 - 1};
  const int ends[3] = {TW / 3, 2 * TW / 3, TW};
  const int cells = (n + 2) / 3 * 3;
  for (int i = 0; i < cells; ++i) {
    const int t = top + Rows(i / 3), b = t + R, col = i % 3;
    const int index = i < n ? IndexOf(kComponentItemNames, m_ComponentItems[i]) : -1;
    const std::string name = index >= 0 ? kComponentItemNames[index] : "";
    const std::string value = index >= 0 ? ComponentItemValue(comp, index) : "";
    Cell(dc, starts[col], t, starts[col] + label, b, name, true);
    Cell(dc, starts[col] + label - 1, t, ends[col], b, value, true);
  }
}

void CReboundReport::DrawResultBlock(DrawContext& dc, int top, const CompData& comp) {
  const auto texts = ResultTexts(comp);
  const int half = m_nContentWidth / 2;
  for (int r = 0; r < 2; ++r) {
    const int t = top + Rows(r), b = t + m_nRowHeight;
    Cell(dc, 0, t, half, b, texts[2 * r], true);
    Cell(dc, half - 1, t, m_nContentWidth, b, texts[2 * r + 1], true);
  }
}

// ---------------------------------------------------------------- record table

void CReboundReport::DrawRecordHeader(DrawContext& dc, int top) {
  const int m = RecordColumns();
  // Equal widths, with the last column taking the rest. At a width of 1000 and 20 columns, each
  // step is 49 after the shared border, so the last runs from 931 to 1000. Rows and filler use the
  // same widths.
  const auto x = Columns(std::vector<int>(m, m_nContentWidth / m));
  const int b = top + m_nRowHeight;
  for (int c = 0; c < m; ++c) {
    std::string text;
    if (c == 0) text = "测区";
    else if (c <= 16) text = Format("%2d", c);
    else if (c == 17) text = "碳化";
    else if (c == 18) text = "平均";
    else if (c == m - 1) text = "强度";
    else text = c == 19 ? "角修" : c == 20 ? "面修" : "回弹";
    Cell(dc, x[c].l, top, x[c].r, b, text, true);
  }
}

void CReboundReport::DrawRecordRows(DrawContext& dc, int top, const CompData& comp, int first, int count) {
  const int m = RecordColumns();
  const auto x = Columns(std::vector<int>(m, m_nContentWidth / m));
  for (int i = 0; i < count; ++i) {
    const int k = first + i;
    // A copy, because MarkExtremes changes the area and the component is const here. The marks
    // therefore last for this row and never reach the file's data.
    TestAreaData a = comp.m_Areas[k];
    if (m_bShowOutliers) a.MarkExtremes();
    const int t = top + Rows(i), b = t + m_nRowHeight;
    for (int c = 0; c < m; ++c) {
      const int l = x[c].l, r = x[c].r;
      std::string text;
      if (c == 0) text = Format("%d", k + 1);
      else if (c <= 16) text = Format("%2d", a.m_Readings[c - 1]);
      else if (c == 17) text = a.m_Carbonation < 0 ? "--" : Format("%.1f", D(a.m_Carbonation));
      else if (c == 18) text = Format("%.1f", D(a.m_MeanRebound));
      else if (c == m - 1) text = Bounded(a.m_FinalStrength);
      else if (c == 19) text = Format("%.1f", D(a.m_AngleCorrection));
      else if (c == 20) text = Format("%.1f", D(a.m_FaceCorrection));
      else text = Format("%.1f", D(a.m_MeanRebound + a.m_AngleCorrection + a.m_FaceCorrection));
      Cell(dc, l, t, r, b, text, false);
      if (m_bShowOutliers && c >= 1 && c <= 16) {
        const int mark = a.IsExtreme(static_cast<std::int16_t>(c - 1));
        // Mark 1 strikes the reading out with a falling line, mark 2 with a rising one, so the two
        // kinds can be told apart on paper.
        if (mark == 1) dc.Line(l, t, r - 1, b - 1);
        else if (mark == 2) dc.Line(l, b - 1, r - 1, t);
      }
    }
  }
}

// The numbering goes on from the last real area, with dashes in the other columns, so the table
// has the same height on every landscape page.
void CReboundReport::DrawRecordFiller(DrawContext& dc, int top, int number, int count) {
  const int m = RecordColumns();
  const auto x = Columns(std::vector<int>(m, m_nContentWidth / m));
  for (int i = 0; i < count; ++i) {
    const int t = top + Rows(i), b = t + m_nRowHeight;
    for (int c = 0; c < m; ++c) Cell(dc, x[c].l, t, x[c].r, b, c ? "--" : Format("%d", number + i), false);
  }
}

// ---------------------------------------------------------------- calculation table

namespace {
// A pumped component has one more column for its correction: 10 instead of 9. The headings and row
// texts add the same column, and the counts must agree because x is indexed by them. With a width
// of 1000 and 8 units a character, the columns after the first get 960 / 9 = 106, and Columns
// gives the spare width to the last.
std::vector<int> CalcWidths(int tableWidth, int charWidth, bool pumped) {
  const int k = pumped ? 9 : 8;
  std::vector<int> w{5 * charWidth};
  for (int i = 0; i < k; ++i) w.push_back((tableWidth - 5 * charWidth) / (k + 1));
  return w;
}
}  // namespace

void CReboundReport::DrawCalcHeader(DrawContext& dc, int top, const CompData& comp) {
  const bool pumped = comp.m_Pumped != 0;
  const auto x = Columns(CalcWidths(m_nContentWidth, m_nCharWidth, pumped));
  std::vector<std::vector<const char*>> words = {
      {"测区", "编号"},         {"测区平均", "回弹值"},   {"角度", "修正值"},
      {"角度修正", "后回弹值"}, {"浇筑面", "修正值"},     {"面修正后", "回弹值"},
      {"碳化", "深度", "(mm)"}, {"测区强度", "换算值", "(MPa)"}};
  if (pumped) words.push_back({"泵送", "修正值", "(MPa)"});
  words.push_back({"修正后测区", "强度换算值", "(MPa)"});
  const int R = m_nRowHeight, bottom = top + Rows(3) + 1;
  const unsigned align = AlignFlags(m_Set.m_TableHeaderAlign) | dt::VCenter | dt::ShrinkToFit;
  dc.SelectFont(m_HeaderFont);
  for (std::size_t c = 0; c < words.size(); ++c) {
    const int l = x[c].l, r = x[c].r;
    dc.Rectangle(l, top, r, bottom);
    for (std::size_t w = 0; w < words[c].size(); ++w) {
      const int t = top + Rows(static_cast<int>(w));
      dc.DrawText(l, t, r, t + R, words[c][w], align);
    }
  }
}

void CReboundReport::DrawCalcRows(DrawContext& dc, int top, const CompData& comp, int first, int count) {
  const bool pumped = comp.m_Pumped != 0;
  const auto x = Columns(CalcWidths(m_nContentWidth, m_nCharWidth, pumped));
  // Which carbonation depth each area is calculated with.
  const int n = AreaCount(comp);
  const bool everyArea = comp.CountCarbonation(0) == comp.m_AreaCount;
  const bool wideRange = comp.GetCarbonationRange(0) > 2;
  for (int i = 0; i < count; ++i) {
    const int k = first + i;
    if (k >= n) break;
    const TestAreaData& a = comp.m_Areas[k];
    float depth = comp.m_Carbonation;
    // With a depth measured in every area, each row shows its own. Otherwise an area's own depth
    // is shown when the range exceeds 2 and the area was measured; the rest show the component's
    // depth. For measured depths 0.5 and 3.0 the range is 2.5, so those two rows show their own; a
    // range of exactly 2 does not.
    if (everyArea) depth = a.m_Carbonation;
    else if (wideRange && a.m_Carbonation >= 0) depth = a.m_Carbonation;
    std::vector<std::string> texts = {
        Format("%d", k + 1),
        Format("%.1f", D(a.m_MeanRebound)),
        Format("%.1f", D(a.m_AngleCorrection)),
        Format("%.1f", D(a.m_MeanRebound + a.m_AngleCorrection)),
        Format("%.1f", D(a.m_FaceCorrection)),
        Format("%.1f", D(a.m_MeanRebound + a.m_AngleCorrection + a.m_FaceCorrection)),
        Format("%.1f", D(depth)),
        Bounded(a.m_ConvertedStrength),
    };
    // Placed between converted and final strength, the position its heading has in DrawCalcHeader.
    if (pumped) texts.push_back(Format("%.1f", D(a.m_PumpedCorrection)));
    texts.push_back(Bounded(a.m_FinalStrength));
    const int t = top + Rows(i), b = t + m_nRowHeight;
    for (std::size_t c = 0; c < texts.size(); ++c) Cell(dc, x[c].l, t, x[c].r, b, texts[c], false);
  }
}

// The component is needed just to know whether the pumped column is there, so that the filler
// lines up with the rows above it.
void CReboundReport::DrawCalcFiller(DrawContext& dc, int top, const CompData& comp, int number, int count) {
  const auto x = Columns(CalcWidths(m_nContentWidth, m_nCharWidth, comp.m_Pumped != 0));
  for (int i = 0; i < count; ++i) {
    const int t = top + Rows(i), b = t + m_nRowHeight;
    for (std::size_t c = 0; c < x.size(); ++c)
      Cell(dc, x[c].l, t, x[c].r, b, c ? "--" : Format("%d", number + i), false);
  }
}
