// Format 13, "广东": a single-member and a batch template. A header at
// bookmarks of the first page, the filled page copied, then ten members a page
// (single) or twenty, two a row, with the batch row on every page (batch);
// each page closes with its page note. The report date is the data file's
// calculation date.
#include "Formatting.h"
#include "PageCopy.h"
#include "Report.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Selection;
using office::docx::Unit;

constexpr int kSingleRows = 10;
constexpr int kBatchMembers = 20;  // two a row
constexpr int kMemberCells = 5;

const std::vector<const char*> kBookmarks = {"泵送",     "检测单位", "委托单位", "工程名称", "构件名称",
                                             "强度等级", "检测日期", "报告编号", "检验规程", "报告日期",
                                             "单位地址", "单位电话", "单位邮编", "单位传真"};

// From the document's end to the first cell of the last page's first member row.
void GoToMemberRows(Selection& s) {
  s.MoveUp(Unit::Line, 15);
  s.Tables(1).Select();
  s.MoveLeft(Unit::Character, 1);
  s.MoveDown(Unit::Line, 2);
}

void NextRow(Selection& s) {
  s.MoveDown(Unit::Line, 1);
  s.HomeKey(Unit::Row);
}

constexpr char kPageNote[] = "2、本报告共{NUMPAGES}页，本页为第{PAGE}页。";

void TypeMember(Selection& s, const Member& m, const StrengthBounds& b) {
  TypeCells(s, {FixedToText(m.m_Name), RenderSd(m.m_Sd), RenderMinimum(m.m_Min, m.m_Estimate, b), RenderMean(m.m_Mean),
                RenderEstimate(m.m_Estimate, b, "##.0")});
}

void TypeDashes(Selection& s) { TypeCells(s, {"——", "—", "—", "—", "—"}); }

void WriteGdHeader(ReportContext& c) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  auto& s = c.Sel();
  Step([&] { s.SelectBookmark("泵送"); });
  Step([&] {
    if (first.m_Pumped == 1) s.InsertSymbol("Wingdings", -3842);
    else s.InsertSymbol("Symbol", -3856);
  });
  FillBookmarks(s, {{"检测单位", FixedToText(h.m_TestUnit)},
                    {"委托单位", FixedToText(h.m_ClientUnit)},
                    {"工程名称", FixedToText(h.m_ProjectName)},
                    {"构件名称", FixedToText(h.m_CompKindName)},
                    {"强度等级", "C" + FormatNumber(h.m_BatchGrade, "##")},
                    {"检测日期", FixedToText(first.m_TestDate)},
                    {"报告编号", FixedToText(h.m_ReportNo)},
                    {"检验规程", GetStandardName(FixedToText(h.m_CurveName))},
                    {"报告日期", FixedToText(h.m_CalcDate)},
                    {"单位地址", FixedToText(h.m_TestUnitAddress)},
                    {"单位电话", FixedToText(h.m_ContactPhone)},
                    {"单位邮编", FixedToText(h.m_PostCode)},
                    {"单位传真", FixedToText(h.m_ContactFax)}});
}

// The member pages of both tables: `perPage` members a page, `perRow` a row;
// `closePage` writes what follows the member rows of a page.
void WriteMemberPages(ReportContext& c, int perPage, int perRow, const char* failure,
                      const std::function<void(Selection&, const MemberPage&)>& closePage) {
  auto& s = c.Sel();
  RunTrapped(c, failure, [&] {
    WalkMemberPages(c.dataFileName, s,
                    {.perPage = perPage,
                     .start = [&](const MemberPage&) { GoToMemberRows(s); },
                     .slot =
                         [&](const MemberPage& page, int k, const Member* m) {
                           if (m) TypeMember(s, *m, page.bounds);
                           else TypeDashes(s);
                           if (k % perRow != 0) s.MoveRight(Unit::Cell);
                           else NextRow(s);
                         },
                     .end = [&](const MemberPage& page) { closePage(s, page); }});
  });
}

void WriteGdSingleTable(ReportContext& c) {
  WriteMemberPages(c, kSingleRows, 1, "生成广东单件处理结果表出错！", [&c](Selection& s, const MemberPage&) {
    s.MoveRight(Unit::Cell);
    s.MoveDown(Unit::Line, 1);
    TypePageText(*c.word, kPageNote);
  });
}

void WriteGdBatchTable(ReportContext& c) {
  WriteMemberPages(c, kBatchMembers, 2, "生成广东批处理结果表出错！", [&c](Selection& s, const MemberPage& page) {
    // counted over the members listed; "---" without a batch result
    const present::BatchValues& b = page.values.batch;
    s.MoveDown(Unit::Line, 3);
    s.HomeKey(Unit::Row);
    TypeCells(s, {FormatNumber(page.members, "###"), FormatNumber(page.values.listedAreas, "####"),
                  Shown(b.minimumArea, "##.0"), Shown(b.mean, "##.0"), Shown(b.sd, "#0.00"), Shown(b.estimate, "##.0")});
    s.MoveDown(Unit::Line, 2);
    TypePageText(*c.word, kPageNote);
  });
}

void MakeGdReport(ReportContext& c) {
  WriteGdHeader(c);
  CopyFirstPage(c.Sel());
  if (c.batchMode == 1) WriteGdBatchTable(c);
  else WriteGdSingleTable(c);
}

// The walk on the template: the member rows, then the note (and batch) rows.
void LintTables(TemplateLint& t) {
  const bool batch = t.ForBatch();
  const int rows = batch ? kBatchMembers / 2 : kSingleRows;
  const int cells = batch ? 2 * kMemberCells : kMemberCells;
  if (!t.Walk("the member rows", [](Selection& s) {
        s.EndKey(Unit::Story);
        GoToMemberRows(s);
      }))
    return;
  t.RequireRows("the member rows", rows, cells);
  t.Walk("the rows after the members", [&](Selection& s) {
    for (int r = 0; r < rows; ++r) NextRow(s);
    if (batch) {
      s.MoveDown(Unit::Line, 3);
      s.HomeKey(Unit::Row);
    }
  });
  if (batch) {
    t.RequireRows("the batch row", 1, 6);
    t.Walk("the page note", [](Selection& s) { s.MoveDown(Unit::Line, 2); });
  } else {
    t.Walk("the page note", [](Selection& s) {
      s.MoveRight(Unit::Cell);
      s.MoveDown(Unit::Line, 1);
    });
  }
  t.RequireRows("the page note", 1, 2);
}

RegisterReportFormat guangdong({
    .index = 13,
    .kind = OfficeKind::Word,
    .singleTemplate = "广东报告s.dotx",
    .batchTemplate = "广东报告b.dotx",
    .build = MakeGdReport,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks(kBookmarks);
          LintTables(t);
        },
});

}  // namespace
}  // namespace report
