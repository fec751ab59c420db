// The grid and the report list: in-place editing and its notifications, the
// keys that move on, what a cell takes, refills that keep an edit and a
// selection, column widths, sorting and check boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "ScriptedPrompts.h"
#include "grid/GridCtrl.h"
#include "grid/ReportList.h"
#include "ui/Prompts.h"

namespace {

using plat::GridCtrl;
using plat::GridEvent;
using plat::GridNotification;

// A 4 x 5 grid with a fixed row and column; cell (r, c) reads "rc"; column 3 is read-only.
struct GridFixture {
  GridCtrl grid;
  std::vector<GridNotification> seen;

  GridFixture() {
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetColumnCount(5);
    grid.SetRowCount(4);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) grid.SetItemText(r, c, std::to_string(r) + std::to_string(c));
    for (int r = 1; r < 4; ++r) grid.SetItemState(r, 3, plat::gridstate::ReadOnly);
    QObject::connect(&grid, &GridCtrl::notify, &grid, [this](const GridNotification& n) { seen.push_back(n); });
    grid.resize(500, 300);
    grid.show();
    QApplication::processEvents();
  }
  std::vector<GridNotification> Edits() const {
    std::vector<GridNotification> e;
    for (const auto& n : seen)
      if (n.code == GridEvent::EndEdit) e.push_back(n);
    return e;
  }
};

TEST(GridCtrl, TypedValueIsReportedAndEnterGoesOnEditingTheNextRow) {
  GridFixture f;
  GridCtrl& g = f.grid;
  g.SetFocusCell(1, 2);
  QTest::keyClick(&g, '7');  // typing starts an edit that replaces the text
  ASSERT_TRUE(g.IsEditing());
  EXPECT_EQ(g.GetEditingCell(), (plat::CellId{1, 2}));
  QTest::keyClicks(g.Editor(), "5");
  QTest::keyClick(g.Editor(), Qt::Key_Return);

  const auto edits = f.Edits();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].row, 1);
  EXPECT_EQ(edits[0].col, 2);
  EXPECT_EQ(edits[0].text, "75");
  EXPECT_EQ(g.GetItemText(1, 2), "75");
  // The same column of the next row is being edited, its text selected.
  ASSERT_TRUE(g.IsEditing());
  EXPECT_EQ(g.GetEditingCell(), (plat::CellId{2, 2}));
  EXPECT_EQ(g.Editor()->selectedText().toStdString(), "22");

  // Escape leaves the cell as it was and reports nothing.
  QTest::keyClicks(g.Editor(), "9");
  QTest::keyClick(g.Editor(), Qt::Key_Escape);
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(g.GetItemText(2, 2), "22");
  EXPECT_EQ(f.Edits().size(), 1u);

  // Tab from the last editable column before a read-only one moves on without editing it.
  g.EditCell(2, 2, Qt::Key_Tab);
  QTest::keyClick(g.Editor(), Qt::Key_Tab);
  EXPECT_EQ(g.GetFocusCell(), (plat::CellId{2, 3}));
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(f.Edits().size(), 2u);
}

TEST(GridCtrl, HowAnEditStartsDecidesTheTextAndTheCaret) {
  struct Case {
    int key;
    const char* typed;
    const char* text;
    const char* selected;
  } cases[] = {
      {0, "", "11", "11"},                   // mouse: the text selected, typing replaces it
      {Qt::Key_Backspace, "", "1", ""},      // last character deleted
      {Qt::Key_A, "x", "x", ""},             // replaced by the typed character
      {Qt::Key_Down, "", "11", "11"},        // navigation keys select the text
      {Qt::Key_Space, "", "11", "11"},
  };
  for (const Case& c : cases) {
    GridFixture f;
    f.grid.EditCell(1, 1, c.key, QString::fromUtf8(c.typed));
    ASSERT_TRUE(f.grid.IsEditing()) << c.key;
    EXPECT_EQ(f.grid.Editor()->text().toStdString(), c.text) << c.key;
    EXPECT_EQ(f.grid.Editor()->selectedText().toStdString(), c.selected) << c.key;
    if (!*c.selected) EXPECT_EQ(f.grid.Editor()->cursorPosition(), f.grid.Editor()->text().size()) << c.key;
  }

  // Arrow keys move the caret in an edit the mouse started, and end one a key started.
  GridFixture f;
  f.grid.EditCell(1, 1, 0);
  QTest::keyClick(f.grid.Editor(), Qt::Key_Right);
  QTest::keyClick(f.grid.Editor(), Qt::Key_Left);
  EXPECT_TRUE(f.grid.IsEditing());
  EXPECT_EQ(f.grid.Editor()->cursorPosition(), 1);
  f.grid.CancelEditing();
  f.grid.EditCell(1, 1, Qt::Key_A, "4");
  QTest::keyClick(f.grid.Editor(), Qt::Key_Right);
  EXPECT_EQ(f.grid.GetItemText(1, 1), "4");
  EXPECT_EQ(f.grid.GetFocusCell(), (plat::CellId{1, 2}));
  EXPECT_EQ(f.grid.GetEditingCell(), (plat::CellId{1, 2}));

  // Read-only cells and a grid that is not editable start no edit.
  f.grid.CancelEditing();
  f.grid.EditCell(1, 3, 0);
  EXPECT_FALSE(f.grid.IsEditing());
  f.grid.SetEditable(false);
  f.grid.SetFocusCell(2, 1);
  QTest::keyClick(&f.grid, '5');
  EXPECT_FALSE(f.grid.IsEditing());
  EXPECT_EQ(f.grid.GetItemText(2, 1), "21");
}

