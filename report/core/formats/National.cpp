// Format 5, "全国": a one-page form whose header comes from the shared JGJ
// header section and whose results table holds five members; every further
// five members go on a pasted copy of the filled first page with its own
// page number.
#include <stdexcept>

#include "Formatting.h"
#include "Report.h"
#include "formats/JgjHeader.h"
#include "formats/TableWalk.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Unit;

constexpr int kRowsPerPage = 5;

void WriteJgjTable(ReportContext& c) {
  try {
    DataReader reader(c.dataFileName);
    Header h;
    reader.ReadHeader(h);
    const int n = h.m_ValidCompCount;
    const int pages = n > 0 ? (n + kRowsPerPage - 1) / kRowsPerPage : 0;
    const StrengthBounds bounds = BoundsOfCurve(FixedToText(h.m_CurveName));
    auto& s = c.Sel();
    int left = h.m_CompCount;
    Member m;
    for (int p = 1; p <= pages; ++p) {
      if (p > 1) AppendPageCopy(s);
      // up into the page's table, to the page cell of its first row
      s.MoveUp(Unit::Line, 18);
      s.Tables(1).Select();
      s.MoveLeft(Unit::Character, 1);
      s.HomeKey(Unit::Row);
      s.MoveRight(Unit::Cell);
      s.TypeText("第" + FormatNumber(p, "##") + "页，共" + FormatNumber(pages, "##") + "页");
      s.HomeKey(Unit::Row);
      s.MoveDown(Unit::Line, 12);
      s.HomeKey(Unit::Row);
      for (int i = 1; i <= kRowsPerPage; ++i) {
        const int slot = (p - 1) * kRowsPerPage + i;
        s.MoveDown(Unit::Line, 1);
        s.HomeKey(Unit::Row);
        if (slot > n) {
          TypeCells(s, {"—", "——", "—", "—", "—", "—"});
          continue;
        }
        if (!reader.NextMember(m, left, [](const Member& x) { return x.m_Valid != 0; }))
          throw std::runtime_error("fewer valid members than the header counts");
        TypeCells(s, {FixedToText(m.m_Name), FormatNumber(slot, "###"), RenderMean(m.m_Mean), RenderSd(m.m_Sd),
                      RenderMinimum(m.m_Min, m.m_Estimate, bounds), RenderEstimate(m.m_Estimate, bounds, "#0.0")});
      }
    }
  } catch (const std::exception&) {
    plat::ShowMessage("生成单件处理结果表出错！", plat::Buttons::Ok, plat::Icon::Information);
  }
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
