#include "DefaultSetInfo.h"

#include <cstring>
#include <fstream>

#include "CurveTable.h"
#include "archive/RecordFile.h"
#include "fs/Paths.h"
#include "text/GbkText.h"

using plat::G;
using plat::SetField;

DefaultSetInfo::DefaultSetInfo() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  SetField(m_ConsignDate, G("2013年01月01日"));
  SetField(m_CalcDate, G("2013年01月01日"));
  SetField(m_Region, G("全国"));
  SetField(m_CurveName, CurveName(kDefaultCurveId));
  m_CorrectionFactor = 1.0f;
  m_BatchGrade = 30;
  SetField(m_CompName, G("新构件"));
  m_DesignGrade = 30;
  SetField(m_CastDate, G("2013年01月01日"));
  SetField(m_TestDate, G("2013年11月01日"));
  m_Pumped = 1;
  m_Valid = 1;
  m_Confidence = 0.95f;
  m_ExportChoices = TextExportChoices{};
  m_BatchK = 1.645f;
  for (auto& c : m_ApplyToAll) c = 1;
}

bool LoadDefaults(const std::string& path, DefaultSetInfo& record) {
  if (plat::ReadRecordFile(path, record)) return true;
  record.m_Reserved876 = 0;
  return false;
}

bool StoreDefaults(const std::string& path, const DefaultSetInfo& record) { return plat::WriteRecordFile(path, record); }

namespace {

// The default component's fields, each with the component's field it fills
// and is kept from.
template <class Comp, class Defaults, class Copy> void ComponentFields(Comp& c, Defaults& d, Copy copy) {
  copy(c.m_Name, d.m_CompName);
  copy(c.m_DesignGrade, d.m_DesignGrade);
  copy(c.m_CastDate, d.m_CastDate);
  copy(c.m_TestDate, d.m_TestDate);
  copy(c.m_HammerModel, d.m_HammerModel);
  copy(c.m_HammerNo, d.m_HammerNo);
  copy(c.m_HammerCertNo, d.m_HammerCertNo);
  copy(c.m_Tester, d.m_Tester);
  copy(c.m_TesterCertNo, d.m_TesterCertNo);
  copy(c.m_Angle, d.m_Angle);
  copy(c.m_Face, d.m_Face);
  copy(c.m_Pumped, d.m_Pumped);
  copy(c.m_Rough, d.m_Rough);
  copy(c.m_Wet, d.m_Wet);
  copy(c.m_Valid, d.m_Valid);
}

// A text field into another of any width, a number into one of its type.
struct Assign {
  template <std::size_t N, std::size_t M> void operator()(char (&to)[N], const char (&from)[M]) const {
    plat::CopyField(to, from);
  }
  template <class T, class U> void operator()(T& to, const U& from) const { to = static_cast<T>(from); }
};

}  // namespace

void FillComponentFromDefaults(const DefaultSetInfo& d, CompData& c) {
  ComponentFields(c, d, [](auto& comp, const auto& kept) { Assign{}(comp, kept); });
}

void StoreComponentInDefaults(const CompData& c, DefaultSetInfo& d) {
  ComponentFields(c, d, [](const auto& comp, auto& kept) { Assign{}(kept, comp); });
}
