// Every report template holds what its builder walks, and opens as a Word document.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Report.h"
#include "ReportFixtures.h"
#include "xlsx/Workbook.h"

TEST(ReportTemplates, EachTemplateHoldsWhatItsBuilderWalks) {
  const auto formats = report::AllFormats();
  ASSERT_FALSE(formats.empty());
  for (const report::ReportFormat* f : formats) {
    for (const bool batch : {false, true}) {
      const std::string& name = batch ? f->batchTemplate : f->singleTemplate;
      const std::string path = TemplateDir() + "/" + name;
      ASSERT_TRUE(std::filesystem::exists(path)) << path;
      if (f->kind == report::OfficeKind::Excel) {
        office::xlsx::Workbook book = office::xlsx::Workbook::FromTemplate(path);
        report::TemplateLint lint(book);
        if (f->lint) f->lint(lint);
        EXPECT_TRUE(lint.Problems().empty()) << name << ": " << lint.Problems().front();
        continue;
      }
      std::unique_ptr<office::docx::Document> doc;
      ASSERT_NO_THROW(doc = office::docx::Document::Open(path)) << path;
      report::TemplateLint lint(*doc, batch);
      if (f->lint) f->lint(lint);
      EXPECT_TRUE(lint.Problems().empty()) << name << ": " << lint.Problems().front();
      // bookmark names are unique, so every builder finds the one it means
      auto names = doc->BookmarkNames();
      std::sort(names.begin(), names.end());
      EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << name;
    }
  }
}

TEST(ReportTemplates, TheLintSeesWhatATemplateLacks) {
  auto doc = office::docx::Document::Open(TemplateDir() + "/BjReb.dotx");
  report::TemplateLint lint(*doc);
  lint.RequireBookmarks({"报告编号", "没有这个书签"});
  lint.RequireBookmarkInRow("检测结果", 6);
  lint.RequireBookmarkInRow("报告日期", 2);
  lint.RequireBookmarkInRow("工程概况", 1);
  ASSERT_EQ(lint.Problems().size(), 3u);
  EXPECT_EQ(lint.Problems()[0], "no bookmark 没有这个书签");
  EXPECT_EQ(lint.Problems()[1], "the row of 检测结果 has 7 cells, not 6");
  EXPECT_EQ(lint.Problems()[2], "bookmark 工程概况 is not in a table");

  office::xlsx::Workbook book = office::xlsx::Workbook::FromTemplate(TemplateDir() + "/JxReb.xltx");
  book.Rename(book.SheetNamed("Sheet2"), "Other");
  report::TemplateLint sheets(book);
  report::FindFormat(7)->lint(sheets);
  EXPECT_EQ(sheets.Problems(), std::vector<std::string>{"no sheet Sheet2"});
}

// A template whose table lacks a row the walk needs, or whose end lies too far
// below its table, is caught before a report writes past the table.
TEST(ReportTemplates, TheLintWalksTheMovesOfAPageCopyBuilder) {
  const report::ReportFormat* shandong = report::FindFormat(3);
  ASSERT_NE(shandong, nullptr);
  auto lintOf = [&](const std::function<void(pugi::xml_node)>& edit) {
    auto doc = office::docx::Document::Open(TemplateDir() + "/sdRebs.dotx");
    edit(doc->Body());
    report::TemplateLint lint(*doc, false);
    shandong->lint(lint);
    return lint.Problems();
  };
  EXPECT_TRUE(lintOf([](pugi::xml_node) {}).empty());
  // the last member row removed
  auto problems = lintOf([](pugi::xml_node body) {
    auto tbl = body.child("w:tbl");
    tbl.remove_child(tbl.last_child());
  });
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "the member rows: the table ends after 4 rows, not 5");
  // paragraphs added at the end: the moves from the end no longer reach the table
  problems = lintOf([](pugi::xml_node body) {
    for (int i = 0; i < 8; ++i) body.insert_child_before("w:p", body.child("w:sectPr"));
  });
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "the member rows: the selection is not in a table");
}
