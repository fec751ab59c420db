#include "g386/G386Parser.h"

#include <algorithm>
#include <vector>

#include "NameAlphabet.h"
#include "RebUtil.h"
#include "bytes/Bytes.h"
#include "g386/G386Protocol.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace {

struct CurveRow {
  int family, diameter, curve, first, last, lower, upper;
  std::uint16_t signal[200];
};

const CurveRow kCurveRows[] = {
#include "G386Curves.inc"
};
constexpr int kRowsPerFamily = kRebarDiameterCount * 2;
static_assert(sizeof kCurveRows / sizeof kCurveRows[0] == 3 * kRowsPerFamily);

// Spacing correction, mm: [row group][curve][spacing 100, 80, 60, 40]. The
// instrument has one line per bar from 14 to 25 mm; the four thinnest bars
// (6-12 mm, rows 0-3) share the first line and 28 and 32 mm (rows 10-11)
// the last. Bars above 32 mm (rows 12-14) are not corrected at all.
const int kCorrection[8][2][4] = {
    {{2, 3, 4, 4}, {2, 5, 7, 9}},  // 6-12 mm
    {{1, 2, 3, 3}, {2, 4, 7, 8}},  // 14 mm
    {{2, 3, 4, 4}, {1, 4, 6, 7}},  // 16 mm
    {{1, 2, 3, 3}, {1, 3, 5, 7}},  // 18 mm
    {{2, 2, 2, 3}, {2, 3, 4, 6}},  // 20 mm
    {{1, 2, 2, 3}, {1, 3, 4, 5}},  // 22 mm
    {{1, 2, 3, 3}, {2, 3, 4, 5}},  // 25 mm
    {{1, 2, 2, 2}, {1, 2, 3, 4}},  // 28-32 mm
};

int DiameterRow(int diameter) {
  for (int i = 0; i < kRebarDiameterCount; ++i)
    if (RebarDiameterKeys[i] == diameter) return i;
  return 0;
}

// "%4d年%2d月%2d日": the numbers padded with blanks, not zeros.
std::string UnitDate(int year, int month, int day) {
  return plat::Format("%4d", year) + kYearMark + plat::Format("%2d", month) + kMonthMark + plat::Format("%2d", day) +
         kDayMark;
}

// Fills a unit from a block header (kBlockHeaderSize bytes from the marker)
// and returns the offset of its first line record.
std::uint32_t ReadBlockHeader(CQrUnitInfo& unit, plat::ByteSpan header) {
  plat::ByteReader r(header);
  r.Skip(6);  // the marker and two unused bytes
  plat::SetField(unit.m_Name, DecodeAlphabetName(r.Bytes(8).data(), 8));
  plat::CopyField(unit.m_Label, unit.m_Name);
  const int code = r.U8();
  unit.m_Kind = code == 0 ? 5 : code == 2 ? 3 : code == 3 ? 2 : code;
  const int year = r.U8() + 2000, month = r.U8(), day = r.U8();
  plat::SetField(unit.m_Date, UnitDate(year, month, day));
  int year2 = year, month2 = month, day2 = day;
  StepBackOneMonth(year2, month2, day2);
  plat::SetField(unit.m_Date2, UnitDate(year2, month2, day2));
  r.Skip(3);  // the time of day
  const std::uint32_t firstLine = r.Be32();
  auto diameter = [](int c) { return RebarDiameterKeys[c < kRebarDiameterCount ? c : 0]; };
  unit.m_StatX.m_Diameter = diameter(r.U8());
  unit.m_StatY.m_Diameter = diameter(r.U8());
  unit.m_StatX.m_Value2 = r.U8();
  unit.m_StatY.m_Value2 = r.U8();
  unit.m_Type = r.U8() == 1 ? 0 : 2;
  const plat::ByteSpan flags = r.Bytes(4);
  std::copy(flags.begin(), flags.end(), unit.m_Flags);
  return firstLine;
}

constexpr std::size_t kBlockHeaderSize = 34;
constexpr std::size_t kRecordHeadSize = 16;

}  // namespace

std::vector<G386ListEntry> ParseComponentList(const std::uint8_t* data, std::size_t length) {
  std::vector<G386ListEntry> entries;
  if (data == nullptr) return entries;
  for (std::size_t at = 0; at + g386::kListEntryBytes <= length; at += g386::kListEntryBytes) {
    plat::ByteReader r(data + at, g386::kListEntryBytes);
    r.Skip(2);  // not used
    G386ListEntry e;
    e.name = DecodeAlphabetName(r.Bytes(8).data(), 8);
    const int year = r.U8() + 2000, month = r.U8(), day = r.U8();
    const int hour = r.U8(), minute = r.U8(), second = r.U8();
    e.time = plat::Format("%d-%d-%d %d:%d:%d", year, month, day, hour, minute, second);
    entries.push_back(std::move(e));
  }
  return entries;
}

G386Curve G386CalibrationCurve(int family, int row, int curve) {
  family = std::clamp(family, 0, 2);
  row = std::clamp(row, 0, kRebarDiameterCount - 1);
  curve = std::clamp(curve, 0, 1);
  const CurveRow& r = kCurveRows[family * kRowsPerFamily + row * 2 + curve];
  return {r.first, r.last, r.lower, r.upper, r.signal};
}

