// Format 3, "山东": a single-member template and a batch template, both filled
// by moves from the insertion point through one table: the header rows at its
// top, then five member rows a page (the filled first page copied for every
// further page) or the one batch row.
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "Formatting.h"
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

bool Counts(const Member& m) { return m.m_Valid != 0; }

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
  const FirstRecords r = ReadFirstRecords(c.dataFileName);
  const Header& h = r.header;
  const Member& m = r.first;
  auto& s = c.Sel();
  // every call goes on past a failure of its own
  auto type = [&](const std::string& text) { Step([&] { s.TypeText(text); }); };
  auto right = [&](int cells) {
    for (int i = 0; i < cells; ++i) Step([&] { s.MoveRight(Unit::Cell); });
  };
  auto rowStart = [&](int lines) {
    Step([&] { s.MoveDown(Unit::Line, lines); });
    Step([&] { s.HomeKey(Unit::Row); });
    right(1);
  };
  rowStart(3);
  type(FixedToText(h.m_ClientUnit));
  right(2);
  type(FixedToText(h.m_DesignUnit));
  right(2);
  type(FixedToText(h.m_ReportNo));
  rowStart(1);
  type(FixedToText(h.m_ProjectName));
  right(2);
  type(FixedToText(h.m_ProjectAddress));
  right(2);
  type(GetStandardName(FixedToText(h.m_CurveName)));
  rowStart(1);
  type(FixedToText(h.m_OwnerUnit));
  right(2);
  type(FixedToText(m.m_HammerCertNo));
  right(2);
  type("怀疑混凝土强度");
  rowStart(1);
  type(FixedToText(h.m_BuildUnit));
  right(2);
  type(FixedToText(m.m_TesterCertNo));
  right(2);
  type(FixedToText(m.m_HammerNo));
  Step([&] { s.EndKey(Unit::Story); });
  type(FixedToText(h.m_TestUnit) + "（盖章）");
}

void WriteSdSingleTable(ReportContext& c) {
  try {
    DataReader reader(c.dataFileName);
    Header h;
    reader.ReadHeader(h);
    const StrengthBounds bounds = BoundsOfCurve(FixedToText(h.m_CurveName));
    // a header that counts more valid members than the file holds gets no
    // pages of dashes beyond those the members found take
    const int n = std::min<int>(h.m_ValidCompCount, CountMembers(c.dataFileName, Counts));
    const int pages = PagesFor(n, kRowsPerPage);
    auto& s = c.Sel();
    int left = h.m_CompCount;
    Member m;
    for (int p = 1; p <= pages; ++p) {
      if (p > 1) AppendPageCopy(s);
      GoAboveMemberRows(s);
      for (int slot = 1; slot <= kRowsPerPage; ++slot) {
        const int k = (p - 1) * kRowsPerPage + slot;
        NextRow(s);
        if (k <= n && reader.NextMember(m, left, Counts)) {
          TypeCells(s, {FormatNumber(k, "###"), FixedToText(m.m_Name), "C" + std::to_string(m.m_DesignGrade),
                        FixedToText(m.m_CastDate), FixedToText(m.m_TestDate), FormatNumber(m.m_AreaCount, "##"),
                        RenderMean(m.m_Mean), RenderSd(m.m_Sd), RenderMinimum(m.m_Min, m.m_Estimate, bounds),
                        RenderEstimate(m.m_Estimate, bounds)});
        } else {
          TypeCells(s, {"—", "——", "—", "—", "—", "—", "—", "—", "—", "—"});
        }
      }
    }
  } catch (const std::exception&) {
    plat::ShowMessage("生成单件处理结果表出错！", plat::Buttons::Ok, plat::Icon::Information);
  }
}

void WriteSdBatchTable(ReportContext& c) {
  try {
    Header h;
    Member first;
    {
      DataReader reader(c.dataFileName);
      reader.ReadHeader(h);
      reader.ReadMemberRecord(first);
    }
    // the fixed factor 1.645, whatever coefficient the file holds
    const double x = static_cast<double>(h.m_BatchMean) - 1.645 * static_cast<double>(h.m_BatchSd);
    if (std::isfinite(x) && std::fabs(x) > FLT_MAX) throw std::overflow_error("the batch value overflows");
    const float characteristic = static_cast<float>(x);
    auto& s = c.Sel();
    GoToBatchRow(s);
    TypeCells(s, {"###", "*******", "C" + std::to_string(h.m_BatchGrade), FixedToText(first.m_CastDate),
                  FixedToText(first.m_TestDate), std::to_string(h.m_ValidAreaCount), FormatNumber(h.m_BatchMean, "##.0"),
                  FormatNumber(h.m_BatchSd, "#0.00"), FormatNumber(characteristic, "#0.0"),
                  FormatNumber(h.m_BatchMinMean, "#0.0"), FormatNumber(h.m_BatchEstimate, "##.0")});
  } catch (const std::exception&) {
    plat::ShowMessage("生成批处理结果出错！", plat::Buttons::Ok, plat::Icon::Information);
  }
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
          if (t.BatchTemplate()) {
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
