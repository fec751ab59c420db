// What the two test-area grids share: the header row, the cell layout and
// the pane that holds a grid.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "HTRecords.h"
#include "grid/GridCtrl.h"

namespace views {

// Row 0 of an area grid with `cols` columns: " 0", the reading numbers and
// the titles of the computed columns.
void SetAreaHeader(plat::GridCtrl& grid, int cols);
// The layout of the cells of an area row.
void SetAreaRowFormat(plat::GridCtrl& grid, int row, int cols);
// Columns 17 to 22 of an area row: the depth, the mean rebound, the two
// corrections, the converted strength and the pumping correction.
void SetComputedCells(plat::GridCtrl& grid, int row, const TestAreaData& area, float limit, float low, float high);
// What a depth takes wherever it is entered (the grid's depth cells, the
// input dialog): "--" (not measured) or a number from 0 to `limit`, the
// deepest depth the component keeps.
plat::GridInput DepthInput(float limit);
// The depth stored for a text that DepthInput takes: -1 for "--", else the
// number to the half millimetre, as the calculation takes it.
float DepthOfText(const std::string& text);
// Sizes the grid to rows x cols with the fixed row and column; false (after
// the standard message) when the cells could not be had.
bool SizeAreaGrid(plat::GridCtrl& grid, int rows, int cols);

// A pane that a grid fills; its context menu goes to a handler.
class GridPane : public QWidget {
 public:
  GridPane();
  void SetGrid(plat::GridCtrl* grid);
  std::function<void(const QPoint& globalPos)> onContextMenu;

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
};

}  // namespace views
