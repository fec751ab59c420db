// Format 0, "北京": two templates, one for single members and one for
// batches. A cover, the parties, the project overview (shared with the
// Heilongjiang report), a correction paragraph when a correction was applied,
// a results table added at a bookmark or the batch result, and the basis block.
#include "formats/Beijing.h"

#include "Formatting.h"
#include "RebUtil.h"
#include "Report.h"
#include "formats/Conclusion.h"

namespace report {
namespace {

void WriteBjCover(ReportContext& c) {
  const Header& h = c.header;
  c.SetFont(16);
  c.TypeAt("编号", FixedToText(h.m_ReportNo));
  c.TypeAt("工程名称1", FixedToText(h.m_ProjectName));
  c.TypeAt("委托单位", FixedToText(h.m_ClientUnit));
  c.TypeAt("检测日期", FixedToText(h.m_ConsignDate));
  c.Sel().SetBold(true);
  c.TypeAt("检测单位1", FixedToText(h.m_TestUnit));
}

void WriteBjParties(ReportContext& c) {
  const Header& h = c.header;
  c.SetFont(12);
  c.TypeAt("工程名称2", FixedToText(h.m_ProjectName));
  c.TypeAt("建设单位", FixedToText(h.m_OwnerUnit));
  c.TypeAt("施工单位", FixedToText(h.m_BuildUnit));
  c.TypeAt("设计单位", FixedToText(h.m_DesignUnit));
  c.TypeAt("监理单位", FixedToText(h.m_SupervisionUnit));
  c.TypeAt("工程地址", FixedToText(h.m_ProjectAddress));
}

// The sentence giving the correction found, with its line break: the factor
// only where the curve corrects by one (a curve of amounts gives its amount,
// as the calculation applied it).
std::string CorrectionSentence(const Header& h) {
  if (h.m_UseAmount == 0 && calc::RulesOf(CurveIdOf(h.m_CurveName)).FactorAllowed()) return "经计算可知，修正系数为" + FormatNumber(h.m_CorrectionFactor, "#0.0##") + "。\r\n";
  return "经计算可知，修正量为" + FormatNumber(h.m_CorrectionAmount, "#0.0##") + "。\r\n";
}

void WriteBjCorrection(ReportContext& c) {
  const Header& h = c.header;
  std::string method, result;
  if (h.m_CorrectionMethod == 1) {
    method = "为了使测试结果更为准确，在部分被测构件上钻取芯样对各测区混凝土强度进行修正，"
             "根据芯样抗压强度和芯样所在测区的强度换算值，"
             "计算出修正系数，对被测构件的混凝土强度换算值进行修正。\r\n";
    result = "根据钻芯法检测混凝土强度技术规程的规定，将所钻取的芯样加工成高径比为1.0的试件，"
             "对试件端面进行补平后，在室内自然干燥3天后进行抗压试验。" +
             CorrectionSentence(h);
  } else if (h.m_CorrectionMethod == 2) {
    method = "为了使测试结果更为准确，获取了几组同条件试块对各测区混凝土强度进行修正，"
             "根据同条件试块的抗压强度及其强度换算值，"
             "计算出修正系数，对被测构件的混凝土强度换算值进行修正。\r\n";
    result = CorrectionSentence(h);
  } else {
    return;
  }
  c.TypeAt("检测方法", method);
  c.TypeAt("检测结果", result);
}

// The batch estimate with the sum it comes from, where the batch has a mean
// and a deviation; the estimate alone ("---" without a batch result) where not.
std::string BatchSum(const present::BatchValues& b) {
  if (!b.mean.Has() || !b.sd.Has()) return Shown(b.estimate);
  return Shown(b.mean) + "-1.645*" + Shown(b.sd, "##0.00") + "=" + Shown(b.estimate);
}

void WriteBjBatchResult(ReportContext& c) {
  RunTrapped(c, "生成批处理结果出错！", [&] {
    const present::FileValues& v = c.Values();
    c.SetFont(12);
    c.TypeAt("抽检", "，共" + std::to_string(v.listed) + "个构件。");
    c.TypeAt("检测结果1", BatchSum(v.batch));
    c.TypeAt("检测结果3", BatchVerdict(v.batch));
  });
}

void WriteBjBasis(ReportContext& c) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  auto& s = c.Sel();
  auto at = [&](const char* mark, const std::string& text) { c.TypeAtEach(mark, text); };
  Step([&] { s.SelectBookmark("页数"); });
  Step([&] { c.word->AddField(s.GetRange(), "NUMPAGES ", true); });
  Step([&] { s.SetFontSize(12); });
  at("检测依据1", GetStandardName(FixedToText(h.m_CurveName)));
  const std::string model = FixedToText(first.m_HammerModel);
  if (h.m_CorrectionMethod == 1) {
    at("检测依据", "钻芯法检测混凝土强度技术规程(CECS 03:88)");
    at("检测设备", "取芯机、" + model + "型回弹仪、盒尺");
  } else {
    at("检测设备", model + "型回弹仪、盒尺");
  }
  at("检测时间", FixedToText(first.m_TestDate));
  at("检测人员", FixedToText(first.m_Tester));
  Step([&] { c.SetFont(12); });
  at("检测单位2", FixedToText(h.m_TestUnit));
  at("报告日期", c.reportDate);
}

void MakeBjReport(ReportContext& c) {
  WriteBjCover(c);
  WriteBjParties(c);
  WriteBjOverview(c, AddedTableMembers(c));
  if (c.header.m_CorrectionMethod > 0) WriteBjCorrection(c);
  if (c.batchMode != 0)
    WriteBjBatchResult(c);
  else
    WriteAddedResultsTable(c, "检测结果2");
  WriteBjBasis(c);
}

const std::vector<const char*> kCommonBookmarks = {
    "编号",     "工程名称1", "委托单位", "检测日期", "检测单位1", "工程名称2", "建设单位",  "施工单位",
    "设计单位", "监理单位",  "工程地址", "工程概况", "检测方法",  "检测结果",  "页数",      "检测依据1",
    "检测依据", "检测设备",  "检测时间", "检测人员", "检测单位2", "报告日期"};

RegisterReportFormat beijing({
    .index = 0,
    .kind = OfficeKind::Word,
    .singleTemplate = "BjRebs.dotx",
    .batchTemplate = "BjRebb.dotx",
    .build = MakeBjReport,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks(kCommonBookmarks);
          if (t.ForBatch())
            t.RequireBookmarks({"抽检", "检测结果1", "检测结果3"});
          else
            t.RequireBookmarkInEmptyParagraph("检测结果2");
        },
});

}  // namespace

