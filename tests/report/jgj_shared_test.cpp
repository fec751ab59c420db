// The sections the JGJ-family reports share: the header of the four variants
// and the single-member and batch conclusions.
#include "JgjFamilyKit.h"
#include "Report.h"
#include "formats/Conclusion.h"
#include "formats/JgjHeader.h"

using namespace jgj;
using report::JgjVariant;

namespace {

report::ReportContext Context(const std::string& data) {
  report::ReportContext c;
  c.dataFileName = data;
  report::DataReader reader(data);
  reader.ReadHeaderRecord(c.header);
  c.batchMode = static_cast<std::int16_t>(c.header.m_BatchMode);
  return c;
}

}  // namespace

TEST(JgjHeader, EachVariantFillsItsOwnBookmarks) {
  using V = std::vector<std::string>;
  auto names = [](JgjVariant v) {
    V out;
    for (const char* n : report::JgjHeaderBookmarks(v)) out.push_back(n);
    return out;
  };
  EXPECT_EQ(names(JgjVariant::National),
            (V{"报告编号", "施工单位", "输送方式", "监理单位", "工程名称", "施工日期", "检测日期", "委托单位", "设计单位",
               "检测依据", "回弹仪编号", "回弹仪证号", "检测人员", "上岗证号", "报告日期", "检测单位"}));
  EXPECT_EQ(names(JgjVariant::Jiangxi2),
            (V{"报告编号", "检测编号", "施工单位", "输送方式", "监理单位", "工程名称", "结构名称", "施工日期", "检测日期",
               "委托单位", "设计单位", "检测依据", "回弹仪编号", "回弹仪证号", "检测人员", "报告日期", "检测单位"}));
  EXPECT_EQ(names(JgjVariant::Hubei),
            (V{"检测编号", "施工单位", "监理单位", "工程名称", "施工日期", "检测日期", "委托单位", "检测依据", "回弹仪编号",
               "回弹仪证号", "检测人员", "上岗证号", "报告日期", "检测单位"}));
  EXPECT_EQ(names(JgjVariant::Tianjin),
            (V{"委托编号", "报告编号", "检测编号", "施工单位", "监理单位", "工程名称", "施工日期", "检测日期", "委托单位",
               "建设单位", "检测依据", "回弹仪编号", "回弹仪证号", "强度等级", "报告日期", "检测单位", "检测单位1"}));
}

TEST(JgjHeader, PumpingStructureNameGradeAndTheFirstMember) {
  // not pumped (0 or 2): the template's text stays
  for (int pumped : {0, 2}) {
    FileSpec content = FourMembers();
    content.members[0].pumped = pumped;
    auto d = Make(5, content, "jgj_pumped" + std::to_string(pumped));
    EXPECT_EQ(d->TextAtBookmark("输送方式"), "非泵送") << pumped;
  }
  // the structure name of the extension: empty in a version-1 file
  FileSpec content = FourMembers();
  auto d = Make(9, content, "jgj_structure3", {.structureName = "框架柱"});
  EXPECT_EQ(d->TextAtBookmark("结构名称"), "框架柱");
  content.version = 1;
  d = Make(9, content, "jgj_structure1", {.structureName = "框架柱"});
  EXPECT_EQ(d->TextAtBookmark("结构名称"), "");
  EXPECT_EQ(d->TextAtBookmark("检测编号"), "JY-3");
  // the Tianjin grade from the header, 0 as C0; instrument and staff from the
  // first member in the file though it is not valid
  content = FourMembers();
  content.grade = 0;
  content.members[0].valid = 0;
  content.members[0].hammerNo = "H-99";
  content.validCount = 2;
  d = Make(10, content, "jgj_grade0");
  EXPECT_EQ(d->TextAtBookmark("强度等级"), "C0");
  EXPECT_EQ(d->TextAtBookmark("回弹仪编号"), "H-99");
  EXPECT_EQ(d->TextAtBookmark("委托编号"), "WT-9");
  EXPECT_EQ(d->TextAtBookmark("建设单位"), "丙置业公司");
  EXPECT_EQ(d->TextAtBookmark("检测单位1"), "己检测中心");
}

