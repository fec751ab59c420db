/*
 * Fills and edits the in-memory records of a data file: the header with its curve and strength
 * range, the components, and their test areas of sixteen readings. A component holds two lists of
 * areas, the current one and a saved original, which SaveOriginal and RestoreOriginal copy in
 * opposite directions. The stored counts are separate from the vectors' sizes, so loops over areas
 * stop at the smaller of the two, while adding, removing and clearing set the count from the list.
 * A negative carbonation depth means the area has none; counting, range and cutting rely on that.
 */
#include "HTRecords.h"

#include <algorithm>
#include <cstring>

#include "CurveTable.h"
#include "Presented.h"

namespace {
const std::string& DefaultDate() {
  static const std::string d = plat::G("2003年01月01日");
  return d;
}
const std::string& NewComponentName() {
  static const std::string name = plat::G("新构件");
  return name;
}
}  // namespace

// Gives 1 to 3, or 0 for a text that equals none of these versions; entry 0 of the table is not
// compared.
int VersionCodeOf(std::string_view text) {
  for (int v = 3; v >= 1; --v)
    if (text == kVersionTexts[v]) return v;
  return 0;
}

// ---- TestAreaData ----------------------------------------------------------

void TestAreaData::MarkExtremes() {
  std::int16_t sorted[16];
  std::copy(std::begin(m_Readings), std::end(m_Readings), sorted);
  std::sort(sorted, sorted + 16);
  // Ranks in the sorted copy: the three lowest readings fill slots 0 to 2, the three highest slots
  // 3 to 5.
  const int picks[6] = {0, 1, 2, 13, 14, 15};
  for (int e = 0; e < 6; ++e) {
    const std::int16_t value = sorted[picks[e]];
    m_Extremes[e] = -1;
    // Equal readings need different positions, so the search runs from the last reading back and
    // passes over those already taken. With sixteen equal readings the slots become 15, 14, 13,
    // 12, 11 and 10.
    for (int pos = 15; pos >= 0; --pos) {
      if (m_Readings[pos] != value) continue;
      bool taken = false;
      for (int j = 0; j < e; ++j)
        if (m_Extremes[j] == pos) taken = true;
      if (!taken) {
        m_Extremes[e] = static_cast<std::int16_t>(pos);
        break;
      }
    }
  }
}

// 1 for one of the three lowest, 2 for one of the three highest, 0 otherwise. It reads the marks
// of the last MarkExtremes, so changed readings need that call first.
int TestAreaData::IsExtreme(std::int16_t position) const {
  for (int e = 0; e < 6; ++e)
    if (m_Extremes[e] == position) return e < 3 ? 1 : 2;
  return 0;
}

void TestAreaData::OffsetReadings(int delta) {
  for (auto& r : m_Readings) r = static_cast<std::int16_t>(r + delta);
}

// ---- CommonInfo ------------------------------------------------------------

CommonInfo::CommonInfo() {
  plat::SetField(m_Region, plat::G("全国"));
  plat::SetField(m_CurveName, CurveName(kDefaultCurveId));
  plat::SetField(m_ConsignDate, DefaultDate());
  plat::SetField(m_CalcDate, DefaultDate());
}

// Reserved bytes are zeroed after the copy, so what the source held there does not travel with it.
CommonInfo::CommonInfo(const CommonInfo& other) : CommonInfoFields(other) { ClearReserved(); }

CommonInfo& CommonInfo::operator=(const CommonInfo& other) {
  CommonInfoFields::operator=(other);
  ClearReserved();
  return *this;
}

void CommonInfo::ClearReserved() {
  std::memset(m_Reserved944, 0, sizeof m_Reserved944);
  std::memset(m_Reserved1034, 0, sizeof m_Reserved1034);
  std::memset(m_Reserved1106, 0, sizeof m_Reserved1106);
}

