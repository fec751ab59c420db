// CRebCurve's batch evaluation: the test areas of all valid components together.
#include <algorithm>
#include <cstring>

#include "CurveTable.h"
#include "RebCurve.h"

// Evaluates all valid components as one batch and stores the results in the data file's header.
// CalcBatch recomputes the components, BatchStats pools their area strengths, directly or through
// BatchGrubbs, and then correction, spread check, estimate and verdict follow. The verdict reads
// the header, so mean, deviation and estimate must be stored before it. values_ is a scratch list
// that BatchStats and BatchGrubbs each clear and refill.
const char kBatchCountMessage[] = "有效构件总数或测区总数太少，建议不进行批处理！";
const char kBatchNoComponentMessage[] = "有效构件数不足，不能进行按批处理";
const char kBatchSdMessage[] = "强度标准差超差，建议不进行批处理！";
const char kBatchAnhuiMessage[] =
    "由于存在小于10.0MPa或者大于90.0MPa的测区强度值，故应按单个构件检测或者重新划分检验批";

using calc::Round1;
using calc::Round2;

std::vector<plat::UserMessage> CRebCurve::CalcBatch() {
  std::vector<plat::UserMessage> warnings;
  if (!m_File) return warnings;
  CheckCalculable();
  CommonInfo& h = m_File->m_Header;
  // the exclusions of an earlier evaluation do not carry over
  for (CompData& c : m_File->m_Components) c.m_BatchExcluded = 0;
  // Too small a batch only earns a warning; the evaluation goes on.
  if (CountCheck(h.m_ValidAreaCount, h.m_ValidCompCount)) warnings.push_back({kBatchCountMessage});
  CalcAll();
  const calc::CurveRules& rules = calc::RulesOf(CurveId());
  if (rules.estimate == calc::EstimateRule::Anhui &&
      (m_File->GetMaxAreaStrength() > 90 || m_File->GetMinComponentStrength() < 10)) {
    warnings.push_back({kBatchAnhuiMessage});
    // Leaves before BatchStats, so none of the statements below stores a batch result.
    return warnings;
  }
  float mean = 0, sd = 0, minMean = 0;
  if (!BatchStats(&mean, &sd, &minMean)) warnings.push_back({kBatchNoComponentMessage});
  // Catches the zeros of an empty batch, the -1 that BatchStats sets for strengths at the upper
  // bound, and equal strengths with no spread. The estimate falls back to m_BatchMinArea, and no
  // spread check or verdict follows.
  if (mean <= 0.00001f || sd <= 0.00001f) {
    h.m_BatchMean = mean;
    h.m_BatchSd = sd;
    h.m_BatchEstimate = h.m_BatchMinArea;
    h.m_BatchMinMean = minMean;
    return warnings;
  }
  // The Grubbs curves pool corrected strengths already: their correction is not applied twice.
  if (h.m_CorrectionMethod <= 0 || rules.grubbs) {
    mean = Round1(mean);
    sd = Round2(sd);
    minMean = Round1(minMean);
    h.m_BatchMinMean = minMean;
  } else if (FactorCorrection()) {
    // A factor scales the spread as well as the mean: 30.0 and 3.00 with factor 1.1 become 33.0
    // and 3.30.
    mean = Round1(mean * h.m_CorrectionFactor);
    sd = Round2(sd * h.m_CorrectionFactor);
  } else {
    // Adding the same amount to each strength moves the mean but leaves the deviation as it is.
    mean = Round1(mean + h.m_CorrectionAmount);
  }
  h.m_BatchMean = mean;
  h.m_BatchSd = sd;
  if (CheckBatchSd(mean, sd)) warnings.push_back({kBatchSdMessage});
  h.m_BatchEstimate = BatchEstimate(mean, sd, minMean);
  BatchQualify();
  return warnings;
}

