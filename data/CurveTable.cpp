/*
 * Answers which rules hold for a curve and translates between ids, UTF-8 names and GBK names. A
 * constant table holds one row per id, and the lookups by id and by name go to that table, so an
 * id is nothing but a row position: inserting a row in the middle renumbers the curves after it.
 * RulesOf is the way in for code that has an id. CurveName and CurveIdOf work on a GBK copy of the
 * names built from the same rows, and ReportStandardOf takes UTF-8 names and also knows retired
 * ones.
 */
#include "CurveTable.h"

#include <array>

#include "text/GbkText.h"

namespace calc {
namespace {

using P = PumpedRule;
using C = Correction;
using A = AreaRule;
using E = EstimateRule;
using S = SpreadRule;
using B = BatchRule;
using V = Verdict;

// The rows hold spans into these two arrays, not copies, so the arrays must live as long as the
// table does. An angle added here is offered by every curve whose row names the array.
constexpr int kNine[] = {90, 60, 45, 30, 0, -30, -45, -60, -90};
constexpr int kThirteen[] = {90, 75, 60, 45, 30, 15, 0, -15, -30, -45, -60, -75, -90};

// One row per curve id, in the order of the ids:
//   name, standard, its spelling in the test reports (null: as standard),
//   range low and high (MPa), pumped, correction, angles,
//   grubbs, keepHigh, depthCap, area, estimate, floor, mark, cap, spread, batch, verdict
constexpr CurveRules kRules[kCurveCount] = {
    {"全国规程", "JGJ/T 23-2001", "JGJ/T23-2001", 10, 60, P::Free, C::FactorOrAmount, kNine,  // 0
     false, false, 6, A::Plain, E::Floor, 10, 9.9f, 0, S::Flat, B::HeaderK, V::Estimate},
    {"江苏规程", "江苏DGJ32/TJ 145-2012", nullptr, 10, 60, P::Free, C::Amount, kNine,  // 1
     false, false, 6, A::Plain, E::Floor, 10, 9.9f, 0, S::To60, B::HeaderK, V::Estimate},
    {"山东普通", "山东DB37/T 2366-2013", nullptr, 10, 60, P::Off, C::Amount, kNine,  // 2
     true, false, 6, A::ShandongBands, E::TenAreas, 0, 0, 0, S::Ratio, B::Fixed, V::Estimate},
    {"上海规程", "上海DG/TJ08-2020-2007", "上海DG/TJ 08-2020-2007", 10, 70, P::Free, C::Amount, kNine,  // 3
     false, true, 6, A::Plain, E::Floor, 10, 9.9f, 0, S::Step50, B::HeaderK, V::Estimate},
    {"北京规程", "北京DBJ/T01-78-2003", nullptr, 10, 60, P::On, C::FactorOrAmount, kNine,  // 4
     false, false, 6, A::Plain, E::Floor, 10, 9.9f, 0, S::Flat, B::HeaderK, V::Estimate},
    {"福建卵石", "福建DBJ13-71-2015", nullptr, 10, 60, P::Off, C::Amount, kNine,  // 5
     false, false, 6, A::Plain, E::FloorCap, 10, 9.9f, 60, S::Step50, B::HeaderK, V::Estimate},
    {"福建碎石", "福建DBJ13-71-2015", nullptr, 10, 60, P::Off, C::Amount, kNine,  // 6
     false, false, 6, A::Plain, E::FloorCap, 10, 9.9f, 60, S::Step50, B::HeaderK, V::Estimate},
    {"浙江卵石", "浙江DB33/T1049-2008", nullptr, 10, 60, P::On, C::FactorOrAmount, kNine,  // 7
     false, false, 6, A::Plain, E::Floor, 10, 9.9f, 0, S::Flat, B::HeaderK, V::Estimate},
    {"浙江碎石", "浙江DB33/T1049-2008", nullptr, 13, 60, P::On, C::FactorOrAmount, kNine,  // 8
     false, false, 8, A::Plain, E::Floor, 13, 12.9f, 0, S::Flat, B::HeaderK, V::Estimate},
    {"辽宁规程", "辽宁DB21/T1559-2007", nullptr, 10, 60, P::On, C::FactorOrAmount, kNine,  // 9
     false, false, 6, A::Plain, E::Floor, 10, 9.9f, 0, S::Flat, B::HeaderK, V::Estimate},
    {"全国普通", "JGJ/T 23-2011", nullptr, 10, 60, P::Off, C::Amount, kNine,  // 10
     false, false, 6, A::Plain, E::Floor, 10, 9.9f, 0, S::To60, B::HeaderK, V::Estimate},
    {"全国泵送", "JGJ/T 23-2011", nullptr, 10, 60, P::On, C::Amount, kNine,  // 11
     false, false, 6, A::Plain, E::Floor, 10, 9.9f, 0, S::To60, B::HeaderK, V::Estimate},
    {"港口规程", "港口JTJ/T272-99", nullptr, 10, 100, P::Free, C::FactorOrAmount, kNine,  // 12
     false, true, 6, A::Harbour, E::None, 0, 0, 0, S::Never, B::HeaderK, V::HarbourMargins},
    {"贵州规程", "贵州DBJ22-017-95", nullptr, 10, 50, P::Off, C::FactorOrAmount, kThirteen,  // 13
     false, false, 10, A::Plain, E::FloorCap, 10, 9.9f, 50, S::Flat, B::FixedAboveMinima, V::Estimate},
    {"铁路规程", "铁路TB10426-2004", nullptr, 10, 60, P::Free, C::FactorOrAmount, kNine,  // 14
     false, false, 6, A::Plain, E::Minimum, 0, 0, 0, S::To60, B::HeaderK, V::Estimate},
    {"贵州泵送", "贵州DBJ 52/T 017-2014", nullptr, 10, 60, P::On, C::Amount, kThirteen,  // 15
     false, false, 6, A::Plain, E::FloorCap, 10, 9.9f, 60, S::Never, B::HeaderK, V::Estimate},
    {"云南规程", "云南DBJ 53/T-52-2013", nullptr, 15, 60, P::Free, C::Amount, kNine,  // 16
     false, false, 6, A::Plain, E::Floor, 15, 14.9f, 0, S::Flat, B::HeaderK, V::Estimate},
    {"安徽普通", "安徽DB34/T5012-2015", nullptr, 10, 60, P::On, C::Amount, kNine,  // 17
     false, false, 6, A::Plain, E::Anhui, 10, 9.9f, 0, S::Step60, B::HeaderK, V::Estimate},
    {"安徽高强", "安徽DB34/T5012-2015", nullptr, 60.2f, 90, P::On, C::Amount, kNine,  // 18
     false, false, 6, A::Plain, E::Anhui, 10, 9.9f, 0, S::Step60, B::HeaderK, V::Estimate},
    {"福建泵送", "福建DBJ13-71-2015", nullptr, 10, 60, P::On, C::Amount, kNine,  // 19
     false, false, 6, A::Plain, E::FloorCap, 10, 9.9f, 60, S::Never, B::HeaderK, V::Estimate},
    {"水运规程", "水运JTS239-2015", nullptr, 10, 60, P::Free, C::Amount, kNine,  // 20
     false, false, 6, A::Coefficient, E::Floor, 10, 9.9f, 0, S::Flat, B::HeaderK, V::Estimate},
    {"山东泵送", "山东DB37/T 2366-2013", nullptr, 10, 60, P::On, C::Amount, kNine,  // 21
     true, false, 6, A::ShandongBands, E::TenAreas, 0, 0, 0, S::Ratio, B::Fixed, V::Estimate},
    {"山东高强", "山东DB37/T 2366-2013", nullptr, 60, 80, P::Off, C::Amount, kNine,  // 22
     true, false, 6, A::Plain, E::TenAreas, 0, 0, 0, S::Ratio, B::Fixed, V::Estimate},
    {"青岛普通", "山东DB37/T 2366-2013", nullptr, 10, 60, P::Off, C::Amount, kNine,  // 23
     true, false, 6, A::ShandongBands, E::TenAreas, 0, 0, 0, S::Ratio, B::Fixed, V::Estimate},
    {"青岛泵送", "山东DB37/T 2366-2013", nullptr, 10, 60, P::On, C::Amount, kNine,  // 24
     true, false, 6, A::ShandongBands, E::TenAreas, 0, 0, 0, S::Ratio, B::Fixed, V::Estimate},
    {"青岛高强", "山东DB37/T 2366-2013", nullptr, 60, 80, P::Off, C::Amount, kNine,  // 25
     true, false, 6, A::Plain, E::TenAreas, 0, 0, 0, S::Ratio, B::Fixed, V::Estimate},
};

// Curve names of older data files that the table no longer offers, with the
// designation the test reports print for them.
struct RetiredCurve {
  // UTF-8, like the names in the curve table, since both are compared with the same argument.
  const char* name;
  const char* reportStandard;
};
// A name listed here has no curve id: CurveIdOf returns 0 for it, so its calculation rules are
// those of row 0, while the test reports still print its own designation.
constexpr RetiredCurve kRetired[] = {
    {"山东规程", "山东DBJ14-026-2004"},
};

}  // namespace

// The range check comes before the indexing, so 26 or -1 reads row 0 and never memory outside the
// table. The reference is to constant static data and stays valid for the whole run.
const CurveRules& RulesOf(int curveId) {
  return kRules[curveId >= 0 && curveId < kCurveCount ? curveId : 0];
}

// Compares whole names byte by byte. "全国规程" yields "JGJ/T23-2001", because its row has a report
// spelling of its own; "江苏规程" has null there and yields its standard. The view returned refers to
// a string literal, so the caller may keep it.
std::string_view ReportStandardOf(std::string_view name) {
  // Each row must have a name: a kCurveCount larger than the number of rows would compile and
  // leave rows with a null name, which this comparison would then read.
  for (const CurveRules& r : kRules)
    if (name == r.name) return r.ReportStandard();
  for (const RetiredCurve& r : kRetired)
    if (name == r.name) return r.reportStandard;
  return {};
}

}  // namespace calc

namespace {

// The conversion runs once, at the first call, and later calls share the result. Building it
// inside the function also keeps it independent of the order in which static objects of other
// files are initialised.
const std::array<std::string, kCurveCount>& GbkNames() {
  static const std::array<std::string, kCurveCount> names = [] {
    std::array<std::string, kCurveCount> n;
    for (int id = 0; id < kCurveCount; ++id) n[id] = plat::Utf8ToGbk(calc::RulesOf(id).name);
    return n;
  }();
  return names;
}

}  // namespace

// The reference is to the shared static array, so it stays valid and must not be taken for a
// string of the caller's own.
const std::string& CurveName(int curveId) { return GbkNames()[curveId >= 0 && curveId < kCurveCount ? curveId : 0]; }

// The names in the table are all different, so CurveIdOf(CurveName(id)) gives back id for 0 to 25.
// A result of 0 is ambiguous: it stands for the first curve as well as for an unknown name, and a
// caller that has to tell them apart must compare the name with CurveName(0).
int CurveIdOf(std::string_view gbkName) {
  const auto& names = GbkNames();
  for (int id = 0; id < kCurveCount; ++id)
    if (gbkName == names[id]) return id;
  return 0;
}
