// Format 8, "黑龙江": a report of its own for every valid member. A member
// page (the member's data, its estimate and whether it meets its grade) and
// area pages listing its test areas as columns, ten to a page. Every page
// after the first is a pasted copy of the filled template, reached by fixed
// moves through its two tables; on area pages after a member's first the
// copy's member table is deleted.
#include <cstdlib>

#include "Formatting.h"
#include "Report.h"
#include "formats/Beijing.h"

namespace report {
namespace {

using office::docx::Unit;

void WriteHnjHeader(ReportContext& c) {
  Header h = ZeroHeader();
  Step([&] {
    DataReader reader(c.dataFileName);
    reader.ReadHeader(h);
  });
  c.TypeAtEach("检测单位", FixedToText(h.m_TestUnit));
  c.TypeAtEach("委托编号", FixedToText(h.m_ConsignNo));
  c.TypeAtEach("检测编号", FixedToText(h.m_InspectionNo));
  c.TypeAtEach("委托单位", FixedToText(h.m_ClientUnit));
  c.TypeAtEach("委托日期", FixedToText(h.m_ConsignDate));
  c.TypeAtEach("工程名称", FixedToText(h.m_ProjectName));
  c.TypeAtEach("检测依据", GetStandardName(FixedToText(h.m_CurveName)));
}

std::string AngleText(const Member& m) {
  std::string text = m.m_Angle > 0 ? "向上" : m.m_Angle < 0 ? "向下" : "水平";
  text += std::to_string(std::abs(static_cast<int>(m.m_Angle))) + "度   ";
  text += m.m_Face == 0 ? "侧面" : m.m_Face == 1 ? "表面" : "底面";
  return text;
}

std::string SurfaceText(const Member& m) {
  return std::string(m.m_Rough == 1 ? "表面粗糙、" : "表面光滑、") + (m.m_Wet == 1 ? "潮湿" : "干燥");
}

// The percentage of an estimate outside the curve's range is that of the
// bound with the bound's sign, as the estimate cell shows it; whether the
// member meets its grade is judged on the estimate as stored.
std::string ComplianceText(const Member& m, int grade, const StrengthBounds& bounds) {
  const float percent = m.m_Estimate * 100.0f / static_cast<float>(grade);
  return "达到设计强度等级的" + RenderPercent(m.m_Estimate, bounds, static_cast<float>(grade), "##0.00") + "%" +
         (percent >= 100.0f ? "，符合设计要求。" : "，不符合设计要求。");
}

std::string PageText(int page, int pages) {
  return "第" + std::to_string(page) + "页  共" + std::to_string(pages) + "页";
}

void WriteMemberPage(ReportContext& c, const Member& m, const StrengthBounds& bounds, int pages) {
  auto& s = c.Sel();
  const int grade = m.m_DesignGrade == 0 ? 30 : m.m_DesignGrade;
  const std::string cast = FixedToText(m.m_CastDate), test = FixedToText(m.m_TestDate);
  s.MoveUp(Unit::Line, 35);
  s.Tables(1).Select();
  s.MoveLeft(Unit::Character, 1);
  s.MoveDown(Unit::Line, 5);
  s.MoveRight(Unit::Cell, 2);
  s.TypeText(test);
  s.MoveDown(Unit::Line, 1);
  s.TypeText(cast);
  s.MoveLeft(Unit::Cell, 2);
  s.TypeText(FixedToText(m.m_Name));
  s.MoveDown(Unit::Line, 1);
  s.TypeText("C" + FormatNumber(grade, "##"));
  s.MoveRight(Unit::Cell, 2);
  s.TypeText(FormatNumber(DaysBetween(cast, test), "###") + "天");
  s.MoveDown(Unit::Line, 1);
  s.TypeText(SurfaceText(m));
  s.MoveLeft(Unit::Cell, 2);
  s.TypeText(AngleText(m));
  s.MoveDown(Unit::Line, 1);
  s.TypeText(FixedToText(m.m_HammerModel) + "（编号：" + FixedToText(m.m_HammerNo) + "证号：" +
             FixedToText(m.m_HammerCertNo) + "）");
  s.MoveLeft(Unit::Cell, 1);
  s.MoveDown(Unit::Line, 4);
  s.MoveRight(Unit::Cell, 3);
  s.TypeText(FormatNumber(m.m_Carbonation, "0.0"));
  s.MoveDown(Unit::Line, 1);
  s.MoveLeft(Unit::Cell, 1);
  s.TypeText(RenderEstimate(m.m_Estimate, bounds, "#0.0"));
  s.MoveDown(Unit::Line, 1);
  s.TypeText(ComplianceText(m, grade, bounds));
  s.Tables(1).Select();
  s.MoveDown(Unit::Line, 1);
  s.MoveUp(Unit::Line, 1);
  s.TypeText(PageText(1, pages));
}

// One area as a column, from its first row; ends in the next column's first row.
void WriteAreaColumn(ReportContext& c, int number, const Area& a, const StrengthBounds& bounds) {
  auto& s = c.Sel();
  std::vector<std::string> rows;
  rows.push_back(FormatNumber(number, "##"));
  for (std::int16_t r : a.m_Readings) rows.push_back(FormatNumber(static_cast<int>(r), "##"));
  rows.push_back(a.m_Carbonation < 0 ? "--" : FormatNumber(a.m_Carbonation, "#0.0"));
  rows.push_back(FormatNumber(a.m_MeanRebound, "#0.0"));
  rows.push_back(FormatNumber(a.m_AngleCorrection, "#0.0"));
  rows.push_back(FormatNumber(a.m_FaceCorrection, "#0.0"));
  const float corrected = a.m_MeanRebound + a.m_AngleCorrection + a.m_FaceCorrection;
  rows.push_back(FormatNumber(corrected, "#0.0"));
  rows.push_back(RenderEstimate(a.m_ConvertedStrength, bounds, "###.0"));
  rows.push_back(RenderEstimate(a.m_FinalStrength, bounds, "#0.0"));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) s.MoveDown(Unit::Line, 1);
    s.TypeText(rows[i]);
  }
  s.MoveRight(Unit::Cell, 1);
  s.MoveUp(Unit::Line, 23);
}