// A grid whose columns 1 and 2 take readings of at most two digits ("--": none)
// and column 4 numbers; every message box answered by a script.
struct InputFixture : GridFixture {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts usePrompts{&script};
  QSignalSpy refused{&grid, &GridCtrl::inputRefused};

  InputFixture() {
    const plat::GridInput reading = plat::GridInput::Digits(2, {QStringLiteral("--")}, QStringLiteral("两位"));
    grid.SetColumnInput(1, reading);
    grid.SetColumnInput(2, reading);
    grid.SetColumnInput(4, plat::GridInput::Number({}, QStringLiteral("数字")));
  }
  // Clicks a cell as a user does: the first click makes it the focus cell,
  // the second one starts editing it (a click on the focus cell does both).
  void ClickTwice(int row, int col) {
    const QPoint at = grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    if (!grid.IsEditing()) QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
  }
};

TEST(GridCtrl, AClickThatStartsEditingSelectsTheTextSoTypingReplacesIt) {
  InputFixture f;
  GridCtrl& g = f.grid;
  g.SetItemText(2, 1, "41");
  f.ClickTwice(2, 1);
  ASSERT_TRUE(g.IsEditing());
  EXPECT_EQ(g.Editor()->selectedText().toStdString(), "41");
  QTest::keyClicks(g.Editor(), "42");
  EXPECT_EQ(g.Editor()->text().toStdString(), "42");
  QTest::keyClick(g.Editor(), Qt::Key_Tab);
  ASSERT_EQ(f.Edits().size(), 1u);
  EXPECT_EQ(f.Edits()[0].text, "42");
  EXPECT_EQ(g.GetItemText(2, 1), "42");
  EXPECT_EQ(f.refused.count(), 0);
}