bool CRebCurve::CountCheck(int validAreas, int validComps) const {
  // The region decides what is counted: 9 components with 120 areas pass for 山东 but warn under the
  // default case, which needs 10 components.
  switch (RegionIndex()) {
    case 2: return validAreas < 100;  // 山东
    case kRegionOther: return validAreas < 10;
    default: return validComps < 10;  // 全国, 江苏, 上海
  }
}

bool CRebCurve::BatchStats(float* mean, float* sd, float* minMean) {
  *mean = *sd = *minMean = 0;
  if (!m_File) return true;
  CommonInfo& h = m_File->m_Header;
  const calc::CurveRules& rules = calc::RulesOf(CurveId());
  const float hi = static_cast<float>(h.m_StrengthHigh / 10);
  values_.clear();
  std::vector<float> minima;
  bool atBound = false;
  for (int k = 0; k < m_File->CompCount(); ++k) {
    const CompData& c = m_File->m_Components[k];
    if (!c.m_Valid) continue;
    for (int i = 0; i < AreaCount(c, 0); ++i) {
      float v = c.m_Areas[i].m_AreaStrength;
      // One strength at the bound is enough to turn mean and deviation into -1 below, unless the
      // curve keeps high values or uses Grubbs' test.
      if (!rules.keepHigh && v >= hi) {
        v = hi;
        atBound = true;
      }
      values_.push_back(v);
    }
    minima.push_back(c.m_Min);
  }
  if (minima.empty()) return false;
  if (rules.grubbs) {
    // Refills values_ with final strengths, so the list gathered above and atBound do not matter
    // here; the results come back through the header.
    BatchGrubbs();
    *mean = h.m_BatchMean;
    *sd = h.m_BatchSd;
  } else {
    if (atBound) *mean = *sd = -1;
    else MeanAndSd(static_cast<int>(values_.size()), values_.data(), mean, sd);
    h.m_BatchMean = *mean;
    h.m_BatchSd = *sd;
  }
  float minSd = 0;
  MeanAndSd(static_cast<int>(minima.size()), minima.data(), minMean, &minSd);
  h.m_BatchMinMean = *minMean;
  // The early return above guarantees a non-empty list. Components that BatchGrubbs excluded still
  // count among the minima.
  h.m_BatchMinArea = *std::min_element(minima.begin(), minima.end());
  return true;
}

int CRebCurve::GrubbsReduce(float* values, int n, float* mean, float* sd) const {
  n = std::max(n, 0);
  // Once sorted, the only candidates for an outlier are the two ends.
  SortFloats(values, n);
  *mean = *sd = 0;
  const int level = m_File ? m_File->m_Header.m_OutliersOnly : 0;
  int first = 0;  // values dropped from the low end
  while (n >= 3) {
    const float* v = values + first;
    MeanAndSd(n, v, mean, sd);
    // Guards the divisions below; written negated so that a not-a-number deviation stops the loop
    // too.
    if (!(*sd > 0)) break;
    const float high = (v[n - 1] - *mean) / *sd;
    const float low = (*mean - v[0]) / *sd;
    const float critical = GrubbsCritical(n, level);
    // Only the end farther from the mean can go, one per pass, and a tie drops neither. For 20,
    // 21, 22, 35 the mean is 24.5, so 35 (10.5 away) is tested and 20 (4.5 away) is not.
    if (high > low && high > critical) {
      --n;
    } else if (low > high && low > critical) {
      ++first;
      --n;
    } else {
      break;
    }
  }
  // Moves the survivors to the front, where the caller expects them; the ranges may overlap, hence
  // memmove.
  if (first > 0) std::memmove(values, values + first, static_cast<std::size_t>(n) * sizeof(float));
  return n;
}

