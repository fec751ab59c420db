// Format 6, "江西": one template for single members and batches. A header at
// bookmarks, then the results table reached by moves from the end of the
// document: six members a page, each further page a copy of the filled first
// one (single members), or the batch row and five rows of dashes (batches).
#include "Formatting.h"
#include "PageCopy.h"
#include "Report.h"

namespace report {
namespace {

using office::docx::Unit;

void WriteJxHeader(ReportContext& c) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  c.TypeAtEach("检测单位", FixedToText(h.m_TestUnit));
  c.TypeAtEach("工程名称", FixedToText(h.m_ProjectName));
  c.TypeAtEach("委托单位", FixedToText(h.m_ClientUnit));
  c.TypeAtEach("建设单位", FixedToText(h.m_OwnerUnit));
  c.TypeAtEach("设计单位", FixedToText(h.m_DesignUnit));
  c.TypeAtEach("监理单位", FixedToText(h.m_SupervisionUnit));
  c.TypeAtEach("施工单位", FixedToText(h.m_BuildUnit));
  c.TypeAtEach("报告编号", FixedToText(h.m_ReportNo));
  c.TypeAtEach("报告日期", c.reportDate);
  c.TypeAtEach("检测日期", FixedToText(first.m_TestDate));
  c.TypeAtEach("仪器信息", FixedToText(first.m_HammerNo) + "/" + FixedToText(first.m_HammerCertNo));
  c.TypeAtEach("检测依据", GetStandardName(FixedToText(h.m_CurveName)));
}

// From the end of a page: the page text on the line above its table, then
// the selection on the table's eighth row, above the member rows.
void GoToTable(ReportContext& c, std::string_view pageText) {
  auto& s = c.Sel();
  s.MoveUp(Unit::Line, 14);
  s.Tables(1).Select();
  s.MoveLeft(Unit::Character, 1);
  s.MoveUp(Unit::Line, 1);
  TypePageText(*c.word, pageText);
  s.MoveDown(Unit::Line, 1);
  s.HomeKey(Unit::Row);
  s.MoveDown(Unit::Line, 7);
}

const std::vector<std::string> kDashes = {"—", "——", "—", "—", "—", "—", "—", "—"};

void WriteJxSingleTable(ReportContext& c) {
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    auto& s = c.Sel();
    WalkMemberPages(c.dataFileName, s,
                    {.perPage = 6,
                     .start = [&](const MemberPage&) { GoToTable(c, kPageOfPages); },
                     .slot =
                         [&](const MemberPage& page, int k, const Member* m) {
                           s.MoveDown(Unit::Line, 1);
                           s.HomeKey(Unit::Row);
                           // a header counting more valid members than the file
                           // holds leaves slots without a member: they get dashes
                           if (!m) {
                             TypeCells(s, kDashes);
                             return;
                           }
                           TypeCells(s, {FormatNumber(k, "###"), FixedToText(m->m_Name),
                                         "C" + FormatNumber(m->m_DesignGrade, "##"), FixedToText(m->m_CastDate),
                                         RenderMean(m->m_Mean), RenderSd(m->m_Sd),
                                         RenderMinimum(m->m_Min, m->m_Estimate, page.bounds),
                                         RenderEstimate(m->m_Estimate, page.bounds, "##.0")});
                         }});
  });
}

void WriteJxBatchTable(ReportContext& c) {
  RunTrapped(c, "生成批处理结果表出错！", [&] {
    DataReader reader(c.dataFileName);
    Header h;
    Member first;
    reader.ReadHeader(h);
    reader.ReadMemberRecord(first);
    const present::FileValues& v = c.Values();
    const present::BatchValues& b = v.batch;
    auto& s = c.Sel();
    s.EndKey(Unit::Story);
    GoToTable(c, kPageOfPages);
    s.MoveDown(Unit::Line, 1);
    s.HomeKey(Unit::Row);
    TypeCells(s, {FormatNumber(1, "###"), "共" + FormatNumber(v.listed, "###") + "个构件",
                "C" + FormatNumber(h.m_BatchGrade, "##"), FixedToText(first.m_CastDate), Shown(b.mean, "##.0"),
                Shown(b.sd, "#0.00"), Shown(b.minimumMean, "##.0"), Shown(b.estimate, "##.0")});
    for (int i = 0; i < 5; ++i) {
      s.MoveDown(Unit::Line, 1);
      s.HomeKey(Unit::Row);
      TypeCells(s, kDashes);
    }
  });
}

void MakeJxReport(ReportContext& c) {
  WriteJxHeader(c);
  if (c.batchMode != 0) {
    WriteJxBatchTable(c);
    return;
  }
  CopyFirstPage(c.Sel());
  WriteJxSingleTable(c);
}

RegisterReportFormat jiangxi({
    .index = 6,
    .kind = OfficeKind::Word,
    .singleTemplate = "JxReb.dotx",
    .batchTemplate = "JxReb.dotx",
    .build = MakeJxReport,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks({"检测单位", "工程名称", "委托单位", "建设单位", "设计单位", "监理单位", "施工单位",
                              "报告编号", "报告日期", "检测日期", "仪器信息", "检测依据"});
          // the moves from the end of the document: 14 lines up is the results
          // table, whose rows 9 to 14 take eight cells each
          auto& s = t.Doc().GetSelection();
          try {
            s.EndKey(Unit::Story);
            s.MoveUp(Unit::Line, 14);
            office::docx::Table table = s.Tables(1);
            if (table.RowCount() < 14) return t.Fail("the results table has fewer than 14 rows");
            for (int r = 9; r <= 14; ++r)
              if (table.CellCount(r) != 8) return t.Fail("row " + std::to_string(r) + " of the results table has not 8 cells");
          } catch (const std::exception&) {
            t.Fail("14 lines above the end of the document is no table");
          }
        },
});

}  // namespace
}  // namespace report
