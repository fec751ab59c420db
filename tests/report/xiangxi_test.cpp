// The Xiangxi report: its own header, three member rows grown by inserted
// rows or the batch row, and the shared conclusion.
#include "JgjFamilyKit.h"

using namespace jgj;

namespace {
constexpr int kXiangxi = 12;
// Row 0 is the heading; member rows start at row 1, which the batch row takes instead when the
// flag is 1.
office::docx::Table Results(office::docx::Document& d) { return d.Tables()[1]; }
}  // namespace

TEST(XiangxiReport, SingleMembers) {
  auto d = Make(kXiangxi, FourMembers(), "xx_single");
  // The client's name fills two bookmarks, and 设计强度 takes the bare grade number without its C.
  const std::pair<const char*, const char*> marks[] = {
      {"检测单位", "己检测中心"}, {"委托单位", "戊委托单位"}, {"委托编号", "WT-9"},       {"报告日期", "2015年03月05日"},
      {"报告编号", "BG-2015-07"}, {"工程名称", "综合楼工程"}, {"委托单位1", "戊委托单位"}, {"设计单位", "甲设计院"},
      {"监理单位", "丁监理公司"}, {"设计强度", "30"},         {"输送方式", "泵送"},       {"施工日期", "2015年02月01日"},
      {"检测依据", "JGJ/T23-2001"}, {"检测日期", "2015年03月01日"}};
  for (const auto& [mark, text] : marks) EXPECT_EQ(d->TextAtBookmark(mark), text) << mark;
  const auto rows = TableRows(Results(*d));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], "柱1|30.0|2.00|27.0|26.7|1");
  EXPECT_EQ(rows[2], "板|---|---|<10.0|<10.0|1");
  // The lowest value and the estimate are bounded to 10 to 60, but a member's mean is not: 66.0
  // stays as it is.
  EXPECT_EQ(rows[3], "墙|66.0|1.50|>60.0|>60.0|1");
  EXPECT_EQ(rows[4], "|||||");
  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按单个构件检测，结果如下：");
}

TEST(XiangxiReport, FourMembersInsertARowAndTheFirstMemberFillsTheHeader) {
  FileSpec content;
  content.members = Members(5);
  // Flag 0 keeps 构件1 out of the table, yet its grade 25 and its pumping flag still fill the
  // header.
  content.members[0].valid = 0;
  content.members[0].grade = 25;
  content.members[0].pumped = 0;
  auto d = Make(kXiangxi, content, "xx_four");
  EXPECT_EQ(d->TextAtBookmark("设计强度"), "25");
  EXPECT_EQ(d->TextAtBookmark("输送方式"), "人工");
  const auto rows = TableRows(Results(*d));
  // Three members fit in five rows, so the four valid ones need one more.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1], "构件2|23.5|2.00|20.9|20.5|1");
  EXPECT_EQ(rows[4], "构件5|25.0|2.00|22.4|22.0|1");
}

TEST(XiangxiReport, ABatchRow) {
  FileSpec content;
  content.members = Members(30);
  content.batch = 1;
  content.batchEstimate = 9.2f;  // below the lower bound
  content.batchSd = -1.0f;       // no deviation: "---", as every output shows it
  auto d = Make(kXiangxi, content, "xx_batch");
  const auto rows = TableRows(Results(*d));
  ASSERT_EQ(rows.size(), 5u);  // no member rows
  // The "/" stands where member rows show their lowest value, and the last cell counts all 30
  // members.
  EXPECT_EQ(rows[1], "|31.5|---|/|<10.0|30");
  EXPECT_EQ(rows[2], "|||||");
  EXPECT_EQ(rows[4], "|||||");
  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按批构件检测，结果如下：");

  // another batch flag: member rows, and the batch conclusion
  content.members = Members(4);
  // Only flag 1 gives the batch row, while the conclusion also takes 3 as a batch; four members
  // again make six rows.
  content.batch = 3;
  d = Make(kXiangxi, content, "xx_batch3");
  EXPECT_EQ(TableRows(Results(*d)).size(), 6u);
  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按批构件检测，结果如下：");
}
