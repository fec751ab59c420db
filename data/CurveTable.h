// The curve table: what each strength curve of the regulations is, one row
// per curve id. A curve's id is the position of its name in the table; a name
// outside the table (every dedicated curve) has id 0. Every rule that depends
// on the curve (calculation, dialogs, forms, print-outs, exports, reports)
// asks this table; no other file lists curve ids.
#pragma once
#include <span>
#include <string>
#include <string_view>

inline constexpr int kCurveCount = 26;
// The curve that a new project, the defaults, a record that names none and a
// text import take: 全国规程.
inline constexpr int kDefaultCurveId = 0;

namespace calc {

// The pumped flag of the components under the curve: chosen by the user, or
// fixed by the curve (set for every component when the curve is chosen).
enum class PumpedRule { Free, Off, On };

// The correction by cores or cubes: by an amount only, or by a factor or an
// amount as the header's choice says.
enum class Correction { Amount, FactorOrAmount };

// How a component and the batch are judged: by their estimated strength, or
// (the harbour curve) qualified or not by the harbour margins, shown as
// "合格"/"不合格" where the other curves show the estimate.
enum class Verdict { Estimate, HarbourMargins };

// How a test area's strength follows from the converted strength w.
enum class AreaRule {
  Plain,         // w
  Coefficient,   // w times the carbonation coefficient
  Harbour,       // w times the carbonation coefficient times 0.86
  ShandongBands  // w reshaped in the bands 10..15 and 50..60
};

// A component's estimated strength; est = mean - 1.645 sd, min = the minimum.
enum class EstimateRule {
  None,       // 0: judged by the harbour margins instead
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
  const char* name;      // UTF-8; its GBK form (at most 9 bytes) is what files hold
  const char* standard;  // UTF-8 designation of the standard behind the curve
  const char* reportStandard;  // that designation as the test reports print it, where they
                               // spell it otherwise (null: as `standard`)
  float low, high;       // the strength range (MPa) of the results
  PumpedRule pumped;
  Correction correction;
  std::span<const int> angles;  // the test angles offered, from 90 (up) to -90 (down)
  bool grubbs;           // outliers removed by Grubbs' test, in the component and the batch;
                         // the batch pools corrected strengths and is not corrected again
  bool keepHigh;         // the batch keeps strengths at or above the upper bound as they are
  float depthCap;        // deepest carbonation (mm) of components before version 3
  AreaRule area;
  EstimateRule estimate;
  float floor;           // Floor: minimum below this ...
  float mark;            // ... gives this estimate
  float cap;             // FloorCap: largest area strength above this gives the minimum
  SpreadRule spread;
  BatchRule batch;
  Verdict verdict;

  const char* ReportStandard() const { return reportStandard ? reportStandard : standard; }
  bool FactorAllowed() const { return correction == Correction::FactorOrAmount; }
  // The batch estimate uses the coefficient k the user enters.
  bool UsesBatchK() const { return batch == BatchRule::HeaderK; }
  bool HarbourVerdict() const { return verdict == Verdict::HarbourMargins; }
};

// The rules of a curve id (0..25; any other id has the rules of id 0).
const CurveRules& RulesOf(int curveId);

// The designation the test reports print for a UTF-8 curve name: the
// curve's, or that of a curve name older data files hold (山东规程); empty
// for any other name (a dedicated curve).
std::string_view ReportStandardOf(std::string_view utf8Name);

}  // namespace calc

// The GBK name of a curve id (id 0's for any other id), as data files hold it.
const std::string& CurveName(int curveId);
// The id of a GBK curve name; 0 for a name outside the table.
int CurveIdOf(std::string_view gbkName);
