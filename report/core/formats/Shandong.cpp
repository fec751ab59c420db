// Format 3, "山东": a single-member template and a batch template, both filled
// by moves from the insertion point through one table: the header rows at its
// top, then five member rows a page (the filled first page copied for every
// further page) or the one batch row.
#include <cfloat>
#include <cmath>

#include "Formatting.h"
#include "HTFile.h"
#include "PageCopy.h"
#include "Report.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Selection;
using office::docx::Unit;

constexpr int kRowsPerPage = 5;
constexpr int kMemberCells = 10;
constexpr int kBatchCells = 11;
constexpr int kHeaderRows = 4;
constexpr int kHeaderCells = 6;

// From the document's start to the first header row.
void GoToHeaderRows(Selection& s) {
  s.MoveDown(Unit::Line, 3);
  s.HomeKey(Unit::Row);
}

// From the document's end into the last page's table, to the row above its first member row.
void GoAboveMemberRows(Selection& s) {
  s.MoveUp(Unit::Line, 8);
  s.Tables(1).Select();
  s.MoveLeft(Unit::Character, 1);
  s.HomeKey(Unit::Row);
  s.MoveDown(Unit::Line, 5);
}

void NextRow(Selection& s) {
  s.MoveDown(Unit::Line, 1);
  s.HomeKey(Unit::Row);
}

// From the end of the document to the batch row.
void GoToBatchRow(Selection& s) {
  s.BrowserPrevious();
  s.MoveDown(Unit::Line, 3);
  s.HomeKey(Unit::Row);
  s.MoveDown(Unit::Line, 5);
  NextRow(s);
}

void WriteSdHeader(ReportContext& c) {
  Header h;
  Member m;
  ReadHeaderAndFirstMember(c.dataFileName, h, m);
  // the three value cells of each header row, every other cell from the second
  const std::string rows[kHeaderRows][3] = {
      {FixedToText(h.m_ClientUnit), FixedToText(h.m_DesignUnit), FixedToText(h.m_ReportNo)},
      {FixedToText(h.m_ProjectName), FixedToText(h.m_ProjectAddress), GetStandardName(FixedToText(h.m_CurveName))},
      {FixedToText(h.m_OwnerUnit), FixedToText(m.m_HammerCertNo), "怀疑混凝土强度"},
      {FixedToText(h.m_BuildUnit), FixedToText(m.m_TesterCertNo), FixedToText(m.m_HammerNo)}};
  auto& s = c.Sel();
  // every call goes on past a failure of its own
  auto right = [&] { Step([&] { s.MoveRight(Unit::Cell); }); };
  for (int row = 0; row < kHeaderRows; ++row) {
    Step([&] { s.MoveDown(Unit::Line, row == 0 ? 3 : 1); });
    Step([&] { s.HomeKey(Unit::Row); });
    for (int i = 0; i < 3; ++i) {
      right();
      if (i > 0) right();
      Step([&] { s.TypeText(rows[row][i]); });
    }
  }
  Step([&] { s.EndKey(Unit::Story); });
  Step([&] { s.TypeText(FixedToText(h.m_TestUnit) + "（盖章）"); });
}

void WriteSdSingleTable(ReportContext& c) {
  auto& s = c.Sel();
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    WalkMemberPages(c.dataFileName, s,
                    {.perPage = kRowsPerPage,
                     .start = [&](const MemberPage&) { GoAboveMemberRows(s); },
                     .slot =
                         [&](const MemberPage& page, int k, const Member* m) {
                           NextRow(s);
                           if (!m) return TypeCells(s, {"—", "——", "—", "—", "—", "—", "—", "—", "—", "—"});
                           TypeCells(s, {FormatNumber(k, "###"), FixedToText(m->m_Name),
                                         "C" + std::to_string(m->m_DesignGrade), FixedToText(m->m_CastDate),
                                         FixedToText(m->m_TestDate), FormatNumber(m->m_AreaCount, "##"),
                                         RenderMean(m->m_Mean), RenderSd(m->m_Sd),
                                         RenderMinimum(m->m_Min, m->m_Estimate, page.bounds),
                                         RenderEstimate(m->m_Estimate, page.bounds)});
                         }});
  });
}

void WriteSdBatchTable(ReportContext& c) {
  RunTrapped(c, "生成批处理结果出错！", [&] {
    Header h;
    Member first;
    {
      DataReader reader(c.dataFileName);
      reader.ReadHeader(h);
      reader.ReadMemberRecord(first);
    }
    // the fixed factor 1.645, whatever coefficient the file holds
    const double x = static_cast<double>(h.m_BatchMean) - 1.645 * static_cast<double>(h.m_BatchSd);
    if (std::isfinite(x) && std::fabs(x) > FLT_MAX) throw DataFormatError("the batch value overflows");
    // the test areas of the members listed; strengths outside the file's range
    // as the member rows show them, "---" without a batch result
    const present::FileValues& v = c.Values();
    const present::BatchValues& b = v.batch;
    auto& s = c.Sel();
    GoToBatchRow(s);
    TypeCells(s, {"###", "*******", "C" + std::to_string(h.m_BatchGrade), FixedToText(first.m_CastDate),
                  FixedToText(first.m_TestDate), std::to_string(v.listedAreas), Shown(b.mean, "##.0"),
                  Shown(b.sd, "#0.00"), Shown(b.characteristic, "#0.0"), Shown(b.minimumMean, "#0.0"),
                  Shown(b.estimate, "##.0")});
  });
}

void MakeSdReport(ReportContext& c) {
  WriteSdHeader(c);
  if (c.batchMode != 0) {
    WriteSdBatchTable(c);
  } else {
    CopyFirstPage(c.Sel());
    WriteSdSingleTable(c);
  }
}

RegisterReportFormat shandong({
    .index = 3,
    .kind = OfficeKind::Word,
    .singleTemplate = "sdRebs.dotx",
    .batchTemplate = "sdRebb.dotx",
    .build = MakeSdReport,
    .lint =
        [](TemplateLint& t) {
          if (t.Walk("the header rows", GoToHeaderRows)) t.RequireRows("the header rows", kHeaderRows, kHeaderCells);
          if (t.ForBatch()) {
            if (t.Walk("the batch row", [](Selection& s) {
                  s.EndKey(Unit::Story);
                  GoToBatchRow(s);
                }))
              t.RequireRows("the batch row", 1, kBatchCells);
          } else if (t.Walk("the member rows", [](Selection& s) {
                       s.EndKey(Unit::Story);
                       GoAboveMemberRows(s);
                       NextRow(s);
                     })) {
            t.RequireRows("the member rows", kRowsPerPage, kMemberCells);
          }
        },
});

}  // namespace
}  // namespace report
