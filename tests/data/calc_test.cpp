// Test areas into strengths, component estimates, correction and qualification.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "CalcFixtures.h"

namespace {

// LinearCurve whose cells also fall with the depth: R - d MPa.
CRebCurve DepthCurve(const std::string& name) {
  CRebCurve c = LinearCurve(name);
  // Column 0 of a row holds the rebound that the row stands for, so the depth is taken off from
  // column 1 on. At rebound 40 and depth 2 the table then gives 40 - 2 = 38.0, which makes a
  // capped depth visible in the result.
  for (int r = 0; r < 2; ++r)
    for (int col = 1; col < c.m_Strength.m_Cols; ++col) c.m_Strength.Row(r)[col] -= c.m_Strength.m_Keys[col];
  return c;
}

// Coefficients for A x R^B x 10^(C x d), rounded to one decimal. With R = 35 and d = 2, 0.025 x
// 35^2.0108 is about 31.8, and times 10^-0.0716 that gives 27.0. No table is built, since the
// formula replaces the strength lookup.
CRebCurve FormulaCurve() {
  CRebCurve c;
  c.m_UseFormula = 1;
  c.m_A = 0.025f;
  c.m_B = 2.0108f;
  c.m_C = -0.0358f;
  return c;
}

// Runs the whole-file calculation of `file` with `curve`.
void CalcAll(CRebCurve& curve, CHTFile& file) {
  // The curve works directly on the caller's file through this pointer. Strengths, statistics and
  // correction values land in `file`, so the tests read their results there, and the file has to
  // stay alive while the curve calculates.
  curve.SetFile(&file);
  curve.CalcAll();
}

}  // namespace

// Calls ConvertStrength without the statistics around it. The formula returns its plain value even
// under 10 MPa (5.8 at rebound 15), while the table answers with a marker such as 9.9 or 60.1. An
// unmeasured depth of -1 enters the formula as it is and raises the result: 31.8 x 10^0.0358 =
// 34.6. At 7 mm in version 3 the formula uses the full depth, but the table stops at 6 mm: 40 - 6
// = 34.0.
TEST(Conversion, FormulaAndTableCasesWithMarkersAndDepthCaps) {
  const struct {
    const char* what;
    bool formula;
    const char* curve;
    int version;
    float rebound, depth, expected;
  } cases[] = {
      {"formula", true, "", 3, 35.0f, 2.0f, 27.0f},
      {"formula, version 3 keeps 7 mm", true, "", 3, 35.0f, 7.0f, 17.9f},
      {"formula, version 2 caps at 6 mm", true, "", 2, 35.0f, 7.0f, 19.4f},
      {"formula, unmeasured depth", true, "", 3, 35.0f, -1.0f, 34.6f},
      {"formula, no markers", true, "", 3, 15.0f, 0.0f, 5.8f},
      {"table", false, "全国规程", 3, 40.0f, 2.0f, 38.0f},
      {"table, version 3 caps at 6 mm", false, "全国规程", 3, 40.0f, 7.0f, 34.0f},
      {"table, 8 mm for 浙江碎石", false, "浙江碎石", 2, 40.0f, 9.0f, 40.0f},  // capped to 8: no such column
      {"below the table", false, "全国规程", 3, 9.0f, 0.0f, 9.9f},
      {"above the table", false, "全国规程", 3, 100.5f, 0.0f, 60.1f},
      {"below, 安徽高强", false, "安徽高强", 3, 9.0f, 0.0f, 59.9f},
      {"above, 安徽高强", false, "安徽高强", 3, 100.5f, 0.0f, 90.1f},
  };
  for (const auto& c : cases) {
    CRebCurve curve = c.formula ? FormulaCurve() : DepthCurve(c.curve);
    CHTFile file = ProjectOf(c.formula ? "全国规程" : c.curve, {});
    CompData comp;
    // The depth cap follows the version code of the component, so the case's version is set there.
    comp.m_VersionCode = static_cast<std::int16_t>(c.version);
    curve.SetFile(&file);
    // ConvertStrength is called directly here, with no CalcComponent before it to select a
    // component, and the file holds none. The pointer is therefore set by hand.
    curve.m_Comp = &comp;
    EXPECT_FLOAT_EQ(curve.ConvertStrength(c.rebound, c.depth), c.expected) << c.what;
  }
}

