// Format 9, "江西2": the shared JGJ header, a results table of ten member rows
// that grows by inserted rows, and the shared conclusion.
#include "Formatting.h"
#include "Report.h"
#include "formats/Conclusion.h"
#include "formats/JgjHeader.h"
#include "formats/TableWalk.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Unit;

constexpr int kTemplateRows = 10;

void WriteJx2Table(ReportContext& c) {
  auto& s = c.Sel();
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    WriteGrowingRows(c, kTemplateRows, [&](int i, int n, const Member& m, const StrengthBounds& bounds) {
      TypeCells(s, {FixedToText(m.m_Name), FormatNumber(i, "###"), RenderMean(m.m_Mean), RenderSd(m.m_Sd),
                    RenderMinimum(m.m_Min, m.m_Estimate, bounds), RenderEstimate(m.m_Estimate, bounds, "##.0")});
      s.MoveDown(Unit::Line, 1);
      if (i < n) s.HomeKey(Unit::Row);
    });
    s.SelectBookmark("检测结果");
    s.Delete(Unit::Character, 1);
  });
}

void MakeJx2Report(ReportContext& c) {
  WriteJgjHeader(c, JgjVariant::Jiangxi2);
  WriteJx2Table(c);
  WriteConclusion(c);
}

RegisterReportFormat jiangxi2({
    .index = 9,
    .kind = OfficeKind::Word,
    .singleTemplate = "JxReb2.dotx",
    .batchTemplate = "JxReb2.dotx",
    .build = MakeJx2Report,
    .lint =
        [](TemplateLint& t) {
          auto marks = JgjHeaderBookmarks(JgjVariant::Jiangxi2);
          marks.insert(marks.end(), {"检测结果", "结果开始", "检测结论"});
          t.RequireBookmarks(marks);
          // rows of six cells: the first member row, and the row above which rows are inserted
          t.RequireBookmarkInRow("结果开始", 6);
          t.RequireBookmarkInRow("检测结果", 6);
        },
});

}  // namespace
}  // namespace report
