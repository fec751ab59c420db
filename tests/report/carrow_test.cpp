// Carrow's window driven from a script: the command line, the format list and
// the report name, the browse buttons, the checks of OK and a whole run; and
// htdtool's report, the same bytes as the window's for every format.
#include <gtest/gtest.h>

#include <filesystem>

#include "../platform_ui/WindowTest.h"
#include "Formatting.h"
#include "Report.h"
#include "ReportDlg.h"
#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"
#include "fs/Paths.h"
#include "ui/Launch.h"
#include "ui/Prompts.h"

namespace fs = std::filesystem;

namespace {

class CarrowTest : public WindowTest<> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    UseProgramFolder(TemplateDir());
    plat::SetUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    plat::SetUrlOpener(nullptr);
    WindowTest::TearDown();
  }
  // Runs Carrow with a command line; `step` drives its dialog.
  int Run(const std::string& commandLine, std::function<void(plat::Dialog&)> step) {
    script_.QueueDialog(CReportDlg::kDialogId, std::move(step));
    return RunCarrow(commandLine);
  }
  // A path in the folder of the data files the fixtures write.
  static std::string Path(const std::string& name) { return TempFolder() + "/" + name; }

  std::vector<std::string> opened_;
};

FileSpec Region(const std::string& region) {
  FileSpec s;
  s.region = region;
  s.members = Members(2);
  return s;
}

}  // namespace

TEST_F(CarrowTest, CommandLineAndFormatList) {
  Run("  /data/some project.HTD  ", [](plat::Dialog& d) {
    EXPECT_EQ(d.GetItemText(CReportDlg::kDataFile), "/data/some project.HTD");
    EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), "/data/some project.docx");
    EXPECT_EQ(d.ComboCount(CReportDlg::kFormat), 15);
    EXPECT_EQ(d.ComboText(CReportDlg::kFormat, 7), "Excel");
    EXPECT_EQ(d.ComboGetSel(CReportDlg::kFormat), 1);  // 北京2
    d.ChooseItem(CReportDlg::kFormat, 7);
    EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), "/data/some project.xlsx");
    d.ChooseItem(CReportDlg::kFormat, 2);
    EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), "/data/some project.docx");
    d.Click(plat::kIdCancel);
  });
  Run("", [](plat::Dialog& d) {
    EXPECT_EQ(d.GetItemText(CReportDlg::kDataFile), "");
    EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), "");
    EXPECT_EQ(d.ComboGetSel(CReportDlg::kFormat), 1);
    d.ChooseItem(CReportDlg::kFormat, 7);
    EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), "");  // an empty name stays empty
    d.Click(plat::kIdCancel);
  });
  EXPECT_TRUE(script_.MessageTexts().empty());
}

