// The Hubei report: header and conclusion filled before the page copy, five
// members a page on pasted copies.
#include "JgjFamilyKit.h"

using namespace jgj;

namespace {
constexpr int kHubei = 11;
}

TEST(HubeiReport, SingleMembers) {
  auto d = Make(kHubei, FourMembers(), "hb_single");
  EXPECT_EQ(d->TextAtBookmark("检测编号"), "JY-3");
  EXPECT_EQ(d->TextAtBookmark("上岗证号"), "SG-3");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "JGJ/T23-2001");
  const auto tables = d->Tables();
  ASSERT_EQ(tables.size(), 1u);
  // Rows 14 to 18 are the five member slots of a page. Three members fill the first three, and the
  // unused two must come out as dashes. An estimate beyond 10 to 60 MPa shows the bound with its
  // sign.
  EXPECT_EQ(Rows(tables[0], 14, 18), (std::vector<std::string>{"1|柱1|30.0|2.00|27.0|26.7", "2|板|---|---|<10.0|<10.0",
                                                                "3|墙|66.0|1.50|>60.0|>60.0", kDashes, kDashes}));
  // The text runs from the lowest estimate to the highest, and each percentage is the figure over
  // grade 30: 10.0 / 30 gives 33.3% and 60.0 / 30 gives 200.0%, both keeping the sign of the
  // bound.
  EXPECT_EQ(tables[0].CellAt(19, 2).Text(),
            "该工程所有构件的混凝土强度按单个构件检测，结果如下：\n"
            "    所抽检构件的混凝土强度推定值为<10.0MPa～>60.0MPa，达到设计强度等级C30的<33.3%～>200.0%。");
}

TEST(HubeiReport, ABatchRunsOverPastedPages) {
  FileSpec content;
  content.members = Members(7);
  content.batch = 1;
  auto d = Make(kHubei, content, "hb_batch");
  const auto tables = d->Tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(d->ExplicitPageCount(), 2);
  // Member 5 takes row 18, the last slot of page one, so member 6 must open row 14 of the second
  // table.
  EXPECT_EQ(Rows(tables[0], 18, 18)[0], "5|构件5|25.0|2.00|22.4|22.0");
  EXPECT_EQ(Rows(tables[1], 14, 18), (std::vector<std::string>{"6|构件6|25.5|2.00|22.9|22.5", "7|构件7|26.0|2.00|23.4|23.0",
                                                                kDashes, kDashes, kDashes}));
  // the conclusion was written before the copy: on every page
  for (const auto& t : tables) {
    EXPECT_EQ(t.CellAt(19, 2).Text(),
              "该工程所有构件的混凝土强度按批构件检测，结果如下：\n"
              "    共抽检7个构件，该批构件的强度平均值为31.5MPa，强度标准差为1.92MPa，强度推定值为28.4MPa，"
              "达到混凝土设计强度等级C30的94.7％");
    EXPECT_EQ(t.CellAt(1, 2).Text(), "综合楼工程");
  }
}

TEST(HubeiReport, FiveMembersOneNoneLeavesTheTable) {
  FileSpec content;
  content.members = Members(5);
  auto d = Make(kHubei, content, "hb_5");
  ASSERT_EQ(d->Tables().size(), 1u);
  EXPECT_EQ(Rows(d->Tables()[0], 18, 18)[0], "5|构件5|25.0|2.00|22.4|22.0");
  content.members = Members(0);
  d = Make(kHubei, content, "hb_0");
  ASSERT_EQ(d->Tables().size(), 1u);
  // Without members the slots stay blank instead of dashed.
  EXPECT_EQ(Rows(d->Tables()[0], 14, 14)[0], "|||||");
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "综合楼工程");
}
