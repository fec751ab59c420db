// The command set: which commands are enabled when, the editing commands of
// the document, and the starting of the other programs and of the help page.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>

#include "CompListView.h"
#include "ReboundFixture.h"
#include "ui/Icons.h"
#include "ui/Launch.h"

namespace {

class CommandsTest : public ReboundTest {};

// Checks the commands against a new, unchanged document first, then changes one piece of document
// state at a time to see which command follows it.
TEST_F(CommandsTest, EnablingRules) {
  CReboundDoc& doc = Start();
  const int enabled[] = {cmd::FileNew,  cmd::FileOpen,   cmd::ImportData,  cmd::FileSaveAs, cmd::Merge,
                         cmd::ProjectInfo, cmd::AddComp, cmd::AddArea,     cmd::DeleteArea, cmd::Permission,
                         cmd::ShowOutliers, cmd::ImportH476, cmd::TransData, cmd::DataConvert, cmd::MakeReport,
                         cmd::BuildCurve, cmd::FirmwareUpgrade, cmd::CalcParam, cmd::CalcSingle, cmd::HelpFinder,
                         cmd::AppAbout, cmd::AppExit, cmd::ViewToolbar, cmd::ViewStatusBar};
  for (int id : enabled) EXPECT_TRUE(State(id).enabled) << id;
  const int disabled[] = {cmd::FileSave,     cmd::CalcBatch,   cmd::CorrectReadings, cmd::CopyData,
                          cmd::SaveSelected, cmd::ReboundInput, cmd::RenameComp,     cmd::DeleteComp,
                          cmd::ToggleValid,  cmd::RestoreData, cmd::FileMruFirst};
  for (int id : disabled) EXPECT_FALSE(State(id).enabled) << id;
  EXPECT_FALSE(Run(cmd::CorrectReadings));

  // Save follows the modified flag and batch calculation follows m_BatchMode. Both are set
  // directly in the document, so the next State query has to work them out afresh from it.
  doc.SetModifiedFlag(true);
  EXPECT_TRUE(State(cmd::FileSave).enabled);
  doc.m_File.m_Header.m_BatchMode = 1;
  EXPECT_TRUE(State(cmd::CalcBatch).enabled);
  EXPECT_FALSE(State(cmd::CalcBatch).checked);  // enabled, never checked

  EXPECT_FALSE(State(cmd::ShowOutliers).checked);
  Run(cmd::ShowOutliers);
  EXPECT_TRUE(State(cmd::ShowOutliers).checked);
  EXPECT_EQ(doc.m_bShowOutliers, 1);
  Run(cmd::ShowOutliers);
  EXPECT_EQ(doc.m_bShowOutliers, 0);
}

// Every toolbar button shows a picture of the suite's set, the checked
// commands (原始数据, 剔除数据) a picture of their own while checked, and the
// About box the program's icon.
TEST_F(CommandsTest, ToolbarPicturesCheckedStatesAndTheProgramsIcon) {
  Start();
  for (const plat::ToolbarButton& b : ReboundCommandTables().toolbar) {
    // An entry with id 0 carries no command, so there is no action or picture to look up for it.
    if (b.id == 0) continue;
    SCOPED_TRACE(b.icon);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(":/icons/" + b.icon + ".svg")));
    EXPECT_FALSE(plat::SuiteIcon(b.icon).isNull());
    const QIcon icon = Frame().ActionOf(b.id)->icon();
    const QImage off = icon.pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off).toImage();
    EXPECT_FALSE(off.isNull());
    // QIcon falls back to the Off picture when it has none for On, so two different images prove
    // that a separate On picture was supplied.
    EXPECT_NE(off, icon.pixmap(QSize(24, 24), QIcon::Normal, QIcon::On).toImage());
  }
  // Brings the actions up to date by hand before the first look at them; after each Run below they
  // are expected to be current without another call.
  Frame().UpdateCommandUi();
  EXPECT_TRUE(Frame().ActionOf(cmd::OrigData)->isChecked());
  EXPECT_FALSE(Frame().ActionOf(cmd::ShowOutliers)->isChecked());
  Run(cmd::ShowOutliers);
  EXPECT_TRUE(Frame().ActionOf(cmd::ShowOutliers)->isChecked());
  Run(cmd::OrigData);
  EXPECT_FALSE(Frame().ActionOf(cmd::OrigData)->isChecked());

  const QImage program = plat::SuiteIcon("rebound").pixmap(QSize(32, 32)).toImage();
  ASSERT_FALSE(program.isNull());
  // Stays null if the box never opens or holds no picture, and the comparison at the end then
  // fails because the program's icon is known not to be null.
  QImage shown;
  script_.QueueDialog(dlg::About, [&](plat::Dialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (!l->pixmap().isNull()) shown = l->pixmap().toImage();
  });
  Run(cmd::AppAbout);
  EXPECT_EQ(shown, program);
}

