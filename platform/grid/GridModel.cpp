/*
 * Keeps the cells of a grid in one table numbered over the whole grid and serves them to Qt views,
 * which number only the cells outside the fixed row and column. IndexOf, RowOf and ColOf translate
 * between the two numberings, while headerData reads the fixed cells from the same table. The cell
 * setters end in Changed, which picks the header or the body signal. Dragged cells leave as
 * tab-separated lines, and a drop is handed to the GridCtrl instead of being written into the
 * table here.
 */
#include "grid/GridModel.h"

#include <QMimeData>
#include <algorithm>
#include <climits>
#include <new>

#include "grid/GridCtrl.h"

namespace plat {
namespace {

constexpr unsigned kDefaultFormat = gridfmt::Left | gridfmt::VCenter | gridfmt::SingleLine | gridfmt::EndEllipsis;
constexpr unsigned kFixedFormat = gridfmt::Center | gridfmt::VCenter | gridfmt::SingleLine | gridfmt::EndEllipsis;

// Left is 0 and cannot be tested as a bit: it is what remains when neither Center nor Right is
// set. Right wins when both are set, and a format without VCenter puts the text at the top.
Qt::Alignment AlignmentOf(unsigned f) {
  Qt::Alignment a = Qt::AlignLeft;
  if (f & gridfmt::Center) a = Qt::AlignHCenter;
  if (f & gridfmt::Right) a = Qt::AlignRight;
  return a | ((f & gridfmt::VCenter) ? Qt::AlignVCenter : Qt::AlignTop);
}

GridCell NewCell(bool fixed) {
  GridCell c;
  c.format = fixed ? kFixedFormat : kDefaultFormat;
  return c;
}

}  // namespace

GridModel::GridModel(GridCtrl* grid) : QAbstractTableModel(grid), grid_(grid) {}

bool GridModel::SetSize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  if (rows == rows_ && cols == cols_) return true;
  // Builds the cells of `nrows` x `ncols` from the present ones.
  auto resized = [this](int nrows, int ncols) {
    std::vector<std::vector<GridCell>> cells(cells_.begin(), cells_.begin() + std::min<size_t>(cells_.size(), nrows));
    cells.resize(nrows);
    for (int r = 0; r < nrows; ++r) {
      auto& row = cells[r];
      const int had = static_cast<int>(row.size());
      row.resize(std::min(had, ncols));
      row.reserve(ncols);
      // Only the cells beyond the old width are new; they get the format of their place, centred
      // in a fixed row or column.
      for (int c = had; c < ncols; ++c) row.push_back(NewCell(r < fixedRows_ || c < fixedCols_));
    }
    return cells;
  };
  // Both tables are built before a view is told anything, so running out of memory leaves the grid
  // as it was. colsChanged has the old rows with the new columns: it is the table in force between
  // the column change and the row change.
  std::vector<std::vector<GridCell>> colsChanged, all;
  try {
    colsChanged = resized(rows_, cols);
    all = resized(rows, cols);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Columns first (over the present rows), then rows; each change is one
  // insertion or removal at the end, so that the views keep their state.
  const int bodyCols = std::max(cols - fixedCols_, 0), oldBodyCols = std::max(cols_ - fixedCols_, 0);
  // With one fixed row and column, going from 3 x 3 to 5 x 4 grows the body from 2 x 2 to 4 x 3:
  // column 2 is inserted first, then rows 2 to 3.
  if (bodyCols != oldBodyCols) {
    if (bodyCols > oldBodyCols) beginInsertColumns({}, oldBodyCols, bodyCols - 1);
    else beginRemoveColumns({}, bodyCols, oldBodyCols - 1);
    cells_ = std::move(colsChanged);
    cols_ = cols;
    if (bodyCols > oldBodyCols) endInsertColumns();
    else endRemoveColumns();
  }
  // Needed when the body width does not change: going from 0 to 1 column with a fixed column
  // leaves the body at 0 columns, yet the grid is one wider.
  cols_ = cols;
  const int bodyRows = std::max(rows - fixedRows_, 0), oldBodyRows = std::max(rows_ - fixedRows_, 0);
  if (bodyRows > oldBodyRows) beginInsertRows({}, oldBodyRows, bodyRows - 1);
  else if (bodyRows < oldBodyRows) beginRemoveRows({}, bodyRows, oldBodyRows - 1);
  cells_ = std::move(all);
  rows_ = rows;
  if (bodyRows > oldBodyRows) endInsertRows();
  else if (bodyRows < oldBodyRows) endRemoveRows();
  return true;
}

bool GridModel::SetFixed(int rows, int cols) {
  rows = std::clamp(rows, 0, 1);
  cols = std::clamp(cols, 0, 1);
  if (rows == fixedRows_ && cols == fixedCols_) return true;
  // A moved border shifts the indexes of the body cells, so the views get a full reset and lose
  // their selection and current cell. The cells stay in the table with the formats they have.
  beginResetModel();
  fixedRows_ = rows;
  fixedCols_ = cols;
  endResetModel();
  return true;
}

// With one fixed row and column, grid cell (3, 2) is index (2, 1).
QModelIndex GridModel::IndexOf(int row, int col) const {
  if (!Valid(row, col) || row < fixedRows_ || col < fixedCols_) return {};
  return index(row - fixedRows_, col - fixedCols_);
}

// The corner cell, fixed both ways, matches neither header branch and has no index, so no signal
// is sent for it.
void GridModel::Changed(int row, int col) {
  if (row < fixedRows_ && col >= fixedCols_) {
    emit headerDataChanged(Qt::Horizontal, col - fixedCols_, col - fixedCols_);
  } else if (col < fixedCols_ && row >= fixedRows_) {
    emit headerDataChanged(Qt::Vertical, row - fixedRows_, row - fixedRows_);
  } else if (QModelIndex i = IndexOf(row, col); i.isValid()) {
    emit dataChanged(i, i);
  }
}

void GridModel::SetText(int row, int col, const QString& text) {
  if (!Valid(row, col) || cells_[row][col].text == text) return;
  cells_[row][col].text = text;
  Changed(row, col);
}

void GridModel::SetFormat(int row, int col, unsigned format) {
  if (!Valid(row, col) || cells_[row][col].format == format) return;
  cells_[row][col].format = format;
  Changed(row, col);
}

void GridModel::SetState(int row, int col, unsigned state) {
  if (!Valid(row, col) || cells_[row][col].state == state) return;
  cells_[row][col].state = state;
  Changed(row, col);
}

void GridModel::SetBk(int row, int col, const QColor& c) {
  if (!Valid(row, col) || cells_[row][col].bk == c) return;
  cells_[row][col].bk = c;
  Changed(row, col);
}

void GridModel::SetFg(int row, int col, const QColor& c) {
  if (!Valid(row, col) || cells_[row][col].fg == c) return;
  cells_[row][col].fg = c;
  Changed(row, col);
}

void GridModel::SetEditable(bool on) {
  if (editable_ == on) return;
  editable_ = on;
  // Views learn through flags() whether a cell can be edited, so the whole body is reported as
  // changed.
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Valid has to come before the lookup in cells_: dropMimeData passes -1, -1 for a drop that hit no
// cell.
bool GridModel::CellEditable(int row, int col) const {
  return editable_ && Valid(row, col) && row >= fixedRows_ && col >= fixedCols_ &&
         !(cells_[row][col].state & gridstate::ReadOnly);
}

// Cells have no children, hence 0 for a valid parent. An empty grid with a fixed row would give 0
// - 1, so the count is held at 0.
int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(rows_ - fixedRows_, 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(cols_ - fixedCols_, 0);
}

QVariant GridModel::CellData(const GridCell& c, int role) const {
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return c.text;
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(c.format));
    case Qt::BackgroundRole: return c.bk.isValid() ? QVariant(c.bk) : QVariant();
    case Qt::ForegroundRole: return c.fg.isValid() ? QVariant(c.fg) : QVariant();
    case Qt::ToolTipRole: return titleTips_ && !c.text.isEmpty() ? QVariant(c.text) : QVariant();
    default: return {};
  }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const GridCell* c = Cell(RowOf(index), ColOf(index));
  return c ? CellData(*c, role) : QVariant();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const GridCell* c = orientation == Qt::Horizontal
                          ? (fixedRows_ > 0 ? Cell(0, section + fixedCols_) : nullptr)
                          : (fixedCols_ > 0 ? Cell(section + fixedRows_, 0) : nullptr);
  if (!c) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
  if (role == Qt::ToolTipRole) return {};
  return CellData(*c, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  // Qt reports a drop between cells against the invalid root index, so that index must accept
  // drops too.
  if (!index.isValid()) return dragDrop_ && editable_ ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int row = RowOf(index), col = ColOf(index);
  if (CellEditable(row, col)) f |= Qt::ItemIsEditable;
  if (dragDrop_) {
    f |= Qt::ItemIsDragEnabled;
    if (CellEditable(row, col)) f |= Qt::ItemIsDropEnabled;
  }
  return f;
}

QStringList GridModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* GridModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) return nullptr;
  // The text covers the rectangle around the dragged cells, including cells in it that were not
  // dragged: (1, 1) and (2, 3) give two lines of three texts.
  int r1 = INT_MAX, c1 = INT_MAX, r2 = -1, c2 = -1;
  for (const QModelIndex& i : indexes) {
    r1 = std::min(r1, RowOf(i));
    r2 = std::max(r2, RowOf(i));
    c1 = std::min(c1, ColOf(i));
    c2 = std::max(c2, ColOf(i));
  }
  QStringList lines;
  for (int r = r1; r <= r2; ++r) {
    QStringList cells;
    for (int c = c1; c <= c2; ++c) cells << Cell(r, c)->text;
    lines << cells.join('\t');
  }
  auto* m = new QMimeData;
  m->setText(lines.join('\n'));
  return m;
}

bool GridModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int column, const QModelIndex& parent) {
  if (!data || !data->hasText()) return false;
  int r = -1, c = -1;
  // A valid parent is the cell dropped on; otherwise row and column name a place between cells, in
  // body numbers that still need the fixed row and column added.
  if (parent.isValid()) {
    r = RowOf(parent);
    c = ColOf(parent);
  } else if (row >= 0 && column >= 0) {
    r = row + fixedRows_;
    c = column + fixedCols_;
  }
  if (!CellEditable(r, c)) return false;
  grid_->PasteText(r, c, data->text());
  // The drop is an edit of the target cells: the source keeps its text.
  return false;
}

}  // namespace plat
