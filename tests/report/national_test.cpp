// The national report: the shared header of its variant, five members a page,
// later pages pasted from the filled first page with their own page numbers.
#include "JgjFamilyKit.h"

using namespace jgj;

namespace {
constexpr int kNational = 5;
// the page text of every page, its numbers the page fields the reader computes
constexpr char kPageText[] = "第{PAGE}页，共{NUMPAGES}页";
}

TEST(NationalReport, SingleMembersOnOnePage) {
  auto d = Make(kNational, FourMembers(-1), "national_single");
  EXPECT_EQ(d->TextAtBookmark("报告编号"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("施工单位"), "乙建设集团");
  EXPECT_EQ(d->TextAtBookmark("输送方式"), "泵送");
  EXPECT_EQ(d->TextAtBookmark("监理单位"), "丁监理公司");
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("施工日期"), "2015年02月01日");
  EXPECT_EQ(d->TextAtBookmark("检测日期"), "2015年03月01日");
  EXPECT_EQ(d->TextAtBookmark("委托单位"), "戊委托单位");
  EXPECT_EQ(d->TextAtBookmark("设计单位"), "甲设计院");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "JGJ/T23-2001");
  EXPECT_EQ(d->TextAtBookmark("回弹仪编号"), "H-01");
  EXPECT_EQ(d->TextAtBookmark("回弹仪证号"), "JD-17");
  EXPECT_EQ(d->TextAtBookmark("检测人员"), "李工");
  EXPECT_EQ(d->TextAtBookmark("上岗证号"), "SG-3");
  EXPECT_EQ(d->TextAtBookmark("报告日期"), "2015年03月05日");
  EXPECT_EQ(d->TextAtBookmark("检测单位"), "己检测中心");

  const auto tables = d->Tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(d->ExplicitPageCount(), 1);
  EXPECT_EQ(TextWithFields(tables[0].CellAt(1, 2).Xml()), kPageText);
  // a valid flag of -1 counts here; the member with 0 takes no slot
  EXPECT_EQ(Rows(tables[0], 14, 18), (std::vector<std::string>{"柱1|1|30.0|2.00|27.0|26.7", "板|2|---|---|<10.0|<10.0",
                                                                "墙|3|66.0|1.50|>60.0|>60.0", kDashes, kDashes}));
}

TEST(NationalReport, ABatchRunsOverPastedPages) {
  FileSpec content;
  content.members = Members(12);
  content.batch = 1;
  auto d = Make(kNational, content, "national_batch");
  const auto tables = d->Tables();
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(d->ExplicitPageCount(), 3);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(TextWithFields(tables[p].CellAt(1, 2).Xml()), kPageText);
    // every page carries the filled header of the first
    EXPECT_EQ(tables[p].CellAt(2, 2).Text(), "综合楼工程") << p;
    EXPECT_EQ(tables[p].CellAt(8, 2).Text(), "李工") << p;
  }
  EXPECT_EQ(Rows(tables[0], 14, 14)[0], "构件1|1|23.0|2.00|20.4|20.0");
  // the running number goes on across pages
  EXPECT_EQ(Rows(tables[1], 14, 18)[0], "构件6|6|25.5|2.00|22.9|22.5");
  EXPECT_EQ(Rows(tables[2], 14, 18),
            (std::vector<std::string>{"构件11|11|28.0|2.00|25.4|25.0", "构件12|12|28.5|2.00|25.9|25.5", kDashes, kDashes,
                                      kDashes}));
  // bookmarks stay unique: the copies carry none
  EXPECT_EQ(d->BookmarkNames().size(), 16u);
}

TEST(NationalReport, PageCountsAtTheEdges) {
  for (const auto& [members, pages] : std::vector<std::pair<int, int>>{{5, 1}, {6, 2}, {0, 1}}) {
    FileSpec content;
    content.members = Members(members);
    auto d = Make(kNational, content, "national_" + std::to_string(members));
    const auto tables = d->Tables();
    ASSERT_EQ(static_cast<int>(tables.size()), pages) << members;
    if (members == 5) EXPECT_EQ(Rows(tables[0], 18, 18)[0], "构件5|5|25.0|2.00|22.4|22.0");
    if (members == 6) EXPECT_EQ(Rows(tables[1], 14, 15), (std::vector<std::string>{"构件6|6|25.5|2.00|22.9|22.5", kDashes}));
    // no valid member: not even the page number
    if (members == 0) EXPECT_EQ(tables[0].CellAt(1, 2).Text(), "");
  }
}

TEST(NationalReport, AHeaderCountingMoreValidMembersGetsThePagesOfThoseHeld) {
  FileSpec content = FourMembers();
  content.validCount = 6;
  auto d = Make(kNational, content, "national_short");
  const auto tables = d->Tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(TextWithFields(tables[0].CellAt(1, 2).Xml()), kPageText);
  EXPECT_EQ(Rows(tables[0], 16, 17), (std::vector<std::string>{"墙|3|66.0|1.50|>60.0|>60.0", kDashes}));
}
