/*
 * Shows one of the curve's tables in an editable grid and writes finished edits and row commands
 * back to the document. OnUpdate builds the grid on the first call and refills it on each later
 * one, so changes to the number of rows reach the screen through UpdateAllViews. Clicks, keyboard
 * moves and edits meet in OnGridNotify, which records the active table and the touched row; the
 * row commands then act on that row. Grid row 0 is the header, so grid row r + 1 shows table row
 * r, while columns have the same numbers in both.
 */
#include "TableViews.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QVBoxLayout>
#include <functional>

#include "MainFrame.h"
#include "MarlockDoc.h"
#include "Resource.h"
#include "TableEdit.h"
#include "TableTexts.h"
#include "text/CFormat.h"
#include "ui/Application.h"
#include "ui/Prompts.h"

namespace {

constexpr int kGridId = 100;
constexpr unsigned kCellFormat =
    plat::gridfmt::Center | plat::gridfmt::VCenter | plat::gridfmt::SingleLine | plat::gridfmt::EndEllipsis;
const QColor kFixedColour(225, 225, 225);

// Calls back when the watched widget gets the keyboard focus.
class FocusWatch : public QObject {
 public:
  // The parent owns the watch, so it is deleted with the grid and its callback is not called after
  // that.
  FocusWatch(QObject* parent, std::function<void()> onFocus) : QObject(parent), onFocus_(std::move(onFocus)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) onFocus_();
    // False passes the event on, so the grid still handles its own focus.
    return false;
  }

 private:
  std::function<void()> onFocus_;
};

}  // namespace

CRebTableView::CRebTableView(int table) : pane_(new QWidget), m_nTable(table) {
  auto* layout = new QVBoxLayout(pane_);
  layout->setContentsMargins(0, 0, 0, 0);
  OnCommand(mcmd::InsertRow, [this] { OnInsertRow(); });
  OnCommand(mcmd::AddRow, [this] { OnAddRow(); });
  OnCommand(mcmd::DeleteRow, [this] { OnDeleteRow(); });
  // Without a touched row there is no place to insert or delete, so the row commands stay grey
  // until a cell has been reached.
  for (int id : {mcmd::InsertRow, mcmd::AddRow, mcmd::DeleteRow})
    OnCommandUpdate(id, [this](plat::CommandUi& ui) {
      const CMarlockDoc* d = Doc();
      ui.Enable(d && d->m_nHasData == 1 && m_nFocusRow >= 0);
    });
}

// The layout made the grid a child of the pane, so this deletes the grid too.
CRebTableView::~CRebTableView() { delete pane_; }

CMarlockDoc* CRebTableView::Doc() const { return dynamic_cast<CMarlockDoc*>(GetDocument()); }

void CRebTableView::OnUpdate(plat::View*, long, void*) {
  m_pDoc = Doc();
  if (!m_pDoc) return;
  // The table pointer is fetched again at each update, before FillGrid reads through it.
  m_pTable = &m_pDoc->Table(m_nTable);
  if (!grid_) {
    grid_ = new plat::GridCtrl;
    grid_->setObjectName(QStringLiteral("grid%1").arg(kGridId));
    grid_->SetEditable(true);
    grid_->EnableDragAndDrop(false);
    grid_->EnableTitleTips(false);
    QObject::connect(grid_, &plat::GridCtrl::notify, grid_,
                     [this](const plat::GridNotification& n) { OnGridNotify(n); });
    // A cell reached by the keyboard counts as touched, as a click does.
    QObject::connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, grid_,
                     [this](const QModelIndex& now) {
                       // Filling the grid can move the current cell; without this test that would
                       // count as the user touching a row.
                       if (filling_ || !now.isValid()) return;
                       // The model counts value cells from 0 and the notification counts fixed
                       // cells too: the first value cell, 0 and 0 here, is reported as row 1,
                       // column 1.
                       OnGridNotify({plat::GridEvent::Click, now.row() + grid_->GetFixedRowCount(),
                                     now.column() + grid_->GetFixedColumnCount(), {}});
                     });
    // The table whose grid has the focus is the one the status bar names
    // and the row commands act in.
    grid_->installEventFilter(new FocusWatch(grid_, [this] { Activate(); }));
    pane_->layout()->addWidget(grid_);
    // Focus given to the pane, as the frame does when it activates a view, lands in the grid.
    pane_->setFocusProxy(grid_);
  }
  FillGrid();
}