int AddedTableMembers(const ReportContext& c) { return c.Values(ValidOne).listed; }

void WriteAddedResultsTable(ReportContext& c, const char* bookmark) {
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    DataReader reader(c.dataFileName);
    Header h;
    reader.ReadHeader(h);
    const int n = AddedTableMembers(c);  // no row is left blank
    const StrengthBounds& bounds = c.Bounds();
    auto& s = c.Sel();
    s.SelectBookmark(bookmark);
    s.SetFontSize(10.5);
    c.word->AddTable(s.GetRange(), n + 1, 5);
    SetTableBorders(s);
    office::docx::Table table = s.Tables(1);
    const char* const heads[] = {"构件名称或编号", "强度推定值(MPa)", "强度平均值(MPa)", "强度标准差(MPa)",
                                 "强度最小值(MPa)"};
    for (int i = 0; i < 5; ++i) table.CellAt(1, i + 1).SetText(heads[i]);
    int r = 2;
    Member m;
    for (int i = 0; i < h.m_CompCount; ++i) {
      reader.ReadMember(m);
      if (!ValidOne(m)) continue;
      // a file with more such members than its header counts fails at the
      // first row past the table, keeping the rows written
      table.CellAt(r, 1).SetText(FixedToText(m.m_Name));
      table.CellAt(r, 2).SetText(RenderEstimate(m.m_Estimate, bounds));
      table.CellAt(r, 3).SetText(RenderMean(m.m_Mean));
      table.CellAt(r, 4).SetText(RenderSd(m.m_Sd));
      table.CellAt(r, 5).SetText(RenderMinimum(m.m_Min, m.m_Estimate, bounds));
      ++r;
    }
  });
}

void WriteBjOverview(ReportContext& c, int members) {
  const Header& h = c.header;
  c.SetFont(12);
  std::string text = "该工程由" + FixedToText(h.m_BuildUnit) + "承建,位于" + FixedToText(h.m_ProjectAddress) +
                     "，其结构类型为" + GetStructureType(h) + "结构，混凝土的设计强度等级为C" +
                     std::to_string(h.m_BatchGrade) + "，龄期为28天。受委托单位委托，";
  if (c.batchMode == 0)
    text += "对" + std::to_string(members) + "个构件的混凝土抗压强度进行检测。";
  else if (c.batchMode == 1)
    text += "对所有构件的混凝土抗压强度进行抽样检测。";
  c.TypeAt("工程概况", text);
}

}  // namespace report