// Keys that would make a text the cell cannot hold are refused, each with a
// word; an edit that ends with a text the cell does not take is refused with
// a message box and the cell keeps its text.
TEST(GridCtrl, EditorsTakeOnlyWhatTheCellHolds) {
  struct Case {
    int col;
    const char* keys;
    const char* shown;  // the editor's text after the keys
    int refusedKeys;
    bool stored;        // Enter ends the edit with the text
  } cases[] = {
      {1, "423", "42", 1, true},      // a third digit
      {1, "4a", "4", 1, true},
      {1, "--", "--", 0, true},       // no reading
      {1, "-4", "-", 1, false},       // "-" is no reading: refused at the end
      {4, "-1.5e1", "-1.5e1", 0, true},
      {4, "abc", "14", 3, true},      // nothing of it taken: the old text stays
      {4, "1e39", "1e3", 1, true},    // beyond a float
      {4, "1.", "1.", 0, true},
      {4, "-", "-", 0, false},
      {4, "3.5.", "3.5", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " in column " + std::to_string(c.col));
    InputFixture f;
    GridCtrl& g = f.grid;
    const std::string before = g.GetItemText(1, c.col);
    f.ClickTwice(1, c.col);
    ASSERT_TRUE(g.IsEditing());
    QTest::keyClicks(g.Editor(), c.keys);
    EXPECT_EQ(g.Editor()->text().toStdString(), c.shown);
    EXPECT_EQ(f.refused.count(), c.refusedKeys);
    EXPECT_TRUE(f.script.MessageTexts().empty());
    QTest::keyClick(g.Editor(), Qt::Key_Return);
    if (c.stored) {
      ASSERT_EQ(f.Edits().size(), 1u);
      EXPECT_EQ(f.Edits()[0].text, c.shown);
      EXPECT_EQ(g.GetItemText(1, c.col), c.shown);
      EXPECT_EQ(g.GetFocusCell(), (plat::CellId{2, c.col}));
    } else {
      EXPECT_TRUE(f.Edits().empty());
      EXPECT_EQ(g.GetItemText(1, c.col), before);
      EXPECT_EQ(f.script.MessageTexts(), (std::vector<std::string>{c.col == 1 ? "两位" : "数字"}));
      EXPECT_EQ(g.GetFocusCell(), (plat::CellId{1, c.col}));  // stays on the refused cell
      EXPECT_FALSE(g.IsEditing());
    }
  }

  // A key that starts an edit goes through the same check.
  InputFixture f;
  f.grid.SetFocusCell(1, 4);
  QTest::keyClick(&f.grid, 'x');
  ASSERT_TRUE(f.grid.IsEditing());
  EXPECT_EQ(f.grid.Editor()->text().toStdString(), "14");
  EXPECT_EQ(f.grid.Editor()->selectedText().toStdString(), "14");
  ASSERT_EQ(f.refused.count(), 1);
  EXPECT_EQ(f.refused[0][2].toString().toStdString(), "数字");
  QTest::keyClick(f.grid.Editor(), '7');
  EXPECT_EQ(f.grid.Editor()->text().toStdString(), "7");
}