void CRebTableView::FillGrid() {
  plat::GridCtrl& g = *grid_;
  const CRebTable& t = *m_pTable;
  const int rows = std::max(t.m_Rows, 0);
  // One column is kept even for an empty table, so the header cell of the row keys is still there.
  const int cols = std::max(t.m_Cols, 1);
  filling_ = true;
  if (!(g.SetFixedRowCount(1) && g.SetFixedColumnCount(1) && g.SetColumnCount(cols) && g.SetRowCount(rows + 1))) {
    // The flag has to be cleared on this way out as well, or later keyboard moves would be
    // ignored.
    filling_ = false;
    plat::MessageBox("内存不足。", plat::Buttons::Ok, plat::Icon::Error);
    return;
  }
  const CellInput input = CellInputOf(m_nTable);
  const plat::GridInput cellInput =
      plat::GridInput::Number({}, QString::fromStdString(input.message)).Within(input.min, input.max, 1);
  for (int c = 0; c < cols; ++c) {
    // Column 0 holds the row keys and takes no number input.
    if (c > 0) g.SetColumnInput(c, cellInput);
    g.SetItemText(0, c, HeaderCellText(t, m_nTable, c));
    g.SetItemFormat(0, c, kCellFormat);
    g.SetItemBkColour(0, c, kFixedColour);
  }
  // Row hands out a plain pointer, so the rows are shown only when the data covers them all: 10
  // rows of 7 columns need 70 values. Otherwise just the header is filled.
  const bool complete = t.Data().size() >= static_cast<std::size_t>(rows) * static_cast<std::size_t>(t.m_Cols);
  for (int r = 0; r < rows && complete; ++r) {
    const float* row = t.Row(r);
    for (int c = 0; c < t.m_Cols; ++c) {
      g.SetItemText(r + 1, c, CellText(row[c]));
      g.SetItemFormat(r + 1, c, kCellFormat);
    }
    g.SetItemBkColour(r + 1, 0, kFixedColour);
  }
  g.AutoSizeColumns();
  // The key column gets half as much again as its text needs: 40 becomes 60.
  g.SetColumnWidth(0, g.GetColumnWidth(0) * 3 / 2);
  filling_ = false;
}

void CRebTableView::OnGridNotify(const plat::GridNotification& n) {
  CMarlockDoc* d = Doc();
  // The header row and the key column neither change the focus nor store anything.
  if (!d || !grid_ || n.row <= 0 || n.col <= 0) return;
  d->m_nActiveTable = m_nTable;
  m_nFocusRow = n.row - 1;
  ShowFocusRow();
  // Only a finished edit writes the cell, which then shows the value stored.
  if (n.code == plat::GridEvent::EndEdit && grid_->IsCellEditing(n.row, n.col)) StoreCellValue(n.row - 1, n.col, n.text);
  grid_->viewport()->update();
}

void CRebTableView::StoreCellValue(int row, int col, const std::string& text) {
  CMarlockDoc* d = Doc();
  if (!d) return;
  CRebTable& t = d->Table(m_nTable);
  // The checks come before Row, whose pointer is indexed without a check of its own.
  if (row < 0 || row >= t.m_Rows || col < 0 || col >= t.m_Cols) return;
  // The grid hands over only a number its column input accepts.
  const std::optional<float> value = CellValue(CellInputOf(m_nTable), text);
  // A refused text leaves the table, the cell and the modified flag alone.
  if (!value) return;
  t.Row(row)[col] = *value;
  // The cell is rewritten from the stored number, so a typed 7 shows as 7.0.
  if (grid_) grid_->SetItemText(row + 1, col, CellText(t.Row(row)[col]));
  d->SetModifiedFlag(true);
}

void CRebTableView::ShowFocusRow() {
  plat::Application* app = plat::Application::Instance();
  auto* frame = app ? dynamic_cast<CMainFrame*>(app->GetFrame()) : nullptr;
  const CMarlockDoc* d = Doc();
  // Without a curve the status text is left as it is.
  if (frame && d && d->m_nHasData == 1) frame->SetFocusText(FocusRowText(m_nTable, m_nFocusRow));
}

// Reached from the focus watch and from the frame. It leaves m_nFocusRow alone, so coming back to
// a table names the row last touched in it.
void CRebTableView::Activate() {
  CMarlockDoc* d = Doc();
  if (!d) return;
  d->m_nActiveTable = m_nTable;
  ShowFocusRow();
}

void CRebTableView::CommitEdit() {
  if (grid_ && grid_->IsEditing()) grid_->EndEditing(0);
}

// Runs a change on the touched row. `op` returns false to say that it changed nothing, and then
// neither the modified flag nor the views are touched.
template <class Op> void CRebTableView::RowCommand(Op op) {
  CMarlockDoc* d = Doc();
  if (!d) return;
  // A value still being typed goes into the row it was typed in first.
  d->CommitEdits();
  // Tested after the commit, because an edit that ends can make its own table the active one.
  if (d->m_nActiveTable != m_nTable || d->m_nHasData != 1) return;
  CRebTable& t = d->Table(m_nTable);
  // The touched row is kept across deletions and new curves, so it is checked against the present
  // number of rows.
  if (m_nFocusRow < 0 || m_nFocusRow >= t.m_Rows) return;
  if (!op(t, m_nFocusRow)) return;
  d->SetModifiedFlag(true);
  d->UpdateAllViews(nullptr);
}

namespace {
// A table of the most rows a curve file holds takes no more, with a word.
bool RoomForARow(const CRebTable& t) {
  // At the limit itself the answer is already no, since the caller is about to add one row.
  if (t.m_Rows < kCurveTableMaxRows) return true;
  plat::MessageBox(plat::Format("一个表格最多%d行，不能再添加！", kCurveTableMaxRows), plat::Buttons::Ok,
                   plat::Icon::Warning);
  return false;
}
}  // namespace

void CRebTableView::OnInsertRow() {
  // When there is no room, && skips the insertion and gives false; otherwise the comma runs it and
  // gives true.
  RowCommand([](CRebTable& t, int row) { return RoomForARow(t) && (InsertRowBefore(t, row), true); });
}
void CRebTableView::OnAddRow() {
  RowCommand([](CRebTable& t, int row) { return RoomForARow(t) && (InsertRowAfter(t, row), true); });
}
// Removing a row needs no room check, and it is reported as a change each time.
void CRebTableView::OnDeleteRow() {
  RowCommand([](CRebTable& t, int row) {
    DeleteRow(t, row);
    return true;
  });
}
