// Format 10, "天津": the shared JGJ header, a results table of ten member rows
// that grows by inserted rows, closed by the single-member conclusion in a
// row of one cell across the table or, for a batch, by the batch row.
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

void WriteTjTable(ReportContext& c) {
  auto& s = c.Sel();
  const MemberRow row = [&](int i, int n, const Member& m, const StrengthBounds& bounds) {
    s.TypeText(FixedToText(m.m_Name));
    s.MoveRight(Unit::Cell);  // the second cell keeps what the template holds
    s.MoveRight(Unit::Cell);
    TypeCells(s, {FormatNumber(static_cast<int>(m.m_AreaCount), "###"), RenderMean(m.m_Mean), RenderSd(m.m_Sd),
                  RenderMinimum(m.m_Min, m.m_Estimate, bounds), RenderEstimate(m.m_Estimate, bounds, "##.0")});
    s.MoveDown(Unit::Line, 1);
    if (i < n) s.MoveLeft(Unit::Cell, 6);
  };
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    // the conclusion's row is one cell across the table: rows of seven cells
    // are inserted above the last member row
    WriteGrowingRows(c, kTemplateRows, row, /*aboveLastRow=*/true);
    s.SelectBookmark("检测结果");
    if (c.batchMode == 1) s.Delete(Unit::Character, 1);
    else s.TypeText(GetSingleConclusion(c));
  });
}

void WriteTjBatchResult(ReportContext& c) {
  RunTrapped(c, "生成批处理结果表出错！", [&] {
    // the test areas of the members listed, the batch values as every output states them
    const present::FileValues& v = c.Values();
    auto& s = c.Sel();
    s.SelectBookmark("批评定");
    TypeCells(s, {FormatNumber(v.listedAreas, "###"), Shown(v.batch.mean, "##.0"), Shown(v.batch.sd, "#0.00"),
                  Shown(v.batch.estimate, "##.0")});
  });
}

void MakeTjReport(ReportContext& c) {
  WriteJgjHeader(c, JgjVariant::Tianjin);
  WriteTjTable(c);
  if (c.batchMode == 1) WriteTjBatchResult(c);
}

RegisterReportFormat tianjin({
    .index = 10,
    .kind = OfficeKind::Word,
    .singleTemplate = "天津报告.dotx",
    .batchTemplate = "天津报告.dotx",
    .build = MakeTjReport,
    .lint =
        [](TemplateLint& t) {
          auto marks = JgjHeaderBookmarks(JgjVariant::Tianjin);
          marks.insert(marks.end(), {"检测结果", "结果开始", "批评定"});
          t.RequireBookmarks(marks);
          t.RequireBookmarkInRow("结果开始", 7);
          // the conclusion in one cell across the table, below the last member row
          t.RequireBookmarkInRow("检测结果", 1);
          if (t.Walk("the last member row", [](office::docx::Selection& s) {
                s.SelectBookmark("检测结果");
                s.MoveUp(Unit::Line, 1);
              }))
            t.RequireRows("the last member row", 1, 7);
          t.RequireBookmarkInRow("批评定", 5);  // its own cell and the three after it
        },
});

}  // namespace
}  // namespace report
