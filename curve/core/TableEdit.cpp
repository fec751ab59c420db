/*
 * Keeps a table's header, rows and keys in step while its shape changes. Every change of rows goes
 * through Reshape, which rebuilds the storage and copies the surviving rows; the caller then moves
 * m_Last if needed and lets Renumber rewrite the keys from the first changed row on. SetHeader
 * comes before BuildRows, because Reshape passes the present header on to Build.
 */
#include "TableEdit.h"

#include <algorithm>
#include <cstring>

namespace {

// Rebuilds `t` with `rows` rows: row r takes old row source(r) (or stays
// blank when source(r) is -1). Counts, first, last and step are kept.
// Everything that needs memory comes before the table changes.
template <class Source> void Reshape(CRebTable& t, int rows, Source source) {
  // A copy, since the old rows are still read after Build.
  const std::vector<float> old = t.Data();
  const int oldRows = t.m_Rows;
  const int cols = t.m_Cols;
  const float first = t.m_First, last = t.m_Last, step = t.m_Step;
  std::vector<float> keys = t.m_Keys;
  // Header slots missing up to the column count become 0.
  keys.resize(static_cast<std::size_t>(std::max(cols, 0)));
  t.Build(keys, rows, first, step);
  for (int r = 0; r < t.m_Rows; ++r) {
    const int from = source(r);
    float* row = t.Row(r);
    if (from >= 0 && from < oldRows)
      std::memcpy(row, old.data() + static_cast<std::size_t>(from) * cols, sizeof(float) * cols);
    else
      std::fill(row, row + cols, 0.0f);
  }
  // Build is not given the last value, so it is put back here; insert and delete adjust it
  // afterwards.
  t.m_First = first;
  t.m_Last = last;
  t.m_Step = step;
}

// Keys of rows `from` to the end: first + i * step.
void Renumber(CRebTable& t, int from) {
  for (int r = std::max(from, 0); r < t.m_Rows; ++r) t.Row(r)[0] = RowKey(t.m_First, t.m_Step, r);
}

// With keys 20, 21, 22 and at = 1, the new rows take old rows 0, none, 1, 2. Renumbering makes the
// keys 20, 21, 22, 23, so the blank row has key 21, and the last value grows by one step.
void InsertAt(CRebTable& t, int at) {
  if (t.m_Cols <= 0 || t.m_Rows >= kCurveTableMaxRows) return;
  Reshape(t, t.m_Rows + 1, [at](int r) { return r < at ? r : r == at ? -1 : r - 1; });
  t.m_Last = t.m_Last + t.m_Step;
  Renumber(t, at);
}

}  // namespace

CRebTable& TableOf(CRebCurve& curve, int index) {
  switch (index) {
    case 1: return curve.m_Angle;
    case 2: return curve.m_Face;
    case 3: return curve.m_Pumping;
    default: return curve.m_Strength;
  }
}

const CRebTable& TableOf(const CRebCurve& curve, int index) {
  // The cast only reuses the switch; the result is const again for the caller.
  return TableOf(const_cast<CRebCurve&>(curve), index);
}

const std::vector<float>& DefaultHeader(int table) {
  static const std::vector<float> carbonation = [] {
    std::vector<float> h{-1.0f};
    for (int i = 0; i <= 16; ++i) h.push_back(0.5f * static_cast<float>(i));
    return h;
  }();
  static const std::vector<float> angle{-1.0f, 90, 60, 45, 30, 0, -30, -45, -60, -90};
  static const std::vector<float> face{-1.0f, 0, 1, 2};
  switch (table) {
    case 1: return angle;
    case 2: return face;
    default: return carbonation;
  }
}

// Computed from the first key each time rather than from the row before, so rounding errors do not
// add up down the table.
float RowKey(float first, float step, int i) {
  return static_cast<float>(static_cast<long double>(first) + static_cast<long double>(step) * i);
}

void SetHeader(CRebTable& t, std::span<const float> defaults) {
  const std::size_t cols = static_cast<std::size_t>(std::max(t.m_Cols, 0));
  std::vector<float> keys(cols);
  const std::size_t given = std::min(cols, defaults.size());
  std::copy_n(defaults.begin(), given, keys.begin());
  // A carbonation header of 20 columns takes the 18 defaults, ending in 7.5 and 8.0, and goes on
  // with 8.5 and 9.0.
  const float tailStep = defaults.size() >= 2 ? defaults.back() - defaults[defaults.size() - 2] : 0.0f;
  for (std::size_t i = given; i < cols; ++i) keys[i] = (i > 0 ? keys[i - 1] : 0.0f) + tailStep;
  t.m_Keys = std::move(keys);
}

void BuildRows(CRebTable& t) {
  const int rows = std::max(t.m_Rows, 0);
  Reshape(t, rows, [](int) { return -1; });
  Renumber(t, 0);
}

void InsertRowBefore(CRebTable& t, int index) {
  if (index < 0 || index >= t.m_Rows) return;
  InsertAt(t, index);
}

void InsertRowAfter(CRebTable& t, int index) {
  if (index < 0 || index >= t.m_Rows) return;
  // Behind the last row this equals the row count, which appends.
  InsertAt(t, index + 1);
}

void DeleteRow(CRebTable& t, int index) {
  if (t.m_Rows <= 0 || index < 0 || index >= t.m_Rows) return;
  // Rows from the deleted one on take the old row one further down; after the last row is deleted,
  // Renumber finds nothing to do.
  Reshape(t, t.m_Rows - 1, [index](int r) { return r < index ? r : r + 1; });
  t.m_Last = t.m_Last - t.m_Step;
  Renumber(t, index);
}
