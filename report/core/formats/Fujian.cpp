// Format 14, "福建": one template for single members and batches. A header at
// bookmarks of the first page, the filled page copied, then eight members a
// page, each page numbered at the end of its table's first row. The report
// date is today.
#include "Formatting.h"
#include "PageCopy.h"
#include "Report.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Selection;
using office::docx::Unit;

constexpr int kRowsPerPage = 8;
constexpr int kMemberCells = 7;

const std::vector<const char*> kBookmarks = {"检测单位", "委托编号", "工程名称", "委托单位", "施工单位", "监理单位",
                                             "设计单位", "建设单位", "仪器型号", "仪器编号", "检测日期", "报告日期"};

// From the document's end to the start of the last page's table.
void GoToTable(Selection& s) {
  s.MoveUp(Unit::Line, 11);
  s.Tables(1).Select();
  s.MoveLeft(Unit::Character, 1);
}

// From the end of the table's first row to its first member row.
void GoToMemberRows(Selection& s) {
  s.HomeKey(Unit::Row);
  s.MoveDown(Unit::Line, 11);
}

void WriteFjHeader(ReportContext& c) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  FillBookmarks(c.Sel(), {{"检测单位", FixedToText(h.m_TestUnit)},
                          {"委托编号", FixedToText(h.m_ConsignNo)},
                          {"工程名称", FixedToText(h.m_ProjectName)},
                          {"委托单位", FixedToText(h.m_ClientUnit)},
                          {"施工单位", FixedToText(h.m_BuildUnit)},
                          {"监理单位", FixedToText(h.m_SupervisionUnit)},
                          {"设计单位", FixedToText(h.m_DesignUnit)},
                          {"建设单位", FixedToText(h.m_OwnerUnit)},
                          {"仪器型号", FixedToText(first.m_HammerModel)},
                          {"仪器编号", FixedToText(first.m_HammerNo)},
                          {"检测日期", FixedToText(first.m_TestDate)},
                          {"报告日期", c.reportDate}});
}

void WriteFjTable(ReportContext& c) {
  auto& s = c.Sel();
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    WalkMemberPages(
        c.dataFileName, s,
        {.perPage = kRowsPerPage,
         .start =
             [&](const MemberPage&) {
               GoToTable(s);
               s.EndKey(Unit::Row);
               TypePageText(*c.word, kPageOfPages);
               GoToMemberRows(s);
             },
         .slot =
             [&](const MemberPage& page, int k, const Member* m) {
               if (m)
                 TypeCells(s, {FormatNumber(k, "###"), FixedToText(m->m_CastDate), FixedToText(m->m_Name),
                               "C" + std::to_string(m->m_DesignGrade), RenderMean(m->m_Mean), RenderSd(m->m_Sd),
                               RenderEstimate(m->m_Estimate, page.bounds, "##.0")});
               else
                 TypeCells(s, {"—", "—", "——", "—", "—", "—", "—"});
               s.MoveDown(Unit::Line, 1);
               s.HomeKey(Unit::Row);
             }});
  });
}

void MakeFjReport(ReportContext& c) {
  WriteFjHeader(c);
  CopyFirstPage(c.Sel());
  WriteFjTable(c);
}

RegisterReportFormat fujian({
    .index = 14,
    .kind = OfficeKind::Word,
    .singleTemplate = "福建报告.dotx",
    .batchTemplate = "福建报告.dotx",
    .build = MakeFjReport,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks(kBookmarks);
          if (t.Walk("the member rows", [](Selection& s) {
                s.EndKey(Unit::Story);
                GoToTable(s);
                s.EndKey(Unit::Row);
                GoToMemberRows(s);
              }))
            t.RequireRows("the member rows", kRowsPerPage, kMemberCells);
        },
});

}  // namespace
}  // namespace report