// A column of numbers within a range and with at most one decimal: keys that
// can never make such a number (an exponent, a second decimal, a whole part
// already too large) are refused beside the editor; a text that stops
// outside the range is refused at the end with a message.
TEST(GridCtrl, NumbersWithinARange) {
  struct Case {
    const char* keys;
    const char* shown;
    int refusedKeys;
    bool stored;
  } cases[] = {
      {"12.5", "12.5", 0, true},
      {"3.14159", "3.1", 4, true},
      {"1e5", "15", 1, true},
      {"123456789", "12", 7, true},
      {"-5", "-5", 0, true},
      {"100.", "100.", 0, true},
      {"100.5", "100.5", 0, false},  // may still become 100.0: refused only at the end
      {"-25", "-25", 0, false},
      {"+-", "+", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    InputFixture f;
    GridCtrl& g = f.grid;
    g.SetColumnInput(2, plat::GridInput::Number({}, QStringLiteral("范围")).Within(-20, 100, 1));
    f.ClickTwice(1, 2);
    ASSERT_TRUE(g.IsEditing());
    QTest::keyClicks(g.Editor(), c.keys);
    EXPECT_EQ(g.Editor()->text().toStdString(), c.shown);
    EXPECT_EQ(f.refused.count(), c.refusedKeys);
    QTest::keyClick(g.Editor(), Qt::Key_Return);
    if (c.stored) {
      ASSERT_EQ(f.Edits().size(), 1u);
      EXPECT_EQ(f.Edits()[0].text, c.shown);
      EXPECT_TRUE(f.script.MessageTexts().empty());
    } else {
      EXPECT_TRUE(f.Edits().empty());
      EXPECT_EQ(g.GetItemText(1, 2), "12");
      EXPECT_EQ(f.script.MessageTexts(), std::vector<std::string>{"范围"});
    }
  }
  // Without a message of its own the column names its range.
  EXPECT_EQ(plat::GridInput::Number().Within(0, 30).RefusalText().toStdString(), "只能输入0到30之间的数字！");
  EXPECT_EQ(plat::GridInput::Number().Within(-99.9, 99.9, 1).RefusalText().toStdString(),
            "只能输入-99.9到99.9之间、至多1位小数的数字！");
}

TEST(GridCtrl, PastedTextsACellCannotHoldAreRefusedWithOneMessage) {
  InputFixture f;
  f.grid.PasteText(1, 1, "12\t123\tx\t-2.5\n7\t--\tz\tabc\n");
  std::vector<std::string> stored;
  for (const GridNotification& n : f.Edits()) stored.push_back(std::to_string(n.row) + std::to_string(n.col) + "=" + n.text);
  EXPECT_EQ(stored, (std::vector<std::string>{"11=12", "14=-2.5", "21=7", "22=--"}));
  EXPECT_EQ(f.grid.GetItemText(1, 2), "12");  // 123 refused, the old text kept
  EXPECT_EQ(f.grid.GetItemText(2, 4), "24");
  EXPECT_EQ(f.refused.count(), 2);
  EXPECT_EQ(f.script.MessageTexts(), (std::vector<std::string>{"两位"}));

  // Cutting empties the reading and keeps the number, which takes no empty text.
  f.script.Clear();
  f.grid.SetSelectedRange(3, 2, 3, 4);
  f.grid.Cut();
  EXPECT_EQ(f.grid.GetItemText(3, 2), "");
  EXPECT_EQ(f.grid.GetItemText(3, 4), "34");
  EXPECT_EQ(f.script.MessageTexts(), (std::vector<std::string>{"数字"}));
}

// The cells begin where the fixed column ends, however that column was sized,
// and a column is widened to show an edited text whole.
TEST(GridCtrl, ColumnsShowTheirTextsWhole) {
  InputFixture f;
  GridCtrl& g = f.grid;
  g.AutoSizeColumns();
  for (int width : {g.GetColumnWidth(0) * 3 / 2, 200, 40}) {
    g.SetColumnWidth(0, width);
    EXPECT_EQ(g.viewport()->x(), g.verticalHeader()->geometry().right() + 1) << width;
  }
  g.SetItemText(1, 0, "a much longer row title");
  g.AutoSizeColumns();
  EXPECT_EQ(g.viewport()->x(), g.verticalHeader()->geometry().right() + 1);

  const int before = g.GetColumnWidth(4);
  f.ClickTwice(1, 4);
  QTest::keyClicks(g.Editor(), "-12345.678");
  QTest::keyClick(g.Editor(), Qt::Key_Return);
  EXPECT_GT(g.GetColumnWidth(4), before);
  EXPECT_GT(g.GetColumnWidth(4), g.fontMetrics().horizontalAdvance(QStringLiteral("-12345.678")));
}

TEST(GridCtrl, ADoubleClickIsOneClickAndStartsEditing) {
  for (bool editable : {false, true}) {
    GridFixture f;
    f.grid.SetEditable(editable);
    const QPoint at = f.grid.visualRect(f.grid.model()->index(1, 1)).center();  // cell (2, 2)
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(f.grid.viewport(), Qt::LeftButton, {}, at);
    int clicks = 0;
    for (const GridNotification& n : f.seen) clicks += n.code == GridEvent::Click;
    EXPECT_EQ(clicks, 1) << editable;
    EXPECT_EQ(f.grid.IsEditing(), editable);
    if (editable) EXPECT_EQ(f.grid.GetEditingCell(), (plat::CellId{2, 2}));
  }
}

TEST(GridCtrl, RefillKeepsTheEditAndTheSelection) {
  GridFixture f;
  GridCtrl& g = f.grid;
  g.SetSelectedRange(1, 1, 2, 2);
  g.EditCell(1, 4, Qt::Key_A, "8");
  // What a pane does on every update: sizes, texts, states, colours.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(g.SetRowCount(4) && g.SetColumnCount(5) && g.SetFixedRowCount(1) && g.SetFixedColumnCount(1));
    for (int r = 1; r < 4; ++r)
      for (int c = 1; c < 5; ++c) {
        g.SetItemText(r, c, "v" + std::to_string(pass));
        g.SetItemBkColour(r, c, Qt::white);
      }
    g.AutoSize();
  }
  ASSERT_TRUE(g.IsEditing());
  EXPECT_EQ(g.Editor()->text().toStdString(), "8");
  EXPECT_TRUE(g.IsCellSelected(2, 2));
  EXPECT_EQ(g.GetSelectedRows(), (std::vector<int>{1, 2}));
  QTest::keyClick(g.Editor(), Qt::Key_Return);
  ASSERT_EQ(f.Edits().size(), 1u);
  EXPECT_EQ(f.Edits()[0].text, "8");

  // A row that goes away ends its edit without a report.
  g.CancelEditing();
  g.EditCell(3, 1, 0);
  g.SetRowCount(3);
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(f.Edits().size(), 1u);
}

TEST(GridCtrl, EnterMovesDownToTheNextShownRow) {
  GridFixture f;
  GridCtrl& g = f.grid;
  g.setRowHidden(1, true);  // grid row 2
  g.SetFocusCell(1, 1);
  QTest::keyClick(&g, Qt::Key_Return);
  EXPECT_EQ(g.GetFocusCell(), (plat::CellId{3, 1}));
  QTest::keyClick(&g, Qt::Key_Return);
  EXPECT_EQ(g.GetFocusCell(), (plat::CellId{3, 1}));
  EXPECT_FALSE(g.IsEditing());
}

