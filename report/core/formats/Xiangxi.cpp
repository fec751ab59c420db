// Format 12, "湘西": a header of its own, a results table of three member rows
// that grows by inserted rows (or one batch row), and the shared conclusion.
#include "Formatting.h"
#include "Report.h"
#include "formats/Conclusion.h"
#include "formats/TableWalk.h"
#include "notify/Messages.h"

namespace report {
namespace {

using office::docx::Unit;

// Must match the member rows the template holds, since WriteGrowingRows inserts only the listed
// members beyond this number.
constexpr int kTemplateRows = 3;

// Grade, pumping and both dates come from the first member record alone, whatever the later
// members hold.
void WriteXxHeader(ReportContext& c) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  const std::string client = FixedToText(h.m_ClientUnit);
  const std::pair<const char*, std::string> steps[] = {
      {"检测单位", FixedToText(h.m_TestUnit)},
      {"委托单位", client},
      {"委托编号", FixedToText(h.m_ConsignNo)},
      {"报告日期", c.reportDate},
      {"报告编号", FixedToText(h.m_ReportNo)},
      {"工程名称", FixedToText(h.m_ProjectName)},
      {"委托单位1", client},
      {"设计单位", FixedToText(h.m_DesignUnit)},
      {"监理单位", FixedToText(h.m_SupervisionUnit)},
      {"设计强度", std::to_string(first.m_DesignGrade)},
      {"输送方式", first.m_Pumped != 0 ? "泵送" : "人工"},
      {"施工日期", FixedToText(first.m_CastDate)},
      {"检测依据", GetStandardName(FixedToText(h.m_CurveName))},
      {"检测日期", FixedToText(first.m_TestDate)},
  };
  auto& s = c.Sel();
  for (const auto& step : steps) {
    const char* mark = step.first;
    const std::string& text = step.second;
    Step([&] { s.SelectBookmark(mark); });
    Step([&] { s.TypeText(text); });
  }
}

void WriteXxSingleTable(ReportContext& c) {
  auto& s = c.Sel();
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    // Six texts fill the six cells of a row, the last a fixed "1" for each member.
    WriteGrowingRows(c, kTemplateRows, [&](int i, int n, const Member& m, const StrengthBounds& bounds) {
      TypeCells(s, {FixedToText(m.m_Name), RenderMean(m.m_Mean), RenderSd(m.m_Sd),
                    RenderMinimum(m.m_Min, m.m_Estimate, bounds), RenderEstimate(m.m_Estimate, bounds, "##.0"), "1"});
      s.MoveDown(Unit::Line, 1);
      // From the sixth cell of the next row, five cells back is its first. After the last member
      // there is no further row to start, so the step is left out.
      if (i < n) s.MoveLeft(Unit::Cell, 5);
    });
    // Cleared only after the rows are written, because WriteGrowingRows finds its place for
    // inserted rows by this bookmark.
    s.SelectBookmark("检测结果");
    s.Delete(Unit::Character, 1);
  });
}

// Reads no member records: the whole row comes from the values already worked out in c.Values().
void WriteXxBatchTable(ReportContext& c) {
  RunTrapped(c, "生成批处理结果表出错！", [&] {
    const present::FileValues& v = c.Values();
    auto& s = c.Sel();
    s.SelectBookmark("结果开始");
    s.MoveRight(Unit::Cell);  // the first cell is passed over
    // The five texts land in cells two to six, under the same columns as a member row: "/" stands
    // where the minimum would be, and the number of listed members where a member row has its "1".
    TypeCells(s, {Shown(v.batch.mean, "##.0"), Shown(v.batch.sd, "#0.00"), "/", Shown(v.batch.estimate, "##.0"),
                  FormatNumber(v.listed, "###")});
    s.SelectBookmark("检测结果");
    s.Delete(Unit::Character, 1);
  });
}

void MakeXxReport(ReportContext& c) {
  WriteXxHeader(c);
  // Only the value 1 selects the batch row; any other mode lists the members.
  if (c.batchMode == 1) WriteXxBatchTable(c);
  else WriteXxSingleTable(c);
  WriteConclusion(c);
}

RegisterReportFormat xiangxi({
    .index = 12,
    .kind = OfficeKind::Word,
    .singleTemplate = "湘西报告.dotx",
    .batchTemplate = "湘西报告.dotx",
    .build = MakeXxReport,
    .lint =
        [](TemplateLint& t) {
          // A bookmark added to the header steps must be added here too, or the lint will not
          // notice a template that lacks it.
          t.RequireBookmarks({"检测单位", "委托单位", "委托编号", "报告日期", "报告编号", "工程名称", "委托单位1",
                              "设计单位", "监理单位", "设计强度", "输送方式", "施工日期", "检测依据", "检测日期",
                              "结果开始", "检测结果", "检测结论"});
          // Both table writers count on six cells: one steps back five, the other skips one and
          // types five.
          t.RequireBookmarkInRow("结果开始", 6);
          t.RequireBookmarkInRow("检测结果", 6);
        },
});

}  // namespace
}  // namespace report
