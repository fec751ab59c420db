// A strength curve described as readable JSON, from which the curve files
// shipped with the suite (and test fixtures) are made:
//   {"name": "全国规程", "region": "全国", "regulation": 1, "text": "...",
//    "formula": {"A": 0.025, "B": 2.0108, "C": -0.0358},   (optional: use-formula 1)
//    "strength": TABLE, "angle": TABLE, "face": TABLE, "pumping": TABLE}
// A TABLE holds "keys" (one per column, column 0 included) and either
//   "rows": [[x, v1, v2, ...], ...]                          explicit rows, or
//   "range": {"first": 20, "last": 60, "step": 0.2}           rows keyed first + i * step,
//     with "fill": "formula" to fill each cell with the formula's strength at
//     that row's rebound value and that column's carbonation depth (cells are 0 otherwise).
// "first" and "last" of a table default to the x of its first and last row.
// Texts are UTF-8 in the description and GBK in the curve.
#pragma once
#include <string>

#include "RebCurve.h"

// Replaces the curve by the description; throws DataFormatError on a bad one
// (InFile names the description).
void BuildCurveFromJson(CRebCurve& curve, const std::string& json);
