// The table views: what the grids show, the focus row and its status text,
// typed values written back, and the row commands.
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <cmath>

#include "MarlockFixture.h"
#include "TableEdit.h"

namespace {

class MarlockViewsTest : public MarlockTest {
 protected:
  void SetUp() override {
    MarlockTest::SetUp();
    ASSERT_TRUE(Start());
    ShowFrame();
    NewCurve();
  }
  std::string Focus() { return Frame().FocusText(); }
  std::string Cell(int table, int row, int col) { return View(table).Grid()->GetItemText(row, col); }
  // The grid of a table shows every text whole: its cells begin where the key
  // column ends and each column is wider than its widest text.
  void ExpectEveryValueShown(int table) {
    SCOPED_TRACE(table);
    plat::GridCtrl& g = *View(table).Grid();
    ASSERT_TRUE(g.isVisible());
    QApplication::processEvents();
    EXPECT_EQ(g.viewport()->x(), g.verticalHeader()->geometry().right() + 1);
    for (int c = 1; c < g.GetColumnCount(); ++c) {
      int widest = g.horizontalHeader()->fontMetrics().horizontalAdvance(QString::fromStdString(Cell(table, 0, c)));
      for (int r = 1; r < g.GetRowCount(); ++r)
        widest = std::max(widest, g.fontMetrics().horizontalAdvance(QString::fromStdString(Cell(table, r, c))));
      EXPECT_GT(g.GetColumnWidth(c), widest) << "column " << c;
    }
  }
};

TEST_F(MarlockViewsTest, TheDefaultNewCurveInTheGrids) {
  struct Shape {
    int table, rows, cols;
    std::vector<std::string> header;
  } shapes[] = {
      {0, 152, 14, {"平均回弹值Rm", "0.0", "0.5", "1.0"}},
      {1, 32, 10, {"平均回弹值Rm", "90.0", "60.0", "45.0", "30.0", "0.0", "-30.0", "-45.0", "-60.0", "-90.0"}},
      {2, 32, 4, {"平均回弹值Rm", "侧面", "表面", "底面"}},
      {3, 8, 14, {"抗压强度值(MPa)", "0.0", "0.5"}},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.table);
    plat::GridCtrl& g = *View(s.table).Grid();
    EXPECT_EQ(g.GetRowCount(), s.rows);
    EXPECT_EQ(g.GetColumnCount(), s.cols);
    EXPECT_EQ(g.GetFixedRowCount(), 1);
    EXPECT_EQ(g.GetFixedColumnCount(), 1);
    for (std::size_t c = 0; c < s.header.size(); ++c) EXPECT_EQ(g.GetItemText(0, static_cast<int>(c)), s.header[c]);
    EXPECT_EQ(g.GetItemText(1, 0), "20.0");
    EXPECT_EQ(g.GetItemText(1, 1), "0.0");
  }
  EXPECT_EQ(Cell(0, 0, 13), "≥6.0");
  EXPECT_EQ(Cell(0, 2, 0), "20.2");
  EXPECT_EQ(Cell(0, 151, 0), "50.0");
  EXPECT_EQ(Cell(3, 7, 0), "50.0");
  EXPECT_EQ(Cell(3, 0, 13), "6.0");  // only the strength table marks its last column
  // The key column is wide enough for its title.
  plat::GridCtrl& g = *View(0).Grid();
  EXPECT_GE(g.GetColumnWidth(0), g.fontMetrics().horizontalAdvance(QStringLiteral("平均回弹值Rm")));
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Marlock - 无标题");
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MarlockViewsTest, TouchingACellSetsTheFocusRowAndTheActiveTable) {
  Show(0);
  EXPECT_FALSE(Enabled(mcmd::InsertRow));  // no cell touched in this view yet
  Click(1, 5, 3);
  EXPECT_EQ(Doc().m_nActiveTable, 1);
  EXPECT_EQ(View(1).FocusRow(), 4);
  EXPECT_EQ(Focus(), "当前焦点在角度修正表  第5行");
  EXPECT_TRUE(Enabled(mcmd::InsertRow));
  // A header cell or a row key changes nothing.
  Click(0, 0, 3);
  Click(0, 7, 0);
  EXPECT_EQ(Doc().m_nActiveTable, 1);
  EXPECT_EQ(View(0).FocusRow(), -1);
  EXPECT_EQ(Focus(), "当前焦点在角度修正表  第5行");
  // The keyboard moves the focus as well.
  Show(3);
  View(3).Grid()->SetFocusCell(3, 2);
  EXPECT_EQ(Doc().m_nActiveTable, 3);
  EXPECT_EQ(Focus(), "当前焦点在泵送修正表  第3行");
}

