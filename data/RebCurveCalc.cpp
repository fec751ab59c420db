// CRebCurve as the calculator: test areas into strengths, component
// statistics and estimates, the correction by cores or cubes, range check and
// qualification.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "CurveTable.h"
#include "RebCurve.h"
#include "text/GbkText.h"

using calc::Round1;
using calc::Round2;

namespace {

// Carbonation coefficients by strength class (rows) and depth 1..6 mm (columns).
const float kCarbonationCoef[4][6] = {
    {0.95f, 0.90f, 0.85f, 0.80f, 0.75f, 0.70f},
    {0.94f, 0.88f, 0.82f, 0.75f, 0.73f, 0.65f},
    {0.93f, 0.86f, 0.80f, 0.73f, 0.68f, 0.60f},
    {0.92f, 0.84f, 0.78f, 0.71f, 0.65f, 0.58f},
};

}  // namespace

float CarbonationCoef(float strength, float carbonation) {
  // 10 x strength with the fraction dropped: class 0 below 200, 1 to 299, 2 to 399, 3 above
  const float b = 10.0f * strength;
  const int cls = b < 200 ? 0 : b < 300 ? 1 : b < 400 ? 2 : 3;
  float e = 10.0f * carbonation;  // tenths of a millimetre, computed in float
  if (!(e >= 10)) return 1.0f;    // below 1 mm, negative or not a number
  // With 60 as the ceiling k is at most 6, and 60 itself leaves through the whole-millimetre
  // return with row[5], so row[k] below is never read past the sixth column.
  if (e > 60) e = 60;
  const int tenths = static_cast<int>(e);
  const float* row = kCarbonationCoef[cls];
  const int k = tenths / 10;
  if (tenths % 10 == 0) return row[k - 1];
  return row[k - 1] + (row[k] - row[k - 1]) * 0.1f * static_cast<float>(tenths - 10 * k);
}

// MeanRebound sorts the array it is given, so it works on a copy; the stored readings keep the
// order in which they were entered.
float RoundedMeanRebound(const std::int16_t readings[16]) {
  int copy[16];
  for (int i = 0; i < 16; ++i) copy[i] = readings[i];
  return Round1(MeanRebound(copy));
}

float HarbourGradeMargin(std::int16_t grade) {
  if (grade <= 20) return 3.5f;
  if (grade >= 25 && grade <= 40) return 4.5f;
  return 5.5f;  // 21 to 24 and above 40
}

// A count below 5 also gets 1.0, but Qualify asks only from five test areas on.
float HarbourCountFactor(std::int16_t count) {
  if (count >= 5 && count <= 9) return 0.7f;
  if (count >= 10 && count <= 19) return 0.9f;
  return 1.0f;
}

// ---- helpers of the calculator ---------------------------------------------------

std::vector<TestAreaData>& CRebCurve::Areas(int list) { return list == 1 ? m_Comp->m_OrigAreas : m_Comp->m_Areas; }

// Returns an empty text when strengths can be calculated. A formula needs no table; otherwise the
// rows counted are the smaller of the stated m_Rows and what the stored values fill. With 8
// columns, 5 stated rows and 15 stored values only one row is complete, so the calculation is
// refused.
std::string CRebCurve::CalcRefusal() const {
  if (m_UseFormula) return {};
  // A column count of zero or less becomes 0, which also keeps the division below from dividing by
  // zero.
  const std::size_t cols = m_Strength.m_Cols > 0 ? static_cast<std::size_t>(m_Strength.m_Cols) : 0;
  const std::size_t rows = cols > 0 ? std::min<std::size_t>(m_Strength.m_Rows > 0 ? m_Strength.m_Rows : 0,
                                                            m_Strength.Data().size() / cols)
                                    : 0;
  if (rows >= 2) return {};
  return "强度曲线“" + plat::GetFieldUtf8(m_Name) + "”的强度换算表不足两行，不能计算强度！";
}

// Turns the refusal into an exception. CalcComponent and CalcAll call it before they change any
// result, so a refused calculation leaves the earlier results standing.
void CRebCurve::CheckCalculable() const {
  const std::string refusal = CalcRefusal();
  if (!refusal.empty()) throw CurveCalcError(refusal);
}

