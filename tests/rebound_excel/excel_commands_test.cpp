// 工具 > 生成Excel表: the five commands save the workbook beside the data file
// and open it with the desktop's program; refusals leave Rebound running.
#include <QFile>
#include <QUrl>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ExcelExport.h"
#include "ReboundFixture.h"
#include "fs/Paths.h"
#include "ui/Launch.h"
#include "xlsx/Workbook.h"

using office::xlsx::Workbook;

namespace {

// Runs the export commands with a recording opener in place of the desktop, so a test can tell
// which workbook would have been opened, and how often.
class ExcelCommandsTest : public ReboundTest {
 protected:
  void SetUp() override {
    ReboundTest::SetUp();
    // Returning true reports a successful open. The URL is turned back into a local path so that
    // names with spaces or Chinese characters compare directly with the expected target.
    plat::SetUrlOpener([this](const std::string& url) {
      opened_.push_back(QUrl(QString::fromStdString(url)).toLocalFile().toStdString());
      return true;
    });
  }
  void TearDown() override {
    // The opener captures this, so it must be dropped before the fixture is destroyed.
    plat::SetUrlOpener(nullptr);
    ReboundTest::TearDown();
  }
  // Tests call this themselves, since the refusal test first needs a Tools folder without
  // templates.
  void InstallTemplates() {
    for (const std::string& f : plat::ListFiles(std::string(SUITE_DIR) + "/Tools", "*.xltx"))
      QFile::copy(QString::fromStdString(f), QString::fromStdString(folder_ + "/Tools/" + GetFileName(f)));
  }
  std::vector<std::string> opened_;
};

TEST_F(ExcelCommandsTest, EveryFormatFromTheMenu) {
  InstallTemplates();
  const std::string path = Path("工程 甲/数据.HTD");
  MakeDataFile(path, 6, 2);
  CReboundDoc& doc = Start({path});
  // Start from an unmodified document, so that the check at the end shows whether an export set
  // the flag.
  doc.SetModifiedFlag(false);
  const std::string stored = ReadBytes(path);
  const CompData before = doc.m_File.m_Components[0];
  // Six components need a second data sheet in the first four formats, which hold five to a sheet;
  // the list sheet of format 5 takes them all.
  struct Case {
    int id;
    const char* suffix;
    std::vector<std::string> sheets;
    const char* cell;
  } cases[] = {
      {cmd::Excel1, "格式一", {"汇总表1", "数据表1", "数据表2"}, "B13"},
      {cmd::Excel2, "格式二", {"汇总表1", "数据表1", "数据表2"}, "B13"},
      {cmd::Excel3, "格式三（铁路）", {"数据表1", "数据表2"}, "A8"},
      {cmd::Excel4, "格式四", {"汇总表1", "数据表1", "数据表2"}, "B13"},
      {cmd::Excel5, "格式五", {"封面", "数据表1"}, "B6"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(State(c.id).enabled);
    ASSERT_TRUE(Run(c.id));
    const std::string target = folder_ + "/工程 甲/数据_" + c.suffix + ".xlsx";
    // Stops here on an empty list, because back() on it would be undefined.
    ASSERT_FALSE(opened_.empty());
    EXPECT_EQ(opened_.back(), target);
    Workbook book = Workbook::Open(target);
    std::vector<std::string> names;
    for (int i = 0; i < book.SheetCount(); ++i) names.push_back(book.Sheet(i).Name());
    EXPECT_EQ(names, c.sheets) << c.suffix;
    // The workbook opens on its first sheet, except that a cover gives way to the first data
    // sheet.
    EXPECT_EQ(book.ActiveSheet().Name(), c.sheets.front() == "封面" ? "数据表1" : c.sheets.front());
    EXPECT_EQ(book.ActiveSheet().Text(c.cell), "工程1") << c.suffix;
  }
  // One open per command; the check of the last entry alone would miss a repeated one.
  EXPECT_EQ(opened_.size(), 5u);
  EXPECT_TRUE(script_.MessageTexts().empty());
  // The document and its file are as they were.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(ReadBytes(path), stored);
  EXPECT_EQ(doc.m_File.m_Components[0].m_Estimate, before.m_Estimate);
}

TEST_F(ExcelCommandsTest, RefusalsKeepReboundRunning) {
  const std::string path = Path("p/数据.HTD");
  MakeDataFile(path, 3, 1);
  CReboundDoc& doc = Start({path});
  // No template in the Tools folder.
  Run(cmd::Excel3);
  // the template and the cause
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{std::string(kExcelCreateFailed) + "\ncannot open " +
                                                             folder_ + "/Tools/报表3.xltx: " + std::strerror(ENOENT)});
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/p/数据_格式三（铁路）.xlsx"));
  EXPECT_TRUE(opened_.empty());
  // The document is still loaded and unchanged after the refusal.
  EXPECT_EQ(doc.m_File.m_Header.m_ValidCompCount, 3);

  // A target that cannot be written (a folder of that name).
  InstallTemplates();
  // A directory in the target's place lets the build succeed but makes the final replace fail with
  // EISDIR.
  std::filesystem::create_directories(folder_ + "/p/数据_格式一.xlsx");
  script_.Clear();
  Run(cmd::Excel1);
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"保存文件失败！\ncannot replace " + folder_ +
                                                             "/p/数据_格式一.xlsx: " + std::strerror(EISDIR)});
  // A workbook that could not be saved is never passed to the opener.
  EXPECT_TRUE(opened_.empty());

  // No valid component.
  for (auto& c : doc.m_File.m_Components) c.m_Valid = 0;
  // Keep the header's count in step with the cleared flags, as the exporter goes by that count
  // too.
  doc.m_File.m_Header.m_ValidCompCount = 0;
  script_.Clear();
  Run(cmd::Excel2);
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{kExcelNoValidComponent});
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/p/数据_格式二.xlsx"));
  EXPECT_TRUE(opened_.empty());
}