void CRebCurve::BatchGrubbs() {
  if (!m_File) return;
  // Excluding a component changes the pooled statistics, so the pass repeats. Each repeat has
  // marked at least one more component, which bounds the loop.
  for (;;) {
    values_.clear();
    for (int k = 0; k < m_File->CompCount(); ++k) {
      const CompData& c = m_File->m_Components[k];
      if (!c.m_Valid || c.m_BatchExcluded > 0) continue;
      for (int i = 0; i < AreaCount(c, 0); ++i) values_.push_back(c.m_Areas[i].m_FinalStrength);
    }
    float mean = 0, sd = 0;
    GrubbsReduce(values_.data(), static_cast<int>(values_.size()), &mean, &sd);
    const float e = mean - 1.645f * sd;
    bool marked = false;
    for (int k = 0; k < m_File->CompCount(); ++k) {
      CompData& c = m_File->m_Components[k];
      // With mean 40 and deviation 3, e is 35.065: a minimum of 29.5 lies 5.565 below and is
      // excluded, one of 31 stays.
      if (c.m_Valid && c.m_BatchExcluded == 0 && e - c.m_Min > 5.0f) {
        c.m_BatchExcluded = 1;
        marked = true;
      }
    }
    // Only a pass that marks nothing stores its figures, so they belong to the final set of
    // components.
    if (!marked) {
      m_File->m_Header.m_BatchMean = mean;
      m_File->m_Header.m_BatchSd = sd;
      return;
    }
  }
}

bool CRebCurve::CheckBatchSd(float mean, float sd) const {
  bool warn = false;
  switch (calc::RulesOf(CurveId()).spread) {
    case calc::SpreadRule::Never:
      break;
    case calc::SpreadRule::Flat:
      // A mean of exactly 25 already has the wider limit: a deviation of 5.0 warns at 24.9 but not
      // at 25.
      warn = sd > (mean < 25 ? 4.5f : 5.5f);
      break;
    case calc::SpreadRule::To60:
      warn = mean < 25 ? sd > 4.5f : mean <= 60 ? sd > 5.5f : false;
      break;
    case calc::SpreadRule::Step50:
      warn = sd > (mean < 25 ? 4.5f : mean <= 50 ? 5.5f : 6.5f);
      break;
    case calc::SpreadRule::Step60:
      warn = sd > (mean < 25 ? 4.5f : mean <= 60 ? 5.5f : 6.5f);
      break;
    case calc::SpreadRule::Ratio: {
      const float ratio = mean > 0.0001f ? sd / mean : 0.0f;
      // Here each bound belongs to the lower band, so 25 still admits 0.2. Mean 40 with deviation
      // 6.4 gives 0.16, above 0.15, and warns.
      warn = ratio > (mean <= 25 ? 0.2f : mean <= 45 ? 0.15f : mean <= 60 ? 0.12f : 0.1f);
      break;
    }
  }
  return warn;
}

float CRebCurve::BatchEstimate(float mean, float sd, float minMean) const {
  switch (calc::RulesOf(CurveId()).batch) {
    case calc::BatchRule::Fixed:
      return Round1(mean - 1.645f * sd);
    case calc::BatchRule::FixedAboveMinima: {
      const float e = mean - 1.645f * sd;
      // Mean 35 and deviation 4 give 28.42; if the minima average 30, the estimate is 30.0.
      return Round1(e < minMean ? minMean : e);
    }
    case calc::BatchRule::HeaderK:
      break;
  }
  float k = m_File ? m_File->m_Header.m_BatchK : 1.645f;
  if (!(static_cast<double>(k) >= 0.0001)) k = 1.645f;  // below 0.0001 (0.0001f too) or not a number
  return Round1(mean - k * sd);
}

void CRebCurve::BatchQualify() {
  if (!m_File) return;
  CommonInfo& h = m_File->m_Header;
  const float g = h.m_BatchGrade;
  bool qualified;
  if (calc::RulesOf(CurveId()).HarbourVerdict())
    qualified = h.m_BatchMean - h.m_BatchSd >= g &&
                h.m_BatchMinArea >= g - HarbourGradeMargin(h.m_BatchGrade) * HarbourCountFactor(h.m_ValidAreaCount);
  else
    qualified = h.m_BatchEstimate >= g;
  h.m_BatchQualified = qualified ? 1 : 0;
}