// True when the correction multiplies, false when it adds an amount. CalcAll, the two Apply
// methods and ComponentStats all ask here, so the value that is computed is also the one that is
// applied.
bool CRebCurve::FactorCorrection() const {
  return calc::RulesOf(CurveId()).FactorAllowed() && m_File && m_File->m_Header.m_UseAmount == 0;
}

// ---- test areas --------------------------------------------------------------

void CRebCurve::CalcComponent(int index) {
  if (!m_File || index < 0 || index >= m_File->CompCount()) return;
  CheckCalculable();
  // AreaCarbonation, CalcArea and ComponentStats take no component argument but work on m_Comp, so
  // it has to be set before they run.
  m_CompIndex = index;
  m_Comp = &m_File->m_Components[index];
  // The order is fixed: CalcArea reads the depths that AreaCarbonation leaves in m_AreaDepths, and
  // ComponentStats reads the area strengths that CalcArea stores.
  AreaCarbonation(0);
  const int n = AreaCount(*m_Comp, 0);
  for (int i = 0; i < n; ++i) CalcArea(i, 0);
  ComponentStats(0);
  if (m_Comp->m_HasOriginal) {
    // Keeps the depths of the current areas for the comparison below, since AreaCarbonation(1)
    // refills m_AreaDepths for the original areas.
    currentDepths_.swap(m_AreaDepths);
    AreaCarbonation(1);
    const int m = AreaCount(*m_Comp, 1);
    for (int i = 0; i < m; ++i) {
      // an original area with the readings and depth of its current area converts alike
      TestAreaData& o = m_Comp->m_OrigAreas[i];
      const TestAreaData* c = i < n ? &m_Comp->m_Areas[i] : nullptr;
      // Angle, face and pumping belong to the component, so readings and depth are the only inputs
      // of CalcArea that can differ between the two lists. The depths are compared bit by bit, and
      // c being non-null guarantees that currentDepths_[i] exists.
      if (c && std::memcmp(o.m_Readings, c->m_Readings, sizeof o.m_Readings) == 0 &&
          std::memcmp(&m_AreaDepths[i], &currentDepths_[i], sizeof(float)) == 0) {
        o.m_MeanRebound = c->m_MeanRebound;
        o.m_AngleCorrection = c->m_AngleCorrection;
        o.m_FaceCorrection = c->m_FaceCorrection;
        o.m_ConvertedStrength = c->m_ConvertedStrength;
        o.m_PumpedCorrection = c->m_PumpedCorrection;
        o.m_AreaStrength = c->m_AreaStrength;
      } else {
        CalcArea(i, 1);
      }
    }
  }
}

// Fills m_AreaDepths with the depth each area is calculated with. CarbonationMean may then
// overwrite entries in place, so the array is final only after that call. Only the current list
// (0) sets the component's representative depth.
void CRebCurve::AreaCarbonation(int list) {
  if (!m_Comp) return;
  const std::vector<TestAreaData>& areas = Areas(list);
  const int n = AreaCount(*m_Comp, list);
  m_AreaDepths.assign(static_cast<std::size_t>(n), 0.0f);
  const bool allMeasured = m_Comp->CountCarbonation(static_cast<std::int16_t>(list)) == n;
  const float limit = m_Comp->CarbonationLimit(calc::RulesOf(CurveId()).depthCap);
  for (int i = 0; i < n; ++i) {
    const float d = areas[i].m_Carbonation;
    // The limit is tested on the depth as entered, before rounding. A depth beyond it becomes -1,
    // which CarbonationMean treats like an unmeasured one; negative and zero depths pass
    // unchanged.
    m_AreaDepths[i] = d > limit ? -1.0f : d > 0 ? RoundHalfMm(d) : d;
  }
  const float rep = CarbonationMean(n, m_AreaDepths.data(), allMeasured,
                                    m_Comp->GetCarbonationRange(static_cast<std::int16_t>(list)));
  if (list == 0) m_Comp->m_Carbonation = rep;
}

