// Cell and range references in A1 notation ("B13", "$A$1:$K$30"). Rows and
// columns count from 1, as the sheet's Cells(row, column) do.
#pragma once
#include <string>
#include <string_view>

namespace office::xlsx {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxCols = 16384;

struct CellRef {
  int row = 1;
  int col = 1;
  bool operator==(const CellRef&) const = default;
};

struct RangeRef {
  CellRef first;
  CellRef last;

  static RangeRef Cell(int row, int col) { return {{row, col}, {row, col}}; }
  // The whole sheet ("Cells").
  static RangeRef All() { return {{1, 1}, {kMaxRows, kMaxCols}}; }
  int Rows() const { return last.row - first.row + 1; }
  int Cols() const { return last.col - first.col + 1; }
  bool Contains(CellRef c) const {
    return c.row >= first.row && c.row <= last.row && c.col >= first.col && c.col <= last.col;
  }
  bool Intersects(const RangeRef& o) const {
    return first.row <= o.last.row && o.first.row <= last.row && first.col <= o.last.col &&
           o.first.col <= last.col;
  }
  bool Inside(const RangeRef& outer) const { return outer.Contains(first) && outer.Contains(last); }
  RangeRef Offset(int rows, int cols) const {
    return {{first.row + rows, first.col + cols}, {last.row + rows, last.col + cols}};
  }
  bool operator==(const RangeRef&) const = default;
};

// 1 -> "A", 27 -> "AA".
std::string ColumnName(int col);
// "B13".
std::string CellName(int row, int col);
inline std::string CellName(CellRef c) { return CellName(c.row, c.col); }
// "A1:K30"; a single cell gives "A1".
std::string RangeName(const RangeRef& range);
// Appends "B13" to out (the sheet writer's inner loop).
void AppendCellName(std::string& out, int row, int col);

// "B13" or "$B$13". False for anything else, or a cell outside the sheet.
bool TryParseCell(std::string_view text, CellRef& out);
// "A1:K30", "A1", "$D$4:$F$4"; the corners may be given in any order.
bool TryParseRange(std::string_view text, RangeRef& out);
// The same, throwing OfficeError on a bad reference.
CellRef ParseCell(std::string_view text);
RangeRef ParseRange(std::string_view text);

}  // namespace office::xlsx
