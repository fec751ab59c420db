// What the table views show (UTF-8): the header row, the cells and the focus
// text of the status bar; and what the cells of each table take.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "RebCurve.h"

// Header cell `col` of table `table` (0 strength, 1 angle, 2 face, 3 pumping):
// column 0 names the row keys; the other columns show their header value as
// "%.1f" (the strength table's last one behind "≥"), the face table's its
// face ("侧面", "表面", "底面").
std::string HeaderCellText(const CRebTable& t, int table, int col);
// A table value: "%.1f".
std::string CellText(float value);
// "当前焦点在强度换算表  第%d行" and the like, with row + 1; only the
// table ("当前焦点在强度换算表") when no row of it was touched (row < 0).
std::string FocusRowText(int table, int row);

// What the value cells of a table take: a number of at most one decimal (the
// cells show one, the curve text writes one) from min to max. A strength lies
// from 0 to the highest bound of any curve's range, a pumping correction as
// far either way; a rebound correction (angle, face) moves a rebound value by
// less than 100, the range of a reading.
struct CellInput {
  float min, max;
  std::string message;  // why a text is refused
};
CellInput CellInputOf(int table);

// A number as the tables show it: a plain decimal (sign, digits, at most one
// digit after the point, no exponent), -0 read as 0; nullopt for any other text.
std::optional<float> TableNumber(std::string_view text);
// The value a cell of `in` stores for `text`: TableNumber within in.min..in.max.
std::optional<float> CellValue(const CellInput& in, std::string_view text);
