// Format 4, "浙江": one template for single members and batches. A header at
// bookmarks of the first page, then one page for each valid member: the filled
// first page copied, and the member table of the last page filled by moves
// from the end of the document.
#include "Formatting.h"
#include "PageCopy.h"
#include "Report.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Selection;
using office::docx::Unit;

const std::vector<const char*> kBookmarks = {"检测单位", "委托单位", "报告编号", "工程名称",
                                             "委托日期", "检测依据", "检测方式"};

// From the document's end to the first cell of the last page's member table.
void GoToMemberTable(Selection& s) {
  s.MoveUp(Unit::Line, 8);
  s.Tables(1).Select();
  s.MoveLeft(Unit::Character, 1);
  s.HomeKey(Unit::Row);
}

// The texts of a member page, in the order the walk types them; an empty
// pumped text is not typed (the template's cell keeps what it holds).
struct MemberPage {
  std::string testDate, name, grade, castDate, pumped, buildUnit, mean, sd, minimum, estimate, hammerNo, hammerCert,
      tester, testerCert;
};

void FillMemberTable(Selection& s, const MemberPage& t) {
  s.MoveDown(Unit::Line, 2);
  for (int i = 0; i < 3; ++i) s.MoveRight(Unit::Cell);
  s.TypeText(t.testDate);
  s.HomeKey(Unit::Row);
  s.MoveDown(Unit::Line, 3);
  s.HomeKey(Unit::Row);
  s.TypeText(t.name);
  s.MoveRight(Unit::Cell);
  s.TypeText(t.grade);
  s.MoveRight(Unit::Cell);
  s.TypeText(t.castDate);
  s.MoveDown(Unit::Line, 1);
  s.MoveRight(Unit::Cell);
  if (!t.pumped.empty()) s.TypeText(t.pumped);
  s.MoveUp(Unit::Line, 1);
  s.TypeText(t.buildUnit);
  for (const std::string* text : {&t.mean, &t.sd, &t.minimum, &t.estimate}) {
    s.MoveRight(Unit::Cell);
    s.TypeText(*text);
  }
  s.MoveDown(Unit::Line, 1);
  s.MoveLeft(Unit::Cell, 1);
  s.TypeText(t.hammerNo);
  s.MoveRight(Unit::Cell);
  s.TypeText(t.hammerCert);
  s.MoveDown(Unit::Line, 1);
  s.HomeKey(Unit::Row);
  s.TypeText(t.tester);
  s.MoveRight(Unit::Cell);
  s.TypeText(t.testerCert);
}

void WriteZjHeader(ReportContext& c) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  auto& s = c.Sel();
  Step([&] { s.SetBold(false); });
  Step([&] { s.SetFontName("宋体"); });
  Step([&] { s.SetFontSize(12); });
  FillBookmarks(s, {{"检测单位", FixedToText(h.m_TestUnit)},
                    {"委托单位", FixedToText(h.m_ClientUnit)},
                    {"报告编号", FixedToText(h.m_ReportNo)},
                    {"工程名称", FixedToText(h.m_ProjectName)},
                    {"委托日期", FixedToText(h.m_ConsignDate)},
                    {"检测依据", GetStandardName(FixedToText(h.m_CurveName))},
                    {"检测方式", h.m_BatchMode != 0 ? "构件按批量构件检测" : "构件按单件检测"}});
}

void WriteZjTable(ReportContext& c) {
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    DataReader reader(c.dataFileName);
    Header h;
    reader.ReadHeader(h);
    const StrengthBounds& bounds = c.Bounds();
    const std::string buildUnit = FixedToText(h.m_BuildUnit);
    auto& s = c.Sel();
    int pages = 0;
    Member m;
    for (int i = 0; i < h.m_CompCount; ++i) {
      reader.ReadMember(m);
      if (!ValidOne(m)) continue;
      if (++pages > 1) AppendPageCopy(s);
      GoToMemberTable(s);
      FillMemberTable(s, {FixedToText(m.m_TestDate), FixedToText(m.m_Name), "C" + std::to_string(m.m_DesignGrade),
                          FixedToText(m.m_CastDate), m.m_Pumped == 1 ? "泵送" : "", buildUnit, RenderMean(m.m_Mean),
                          RenderSd(m.m_Sd), RenderMinimum(m.m_Min, m.m_Estimate, bounds),
                          RenderEstimate(m.m_Estimate, bounds), "出厂编号：" + FixedToText(m.m_HammerNo),
                          "检定证号：" + FixedToText(m.m_HammerCertNo), "检测人员：" + FixedToText(m.m_Tester),
                          "上岗证号：" + FixedToText(m.m_TesterCertNo)});
    }
  });
}

void MakeZjReport(ReportContext& c) {
  WriteZjHeader(c);
  CopyFirstPage(c.Sel());
  WriteZjTable(c);
}

// The member walk on the template: each text of a page lands in a cell of its
// own, all in the member table.
void LintMemberTable(TemplateLint& t) {
  const MemberPage marks{"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩", "⑪", "⑫", "⑬", "⑭"};
  if (!t.Walk("the member table", [&](Selection& s) {
        s.EndKey(Unit::Story);
        GoToMemberTable(s);
        FillMemberTable(s, marks);
      }))
    return;
  const auto tables = t.Doc().Tables();
  for (const auto& table : tables) {
    int found = 0;
    for (int r = 1; r <= table.RowCount(); ++r)
      for (int k = 1; k <= table.CellCount(r); ++k) {
        const std::string text = table.CellAt(r, k).Text();
        if (text.size() == 3 && text.starts_with("\xE2\x91")) ++found;  // one of ①..⑭ alone in a cell
      }
    if (found == 14) return;
  }
  t.Fail("the member walk does not put each text into a cell of its own in one table");
}

RegisterReportFormat zhejiang({
    .index = 4,
    .kind = OfficeKind::Word,
    .singleTemplate = "ZjReb.dotx",
    .batchTemplate = "ZjReb.dotx",
    .build = MakeZjReport,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks(kBookmarks);
          LintMemberTable(t);
        },
});

}  // namespace
}  // namespace report
