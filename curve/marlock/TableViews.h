// The four table views of a curve: each shows one table of the document's
// curve in an editable grid (header row and key column fixed), writes typed
// numbers back, reports the table that has the focus and the row of its cell
// last touched in the status bar and carries the insert, add and delete row
// commands, which act in that table.
#pragma once
#include <QPointer>
#include <QWidget>
#include <string>

#include "grid/GridCtrl.h"
#include "ui/Document.h"

class CMarlockDoc;
class CRebTable;

class CRebTableView : public plat::View {
 public:
  ~CRebTableView() override;

  QWidget* Widget() override { return pane_; }
  void OnUpdate(plat::View* sender, long hint, void* hintObject) override;

  // What the grid reports: a cell touched (Click, or the focus moved onto
  // it) or an edit ended in it.
  void OnGridNotify(const plat::GridNotification& n);

  // Ends an edit in progress in the grid as leaving the cell does (the value is stored).
  void CommitEdit();
  // This view's table becomes the active one (the row commands act in it) and
  // the status bar names it with the view's focus row; done whenever the
  // view's grid gets the focus.
  void Activate();

  void OnInsertRow();
  void OnAddRow();
  void OnDeleteRow();

  plat::GridCtrl* Grid() const { return grid_; }
  int TableIndex() const { return m_nTable; }
  int FocusRow() const { return m_nFocusRow; }

 protected:
  explicit CRebTableView(int table);

 private:
  CMarlockDoc* Doc() const;
  void FillGrid();
  void ShowFocusRow();
  void StoreCellValue(int row, int col, const std::string& text);
  // Runs a row operation at the focus row of this view's table when it is the
  // active one; an operation that returns false changed nothing.
  template <class Op> void RowCommand(Op op);

  QPointer<QWidget> pane_;
  QPointer<plat::GridCtrl> grid_;
  CMarlockDoc* m_pDoc = nullptr;
  CRebTable* m_pTable = nullptr;
  int m_nTable;
  int m_nFocusRow = -1;
  bool filling_ = false;
};

// The strength conversion table (0).
class CMarlockView : public CRebTableView {
 public:
  CMarlockView() : CRebTableView(0) {}
};
// The angle correction table (1).
class CAngleModView : public CRebTableView {
 public:
  CAngleModView() : CRebTableView(1) {}
};
// The test-face correction table (2).
class CFaceModView : public CRebTableView {
 public:
  CFaceModView() : CRebTableView(2) {}
};
// The pumping correction table (3).
class CBumpModView : public CRebTableView {
 public:
  CBumpModView() : CRebTableView(3) {}
};