int G386SpacingCorrection(int row, int curve, int spacing) {
  if (row < 0 || row > 11 || curve < 0 || curve > 1) return 0;
  int col;
  switch (spacing) {
    case 100: col = 0; break;
    case 80: col = 1; break;
    case 60: col = 2; break;
    case 40: col = 3; break;
    default: return 0;
  }
  const int group = row <= 3 ? 0 : row <= 9 ? row - 3 : 7;
  return kCorrection[group][curve][col];
}

// The signals fall as the depth grows (entry k holds depth k + 1 mm), so the
// search halves [first, last] until two neighbouring depths enclose v. Of
// the two the nearer signal wins, and a tie goes to the deeper depth. A
// curve can stay flat from there on (the saturation plateau of shallow
// depths, or neighbours with equal signals): every depth of the flat run
// gives that signal, so the middle of the run, rounded down, is taken.
int SignalToDepth(const G386Curve& curve, int v) {
  if (v >= curve.upper || v <= curve.lower) return 0;
  const int a = curve.first, b = curve.last;
  const std::uint16_t* s = curve.signal;
  int lo = a - 1, hi = b - 1, mid = (lo + hi) / 2;
  while (lo != mid) {
    if (v > s[mid]) hi = mid;
    else lo = mid;
    mid = (lo + hi) / 2;
  }
  if (static_cast<int>(s[lo]) - v >= v - static_cast<int>(s[hi])) lo = lo + 1;
  int j = lo;
  while (j < b - 1 && s[j] <= s[j + 1]) ++j;
  return (lo + j) / 2 + 1;
}

int CoverFromSignal(const CQrUnitInfo& unit, int direction, int curveChoice, int v) {
  const int diameter = direction == 0 ? unit.m_StatX.m_Diameter : unit.m_StatY.m_Diameter;
  const int row = DiameterRow(diameter);
  const int family = unit.m_Flags[2] == 1 ? 1 : unit.m_Flags[2] == 2 ? 2 : 0;
  const G386Curve curve = G386CalibrationCurve(family, row, curveChoice);
  const int c = SignalToDepth(curve, v);
  const int spacing = unit.m_Flags[1];
  if (spacing == 120 || c < curve.first || c > curve.last) return c;
  // Units of types 2, 4 and 6 correct one direction only: that of the
  // thicker bars, or with equal bars that of the larger layer value (X when
  // these are equal too).
  if (unit.m_Kind == 2 || unit.m_Kind == 4 || unit.m_Kind == 6) {
    const int dx = unit.m_StatX.m_Diameter, dy = unit.m_StatY.m_Diameter;
    int corrected;
    if (dx > dy) corrected = 0;
    else if (dy > dx) corrected = 1;
    else corrected = unit.m_StatX.m_Value2 < unit.m_StatY.m_Value2 ? 1 : 0;
    if ((direction == 0 ? 0 : 1) != corrected) return c;
  }
  if (row >= 12) return c;
  const int f = G386SpacingCorrection(row, curveChoice, spacing);
  if (spacing != 40 && spacing != 60 && spacing != 80 && spacing != 100) return c;
  // The correction holds in full down to 37 mm; deeper it tapers off in
  // proportion and reaches nothing at the curve's last depth m: g of it is
  // taken away, computed with a single-precision quotient as the instrument
  // does. When g is the whole correction the depth stays uncorrected.
  const int m = curve.last;
  if (c <= 37 || m <= 37) return c + f;
  const int g = static_cast<int>(static_cast<float>(f) / static_cast<float>(m - 37) * static_cast<float>(c - 37) + 0.5f);
  return g < f ? c + f - g : c;
}

