// The table views: what the grids show, the focus row and its status text,
// typed values written back, and the row commands.
#include <QApplication>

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

TEST_F(MarlockViewsTest, TypedValuesAreStored) {
  Doc().SetModifiedFlag(false);
  Type(2, 3, 2, "12.345");
  EXPECT_FLOAT_EQ(Doc().m_Curve.m_Face.Row(2)[2], 12.345f);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Cell(2, 3, 2), "12.345");  // as typed, until the next update
  Doc().UpdateAllViews(nullptr);
  EXPECT_EQ(Cell(2, 3, 2), "12.3");
  Type(2, 3, 2, "abc");
  EXPECT_EQ(Doc().m_Curve.m_Face.Row(2)[2], 0.0f);
  Type(0, 151, 13, "-1.5e1");
  EXPECT_EQ(Doc().m_Curve.m_Strength.Row(150)[13], -15.0f);
  EXPECT_EQ(Focus(), "当前焦点在强度换算表  第151行");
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
