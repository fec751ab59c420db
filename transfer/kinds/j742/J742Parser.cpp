#include "j742/J742Parser.h"

#include "bytes/Bytes.h"
#include "j742/J742Protocol.h"
#include "text/GbkText.h"

namespace {

constexpr int kReadingsAt = 6;
constexpr std::size_t kTailAt = 474;  // the unused bytes behind a unit's readings

// Whether the bytes from `at` up to `end` (or the stream's end) are all 0.
bool Blank(std::span<const std::uint8_t> s, std::size_t at, std::size_t end) {
  for (std::size_t i = at; i < end && i < s.size(); ++i)
    if (s[i] != 0) return false;
  return true;
}

}  // namespace

bool BuildCorrosionFile(std::span<const std::uint8_t> s, CXSFile& file) {
  using namespace j742;
  if (s.size() < 2) return false;
  plat::ByteReader head(s);
  const std::size_t units = head.Be16();
  // the stream as the capture keeps it: the count's length less its last byte
  if (units == 0 || s.size() != kHeadBytes + units * kUnitBytes - 1) return false;
  // Read whole from the first byte: every unit numbered from 1, and the
  // bytes the layout leaves unused blank, where a unit shifted by junk in
  // front or by a cut unit shows readings.
  if (!Blank(s, 6, kHeadBytes)) return false;
  for (std::size_t h = 0; h < units; ++h) {
    const std::size_t at = kHeadBytes + kUnitBytes * h;
    if (plat::ByteReader(s, at).Be16() == 0 || !Blank(s, at + 4, at + kReadingsAt) ||
        !Blank(s, at + kTailAt, at + kUnitBytes))
      return false;
  }
  CXSFile out;
  plat::SetField(out.m_Header.m_Version, "QMTREBAR3.00");
  out.m_Header.m_UnitCount = out.m_Header.m_UnitTotal = static_cast<std::int16_t>(units);
  out.m_Header.m_Int3 = static_cast<std::int16_t>(head.Be16());
  out.m_Header.m_Int2 = static_cast<std::int16_t>(head.Be16());
  out.m_Units.resize(units);
  for (std::size_t h = 0; h < units; ++h) {
    plat::ByteReader r(s, kHeadBytes + kUnitBytes * h);
    CXSUnitInfo& u = out.m_Units[h];
    u.m_Number = static_cast<std::int32_t>(r.Be16());
    u.m_Flag = 1;
    u.m_PointCount = kXsPoints;
    u.m_StepX = static_cast<std::int8_t>(r.U8());
    u.m_StepY = static_cast<std::int8_t>(r.U8());
    r.Skip(kReadingsAt - 4);
    for (int i = 0; i < kXsPoints; ++i) {
      CXSTestData& p = u.m_Points[i];
      p.m_Index = i;
      p.m_X = (i % kXsColumns) * u.m_StepX;
      p.m_Y = (i / kXsColumns) * u.m_StepY;
      p.m_Value = static_cast<std::int16_t>(r.Be16());
    }
  }
  file = std::move(out);
  return true;
}


bool CorrosionStreamHoldsNothing(std::span<const std::uint8_t> s) {
  return s.size() >= 2 && plat::ByteReader(s).Be16() == 0;
}