TEST(Conversion, CarbonationCoefficient) {
  // The strength selects a band: at 1 mm, 39.95 MPa still gives 0.93 and 40.0 MPa gives 0.92.
  // Depths under 1 mm, and the -1 of an unmeasured one, give exactly 1.0 with no gradual change
  // towards the value at 1 mm.
  const struct {
    float strength, depth, expected;
  } cases[] = {
      {35.0f, 2.5f, 0.83f},  {19.95f, 1.0f, 0.95f}, {29.95f, 1.0f, 0.94f}, {39.95f, 1.0f, 0.93f},
      {40.0f, 1.0f, 0.92f},  {5.0f, 6.0f, 0.70f},   {35.0f, 0.9f, 1.0f},   {35.0f, -1.0f, 1.0f},
      {35.0f, 7.5f, 0.60f},  {35.0f, 1.7f, 0.881f}, {35.0f, 0.7f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CarbonationCoef(c.strength, c.depth), c.expected, 1e-5) << c.strength << " MPa, " << c.depth << " mm";
}

TEST(Conversion, RepresentativeDepthAndFillIn) {
  // Depths are first rounded to half millimetres, ties to the even half: 1.25 becomes 1.0 and 0.75
  // becomes 1.0. In the first case 1.2, 1.8 and 2.3 become 1.0, 2.0 and 2.5, whose mean 1.83
  // rounds to 2.0. A -1 is left out of the mean. In the version 2 cases a depth above the limit
  // turns into -1 and stays so: 7.5 and 1.0 average 4.25, which goes to the even half, 4.0.
  const struct {
    const char* what;
    const char* curve;
    const char* region;
    int version;
    std::vector<float> depths, expected;
    float rep;
  } cases[] = {
      {"narrow spread fills all", "全国规程", "全国", 3, {1.2f, 1.8f, 2.3f, -1}, {2, 2, 2, 2}, 2.0f},
      {"wide spread fills the missing", "全国规程", "全国", 3, {1.0f, 4.0f, -1}, {1, 4, 2.5f}, 2.5f},
      {"其他 never fills", "全国规程", "其他", 3, {1.0f, 4.0f, -1}, {1, 4, -1}, 2.5f},
      {"version 2: above 6 mm is missing", "全国规程", "全国", 2, {7.0f, 1.0f, 1.0f}, {-1, 1, 1}, 1.0f},
      {"version 3 keeps it", "全国规程", "全国", 3, {7.0f, 1.0f, 1.0f}, {7, 1, 1}, 3.0f},
      {"浙江碎石 keeps up to 8 mm", "浙江碎石", "全国", 2, {7.5f, 8.5f, 1.25f}, {7.5f, -1, 1.0f}, 4.0f},
      {"half millimetres", "全国规程", "全国", 2, {0.0f, 0.75f, 1.25f}, {0, 1, 1}, 0.5f},
  };
  for (const auto& c : cases) {
    std::vector<TestAreaData> areas;
    for (float d : c.depths) areas.push_back(AreaWithMean(30, d));
    CompData comp = CompOf(areas);
    comp.m_VersionCode = static_cast<std::int16_t>(c.version);
    CHTFile file = ProjectOf(c.curve, {comp});
    CRebCurve curve = LinearCurve(c.curve, c.region);
    curve.SetFile(&file);
    // One call yields both results: the depths used for the areas stay in the curve's
    // m_AreaDepths, and the representative depth is written to the component inside `file`. The
    // local `comp` was copied into the project and does not change.
    curve.CalcComponent(0);
    // Exact comparison works because multiples of 0.5 have exact float values.
    EXPECT_EQ(curve.m_AreaDepths, c.expected) << c.what;
    EXPECT_FLOAT_EQ(file.m_Components[0].m_Carbonation, c.rep) << c.what;
  }
}

TEST(Conversion, AreaStrengthByCurve) {
  // LinearCurve converts a rebound to the same number of MPa, so a difference between mean and
  // expected value comes from the rules of the named curve. 港口规程 applies the carbonation
  // coefficient and a further 0.86: 35 x 0.83 x 0.86 = 24.98, rounded to 25.0. For 水运规程, 35 x 0.83
  // = 29.05 goes to 29.0, and at 0.5 mm the coefficient is 1.0.
  const struct {
    const char* curve;
    float mean, depth, expected;
  } cases[] = {
      {"港口规程", 35.0f, 2.5f, 25.0f},  // 35 x 0.83 x 0.86
      {"水运规程", 35.0f, 2.5f, 29.0f},  // 35 x 0.83, half to even
      {"水运规程", 35.0f, 0.5f, 35.0f},
      {"山东普通", 12.0f, 0.0f, 13.2876f},  // not rounded
      {"青岛泵送", 55.0f, 0.0f, 53.163f},
      {"山东普通", 60.0f, 0.0f, 60.0f},
      {"山东高强", 55.0f, 0.0f, 55.0f},
      {"全国规程", 55.0f, 0.0f, 55.0f},
  };
  for (const auto& c : cases) {
    // Three equal areas keep the representative depth equal to the depth of the case.
    CHTFile file = ProjectOf(c.curve, {UniformComp(3, c.mean, c.depth)});
    CRebCurve curve = LinearCurve(c.curve);
    CalcAll(curve, file);
    // The tolerance is for the values with more than one decimal, such as 13.2876.
    EXPECT_NEAR(file.m_Components[0].m_Areas[0].m_AreaStrength, c.expected, 1e-4) << c.curve << " " << c.mean;
  }
}

TEST(Conversion, AngleFacePumpingAndOriginals) {
  CRebCurve curve = LinearCurve("全国规程");
  // Build takes the keys, the row count, the first rebound and the step, so the two rows stand at
  // 20 and 50. Rebound 30 is a third of the way: -6.0 + 3.0 / 3 = -5.0.
  curve.m_Angle.Build({-1, 90, 0}, 2, 20, 30);
  curve.m_Angle.Row(0)[1] = -6.0f;
  curve.m_Angle.Row(1)[1] = -3.0f;
  // The face table is read at the rebound already corrected for the angle, 30 - 5 = 25. With 2.5
  // at 20 and 0 at 50 that gives 2.5 x 25 / 30 = 2.08, rounded to 2.1. Reading it at 30 would give
  // 1.7 instead, so the order of the two corrections shows.
  curve.m_Face.Build({-1, 0, 1, 2}, 2, 20, 30);
  curve.m_Face.Row(0)[2] = 2.5f;
  // The pumping cells are all 4.5, so a correction of 4.5 or 0 shows only whether the depth of the
  // area allowed one.
  curve.m_Pumping.Build(CarbonationKeys(), 2, 10, 50);
  for (int r = 0; r < 2; ++r)
    for (int col = 1; col < 14; ++col) curve.m_Pumping.Row(r)[col] = 4.5f;

  CompData comp = CompOf({AreaWithMean(30.0f, 2.0f), AreaWithMean(30.0f, 2.5f)});
  comp.m_Angle = 90;
  comp.m_Face = 1;
  comp.m_Pumped = 1;
  // Fills m_OrigAreas from the current areas. The two changes below must come after it, or they
  // would be overwritten.
  comp.SaveOriginal();
  comp.m_OrigAreas[0] = AreaWithMean(40.0f, 1.0f);
  comp.m_OrigAreas[1].m_Carbonation = 0.5f;  // the same readings at another depth
  CHTFile file = ProjectOf("全国规程", {comp});
  CalcAll(curve, file);
  const TestAreaData& a = file.m_Components[0].m_Areas[0];
  EXPECT_FLOAT_EQ(a.m_MeanRebound, 30.0f);
  EXPECT_FLOAT_EQ(a.m_AngleCorrection, -5.0f);  // upward at 30
  EXPECT_FLOAT_EQ(a.m_FaceCorrection, 2.1f);    // top face at 25
  EXPECT_FLOAT_EQ(a.m_ConvertedStrength, 27.1f);
  EXPECT_FLOAT_EQ(a.m_PumpedCorrection, 4.5f);  // pumped, 2.0 mm
  EXPECT_FLOAT_EQ(a.m_AreaStrength, 31.6f);
  // 2.5 mm: no pumping correction
  const TestAreaData& b = file.m_Components[0].m_Areas[1];
  EXPECT_FLOAT_EQ(b.m_PumpedCorrection, 0.0f);
  // the original test areas are converted too, each with its own readings and depth
  const CompData& r = file.m_Components[0];
  EXPECT_FLOAT_EQ(r.m_OrigAreas[0].m_MeanRebound, 40.0f);
  EXPECT_FLOAT_EQ(r.m_OrigAreas[0].m_ConvertedStrength, 37.2f);  // 40 - 4.0 + 1.2
  // The cells of LinearCurve do not vary with the depth, so equal readings convert equally at 0.5
  // and 2.5 mm. Only the pumping correction tells the two areas apart: 4.5 for the original, 0 for
  // the current one.
  EXPECT_FLOAT_EQ(r.m_OrigAreas[1].m_ConvertedStrength, b.m_ConvertedStrength);
  EXPECT_FLOAT_EQ(r.m_OrigAreas[1].m_PumpedCorrection, 4.5f);
  EXPECT_FLOAT_EQ(r.m_Carbonation, 2.0f);  // from the current areas: 2.25, half to even
}

// Calculates a list of areas twice, once as the originals of component 0 and once as the current
// areas of component 1, and requires the same bits. No expected numbers are written down, so a
// change to the rules passes as long as both paths follow it.
TEST(Conversion, OriginalAreasConvertAsTheyWouldAsCurrentAreas) {
  // a curve whose every table depends on its key, so that any depth or reading shows
  CRebCurve curve = DepthCurve("全国规程");
  curve.m_Angle.Build({-1, 90, 0}, 2, 20, 30);
  curve.m_Angle.Row(0)[1] = -6.0f;
  curve.m_Angle.Row(1)[1] = -3.0f;
  curve.m_Face.Build({-1, 0, 1, 2}, 2, 20, 30);
  curve.m_Face.Row(0)[2] = 2.5f;
  curve.m_Pumping.Build(CarbonationKeys(), 2, 10, 50);
  for (int col = 1; col < 14; ++col) {
    // The correction changes with the depth column and with the rebound row. An original area
    // converted with the depth of its current neighbour would therefore show a different strength.
    curve.m_Pumping.Row(0)[col] = 5.0f - curve.m_Pumping.m_Keys[col];
    curve.m_Pumping.Row(1)[col] = 3.0f - curve.m_Pumping.m_Keys[col];
  }
  const float nan = NAN;
  const struct {
    const char* what;
    const char* region;
    int version;
    std::vector<float> current, original;  // depths; area i has the same readings in both lists
    int currentCount;                      // m_AreaCount (-1: all)
  } cases[] = {
      {"the same lists", "全国", 3, {1.0f, 2.0f, -1}, {1.0f, 2.0f, -1}, -1},
      {"the missing depth filled in differently", "全国", 3, {-1, 1.0f}, {-1, 3.0f}, -1},
      {"a narrow spread in one list only", "全国", 3, {1.0f, 1.5f, -1}, {1.0f, 4.5f, -1}, -1},
      {"no fill-in", "其他", 3, {-1, 1.0f}, {-1, 3.0f}, -1},
      {"depths not numbers", "全国", 3, {nan, 2.0f, 1.0f}, {nan, 2.0f, 1.0f}, -1},
      {"minus zero", "全国", 3, {-0.0f, 1.0f}, {0.0f, 1.0f}, -1},
      {"above the limit before version 3", "全国", 2, {7.0f, 1.0f, 1.0f}, {7.0f, 1.0f, 1.0f}, -1},
      {"more original areas", "全国", 3, {2.0f}, {2.0f, 2.0f, 0.5f}, -1},
      {"fewer areas counted than held", "全国", 3, {2.0f, 0.5f, 1.0f}, {2.0f, 0.5f, 1.0f}, 1},
  };
  // Compares the bits, because == calls two equal NaNs different and takes -0.0 and 0.0 for the
  // same value.
  auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (const auto& c : cases) {
    auto areas = [](const std::vector<float>& depths) {
      std::vector<TestAreaData> out;
      // The means differ by 2.3 from area to area, so results stored under the wrong index would
      // not match.
      for (size_t i = 0; i < depths.size(); ++i) out.push_back(AreaWithMean(30.0f + 2.3f * i, depths[i]));
      return out;
    };
    CompData comp = CompOf(areas(c.current));
    // The count may be smaller than the list: here one area counts while three are held.
    if (c.currentCount >= 0) comp.m_AreaCount = static_cast<std::int16_t>(c.currentCount);
    comp.m_VersionCode = static_cast<std::int16_t>(c.version);
    comp.m_Angle = 90;
    comp.m_Face = 1;
    comp.m_Pumped = 1;
    comp.m_OrigAreas = areas(c.original);
    comp.m_OrigAreaCount = static_cast<std::int16_t>(c.original.size());
    comp.m_HasOriginal = 1;
    // the original areas made the current ones of a component without originals
    CompData alone = comp;
    // The list, its count and the flag are changed together. A leftover m_HasOriginal would bring
    // the original areas into the reference component too.
    alone.m_Areas = comp.m_OrigAreas;
    alone.m_AreaCount = comp.m_OrigAreaCount;
    alone.m_HasOriginal = 0;
    CHTFile file = ProjectOf("全国规程", {comp, alone});
    // One curve object serves all the cases, so the region has to be set again for each of them.
    plat::SetFieldUtf8(curve.m_Region, c.region);
    curve.SetFile(&file);
    curve.CalcComponent(1);
    // CalcComponent overwrites m_AreaDepths, so the depths of component 1 are copied before
    // component 0 is calculated.
    const std::vector<float> aloneDepths = curve.m_AreaDepths;
    curve.CalcComponent(0);
    // After a component with originals, m_AreaDepths describes the original areas, not the current
    // ones. With one current and three original areas it must hold three depths. The assertion
    // also protects the indexing in the loop below.
    ASSERT_EQ(curve.m_AreaDepths.size(), aloneDepths.size()) << c.what;
    for (size_t i = 0; i < aloneDepths.size(); ++i) EXPECT_TRUE(same(curve.m_AreaDepths[i], aloneDepths[i])) << c.what;
    for (size_t i = 0; i < c.original.size(); ++i) {
      const TestAreaData& o = file.m_Components[0].m_OrigAreas[i];
      const TestAreaData& a = file.m_Components[1].m_Areas[i];
      EXPECT_TRUE(same(o.m_MeanRebound, a.m_MeanRebound) && same(o.m_AngleCorrection, a.m_AngleCorrection) &&
                  same(o.m_FaceCorrection, a.m_FaceCorrection) && same(o.m_ConvertedStrength, a.m_ConvertedStrength) &&
                  same(o.m_PumpedCorrection, a.m_PumpedCorrection) && same(o.m_AreaStrength, a.m_AreaStrength))
          << c.what << ", area " << i << ": " << o.m_AreaStrength << " against " << a.m_AreaStrength;
    }
  }
}

// Compares RoundedMeanRebound with a plain sort that drops the three lowest and three highest of
// 16 readings and averages the ten left, at indexes 3 to 12.
TEST(Conversion, MeanReboundOfReadingsInAnyOrder) {
  std::int16_t readings[16];
  unsigned seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::vector<int> sorted(16);
    for (int i = 0; i < 16; ++i) {
      // A fixed seed and wrapping unsigned arithmetic make the readings the same in every run.
      seed = seed * 1103515245u + 12345u;
      // The first 100 rounds draw from 0 to 7, which forces duplicates among 16 readings. The
      // later ones spread over 0 to 59.
      readings[i] = static_cast<std::int16_t>((seed >> 16) % (round < 100 ? 8 : 60));
      sorted[i] = readings[i];
    }
    std::sort(sorted.begin(), sorted.end());
    int sum = 0;
    for (int i = 3; i <= 12; ++i) sum += sorted[i];
    const std::int16_t before = readings[0];
    EXPECT_FLOAT_EQ(RoundedMeanRebound(readings), static_cast<float>(sum) / 10.0f);
    EXPECT_EQ(readings[0], before);  // the record keeps its order
    int copy[16];
    std::copy(readings, readings + 16, copy);
    SortInts(copy, 16);
    EXPECT_TRUE(std::equal(copy, copy + 16, sorted.begin()));
  }
}

