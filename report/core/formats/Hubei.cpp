// Format 11, "湖北": the shared JGJ header and conclusion on a one-page form
// whose results table lists five members; every further five go on a pasted
// copy of the filled page, which repeats the header and the conclusion.
#include "Formatting.h"
#include "Report.h"
#include "formats/Conclusion.h"
#include "formats/JgjHeader.h"
#include "formats/TableWalk.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Unit;

constexpr int kRowsPerPage = 5;

void WriteHbTable(ReportContext& c) {
  auto& s = c.Sel();
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    WritePagedRows(
        c, kRowsPerPage,
        [&](int, int) {
          // up into the page's table, then down to the first cell of its first member row
          s.MoveUp(Unit::Line, 9);
          s.Tables(1).Select();
          s.MoveLeft(Unit::Character, 1);
          s.MoveDown(Unit::Line, 13);
        },
        [&](int k, const Member* m, const StrengthBounds& bounds) {
          if (!m)
            TypeCells(s, {"—", "——", "—", "—", "—", "—"});
          else
            TypeCells(s, {FormatNumber(k, "###"), FixedToText(m->m_Name), RenderMean(m->m_Mean), RenderSd(m->m_Sd),
                          RenderMinimum(m->m_Min, m->m_Estimate, bounds),
                          RenderEstimate(m->m_Estimate, bounds, "##.0")});
          s.MoveDown(Unit::Line, 1);
          s.HomeKey(Unit::Row);
        });
  });
}

void MakeHbReport(ReportContext& c) {
  WriteJgjHeader(c, JgjVariant::Hubei);
  WriteConclusion(c);
  CopyFirstPage(c.Sel());
  WriteHbTable(c);
}

RegisterReportFormat hubei({
    .index = 11,
    .kind = OfficeKind::Word,
    .singleTemplate = "湖北报告.dotx",
    .batchTemplate = "湖北报告.dotx",
    .build = MakeHbReport,
    .lint =
        [](TemplateLint& t) {
          auto marks = JgjHeaderBookmarks(JgjVariant::Hubei);
          marks.push_back("检测结论");
          t.RequireBookmarks(marks);
          // 9 lines up from the end lies the table; its member rows begin 13 lines below its first row
          RequireTableRowsFromEnd(t, 9, 13, kRowsPerPage, 6);
        },
});

}  // namespace
}  // namespace report
