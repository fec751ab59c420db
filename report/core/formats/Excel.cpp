// Format 7, "Excel": the member pages of the first sheet, six members to a
// printed page of 30 rows, and for batch data the batch row of the second sheet.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "Formatting.h"
#include "HTFile.h"
#include "Report.h"
#include "notify/Messages.h"
#include "xlsx/Workbook.h"

namespace report {
namespace {

using office::xlsx::RangeRef;
using office::xlsx::Worksheet;

constexpr int kPageRows = 30;
constexpr int kSlots = 6;

// The header cells of a sheet; every step goes on past a failure of its own.
void WriteXlsHeader(ReportContext& c, Worksheet& sheet) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  Step([&] {
    office::xlsx::FontChange font;
    font.name = "宋体";
    font.size = 20;
    font.strike = font.superscript = font.subscript = font.outline = font.shadow = false;
    sheet.SetFont(RangeRef::Cell(1, 1), font);
  });
  const std::pair<const char*, std::string> cells[] = {
      {"A1", FixedToText(h.m_TestUnit)},
      {"D4:F4", FixedToText(h.m_ProjectName)},
      {"D5:F5", FixedToText(h.m_ClientUnit)},
      {"D6:F6", FixedToText(h.m_OwnerUnit)},
      {"D7:F7", FixedToText(h.m_DesignUnit)},
      {"D8:F8", FixedToText(h.m_SupervisionUnit)},
      {"D9:F9", FixedToText(h.m_BuildUnit)},
      {"J4:K4", FixedToText(h.m_ReportNo)},
      {"J5:K5", c.reportDate},
      {"J6:K6", FixedToText(first.m_TestDate)},
      {"J8:K8", FixedToText(first.m_HammerNo) + "/" + FixedToText(first.m_HammerCertNo)},
      {"J9:K9", GetStandardName(FixedToText(h.m_CurveName))},
  };
  for (const auto& cell : cells)
    Step([&] {
      // a row keeps at least its template height and grows with its text
      const office::xlsx::CellRef at = office::xlsx::ParseRange(cell.first).first;
      sheet.SetText(at.row, at.col, cell.second);
      sheet.FitRowsToText(at.row, at.col);
    });
}

// A row of a page with no member left.
void WriteUnusedRow(Worksheet& sheet, int row) {
  for (int col : {1, 5, 6, 7, 8, 9, 11}) sheet.SetText(row, col, "--");
  sheet.SetText(row, 2, "----");
}

// The printed pages of the member sheet: one for each six members listed.
int MemberPages(const ReportContext& c) {
  const int n = c.Values().listed;
  return n > 0 ? (n + kSlots - 1) / kSlots : 0;
}

// The pages of the workbook: the member pages, then the batch sheet's.
int WorkbookPages(const ReportContext& c) { return MemberPages(c) + (c.batchMode == 1 ? 1 : 0); }

void WriteXlsSingleSheet(ReportContext& c, Worksheet& sheet, const office::xlsx::RangeClip& page) {
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    DataReader reader(c.dataFileName);
    Header h;
    reader.ReadHeader(h);
    const StrengthBounds& bounds = c.Bounds();
    const int n = c.Values().listed;
    const int pages = MemberPages(c);
    int left = h.m_CompCount;
    Member m;
    for (int p = 1; p <= pages; ++p) {
      const int base = kPageRows * (p - 1);
      if (p > 1) sheet.Paste(page, {base + 1, 1});
      sheet.SetText(base + 3, 11, "第" + FormatNumber(p, "##") + "页，共" + FormatNumber(WorkbookPages(c), "##") + "页");
      for (int s = 1; s <= kSlots; ++s) {
        const int row = base + 12 + s;
        const int k = kSlots * (p - 1) + s;
        if (k > n) {
          WriteUnusedRow(sheet, row);
          continue;
        }
        if (!reader.NextMember(m, left, ValidNonzero))
          throw DataFormatError("fewer valid members than the header counts");
        sheet.SetText(row, 1, FormatNumber(k, "###"));
        const std::string name = FixedToText(m.m_Name);
        sheet.SetText(row, 2, name);
        sheet.FitRowsToText(row, 2);
        sheet.SetText(row, 5, "C" + FormatNumber(static_cast<int>(m.m_DesignGrade), "##"));
        sheet.SetText(row, 6, FixedToText(m.m_CastDate));
        sheet.SetText(row, 7, RenderMean(m.m_Mean));
        sheet.SetText(row, 8, RenderSd(m.m_Sd));
        sheet.SetText(row, 9, RenderMinimum(m.m_Min, m.m_Estimate, bounds));
        sheet.SetText(row, 11, RenderEstimate(m.m_Estimate, bounds));
      }
    }
  });
}