TEST(Components, EstimateRulesByCurve) {
  // Where the statistical rule applies, the estimate is mean - 1.645 x sd: 30 - 3.29 = 26.7. Nine
  // areas fall back to the minimum. The low limit is tested on the rounded minimum, so 9.94 gives
  // the marker 9.9 while 9.96 counts as 10.0 and passes. Other curves have their own low limit, as
  // 12.0 gives 12.9 for 浙江碎石, or fall back to the minimum when the maximum is too high, as 60.5
  // does for 福建碎石.
  const struct {
    const char* curve;
    int n;
    float mean, sd, min, max;
    int above90;  // test areas converted above 90 MPa
    float expected;
  } cases[] = {
      {"全国规程", 10, 25.0f, 0.0f, 25.0f, 25.0f, 0, 25.0f},
      {"全国规程", 10, 30.0f, 2.0f, 20.0f, 33.0f, 0, 26.7f},
      {"全国规程", 9, 30.0f, 2.0f, 27.04f, 33.0f, 0, 27.0f},
      {"全国规程", 10, 30.0f, 2.0f, 9.94f, 33.0f, 0, 9.9f},
      {"我的曲线", 10, 30.0f, 2.0f, 9.94f, 33.0f, 0, 9.9f},
      {"全国泵送", 10, 30.0f, 2.0f, 9.96f, 33.0f, 0, 26.7f},  // the minimum rounds to 10.0
      {"港口规程", 10, 30.0f, 2.0f, 20.0f, 33.0f, 0, 0.0f},
      {"铁路规程", 10, 30.0f, 2.0f, 27.0f, 33.0f, 0, 27.0f},
      {"山东普通", 10, 30.0f, 2.0f, 5.0f, 33.0f, 0, 26.7f},
      {"青岛高强", 9, 30.0f, 2.0f, 5.0f, 33.0f, 0, 5.0f},
      {"浙江碎石", 10, 30.0f, 2.0f, 12.0f, 33.0f, 0, 12.9f},
      {"浙江碎石", 10, 30.0f, 2.0f, 13.0f, 33.0f, 0, 26.7f},
      {"云南规程", 10, 30.0f, 2.0f, 14.0f, 33.0f, 0, 14.9f},
      {"云南规程", 9, 30.0f, 2.0f, 15.0f, 33.0f, 0, 15.0f},
      {"福建卵石", 10, 30.0f, 2.0f, 20.0f, 60.0f, 0, 26.7f},
      {"福建碎石", 10, 30.0f, 2.0f, 20.0f, 60.5f, 0, 20.0f},
      {"福建泵送", 9, 30.0f, 2.0f, 20.0f, 33.0f, 0, 20.0f},
      {"贵州泵送", 10, 30.0f, 2.0f, 9.0f, 33.0f, 0, 9.9f},
      {"贵州规程", 10, 30.0f, 2.0f, 20.0f, 50.5f, 0, 20.0f},
      {"贵州规程", 10, 30.0f, 2.0f, 20.0f, 50.0f, 0, 26.7f},
      {"安徽普通", 10, 95.0f, 2.0f, 92.0f, 98.0f, 10, 90.1f},
      {"安徽高强", 10, 80.0f, 2.0f, 70.0f, 95.0f, 1, 70.0f},
      {"安徽高强", 10, 80.0f, 2.0f, 70.0f, 85.0f, 0, 76.7f},
      {"安徽普通", 9, 30.0f, 2.0f, 20.0f, 33.0f, 0, 20.0f},
      {"安徽普通", 10, 30.0f, 2.0f, 9.0f, 33.0f, 0, 9.9f},
  };
  for (const auto& c : cases) {
    CompData comp = UniformComp(c.n, 30);
    // The number of areas above 90 MPa is not an argument of ComponentEstimate; it comes from the
    // converted strengths in the component. Ten of ten give 90.1 for 安徽普通, and a single one makes
    // 安徽高强 use the minimum 70.0.
    for (int i = 0; i < c.n; ++i) comp.m_Areas[i].m_ConvertedStrength = i < c.above90 ? 95.0f : 50.0f;
    CRebCurve curve = LinearCurve(c.curve);
    curve.m_Comp = &comp;
    EXPECT_FLOAT_EQ(curve.ComponentEstimate(c.n, c.mean, c.sd, c.min, c.max), c.expected)
        << c.curve << " n " << c.n << " min " << c.min;
  }
}

