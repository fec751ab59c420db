// The Shandong report: the header table, five members a page on copied pages,
// the batch row, and the batch value that overflows.
#include <gtest/gtest.h>

#include "ReportFixtures.h"
#include "archive/SafeFile.h"

namespace {

constexpr int kShandong = 3;

const std::vector<std::string> kHeaderRows = {
    "委托单位|戊委托单位|设计单位|甲设计院|报告编号|BG-2015-07",
    "工程名称|综合楼工程|工程地址|新区一路8号|检测依据|JGJ/T23-2001",
    "建设单位|丙置业公司|回弹仪检定证号|JD-17|检测原因|怀疑混凝土强度",
    "施工单位|乙建设集团|检测人员上岗证号|SG-3|回弹仪编号|H-01"};
const std::string kDashes = "—|——|—|—|—|—|—|—|—|—";

}  // namespace

TEST(ShandongReport, SingleMembersFiveToAPageOnCopiedPages) {
  FileSpec content;
  content.members = Members(6);
  MemberSpec skipped;
  skipped.name = "不计";
  skipped.valid = 0;
  content.members.insert(content.members.begin() + 1, skipped);
  MemberSpec& odd = content.members[3];  // 构件3
  odd.estimate = 65.0f;
  odd.min = 9.0f;
  odd.grade = 0;
  odd.areas = 0;
  content.members[4].originals = 2;  // 构件4 with original areas
  auto d = BuildReport(kShandong, content, "sd_single");

  ASSERT_EQ(d->Tables().size(), 2u);
  EXPECT_EQ(d->ExplicitPageCount(), 2);
  for (int page = 0; page < 2; ++page) {
    const auto rows = TableRows(d->Tables()[page]);
    ASSERT_EQ(rows.size(), 11u);
    // every page repeats the filled header
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rows[r], kHeaderRows[r]) << page;
  }
  const auto first = TableRows(d->Tables()[0]);
  EXPECT_EQ(first[6], "1|构件1|C30|2015年02月01日|2015年03月01日|2|23.0|2.00|20.4|20.0");
  EXPECT_EQ(first[7], "2|构件2|C30|2015年02月01日|2015年03月01日|2|23.5|2.00|20.9|20.5");
  EXPECT_EQ(first[8], "3|构件3|C0|2015年02月01日|2015年03月01日||24.0|2.00|<10.0|>60.0");
  EXPECT_EQ(first[10], "5|构件5|C30|2015年02月01日|2015年03月01日|2|25.0|2.00|22.4|22.0");
  const auto second = TableRows(d->Tables()[1]);
  EXPECT_EQ(second[6], "6|构件6|C30|2015年02月01日|2015年03月01日|2|25.5|2.00|22.9|22.5");
  for (int r = 7; r < 11; ++r) EXPECT_EQ(second[r], kDashes) << r;
  const auto paras = d->Paragraphs();
  EXPECT_EQ(paras.back(), "检测单位：己检测中心（盖章）");
  EXPECT_EQ(std::count(paras.begin(), paras.end(), "检测单位：己检测中心（盖章）\v"), 1);  // page 1 ends in its break
}

// (A file without valid members: no_members_test.cpp.)
TEST(ShandongReport, PageCountsAtTheBoundary) {
  FileSpec content;
  content.members = Members(5);
  auto d = BuildReport(kShandong, content, "sd_five");
  ASSERT_EQ(d->Tables().size(), 1u);
  EXPECT_EQ(TableRows(d->Tables()[0])[10], "5|构件5|C30|2015年02月01日|2015年03月01日|2|25.0|2.00|22.4|22.0");

  // a header that counts more valid members than the file holds: the members
  // found, then dashes, and no pages beyond
  content.members = Members(3);
  content.validCount = 12;
  d = BuildReport(kShandong, content, "sd_overcount");
  ASSERT_EQ(d->Tables().size(), 1u);
  const auto over = TableRows(d->Tables()[0]);
  EXPECT_EQ(over[8], "3|构件3|C30|2015年02月01日|2015年03月01日|2|24.0|2.00|21.4|21.0");
  EXPECT_EQ(over[9], kDashes);
  EXPECT_EQ(over[10], kDashes);
}

TEST(ShandongReport, BatchRowFromTheBatchTemplate) {
  FileSpec content;
  content.members = Members(3);
  content.batch = 1;
  content.batchMean = 30.0f;
  content.batchSd = 4.0f;  // 30.0 - 1.645 x 4.00 = 23.42, whatever factor the file holds
  RawBytes bytes;
  bytes.b = BuildDataFile(content);
  bytes.I16(26, 18);  // valid test areas
  const std::string data = TempFolder() + "/sd_batch.HTD";
  plat::WriteFileSafely(data, bytes.b);
  const std::string out = TempFolder() + "/sd_batch.docx";
  ASSERT_TRUE(RunReport(kShandong, data, out).written);
  auto d = OpenReport(out);
  ASSERT_EQ(d->Tables().size(), 1u);
  EXPECT_EQ(d->ExplicitPageCount(), 1);
  const auto rows = TableRows(d->Tables()[0]);
  ASSERT_EQ(rows.size(), 7u);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(rows[r], kHeaderRows[r]);
  EXPECT_TRUE(rows[5].find("平均值－1.645×标准差") != std::string::npos);
  // the test areas of the members listed, not the header's 18
  EXPECT_EQ(rows[6], "###|*******|C30|2015年02月01日|2015年03月01日|6|30.0|4.00|23.4|27.1|28.4");
  EXPECT_EQ(d->Paragraphs().back(), "检测单位：己检测中心（盖章）");

  // any nonzero batch flag takes the batch template and row
  content.batch = 2;
  d = BuildReport(kShandong, content, "sd_batch2");
  EXPECT_TRUE(TableRows(d->Tables()[0])[6].starts_with("###|*******|C30|"));
}

TEST(ShandongReport, ABatchValueBeyondTheFloatRangeFailsTheBatchRowOnly) {
  FileSpec content;
  content.members = Members(2);
  content.batch = 1;
  content.batchMean = 3e38f;
  content.batchSd = -3e38f;
  std::vector<std::string> messages;
  auto d = BuildReport(kShandong, content, "sd_overflow", &messages);
  EXPECT_EQ(messages, std::vector<std::string>{"生成批处理结果出错！"});
  const auto rows = TableRows(d->Tables()[0]);
  EXPECT_EQ(rows[0], kHeaderRows[0]);
  EXPECT_EQ(rows[6], "||||||||||");
}
