/*
 * Moves the corrosion records to and from packed bytes, with the shared skeleton handling the unit
 * count, the safe save and the all-or-nothing load. Units have a fixed size, so the skeleton's
 * single length check covers them completely. Store and Load must list the same fields in the same
 * order.
 */
#include "XsFile.h"

#include <algorithm>
#include <cstring>

#include "UnitFile.h"

namespace {
// 38 is 4 + 2 + 4 + 4 + 4 + 20 for the fields before the points; 234 points of 16 bytes bring a
// unit to 3782.
constexpr std::size_t kUnitSize = 38 + 16 * kXsPoints;
}

CXSComInfo::CXSComInfo() {
  for (char* t : {m_Text16, m_Text17, m_Text18, m_Text19, m_Text20}) std::memset(t, 0, 20);
  m_Int1 = m_Int2 = m_Int3 = 0;
}

void CXSComInfo::Store(plat::ArchiveWriter& ar) const {
  StoreGaugeHead(ar);
  for (const char* t : {m_Text16, m_Text17, m_Text18, m_Text19, m_Text20}) ar.Write(t, 20);
  for (std::int32_t v : {m_Int1, m_Int2, m_Int3}) ar.WriteI32(v);
}

void CXSComInfo::Load(plat::ArchiveReader& ar) {
  LoadGaugeHead(ar);
  for (char* t : {m_Text16, m_Text17, m_Text18, m_Text19, m_Text20}) ar.Read(t, 20);
  for (std::int32_t* v : {&m_Int1, &m_Int2, &m_Int3}) *v = ar.ReadI32();
}

CXSUnitInfo::CXSUnitInfo() : m_Number(0), m_Flag(0), m_PointCount(kXsPoints), m_StepX(10), m_StepY(10) {
  std::memset(m_Name, 0, sizeof m_Name);
}

void CXSUnitInfo::Store(plat::ArchiveWriter& ar) const {
  ar.WriteI32(m_Number);
  ar.WriteI16(m_Flag);
  ar.WriteI32(m_PointCount);
  ar.WriteI32(m_StepX);
  ar.WriteI32(m_StepY);
  ar.Write(m_Name, sizeof m_Name);
  // The loop covers the whole array whatever m_PointCount says; that field is only carried along,
  // so a different value there does not shift the next unit.
  for (const CXSTestData& p : m_Points)
    for (std::int32_t v : {p.m_Index, p.m_X, p.m_Y, p.m_Value}) ar.WriteI32(v);
}

void CXSUnitInfo::Load(plat::ArchiveReader& ar) {
  m_Number = ar.ReadI32();
  m_Flag = ar.ReadI16();
  m_PointCount = ar.ReadI32();
  m_StepX = ar.ReadI32();
  m_StepY = ar.ReadI32();
  ar.Read(m_Name, sizeof m_Name);
  for (CXSTestData& p : m_Points)
    for (std::int32_t* v : {&p.m_Index, &p.m_X, &p.m_Y, &p.m_Value}) *v = ar.ReadI32();
}

void CXSFile::Serialize(plat::ArchiveWriter& ar) const { unit_file::Store(ar, m_Header, m_Units); }

void CXSFile::Serialize(plat::ArchiveReader& ar) { unit_file::Load(*this, ar, kUnitSize); }

void CXSFile::Store(const std::string& path) const { unit_file::StoreFile(*this, path); }

void CXSFile::Load(const std::string& path) { unit_file::LoadFile(*this, path); }
