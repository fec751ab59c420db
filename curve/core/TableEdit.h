// The curve editor's operations on a table: the header from a list of default
// values, the rows built from first value and step, and blank rows inserted
// and removed while the keys stay first + i * step.
//
// Column count, row count, step and first are set before SetHeader and
// BuildRows. The row operations take indexes from 0 to row count - 1 (others
// change nothing). When memory for a header or a row cannot be had, they
// throw std::bad_alloc and the table stays as it was.
#pragma once
#include <span>
#include <vector>

#include "RebCurve.h"

// The tables of a curve by index: 0 strength conversion, 1 angle correction,
// 2 test-face correction, 3 pumping correction.
inline constexpr int kTableCount = 4;
CRebTable& TableOf(CRebCurve& curve, int index);
const CRebTable& TableOf(const CRebCurve& curve, int index);

// Default headers, slot 0 (the key column) -1.0:
//   carbonation (tables 0 and 3): 0.0 to 8.0 mm in steps of 0.5;
//   angle (table 1): 90, 60, 45, 30, 0, -30, -45, -60, -90;
//   face (table 2): 0, 1, 2.
const std::vector<float>& DefaultHeader(int table);

// The header becomes the first column-count values of `defaults`; columns
// past its end go on in the step of its last two values.
void SetHeader(CRebTable& table, std::span<const float> defaults);
// The rows become row-count blank rows keyed first + step * i.
void BuildRows(CRebTable& table);
// A blank row at `index`; it takes that row's key and the rows behind move
// to the next higher key. The last value grows by step. A table of
// kCurveTableMaxRows rows (the most a curve file holds) takes no more.
void InsertRowBefore(CRebTable& table, int index);
// A blank row behind `index`.
void InsertRowAfter(CRebTable& table, int index);
// Removes the row at `index`; the rows behind move to the next lower key.
// The last value shrinks by step.
void DeleteRow(CRebTable& table, int index);

// The key of row i: first + i * step, rounded once to float.
float RowKey(float first, float step, int i);