void WriteXlsBatchSheet(ReportContext& c, Worksheet& sheet) {
  RunTrapped(c, "生成批处理结果表出错！", [&] {
    Header h;
    Member first;
    {
      DataReader reader(c.dataFileName);
      reader.ReadHeader(h);
      reader.ReadMemberRecord(first);
    }
    // the last page of the workbook, after the member pages
    const std::string total = FormatNumber(WorkbookPages(c), "##");
    sheet.SetText("K3", "第" + total + "页，共" + total + "页");
    const present::FileValues& v = c.Values();
    const present::BatchValues& b = v.batch;
    sheet.SetText("A13", FormatNumber(1, "###"));
    sheet.SetText("B13:D13", "共" + FormatNumber(v.listed, "###") + "个构件");
    sheet.SetText("E13", "C" + FormatNumber(static_cast<int>(h.m_BatchGrade), "##"));
    sheet.SetText("F13", FixedToText(first.m_CastDate));
    // strengths outside the file's range as the member rows show them, "---" without a batch result
    sheet.SetText("G13", Shown(b.mean, "##.0"));
    sheet.SetText("H13", Shown(b.sd, "#0.00"));
    sheet.SetText("I13:J13", Shown(b.minimumMean, "##.0"));
    sheet.SetText("K13", Shown(b.estimate, "##.0"));
    for (int row = 14; row <= 18; ++row) WriteUnusedRow(sheet, row);
  });
}

void MakeXlsReport(ReportContext& c) {
  office::xlsx::Workbook& book = *c.excel;
  Worksheet& members = book.SheetNamed("Sheet1");
  book.Activate(members);
  book.Rename(members, "单件强度表");
  WriteXlsHeader(c, members);
  const office::xlsx::RangeClip page = members.Copy(office::xlsx::ParseRange("A1:K30"));
  WriteXlsSingleSheet(c, members, page);
  // rows that grew keep each page of 30 rows on its sheet of paper, as its
  // page text counts them
  members.KeepPagesBetweenBreaks();
  Worksheet& second = book.SheetNamed("Sheet2");
  book.Activate(second);
  if (c.batchMode == 1) {
    book.Rename(second, "批处理结果");
    WriteXlsHeader(c, second);
    WriteXlsBatchSheet(c, second);
    second.KeepPagesBetweenBreaks();
  } else {
    second.DeleteAllCells();  // the sheet stays, empty, under its own name
  }
  book.ActiveSheet().Select(RangeRef::Cell(1, 1));
  book.Activate(book.Sheet(0));
  book.Sheet(0).Select(RangeRef::Cell(1, 1));
}

RegisterReportFormat excel({
    .index = kExcelFormat,
    .kind = OfficeKind::Excel,
    .singleTemplate = "JxReb.xltx",
    .batchTemplate = "JxReb.xltx",
    .build = MakeXlsReport,
    .lint =
        [](TemplateLint& t) {
          office::xlsx::Workbook& book = *t.Book();
          for (const char* name : {"Sheet1", "Sheet2"})
            if (!book.FindSheet(name)) t.Fail(std::string("no sheet ") + name);
          if (t.Problems().empty()) {
            // a printed page of 30 rows: the member rows merge B:D and I:J
            const Worksheet& sheet = *book.FindSheet("Sheet1");
            for (int row = 13; row <= 18; ++row)
              for (const char* range : {"B%d:D%d", "I%d:J%d"}) {
                char address[16];
                std::snprintf(address, sizeof address, range, row, row);
                const RangeRef want = office::xlsx::ParseRange(address);
                bool found = false;
                for (const RangeRef& m : sheet.Merges()) found = found || m == want;
                if (!found) t.Fail(std::string("Sheet1 does not merge ") + address);
              }
          }
        },
});

}  // namespace
}  // namespace report
