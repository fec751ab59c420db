// The Zhejiang report: the header at its bookmarks, one copied page for each
// valid member with the member table filled by moves from the document's end.
#include <gtest/gtest.h>

#include "ReportFixtures.h"

namespace {

constexpr int kZhejiang = 4;

// The member table of each page (the second table of a page).
std::vector<std::vector<std::string>> MemberTables(office::docx::Document& d) {
  std::vector<std::vector<std::string>> out;
  const auto tables = d.Tables();
  for (std::size_t i = 1; i < tables.size(); i += 2) out.push_back(TableRows(tables[i]));
  return out;
}

}  // namespace

TEST(ZhejiangReport, OnePageForEachValidMember) {
  FileSpec content;
  MemberSpec a;
  a.name = "柱A";
  MemberSpec skipped;
  skipped.name = "不计";
  skipped.valid = 0;
  MemberSpec two;  // a valid flag other than 1 takes no page
  two.name = "旗2";
  two.valid = 2;
  MemberSpec b;
  b.name = "梁B";
  b.pumped = 0;
  b.estimate = 65.0f;
  b.min = 58.0f;
  b.testDate = "2015年03月09日";
  b.hammerNo = "H-77";
  MemberSpec c;
  c.name = "板C";
  c.mean = -1;
  c.sd = -1;
  c.min = 8.0f;
  c.estimate = 65.0f;
  c.grade = 25;
  c.originals = 1;
  content.members = {a, skipped, two, b, c};
  content.version = 2;
  auto d = BuildReport(kZhejiang, content, "zj_pages");

  EXPECT_EQ(d->TextAtBookmark("检测单位"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("委托单位"), "戊委托单位");
  EXPECT_EQ(d->TextAtBookmark("报告编号"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("委托日期"), "2010年05月06日");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "JGJ/T23-2001");
  EXPECT_EQ(d->TextAtBookmark("检测方式"), "构件按单件检测");

  EXPECT_EQ(d->ExplicitPageCount(), 3);
  const auto pages = MemberTables(*d);
  ASSERT_EQ(pages.size(), 3u);
  for (const auto& rows : pages) ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(pages[0][2], "检测环境||检测日期|2015年03月01日");
  EXPECT_EQ(pages[0][5], "柱A|C30|2015年02月01日|乙建设集团|30.0|2.00|27.0|26.7");
  EXPECT_EQ(pages[0][6], "混凝土输送方式|泵送|出厂编号：H-01|检定证号：JD-17");
  EXPECT_EQ(pages[0][7], "检测人员：李工|上岗证号：SG-3");
  // not pumped: the cell keeps what the template holds there
  EXPECT_EQ(pages[1][2], "检测环境||检测日期|2015年03月09日");
  EXPECT_EQ(pages[1][5], "梁B|C30|2015年02月01日|乙建设集团|30.0|2.00|>60.0|>60.0");
  EXPECT_EQ(pages[1][6], "混凝土输送方式||出厂编号：H-77|检定证号：JD-17");
  EXPECT_EQ(pages[2][5], "板C|C25|2015年02月01日|乙建设集团|---|---|<10.0|>60.0");
  // every page repeats the filled header
  const auto tables = d->Tables();
  for (std::size_t i = 0; i < tables.size(); i += 2) EXPECT_EQ(TableRows(tables[i])[0], "委托单位|戊委托单位") << i;
}

// (A file without valid members: no_members_test.cpp.)
TEST(ZhejiangReport, Batches) {
  FileSpec content;
  content.members = Members(2);
  content.batch = 1;
  auto d = BuildReport(kZhejiang, content, "zj_batch");
  EXPECT_EQ(d->TextAtBookmark("检测方式"), "构件按批量构件检测");
  EXPECT_EQ(d->ExplicitPageCount(), 2);  // still a page a member, and no batch result
  EXPECT_EQ(MemberTables(*d)[1][5], "构件2|C30|2015年02月01日|乙建设集团|23.5|2.00|20.9|20.5");
}