TEST_F(MarlockViewsTest, TypedValuesAreStoredAndShownAsStored) {
  const std::string correction = "修正值只能是-99.9到99.9之间、至多一位小数的数字！";
  Doc().SetModifiedFlag(false);
  Type(2, 3, 2, "12.3");
  EXPECT_FLOAT_EQ(Doc().m_Curve.m_Face.Row(2)[2], 12.3f);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Cell(2, 3, 2), "12.3");
  Type(2, 3, 1, "8");
  EXPECT_EQ(Cell(2, 3, 1), "8.0");  // the value stored, not the text typed
  Type(2, 4, 1, "-0");
  EXPECT_EQ(Cell(2, 4, 1), "0.0");
  EXPECT_FALSE(std::signbit(Doc().m_Curve.m_Face.Row(3)[1]));  // stored, saved and exported as 0.0
  // A number the table cannot hold, or no number, is refused; the value stays.
  for (const char* text : {"12.345", "abc", "1e1", "100"}) {
    SCOPED_TRACE(text);
    script_.Clear();
    Type(2, 3, 2, text);
    EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{correction});
    EXPECT_FLOAT_EQ(Doc().m_Curve.m_Face.Row(2)[2], 12.3f);
    EXPECT_EQ(Cell(2, 3, 2), "12.3");
  }
  Type(0, 151, 13, "15");
  EXPECT_EQ(Doc().m_Curve.m_Strength.Row(150)[13], 15.0f);
  EXPECT_EQ(Focus(), "当前焦点在强度换算表  第151行");
}

// Typing into a cell started by a click replaces its value; keys that can
// never make a number the table holds are refused beside the editor, a number
// outside its range at the end with a message, and the cell keeps its value.
// What the cell shows after an edit is what is stored, and what a saved file
// holds after it is opened again.
TEST_F(MarlockViewsTest, CellsTakeOnlyWhatTheirTableHolds) {
  const CRebTable& strength = Doc().m_Curve.m_Strength;
  plat::GridCtrl& g = *View(0).Grid();
  QSignalSpy refused(&g, &plat::GridCtrl::inputRefused);
  const struct {
    int row;
    const char* keys;
    int refusedKeys;
    const char* shown;
    float stored;
  } typed[] = {
      {1, "10.3", 0, "10.3", 10.3f},
      {2, "123456789012345", 13, "12.0", 12.0f},  // a strength above 100 MPa cannot start
      {3, "1e5", 1, "15.0", 15.0f},               // no exponent
      {4, "3.14159", 4, "3.1", 3.1f},             // one decimal
      {5, "-7", 1, "7.0", 7.0f},                  // no negative strength
      {6, "abc", 3, "0.0", 0.0f},                 // nothing of it taken: the old value stays
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.keys);
    refused.clear();
    ClickAndType(0, t.row, 1, t.keys);
    EXPECT_EQ(refused.count(), t.refusedKeys);
    EXPECT_EQ(Cell(0, t.row, 1), t.shown);
    EXPECT_FLOAT_EQ(strength.Row(t.row - 1)[1], t.stored);
  }
  EXPECT_GT(g.GetColumnWidth(1), g.fontMetrics().horizontalAdvance(QStringLiteral("10.3")));  // shown whole
  EXPECT_TRUE(script_.MessageTexts().empty());
  // A text that stops outside the range is refused at the end.
  ClickAndType(0, 7, 1, "100.5");
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"换算强度只能是0.0到100.0之间、至多一位小数的数字！"});
  EXPECT_EQ(strength.Row(6)[1], 0.0f);
  EXPECT_EQ(Cell(0, 7, 1), "0.0");
  // Corrections may be negative, within their ranges.
  ClickAndType(1, 2, 1, "-6.5");
  ClickAndType(1, 3, 1, "-1000");
  ClickAndType(3, 2, 1, "-35.5");
  EXPECT_FLOAT_EQ(Doc().m_Curve.m_Angle.Row(1)[1], -6.5f);
  EXPECT_FLOAT_EQ(Doc().m_Curve.m_Angle.Row(2)[1], -10.0f);
  EXPECT_FLOAT_EQ(Doc().m_Curve.m_Pumping.Row(1)[1], -35.5f);
  // A pasted text the table cannot hold is refused as well.
  script_.Clear();
  g.PasteText(8, 1, "1e5	20.5");
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"换算强度只能是0.0到100.0之间、至多一位小数的数字！"});
  EXPECT_EQ(strength.Row(7)[1], 0.0f);
  EXPECT_FLOAT_EQ(strength.Row(7)[2], 20.5f);

  const std::string path = Path("typed.cve");
  script_.QueueFiles({path});
  ASSERT_TRUE(Run(mcmd::FileSaveAs));
  std::vector<std::string> shown;
  for (int r = 1; r <= 8; ++r) shown.push_back(Cell(0, r, 1));
  script_.QueueFiles({path});
  ASSERT_TRUE(Run(mcmd::FileOpen));
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(Cell(0, r, 1), shown[r - 1]) << r;
  EXPECT_EQ(Cell(1, 3, 1), "-10.0");
}

