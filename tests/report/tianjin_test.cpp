// The Tianjin report: member rows with their test-area counts, the single
// conclusion in the table, or the batch row.
#include "JgjFamilyKit.h"

using namespace jgj;

namespace {
constexpr int kTianjin = 10;
office::docx::Table Results(office::docx::Document& d) { return d.Tables()[1]; }
office::docx::Table Batch(office::docx::Document& d) { return d.Tables()[2]; }
}  // namespace

TEST(TianjinReport, SingleMembers) {
  FileSpec content = FourMembers();
  content.members[3].areas = 10;
  auto d = Make(kTianjin, content, "tj_single");
  EXPECT_EQ(d->TextAtBookmark("委托编号"), "WT-9");
  EXPECT_EQ(d->TextAtBookmark("强度等级"), "C30");
  const auto rows = TableRows(Results(*d));
  ASSERT_EQ(rows.size(), 12u);
  // the second cell keeps the template's text; the third is the member's test-area count
  EXPECT_EQ(rows[1], "柱1||2|30.0|2.00|27.0|26.7");
  EXPECT_EQ(rows[2], "板||2|---|---|<10.0|<10.0");
  EXPECT_EQ(rows[3], "墙||10|66.0|1.50|>60.0|>60.0");
  EXPECT_EQ(rows[4], "||||||");
  // the conclusion in the one cell of its row, across the table
  EXPECT_EQ(Results(*d).CellCount(12), 1);
  EXPECT_EQ(rows[11],
            "该工程所有构件的混凝土强度按单个构件检测，结果如下：\n"
            "    所抽检构件的混凝土强度推定值为<10.0MPa～>60.0MPa，达到设计强度等级C30的<33.3%～>200.0%。");
  EXPECT_EQ(TableRows(Batch(*d))[1], "按批评定||||");
}

TEST(TianjinReport, ABatchGrowsTheTableAndFillsTheBatchRow) {
  FileSpec content;
  content.members = Members(14);
  content.members[5].valid = 0;  // skipped, numbers still count the valid ones
  content.batch = 1;
  content.batchMean = -1.0f;  // no mean: "---", as every output shows it
  auto d = Make(kTianjin, content, "tj_batch", {.validAreas = 99});
  const auto rows = TableRows(Results(*d));
  ASSERT_EQ(rows.size(), 15u);  // three rows inserted for 13 valid members
  EXPECT_EQ(rows[5], "构件5||2|25.0|2.00|22.4|22.0");
  EXPECT_EQ(rows[6], "构件7||2|26.0|2.00|23.4|23.0");
  EXPECT_EQ(rows[13], "构件14||2|29.5|2.00|26.9|26.5");
  EXPECT_EQ(rows[14], "");  // the mark is gone
  // the test areas of the 13 members listed, not the header's 99
  EXPECT_EQ(TableRows(Batch(*d))[1], "按批评定|26|---|1.92|28.4");
}

TEST(TianjinReport, OtherBatchFlagsGetTheSingleConclusion) {
  FileSpec content = FourMembers();
  content.batch = 2;
  auto d = Make(kTianjin, content, "tj_batch2");
  EXPECT_TRUE(TableRows(Results(*d))[11].starts_with("该工程所有构件的混凝土强度按单个构件检测"));
  EXPECT_EQ(TableRows(Batch(*d))[1], "按批评定||||");
}