// The code is the index into the table, so the order of the rows must stay. A code outside it
// changes nothing. The pumped flag matters just for codes 0 and 12, the rows with a second name.
void CommonInfo::SetCurveByCode(std::int16_t code, std::int16_t pumped) {
  struct Entry {
    const char* region;
    const char* name;
    const char* pumpedName;  // null when the pumped flag does not matter
    std::int16_t kind;
  };
  static const Entry table[] = {
      {"全国", "全国普通", "全国泵送", 0}, {"山东", "山东普通", nullptr, 0}, {"江苏", "江苏规程", nullptr, 0},
      {"全国", "浙江碎石", nullptr, 0},    {"全国", "浙江卵石", nullptr, 0}, {"上海", "上海规程", nullptr, 1},
      {"全国", "北京规程", nullptr, 0},    {"全国", "辽宁规程", nullptr, 0}, {"全国", "安徽普通", nullptr, 0},
      {"全国", "福建卵石", nullptr, 0},    {"全国", "福建碎石", nullptr, 0}, {"全国", "云南规程", nullptr, 0},
      {"全国", "贵州规程", "贵州泵送", 0}, {"全国", "铁路规程", nullptr, 0}, {"全国", "水运规程", nullptr, 0},
  };
  if (code < 0 || code >= static_cast<int>(std::size(table))) return;
  const Entry& e = table[code];
  plat::SetField(m_Region, plat::G(e.region));
  plat::SetField(m_CurveName, plat::G(pumped && e.pumpedName ? e.pumpedName : e.name));
  m_CurveKind = e.kind;
}

float HighestStrengthBound() {
  float high = 0;
  for (int id = 0; id < kCurveCount; ++id) high = std::max(high, calc::RulesOf(id).high);
  return high;
}

// SetCurveByCode leaves these two fields alone, so they keep the old range after a change of curve
// until this runs.
void CommonInfo::SetStrengthRange() {
  const calc::CurveRules& r = calc::RulesOf(CurveId());
  // ten times larger, fraction dropped (60.2 gives 602)
  m_StrengthLow = static_cast<std::int16_t>(static_cast<int>(r.low * 10.0));
  m_StrengthHigh = static_cast<std::int16_t>(static_cast<int>(r.high * 10.0));
}

std::string CommonInfo::MarkStrength(float value, const char* format) const {
  const present::Range r = present::RangeOf(*this);
  // The leading :: reaches the free function; without it the name would find this member, which
  // takes fewer arguments.
  return ::MarkStrength(value, r.lower, r.upper, format);
}

// ---- CompData --------------------------------------------------------------

CompDataFields::CompDataFields() : m_Areas(1) {
  std::memset(m_RawCarbonation, 0xFF, sizeof m_RawCarbonation);
  plat::SetField(m_Name, NewComponentName());
  plat::SetField(m_Code, NewComponentName());
  plat::SetField(m_CastDate, DefaultDate());
  plat::SetField(m_TestDate, DefaultDate());
  plat::SetField(m_OrigTestDate, DefaultDate());
}

// Replaces an original saved earlier; the test date goes with the areas.
void CompData::SaveOriginal() {
  m_OrigAreas = m_Areas;
  std::memcpy(m_OrigTestDate, m_TestDate, sizeof m_OrigTestDate);
  m_HasOriginal = 1;
  m_OrigAreaCount = m_AreaCount;
}

void CompData::RestoreOriginal() {
  if (m_HasOriginal == 0 || m_OrigAreas.empty()) return;  // nothing to restore from
  m_Areas = m_OrigAreas;
  std::memcpy(m_TestDate, m_OrigTestDate, sizeof m_TestDate);
  m_AreaCount = m_OrigAreaCount;
  // The selection may lie past the shorter list: index 7 with 5 restored areas goes back to 0.
  if (m_CurrentArea >= m_AreaCount) m_CurrentArea = 0;
}

void CompData::AddTestArea() {
  m_Areas.emplace_back();
  m_AreaCount = static_cast<std::int16_t>(m_Areas.size());
  m_CurrentArea = m_AreaCount - 1;
}

void CompData::RemoveLastTestArea() {
  // The last remaining area stays; only ClearTestAreas empties the list.
  if (m_Areas.size() <= 1) return;
  m_Areas.pop_back();
  m_AreaCount = static_cast<std::int16_t>(m_Areas.size());
  m_CurrentArea = 0;
}

