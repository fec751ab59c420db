// The cells of a GridCtrl: every cell of the grid, fixed ones included, with
// its text, layout, colours and state. The fixed row and column are shown by
// the table's headers; the model's rows and columns are the other cells.
#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <vector>

namespace plat {

class GridCtrl;

struct GridCell {
  QString text;
  unsigned format = 0;
  unsigned state = 0;
  QColor bk;  // invalid: the grid's default
  QColor fg;
};

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(GridCtrl* grid);

  // Sizes of the whole grid. Both keep the cells that remain; false when the
  // cells could not be allocated (nothing changed then).
  bool SetSize(int rows, int cols);
  // 0 or 1 each: the first row and the first column become the headers.
  bool SetFixed(int rows, int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  bool Valid(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

  const GridCell* Cell(int row, int col) const { return Valid(row, col) ? &cells_[row][col] : nullptr; }
  // Each setter tells the views only when the value changed.
  void SetText(int row, int col, const QString& text);
  void SetFormat(int row, int col, unsigned format);
  void SetState(int row, int col, unsigned state);
  void SetBk(int row, int col, const QColor& c);
  void SetFg(int row, int col, const QColor& c);

  // Grid cell <-> model index (fixed cells have none).
  QModelIndex IndexOf(int row, int col) const;
  int RowOf(const QModelIndex& i) const { return i.row() + fixedRows_; }
  int ColOf(const QModelIndex& i) const { return i.column() + fixedCols_; }

  void SetEditable(bool on);
  bool Editable() const { return editable_; }
  void SetDragDrop(bool on) { dragDrop_ = on; }
  bool DragDrop() const { return dragDrop_; }
  void SetTitleTips(bool on) { titleTips_ = on; }
  // Editable, not fixed and not read-only.
  bool CellEditable(int row, int col) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

 private:
  void Changed(int row, int col);
  QVariant CellData(const GridCell& c, int role) const;

  GridCtrl* grid_;
  int rows_ = 0, cols_ = 0, fixedRows_ = 0, fixedCols_ = 0;
  std::vector<std::vector<GridCell>> cells_;
  bool editable_ = true;
  bool dragDrop_ = false;
  bool titleTips_ = true;
};

}  // namespace plat