TEST(Components, StatisticsWithGrubbsAndTheRangeCheck) {
  // ten areas of 25.0: the estimate is 25.0; with nine the minimum
  for (int n : {10, 9}) {
    CHTFile file = ProjectOf("全国规程", {UniformComp(n, 25.0f)});
    CRebCurve curve = LinearCurve("全国规程");
    CalcAll(curve, file);
    const CompData& c = file.m_Components[0];
    EXPECT_FLOAT_EQ(c.m_Mean, 25.0f);
    EXPECT_FLOAT_EQ(c.m_Sd, 0.0f);
    EXPECT_FLOAT_EQ(c.m_Estimate, 25.0f);
  }
  // 山东普通 leaves the outlier 45.0 out of the statistics; the others keep it
  std::vector<TestAreaData> areas;
  // Without 45.0 the nine others sum to 283.5 and average 31.5; with it the sum is 328.5 and the
  // mean 32.85.
  for (float m : {30.0f, 30.5f, 31.0f, 31.0f, 31.5f, 32.0f, 32.0f, 32.5f, 33.0f, 45.0f}) areas.push_back(AreaWithMean(m));
  for (const char* name : {"山东普通", "全国规程"}) {
    CHTFile file = ProjectOf(name, {CompOf(areas)});
    CRebCurve curve = LinearCurve(name);
    CalcAll(curve, file);
    const bool grubbs = std::string(name) == "山东普通";
    EXPECT_FLOAT_EQ(file.m_Components[0].m_Mean, grubbs ? 31.5f : 32.8f) << name;  // 32.85, half to even
    EXPECT_FLOAT_EQ(file.m_Components[0].m_Min, 30.0f) << name;
  }
  // one area converted to the marker 9.9: estimate 9.9, mean and sd -1
  CHTFile file = ProjectOf("全国规程", {CompOf({AreaWithMean(9.0f), AreaWithMean(30.0f), AreaWithMean(31.0f)})});
  CRebCurve curve = LinearCurve("全国规程");
  CalcAll(curve, file);
  const CompData& c = file.m_Components[0];
  EXPECT_FLOAT_EQ(c.m_Min, 9.9f);
  EXPECT_FLOAT_EQ(c.m_Estimate, 9.9f);
  // -1 is an assigned marker and not a computed value, so it is compared exactly.
  EXPECT_EQ(c.m_Mean, -1.0f);
  EXPECT_EQ(c.m_Sd, -1.0f);
}

