// Marlock's start, frame and view switching: the states of the view commands,
// a curve file on the command line or dropped, the pane sizes kept in the
// profile, the help page and the About box.
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>
#include <QWindow>
#include <filesystem>

#include "../platform/FifoWatchdog.h"

#include "../platform_ui/QtWait.h"
#include "CurveParams.h"
#include "MarlockFixture.h"
#include "TableEdit.h"
#include "fs/Paths.h"
#include "text/CFormat.h"
#include "text/TextFile.h"
#include "ui/Launch.h"
#include "ui/Profile.h"

namespace {

class MarlockAppTest : public MarlockTest {
 protected:
  // A curve file with a value in every table, so that its views can be told apart.
  std::string MakeCurveFile(const std::string& name) {
    CRebCurve c;
    MakeNewCurve(c, NewCurveParams());
    for (int t = 0; t < kTableCount; ++t) TableOf(c, t).Row(1)[1] = 10.0f * static_cast<float>(t + 1);
    const std::string path = Path(name);
    c.Store(path);
    return path;
  }
};

// A FIFO as the profile: Marlock starts at once with the defaults and says so;
// the FIFO is neither read nor replaced, also when a setting changes.
TEST_F(MarlockAppTest, AProfileThatIsAFifoIsNotWaitedOn) {
  const std::string fifo = Path("profile/Marlock.ini");
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  testing_fifo::FifoWatchdog watchdog(fifo);
  ASSERT_TRUE(Start({MakeCurveFile("a.cve")}));
  EXPECT_FALSE(watchdog.Stop()) << "Marlock waited on its profile";
  EXPECT_EQ(script_.MessageTexts(),
            std::vector<std::string>{"无法读取配置文件，程序使用默认设置，本次运行中的设置不会保存。\ncannot open " + fifo +
                                     ": not a regular file"});
  EXPECT_EQ(Doc().m_Curve.m_Strength.m_Rows, 151);
  Stop();
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

TEST_F(MarlockAppTest, StartsEmptyWithTheStrengthAndAngleViews) {
  ASSERT_TRUE(Start());
  CSwitchSplitterWnd& s = *Frame().m_pSplitter;
  EXPECT_EQ(s.GetPaneView(0), &View(0));
  EXPECT_EQ(s.GetPaneView(1), &View(1));
  EXPECT_EQ(Frame().m_nFaceView, 0);
  EXPECT_EQ(Frame().m_nStrengthView, 1);
  EXPECT_EQ(Frame().m_nPumpView, 0);
  EXPECT_EQ(Frame().m_nAngleView, 1);
  EXPECT_FALSE(Enabled(mcmd::ViewStrengthTable));
  EXPECT_FALSE(Enabled(mcmd::ViewAngleTable));
  EXPECT_TRUE(Enabled(mcmd::ViewFaceTable));
  EXPECT_TRUE(Enabled(mcmd::ViewPumpTable));
  // Nothing to show, change or export yet.
  EXPECT_EQ(Doc().m_nHasData, 0);
  EXPECT_FALSE(Enabled(mcmd::CurveParams));
  EXPECT_FALSE(Enabled(mcmd::ExportText));
  for (int id : {mcmd::InsertRow, mcmd::AddRow, mcmd::DeleteRow}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(mcmd::FileNew));
  EXPECT_TRUE(Enabled(mcmd::ImportText));
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Marlock - 无标题");
  // Each view shows one header cell.
  for (int t = 0; t < kTableCount; ++t) {
    plat::GridCtrl& g = *View(t).Grid();
    EXPECT_EQ(g.GetRowCount(), 1) << t;
    EXPECT_EQ(g.GetColumnCount(), 1) << t;
    EXPECT_EQ(g.GetItemText(0, 0), t == 3 ? "抗压强度值(MPa)" : "平均回弹值Rm") << t;
  }
  // The status bar: the focus text's pane, then the Num Lock and Scroll Lock indicators.
  std::vector<std::string> panes;
  for (QLabel* l : Frame().statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    panes.push_back(l->objectName() == "focusPane" ? "focus" : l->text().toStdString());
  EXPECT_EQ(panes, (std::vector<std::string>{"focus", "数字", "滚动"}));
  EXPECT_TRUE(script_.MessageTexts().empty());
}

TEST_F(MarlockAppTest, ViewCommandsSwitchTheRowsAndTheActiveTable) {
  ASSERT_TRUE(Start());
  CSwitchSplitterWnd& s = *Frame().m_pSplitter;
  struct Step {
    int command;
    int row;
    int table;
  } steps[] = {{mcmd::ViewFaceTable, 0, 2},
               {mcmd::ViewPumpTable, 1, 3},
               {mcmd::ViewStrengthTable, 0, 0},
               {mcmd::ViewAngleTable, 1, 1}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.command);
    EXPECT_TRUE(Run(st.command));
    EXPECT_EQ(Doc().m_nActiveTable, st.table);
    EXPECT_EQ(s.GetPaneView(st.row), &View(st.table));
    EXPECT_EQ(Frame().GetActiveView(), &View(st.table));
    EXPECT_FALSE(Enabled(st.command));
  }
  Run(mcmd::ViewFaceTable);
  EXPECT_TRUE(Enabled(mcmd::ViewStrengthTable));
  EXPECT_FALSE(Enabled(mcmd::ViewFaceTable));
  // F6 goes to the other row's view and back.
  Frame().SetActiveView(s.GetPaneView(0));
  Run(mcmd::NextPane);
  EXPECT_EQ(Frame().GetActiveView(), s.GetPaneView(1));
  Run(mcmd::PrevPane);
  EXPECT_EQ(Frame().GetActiveView(), s.GetPaneView(0));
}

TEST_F(MarlockAppTest, ACurveFileOnTheCommandLine) {
  const std::string path = MakeCurveFile("曲线 一/a.cve");
  ASSERT_TRUE(Start({path}));
  EXPECT_EQ(Doc().m_nHasData, 1);
  EXPECT_EQ(Doc().GetPathName(), path);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Marlock - a.cve");
  for (int t = 0; t < kTableCount; ++t)
    EXPECT_EQ(View(t).Grid()->GetItemText(2, 1), plat::Format("%.1f", 10.0 * (t + 1))) << t;
  EXPECT_EQ(View(0).Grid()->GetRowCount(), 152);
  EXPECT_EQ(App().RecentFiles()->Entries().front(), path);
  Stop();

  // A file that is no curve ends the start after its message.
  const std::string bad = Path("bad.cve");
  plat::TextFileWriter junk;
  junk.Write("no curve");
  junk.Save(bad);
  EXPECT_FALSE(Start({bad}));
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>{"文件格式不正确！\n" + bad + ": curve cut short: 8 bytes, at least 110 needed"}));
}