TEST(GridCtrl, PasteEndsAnEditInEachEditableCell) {
  GridFixture f;
  f.grid.PasteText(1, 2, "a\tb\nc\td\n");
  const auto edits = f.Edits();
  ASSERT_EQ(edits.size(), 2u);  // column 3 is read-only
  EXPECT_EQ(edits[0].text, "a");
  EXPECT_EQ(edits[1].row, 2);
  EXPECT_EQ(edits[1].text, "c");
  EXPECT_EQ(f.grid.GetItemText(1, 3), "13");
}

plat::ListRow Row(const char* text, std::intptr_t data) { return {{QString::fromUtf8(text), QString()}, false, data}; }

TEST(ReportList, RefillKeepsSelectionAndSortCarriesRowsWithTheirValues) {
  plat::ReportList list;
  list.InsertColumn(0, "A", 60);
  list.InsertColumn(1, "B", 60);
  list.SetRows({Row("c", 0), Row("a", 1), Row("b", 2), Row("a", 3)});
  list.SelectRow(0);
  list.SelectRow(2);
  list.SetRows({Row("c", 0), Row("a", 1), Row("b", 2)});
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{0, 2}));

  list.SetRows({Row("c", 0), Row("a", 1), Row("b", 2), Row("a", 3)});
  list.SortRows([](const plat::ListRow& x, const plat::ListRow& y) { return x.texts[0] < y.texts[0]; });
  std::vector<std::intptr_t> order;
  for (int r = 0; r < list.GetItemCount(); ++r) order.push_back(list.GetItemData(r));
  EXPECT_EQ(order, (std::vector<std::intptr_t>{1, 3, 2, 0}));  // equal texts keep their order
  // The selected rows ("c" and "b") moved with their rows.
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{2, 3}));
}

TEST(ReportList, TextsFromASourceAndRowsFilledInPlace) {
  plat::ReportList list;
  list.InsertColumn(0, "A", 60);
  list.InsertColumn(1, "B", 60);
  std::vector<std::string> names = {"c", "a", "b"};
  int asked = 0;
  list.SetTextSource([&](const plat::ListRow& row, int col) {
    ++asked;
    return QString::fromStdString(col == 0 ? names[row.data] : std::to_string(row.data));
  });
  list.FillRows(3, [](int i, plat::ListRow& r) {
    r.data = i;
    r.checked = i == 1;
  });
  EXPECT_EQ(asked, 0);  // nothing is asked before it is shown or read
  EXPECT_EQ(list.GetItemText(0, 0), "c");
  EXPECT_EQ(list.model()->index(2, 1).data().toString(), QStringLiteral("2"));
  EXPECT_TRUE(list.GetCheck(1));
  // The source follows the data; a text set on a row wins over it.
  names[2] = "d";
  list.SetItemText(1, 0, "x");
  EXPECT_EQ(list.GetItemText(2, 0), "d");
  EXPECT_EQ(list.GetItemText(1, 0), "x");
  list.SortRows([&](const plat::ListRow& x, const plat::ListRow& y) { return names[x.data] > names[y.data]; });
  std::vector<std::intptr_t> order;
  for (int r = 0; r < list.GetItemCount(); ++r) order.push_back(list.GetItemData(r));
  EXPECT_EQ(order, (std::vector<std::intptr_t>{2, 0, 1}));

  // A refill in place starts every row afresh: no texts, boxes or values kept.
  list.SelectRow(0);
  list.FillRows(2, [](int i, plat::ListRow& r) { r.data = 1 - i; });
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), "a");
  EXPECT_EQ(list.GetItemText(1, 0), "c");
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
}

