// Format 1, "北京2": one template for single members and batches. A header of
// parties and repeated report numbers, overview, method, a results table with
// a row inserted for each valid member, the batch result, the conclusion and
// the basis block with page numbers.
#include "Formatting.h"
#include "formats/Conclusion.h"
#include "Report.h"

namespace report {
namespace {

using office::docx::Unit;

void WriteBj2Header(ReportContext& c) {
  const Header& h = c.header;
  const std::string unit = FixedToText(h.m_TestUnit), number = FixedToText(h.m_ReportNo);
  const std::string project = FixedToText(h.m_ProjectName);
  c.TypeAt("报告编号", number);
  c.TypeAt("工程名称", project);
  c.TypeAt("委托单位", FixedToText(h.m_ClientUnit));
  c.TypeAt("检测单位", unit);
  c.TypeAt("报告日期", c.reportDate);
  c.TypeAt("检测单位2", unit);
  c.TypeAt("报告编号2", number);
  c.TypeAt("工程名称2", project);
  c.TypeAt("建设单位", FixedToText(h.m_OwnerUnit));
  c.TypeAt("施工单位", FixedToText(h.m_BuildUnit));
  c.TypeAt("设计单位", FixedToText(h.m_DesignUnit));
  c.TypeAt("监理单位", FixedToText(h.m_SupervisionUnit));
  c.TypeAt("监督单位", "");
  c.TypeAt("工程地址", FixedToText(h.m_ProjectAddress));
  c.TypeAt("结构类型", GetStructureType(h));
  c.TypeAt("检测单位3", unit);
  c.TypeAt("报告编号3", number);
  c.TypeAt("检测单位4", unit);
  c.TypeAt("报告编号4", number);
  c.TypeAt("检测单位5", unit);
  c.TypeAt("报告编号5", number);
}

// What the report states over the members its results table lists (valid
// flag 1): the texts that count members, quote estimates or the batch take it.
const present::FileValues& Listed(const ReportContext& c) { return c.Values(ValidOne); }

void WriteBj2Overview(ReportContext& c) {
  const Header& h = c.header;
  std::string text = "受" + FixedToText(h.m_ClientUnit) + "的委托，";
  if (c.batchMode == 0)
    text += "对" + std::to_string(Listed(c).listed) + "个构件的混凝土抗压强度进行检测。\r\n";
  else if (c.batchMode == 1)
    text += "对所有构件的混凝土抗压强度进行抽样检测。\r\n";
  text += "该工程为" + GetStructureType(h) +
          "结构，建筑面积     平米，地上   层，地下   层，开工日期为XXXX年X月X日，";
  text += "混凝土设计强度等级为C" + std::to_string(h.m_BatchGrade) + "。";
  c.TypeAt("工程概况", text);
}

void WriteBj2Method(ReportContext& c) {
  const Header& h = c.header;
  std::string text = "根据该工程现场的具体情况以及委托的要求，依据《回弹法检测混凝土抗压强度技术规程》（" +
                     GetStandardName(FixedToText(h.m_CurveName)) + "），";
  text += "对该工程构件的混凝土强度进行现场检测，随机抽取" + std::to_string(Listed(c).listed) + "个构件，";
  if (c.batchMode == 0) text += "按单个构件进行检测。";
  else if (c.batchMode == 1) text += "按批构件进行检测。";
  text += "（详见检测数据表第2页）。";
  c.TypeAt("检测方法", text);
}

void WriteBj2SingleTable(ReportContext& c) {
  RunTrapped(c, "生成单件处理结果表出错！", [&] {
    DataReader reader(c.dataFileName);
    Header h;
    reader.ReadHeader(h);
    const int n = Listed(c).listed;  // no row is left blank
    const StrengthBounds& bounds = c.Bounds();
    auto& s = c.Sel();
    s.SelectBookmark("检测结果");
    s.SetFontSize(10.5);
    if (n <= 0) return;
    s.InsertRowsAbove(n);
    // at least the template row's height, growing with a name that wraps
    s.GetRows().SetHeightRule(office::docx::HeightRule::AtLeast);
    s.GetRows().SetHeight(22.8);
    s.MoveLeft(Unit::Cell, 1);
    int k = 1;
    Member m;
    // only the inserted rows are written: a file with more valid members than
    // its header counts would otherwise type into the rows below
    for (int i = 0; i < h.m_CompCount && k <= n; ++i) {
      reader.ReadMember(m);
      if (!ValidOne(m)) continue;
      s.TypeText(FormatNumber(k, "###"));
      s.MoveRight(Unit::Cell);
      s.TypeText(FixedToText(m.m_Name));
      s.MoveRight(Unit::Cell);
      s.MoveRight(Unit::Cell);
      s.TypeText(RenderMean(m.m_Mean));
      s.MoveRight(Unit::Cell);
      s.TypeText(RenderSd(m.m_Sd));
      s.MoveRight(Unit::Cell);
      s.TypeText(RenderMinimum(m.m_Min, m.m_Estimate, bounds));
      s.MoveRight(Unit::Cell);
      s.TypeText(RenderEstimate(m.m_Estimate, bounds));
      ++k;
      if (k <= n) {
        s.MoveDown(Unit::Line, 1);
        s.HomeKey(Unit::Row);
      }
    }
  });
}

void WriteBj2BatchResult(ReportContext& c) {
  RunTrapped(c, "生成批处理结果出错！", [&] {
    const present::FileValues& v = Listed(c);
    c.SetFont(12);
    std::string text = "共抽检" + std::to_string(v.listed) + "个构件，该批构件强度检验结果如下：";
    text += "强度平均值为" + Shown(v.batch.mean) + "MPa，";
    text += "强度标准差为" + Shown(v.batch.sd, "##0.00") + "MPa，";
    text += "强度推定值为" + BatchVerdict(v.batch);
    c.TypeAt("批结果", text);
  });
}

// The estimates quoted as the results table shows them: outside the curve's
// range the bound with its sign, and the percentage of that bound with the
// same sign; with no valid member "---" for each value and percentage.
void WriteBj2Conclusion(ReportContext& c) {
  const Header& h = c.header;
  const int g = h.m_BatchGrade == 0 ? 30 : h.m_BatchGrade;
  const float grade = static_cast<float>(g);
  // over the members the table lists, by the table's test of validity
  const present::FileValues& v = Listed(c);
  std::string text;
  if (c.batchMode == 1) {
    text = "该工程所有构件的混凝土强度按批构件检测，结果如下：\r\n共抽检" + std::to_string(v.listed) +
           "个构件，该批构件的混凝土强度推定值为" + Shown(v.batch.estimate) + "MPa，达到混凝土设计强度等级C" +
           std::to_string(g) + "的" + Shown(present::Percent(v.batch.estimate, grade), "##0.0", "##0.0") + "%。";
  } else {
    const EstimateRange r = RenderEstimateRange(v, grade, "##0.0");
    text = "该工程所有构件的混凝土强度按单个构件检测，结果如下：\r\n所抽检构件的混凝土强度推定值为" + r.low + "MPa～" +
           r.high + "MPa，达到设计强度等级C" + std::to_string(g) + "的" + r.lowPercent + "%～" + r.highPercent + "%。";
  }
  c.TypeAt("检测结论", text);
}

// The note below the results table names the file's lower bound, as the
// table marks strengths below it.
void WriteBj2Note(ReportContext& c) {
  if (!c.word->HasBookmark("强度注")) return;
  const std::string low = FormatNumber(c.Bounds().lower, "#0.0");
  c.TypeAt("强度注", "注：强度推定值小于" + low + "MPa时记为“<" + low + "”，大于规程适用范围上限时记为“>”加上限值。");
}

void WriteBj2Basis(ReportContext& c) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  auto& s = c.Sel();
  auto type = [&](const std::string& text) { Step([&] { s.TypeText(text); }); };
  auto field = [&](const char* code) { Step([&] { c.word->AddField(s.GetRange(), code, true); }); };
  for (const char* mark : {"页码1", "页码2", "页码3", "页码4"}) {
    Step([&] { s.SelectBookmark(mark); });
    type("共");
    field("NUMPAGES  ");
    type("页，第");
    field("PAGE  ");
    type("页");
  }
  const std::string model = FixedToText(first.m_HammerModel);
  Step([&] { c.TypeAt("检测依据1", "《回弹法检测混凝土抗压强度技术规程》（" + GetStandardName(FixedToText(h.m_CurveName)) + "）"); });
  if (h.m_CorrectionMethod == 1) {
    Step([&] { s.SelectBookmark("检测依据"); });
    type("《钻芯法检测混凝土强度技术规程》（CECS 03:88）");
    Step([&] { s.SelectBookmark("检测仪器"); });
    type("取芯机、" + model + "型回弹仪、盒尺");
  } else {
    Step([&] { s.SelectBookmark("检测仪器"); });
    type(model + "型回弹仪、盒尺");
  }
  Step([&] { s.SelectBookmark("检验时间"); });
  type(FixedToText(first.m_TestDate));
  Step([&] { s.SelectBookmark("检验人员"); });
  type(FixedToText(first.m_Tester));
  Step([&] { s.SelectBookmark("检测单位6"); });
  type(FixedToText(h.m_TestUnit));
}

void MakeBj2Report(ReportContext& c) {
  WriteBj2Header(c);
  WriteBj2Overview(c);
  WriteBj2Method(c);
  WriteBj2SingleTable(c);
  WriteBj2Note(c);
  if (c.batchMode == 1) WriteBj2BatchResult(c);
  WriteBj2Conclusion(c);
  WriteBj2Basis(c);
}

const std::vector<const char*> kBookmarks = {
    "报告编号", "工程名称",  "委托单位",  "检测单位",  "报告日期",  "检测单位2", "报告编号2", "工程名称2",
    "建设单位", "施工单位",  "设计单位",  "监理单位",  "监督单位",  "工程地址",  "结构类型",  "检测单位3",
    "报告编号3", "检测单位4", "报告编号4", "检测单位5", "报告编号5", "工程概况",  "检测方法",  "检测结果",
    "批结果",   "检测结论",  "页码1",     "页码2",     "页码3",     "页码4",     "检测依据1", "检测依据",
    "检测仪器", "检验时间",  "检验人员",  "检测单位6"};

RegisterReportFormat beijing2({
    .index = 1,
    .kind = OfficeKind::Word,
    .singleTemplate = "BjReb.dotx",
    .batchTemplate = "BjReb.dotx",
    .build = MakeBj2Report,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks(kBookmarks);
          // the member rows go above the row of 检测结果: seven cells a row
          t.RequireBookmarkInRow("检测结果", 7);
        },
});

}  // namespace
}  // namespace report