TEST(Components, CorrectionByCoresFactorOrAmount) {
  // areas 28.0 (core 30.0) and 29.0 (core 32.0), then 30.0 and 9.0 (the marker 9.9) without cores
  const struct {
    const char* what;
    const char* curve;
    int method, useAmount;
    bool cores;
    float headerFactor, headerAmount;
    float factor, amount, final29, final99;
    bool outOfRange;
  } cases[] = {
      {"amount curve", "全国普通", 1, 0, true, 1.0f, 0.0f, 1.0f, 2.5f, 31.5f, 12.4f, false},
      {"factor curve", "北京规程", 1, 0, true, 1.0f, 0.0f, 1.09f, 0.0f, 31.6f, 10.8f, false},
      {"factor curve, by amount", "北京规程", 1, 1, true, 1.0f, 0.0f, 1.0f, 2.5f, 31.5f, 12.4f, false},
      {"贵州泵送 corrects by amount", "贵州泵送", 2, 0, true, 1.3f, 0.0f, 1.3f, 2.5f, 31.5f, 12.4f, false},
      {"no cores: the header's factor", "全国规程", 1, 0, false, 1.2f, 0.7f, 1.2f, 0.7f, 34.8f, 11.9f, false},
      {"no cores: the header's amount", "全国普通", 1, 0, false, 1.2f, 1.5f, 1.2f, 1.5f, 30.5f, 11.4f, false},
      {"no correction", "全国规程", 0, 0, false, 1.2f, 0.7f, 1.0f, 0.0f, 29.0f, 9.9f, true},
  };
  for (const auto& c : cases) {
    // A core strength of 0 means that the area has no core.
    CompData comp = CompOf({AreaWithMean(28.0f, 0, c.cores ? 30.0f : 0), AreaWithMean(29.0f, 0, c.cores ? 32.0f : 0),
                            AreaWithMean(30.0f), AreaWithMean(9.0f)});
    CHTFile file = ProjectOf(c.curve, {comp});
    file.m_Header.m_CorrectionMethod = static_cast<std::int16_t>(c.method);
    file.m_Header.m_UseAmount = static_cast<std::int16_t>(c.useAmount);
    file.m_Header.m_CorrectionFactor = c.headerFactor;
    file.m_Header.m_CorrectionAmount = c.headerAmount;
    CRebCurve curve = LinearCurve(c.curve);
    CalcAll(curve, file);
    // The values used are written back to the header. Method 0 resets them to 1.0 and 0, whatever
    // the header held before.
    EXPECT_FLOAT_EQ(file.m_Header.m_CorrectionFactor, c.factor) << c.what;
    EXPECT_FLOAT_EQ(file.m_Header.m_CorrectionAmount, c.amount) << c.what;
    const CompData& r = file.m_Components[0];
    EXPECT_FLOAT_EQ(r.m_Areas[1].m_FinalStrength, c.final29) << c.what;
    EXPECT_FLOAT_EQ(r.m_Areas[3].m_FinalStrength, c.final99) << c.what;
    EXPECT_FLOAT_EQ(r.m_Min, c.final99) << c.what;
    EXPECT_EQ(r.m_Mean == -1.0f, c.outOfRange) << c.what;
  }
}

