// A data file whose members are all invalid, in the formats that copy a page
// per group of members: one page still, its header filled, its member rows as
// the template holds them, and no page number or dashes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ReportFixtures.h"

namespace {

struct NoMembersCase {
  const char* what;
  int format;
  int members;                 // all of them invalid
  std::size_t memberTable;     // the member table of the one page
  std::size_t tables;          // the tables of the document
  std::vector<std::pair<std::size_t, std::string>> rows;  // rows of the member table
  std::string project;         // the text at the bookmark 工程名称 ("": none to check)
};

TEST(ReportsWithoutMembers, OnePageWithTheMemberRowsAsCopied) {
  const std::string empty9 = "|||||||||";
  const NoMembersCase cases[] = {
      {"Fujian", 14, 8, 0, 1, {{0, "检测单位：己检测中心|"}, {11, "||||||"}}, ""},
      {"Shandong", 3, 5, 0, 1,
       {{0, "委托单位|戊委托单位|设计单位|甲设计院|报告编号|BG-2015-07"},
        {6, empty9}, {7, empty9}, {8, empty9}, {9, empty9}, {10, empty9}},
       ""},
      {"Zhejiang", 4, 2, 1, 2, {{2, "检测环境||检测日期|"}, {5, "|||||||"}}, "综合楼工程"},
  };
  for (const NoMembersCase& c : cases) {
    SCOPED_TRACE(c.what);
    FileSpec content;
    content.members = Members(c.members);
    for (auto& m : content.members) m.valid = 0;
    auto d = BuildReport(c.format, content, std::string("none_") + c.what);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ExplicitPageCount(), 1);
    const auto tables = d->Tables();
    ASSERT_EQ(tables.size(), c.tables);
    const auto rows = TableRows(tables[c.memberTable]);
    for (const auto& [row, text] : c.rows) {
      ASSERT_LT(row, rows.size());
      EXPECT_EQ(rows[row], text) << "row " << row;
    }
    if (!c.project.empty()) EXPECT_EQ(d->TextAtBookmark("工程名称"), c.project);
  }
}

}  // namespace