// Averages the depths that are not negative, rounds to half a millimetre and, outside
// kRegionOther, fills gaps when not every area was measured. With depths 1, 2 and -1 and a spread
// of at most 2, all three become 1.5. With 1, 4 and -1 and a spread of 3, only the last changes,
// to 2.5. With nothing measured the mean is 0.
float CRebCurve::CarbonationMean(int n, float* depths, bool allMeasured, float spread) const {
  float sum = 0;
  int measured = 0;
  for (int i = 0; i < n; ++i)
    if (depths[i] >= 0) {
      sum += depths[i];
      ++measured;
    }
  const float rep = measured > 0 ? RoundHalfMm(sum / static_cast<float>(measured)) : 0.0f;
  if (RegionIndex() != kRegionOther && !allMeasured) {
    for (int i = 0; i < n; ++i)
      if (spread <= 2.0f || depths[i] < 0) depths[i] = rep;
  }
  return rep;
}

// Takes one area from readings to strength and stores every stage: mean rebound, angle and face
// corrections, converted strength, pumping correction, and last the area rule of the curve.
void CRebCurve::CalcArea(int index, int list) {
  if (!m_Comp || index < 0 || index >= AreaCount(*m_Comp, list)) return;
  TestAreaData& a = Areas(list)[index];
  const float m = RoundedMeanRebound(a.m_Readings);
  a.m_MeanRebound = m;
  a.m_AngleCorrection = AngleCorrection(m, m_Comp->m_Angle);
  const float r1 = m + a.m_AngleCorrection;
  // The face correction is looked up with the rebound already corrected for the angle, so the two
  // corrections cannot change places.
  a.m_FaceCorrection = FaceCorrection(r1, m_Comp->m_Face);
  const float r = r1 + a.m_FaceCorrection;
  // Without a depth from AreaCarbonation the area counts as unmeasured (-1).
  const float d = static_cast<std::size_t>(index) < m_AreaDepths.size() ? m_AreaDepths[index] : -1.0f;
  const float v = ConvertStrength(r, d);
  a.m_ConvertedStrength = v;
  // Pumping is corrected only up to a depth of 2 mm, and the correction is added before the area
  // rule, so a coefficient applies to the corrected strength.
  a.m_PumpedCorrection = m_Comp->m_Pumped != 0 && d <= 2.0f ? PumpedCorrection(v, d) : 0.0f;
  const float w = v + a.m_PumpedCorrection;
  const calc::AreaRule rule = calc::RulesOf(CurveId()).area;
  switch (rule) {
    case calc::AreaRule::Plain:
      a.m_AreaStrength = w;
      break;
    case calc::AreaRule::Coefficient:
    // Both rules multiply by the carbonation coefficient; Harbour then takes a further 0.86. For w
    // = 30 at 2 mm the class is 2 and the coefficient 0.86, giving 25.8 under Coefficient and
    // 22.188, rounded to 22.2, under Harbour. The other rules store their value without Round1.
    case calc::AreaRule::Harbour: {
      const float dc = d >= 6 ? 6.0f : d;
      float z = CarbonationCoef(w, dc) * w;
      if (rule == calc::AreaRule::Harbour) z *= 0.86f;
      a.m_AreaStrength = Round1(z);
      break;
    }
    case calc::AreaRule::ShandongBands:
      // The factor falls as the strength grows: it is 1.1787 at 10 and about 1 at 15, so low
      // strengths are raised. In the upper band it is 1.0021 at 50 and 0.9666 at 55, which lowers
      // 55 to about 53.2. Between the bands w stays as it is.
      if (w >= 10 && w <= 15) a.m_AreaStrength = (1.5357f - 0.0357f * w) * w;
      else if (w >= 50 && w < 60) a.m_AreaStrength = (1.3571f - 0.0071f * w) * w;
      else a.m_AreaStrength = w;
      break;
  }
}

// Computes A * rebound^B * 10^(C * depth) in double and rounds once at the end. With A = 0.025, B
// = 2.0108 and C = -0.0358, a rebound of 40 at 2 mm gives 35.3. BuildTable fills table cells with
// the same method.
float CRebCurve::FormulaStrength(float rebound, float depth) const {
  const double f = static_cast<double>(m_A) * std::pow(static_cast<double>(rebound), static_cast<double>(m_B)) *
                   std::pow(10.0, static_cast<double>(m_C) * depth);
  return Round1(static_cast<float>(f));
}