TEST(Components, WholeFileCalculationEqualsItsStepsOneAfterAnother) {
  // components with cores, a marker area, too few areas, Grubbs outliers and strengths above 90
  std::vector<CompData> comps;
  comps.push_back(CompOf({AreaWithMean(28.0f, 1.0f, 30.0f), AreaWithMean(29.0f, 2.0f, 32.0f), AreaWithMean(31.4f, -1)}));
  comps.push_back(CompOf({AreaWithMean(9.0f), AreaWithMean(33.3f, 0.5f), AreaWithMean(35.1f, 3.0f)}));
  comps.push_back(CompOf({AreaWithMean(40.0f), AreaWithMean(41.0f)}, 20));
  std::vector<TestAreaData> many;
  for (float m : {30.0f, 30.5f, 31.0f, 31.0f, 31.5f, 32.0f, 32.0f, 32.5f, 33.0f, 45.0f, 62.0f, 95.0f}) many.push_back(AreaWithMean(m, 1.5f));
  comps.push_back(CompOf(many, 25));
  comps.push_back(UniformComp(10, 92.0f));
  comps.push_back(UniformComp(6, 75.0f, 4.0f));
  comps[1].SaveOriginal();
  comps[1].m_OrigAreas[2] = AreaWithMean(36.2f, 1.0f);
  const char* curves[] = {"全国规程", "北京规程", "全国普通", "港口规程", "山东普通", "贵州泵送", "安徽高强", "水运规程"};
  // Serializing the file compares all that it saves at once, including fields no other check here
  // names.
  auto bytes = [](CHTFile& f) {
    plat::ArchiveWriter w;
    f.Serialize(w);
    return w.Bytes();
  };
  for (const char* name : curves)
    for (int method : {0, 1, 2})
      for (int useAmount : {0, 1}) {
        CHTFile whole = ProjectOf(name, comps);
        whole.m_Header.m_CorrectionMethod = static_cast<std::int16_t>(method);
        whole.m_Header.m_UseAmount = static_cast<std::int16_t>(useAmount);
        whole.m_Header.m_CorrectionFactor = 1.1f;
        whole.m_Header.m_CorrectionAmount = 1.5f;
        if (method == 2)  // no cores: the header's values stay
          for (CompData& c : whole.m_Components)
            for (TestAreaData& a : c.m_Areas) a.m_CoreStrength = 0;
        // Copied after the header and cores are prepared and before anything is calculated, so
        // both runs start from the same input.
        CHTFile steps = whole;
        CRebCurve a = LinearCurve(name);
        CalcAll(a, whole);

        // A second curve object, because the calculation leaves its component index and area
        // depths in the curve.
        CRebCurve b = LinearCurve(name);
        b.SetFile(&steps);
        CommonInfo& h = steps.m_Header;
        h.SetStrengthRange();
        // All components are converted before the correction is derived, since the factor and the
        // amount are taken from converted strengths next to core strengths.
        for (int k = 0; k < steps.CompCount(); ++k) b.CalcComponent(k);
        const int id = CurveIdOf(h.m_CurveName);
        const bool factorCurve = calc::RulesOf(id).FactorAllowed();
        // With a method set but no cores, neither branch runs and the factor and amount of the
        // header stay as entered. Only method 0 clears them.
        if (method > 0 && steps.CountCoreValues() > 0) {
          if (factorCurve && useAmount == 0) h.m_CorrectionFactor = b.CorrectionFactor();
          else h.m_CorrectionAmount = b.CorrectionAmount();
        } else if (method == 0) {
          h.m_CorrectionFactor = 1.0f;
          h.m_CorrectionAmount = 0;
        }
        // Applies what the header holds now, so it has to follow the choice above.
        for (int k = 0; k < steps.CompCount(); ++k) b.ApplyCorrection(k);
        // Has to run before the qualification, which reads the mean and deviation and rejects a
        // component whose values were set to -1.
        b.RangeCheck();
        b.QualifyComponents();

        EXPECT_EQ(bytes(whole), bytes(steps)) << name << ", method " << method << ", amount " << useAmount;
        // The index and the depths are working state of the curve, so they are compared apart from
        // the bytes of the file.
        EXPECT_EQ(a.m_CompIndex, b.m_CompIndex);
        EXPECT_EQ(a.m_AreaDepths, b.m_AreaDepths);
      }
}

