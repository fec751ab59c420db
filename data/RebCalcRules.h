// The rules of the calculation that depend on the curve id, one row per id.
#pragma once
#include "RebUtil.h"

namespace calc {

// How a test area's strength follows from the converted strength w.
enum class AreaRule {
  Plain,         // w
  Coefficient,   // w times the carbonation coefficient
  Harbour,       // w times the carbonation coefficient times 0.86
  ShandongBands  // w reshaped in the bands 10..15 and 50..60
};

// A component's estimated strength; est = mean - 1.645 sd, min = the minimum.
enum class EstimateRule {
  None,       // 0: the harbour curve qualifies components otherwise
  Minimum,    // min
  TenAreas,   // n >= 10: est, else min
  Floor,      // min < floor: mark; n >= 10: est; else min
  FloorCap,   // min < 10: 9.9; n < 10: min; max > cap: min; else est
  Anhui       // min < 10: 9.9; all above 90: 90.1; n < 10: min; any above 90: min; else est
};

// The admissible spread of a batch (sd by mean, or the ratio sd / mean).
enum class SpreadRule {
  Never,
  Flat,      // 4.5 below 25, 5.5 from 25
  To60,      // 4.5 below 25, 5.5 from 25 to 60, none above 60
  Step50,    // 4.5 below 25, 5.5 from 25 to 50, 6.5 above 50
  Step60,    // 4.5 below 25, 5.5 from 25 to 60, 6.5 above 60
  Ratio      // sd / mean: 0.2 to 25, 0.15 to 45, 0.12 to 60, 0.1 above
};

// The batch's estimated strength.
enum class BatchRule {
  HeaderK,           // mean - k sd with the header's k
  Fixed,             // mean - 1.645 sd
  FixedAboveMinima   // mean - 1.645 sd, not below the mean of the component minima
};

struct CurveRules {
  bool factor;         // the correction may be a factor (otherwise an amount only)
  bool grubbs;         // statistics after Grubbs' outlier test; batch from corrected strengths
  bool keepHigh;       // the batch keeps strengths at or above the upper bound as they are
  float depthCap;      // deepest carbonation (mm) of components before version 3
  AreaRule area;
  EstimateRule estimate;
  float floor;         // Floor: minimum below this ...
  float mark;          // ... gives this estimate
  float cap;           // FloorCap: largest area strength above this gives the minimum
  SpreadRule spread;
  BatchRule batch;
};

// The rules of a curve id (0..25; any other id has the rules of id 0).
const CurveRules& RulesOf(int curveId);

// A value rounded to one or two decimals, as the calculation stores its results.
inline float Round1(float v) { return RoundDecimal(v, 1); }
inline float Round2(float v) { return RoundDecimal(v, 2); }

}  // namespace calc