float CRebCurve::ConvertStrength(float rebound, float carbonation) const {
  const std::int16_t lowBound = m_File ? m_File->m_Header.m_StrengthLow : 100;
  const std::int16_t highBound = m_File ? m_File->m_Header.m_StrengthHigh : 600;
  // The header holds the range in tenths. A low bound of 100 and a high bound of 600 give 9.9 and
  // 60.1, one tenth outside the range, so that a rebound off the table yields a strength
  // recognisable as below or above it.
  const float lo = static_cast<float>(lowBound / 10) - 0.1f;
  const float hi = static_cast<float>(highBound / 10) + 0.1f;
  float d = carbonation;
  // The depth limit depends on the component: a formula curve with a version code above 2 goes up
  // to 30, and every other case stops at the depth cap of the curve's rules.
  if (m_Comp && m_Comp->m_VersionCode > 2 && m_UseFormula) {
    if (d >= 30) d = 30;
  } else {
    const float cap = calc::RulesOf(CurveId()).depthCap;
    if (d >= cap) d = cap;
  }
  // The formula result is returned as computed; lo and hi apply only to table curves.
  if (m_UseFormula) return FormulaStrength(rebound, d);
  if (rebound < m_Strength.m_First) return lo;
  if (rebound > m_Strength.m_Last) return hi;
  return m_Strength.Lookup(rebound, d);
}

// ---- components ----------------------------------------------------------------

void CRebCurve::ComponentStats(int afterCorrection) {
  // Works in two passes. Pass 0 derives mean, deviation and minimum from the area strengths. The
  // pass after correction starts from the values stored in the component, so it must run once per
  // pass 0; running it again would apply the correction twice. Both passes end with a new
  // estimate.
  if (!m_Comp) return;
  CompData& c = *m_Comp;
  const int n = AreaCount(c, 0);
  float mean = 0, sd = 0, minimum = 0, maximum = 0;
  if (!afterCorrection) {
    // GrubbsReduce and MeanAndSd get a copy in a buffer that is reused between components, so the
    // area strengths themselves stay untouched.
    values_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) values_[i] = c.m_Areas[i].m_AreaStrength;
    int kept = n;
    if (calc::RulesOf(CurveId()).grubbs) kept = GrubbsReduce(values_.data(), n, &mean, &sd);
    else MeanAndSd(n, values_.data(), &mean, &sd);
    // Minimum and maximum cover only the first `kept` values, those left after the outlier test,
    // while the estimate below still gets the full area count n.
    GetMinMax(kept, values_.data(), &minimum, &maximum);
  } else {
    if (!m_File) return;
    const CommonInfo& h = m_File->m_Header;
    mean = c.m_Mean;
    sd = c.m_Sd;
    minimum = c.m_Min;
    if (h.m_CorrectionMethod <= 0) {
      mean = Round1(mean);
      minimum = Round1(minimum);
      sd = Round2(sd);
    } else if (FactorCorrection()) {
      // A factor scales the spread along with the values, whereas an amount only shifts them and
      // leaves the deviation alone. Mean 30 and deviation 2 become 33 and 2.2 with factor 1.1, but
      // 31.5 and 2 with amount 1.5.
      const float f = h.m_CorrectionFactor;
      mean = Round1(mean * f);
      minimum = Round1(minimum * f);
      sd = Round2(sd * f);
    } else {
      mean = Round1(mean + h.m_CorrectionAmount);
      minimum = Round1(minimum + h.m_CorrectionAmount);
    }
  }
  c.m_Mean = mean;
  c.m_Sd = sd;
  c.m_Min = minimum;
  c.m_Estimate = ComponentEstimate(n, mean, sd, minimum, c.GetMaxAreaStrength());
}

// Chooses between the statistical estimate and the smallest area strength by the curve's rule.
// Mean 35 with deviation 3 gives est = 35 - 4.935, rounded to 30.1; below ten areas the rules that
// look at n fall back to the minimum.
float CRebCurve::ComponentEstimate(int n, float mean, float sd, float minimum, float maximum) const {
  const calc::CurveRules& r = calc::RulesOf(CurveId());
  const float est = Round1(mean - 1.645f * sd);
  const float least = Round1(minimum);
  switch (r.estimate) {
    case calc::EstimateRule::None:
      return 0;
    case calc::EstimateRule::Minimum:
      return least;
    case calc::EstimateRule::TenAreas:
      return n >= 10 ? est : least;
    case calc::EstimateRule::Floor:
      // The floor is tested before anything else, so a minimum below it returns the mark however
      // many areas there are.
      if (least < r.floor) return r.mark;
      return n >= 10 ? est : least;
    case calc::EstimateRule::FloorCap:
      if (least < r.floor) return r.mark;
      if (n < 10 || maximum > r.cap) return least;
      return est;
    case calc::EstimateRule::Anhui: {
      // With every area above 90 the result is the fixed 90.1; with only some above, the
      // statistical estimate is not used and the minimum stands.
      const int above = m_Comp ? m_Comp->CountAreasAbove(90) : 0;
      if (least < r.floor) return r.mark;
      if (above == n) return 90.1f;
      if (n < 10 || above > 0) return least;
      return est;
    }
  }
  return est;
}

