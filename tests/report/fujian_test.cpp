// The Fujian report: the header at its bookmarks, eight members a page on
// copied pages, each page numbered in its table's first row.
#include <gtest/gtest.h>

#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

namespace {

constexpr int kFujian = 14;
const std::string kDashes = "—|—|——|—|—|—|—";

}  // namespace

TEST(FujianReport, EightMembersAPageEachPageNumbered) {
  FileSpec content;
  content.members = Members(9);
  MemberSpec skipped;
  skipped.valid = 0;
  content.members.insert(content.members.begin() + 2, skipped);
  content.members[3].mean = -1;  // 构件3
  content.members[3].sd = -1;
  content.members[3].estimate = 61.0f;
  content.members[3].grade = 35;
  content.batch = 1;  // a batch gets the same table and no batch result
  auto d = BuildReport(kFujian, content, "fj_pages");

  EXPECT_EQ(d->TextAtBookmark("检测单位"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("委托编号"), "WT-9");  // the commission number
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("委托单位"), "戊委托单位");
  EXPECT_EQ(d->TextAtBookmark("施工单位"), "乙建设集团");
  EXPECT_EQ(d->TextAtBookmark("监理单位"), "丁监理公司");
  EXPECT_EQ(d->TextAtBookmark("设计单位"), "甲设计院");
  EXPECT_EQ(d->TextAtBookmark("建设单位"), "丙置业公司");
  EXPECT_EQ(d->TextAtBookmark("仪器型号"), "HT225");
  EXPECT_EQ(d->TextAtBookmark("仪器编号"), "H-01");
  EXPECT_EQ(d->TextAtBookmark("检测日期"), "2015年03月01日");
  EXPECT_EQ(d->TextAtBookmark("报告日期"), "2015年03月05日");  // today

  EXPECT_EQ(d->ExplicitPageCount(), 2);
  ASSERT_EQ(d->Tables().size(), 2u);
  const auto first = TableRows(d->Tables()[0]);
  const auto second = TableRows(d->Tables()[1]);
  ASSERT_EQ(first.size(), 20u);
  // each page numbered by the page fields, which the reader computes
  EXPECT_EQ(first[0], "检测单位：己检测中心|第{PAGE}页，共{NUMPAGES}页");
  EXPECT_EQ(second[0], first[0]);
  EXPECT_EQ(second[2], "工程名称|综合楼工程");  // the copy repeats the filled header
  EXPECT_EQ(first[11], "1|2015年02月01日|构件1|C30|23.0|2.00|20.0");
  EXPECT_EQ(first[13], "3|2015年02月01日|构件3|C35|---|---|>60.0");
  EXPECT_EQ(first[18], "8|2015年02月01日|构件8|C30|26.5|2.00|23.5");
  EXPECT_EQ(second[11], "9|2015年02月01日|构件9|C30|27.0|2.00|24.0");
  for (int r = 12; r < 19; ++r) EXPECT_EQ(second[r], kDashes) << r;
  EXPECT_TRUE(second[19].starts_with("备注|"));
}

// (A file without valid members: no_members_test.cpp.)
TEST(FujianReport, OnePageAtTheBoundary) {
  FileSpec content;
  content.members = Members(8);
  auto d = BuildReport(kFujian, content, "fj_eight");
  ASSERT_EQ(d->Tables().size(), 1u);
  EXPECT_EQ(TableRows(d->Tables()[0])[0], "检测单位：己检测中心|第{PAGE}页，共{NUMPAGES}页");
}