void WriteAreaPage(ReportContext& c, DataReader& reader, const Header& h, const Member& m, int page, int pages,
                   const StrengthBounds& bounds) {
  auto& s = c.Sel();
  if (page > 1) {
    s.EndKey(Unit::Story);
    s.Paste();
    s.MoveUp(Unit::Line, 35);
    s.Tables(1).Select();
    s.Tables(1).Delete();
  }
  s.MoveDown(Unit::Line, 12);
  s.Tables(1).Select();
  s.MoveLeft(Unit::Character, 1);
  s.MoveDown(Unit::Line, 3);
  s.TypeText(FixedToText(h.m_ProjectName));
  s.MoveRight(Unit::Cell, 2);
  s.TypeText(FixedToText(h.m_InspectionNo));
  s.MoveDown(Unit::Line, 1);
  s.SelectRow();
  s.MoveLeft(Unit::Character, 1);
  s.MoveRight(Unit::Cell, 1);
  const int last = std::min(10 * page, static_cast<int>(m.m_AreaCount));
  Area a;
  for (int k = 10 * page - 9; k <= last; ++k) {
    reader.ReadArea(a);
    WriteAreaColumn(c, k, a, bounds);
  }
  s.MoveLeft(Unit::Cell, 1);
  s.MoveDown(Unit::Line, 24);
  s.SelectRow();
  s.MoveLeft(Unit::Character, 1);
  s.MoveRight(Unit::Cell, 1);
  s.TypeText(RenderMean(m.m_Mean));
  s.MoveRight(Unit::Cell, 2);
  s.TypeText(RenderMinimum(m.m_Min, m.m_Estimate, bounds));
  s.MoveRight(Unit::Cell, 2);
  s.TypeText(RenderSd(m.m_Sd));
  s.MoveDown(Unit::Line, 1);
  s.TypeText(RenderEstimate(m.m_Estimate, bounds, "#0.0"));
  s.MoveDown(Unit::Line, 1);
  s.TypeText(PageText(page + 1, pages));
}

void WriteHnjMemberPages(ReportContext& c) {
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    DataReader reader(c.dataFileName);
    Header h;
    reader.ReadHeader(h);
    const StrengthBounds& bounds = c.Bounds();
    int written = 0;
    Member m;
    for (int i = 0; i < h.m_CompCount; ++i) {
      reader.ReadMemberRecord(m);
      if (!ValidNonzero(m)) {
        reader.SkipRestOfMember(m);
        continue;
      }
      const int pages = 1 + (m.m_AreaCount + 9) / 10;
      if (written > 0) {
        c.Sel().EndKey(Unit::Story);
        c.Sel().Paste();
      }
      WriteMemberPage(c, m, bounds, pages);
      for (int page = 1; page < pages; ++page) WriteAreaPage(c, reader, h, m, page, pages, bounds);
      reader.SkipRestOfMember(m, m.m_AreaCount);
      ++written;
    }
  });
}

void MakeHnjReport(ReportContext& c) {
  WriteHnjHeader(c);
  WriteBjOverview(c, c.Values(ValidNonzero, false).listed);  // every member page of a valid member
  auto& s = c.Sel();
  s.WholeStory();
  s.Copy();
  s.EndKey(Unit::Story);
  WriteHnjMemberPages(c);
}

RegisterReportFormat heilongjiang({
    .index = 8,
    .kind = OfficeKind::Word,
    .singleTemplate = "HnjReb.dotx",
    .batchTemplate = "HnjReb.dotx",
    .build = MakeHnjReport,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks({"检测单位", "委托编号", "检测编号", "委托单位", "委托日期", "工程名称", "检测依据",
                              "工程概况"});
          // 35 lines above the end is the member table; 12 lines below its
          // last row the area table, with a label and ten area columns in the
          // 24 rows from its fifth
          auto& s = t.Doc().GetSelection();
          try {
            s.EndKey(Unit::Story);
            s.MoveUp(Unit::Line, 35);
            s.Tables(1).Select();
            s.MoveDown(Unit::Line, 1);
            s.MoveUp(Unit::Line, 1);
            s.MoveDown(Unit::Line, 12);
            office::docx::Table areas = s.Tables(1);
            for (int r = 5; r <= 28; ++r)
              if (areas.CellCount(r) != 11) return t.Fail("row " + std::to_string(r) + " of the area table has not 11 cells");
          } catch (const std::exception&) {
            t.Fail("the member and area tables are not where the moves reach");
          }
        },
});

}  // namespace
}  // namespace report