// Pools the core strengths of all components of the file; a value of 0 or less means that the area
// has no core.
void CRebCurve::CoreStats(float* mean, float* sd) const {
  std::vector<float> cores;
  if (m_File)
    for (int k = 0; k < m_File->CompCount(); ++k) {
      const CompData& c = m_File->m_Components[k];
      for (int i = 0; i < AreaCount(c, 0); ++i)
        if (c.m_Areas[i].m_CoreStrength > 0) cores.push_back(c.m_Areas[i].m_CoreStrength);
    }
  MeanAndSd(static_cast<int>(cores.size()), cores.data(), mean, sd);
}

// Averages over exactly the areas that CoreStats takes, so that the two means can be subtracted
// from each other.
float CRebCurve::MeanAreaStrength() const {
  double sum = 0;
  int n = 0;
  if (m_File)
    for (int k = 0; k < m_File->CompCount(); ++k) {
      const CompData& c = m_File->m_Components[k];
      for (int i = 0; i < AreaCount(c, 0); ++i)
        if (c.m_Areas[i].m_CoreStrength > 0) {
          sum += c.m_Areas[i].m_AreaStrength;
          ++n;
        }
    }
  return n > 0 ? Round1(static_cast<float>(sum / n)) : 0.0f;
}

// Cores of 32 and 34 on areas calculated as 30 and 31 give 33 - 30.5 = 2.5. The area strengths
// must be calculated first.
float CRebCurve::CorrectionAmount() const {
  float mean = 0, sd = 0;
  CoreStats(&mean, &sd);
  bool anyCore = false;
  if (m_File)
    for (int k = 0; k < m_File->CompCount() && !anyCore; ++k) anyCore = m_File->m_Components[k].CountCoreValues() > 0;
  return anyCore ? Round1(mean - MeanAreaStrength()) : 0.0f;
}

// This is the mean of the single ratios, not the ratio of the means: 33/30 and 36/30 give (1.1 +
// 1.2) / 2 = 1.15. Areas with a strength of 0 are left out, as they would divide by zero; without
// any pair the neutral 1.0 is returned.
float CRebCurve::CorrectionFactor() const {
  double sum = 0;
  int n = 0;
  if (m_File)
    for (int k = 0; k < m_File->CompCount(); ++k) {
      const CompData& c = m_File->m_Components[k];
      for (int i = 0; i < AreaCount(c, 0); ++i) {
        const TestAreaData& a = c.m_Areas[i];
        if (a.m_CoreStrength > 0 && a.m_AreaStrength > 0) {
          sum += a.m_CoreStrength / a.m_AreaStrength;
          ++n;
        }
      }
    }
  return n > 0 ? Round2(static_cast<float>(sum / n)) : 1.0f;
}

// Reads m_AreaStrength and writes only m_FinalStrength, so it can be repeated for an area after
// the header's correction changes.
void CRebCurve::ApplyAreaCorrection(int area) {
  if (!m_Comp || !m_File || area < 0 || area >= AreaCount(*m_Comp, 0)) return;
  const CommonInfo& h = m_File->m_Header;
  TestAreaData& a = m_Comp->m_Areas[area];
  a.m_FinalStrength = Round1(FactorCorrection() ? a.m_AreaStrength * h.m_CorrectionFactor
                                                : a.m_AreaStrength + h.m_CorrectionAmount);
}

void CRebCurve::ApplyCorrection(int comp) {
  if (!m_File || comp < 0 || comp >= m_File->CompCount()) return;
  m_CompIndex = comp;
  m_Comp = &m_File->m_Components[comp];
  // ApplyAreaCorrection for every test area, with the choice made once
  const CommonInfo& h = m_File->m_Header;
  const bool factor = FactorCorrection();
  const int n = AreaCount(*m_Comp, 0);
  for (int i = 0; i < n; ++i) {
    TestAreaData& a = m_Comp->m_Areas[i];
    a.m_FinalStrength = Round1(factor ? a.m_AreaStrength * h.m_CorrectionFactor : a.m_AreaStrength + h.m_CorrectionAmount);
  }
  // Brings mean, deviation, minimum and estimate in line with the corrected areas.
  ComponentStats(1);
}

