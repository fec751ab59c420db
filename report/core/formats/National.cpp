// Format 5, "全国": a one-page form whose header comes from the shared JGJ
// header section and whose results table holds five members; every further
// five members go on a pasted copy of the filled first page with its own
// page number.
#include "Formatting.h"
#include "PageCopy.h"
#include "Report.h"
#include "formats/JgjHeader.h"
#include "formats/TableWalk.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Unit;

constexpr int kRowsPerPage = 5;

void WriteJgjTable(ReportContext& c) {
  auto& s = c.Sel();
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    WritePagedRows(
        c, kRowsPerPage,
        [&](int, int) {
          // up into the page's table, to the page cell of its first row
          s.MoveUp(Unit::Line, 18);
          s.Tables(1).Select();
          s.MoveLeft(Unit::Character, 1);
          s.HomeKey(Unit::Row);
          s.MoveRight(Unit::Cell);
          TypePageText(*c.word, kPageOfPages);
          s.HomeKey(Unit::Row);
          s.MoveDown(Unit::Line, 12);
          s.HomeKey(Unit::Row);
        },
        [&](int slot, const Member* m, const StrengthBounds& bounds) {
          s.MoveDown(Unit::Line, 1);
          s.HomeKey(Unit::Row);
          if (!m) return TypeCells(s, {"—", "——", "—", "—", "—", "—"});
          TypeCells(s, {FixedToText(m->m_Name), FormatNumber(slot, "###"), RenderMean(m->m_Mean), RenderSd(m->m_Sd),
                        RenderMinimum(m->m_Min, m->m_Estimate, bounds),
                        RenderEstimate(m->m_Estimate, bounds, "#0.0")});
        });
  });
}

void MakeJgjReport(ReportContext& c) {
  WriteJgjHeader(c, JgjVariant::National);
  CopyFirstPage(c.Sel());
  WriteJgjTable(c);
}

RegisterReportFormat national({
    .index = 5,
    .kind = OfficeKind::Word,
    .singleTemplate = "JgjReb.dotx",
    .batchTemplate = "JgjReb.dotx",
    .build = MakeJgjReport,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks(JgjHeaderBookmarks(JgjVariant::National));
          // 18 lines up from the end lies the table; its member rows begin 13 lines below its first row
          RequireTableRowsFromEnd(t, 18, 13, kRowsPerPage, 6);
        },
});

}  // namespace
}  // namespace report