// Rows that stand for the sources' items by their place: texts and boxes come
// from the sources, a box click is the source's to carry out, and a refill
// gives every row its place back after anything was set on the rows.
TEST(ReportList, SourceRowsStandForTheItemsByTheirPlace) {
  plat::ReportList list;
  list.InsertColumn(0, "A", 80);
  list.InsertColumn(1, "B", 60);
  list.SetExtendedStyle(plat::liststyle::CheckBoxes | plat::liststyle::FullRowSelect);
  std::vector<std::string> names = {"a", "b", "c", "d"};
  std::vector<bool> valid = {true, false, true, false};
  int asked = 0;
  list.SetTextSource([&](const plat::ListRow& row, int) {
    ++asked;
    return QString::fromStdString(names.at(row.data));
  });
  list.SetCheckSource([&](const plat::ListRow& row) {
    ++asked;
    return valid.at(row.data);
  });
  auto places = [&] {
    std::vector<std::intptr_t> v;
    for (int r = 0; r < list.GetItemCount(); ++r) v.push_back(list.GetItemData(r));
    return v;
  };
  list.SetSourceRows(3);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(places(), (std::vector<std::intptr_t>{0, 1, 2}));
  EXPECT_EQ(list.GetItemText(2, 0), "c");
  EXPECT_FALSE(list.GetCheck(1));
  EXPECT_EQ(list.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  list.SetCheck(0, false);  // the boxes are the source's
  EXPECT_TRUE(list.GetCheck(0));

  // A refill keeps the selection; the rows show what the sources hold now.
  list.SelectRow(1);
  names[1] = "B";
  valid[1] = true;
  list.SetSourceRows(3);
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
  EXPECT_EQ(list.GetItemText(1, 0), "B");
  EXPECT_TRUE(list.GetCheck(1));

  // Texts, values and sorts set on the rows last until the next refill.
  list.SetItemText(0, 1, "x");
  list.SetItemData(1, 3);
  EXPECT_EQ(list.GetItemText(1, 0), "d");
  list.SetSourceRows(3);
  EXPECT_EQ(places(), (std::vector<std::intptr_t>{0, 1, 2}));
  EXPECT_EQ(list.GetItemText(0, 1), "a");
  list.SortRows([](const plat::ListRow& x, const plat::ListRow& y) { return x.data > y.data; });
  EXPECT_EQ(places(), (std::vector<std::intptr_t>{2, 1, 0}));
  list.SetSourceRows(4);
  EXPECT_EQ(places(), (std::vector<std::intptr_t>{0, 1, 2, 3}));
  list.SetSourceRows(2);
  EXPECT_EQ(places(), (std::vector<std::intptr_t>{0, 1}));
  EXPECT_EQ(list.GetItemText(1, 0), "B");

  // A click on a box reports it and leaves the box to the source.
  list.resize(200, 120);
  list.show();
  QApplication::processEvents();
  std::vector<std::pair<int, bool>> clicks;
  QObject::connect(&list, &plat::ReportList::rowClicked, &list, [&](int row, bool onBox) {
    clicks.emplace_back(row, onBox);
    if (onBox) {
      valid[row] = !valid[row];
      list.RowChanged(row);
    }
  });
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CheckBoxRect(0).center());
  EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_FALSE(valid[0]);
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
}

TEST(ReportList, ClickOnTheCheckBoxTicksItAndSaysSo) {
  plat::ReportList list;
  list.InsertColumn(0, "序号", 80);
  list.SetExtendedStyle(plat::liststyle::CheckBoxes | plat::liststyle::FullRowSelect);
  list.SetRows({Row("1", 0), Row("2", 1)});
  list.resize(200, 120);
  list.show();
  QApplication::processEvents();
  std::vector<std::pair<int, bool>> clicks;
  QObject::connect(&list, &plat::ReportList::rowClicked, &list,
                   [&](int row, bool onBox) { clicks.emplace_back(row, onBox); });
  const QRect box = list.CheckBoxRect(1);
  ASSERT_TRUE(box.isValid());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(box.right() + 30, box.center().y()));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 110));
  EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}, {-1, false}}));
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_FALSE(list.GetCheck(0));

  // A double-click on a box is two clicks on it: the box turns twice, the
  // row is not double-clicked, and the selection stays where it was.
  list.SelectRow(1);
  std::vector<int> doubles;
  QObject::connect(&list, &plat::ReportList::rowDoubleClicked, &list, [&](int row) { doubles.push_back(row); });
  clicks.clear();
  const QPoint box0 = list.CheckBoxRect(0).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box0);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, box0);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, box0);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{0, true}, {0, true}}));
  EXPECT_TRUE(doubles.empty());
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});

  // Beside the box a double-click is one click and one double-click.
  clicks.clear();
  const QPoint text0(box0.x() + 30, box0.y());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, text0);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, text0);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, text0);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{0, false}}));
  EXPECT_EQ(doubles, std::vector<int>{0});
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
}

}  // namespace