// Follows the counts through a series of edits. The header is held by reference, so each check
// sees the document as the last command left it.
TEST_F(CommandsTest, ComponentsAndTestAreas) {
  CReboundDoc& doc = Start();
  const CommonInfo& h = doc.m_File.m_Header;
  // The command is enabled even with a single area, so the refusal happens inside it and must
  // leave the document unmodified.
  Run(cmd::DeleteArea);  // the only test area stays
  EXPECT_EQ(doc.m_File.m_Components[0].m_AreaCount, 1);
  EXPECT_FALSE(doc.IsModified());

  Run(cmd::AddArea);
  EXPECT_EQ(doc.m_File.m_Components[0].m_AreaCount, 2);
  EXPECT_TRUE(doc.IsModified());
  Run(cmd::DeleteArea);
  EXPECT_EQ(doc.m_File.m_Components[0].m_AreaCount, 1);

  // The first component is back to one area here and the new one brings one of its own, hence 2
  // components and 2 areas. The current component is counted from 0, so 1 is the new one.
  Run(cmd::AddComp);
  EXPECT_EQ(h.m_CompCount, 2);
  EXPECT_EQ(h.m_AreaTotal, 2);
  EXPECT_EQ(h.m_ValidCompCount, 2);
  EXPECT_EQ(h.m_ValidAreaCount, 2);
  EXPECT_EQ(doc.m_File.m_CurrentComp, 1);
  EXPECT_EQ(plat::GetFieldUtf8(doc.m_File.m_Components[1].m_Name), "新构件");
  EXPECT_EQ(doc.m_File.m_Components[1].m_Valid, 1);
  EXPECT_EQ(Frame().CompList()->GetListCtrl().GetItemText(1, 1), "新构件");
}

TEST_F(CommandsTest, ToolsStartFromTheProgramFolderWithoutArguments) {
  struct Case {
    int id;
    const char* program;
  } cases[] = {{cmd::TransData, "\\Tools\\Tolvane.exe"},  {cmd::ImportH476, "\\Tools\\Dunmere.exe"},
               {cmd::FirmwareUpgrade, "\\Tools\\Pellisor.exe"}, {cmd::BuildCurve, "\\Tools\\Marlock.exe"},
               {cmd::DataConvert, "\\Sindle.exe"}};
  Start();
  for (const Case& c : cases) {
    // Each command runs twice, first with its program absent and then with the recorder in its
    // place, so the recorder must not be installed before this call.
    EXPECT_TRUE(Run(c.id)) << c.program;  // missing: nothing happens, nothing is shown
    const std::string program = InstallRecorder(c.program);
    EXPECT_TRUE(Run(c.id));
    EXPECT_EQ(RecordedArgs(program), std::vector<std::string>{}) << c.program;
    // An empty argument list is also what a timeout gives; the record file itself shows that the
    // program was started.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(program + ".args"))) << c.program;
  }
  EXPECT_TRUE(script_.Events().empty());
}

TEST_F(CommandsTest, ReportProgramGetsTheStoredFileAsOneArgument) {
  const std::string carrow = InstallRecorder("\\Tools\\Carrow.exe");
  const std::string record = carrow + ".args";
  auto report = [&] {
    // A record left by the previous run would end the wait at once and return old arguments, so it
    // is removed before the command runs.
    std::remove(record.c_str());
    Run(cmd::MakeReport);
    return RecordedArgs(carrow);
  };

  CReboundDoc& doc = Start();
  EXPECT_EQ(report(), std::vector<std::string>{});  // new and unchanged: no path

  // Changed and never stored: Save As first; cancelling it starts the program without a path.
  Run(cmd::AddComp);
  // No file name is queued, so the script's answer to Save As counts as a cancel. The single
  // request also shows that the first report, on the unchanged document, asked for nothing.
  EXPECT_EQ(report(), std::vector<std::string>{});
  EXPECT_EQ(script_.FileRequests().size(), 1u);

  const std::string path = Path("工程 乙/a b.htd");
  MakeDataFile(path, 2, 2);
  const std::string before = ReadBytes(path);
  // The added component is still unsaved, so opening another file first asks about it; No discards
  // it. Both answers are queued beforehand because they are used up while the command runs.
  script_.QueueAnswer(plat::Answer::No);
  script_.QueueFiles({path});
  Run(cmd::FileOpen);
  // The document already counts as modified right after opening, which is what makes the report
  // store it first; without this the byte comparison below would prove nothing.
  ASSERT_TRUE(doc.IsModified());
  EXPECT_EQ(report(), std::vector<std::string>{path});
  EXPECT_FALSE(doc.IsModified());
  EXPECT_NE(ReadBytes(path), before);  // stored first
}

TEST_F(CommandsTest, HelpOpensTheHelpPageOfTheProgramFolder) {
  WriteBytes(Path("Help/H472.html"), "<html></html>");
  Start();
  std::string opened;
  plat::SetUrlOpener([&](const std::string& url) {
    opened = url;
    return true;
  });
  Run(cmd::HelpFinder);
  // The opener refers to a local variable of this test, so it has to be taken out before the test
  // returns.
  plat::SetUrlOpener(nullptr);
  EXPECT_EQ(opened, "file://" + folder_ + "/Help/H472.html");
}

}  // namespace
