/*
 * Reads the captured bytes into units in one strict pass, then renders those units either as
 * report text or as a rebar data file. Both outputs take their maximum, minimum and mean from the
 * same G381Unit methods, so their figures agree. The parser accepts or rejects the stream as a
 * whole, and it keeps no unit without covers, so the renderers get at least one cover in each
 * parsed unit.
 */
#include "g381/G381Parser.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string_view>

#include "bytes/Bytes.h"
#include "g381/G381Protocol.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

int G381Unit::Largest() const {
  int v = 0;
  for (int c : covers) v = std::max(v, c);
  return v;
}

// Starts at 255, the largest value a cover byte can hold; without covers that 255 is the result.
int G381Unit::Smallest() const {
  int v = 255;
  for (int c : covers) v = std::min(v, c);
  return v;
}

// The empty case is caught first to avoid dividing by zero. Covers 20, 25, 30 and 32 sum to 107
// and give 26.
int G381Unit::Mean() const {
  if (covers.empty()) return 0;
  return std::accumulate(covers.begin(), covers.end(), 0) / static_cast<int>(covers.size());
}

// Example: 00 00 01 05 14 19 FF FF FE has its end mark at 8. The unit at 0 has number 1, diameter
// code 5 and covers 20 and 25; the pair is found at p = 6, so s becomes 8 and the loop stops. An
// empty vector means a readable stream without values, nullopt an unreadable one.
std::optional<std::vector<G381Unit>> ParseG381Units(std::span<const std::uint8_t> q) {
  using g381::kUnitEnd;
  std::vector<G381Unit> units;
  if (q.empty()) return units;
  if (q.back() != g381::kStreamEnd) return std::nullopt;  // no end mark: cut short
  const std::size_t end = q.size() - 1;                    // the end mark's place
  bool listEnded = false;
  for (std::size_t s = 0; s < end;) {
    // a unit's head, and room for its closing pair before the end mark
    if (q[s] != 0 || s + 5 >= end) return std::nullopt;
    const int number = plat::ByteReader(q, s + 1).Be16();
    const int code = q[s + 3];
    if (number == 0 || code >= kRebarDiameterCount) return std::nullopt;
    std::size_t p = s + 4;
    // Only two FF in a row close the unit; a single FF followed by another value is kept as a
    // cover of 255.
    for (; p + 1 < end && !(q[p] == kUnitEnd && q[p + 1] == kUnitEnd); ++p)
      if (q[p] == 0) return std::nullopt;  // a cover is never 0: that byte starts a unit
    if (p + 1 >= end) return std::nullopt;  // the unit is not closed
    // The flag is never reset, so later units still pass through the checks above but are not
    // added.
    if (p == s + 4) listEnded = true;       // a unit without values ends the list
    if (!listEnded) {
      G381Unit u;
      u.number = number;
      u.diameter = RebarDiameterKeys[code];
      u.covers.assign(q.begin() + static_cast<std::ptrdiff_t>(s + 4), q.begin() + static_cast<std::ptrdiff_t>(p));
      units.push_back(std::move(u));
    }
    s = p + 2;
  }
  return units;
}

std::string G381ReportText(const std::vector<G381Unit>& units) {
  static const std::string number = plat::G("\r\n编号:\t"), diameter = plat::G("预设直径:\t"),
                           count = plat::G("数据个数:\t"), largest = plat::G("最大值:\t"),
                           smallest = plat::G("最小值:\t"), mean = plat::G("平均值:\t"),
                           caption = plat::G("保护层厚度(mm):\r\n");
  // The writes below are not checked against the buffer, so this estimate must stay an upper
  // bound. A cover needs at most five bytes, three digits and a line break, and 160 leaves room
  // for a unit's captions and figures. Longer captions would need a larger number.
  std::size_t size = 0;
  for (const G381Unit& u : units) size += 160 + 6 * u.covers.size();
  std::string t(size, '\0');
  char* out = t.data();
  auto text = [&out](const std::string& s) { out = std::copy(s.begin(), s.end(), out); };
  // "%d" of a number, then `tail`
  auto put = [&out](int v, std::string_view tail) {
    out = std::to_chars(out, out + 12, v).ptr;
    out = std::copy(tail.begin(), tail.end(), out);
  };
  for (const G381Unit& u : units) {
    text(number);
    put(u.number, "\r\n");
    text(diameter);
    put(u.diameter, " mm\r\n");
    text(count);
    put(static_cast<int>(u.covers.size()), "\r\n");
    text(largest);
    put(u.Largest(), " mm\r\n");
    text(smallest);
    put(u.Smallest(), " mm\r\n");
    text(mean);
    put(u.Mean(), " mm\r\n");
    text(caption);
    // the covers, five a line: "%d\t" each, "%d\r\n" for every fifth
    for (std::size_t k = 1; k <= u.covers.size(); ++k) {
      out = std::to_chars(out, out + 4, u.covers[k - 1]).ptr;
      // Seven covers give one full line and two tabbed values, which the line break after the loop
      // closes. With exactly five, that break leaves a blank line.
      if (k % 5 == 0) {
        *out++ = '\r';
        *out++ = '\n';
      } else {
        *out++ = '\t';
      }
    }
    *out++ = '\r';
    *out++ = '\n';
  }
  // Cuts off the unused zero bytes left by the generous estimate.
  t.resize(static_cast<std::size_t>(out - t.data()));
  return t;
}

CQrFile G381RebarFile(const std::vector<G381Unit>& units) {
  CQrFile f;
  f.m_Header.m_UnitCount = f.m_Header.m_UnitTotal = static_cast<std::int16_t>(units.size());
  f.m_Units.reserve(units.size());
  for (const G381Unit& u : units) {
    CQrUnitInfo unit;
    plat::SetField(unit.m_Name, plat::Format("Unit%d", u.number));
    unit.m_Value3 = 1;
    unit.m_Kind = 0;
    unit.m_LineCount = 1;
    unit.m_StatX.m_Diameter = static_cast<std::int16_t>(u.diameter);
    unit.m_StatX.m_Maximum = static_cast<std::int16_t>(u.Largest());
    unit.m_StatX.m_Minimum = static_cast<std::int16_t>(u.Smallest());
    // Mean() has already truncated, so a sum of 107 over four covers is stored as 26.0, not 26.75.
    unit.m_StatX.m_Average = static_cast<float>(u.Mean());
    unit.m_StatX.m_Value2 = static_cast<std::int16_t>(u.Mean());
    CQrLineData line;
    plat::SetField(line.m_Name, "X01");
    line.m_Direction = 0;
    // The stored count and the size of m_Tests come from the same covers and must stay equal.
    line.m_TestCount = static_cast<std::uint16_t>(u.covers.size());
    line.m_Tests.resize(u.covers.size());
    for (std::size_t i = 0; i < u.covers.size(); ++i) {
      CQrTestData& t = line.m_Tests[i];
      t.m_Index = static_cast<std::int16_t>(i);
      t.m_Cover = static_cast<std::int16_t>(u.covers[i]);
      t.m_Position = -1;
      t.m_Value4 = -1;
    }
    unit.m_Lines.push_back(std::move(line));
    f.m_Units.push_back(std::move(unit));
  }
  return f;
}
