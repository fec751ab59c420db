// The Jiangxi-2 report: ten member rows grown by inserted rows, the mark
// removed at the end, and the shared conclusion.
#include "JgjFamilyKit.h"

using namespace jgj;

namespace {
constexpr int kJiangxi2 = 9;

office::docx::Table Results(office::docx::Document& d) { return d.Tables()[1]; }

// Second line of the conclusion. It stands in a paragraph of its own, outside the text read at the
// bookmark 检测结论, so the test looks for it among all paragraphs.
const std::string kSingle =
    "    所抽检构件的混凝土强度推定值为<10.0MPa～>60.0MPa，达到设计强度等级C30的<33.3%～>200.0%。";
}  // namespace

TEST(Jiangxi2Report, SingleMembers) {
  auto d = Make(kJiangxi2, FourMembers(), "jx2_single");
  EXPECT_EQ(d->TextAtBookmark("报告编号"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("检测编号"), "JY-3");
  EXPECT_EQ(d->TextAtBookmark("输送方式"), "泵送");
  EXPECT_EQ(d->TextAtBookmark("设计单位"), "甲设计院");
  EXPECT_EQ(d->TextAtBookmark("检测人员"), "李工");
  EXPECT_EQ(d->TextAtBookmark("报告日期"), "2015年03月05日");
  EXPECT_EQ(d->TextAtBookmark("检测单位"), "己检测中心");

  const auto rows = TableRows(Results(*d));
  ASSERT_EQ(rows.size(), 12u);  // heading, ten member rows, the row of the mark
  EXPECT_EQ(rows[1], "柱1|1|30.0|2.00|27.0|26.7");
  EXPECT_EQ(rows[2], "板|2|---|---|<10.0|<10.0");
  EXPECT_EQ(rows[3], "墙|3|66.0|1.50|>60.0|>60.0");
  // Three of the ten template rows are used; the unused ones stay blank, where the Hubei page
  // shows dashes.
  EXPECT_EQ(rows[4], "|||||");
  EXPECT_EQ(rows[11], "|||||");  // the mark is gone

  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按单个构件检测，结果如下：");
  const auto paras = d->Paragraphs();
  EXPECT_NE(std::find(paras.begin(), paras.end(), kSingle), paras.end());
}

TEST(Jiangxi2Report, ABatchGrowsTheTable) {
  FileSpec content;
  content.members = Members(25);
  content.batch = 1;
  auto d = Make(kJiangxi2, content, "jx2_batch");
  const auto rows = TableRows(Results(*d));
  // The template offers ten member rows, so 25 members need 25 - 10 = 15 more, and 12 + 15 = 27.
  ASSERT_EQ(rows.size(), 27u);  // fifteen rows inserted
  EXPECT_EQ(rows[1], "构件1|1|23.0|2.00|20.4|20.0");
  // Row 11 is the first past the template's ten. The row of the mark has to move down, here to
  // index 26, for a member to stand in this place.
  EXPECT_EQ(rows[11], "构件11|11|28.0|2.00|25.4|25.0");
  EXPECT_EQ(rows[25], "构件25|25|35.0|2.00|32.4|32.0");
  EXPECT_EQ(rows[26], "|||||");
  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按批构件检测，结果如下：");
  const auto paras = d->Paragraphs();
  EXPECT_NE(std::find(paras.begin(), paras.end(),
                      "    共抽检25个构件，该批构件的强度平均值为31.5MPa，强度标准差为1.92MPa，强度推定值为28.4MPa，"
                      "达到混凝土设计强度等级C30的94.7％"),
            paras.end());
}

TEST(Jiangxi2Report, TheEdgesOfTheTemplateRows) {
  // eleven: one row inserted; none valid: no row, the mark still removed
  for (const auto& [members, size] : std::vector<std::pair<int, std::size_t>>{{10, 12}, {11, 13}, {0, 12}}) {
    FileSpec content;
    content.members = Members(members);
    const auto rows = TableRows(Results(*Make(kJiangxi2, content, "jx2_" + std::to_string(members))));
    // The size is the larger of 10 and the member count, plus the heading and the row of the mark:
    // 10 gives 12, 11 gives 13, 0 gives 12.
    ASSERT_EQ(rows.size(), size) << members;
    EXPECT_EQ(rows.back(), "|||||") << members;
    const std::string n = std::to_string(members);
    // Row 0 is the heading, so rows[members] is the last member's row. Without members that index
    // would hit the heading, hence the guard.
    if (members > 0) EXPECT_TRUE(rows[members].starts_with("构件" + n + "|" + n + "|")) << rows[members];
  }
}

TEST(Jiangxi2Report, ATableFailureLeavesTheConclusion) {
  // no first member cell to start from
  const std::string dir = TemplateWithoutBookmark("JxReb2.dotx", "结果开始", "jx2_nostart");
  // The failed table shows up in sectionFailed and in exactly one message, but it does not end the
  // run: the file is still written and the conclusion filled.
  const RunResult r = RunReport(kJiangxi2, WriteData("jx2_nostart.HTD", FourMembers()), Out("jx2_nostart.docx"), dir);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(r.sectionFailed);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成单件处理结果表出错！"});
  auto d = OpenReport(Out("jx2_nostart.docx"));
  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按单个构件检测，结果如下：");
}