void CRebCurve::RangeCheck() {
  if (!m_File) return;
  for (int k = 0; k < m_File->CompCount(); ++k) RangeCheck(m_File->m_Components[k]);
}

// Expects m_File to be set; its callers check that. A single final strength outside the range
// voids the statistics: with bounds 100 and 600 a value of 60.0 still passes and 60.1 does not.
// Mean and deviation become -1 and the minimum serves as the estimate.
void CRebCurve::RangeCheck(CompData& c) const {
  const int lo = m_File->m_Header.m_StrengthLow / 10;
  const int hi = m_File->m_Header.m_StrengthHigh / 10;
  bool outside = false;
  for (int i = 0; i < AreaCount(c, 0) && !outside; ++i) {
    const float f = c.m_Areas[i].m_FinalStrength;
    outside = f > static_cast<float>(hi) || f < static_cast<float>(lo);
  }
  if (outside) {
    c.m_Mean = -1;
    c.m_Sd = -1;
    c.m_Estimate = c.m_Min;
  }
}

void CRebCurve::QualifyComponents() {
  if (!m_File) return;
  for (int k = 0; k < m_File->CompCount(); ++k) Qualify(m_File->m_Components[k]);
}

// Under the harbour verdict, grade 30 has a margin of 4.5. Seven areas need mean minus deviation
// of at least 30 and a minimum of at least 30 - 4.5 * 0.7 = 26.85. Three or four areas need a mean
// of 34.5 and a minimum of 27.75. Other curves compare only the estimate with the grade.
void CRebCurve::Qualify(CompData& c) const {
  const float g = c.m_DesignGrade;
  bool qualified;
  if (calc::RulesOf(CurveId()).HarbourVerdict()) {
    const int n = AreaCount(c, 0);
    const float margin = HarbourGradeMargin(c.m_DesignGrade);
    if (n >= 5)
      qualified = c.m_Mean - c.m_Sd >= g &&
                  c.m_Min >= g - margin * HarbourCountFactor(static_cast<std::int16_t>(std::min(n, 0x7FFF)));
    else if (n >= 3)
      qualified = c.m_Mean >= g + margin && c.m_Min >= g - 0.5f * margin;
    else
      qualified = false;  // too few test areas to qualify
  } else {
    qualified = c.m_Estimate >= g;
  }
  c.m_Qualified = qualified ? 1 : 0;
}

void CRebCurve::CalcAll() {
  if (!m_File) return;
  CheckCalculable();
  CommonInfo& h = m_File->m_Header;
  // The range comes first, because ConvertStrength and RangeCheck both read it from the header.
  h.SetStrengthRange();
  // Every component must be calculated before the correction, which averages over the cored areas
  // of the whole file.
  for (int k = 0; k < m_File->CompCount(); ++k) CalcComponent(k);
  if (h.m_CorrectionMethod > 0) {
    bool anyCore = false;
    for (int k = 0; k < m_File->CompCount() && !anyCore; ++k) anyCore = m_File->m_Components[k].CountCoreValues() > 0;
    // When no area has a core, the factor and amount already in the header stay and are applied.
    if (anyCore) {
      if (FactorCorrection()) h.m_CorrectionFactor = CorrectionFactor();
      else h.m_CorrectionAmount = CorrectionAmount();
    }
  } else {
    // Neutral values make the final strength the rounded area strength, whichever way of
    // correcting is active.
    h.m_CorrectionFactor = 1.0f;
    h.m_CorrectionAmount = 0;
  }
  // ApplyCorrection, RangeCheck and QualifyComponents component by component:
  // each component's results depend on that component alone
  for (int k = 0; k < m_File->CompCount(); ++k) {
    // RangeCheck needs the corrected area strengths and may replace the estimate, and Qualify
    // judges what is left after that, so these three calls keep their order.
    ApplyCorrection(k);
    RangeCheck(m_File->m_Components[k]);
    Qualify(m_File->m_Components[k]);
  }
}
