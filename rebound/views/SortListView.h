// CMultiColumnSortListView: a report list pane whose header sorts its rows
// (Ctrl held: by several columns, each later key breaking the ties of the
// earlier ones), shows the sort direction by an arrow, and keeps its column
// widths in the profile section "ColumnWidths".
#pragma once
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/ReportList.h"
#include "ui/Document.h"

class CMultiColumnSortListView : public plat::View {
 public:
  CMultiColumnSortListView();
  // Stores the column widths before the list goes.
  ~CMultiColumnSortListView() override;

  QWidget* Widget() override;
  plat::ReportList& GetListCtrl() const { return *list_; }

  void SetWidthsEntryName(const std::string& name) { m_strWidthsEntry = name; }
  // Sorts the rows by a column; `several`: keeps the earlier keys.
  void SortByColumn(int col, bool several);
  void RestoreColumnWidths();
  void SaveColumnWidths();

  // Natural order of two 8-bit texts: -1 or 1, never 0. Digit runs compare
  // by value (the longer run first when equal), other bytes as signed
  // 8-bit values, so GBK characters come before ASCII ones.
  static int CompareNatural(const std::string& a, const std::string& b);

  // The direction the next sort by `col` takes: true ascending.
  bool NextAscending(int col) const;
  const std::vector<int>& SortKeys() const { return m_SortKeys; }

 protected:
  // A click on the header with button 0 (left) sorts by that column.
  virtual void OnHeaderClick(int col, int button, bool ctrl);

  std::string m_strWidthsEntry;
  const std::string m_strSection = "ColumnWidths";

 private:
  void SortPass(int col, bool ascending);
  void FlipDirection(int col);

  QPointer<plat::ReportList> list_;
  std::vector<int> m_SortKeys;  // at most 64, in the order they became keys
  std::uint32_t m_Directions = 0;  // bit n: the next sort by column n ascends
};