TEST(JgjHeader, AMissingBookmarkIsPassedOver) {
  // a template without 监理单位: its text goes where the selection stood, and the run goes on
  const std::string dir = TemplateWithoutBookmark("JgjReb.dotx", "监理单位", "jgj_without");
  const RunResult r = RunReport(5, WriteData("jgj_without.HTD", FourMembers()), Out("jgj_without.docx"), dir);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(r.messages.empty());
  auto d = OpenReport(Out("jgj_without.docx"));
  EXPECT_EQ(d->TextAtBookmark("输送方式"), "泵送丁监理公司");
  EXPECT_EQ(d->TextAtBookmark("检测单位"), "己检测中心");
}

TEST(Conclusion, SingleAndBatchTexts) {
  FileSpec content = FourMembers();
  report::ReportContext c = Context(WriteData("concl.HTD", content));
  EXPECT_EQ(report::GetSingleConclusion(c),
            "该工程所有构件的混凝土强度按单个构件检测，结果如下：\r\n"
            "    所抽检构件的混凝土强度推定值为<10.0MPa～>60.0MPa，达到设计强度等级C30的<33.3%～>200.0%。");
  EXPECT_EQ(report::GetBatchConclusion(c),
            "该工程所有构件的混凝土强度按批构件检测，结果如下：\r\n"
            "    共抽检3个构件，该批构件的强度平均值为31.5MPa，强度标准差为1.92MPa，强度推定值为28.4MPa，"
            "达到混凝土设计强度等级C30的94.7％");

  // grade 25, estimates 20.0 and 35.0: 80.0 and 140.0, not capped
  content.grade = 25;
  content.members[2].estimate = 20.0f;
  content.members[3].estimate = 35.0f;
  content.batchSd = 0.5f;
  c = Context(WriteData("concl25.HTD", content));
  EXPECT_NE(report::GetSingleConclusion(c).find("20.0MPa～35.0MPa，达到设计强度等级C25的80.0%～140.0%。"),
            std::string::npos);
  EXPECT_NE(report::GetBatchConclusion(c).find("强度标准差为0.50MPa，强度推定值为28.4MPa，达到混凝土设计强度等级C25的113.6％"),
            std::string::npos);

  // grade 0: 30 in the single text, 20 in the batch text
  content.grade = 0;
  c = Context(WriteData("concl0.HTD", content));
  EXPECT_NE(report::GetSingleConclusion(c).find("达到设计强度等级C30的66.7%～116.7%。"), std::string::npos);
  EXPECT_TRUE(report::GetBatchConclusion(c).ends_with("达到混凝土设计强度等级C20的142.0％"));

  // a batch estimate outside the curve's range: its bound and the bound's percentage, both with the sign
  content.grade = 30;
  content.batchEstimate = 8.5f;
  c = Context(WriteData("concl_low.HTD", content));
  EXPECT_TRUE(report::GetBatchConclusion(c).ends_with("强度推定值为<10.0MPa，达到混凝土设计强度等级C30的<33.3％"));
  content.batchEstimate = 61.0f;
  c = Context(WriteData("concl_high.HTD", content));
  EXPECT_TRUE(report::GetBatchConclusion(c).ends_with("强度推定值为>60.0MPa，达到混凝土设计强度等级C30的>200.0％"));

  // no valid member: no estimate, "---" for each value and percentage
  for (auto& m : content.members) m.valid = 0;
  c = Context(WriteData("concl_none.HTD", content));
  EXPECT_NE(report::GetSingleConclusion(c).find("推定值为---MPa～---MPa，达到设计强度等级C30的---%～---%。"),
            std::string::npos);

  // a header that cannot be read: no member, so no batch result and "---" for
  // each value and percentage (not the bounded text of zeros), grade 20
  c.dataFileName = Out("concl_missing.HTD");
  EXPECT_EQ(report::GetBatchConclusion(c),
            "该工程所有构件的混凝土强度按批构件检测，结果如下：\r\n"
            "    共抽检0个构件，该批构件的强度平均值为---MPa，强度标准差为---MPa，强度推定值为---MPa，"
            "达到混凝土设计强度等级C20的---％");
}
