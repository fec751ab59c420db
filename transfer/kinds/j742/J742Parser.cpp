#include "j742/J742Parser.h"

#include "bytes/Bytes.h"
#include "j742/J742Protocol.h"
#include "text/GbkText.h"

namespace {

constexpr int kReadingsAt = 6;

}  // namespace

bool BuildCorrosionFile(std::span<const std::uint8_t> s, CXSFile& file) {
  using namespace j742;
  if (s.size() < 2) return false;
  plat::ByteReader head(s);
  const std::size_t units = head.Be16();
  // the last unit's readings end 6 bytes before its record does
  const std::size_t needed = kHeadBytes + units * kUnitBytes - (kUnitBytes - kReadingsAt - 2 * kXsPoints);
  if (units == 0 || s.size() < needed) return false;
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