TEST_F(CarrowTest, RegionsChooseTheFormat) {
  EXPECT_EQ(CReportDlg::GetCurveType(WriteDataFile("bj.HTD", Region("北京"))), 0);
  EXPECT_EQ(CReportDlg::GetCurveType(WriteDataFile("qg.HTD", Region("全国"))), 5);
  EXPECT_EQ(CReportDlg::GetCurveType(WriteDataFile("js.HTD", Region("江苏"))), 2);
  EXPECT_EQ(CReportDlg::GetCurveType(WriteDataFile("sd.HTD", Region("山东"))), 3);
  EXPECT_EQ(CReportDlg::GetCurveType(WriteDataFile("sh.HTD", Region("上海"))), 0);
  EXPECT_EQ(CReportDlg::GetCurveType(Path("missing.HTD")), 0);

  const std::string jiangsu = WriteDataFile("jiangsu.HTD", Region("江苏"));
  const std::string national = WriteDataFile("national.HTD", Region("全国"));
  Run("", [&](plat::Dialog& d) {
    script_.QueueFiles({jiangsu});
    d.Click(CReportDlg::kBrowseData);
    EXPECT_EQ(d.GetItemText(CReportDlg::kDataFile), jiangsu);
    EXPECT_EQ(d.ComboGetSel(CReportDlg::kFormat), 2);
    EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), Path("jiangsu.docx"));
    // with Excel chosen the name first ends in .xlsx, then follows the region's format
    d.ChooseItem(CReportDlg::kFormat, 7);
    script_.QueueFiles({national});
    d.Click(CReportDlg::kBrowseData);
    EXPECT_EQ(d.ComboGetSel(CReportDlg::kFormat), 5);
    EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), Path("national.docx"));
    // a cancelled file dialog changes nothing
    script_.QueueFileCancel();
    d.Click(CReportDlg::kBrowseData);
    EXPECT_EQ(d.GetItemText(CReportDlg::kDataFile), national);
    script_.QueueFiles({Path("chosen.docx")});
    d.Click(CReportDlg::kBrowseReport);
    EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), Path("chosen.docx"));
    d.Click(plat::kIdCancel);
  });
  const auto requests = script_.FileRequests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_TRUE(requests[0].mustExist);
  EXPECT_EQ(requests[0].filter, "数据文件(*.htd)|*.htd||");
  EXPECT_TRUE(requests[3].save);
  EXPECT_TRUE(requests[3].confirmOverwrite);
  EXPECT_EQ(requests[3].filter, "报告文件(*.docx)|*.docx||");
}

TEST_F(CarrowTest, OkChecksItsInputs) {
  const std::string data = WriteDataFile("ok.HTD", Region("北京"));
  plat::WriteFileSafely(Path("exists.docx"), "earlier");
  fs::create_directories(Path("a.folder"));
  Run("\"" + data + "\"", [&](plat::Dialog& d) {
    d.Click(plat::kIdOk);  // the quotes stay: no such file
    EXPECT_FALSE(d.IsEnded());
    d.SetItemText(CReportDlg::kDataFile, "");
    d.Click(plat::kIdOk);
    d.SetItemText(CReportDlg::kDataFile, data);
    d.SetItemText(CReportDlg::kReportFile, "");
    d.Click(plat::kIdOk);
    EXPECT_FALSE(d.IsEnded());
    struct Case {
      std::string typed, corrected;
    } cases[] = {
        {Path("a.txt"), Path("a.docx")},
        {Path("a"), Path("a.docx")},
        {Path("exists.DOCX"), Path("exists.DOCX")},
        {Path("a.folder/report"), Path("a.folder/report.docx")},  // a dot in the folder is no extension
    };
    for (const Case& c : cases) {
      // answered No when the file exists, and a file that does not exist is made
      // only at the last case (the dialog ends there)
      d.SetItemText(CReportDlg::kReportFile, c.typed);
      if (&c != &cases[3]) {
        plat::WriteFileSafely(c.corrected, "x");
        script_.QueueAnswer(plat::Answer::No);
      }
      d.Click(plat::kIdOk);
      EXPECT_EQ(d.GetItemText(CReportDlg::kReportFile), c.corrected);
    }
    EXPECT_TRUE(d.IsEnded());
  });
  const auto texts = script_.MessageTexts();
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(texts[0], "数据文件不存在！");
  EXPECT_EQ(texts[1], "必须选择数据文件！");
  EXPECT_EQ(texts[2], "请输入报告文件名！");
  EXPECT_EQ(texts[3], "报告文件已存在！是否覆盖？");
  for (const auto& e : script_.Events())
    if (e.kind == plat::ScriptedPrompts::Kind::Message && e.text == "数据文件不存在！")
      EXPECT_EQ(e.message.caption, "提示信息");
  EXPECT_EQ(texts.back(), "输出报告完毕！");
  EXPECT_TRUE(fs::exists(Path("a.folder/report.docx")));
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_NE(opened_[0].find("a.folder/report.docx"), std::string::npos);
}