TEST_F(ExcelCommandsTest, WithoutAProgramForWorkbooksTheMessageSaysWhereTheWorkbookIs) {
  InstallTemplates();
  const std::string path = Path("p/数据.HTD");
  MakeDataFile(path, 2, 1);
  Start({path});
  // Replaces the recorder from SetUp; false stands for a desktop with no program for the file.
  plat::SetUrlOpener([](const std::string&) { return false; });
  Run(cmd::Excel2);
  const std::string target = folder_ + "/p/数据_格式二.xlsx";
  ASSERT_EQ(script_.MessageTexts().size(), 1u);
  const std::string text = script_.MessageTexts()[0];
  EXPECT_EQ(text, "Excel表已保存到：\n" + target + "\n\n没有能打开.xlsx文件的程序，无法打开它。");
  // The failed open leaves the saved workbook in place and readable.
  EXPECT_EQ(Workbook::Open(target).SheetNamed("数据表1").Text("C5"), "工程1");
}

TEST_F(ExcelCommandsTest, ADocumentWithoutAPathGoesToATemporaryFolder) {
  InstallTemplates();
  CReboundDoc& doc = Start();
  ASSERT_TRUE(doc.GetPathName().empty());
  // Taken before the run, so the path the command opens can be checked against it.
  const std::string target = doc.ExcelTargetPath(5);
  EXPECT_EQ(GetFolderOfPath(target),
            (std::filesystem::temp_directory_path() / ("Rebound-" + std::to_string(::getuid()))).string());
  // This folder lies outside the test's own, so a workbook from an earlier run may remain.
  // Removing it first proves that the one read below is new; a missing file is no error here.
  std::filesystem::remove(target);
  Run(cmd::Excel5);
  ASSERT_EQ(opened_, std::vector<std::string>{target});
  EXPECT_EQ(Workbook::Open(target).SheetNamed("数据表1").Text("B6"), "新构件");
  std::filesystem::remove(target);
}

}  // namespace
