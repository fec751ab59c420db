/*
 * Drives the main window as a user would, through menu commands, splitter panes, grid cells and
 * queued dialog answers. The cell helpers bring their table to the front with Show, then reach its
 * grid through View. Dialog and file answers are queued before the command that asks for them
 * runs.
 */
#include "MarlockFixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include "fs/Paths.h"
#include "text/TextFile.h"

void MarlockTest::SetUp() {
  ProgramTest::SetUp();
  QDir().mkpath(QString::fromStdString(folder_ + "/Tools"));
  UseProgramFolder(folder_ + "/Tools");
}

void MarlockTest::ShowFrame() {
  Frame().resize(1200, 800);
  Frame().show();
  // Handles the pending show and resize events now, before a test goes on to use the window.
  QApplication::processEvents();
}

CRebTableView& MarlockTest::View(int table) {
  CSwitchSplitterWnd& s = *Frame().m_pSplitter;
  // Tables 0 and 2 share splitter row 0, tables 1 and 3 row 1; table 3 thus gives row 1 at
  // m_nPumpView.
  const int row = table == 0 || table == 2 ? 0 : 1;
  const int place = table == 0 ? Frame().m_nStrengthView
                    : table == 1 ? Frame().m_nAngleView
                    : table == 2 ? Frame().m_nFaceView
                                 : Frame().m_nPumpView;
  return *dynamic_cast<CRebTableView*>(s.m_Views[row][place]);
}

void MarlockTest::Show(int table) {
  static const int commands[] = {mcmd::ViewStrengthTable, mcmd::ViewAngleTable, mcmd::ViewFaceTable,
                                 mcmd::ViewPumpTable};
  CSwitchSplitterWnd& s = *Frame().m_pSplitter;
  // The command runs only if the row shows another table, but activation always follows, since a
  // visible table need not be the active one.
  if (s.GetPaneView(table == 0 || table == 2 ? 0 : 1) != &View(table)) Run(commands[table]);
  Frame().SetActiveView(&View(table));
}

void MarlockTest::Click(int table, int row, int col) {
  Show(table);
  emit View(table).Grid()->notify({plat::GridEvent::Click, row, col, {}});
}

void MarlockTest::Type(int table, int row, int col, const std::string& text) {
  Show(table);
  plat::GridCtrl& g = *View(table).Grid();
  g.SetFocusCell(row, col);
  g.EditCell(row, col, 0);
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(g.IsEditing());
  g.Editor()->setText(QString::fromStdString(text));
  g.EndEditing(0);
}

void MarlockTest::MouseClick(int table, int row, int col) {
  Show(table);
  plat::GridCtrl& g = *View(table).Grid();
  // Grid cells count data from 1, the model from 0: cell (2, 3) is index (1, 2).
  const QModelIndex i = g.model()->index(row - 1, col - 1);
  // Scrolling comes first because visualRect gives viewport coordinates, and a cell out of sight
  // has no clickable centre.
  g.scrollTo(i);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(i).center());
}

void MarlockTest::ClickAndType(int table, int row, int col, const std::string& keys, int endKey) {
  plat::GridCtrl& g = *View(table).Grid();
  MouseClick(table, row, col);
  if (!g.IsEditing()) MouseClick(table, row, col);
  ASSERT_EQ(g.GetEditingCell(), (plat::CellId{row, col}));
  QTest::keyClicks(g.Editor(), QString::fromStdString(keys));
  QTest::keyClick(g.Editor(), static_cast<Qt::Key>(endKey));
  g.CancelEditing();  // the edit an Enter went on to
}

void MarlockTest::NewCurve(const std::function<void(CCurveParamDlg&)>& change) {
  script_.QueueDialog(mdlg::CurveParams, [change](plat::Dialog& d) {
    auto& dlg = dynamic_cast<CCurveParamDlg&>(d);
    // Calling an empty std::function would throw, so the default argument is skipped.
    if (change) change(dlg);
    dlg.Click(plat::kIdOk);
  });
  Run(mcmd::FileNew);
}

std::string MarlockTest::WriteText(const std::string& name, const std::string& text) {
  const std::string path = Path(name);
  plat::TextFileWriter w;
  w.Write(text);
  w.Save(path);
  return path;
}

void MarlockTest::Import(const std::string& path) {
  script_.QueueFiles({path});
  Run(mcmd::ImportText);
}

std::string MarlockTest::Stored() const {
  plat::ArchiveWriter w;
  app_->GetDoc()->m_Curve.Serialize(w);
  return w.Bytes();
}