TEST_F(MarlockViewsTest, ColumnsShowEveryValueAfterRowCommandsAndAnImport) {
  CRebTable& angle = Doc().m_Curve.m_Angle;
  for (int r = 0; r < angle.m_Rows; ++r) {
    angle.Row(r)[1] = -10.5f;  // 90 degrees
    angle.Row(r)[2] = -5.0f;   // 60 degrees
  }
  Doc().UpdateAllViews(nullptr);
  ExpectEveryValueShown(0);
  ExpectEveryValueShown(1);
  MouseClick(0, 3, 2);
  ASSERT_TRUE(Run(mcmd::AddRow));
  ExpectEveryValueShown(0);
  ExpectEveryValueShown(1);
  ASSERT_TRUE(Run(mcmd::DeleteRow));
  ExpectEveryValueShown(0);
  ExpectEveryValueShown(1);

  const std::string text = "imported  全国\n3 2 20.0 21.0\n20.0\t10.5\t100.0\t\n21.0\t11.5\t99.5\t\n"
                           "3 2 20.0 21.0\n20.0\t-5.0\t-4.5\t\n21.0\t-5.0\t-4.5\t\n0 0 0.0 0.0\n0 0 0.0 0.0\n";
  Import(WriteText("imported.txt", plat::G(text)));
  EXPECT_TRUE(script_.MessageTexts().empty());
  ASSERT_EQ(Cell(0, 1, 2), "100.0");
  ExpectEveryValueShown(0);
  ExpectEveryValueShown(1);
}

// The table whose grid has the focus is the one the status bar names and the
// row commands act in, however the focus got there.
TEST_F(MarlockViewsTest, StatusBarAndRowCommandsFollowTheTableWithTheFocus) {
  QApplication::setActiveWindow(&Frame());
  auto rows = [this] {
    std::string s;
    for (int t = 0; t < 4; ++t) s += std::to_string(Doc().Table(t).m_Rows) + " ";
    return s;
  };
  auto names = [this](const char* table) { return Focus().rfind(std::string("当前焦点在") + table, 0) == 0; };
  MouseClick(0, 5, 2);
  EXPECT_EQ(Focus(), "当前焦点在强度换算表  第5行");

  Run(mcmd::ViewFaceTable);
  EXPECT_TRUE(names("测试面修正表")) << Focus();
  MouseClick(2, 3, 1);
  EXPECT_EQ(Focus(), "当前焦点在测试面修正表  第3行");
  ASSERT_TRUE(Run(mcmd::DeleteRow));
  EXPECT_EQ(rows(), "151 31 30 7 ");

  Run(mcmd::NextPane);  // F6: the angle table below
  EXPECT_TRUE(names("角度修正表")) << Focus();
  EXPECT_EQ(Doc().m_nActiveTable, 1);
  MouseClick(1, 7, 1);
  ASSERT_TRUE(Run(mcmd::DeleteRow));
  EXPECT_EQ(rows(), "151 30 30 7 ");

  Run(mcmd::NextPane);  // back to the face table and its row
  EXPECT_EQ(Focus(), "当前焦点在测试面修正表  第3行");
  ASSERT_TRUE(Run(mcmd::DeleteRow));
  EXPECT_EQ(rows(), "151 30 29 7 ");
  Run(mcmd::ViewStrengthTable);
  EXPECT_EQ(Focus(), "当前焦点在强度换算表  第5行");
  ASSERT_TRUE(Run(mcmd::DeleteRow));
  EXPECT_EQ(rows(), "150 30 29 7 ");
}