void CompData::ClearTestAreas() {
  m_Areas.clear();
  m_OrigAreas.clear();
  m_AreaCount = 0;
  m_OrigAreaCount = 0;
  // With the flag down, RestoreOriginal does nothing until the next SaveOriginal.
  m_HasOriginal = 0;
  m_CurrentArea = 0;
}

namespace {
template <class F> void ForAreas(const std::vector<TestAreaData>& areas, int count, F f) {
  // A count of 10 over 8 records visits 8, and a negative count visits none.
  const int n = std::max(0, std::min<int>(count, static_cast<int>(areas.size())));
  for (int i = 0; i < n; ++i) f(areas[i]);
}
}  // namespace

std::int16_t CompData::CountCoreValues() const {
  std::int16_t n = 0;
  ForAreas(m_Areas, m_AreaCount, [&](const TestAreaData& a) { n += a.m_CoreStrength > 0; });
  return n;
}

// Gives 0 when there are no areas or no strength is above zero.
float CompData::GetMaxAreaStrength() const {
  float best = 0;
  ForAreas(m_Areas, m_AreaCount, [&](const TestAreaData& a) { best = std::max(best, a.m_FinalStrength); });
  return best;
}

// List 1 is the saved original, any other value the current areas. A depth of 0 counts as
// measured.
std::int16_t CompData::CountCarbonation(std::int16_t list) const {
  std::int16_t n = 0;
  auto count = [&](const TestAreaData& a) { n += a.m_Carbonation >= 0; };
  if (list == 1) ForAreas(m_OrigAreas, m_OrigAreaCount, count);
  else ForAreas(m_Areas, m_AreaCount, count);
  return n;
}

float CompData::GetCarbonationRange(std::int16_t list) const {
  float lo = 0, hi = 0;
  bool any = false;
  auto take = [&](const TestAreaData& a) {
    if (a.m_Carbonation < 0) return;
    // The first measured depth sets both ends, so the initial zeros never widen the range: depths
    // 2, -1 and 3.5 give 1.5.
    if (!any) lo = hi = a.m_Carbonation;
    lo = std::min(lo, a.m_Carbonation);
    hi = std::max(hi, a.m_Carbonation);
    any = true;
  };
  if (list == 1) ForAreas(m_OrigAreas, m_OrigAreaCount, take);
  else ForAreas(m_Areas, m_AreaCount, take);
  return any ? hi - lo : 0;
}

// Shifts the current areas only; the saved original keeps its readings.
std::int16_t CompData::OffsetReadings(int delta) {
  const int n = std::max(0, std::min<int>(m_AreaCount, static_cast<int>(m_Areas.size())));
  for (int i = 0; i < n; ++i) m_Areas[i].OffsetReadings(delta);
  return m_AreaCount;
}

// From version 3 on the limit is a fixed 30 mm, whatever the curve; earlier versions take the
// curve's cap.
float CompData::CarbonationLimit(float curveCap) const { return m_VersionCode >= 3 ? 30.0f : curveCap; }

std::int16_t CompData::CutCarbonation(float curveCap) {
  const float limit = CarbonationLimit(curveCap);
  std::int16_t cut = 0;
  auto apply = [&](std::vector<TestAreaData>& areas, int count) {
    const int n = std::max(0, std::min<int>(count, static_cast<int>(areas.size())));
    for (int i = 0; i < n; ++i)
      if (areas[i].m_Carbonation > limit) {
        areas[i].m_Carbonation = -1;
        ++cut;
      }
  };
  apply(m_Areas, m_AreaCount);
  // Cuts in the original add to the same total, so an area too deep in both lists counts twice.
  if (m_HasOriginal) apply(m_OrigAreas, m_OrigAreaCount);
  return cut;
}

std::int16_t CompData::CountAreasAbove(float x) const {
  std::int16_t n = 0;
  // The margin keeps rounding noise from counting as above: for x = 30, 30.005 is left out and
  // 30.02 counts.
  ForAreas(m_Areas, m_AreaCount, [&](const TestAreaData& a) { n += (a.m_ConvertedStrength - x) > 0.01f; });
  return n;
}
