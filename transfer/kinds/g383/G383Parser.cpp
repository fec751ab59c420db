#include "g383/G383Parser.h"

#include <algorithm>

#include "RebarScan.h"
#include "bytes/Bytes.h"
#include "g383/G383Protocol.h"

namespace {

constexpr std::uint8_t kMarkX = 0xFD, kMarkY = 0xFC, kMarkEnd = 0xFF, kExtra = 0xFE;

CQrTestData Point(int index, int cover, int position, int extra) {
  CQrTestData t;
  t.m_Index = static_cast<std::int16_t>(index);
  t.m_Cover = static_cast<std::int16_t>(cover);
  t.m_Position = static_cast<std::int16_t>(position);
  t.m_Value4 = static_cast<std::int16_t>(extra);
  return t;
}

// Kinds 0 and 1: one line of the items from offset 17 up to m - 2.
void FillSingleLine(CQrUnitInfo& unit, plat::ByteSpan rec, std::size_t m, int kind) {
  CQrLineData line;
  plat::SetField(line.m_Name, "X01");
  line.m_Direction = 0;
  line.m_Tests.reserve(m > 19 ? m - 19 : 0);
  for (std::size_t off = 17; off + 2 < m;) {
    const int index = static_cast<int>(line.m_Tests.size());
    if (kind == 1) {
      line.m_Tests.push_back(Point(index, rec[off], plat::ByteReader(rec, off + 1).Be16(), 0));
      off += 3;
    } else if (rec[off] == kExtra) {
      line.m_Tests.push_back(Point(index, rec[off + 2], 0, rec[off + 1]));
      off += 3;
    } else {
      line.m_Tests.push_back(Point(index, rec[off], 0, 0));
      off += 1;
    }
  }
  line.m_TestCount = static_cast<std::uint16_t>(line.m_Tests.size());
  unit.m_StatX.m_PointCount = static_cast<std::int16_t>(line.m_TestCount);
  unit.m_Lines.push_back(std::move(line));
  unit.m_LineCount = 1;
}

bool IsMarker(std::uint8_t a, std::uint8_t b) { return a == b && (a == kMarkX || a == kMarkY || a == kMarkEnd); }

// Kinds 2 and 3: X and Y lines between markers, from offset 19 up to m.
void FillMarkedLines(CQrUnitInfo& unit, plat::ByteSpan rec, std::size_t m) {
  int direction = 0, xLines = 0, yLines = 0;
  CQrLineData line;
  for (std::size_t off = 19; off < m;) {
    if (off + 1 < m && IsMarker(rec[off], rec[off + 1])) {
      if (!line.m_Tests.empty()) {
        // the marker closes the line, then is looked at again
        const bool x = direction == 0;
        plat::SetField(line.m_Name, plat::Format(x ? "X%02d" : "Y%02d", x ? ++xLines : ++yLines));
        line.m_Direction = direction;
        line.m_TestCount = static_cast<std::uint16_t>(line.m_Tests.size());
        unit.m_Lines.push_back(std::move(line));
        line = CQrLineData();
        if (rec[off] == kMarkEnd) break;
        continue;
      }
      direction = rec[off] == kMarkX ? 0 : rec[off] == kMarkY ? 1 : 2;
      off += 2;
      continue;
    }
    if (off + 2 >= m) break;
    line.m_Tests.push_back(
        Point(static_cast<int>(line.m_Tests.size()), rec[off], plat::ByteReader(rec, off + 1).Be16(), 0));
    off += 3;
  }
  unit.m_LineCount = static_cast<std::int16_t>(unit.m_Lines.size());
}

// Whether a record of `kind` is whole: its items, as the fill reads them,
// end exactly where the FF FF that closes every record stands; kinds 2 and 3
// start with a line's marker.
bool RecordIsWhole(plat::ByteSpan rec, int kind) {
  const std::size_t m = rec.size(), first = kind <= 1 ? 17 : 19;
  if (m < first + 2 || rec[m - 2] != kMarkEnd || rec[m - 1] != kMarkEnd) return false;
  const std::size_t close = m - 2;
  std::size_t off = first;
  switch (kind) {
    case 0:
      while (off < close) off += rec[off] == kExtra ? 3 : 1;
      return off == close;
    case 1: return (close - first) % 3 == 0;
    default:
      if (!IsMarker(rec[off], rec[off + 1])) return false;
      while (off < close) {
        if (IsMarker(rec[off], rec[off + 1])) {
          if (rec[off] == kMarkEnd) return false;  // the end stands only at the close
          off += 2;
        } else {
          off += 3;
        }
      }
      return off == close;
  }
}

}  // namespace