TEST_F(MarlockAppTest, ShownWindowShowsTheCurveFileOnceItIsPainted) {
  const std::string path = MakeCurveFile("a.cve");
  app_ = std::make_unique<CMarlockApp>();
  app_->m_Args = {path};
  ASSERT_TRUE(app_->InitInstance());
  // shown at once with the empty document, the file read after the first paint
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_EQ(Doc().m_nHasData, 0);
  ASSERT_TRUE(WaitUntil([&] { return Doc().m_nHasData == 1; }));
  EXPECT_TRUE(Frame().windowHandle()->isExposed());
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Marlock - a.cve");
  EXPECT_EQ(View(0).Grid()->GetItemText(2, 1), "10.0");
  EXPECT_TRUE(script_.MessageTexts().empty());
}

TEST_F(MarlockAppTest, DroppedFileOpensAfterTheSaveQuestion) {
  ASSERT_TRUE(Start());
  NewCurve();
  ASSERT_TRUE(Doc().IsModified());
  const std::string path = MakeCurveFile("b.cve");
  const std::string before = Stored();
  auto drop = [&] {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &drop);
  };
  // Cancel keeps the new curve; No opens the file.
  script_.QueueAnswer(plat::Answer::Cancel);
  drop();
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(Doc().GetPathName().empty());
  script_.QueueAnswer(plat::Answer::No);
  drop();
  EXPECT_EQ(Doc().GetPathName(), path);
  EXPECT_EQ(View(1).Grid()->GetItemText(2, 1), "20.0");
  EXPECT_TRUE(script_.AllAnswersUsed());
}

TEST_F(MarlockAppTest, PaneHeightKeptInTheProfile) {
  ASSERT_TRUE(Start());
  ShowFrame();
  CSwitchSplitterWnd& s = *Frame().m_pSplitter;
  EXPECT_EQ(s.sizes().front(), 150);  // the first start
  s.setSizes({260, s.height() - 260 - s.handleWidth()});
  Stop();
  EXPECT_EQ(plat::Profile("Marlock").GetString("SplitterWnd", "Panes_0").substr(0, 7), "-1 260 ");
  ASSERT_TRUE(Start());
  ShowFrame();
  EXPECT_EQ(Frame().m_pSplitter->sizes().front(), 260);
}

TEST_F(MarlockAppTest, HelpPageBesideTheToolsFolder) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(CMarlockDoc::HelpPath(), folder_ + "/Help/Marlock.html");
  plat::TextFileWriter page;
  page.Write("<html></html>");
  page.Save(Path("Help/Marlock.html"));
  std::string opened;
  plat::SetUrlOpener([&](const std::string& url) {
    opened = url;
    return true;
  });
  EXPECT_TRUE(Run(mcmd::HelpTopics));
  plat::SetUrlOpener(nullptr);
  EXPECT_EQ(opened, "file://" + folder_ + "/Help/Marlock.html");
}

TEST_F(MarlockAppTest, AboutBox) {
  ASSERT_TRUE(Start());
  std::vector<std::string> texts;
  script_.QueueDialog(mdlg::About, [&](plat::Dialog& d) {
    texts.push_back(d.windowTitle().toStdString());
    d.Click(plat::kIdOk);
  });
  Run(mcmd::AppAbout);
  EXPECT_EQ(texts, (std::vector<std::string>{"关于 Marlock"}));
  EXPECT_TRUE(script_.Unexpected().empty());
}

}  // namespace
