/*
 * Turns a captured gauge stream into one thickness data file per project. ScanProjects() finds the
 * names in the directory, and BuildProjectFile() goes from a name's position over the unit table
 * to the units and their readings, checking each extent before it is read. The caller asks
 * HoldsAnnouncedLength() first, which also limits the stream to 65536 bytes.
 */
#include "thickness/ThicknessParser.h"

#include "BcdDate.h"
#include "NameAlphabet.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace thickness {
namespace {

std::string NameAt(std::span<const std::uint8_t> s, std::size_t at, int length) {
  if (at >= s.size()) return {};
  return DecodeAlphabetName(s.data() + at, std::min<std::size_t>(static_cast<std::size_t>(length), s.size() - at));
}

// Only the low digit needs its own test, as max bounds the high one: 0x1A fails on its digit A,
// 0x32 as a day on max 0x31.
bool IsBcd(unsigned v, unsigned max) { return v >= 1 && v <= max && (v & 0x0F) <= 9; }

}  // namespace

std::string UnitDateText(std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  const unsigned d = IsBcd(day, 0x31) ? day : 0x01, m = IsBcd(month, 0x12) ? month : 0x01,
                 y = IsBcd(year, 0x99) ? year : 0x05;
  return kinds::BcdDateText(d, m, y);
}

bool HoldsAnnouncedLength(std::span<const std::uint8_t> s) {
  // An announced length of 100 must come as 101 bytes, the last of them D9.
  return s.size() >= 3 && s.size() == std::size_t{plat::ByteReader(s).Be16()} + 1 && s.back() == kEndMark1;
}

std::vector<Project> ScanProjects(std::span<const std::uint8_t> s, const Gauge& gauge) {
  std::vector<Project> out;
  for (std::size_t i = static_cast<std::size_t>(gauge.directoryFirst);
       i < static_cast<std::size_t>(gauge.directoryLast) && i + 3 < s.size(); ++i)
    if (s[i + 2] == kEndMark1 && s[i + 3] == kEndMark2) out.push_back({NameAt(s, i + 4, gauge.nameLength), i + 4});
  return out;
}

std::optional<CQtFile> BuildProjectFile(std::span<const std::uint8_t> s, const Gauge& gauge, const Project& project) {
  const std::size_t n = s.size(), L = static_cast<std::size_t>(gauge.nameLength);
  const std::size_t p = project.position + L;
  if (p + 2 > n) return std::nullopt;
  const std::size_t t = plat::ByteReader(s, p).Be16();
  // In at most 65536 bytes, a table that fits has fewer than 32768 entries, so t keeps its value
  // in the int16 counts.
  if (p + 2 + 2 * t > n) return std::nullopt;
  CQtFile file;
  file.m_Header.m_UnitCount = file.m_Header.m_UnitTotal = static_cast<std::int16_t>(t);
  plat::SetField(file.m_Header.m_Text1, project.name);
  file.m_Units.reserve(t);
  for (std::size_t u = 0; u < t; ++u) {
    // Offsets leave out the two length bytes: on the W591 an offset of 100 puts the name at 102, e
    // at 106 and the readings at 118.
    const std::size_t r = plat::ByteReader(s, p + 2 + 2 * u).Be16() + 2, e = r + L;
    if (e + 12 > n) return std::nullopt;
    const std::size_t m = plat::ByteReader(s, e + 10).Be16();
    if (e + 12 + 2 * m > n) return std::nullopt;
    CQtUnitInfo unit;
    plat::SetField(unit.m_Name, NameAt(s, r, gauge.nameLength));
    unit.m_Type = s[e + 2] != 0 ? 4 : 0;
    unit.m_Value2 = static_cast<std::int16_t>(plat::ByteReader(s, e).Be16());
    unit.m_TestCount = static_cast<std::int16_t>(m);
    unit.m_Value3 = 1;
    plat::SetField(unit.m_Date2, UnitDateText(s[e + 6], s[e + 7], s[e + 9]));
    unit.m_Tests.resize(m);
    plat::ByteReader readings(s, e + 12);
    for (std::size_t k = 0; k < m; ++k) unit.m_Tests[k].m_Value = static_cast<float>(readings.Be16());
    file.m_Units.push_back(std::move(unit));
  }
  return file;
}

}  // namespace thickness
