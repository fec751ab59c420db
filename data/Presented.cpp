/*
 * Turns the header and components of a rebound file into the numbers, bounds and "---" that
 * outputs print. Present feeds a FileTally one component at a time: Add counts it and tracks raw
 * extremes, and Finish marks those against the strength range and adds the batch results. The
 * range and batch figures are copied from the header on construction, so later header changes have
 * no effect. Finish works on a copy of the running values and leaves the tally unchanged.
 */
#include "Presented.h"

#include <algorithm>
#include <cfloat>

#include "CurveTable.h"
#include "HTFile.h"
#include "text/CFormat.h"

namespace present {

Range CurveRange(int curveId) {
  const calc::CurveRules& r = calc::RulesOf(curveId);
  return {std::trunc(r.low), std::trunc(r.high)};
}

Range RangeOf(const CommonInfoFields& h) {
  const int low = h.m_StrengthLow / 10, high = h.m_StrengthHigh / 10;
  // The bounds are compared after the tenths are dropped: a header range of 600 to 605 becomes 60
  // to 60, counts as empty and gives way to the curve's range.
  if (VersionCodeOf(plat::GetField(h.m_Version)) < 2 || low < 0 || high <= low) return CurveRange(CurveIdOf(h.m_CurveName));
  return {static_cast<float>(low), static_cast<float>(high)};
}

std::string Value::Text(const char* format) const {
  return Text([format](float v) { return plat::Format(format, static_cast<double>(v)); });
}

Value Number(float v) { return {Value::Kind::Number, v}; }

// Zero is still a number; only values below it become "---".
Value Computed(float v) { return v < 0 ? Value{} : Number(v); }

Value Strength(float v, const Range& r) {
  if (v > r.upper) return {Value::Kind::Above, r.upper};
  if (v < r.lower) return {Value::Kind::Below, r.lower};
  return Number(v);
}

Value Percent(const Value& v, float grade) {
  // A grade of 0 has no percentage, and dividing by it would give infinity or NaN.
  if (!v.Has() || grade == 0) return {};
  return {v.kind, v.number * 100.0f / grade};
}

Value MinimumColumn(float minimum, float estimate, const Range& r) {
  const Value v = Strength(minimum, r), e = Strength(estimate, r);
  // With a range of 10 to 60, a minimum of 55 and an estimate of 62 give ">60". A minimum of 8
  // stays "<10" whatever the estimate, as it is already a bound.
  return v.kind == Value::Kind::Number && e.kind == Value::Kind::Above ? e : v;
}

MemberValues MemberRow(const CompDataFields& m, const Range& r) {
  return {Computed(m.m_Mean), Computed(m.m_Sd), Strength(m.m_Min, r), Strength(m.m_Estimate, r),
          MinimumColumn(m.m_Min, m.m_Estimate, r)};
}

Listing CappedByHeader(MemberTest test, const CommonInfoFields& h) {
  return {test, std::max<int>(0, h.m_ValidCompCount)};
}

bool BatchEvaluated(const CommonInfoFields& h) {
  return h.m_BatchMean != 0 || h.m_BatchSd != 0 || h.m_BatchMinMean != 0 || h.m_BatchEstimate != 0;
}

FileTally::FileTally(const CommonInfoFields& h, Listing listing)
    : batch_{BatchEvaluated(h),
             h.m_BatchMean,
             h.m_BatchSd,
             h.m_BatchMinMean,
             h.m_BatchMinArea,
             h.m_BatchEstimate,
             calc::RulesOf(CurveIdOf(h.m_CurveName)).HarbourVerdict(),
             h.m_BatchQualified != 0,
             h.m_BatchGrade},
      listing_(listing) {
  v_.range = RangeOf(h);
}

bool FileTally::Add(const CompDataFields& m, float highestArea) {
  const int areas = std::max<int>(0, m.m_AreaCount);
  ++v_.held;
  v_.heldAreas += areas;
  // Components past the cap or failing the test are still counted as held, because those counts
  // are raised first.
  if (v_.listed >= listing_.cap || !listing_.test(m)) return false;
  ++v_.listed;
  v_.listedAreas += areas;
  if (m.m_Estimate > m.m_DesignGrade) ++v_.qualified;
  // The first listed member sets all three extremes; compared with the initial 0, no positive
  // estimate would ever become the lowest.
  if (!any_ || m.m_Estimate < lowest_) lowest_ = m.m_Estimate;
  if (!any_ || m.m_Estimate > highest_) highest_ = m.m_Estimate;
  if (!any_ || m.m_Min < lowestMin_) lowestMin_ = m.m_Min;
  any_ = true;
  // A NaN must not be stored as the highest: each later comparison with it would be false and it
  // would stay.
  if (!std::isnan(highestArea)) {
    if (!anyArea_ || highestArea > highestArea_) highestArea_ = highestArea;
    anyArea_ = true;
  }
  return true;
}

FileValues FileTally::Finish() const {
  FileValues v = v_;
  const Range& r = v.range;
  if (any_) {
    v.lowestEstimate = Strength(lowest_, r);
    v.highestEstimate = Strength(highest_, r);
    v.lowestMinimum = Strength(lowestMin_, r);
  }
  if (anyArea_) v.highestArea = Strength(highestArea_, r);

  const Batch& h = batch_;
  BatchValues& b = v.batch;
  b.result = v.listed > 0 && h.evaluated;
  // Leaves every batch value as none and the verdict false.
  if (!b.result) return v;
  // a mean or deviation the evaluation could not give is stored as 0 or -1
  const bool mean = h.mean > 0.00001f, sd = h.sd > 0.00001f;
  if (mean) b.mean = Strength(h.mean, r);
  if (sd) b.sd = Number(h.sd);
  b.minimumMean = Strength(h.minimumMean, r);
  b.minimumArea = Strength(h.minimumArea, r);
  b.estimate = Strength(h.estimate, r);
  if (mean && sd) {
    const double x = static_cast<double>(h.mean) - 1.645 * static_cast<double>(h.sd);
    // Worked out in double and narrowed only if it fits a float. A mean of 40 with a deviation of
    // 2 gives 40 - 3.29 = 36.71.
    if (std::fabs(x) <= FLT_MAX) b.characteristic = Strength(static_cast<float>(x), r);
  }
  // the harbour curve judges by its margins, as the evaluation stored; the others by the estimate
  b.reached = h.harbour ? h.qualified : h.estimate >= static_cast<float>(h.grade);
  return v;
}

FileValues Present(const CHTFile& file, Listing listing, std::vector<unsigned>* listed) {
  FileTally tally(file.m_Header, listing);
  if (listed) listed->clear();
  for (int i = 0; i < file.CompCount(); ++i) {
    const CompData& c = file.m_Components[static_cast<std::size_t>(i)];
    // The smaller of the stated count and the areas really held decides, so the maximum is asked
    // for only when there is an area; otherwise NaN tells Add there is none.
    const bool areas = std::min<std::size_t>(std::max<int>(0, c.m_AreaCount), c.m_Areas.size()) > 0;
    // Add stands first in the condition because it must run for every component, even when no
    // position list is wanted.
    if (tally.Add(c, areas ? c.GetMaxAreaStrength() : NAN) && listed) listed->push_back(static_cast<unsigned>(i));
  }
  return tally.Finish();
}

}  // namespace present
