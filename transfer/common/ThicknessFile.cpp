/*
 * Converts the thickness records to and from packed bytes, field by field, so struct padding does
 * not reach the file. A save by path goes through the safe save into Serialize, which writes
 * header, units and readings; a load fills a fresh object the same way. Nothing in the file marks
 * a field, so each Store and its Load must keep the same order and widths.
 */
#include "ThicknessFile.h"

#include <algorithm>
#include <cstring>

#include "UnitFile.h"

namespace {

// Split after each character because a hex escape would swallow the digits that follow; with its
// terminator the text takes 15 of a date field's 16 bytes.
const char kDefaultDate[] = "2005\xC4\xEA" "01\xD4\xC2" "01\xC8\xD5";  // 2005年01月01日
// A unit before its readings: 62 bytes to the second text, 10 for five shorts, 32 for the dates,
// 16 for the floats, 2 for m_Value5.
constexpr std::size_t kUnitSize = 122, kTestSize = 6;

// N comes from the array type, so a plain pointer does not compile; loops over several fields
// therefore pass 20 themselves.
template <std::size_t N> void Put(plat::ArchiveWriter& ar, const char (&field)[N]) { ar.Write(field, N); }
template <std::size_t N> void Get(plat::ArchiveReader& ar, char (&field)[N]) { ar.Read(field, N); }

}  // namespace

CComInfo::CComInfo() {
  std::strcpy(m_Version, kQtVersion);
  for (char* t : {m_Model, m_Text16, m_Text17, m_Text18, m_Text19, m_Text20}) std::memset(t, 0, 20);
  std::strcpy(m_Model, "QMT-W591");
  m_Value1 = m_Value2 = m_Value3 = m_Value4 = 0;
  const std::int16_t highs[10] = {8, 8, 8, 8, 5, 5, 5, 5, 5, 5};
  for (int i = 0; i < 10; ++i) {
    m_DeviationLow[i] = -5;
    m_DeviationHigh[i] = highs[i];
  }
  m_Setting1 = 350;
  m_Setting2 = 50;
  m_Float1 = m_Float2 = m_Float3 = m_Float4 = 0.0f;
}

void CComInfo::Store(plat::ArchiveWriter& ar) const {
  StoreGaugeHead(ar);
  Put(ar, m_Model);
  for (const char* t : {m_Text16, m_Text17, m_Text18, m_Text19}) ar.Write(t, 20);
  ar.WriteI16(m_Value1);
  // The two arrays alternate in the file: low 0, high 0, low 1 and so on.
  for (int i = 0; i < 10; ++i) {
    ar.WriteI16(m_DeviationLow[i]);
    ar.WriteI16(m_DeviationHigh[i]);
  }
  ar.WriteI16(m_Setting1);
  ar.WriteI16(m_Setting2);
  Put(ar, m_Text20);
  ar.WriteI16(m_Value2);
  for (float f : {m_Float1, m_Float2, m_Float3, m_Float4}) ar.WriteF32(f);
  ar.WriteI16(m_Value3);
  ar.WriteI16(m_Value4);
}

void CComInfo::Load(plat::ArchiveReader& ar) {
  LoadGaugeHead(ar);
  Get(ar, m_Model);
  for (char* t : {m_Text16, m_Text17, m_Text18, m_Text19}) ar.Read(t, 20);
  m_Value1 = ar.ReadI16();
  for (int i = 0; i < 10; ++i) {
    m_DeviationLow[i] = ar.ReadI16();
    m_DeviationHigh[i] = ar.ReadI16();
  }
  m_Setting1 = ar.ReadI16();
  m_Setting2 = ar.ReadI16();
  Get(ar, m_Text20);
  m_Value2 = ar.ReadI16();
  for (float* f : {&m_Float1, &m_Float2, &m_Float3, &m_Float4}) *f = ar.ReadF32();
  m_Value3 = ar.ReadI16();
  m_Value4 = ar.ReadI16();
}

CQtUnitInfo::CQtUnitInfo() {
  for (char* t : {m_Name, m_Text1, m_Text2}) std::memset(t, 0, 20);
  m_Type = m_Value1 = m_Value2 = m_TestCount = m_Value5 = 0;
  m_Value3 = 1;
  m_Value4 = 40;
  for (char* d : {m_Date, m_Date2}) {
    std::memset(d, 0, 16);
    std::strcpy(d, kDefaultDate);
  }
  m_Float1 = m_Float2 = m_Float3 = m_Float4 = 0.0f;
}

void CQtUnitInfo::CheckCounts() const {
  // The sign is tested first because a negative count cast to size_t would turn huge and be
  // refused; -1 passes and writes no readings.
  if (m_TestCount > 0 && static_cast<std::size_t>(m_TestCount) > m_Tests.size())
    throw plat::ArchiveError("reading count exceeds the readings held");
}

void CQtUnitInfo::Store(plat::ArchiveWriter& ar) const {
  CheckCounts();
  Put(ar, m_Name);
  ar.WriteI16(m_Type);
  Put(ar, m_Text1);
  Put(ar, m_Text2);
  for (std::int16_t v : {m_Value1, m_Value2, m_TestCount, m_Value3, m_Value4}) ar.WriteI16(v);
  Put(ar, m_Date);
  Put(ar, m_Date2);
  for (float f : {m_Float1, m_Float2, m_Float3, m_Float4}) ar.WriteF32(f);
  ar.WriteI16(m_Value5);
  for (int i = 0; i < m_TestCount; ++i) {
    ar.WriteF32(m_Tests[i].m_Value);
    ar.WriteI16(m_Tests[i].m_Flag);
  }
}

void CQtUnitInfo::Load(plat::ArchiveReader& ar) {
  Get(ar, m_Name);
  m_Type = ar.ReadI16();
  Get(ar, m_Text1);
  Get(ar, m_Text2);
  for (std::int16_t* v : {&m_Value1, &m_Value2, &m_TestCount, &m_Value3, &m_Value4}) *v = ar.ReadI16();
  Get(ar, m_Date);
  Get(ar, m_Date2);
  for (float* f : {&m_Float1, &m_Float2, &m_Float3, &m_Float4}) *f = ar.ReadF32();
  m_Value5 = ar.ReadI16();
  // A negative count loads no readings, yet m_TestCount keeps it, so a later store writes it back
  // unchanged.
  const int n = std::max<int>(m_TestCount, 0);
  // Comes before the vector grows: 100 readings need 600 bytes left.
  ar.Require(static_cast<std::uint64_t>(n) * kTestSize, "readings past the end");
  m_Tests.assign(n, CQtTestData());
  for (CQtTestData& t : m_Tests) {
    t.m_Value = ar.ReadF32();
    t.m_Flag = ar.ReadI16();
  }
}

void CQtFile::Serialize(plat::ArchiveWriter& ar) const {
  // the readings of every unit to be written are checked before anything is
  // (a unit count beyond the units held is the skeleton's refusal)
  if (m_Header.m_UnitCount <= 0 || static_cast<std::size_t>(m_Header.m_UnitCount) <= m_Units.size())
    for (int i = 0; i < m_Header.m_UnitCount; ++i) m_Units[i].CheckCounts();
  unit_file::Store(ar, m_Header, m_Units);
}

// A lower bound: ten units need 1220 bytes left before the vector is sized, and each unit then
// checks its own readings.
void CQtFile::Serialize(plat::ArchiveReader& ar) { unit_file::Load(*this, ar, kUnitSize); }

void CQtFile::Store(const std::string& path) const { unit_file::StoreFile(*this, path); }

void CQtFile::Load(const std::string& path) { unit_file::LoadFile(*this, path); }