TEST_F(MarlockViewsTest, RowCommandsAtTheFocusRow) {
  CRebTable& t = Doc().m_Curve.m_Angle;
  Type(1, 2, 1, "7");  // row 2 of the grid: table row 1, key 21
  ASSERT_EQ(t.Row(1)[1], 7.0f);
  EXPECT_TRUE(Run(mcmd::InsertRow));
  EXPECT_EQ(t.m_Rows, 32);
  EXPECT_EQ(t.Row(1)[1], 0.0f);
  EXPECT_EQ(t.Row(2)[1], 7.0f);
  EXPECT_EQ(t.Row(2)[0], 22.0f);
  EXPECT_EQ(t.m_Last, 51.0f);
  EXPECT_EQ(Cell(1, 32, 0), "51.0");  // the grid refilled
  EXPECT_TRUE(Run(mcmd::AddRow));     // behind table row 1
  EXPECT_EQ(t.Row(3)[1], 7.0f);
  EXPECT_TRUE(Run(mcmd::DeleteRow));
  EXPECT_TRUE(Run(mcmd::DeleteRow));
  EXPECT_EQ(t.m_Rows, 31);
  EXPECT_EQ(t.Row(1)[1], 7.0f);
  EXPECT_EQ(t.m_Last, 50.0f);

  // Another table made the active one: the command is there but does nothing.
  Run(mcmd::ViewFaceTable);
  Frame().SetActiveView(&View(1));
  EXPECT_TRUE(Enabled(mcmd::DeleteRow));
  Run(mcmd::DeleteRow);
  EXPECT_EQ(t.m_Rows, 31);

  // The last row deleted twice: the second time the focus names no row.
  Click(1, 31, 1);
  Run(mcmd::DeleteRow);
  EXPECT_EQ(t.m_Rows, 30);
  Run(mcmd::DeleteRow);
  EXPECT_EQ(t.m_Rows, 30);
}

// A table holds at most the rows a curve file holds: at that many, 插入行
// and 添加行 say so and change nothing; below it they add their row.
TEST_F(MarlockViewsTest, ATableOfTheMostRowsACurveFileHoldsTakesNoMore) {
  Doc().SetModifiedFlag(false);  // no save question before the next new curve
  NewCurve([](CCurveParamDlg& d) {
    d.TypeText(1007, "0");
    d.TypeText(1008, "999.9");
    d.TypeText(1009, "0.1");
  });
  CRebTable& t = Doc().m_Curve.m_Face;
  ASSERT_EQ(t.m_Rows, kCurveTableMaxRows);
  Doc().SetModifiedFlag(false);
  Show(2);
  Click(2, 5, 1);
  script_.Clear();
  for (const int command : {mcmd::InsertRow, mcmd::AddRow}) {
    EXPECT_TRUE(Run(command));
    EXPECT_EQ(t.m_Rows, kCurveTableMaxRows);
    EXPECT_FALSE(Doc().IsModified());
  }
  EXPECT_EQ(script_.MessageTexts(),
            std::vector<std::string>(2, "一个表格最多" + std::to_string(kCurveTableMaxRows) + "行，不能再添加！"));
  EXPECT_TRUE(Run(mcmd::DeleteRow));
  EXPECT_TRUE(Run(mcmd::AddRow));
  EXPECT_EQ(t.m_Rows, kCurveTableMaxRows);
  EXPECT_EQ(script_.MessageTexts().size(), 2u);
}

// A value still being typed is stored in its own row before a row command
// moves the rows, and before the curve is saved.
TEST_F(MarlockViewsTest, ATypedValueIsStoredBeforeRowCommandsAndSaving) {
  CRebTable& t = Doc().m_Curve.m_Strength;
  Show(0);
  plat::GridCtrl& g = *View(0).Grid();
  g.SetFocusCell(4, 2);
  g.EditCell(4, 2, 0);
  g.Editor()->setText(QStringLiteral("8.5"));
  EXPECT_TRUE(Run(mcmd::InsertRow));
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(t.Row(3)[2], 0.0f);  // the new blank row
  EXPECT_EQ(t.Row(4)[2], 8.5f);

  g.SetFocusCell(2, 5);
  g.EditCell(2, 5, 0);
  g.Editor()->setText(QStringLiteral("4"));
  const std::string path = Path("typed.cve");
  script_.QueueFiles({path});
  EXPECT_TRUE(Run(mcmd::FileSaveAs));
  CRebCurve saved;
  saved.Load(path);
  EXPECT_EQ(saved.m_Strength.Row(1)[5], 4.0f);
  EXPECT_FALSE(Doc().IsModified());
}

}  // namespace