TEST(Components, Qualification) {
  // For 港口规程 with 12 areas, mean - sd must reach the grade (33.9 - 4.0 = 29.9 fails for 30) and
  // the minimum may lie below it by margin x count factor. With four areas the mean must exceed
  // the grade by the whole margin and the minimum may lie half of it below; values exactly on both
  // limits pass. 全国规程 compares only the estimate with the grade.
  const struct {
    const char* curve;
    int areas, grade;
    float mean, sd, min, estimate;
    int expected;
  } cases[] = {
      {"港口规程", 12, 30, 36.0f, 4.0f, 26.0f, 0, 1},   // 26.0 >= 30 - 4.5 x 0.9
      {"港口规程", 12, 30, 36.0f, 4.0f, 25.9f, 0, 0},
      {"港口规程", 12, 30, 33.9f, 4.0f, 30.0f, 0, 0},   // mean - sd below the grade
      {"港口规程", 6, 45, 50.0f, 4.0f, 41.2f, 0, 1},    // 45 - 5.5 x 0.7 = 41.15
      {"港口规程", 6, 45, 50.0f, 4.0f, 41.1f, 0, 0},
      {"港口规程", 12, 22, 30.0f, 4.0f, 17.5f, 0, 1},   // 22 - 5.5 x 0.9 = 17.05
      {"港口规程", 12, 25, 30.0f, 4.0f, 20.9f, 0, 0},   // 25 - 4.5 x 0.9 = 20.95
      {"港口规程", 4, 20, 23.5f, 9.0f, 18.25f, 0, 1},   // mean >= 20 + 3.5, min >= 20 - 1.75
      {"港口规程", 4, 20, 23.4f, 9.0f, 18.25f, 0, 0},
      {"港口规程", 2, 20, 90.0f, 0.0f, 90.0f, 0, 0},    // too few test areas
      {"港口规程", 12, 30, -1.0f, -1.0f, 40.0f, 0, 0},  // out of range
      {"全国规程", 10, 30, 0, 0, 0, 30.0f, 1},
      {"全国规程", 10, 30, 0, 0, 0, 29.9f, 0},
  };
  for (const auto& c : cases) {
    CompData comp = UniformComp(c.areas, 30);
    comp.m_DesignGrade = static_cast<std::int16_t>(c.grade);
    comp.m_Mean = c.mean;
    comp.m_Sd = c.sd;
    comp.m_Min = c.min;
    comp.m_Estimate = c.estimate;
    // Starts as qualified, so an expected 0 must have been written by the calculation.
    comp.m_Qualified = 1;
    CHTFile file = ProjectOf(c.curve, {comp});
    CRebCurve curve = LinearCurve(c.curve);
    curve.SetFile(&file);
    // Runs this step alone on the statistics set above; CalcAll would replace them with values
    // from the readings.
    curve.QualifyComponents();
    EXPECT_EQ(file.m_Components[0].m_Qualified, c.expected) << c.curve << " " << c.areas << " " << c.mean;
  }
}