void ParseComponentData(CQrFile& file, const std::uint8_t* data, std::size_t len) {
  if (data == nullptr || len <= 3) {
    file.m_Header.m_UnitCount = file.m_Header.m_UnitTotal = static_cast<std::int16_t>(file.m_Units.size());
    return;
  }
  const plat::ByteSpan bytes(data, len);
  // Where the next search starts: for a block marker, and for a separator
  // when a line offset does not point at one. It only moves forward.
  std::size_t q = 0;
  for (;;) {
    // the next block marker 00 FF 00 FF
    std::size_t mPos = std::string::npos;
    for (std::size_t i = q; i + 4 <= len; ++i)
      if (data[i] == 0x00 && data[i + 1] == 0xFF && data[i + 2] == 0x00 && data[i + 3] == 0xFF) {
        mPos = i;
        break;
      }
    if (mPos == std::string::npos || mPos + kBlockHeaderSize > len) break;
    CQrUnitInfo unit;
    std::uint64_t o = ReadBlockHeader(unit, bytes.subspan(mPos, kBlockHeaderSize));
    if (o > len) break;  // drop the unit and end the parse
    q = mPos + 4;        // never find this block again
    const int type = unit.m_Kind;
    std::uint64_t previous = 0;
    bool first = true;
    bool started = false;  // a line record was read, kept or not
    while (o != 0 && o + 3 < len && mPos + o + 2 <= len) {
      if (!first && o <= previous) break;  // an offset that does not lead forward
      first = false;
      previous = o;
      const std::uint8_t* sep = data + mPos + o;
      if ((sep[0] == 0xFF && sep[1] == 0xFF) || (sep[0] == 0x00 && sep[1] == 0xFF)) break;
      std::size_t r;
      if (sep[0] == 0xFE && sep[1] == 0xFE) {
        r = mPos + o + 2;
      } else {
        std::size_t s = std::string::npos;
        for (std::size_t i = q; i + 2 <= len; ++i)
          if (data[i] == 0xFE && data[i + 1] == 0xFE) {
            s = i;
            break;
          }
        if (s == std::string::npos) break;
        r = s + 2;
        q = s + 1;
      }
      if (r + kRecordHeadSize > len) break;
      plat::ByteReader head(bytes.subspan(r, kRecordHeadSize));
      started = true;
      CQrLineData line;
      const std::uint32_t next = head.Be32();
      line.m_Byte1 = head.U8();
      const int lineIndex = head.U8();
      line.m_Byte2 = static_cast<std::uint8_t>(lineIndex + 1);
      const int dirByte = head.U8();
      line.m_Direction = dirByte == 0 ? 0 : 1;
      const int curveChoice = head.U8();
      line.m_Value = curveChoice;
      CQrUnitStatistics& stat = line.m_Direction == 0 ? unit.m_StatX : unit.m_StatY;
      const unsigned points = head.Be16();
      stat.m_PointCount = static_cast<std::int16_t>(points);
      stat.m_Length = static_cast<std::int16_t>(points * head.U8() / 100);
      stat.m_Maximum = head.U8();
      stat.m_Minimum = head.U8();
      stat.m_Average = static_cast<float>(head.U8());
      stat.m_Value5 = 1;
      stat.m_Value6 = 200;
      const unsigned limit = head.Be16();
      if (type == 2 && dirByte == 1) plat::SetField(line.m_Name, "Y");
      if (type == 4) plat::SetField(line.m_Name, plat::Format("%s%d", dirByte == 1 ? "Y" : "X", lineIndex + 1));

      // lines that can be read: types 1-5, and for the signal types a defined curve
      const bool readable = (type >= 1 && type <= 5) && !((type == 3 || type == 4) && curveChoice > 1);
      if (readable) {
        const std::size_t size = (type <= 2) ? 3 : (type <= 4 ? 8 : 1);
        std::size_t e = r + kRecordHeadSize;
        int bars = 0, samples = 0;
        while (e + 2 <= len) {
          const std::uint8_t* p = data + e;
          if ((p[0] == 0xFF && p[1] == 0xFF) || (p[0] == 0x00 && p[1] == 0x00)) break;
          if (e + size > len) {
            e = len;
            break;
          }
          plat::ByteReader entry(bytes.subspan(e, size));
          if (type <= 2) {
            const unsigned pos = entry.Be16();
            if (pos == 0 || pos > limit) break;
            CQrTestData t;
            t.m_Index = static_cast<std::int16_t>(bars++);
            t.m_Cover = entry.U8();
            t.m_Position = static_cast<std::int16_t>(pos);
            line.m_Tests.push_back(t);
          } else if (type <= 4) {
            const unsigned w = entry.Be16();
            const unsigned pos = w & 0x7FFF;
            if (pos == 0 || pos > limit) break;
            const int a = static_cast<int>(entry.Be24());
            const int b = static_cast<int>(entry.Be24());
            CQrSignalData s;
            s.m_Index = static_cast<std::int16_t>(samples++);
            s.m_Position = static_cast<std::int16_t>(pos);
            s.m_Signal = a + b;
            s.m_SignalA = a;
            s.m_SignalB = b;
            line.m_Signals.push_back(s);
            if (w & 0x8000) {
              CQrTestData t;
              t.m_Index = static_cast<std::int16_t>(bars++);
              t.m_Cover = static_cast<std::int16_t>(CoverFromSignal(unit, line.m_Direction, curveChoice, a + b));
              t.m_Position = static_cast<std::int16_t>(pos);
              line.m_Tests.push_back(t);
            }
          } else {
            CQrTestData t;
            t.m_Index = static_cast<std::int16_t>(bars++);
            t.m_Cover = entry.U8();
            line.m_Tests.push_back(t);
          }
          e += size;
        }
        line.m_TestCount = static_cast<std::uint16_t>(line.m_Tests.size());
        line.m_SignalCount = static_cast<std::uint16_t>(line.m_Signals.size());
        unit.m_Lines.push_back(std::move(line));
        q = std::max(q, std::min(e + 2, len));
      }
      o = next;
    }
    // The count written is that of the lines kept, so the file stays readable.
    unit.m_LineCount = static_cast<std::int16_t>(unit.m_Lines.size());
    if (started && file.m_Units.size() < 32767) file.m_Units.push_back(std::move(unit));
  }
  file.m_Header.m_UnitCount = file.m_Header.m_UnitTotal = static_cast<std::int16_t>(file.m_Units.size());
}
