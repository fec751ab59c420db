// New curves from ranges: the row count, the checks of the parameter dialog
// and the curve made, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CurveBytes.h"
#include "CurveParams.h"
#include "TableEdit.h"

namespace {

std::string Stored(const CRebCurve& c) {
  plat::ArchiveWriter w;
  c.Serialize(w);
  return w.Bytes();
}

TEST(CurveParams, RowCountOfARange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    TableRange range;
    long long rows;
  } cases[] = {
      {{20, 50, 0.2f}, 151},
      {{20, 50, 1}, 31},
      {{20, 50, 5}, 7},
      {{20, 50, 30}, 2},       // a step equal to the span
      {{20, 20.4f, 0.2f}, 3},  // rounded, not cut: 3.999996 tenths count as 4
      {{20, 50, 0.7f}, 43},    // 0.69999999 counts as 7 tenths
      {{20, 50, 0.25f}, -1},   // no whole number of tenths: no count
      {{20, 50, 0.05f}, -1},   // half a tenth would count as one
      {{20, 50, 0.15f}, -1},
      {{20, 50, 1.5f}, 21},
      {{20, 20, 0}, 0},
      {{20, 50, 0.0005f}, 0},  // below 0.001: no rows
      {{20, 50, 0.04f}, -1},   // 0 tenths: no count
      {{0, 3e9f, 0.1f}, -1},   // more rows than a table may have
      {{0, 1e30f, 1}, -1},
      {{20, 50, nan}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RangeRowCount(c.range), c.rows) << c.range.min << ".." << c.range.max << " by " << c.range.step;
}

TEST(CurveParams, TheChecksInTheirOrder) {
  const std::string strength = "强度换算表的数据不合理！", angle = "角度修正表的数据不合理！",
                    face = "测试面修正表的数据不合理！", pumping = "泵送修正表的数据不合理！";
  struct Case {
    const char* name;
    void (*change)(CurveParams&);
    std::string message;
  } cases[] = {
      {"defaults", [](CurveParams&) {}, ""},
      {"no carbonation column", [](CurveParams& p) { p.carbonationColumns = 0; }, strength},
      {"negative carbonation columns", [](CurveParams& p) { p.carbonationColumns = -2; }, strength},
      {"19 carbonation columns", [](CurveParams& p) { p.carbonationColumns = 19; }, ""},
      {"20 carbonation columns", [](CurveParams& p) { p.carbonationColumns = 20; }, strength},
      {"strength max below min", [](CurveParams& p) { p.strength = {50, 20, 1}; }, strength},
      {"angle min below 0", [](CurveParams& p) { p.angle.min = -1; }, angle},
      {"angle step past the span", [](CurveParams& p) { p.angle.step = 31; }, angle},
      {"face step below 0", [](CurveParams& p) { p.face.step = -1; }, face},
      {"pumping max not a number", [](CurveParams& p) { p.pumping.max = std::numeric_limits<float>::quiet_NaN(); }, pumping},
      {"strength before angle", [](CurveParams& p) { p.angle.min = -1, p.strength.min = -1; }, strength},
      {"step equal to the span", [](CurveParams& p) { p.face.step = 30; }, ""},
      {"step 0 with min equal to max", [](CurveParams& p) { p.pumping = {20, 20, 0}; }, ""},
      {"formula: strength 0, 0, 0", [](CurveParams& p) { p.useFormula = 1, p.strength = {}; }, ""},
      // a table curve without two strength rows has nothing to convert by
      {"strength step 0", [](CurveParams& p) { p.strength.step = 0; }, strength},
      {"strength 0, 0, 0 with tables", [](CurveParams& p) { p.strength = {}; }, strength},
      {"strength step below 0.001", [](CurveParams& p) { p.strength.step = 0.0005f; }, strength},
      {"two strength rows", [](CurveParams& p) { p.strength = {20, 20.1f, 0.1f}; }, ""},
      // a step that counts as 0 tenths would divide by zero
      {"step 0.04", [](CurveParams& p) { p.angle.step = 0.04f; }, angle},
      // steps and ends that are no whole number of tenths would make keys the
      // cells cannot show, or count rows by a step the keys do not follow
      {"step 0.24", [](CurveParams& p) { p.strength.step = 0.24f; }, strength},
      {"step 0.25", [](CurveParams& p) { p.strength.step = 0.25f; }, strength},
      {"step 0.05", [](CurveParams& p) { p.strength.step = 0.05f; }, strength},
      {"step 0.15", [](CurveParams& p) { p.face.step = 0.15f; }, face},
      {"min 20.05", [](CurveParams& p) { p.pumping.min = 20.05f; }, pumping},
      {"max 49.95", [](CurveParams& p) { p.angle.max = 49.95f; }, angle},
      {"step 0.7 typed", [](CurveParams& p) { p.strength.step = 0.7f; }, ""},
      {"too many rows", [](CurveParams& p) { p.pumping = {0, 2e7f, 0.1f}; }, pumping},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveParams p = NewCurveParams();
    c.change(p);
    EXPECT_EQ(CheckCurveParams(p), c.message);
  }
  // The parameters of a curve shown: its tables are not built again, so only
  // the four range tests and the carbonation column count apply.
  CurveParams shown = NewCurveParams();
  shown.viewOnly = 1;
  shown.angle.step = 0.04f;
  shown.carbonationColumns = 25;
  EXPECT_EQ(CheckCurveParams(shown), "");
  shown.carbonationColumns = 0;
  EXPECT_EQ(CheckCurveParams(shown), strength);
}

TEST(CurveParams, DefaultsMakeTheseBytes) {
  CRebCurve curve;
  CurveParams p = NewCurveParams();
  p.name = plat::G("测试曲线");
  MakeNewCurve(curve, p);

  using namespace curvebytes;
  Curve want;
  want.name = "测试曲线";
  want.tables[0] = {14, 20, 50, Carbonation(14), BlankRows(14, 151, 20, 0.2f)};
  want.tables[1] = {10, 20, 50, Angles(), BlankRows(10, 31, 20, 1)};
  want.tables[2] = {4, 20, 50, Faces(), BlankRows(4, 31, 20, 1)};
  want.tables[3] = {14, 20, 50, Carbonation(14), BlankRows(14, 7, 20, 5)};
  EXPECT_EQ(Stored(curve), FileBytes(want));
  EXPECT_EQ(want.tables[0].rows.back()[0], 50.0f);
  EXPECT_EQ(want.tables[3].rows.back()[0], 50.0f);
  EXPECT_EQ(curve.m_Strength.m_Step, 0.2f);
}

TEST(CurveParams, FormulaKeepsNoStrengthRows) {
  CRebCurve curve;
  curve.m_Regulation = 1;  // made after a regulation curve: the flag stays
  CurveParams p = NewCurveParams();
  p.useFormula = 1;
  p.strength = {};
  p.a = 0.025f, p.b = 2.0108f, p.c = -0.0358f;
  p.regionIndex = 2;
  p.carbonationColumns = 6;
  MakeNewCurve(curve, p);
  EXPECT_EQ(curve.m_UseFormula, 1);
  EXPECT_EQ(curve.m_A, 0.025f);
  EXPECT_EQ(curve.m_C, -0.0358f);
  EXPECT_EQ(curve.m_Regulation, 1);
  EXPECT_EQ(plat::GetField(curve.m_Region), plat::G("山东"));
  EXPECT_EQ(curve.m_Strength.m_Cols, 7);
  EXPECT_EQ(curve.m_Strength.m_Rows, 0);
  EXPECT_EQ(curve.m_Pumping.m_Cols, 7);
  EXPECT_EQ(curve.m_Pumping.m_Rows, 7);

  // Tables chosen again: the formula flag goes, A, B and C stay.
  p.useFormula = 0;
  p.a = 9;
  p.strength = {20, 50, 0.2f};
  MakeNewCurve(curve, p);
  EXPECT_EQ(curve.m_UseFormula, 0);
  EXPECT_EQ(curve.m_A, 0.025f);
  EXPECT_EQ(curve.m_Strength.m_Rows, 151);
}

TEST(CurveParams, ShownAndChangedWithoutTouchingTheTables) {
  CRebCurve curve;
  MakeNewCurve(curve, NewCurveParams());
  plat::SetField(curve.m_Region, plat::G("浙江"));  // none of the five
  curve.m_Angle.Row(3)[2] = 1.5f;
  const std::string tablesBefore = Stored(curve).substr(110);

  CurveParams p = ParamsOfCurve(curve);
  EXPECT_EQ(p.viewOnly, 1);
  EXPECT_EQ(p.regionIndex, 0);
  EXPECT_EQ(p.carbonationColumns, 13);
  EXPECT_EQ(p.strength.min, 20.0f);
  EXPECT_EQ(p.strength.max, 50.0f);
  EXPECT_EQ(p.strength.step, 0.2f);
  EXPECT_EQ(p.useFormula, 0);
  EXPECT_EQ(CheckCurveParams(p), "");

  p.name = plat::G("新名称");
  p.useFormula = 1;
  p.a = 1, p.b = 2, p.c = 3;
  ApplyCurveParams(curve, p);
  EXPECT_EQ(plat::GetField(curve.m_Name), plat::G("新名称"));
  EXPECT_EQ(plat::GetField(curve.m_Region), plat::G("全国"));
  EXPECT_EQ(curve.m_UseFormula, 1);
  EXPECT_EQ(curve.m_B, 2.0f);
  EXPECT_EQ(Stored(curve).substr(110), tablesBefore);
}

}  // namespace
