// The Beijing, Jiangsu, Jiangxi and Heilongjiang reports: single members and
// batches, the texts at their bookmarks and cells, pages made by copies, and
// the sections that trap their own failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Report.h"
#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "opc/Package.h"

namespace fs = std::filesystem;
using office::docx::Document;

namespace {

constexpr int kBeijing = 0, kJiangsu = 2, kJiangxi = 6, kHeilongjiang = 8;

std::string Out(const std::string& name) { return TempFolder() + "/" + name; }


const std::vector<std::string> kAddedTable = {
    "构件名称或编号|强度推定值(MPa)|强度平均值(MPa)|强度标准差(MPa)|强度最小值(MPa)", "柱1|26.7|30.0|2.00|27.0",
    "板|<10.0|---|---|<10.0", "墙|>60.0|66.0|1.50|>60.0"};

std::string Bytes(const FileSpec& content, float factor = 1.0f, int useAmount = 0, float amount = 0) {
  RawBytes raw;
  raw.b = BuildDataFile(content);
  raw.F32(990, factor).F32(1018, amount).I16(1032, static_cast<std::int16_t>(useAmount));
  return raw.b;
}

std::unique_ptr<Document> Make(int format, const std::string& name, const std::string& bytes,
                               std::vector<std::string> messages = {}) {
  const std::string data = Out(name + ".HTD");
  plat::WriteFileSafely(data, bytes);
  const RunResult r = RunReport(format, data, Out(name + ".docx"));
  EXPECT_TRUE(r.written) << name;
  EXPECT_EQ(r.messages, messages) << name;
  return OpenReport(Out(name + ".docx"));
}
std::unique_ptr<Document> Make(int format, const std::string& name, const FileSpec& content) {
  return Make(format, name, BuildDataFile(content));
}

// The paragraphs that hold the page text, its numbers Word's page fields.
long PageTexts(Document& d) {
  const auto paras = ParagraphsWithFields(d);
  return std::count(paras.begin(), paras.end(), "第{PAGE}页，共{NUMPAGES}页");
}

// The table whose first row begins with `head`.
office::docx::Table TableStarting(Document& d, const std::string& head) {
  for (auto t : d.Tables())
    if (t.CellAt(1, 1).Text() == head) return t;
  throw std::runtime_error("no table starting with " + head);
}

const char kOverview[] =
    "该工程由乙建设集团承建,位于新区一路8号，其结构类型为框架结构，混凝土的设计强度等级为C30，龄期为28天。"
    "受委托单位委托，";

}  // namespace

