// The parameters of a curve as the parameter dialog shows them: the range and
// step of each table, the number of carbonation columns, the name, region and
// formula. They make a new curve, and show and change the current one.
#pragma once
#include <string>

#include "RebCurve.h"

struct TableRange {
  float min = 0, max = 0, step = 0;
};

struct CurveParams {
  TableRange angle, face, pumping, strength;
  int carbonationColumns = 0;
  std::string name;      // GBK, at most kCurveNameBytes
  int regionIndex = 0;   // kRegionNames
  int useFormula = 0;    // 0 tables, 1 the formula A * R^B * 10^(C * d)
  float a = 0, b = 0, c = 0;
  int viewOnly = 0;      // 1: the parameters of the current curve, its tables fixed
};

inline constexpr int kCurveNameBytes = 19;
// A strength or pumping table holds at most this many carbonation columns
// (beside the key column, the most a curve table holds).
inline constexpr int kMaxCarbonationColumns = kCurveTableMaxColumns - 1;
// The most rows a table may have (the most a curve table holds).
inline constexpr long long kMaxRangeRows = kCurveTableMaxRows;

// What the dialog offers for a new curve: 20 to 50 in steps of 1 (angle and
// face), 0.2 (strength) and 5 (pumping), 13 carbonation columns, tables.
CurveParams NewCurveParams();

// Rows of a table made from a range: 0 for a step below 0.001, otherwise
// 1 + round((max - min) * 10) / round(step * 10) (integer division), or -1
// when the step is not a whole number of tenths (0.05, 0.15; a step typed
// with one decimal is one) or the count would pass kMaxRangeRows.
long long RangeRowCount(const TableRange& range);

// The message (UTF-8) of the first group that fails, in the order strength,
// angle, test face, pumping; empty when all pass. A group fails when min < 0,
// max < min, max - min < step or step < 0 (a value that is not a number
// fails), the strength group also with fewer than 1 carbonation column.
// Unless viewOnly (the tables are not built then), the strength group fails
// with more than kMaxCarbonationColumns, and, with tables chosen, with fewer
// than two rows (a step of 0 included); and a group fails when its rows
// cannot be counted (RangeRowCount -1), its minimum or maximum is not a whole
// number of tenths (the keys would be values their cells cannot show) or its
// last key would pass its max.
std::string CheckCurveParams(const CurveParams& p);

// Replaces the curve's tables by blank ones built from the ranges, and sets
// its name, region and (with the formula chosen) formula. The regulation flag
// and, with tables chosen, A, B and C stay as they were.
void MakeNewCurve(CRebCurve& curve, const CurveParams& p);

// The parameters of a curve, view-only.
CurveParams ParamsOfCurve(const CRebCurve& curve);
// Name, region and formula from the parameters; the tables stay as they are.
void ApplyCurveParams(CRebCurve& curve, const CurveParams& p);
