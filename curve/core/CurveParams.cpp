#include "CurveParams.h"

#include <algorithm>
#include <cmath>

#include "TableEdit.h"
#include "text/GbkText.h"

namespace {

// The four range tests of a group; a NaN fails every comparison.
bool RangeFits(const TableRange& r) {
  return r.min >= 0 && r.max >= r.min && r.max - r.min >= r.step && r.step >= 0;
}

// A whole number of tenths, as a float typed with one decimal is (0.7 is
// stored as 0.69999999); 0.05 and 0.15 are not.
bool WholeTenths(float v) {
  const double tenths = static_cast<double>(v) * 10.0;
  return std::fabs(tenths - std::nearbyint(tenths)) <= 1e-4 * std::max(1.0, std::fabs(tenths));
}

// The rows of the range can be counted, their keys are whole tenths (what
// the key cells show) and their last key stays within max.
bool RowsFit(const TableRange& r) {
  if (!WholeTenths(r.min) || !WholeTenths(r.max)) return false;
  const long long rows = RangeRowCount(r);
  if (rows < 0) return false;
  if (rows < 2) return true;
  // Float rounding of a step typed in tenths stays far below this margin;
  // a step that counts as fewer tenths than it holds does not.
  const long double last = static_cast<long double>(r.min) + static_cast<long double>(r.step) * (rows - 1);
  const long double margin = 1e-6L * (std::fabs(static_cast<long double>(r.max)) + 1.0L);
  return last <= static_cast<long double>(r.max) + margin;
}

int RegionIndexOf(const CRebCurve& curve) {
  const std::string region = plat::GetField(curve.m_Region);
  for (int i = 0; i < kRegionCount; ++i)
    if (region == kRegionNames[i]) return i;
  return 0;
}

void ApplyNameRegionFormula(CRebCurve& curve, const CurveParams& p) {
  if (p.useFormula == 1) {
    curve.m_UseFormula = 1;
    curve.m_A = p.a;
    curve.m_B = p.b;
    curve.m_C = p.c;
  } else {
    curve.m_UseFormula = 0;
  }
  plat::SetField(curve.m_Name, plat::GbkCut(p.name, kCurveNameBytes));
  const int region = p.regionIndex >= 0 && p.regionIndex < kRegionCount ? p.regionIndex : 0;
  plat::SetField(curve.m_Region, kRegionNames[region]);
}

void MakeTable(CRebTable& t, int index, const TableRange& r, int cols) {
  const long long rows = RangeRowCount(r);
  t.m_Cols = cols;
  t.m_Rows = rows > 0 ? static_cast<int>(rows) : 0;
  t.m_Step = r.step;
  t.m_First = r.min;
  t.m_Last = r.max;
  SetHeader(t, DefaultHeader(index));
  BuildRows(t);
}

}  // namespace

CurveParams NewCurveParams() {
  CurveParams p;
  p.angle = {20.0f, 50.0f, 1.0f};
  p.face = {20.0f, 50.0f, 1.0f};
  p.strength = {20.0f, 50.0f, 0.2f};
  p.pumping = {20.0f, 50.0f, 5.0f};
  p.carbonationColumns = 13;
  return p;
}

long long RangeRowCount(const TableRange& r) {
  if (!(r.step >= 0.001f)) return 0;
  const double span = (static_cast<double>(r.max) - static_cast<double>(r.min)) * 10.0;
  const double step = static_cast<double>(r.step) * 10.0;
  if (!std::isfinite(span) || !std::isfinite(step) || std::fabs(span) > 1e12) return -1;
  const long long spanTenths = std::llround(span);
  const long long stepTenths = std::llround(step);
  if (stepTenths == 0 || !WholeTenths(r.step)) return -1;
  const long long rows = 1 + spanTenths / stepTenths;
  return rows > kMaxRangeRows ? -1 : rows;
}

std::string CheckCurveParams(const CurveParams& p) {
  struct Group {
    const TableRange& range;
    const char* message;
  };
  const Group groups[] = {{p.strength, "强度换算表的数据不合理！"},
                          {p.angle, "角度修正表的数据不合理！"},
                          {p.face, "测试面修正表的数据不合理！"},
                          {p.pumping, "泵送修正表的数据不合理！"}};
  for (const Group& g : groups) {
    bool fits = RangeFits(g.range) && (p.viewOnly == 1 || RowsFit(g.range));
    if (&g.range == &p.strength) {
      fits = fits && p.carbonationColumns >= 1 && (p.viewOnly == 1 || p.carbonationColumns <= kMaxCarbonationColumns);
      // A table curve converts by interpolating between strength rows: it needs two.
      if (p.viewOnly != 1 && p.useFormula != 1) fits = fits && RangeRowCount(g.range) >= 2;
    }
    if (!fits) return g.message;
  }
  return {};
}

void MakeNewCurve(CRebCurve& curve, const CurveParams& p) {
  MakeTable(curve.m_Angle, 1, p.angle, 10);
  MakeTable(curve.m_Face, 2, p.face, 4);
  MakeTable(curve.m_Strength, 0, p.strength, p.carbonationColumns + 1);
  MakeTable(curve.m_Pumping, 3, p.pumping, p.carbonationColumns + 1);
  ApplyNameRegionFormula(curve, p);
}

CurveParams ParamsOfCurve(const CRebCurve& curve) {
  CurveParams p;
  auto range = [](const CRebTable& t) { return TableRange{t.m_First, t.m_Last, t.m_Step}; };
  p.angle = range(curve.m_Angle);
  p.face = range(curve.m_Face);
  p.pumping = range(curve.m_Pumping);
  p.strength = range(curve.m_Strength);
  p.carbonationColumns = curve.m_Strength.m_Cols - 1;
  p.name = plat::GetField(curve.m_Name);
  p.regionIndex = RegionIndexOf(curve);
  p.useFormula = curve.m_UseFormula != 0 ? 1 : 0;
  if (p.useFormula == 1) {
    p.a = curve.m_A;
    p.b = curve.m_B;
    p.c = curve.m_C;
  }
  p.viewOnly = 1;
  return p;
}

void ApplyCurveParams(CRebCurve& curve, const CurveParams& p) { ApplyNameRegionFormula(curve, p); }