TEST(BeijingReport, SingleMembers) {
  auto d = Make(kBeijing, "bj_single", ThreeMembers());
  EXPECT_EQ(d->TextAtBookmark("编号"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("工程名称1"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("委托单位"), "戊委托单位");
  EXPECT_EQ(d->TextAtBookmark("检测日期"), "2010年05月06日");  // the commission date
  EXPECT_EQ(d->TextAtBookmark("检测单位1"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("工程名称2"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("建设单位"), "丙置业公司");
  EXPECT_EQ(d->TextAtBookmark("施工单位"), "乙建设集团");
  EXPECT_EQ(d->TextAtBookmark("设计单位"), "甲设计院");
  EXPECT_EQ(d->TextAtBookmark("监理单位"), "丁监理公司");
  EXPECT_EQ(d->TextAtBookmark("工程地址"), "新区一路8号");
  EXPECT_EQ(d->TextAtBookmark("工程概况"), std::string(kOverview) + "对3个构件的混凝土抗压强度进行检测。");
  EXPECT_EQ(d->TextAtBookmark("检测方法"), "");  // no correction
  EXPECT_EQ(d->TextAtBookmark("检测结果"), "");

  // the table added in place of the empty paragraph of 检测结果2
  const auto rows = TableRows(TableStarting(*d, "构件名称或编号"));
  EXPECT_EQ(rows, kAddedTable);
  EXPECT_FALSE(d->HasBookmark("抽检"));

  EXPECT_EQ(d->TextAtBookmark("页数"), "1页");
  const auto fields = d->Body().select_nodes(".//w:instrText");
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_STREQ(fields.first().node().text().get(), " NUMPAGES \\* MERGEFORMAT ");
  EXPECT_EQ(d->TextAtBookmark("检测依据1"), "JGJ/T23-2001");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "");
  EXPECT_EQ(d->TextAtBookmark("检测设备"), "HT225型回弹仪、盒尺");
  EXPECT_EQ(d->TextAtBookmark("检测时间"), "2015年03月01日");
  EXPECT_EQ(d->TextAtBookmark("检测人员"), "李工");
  EXPECT_EQ(d->TextAtBookmark("检测单位2"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("报告日期"), "2015年03月05日");
}

TEST(BeijingReport, CorrectionsAndStructures) {
  FileSpec content = ThreeMembers();
  content.correction = 1;
  content.structure = 5;
  content.structureText = "排架";
  auto d = Make(kBeijing, "bj_core", Bytes(content, 1.23456f));
  EXPECT_EQ(d->TextAtBookmark("检测方法"),
            "为了使测试结果更为准确，在部分被测构件上钻取芯样对各测区混凝土强度进行修正，"
            "根据芯样抗压强度和芯样所在测区的强度换算值，计算出修正系数，对被测构件的混凝土强度换算值进行修正。");
  EXPECT_EQ(d->TextAtBookmark("检测结果"),
            "根据钻芯法检测混凝土强度技术规程的规定，将所钻取的芯样加工成高径比为1.0的试件，"
            "对试件端面进行补平后，在室内自然干燥3天后进行抗压试验。经计算可知，修正系数为1.235。");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "钻芯法检测混凝土强度技术规程(CECS 03:88)");
  EXPECT_EQ(d->TextAtBookmark("检测设备"), "取芯机、HT225型回弹仪、盒尺");
  EXPECT_NE(d->TextAtBookmark("工程概况").find("，其结构类型为排架结构，"), std::string::npos);

  content.correction = 2;
  content.structure = 6;
  d = Make(kBeijing, "bj_cubes", Bytes(content, 1.0f, 1, 1.2f));
  EXPECT_EQ(d->TextAtBookmark("检测方法"),
            "为了使测试结果更为准确，获取了几组同条件试块对各测区混凝土强度进行修正，"
            "根据同条件试块的抗压强度及其强度换算值，计算出修正系数，对被测构件的混凝土强度换算值进行修正。");
  EXPECT_EQ(d->TextAtBookmark("检测结果"), "经计算可知，修正量为1.2。");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "");
  EXPECT_EQ(d->TextAtBookmark("检测设备"), "HT225型回弹仪、盒尺");
  EXPECT_NE(d->TextAtBookmark("工程概况").find("，其结构类型为结构，"), std::string::npos);

  content.correction = 3;  // no correction text for other methods
  d = Make(kBeijing, "bj_other", Bytes(content));
  EXPECT_EQ(d->TextAtBookmark("检测方法"), "");
}

// The correction sentence names what the calculation applied: a curve that
// corrects by an amount only (贵州泵送, 江苏规程) gives its amount even where
// the header's choice says factor.
TEST(BeijingReport, TheCorrectionSentenceFollowsTheCurve) {
  const struct {
    const char* curve;
    const char* sentence;
  } cases[] = {
      {"北京规程", "经计算可知，修正系数为0.9。"},
      {"贵州泵送", "经计算可知，修正量为-1.26。"},
      {"江苏规程", "经计算可知，修正量为-1.26。"},
  };
  for (const auto& c : cases) {
    FileSpec content = ThreeMembers();
    content.correction = 2;
    content.curve = c.curve;
    auto d = Make(kBeijing, "bj_kind", Bytes(content, 0.9f, 0, -1.26f));
    EXPECT_EQ(d->TextAtBookmark("检测结果"), c.sentence) << c.curve;
  }
}

TEST(BeijingReport, BatchesUseTheBatchTemplate) {
  FileSpec content = ThreeMembers();
  content.batch = 1;
  auto d = Make(kBeijing, "bj_batch", content);
  EXPECT_EQ(d->TextAtBookmark("工程概况"), std::string(kOverview) + "对所有构件的混凝土抗压强度进行抽样检测。");
  EXPECT_EQ(d->TextAtBookmark("抽检"), "，共3个构件。");
  EXPECT_EQ(d->TextAtBookmark("检测结果1"), "31.5-1.645*1.92=28.4MPa");
  EXPECT_EQ(d->TextAtBookmark("检测结果3"), "28.4MPa，未达到设计强度等级要求。");
  EXPECT_FALSE(d->HasBookmark("检测结果2"));
  EXPECT_THROW(TableStarting(*d, "构件名称或编号"), std::runtime_error);

  // a batch flag of 2: the batch template and result, no mode sentence;
  // an estimate equal to the grade reaches it
  content.batch = 2;
  content.batchEstimate = 30.0f;
  d = Make(kBeijing, "bj_batch2", content);
  EXPECT_EQ(d->TextAtBookmark("工程概况"), kOverview);
  EXPECT_EQ(d->TextAtBookmark("检测结果3"), "30.0MPa，达到设计强度等级要求。");
}

TEST(JiangsuReport, SingleMembers) {
  auto d = Make(kJiangsu, "js_single", ThreeMembers());
  EXPECT_EQ(d->TextAtBookmark("检测单位1"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("编号"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("报告内容"), "回弹法测强" + std::string(28, ' '));
  EXPECT_EQ(d->TextAtBookmark("工程名称1"), "综合楼工程" + std::string(33, ' '));
  EXPECT_EQ(d->TextAtBookmark("委托单位1"), "戊委托单位" + std::string(33, ' '));
  EXPECT_EQ(d->TextAtBookmark("报告日期"), "2015年03月05日");
  EXPECT_EQ(d->TextAtBookmark("检测单位2"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("编号2"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("签发日期"), "2015年03月05日");
  EXPECT_EQ(d->TextAtBookmark("建设单位"), "丙置业公司");
  EXPECT_EQ(d->TextAtBookmark("施工单位"), "乙建设集团");
  EXPECT_EQ(d->TextAtBookmark("工程名称2"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "JGJ/T23-2001");
  EXPECT_EQ(d->TextAtBookmark("检测方法"), "回弹法");
  EXPECT_EQ(d->TextAtBookmark("检测内容"), "混凝土抗压强度");
  EXPECT_EQ(d->TextAtBookmark("委托日期"), "2010年05月06日");
  EXPECT_EQ(d->TextAtBookmark("施工日期"), "2015年02月01日");
  EXPECT_EQ(d->TextAtBookmark("检测时间"), "2015年03月01日");
  EXPECT_EQ(d->TextAtBookmark("检测地点"), "新区一路8号");
  EXPECT_EQ(d->TextAtBookmark("工程概况"), std::string(kOverview) + "对3个构件的混凝土抗压强度进行检测。");
  EXPECT_EQ(TableRows(TableStarting(*d, "构件名称或编号")), kAddedTable);

  // a name longer than 38 characters is not cut
  FileSpec content = ThreeMembers();
  content.structure = 3;
  d = Make(kJiangsu, "js_frame", content);
  EXPECT_NE(d->TextAtBookmark("工程概况").find("，其结构类型为框架－剪力墙结构，混凝土的设计强度等级为C"),
            std::string::npos);
}

TEST(JiangsuReport, BatchesAndMoreFlaggedMembersThanCounted) {
  FileSpec content = ThreeMembers();
  content.batch = 1;
  auto d = Make(kJiangsu, "js_batch", content);
  EXPECT_EQ(d->TextAtBookmark("工程概况"), std::string(kOverview) + "对所有构件的混凝土抗压强度进行抽样检测。");
  EXPECT_EQ(d->TextAtBookmark("检测结论"),
            "本次共抽检3个构件。经计算可知，该批构件的混凝土强度推定值为28.4MPa，未达到设计强度等级要求。");
  EXPECT_THROW(TableStarting(*d, "构件名称或编号"), std::runtime_error);

  content.batch = 2;
  content.batchEstimate = 30.0f;
  d = Make(kJiangsu, "js_batch2", content);
  EXPECT_EQ(d->TextAtBookmark("工程概况"), kOverview);
  EXPECT_TRUE(d->TextAtBookmark("检测结论").ends_with("30.0MPa，达到设计强度等级要求。"));

  // the header counts two: the third flagged member finds no row, the rows
  // written stay and the report is saved
  content = ThreeMembers();
  content.validCount = 2;
  d = Make(kJiangsu, "js_overflow", BuildDataFile(content), {"生成单件处理结果表出错！"});
  const auto rows = TableRows(TableStarting(*d, "构件名称或编号"));
  EXPECT_EQ(rows, std::vector<std::string>(kAddedTable.begin(), kAddedTable.begin() + 3));

  // none counted: the heading row alone
  for (auto& m : content.members) m.valid = 0;
  content.validCount = -1;
  d = Make(kJiangsu, "js_none", content);
  EXPECT_EQ(TableRows(TableStarting(*d, "构件名称或编号")).size(), 1u);
}

namespace {

std::string MemberRow(int k, int member) {
  const MemberSpec m = Members(member)[static_cast<std::size_t>(member - 1)];
  char buf[128];
  std::snprintf(buf, sizeof buf, "%d|构件%d|C30|2015年02月01日|%.1f|2.00|%.1f|%.1f", k, member, m.mean, m.min,
                m.estimate);
  return buf;
}

const std::string kDashRow = "—|——|—|—|—|—|—|—";

}  // namespace

TEST(JiangxiReport, SixMembersAPageOnCopiedPages) {
  FileSpec content;
  content.members = Members(8);
  content.members[2].valid = 0;  // skipped: the third row shows the fourth member
  auto d = Make(kJiangxi, "jx_single", content);
  EXPECT_EQ(d->TextAtBookmark("检测单位"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("委托单位"), "戊委托单位");
  EXPECT_EQ(d->TextAtBookmark("建设单位"), "丙置业公司");
  EXPECT_EQ(d->TextAtBookmark("设计单位"), "甲设计院");
  EXPECT_EQ(d->TextAtBookmark("监理单位"), "丁监理公司");
  EXPECT_EQ(d->TextAtBookmark("施工单位"), "乙建设集团");
  EXPECT_EQ(d->TextAtBookmark("报告编号"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("报告日期"), "2015年03月05日");
  EXPECT_EQ(d->TextAtBookmark("检测日期"), "2015年03月01日");
  EXPECT_EQ(d->TextAtBookmark("仪器信息"), "H-01/JD-17");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "JGJ/T23-2001");

  // two pages, the second a copy of the filled first
  EXPECT_EQ(d->ExplicitPageCount(), 2);
  // each page numbered by the page fields, which the reader computes
  EXPECT_EQ(PageTexts(*d), 2);
  const auto tables = d->Tables();
  ASSERT_EQ(tables.size(), 2u);
  const auto first = TableRows(tables[0]), second = TableRows(tables[1]);
  EXPECT_EQ(first[0], second[0]);
  EXPECT_NE(first[0].find("综合楼工程"), std::string::npos);
  EXPECT_EQ(first[8], MemberRow(1, 1));
  EXPECT_EQ(first[9], MemberRow(2, 2));
  EXPECT_EQ(first[10], MemberRow(3, 4));
  EXPECT_EQ(first[13], MemberRow(6, 7));
  EXPECT_EQ(second[8], MemberRow(7, 8));
  for (int r = 9; r <= 13; ++r) EXPECT_EQ(second[static_cast<std::size_t>(r)], kDashRow) << r;
  EXPECT_EQ(second[14], first[14]);  // the row below the members is left alone

  // bounds and the "##.0" estimate; a grade of 0 writes "C"
  content = ThreeMembers();
  content.members[3].grade = 0;
  d = Make(kJiangxi, "jx_bounds", content);
  const auto rows = TableRows(d->Tables()[0]);
  EXPECT_EQ(rows[9], "2|板|C30|2015年02月01日|---|---|<10.0|<10.0");
  EXPECT_EQ(rows[10], "3|墙|C|2015年02月01日|66.0|1.50|>60.0|>60.0");
  EXPECT_EQ(rows[11], kDashRow);
  EXPECT_EQ(PageTexts(*d), 1);
  EXPECT_EQ(d->ExplicitPageCount(), 1);
}

TEST(JiangxiReport, NoValidMemberAndAHeaderCountingMore) {
  FileSpec content = ThreeMembers();
  for (auto& m : content.members) m.valid = 0;
  auto d = Make(kJiangxi, "jx_none", content);
  EXPECT_EQ(d->ExplicitPageCount(), 1);
  EXPECT_EQ(TableRows(d->Tables()[0])[8], "|||||||");
  for (const auto& p : d->Paragraphs()) EXPECT_FALSE(p.starts_with("第")) << p;

  // the header counts 8 where the file holds 3: the pages are those of the
  // members the file holds, and the slots left get dashes
  content = ThreeMembers();
  content.validCount = 8;
  d = Make(kJiangxi, "jx_short", content);
  EXPECT_EQ(d->ExplicitPageCount(), 1);
  ASSERT_EQ(d->Tables().size(), 1u);
  const auto rows = TableRows(d->Tables()[0]);
  EXPECT_EQ(rows[10], "3|墙|C30|2015年02月01日|66.0|1.50|>60.0|>60.0");
  EXPECT_EQ(rows[11], kDashRow);
  EXPECT_EQ(PageTexts(*d), 1);
}

TEST(JiangxiReport, BatchRowAndDashes) {
  FileSpec content = ThreeMembers();
  content.batch = 1;
  auto d = Make(kJiangxi, "jx_batch", content);
  EXPECT_EQ(d->Tables().size(), 1u);
  EXPECT_EQ(PageTexts(*d), 1);
  const auto rows = TableRows(d->Tables()[0]);
  EXPECT_EQ(rows[8], "1|共3个构件|C30|2015年02月01日|31.5|1.92|27.1|28.4");
  for (int r = 9; r <= 13; ++r) EXPECT_EQ(rows[static_cast<std::size_t>(r)], kDashRow) << r;

  // no valid member and grade 0: "共个构件" and "C", and no batch result
  for (auto& m : content.members) m.valid = 0;
  content.grade = 0;
  d = Make(kJiangxi, "jx_batch0", content);
  EXPECT_EQ(TableRows(d->Tables()[0])[8], "1|共个构件|C|2015年02月01日|---|---|---|---");
}

namespace {

// A member of 11 areas, one that is not valid, one of 3 areas whose
// carbonation was not measured, and one without areas.
FileSpec HeilongjiangMembers() {
  FileSpec s;
  MemberSpec a;
  a.name = "柱A";
  a.areas = 11;
  a.originals = 2;
  a.grade = 0;
  a.estimate = 31.0f;
  a.angle = -90;
  a.face = 2;
  a.rough = 1;
  a.angleCorrection = -4.3f;
  a.faceCorrection = -1.2f;
  MemberSpec b;
  b.name = "梁B";
  b.valid = 0;
  b.areas = 4;
  b.originals = 1;
  MemberSpec c;
  c.name = "墙C";
  c.areas = 3;
  c.estimate = 65.0f;
  c.min = 9.0f;
  c.wet = 1;
  c.areaCarbonation = -1;
  c.carbonation = -1;
  c.castDate = "2015年02月28日";
  MemberSpec d;
  d.name = "板D";
  d.areas = 0;
  d.angle = 45;
  d.face = 1;
  d.estimate = 29.9f;
  s.members = {a, b, c, d};
  return s;
}

std::vector<std::string> Row(int first, int count, const std::string& label, int pad = 10) {
  std::vector<std::string> cells{label};
  for (int i = 0; i < count; ++i) cells.push_back(std::to_string(first + i));
  while (static_cast<int>(cells.size()) < pad + 1) cells.push_back("");
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "|" : "") + cells[i];
  return {out};
}

}  // namespace

TEST(HeilongjiangReport, AMemberPageAndAreaPagesForEachValidMember) {
  auto d = Make(kHeilongjiang, "hnj", HeilongjiangMembers());
  EXPECT_EQ(d->TextAtBookmark("检测单位"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("委托编号"), "WT-9");
  EXPECT_EQ(d->TextAtBookmark("检测编号"), "JY-3");
  EXPECT_EQ(d->TextAtBookmark("委托单位"), "戊委托单位");
  EXPECT_EQ(d->TextAtBookmark("委托日期"), "2010年05月06日");
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "JGJ/T23-2001");
  EXPECT_EQ(d->TextAtBookmark("工程概况"), std::string(kOverview) + "对3个构件的混凝土抗压强度进行检测。");

  // member A: its page, two area pages (the second from a copy whose member
  // table was deleted); C: its page and one area page; D: its page alone
  // (the copy's area table stays empty)
  const auto tables = d->Tables();
  ASSERT_EQ(tables.size(), 7u);
  auto a = TableRows(tables[0]);
  ASSERT_EQ(a.size(), 16u);
  EXPECT_EQ(a[0], "己检测中心");
  EXPECT_EQ(a[5], "构件信息|检测日期|2015年03月01日");
  EXPECT_EQ(a[6], "柱A|浇筑日期|2015年02月01日");
  EXPECT_EQ(a[7], "C30|龄期|28天");
  EXPECT_EQ(a[8], "向下90度   底面|测试面状态|表面粗糙、干燥");
  EXPECT_EQ(a[9], "HT225（编号：H-01证号：JD-17）|（回弹仪型号、编号及检定证号）");
  EXPECT_EQ(a[10], std::string("工程概况|") + kOverview + "对3个构件的混凝土抗压强度进行检测。");
  EXPECT_EQ(a[12], "回弹测试|16点/测区|碳化测定|酚酞溶液|平均碳化深度(mm)|1.0");
  EXPECT_EQ(a[13], "构件混凝土强度推定值|31.0|MPa");
  EXPECT_EQ(a[14], "检测结论|达到设计强度等级的103.33%，符合设计要求。");
  EXPECT_EQ(a[15], "第1页  共3页");

  auto area = TableRows(tables[1]);
  ASSERT_EQ(area.size(), 31u);
  EXPECT_EQ(area[3], "综合楼工程|编号：|JY-3");
  EXPECT_EQ(area[4], Row(1, 10, "测区号")[0]);
  EXPECT_EQ(area[5], Row(30, 10, "回弹值1")[0]);
  EXPECT_EQ(area[20], Row(45, 10, "回弹值16")[0]);
  EXPECT_EQ(area[21], "碳化深度(mm)|1.5|1.5|1.5|1.5|1.5|1.5|1.5|1.5|1.5|1.5");
  EXPECT_EQ(area[22], "平均回弹值|37.5|38.5|39.5|40.5|41.5|42.5|43.5|44.5|45.5|46.5");
  EXPECT_EQ(area[23], "角度修正值|-4.3|-4.3|-4.3|-4.3|-4.3|-4.3|-4.3|-4.3|-4.3|-4.3");
  EXPECT_EQ(area[24], "浇筑面修正值|-1.2|-1.2|-1.2|-1.2|-1.2|-1.2|-1.2|-1.2|-1.2|-1.2");
  EXPECT_EQ(area[25], "修正后回弹值|32.0|33.0|34.0|35.0|36.0|37.0|38.0|39.0|40.0|41.0");
  EXPECT_EQ(area[26], "换算强度|25.0|26.0|27.0|28.0|29.0|30.0|31.0|32.0|33.0|34.0");
  EXPECT_EQ(area[27], "测区强度|26.0|27.0|28.0|29.0|30.0|31.0|32.0|33.0|34.0|35.0");
  EXPECT_EQ(area[28], "强度平均值|30.0|强度最小值|27.0|强度标准差|2.00");
  EXPECT_EQ(area[29], "构件混凝土强度推定值(MPa)|31.0");
  EXPECT_EQ(area[30], "第2页  共3页");

  auto area2 = TableRows(tables[2]);
  ASSERT_EQ(area2.size(), 31u);
  EXPECT_EQ(area2[3], "综合楼工程|编号：|JY-3");
  EXPECT_EQ(area2[4], Row(11, 1, "测区号")[0]);
  EXPECT_EQ(area2[5], Row(40, 1, "回弹值1")[0]);
  EXPECT_EQ(area2[28], "强度平均值|30.0|强度最小值|27.0|强度标准差|2.00");
  EXPECT_EQ(area2[30], "第3页  共3页");

  // member C: the invalid member's areas and originals were read past
  auto c = TableRows(tables[3]);
  EXPECT_EQ(c[6], "墙C|浇筑日期|2015年02月28日");
  EXPECT_EQ(c[7], "C30|龄期|1天");
  EXPECT_EQ(c[8], "水平0度   侧面|测试面状态|表面光滑、潮湿");
  EXPECT_EQ(c[12], "回弹测试|16点/测区|碳化测定|酚酞溶液|平均碳化深度(mm)|-1.0");
  EXPECT_EQ(c[13], "构件混凝土强度推定值|>60.0|MPa");
  EXPECT_EQ(c[14], "检测结论|达到设计强度等级的>200.00%，符合设计要求。");
  EXPECT_EQ(c[15], "第1页  共2页");
  auto cArea = TableRows(tables[4]);
  EXPECT_EQ(cArea[4], Row(1, 3, "测区号")[0]);
  EXPECT_EQ(cArea[21], "碳化深度(mm)|--|--|--|||||||");
  EXPECT_EQ(cArea[28], "强度平均值|30.0|强度最小值|<10.0|强度标准差|2.00");
  EXPECT_EQ(cArea[29], "构件混凝土强度推定值(MPa)|>60.0");
  EXPECT_EQ(cArea[30], "第2页  共2页");

  auto dRows = TableRows(tables[5]);
  EXPECT_EQ(dRows[8], "向上45度   表面|测试面状态|表面光滑、干燥");
  EXPECT_EQ(dRows[14], "检测结论|达到设计强度等级的99.67%，不符合设计要求。");
  EXPECT_EQ(dRows[15], "第1页  共1页");
  EXPECT_EQ(TableRows(tables[6])[4], Row(0, 0, "测区号")[0]);
  EXPECT_EQ(TableRows(tables[6])[30], "");
}

TEST(RegionalReports, TemplatesLackingWhatTheSectionsWalk) {
  // a data file refused before the report begins is covered for every format
  // by the run itself; here the formats' own failure paths
  const std::string data = Out("regional_fail.HTD");
  plat::WriteFileSafely(data, BuildDataFile(ThreeMembers()));
  const std::string emptyDir = TempFolder() + "/regional_no_templates";
  fs::create_directories(emptyDir);
  for (int format : {kBeijing, kJiangsu, kJiangxi, kHeilongjiang}) {
    const RunResult r = RunReport(format, data, Out("regional_none.docx"), emptyDir);
    EXPECT_FALSE(r.written) << format;
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.messages[0].starts_with("生成报告出错！\n找不到报告模板：")) << r.messages[0];
  }
}

TEST(RegionalReports, LibreOfficeLaysOutTheirPages) {
  if (RunCommand("command -v soffice") != 0) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps.sh)";
  const std::string dir = TempFolder() + "/convert_regional";
  fs::create_directories(dir);
  FileSpec many;
  many.members = Members(40);
  FileSpec jx;
  jx.members = Members(13);
  const std::vector<std::pair<int, FileSpec>> runs = {
      {kBeijing, many}, {kJiangsu, many}, {kJiangxi, jx}, {kHeilongjiang, HeilongjiangMembers()}};
  std::vector<std::string> reports;
  for (const auto& [format, content] : runs) {
    const std::string name = "regional" + std::to_string(format);
    ASSERT_TRUE(RunReport(format, WriteDataFile(name + ".HTD", content), dir + "/" + name + ".docx").written);
    reports.push_back(dir + "/" + name + ".docx");
  }
  const auto pdfs = ConvertToPdf(reports);
  std::vector<std::string> texts;
  for (const auto& p : pdfs) texts.push_back(Squeezed(p.text));

  // Beijing: the 41-row table runs over a page boundary; the page field is
  // computed by the reader
  EXPECT_EQ(pdfs[0].pages, 4);
  EXPECT_NE(texts[0].find("本报告共4页"), std::string::npos) << pdfs[0].text;
  EXPECT_NE(texts[0].find("构件4039.542.52.0039.9"), std::string::npos) << pdfs[0].text;
  // Jiangsu: the same table at its conclusion
  EXPECT_EQ(pdfs[1].pages, 3);
  EXPECT_NE(texts[1].find("构件40"), std::string::npos);
  // Jiangxi: 13 members on three copied pages
  EXPECT_EQ(pdfs[2].pages, 3);
  for (const char* page : {"第1页，共3页", "第2页，共3页", "第3页，共3页"})
    EXPECT_NE(texts[2].find(page), std::string::npos) << page;
  EXPECT_NE(texts[2].find("13构件13"), std::string::npos);
  // Heilongjiang: 3 + 2 pages for its first two members, and the last
  // member's page with the copy's empty area page
  EXPECT_EQ(pdfs[3].pages, 7);
  for (const char* page : {"第1页共3页", "第2页共3页", "第3页共3页", "第1页共2页", "第2页共2页", "第1页共1页"})
    EXPECT_NE(texts[3].find(page), std::string::npos) << page;
}

TEST(RegionalReports, SectionsThatTrapTheirFailuresLetTheRestBeWritten) {
  const std::string data = Out("trap.HTD");
  plat::WriteFileSafely(data, BuildDataFile(ThreeMembers()));

  // Beijing: no place for the table; the basis is still written
  std::string dir = TemplateWithoutBookmark("BjRebs.dotx", "检测结果2", "bj");
  RunResult r = RunReport(kBeijing, data, Out("trap_bj.docx"), dir);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(r.sectionFailed);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成单件处理结果表出错！"});
  EXPECT_EQ(OpenReport(Out("trap_bj.docx"))->TextAtBookmark("报告日期"), "2015年03月05日");
  // a missing bookmark of the cover ends the run
  dir = TemplateWithoutBookmark("BjRebs.dotx", "委托单位", "bj_cover");
  r = RunReport(kBeijing, data, Out("trap_bj_cover.docx"), dir);
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n报告模板无法使用：" + dir +
                                                 "/BjRebs.dotx（the document has no bookmark \"委托单位\"）"});

  // Jiangsu: the cover and header go on past a missing bookmark, typing where
  // the selection stands
  dir = TemplateWithoutBookmark("JsReb.dotx", "编号", "js");
  r = RunReport(kJiangsu, data, Out("trap_js.docx"), dir);
  EXPECT_TRUE(r.written);
  EXPECT_FALSE(r.sectionFailed);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(OpenReport(Out("trap_js.docx"))->TextAtBookmark("检测单位1"), "己检测中心BG-2015-07");

  // Jiangxi: no results table where the moves go
  dir = TemplateChanged("JxReb.dotx", "jx", [](std::string& x) {
    x.erase(x.find("<w:tbl>"), x.find("</w:tbl>") + 8 - x.find("<w:tbl>"));
  });
  r = RunReport(kJiangxi, data, Out("trap_jx.docx"), dir);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(r.sectionFailed);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成单件处理结果表出错！"});
  FileSpec batch = ThreeMembers();
  batch.batch = 1;
  plat::WriteFileSafely(Out("trap_batch.HTD"), BuildDataFile(batch));
  r = RunReport(kJiangxi, Out("trap_batch.HTD"), Out("trap_jx_batch.docx"), dir);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(r.sectionFailed);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成批处理结果表出错！"});

  // Heilongjiang: no area table where the moves go; the member page is
  // written and the report saved
  dir = TemplateChanged("HnjReb.dotx", "hnj", [](std::string& x) {
    const std::size_t last = x.rfind("<w:tbl>");
    x.erase(last, x.find("</w:tbl>", last) + 8 - last);
  });
  r = RunReport(kHeilongjiang, data, Out("trap_hnj.docx"), dir);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(r.sectionFailed);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成单件处理结果表出错！"});
  EXPECT_EQ(TableRows(OpenReport(Out("trap_hnj.docx"))->Tables()[0])[6], "柱1|浇筑日期|2015年02月01日");
}

TEST(RegionalReports, TheLintSeesTablesTheMovesCannotReach) {
  auto doc = Document::Open(TemplateDir() + "/BjRebs.dotx");
  report::TemplateLint lint(*doc);
  lint.RequireBookmarkInEmptyParagraph("检测结果2");
  lint.RequireBookmarkInEmptyParagraph("编号");
  lint.RequireBookmarkInEmptyParagraph("工程名称2");
  EXPECT_EQ(lint.Problems(),
            (std::vector<std::string>{"the paragraph of 编号 is not empty", "bookmark 工程名称2 is in a table"}));
  // the walking formats' checks refuse each other's templates
  for (auto [format, other] : {std::pair{kJiangxi, "HnjReb.dotx"}, std::pair{kHeilongjiang, "JxReb.dotx"}}) {
    auto d = Document::Open(TemplateDir() + "/" + other);
    report::TemplateLint l(*d);
    report::FindFormat(format)->lint(l);
    EXPECT_FALSE(l.Problems().empty()) << format;
  }
}