TEST_F(CarrowTest, TheReportIsMadeOpenedAndAnnouncedOnlyOnSuccess) {
  const std::string data = WriteDataFile("run.HTD", Region("全国"));
  ASSERT_EQ(Run(data, [](plat::Dialog& d) { d.Click(plat::kIdOk); }), 0);
  EXPECT_TRUE(fs::exists(Path("run.docx")));
  EXPECT_EQ(OpenReport(Path("run.docx"))->TextAtBookmark("工程名称"), "综合楼工程");
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"输出报告完毕！"});
  EXPECT_EQ(opened_.size(), 1u);

  // the Excel format writes a workbook
  script_.Clear();
  ASSERT_EQ(Run(data, [](plat::Dialog& d) {
              d.ChooseItem(CReportDlg::kFormat, 7);
              d.Click(plat::kIdOk);
            }),
            0);
  EXPECT_TRUE(fs::exists(Path("run.xlsx")));
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"输出报告完毕！"});

  // a file that is no data file: its message, no report, no closing message
  script_.Clear();
  opened_.clear();
  plat::WriteFileSafely(Path("bad.HTD"), "not a data file");
  EXPECT_EQ(Run(Path("bad.HTD"), [](plat::Dialog& d) { d.Click(plat::kIdOk); }), 1);
  EXPECT_EQ(script_.MessageTexts(),
            std::vector<std::string>{"文件格式不正确！\n" + Path("bad.HTD") + ": unexpected end of file"});
  EXPECT_FALSE(fs::exists(Path("bad.docx")));
  EXPECT_TRUE(opened_.empty());

  // a section that fails shows its message; the report is still written, opened and announced
  script_.Clear();
  opened_.clear();
  plat::SetProgramFolder(TemplateWithoutBookmark("BjReb.dotx", "检测结果", "carrow_notable"));
  EXPECT_EQ(Run(data,
                [](plat::Dialog& d) {
                  d.SetItemText(CReportDlg::kReportFile, Path("notable.docx"));
                  d.Click(plat::kIdOk);
                }),
            0);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"生成单件处理结果表出错！", "输出报告完毕！"}));
  EXPECT_TRUE(fs::exists(Path("notable.docx")));
  EXPECT_EQ(opened_.size(), 1u);
  plat::SetProgramFolder(TemplateDir());

  // Cancel ends the program without a report
  script_.Clear();
  EXPECT_EQ(Run(data, [](plat::Dialog& d) { d.Click(plat::kIdCancel); }), 0);
  EXPECT_TRUE(script_.MessageTexts().empty());
}

TEST_F(CarrowTest, HtdtoolWritesTheSameReportAsTheWindowInEveryFormat) {
  const std::string data = WriteDataFile("same.HTD", EdgeMembers());
  const std::string tool = std::string(SUITE_DIR) + "/Tools/htdtool";
  for (int format = 0; format < report::kFormatCount; ++format) {
    const std::string f = std::to_string(format);
    const std::string window = report::WithReportExtension(Path("window" + f + ".docx"), format);
    const std::string command = report::WithReportExtension(Path("tool" + f + ".docx"), format);
    // both take today's date: a run across midnight is made again
    for (int attempt = 0; attempt < 2; ++attempt) {
      const std::string today = report::TodayText();
      script_.Clear();
      ASSERT_EQ(Run(data,
                    [&](plat::Dialog& d) {
                      d.ChooseItem(CReportDlg::kFormat, format);
                      d.SetItemText(CReportDlg::kReportFile, window);
                      d.Click(plat::kIdOk);
                    }),
                0)
          << format;
      EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"输出报告完毕！"}) << format;
      std::string out;
      ASSERT_EQ(RunCommand(tool + " report " + f + " " + data + " " + command, &out), 0) << format << ": " << out;
      if (report::TodayText() == today) break;
    }
    EXPECT_EQ(plat::ReadFileBytes(command), plat::ReadFileBytes(window)) << format;
  }
}