TEST(Components, HarbourMarginAndCountFactor) {
  // Both sides of the steps are listed: the margin changes after 20, at 25 and after 40, and the
  // count factor at 5, 10 and 20.
  const struct {
    int grade;
    float margin;
  } margins[] = {{0, 3.5f}, {20, 3.5f}, {21, 5.5f}, {24, 5.5f}, {25, 4.5f}, {40, 4.5f}, {41, 5.5f}, {60, 5.5f}};
  for (const auto& m : margins) EXPECT_EQ(HarbourGradeMargin(static_cast<std::int16_t>(m.grade)), m.margin) << m.grade;
  const struct {
    int count;
    float factor;
  } factors[] = {{0, 1.0f}, {4, 1.0f}, {5, 0.7f}, {9, 0.7f}, {10, 0.9f}, {19, 0.9f}, {20, 1.0f}, {300, 1.0f}};
  for (const auto& f : factors) EXPECT_EQ(HarbourCountFactor(static_cast<std::int16_t>(f.count)), f.factor) << f.count;
}

TEST(Rounding, DigitsAsIntegersAgreeWithPrintedDigits) {
  std::vector<float> values;
  // Neighbouring floats lie 2^-19 apart here, so this adds about 105,000 values.
  for (float v = 29.0f; v <= 29.2f; v = std::nextafter(v, 100.0f)) values.push_back(v);  // every float
  for (int i = 0; i <= 20000; ++i) {  // decimal ties at every place
    values.push_back(i / 1000.0f);
    values.push_back(i / 100.0f);
    // Eighths are exact in binary and give true ties, such as 0.125 to two decimals. Most decimal
    // fractions like 0.005 only come close to one.
    values.push_back(i / 8.0f);
  }
  // Covers signed zero, a denormal, carries into a new digit such as 99.95 to 100.0, values that
  // leave the 32-bit integer range once scaled by a power of ten, and input that is not finite.
  for (float v : {0.0f, -0.0f, 1e-40f, 99.95f, 9.96f, 1.6e6f, 1.6e7f, 2e9f, INFINITY, NAN}) values.push_back(v);
  for (float v : values)
    for (float s : {v, -v})
      for (int d = 0; d <= 2; ++d) {
        // The printed-digits version is the reference that the faster one must match at 0, 1 and 2
        // decimals.
        const float fast = RoundDecimal(s, d), printed = RoundOnPrintedDigits(s, d);
        if (std::isnan(printed)) EXPECT_TRUE(std::isnan(fast));
        else ASSERT_EQ(std::signbit(fast), std::signbit(printed)) << s << " " << d;
        if (!std::isnan(printed)) ASSERT_EQ(fast, printed) << s << " to " << d << " decimals";
      }
}