bool BuildG383File(std::span<const std::uint8_t> s, CQrFile& file) {
  plat::ByteReader head(s);
  const std::size_t entries = head.Be16(), dataLength = head.Be16();
  if (!head.Ok() || entries == 0) return false;
  const std::size_t header = 4 + g383::kEntryBytes * entries;
  // exactly the stream the header announces, and every byte of its data part in a record
  if (s.size() != header + dataLength) return false;
  const plat::ByteSpan data = s.subspan(header, dataLength);
  struct Entry {
    std::size_t offset, length;
    int kind;
  };
  std::vector<Entry> table(entries);
  std::vector<std::pair<std::size_t, std::size_t>> parts(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    // the record's offset, then its kind (2 bits) and length (14 bits)
    plat::ByteReader entry(s, 4 + g383::kEntryBytes * i);
    const std::size_t g = entry.Be16();
    const unsigned kindAndLength = entry.Be16();
    table[i] = {g, kindAndLength & 0x3FFF, static_cast<int>(kindAndLength >> 14)};
    parts[i] = {g, table[i].length};
  }
  if (!kinds::FillExactly(parts, dataLength)) return false;

  kinds::ScanDates dates;
  CQrFile out;
  plat::SetField(out.m_Header.m_Version, kQrVersion3);
  plat::SetField(out.m_Header.m_Model, "QMT-G383");
  out.m_Units.reserve(entries);
  for (const Entry& e : table) {
    const int kind = e.kind;
    const std::size_t m = e.length, p = kind == 2 ? 13 : 11;
    const plat::ByteSpan rec = data.subspan(e.offset, m);
    if (!RecordIsWhole(rec, kind)) return false;  // a whole record holds its date before its items
    CQrUnitInfo unit;
    unit.m_Type = (rec[2] & 0x80) ? 2 : 0;
    const std::uint8_t name[6] = {static_cast<std::uint8_t>(rec[2] & 0x7F), rec[3], rec[4], rec[5], rec[6], rec[7]};
    kinds::SetScanName(unit, name);
    unit.m_Kind = kind;
    unit.m_LookupMode = 0;
    dates.Set(unit, rec[p + 3], rec[p + 4], rec[p + 5]);
    unit.m_Value3 = 1;
    unit.m_StatX.m_Value1 = 100;
    unit.m_StatX.m_Diameter = rec[8];
    unit.m_StatX.m_Value2 = rec[9];
    if (kind <= 1) {
      FillSingleLine(unit, rec, m, kind);
    } else {
      unit.m_StatY.m_Value1 = 100;
      unit.m_StatY.m_Diameter = rec[10];
      unit.m_StatY.m_Value2 = rec[11];
      FillMarkedLines(unit, rec, m);
    }
    if (unit.m_LineCount == 0) continue;  // a unit without a line holds nothing to keep
    out.m_Units.push_back(std::move(unit));
  }
  if (out.m_Units.empty()) return false;
  out.m_Header.m_UnitCount = out.m_Header.m_UnitTotal = static_cast<std::int16_t>(out.m_Units.size());
  file = std::move(out);
  return true;
}
