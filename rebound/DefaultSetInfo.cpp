#include "DefaultSetInfo.h"

#include <cstring>
#include <fstream>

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
  SetField(m_CurveName, G("全国规程"));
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

void FillComponentFromDefaults(const DefaultSetInfo& d, CompData& c) {
  plat::CopyField(c.m_Name, d.m_CompName);
  c.m_DesignGrade = d.m_DesignGrade;
  plat::CopyField(c.m_CastDate, d.m_CastDate);
  plat::CopyField(c.m_TestDate, d.m_TestDate);
  plat::CopyField(c.m_HammerModel, d.m_HammerModel);
  plat::CopyField(c.m_HammerNo, d.m_HammerNo);
  plat::CopyField(c.m_HammerCertNo, d.m_HammerCertNo);
  plat::CopyField(c.m_Tester, d.m_Tester);
  plat::CopyField(c.m_TesterCertNo, d.m_TesterCertNo);
  c.m_Angle = d.m_Angle;
  c.m_Face = d.m_Face;
  c.m_Pumped = d.m_Pumped;
  c.m_Rough = d.m_Rough;
  c.m_Wet = d.m_Wet;
  c.m_Valid = d.m_Valid;
}

void StoreComponentInDefaults(const CompData& c, DefaultSetInfo& d) {
  plat::CopyField(d.m_CompName, c.m_Name);
  d.m_DesignGrade = c.m_DesignGrade;
  plat::CopyField(d.m_CastDate, c.m_CastDate);
  plat::CopyField(d.m_TestDate, c.m_TestDate);
  plat::CopyField(d.m_HammerModel, c.m_HammerModel);
  plat::CopyField(d.m_HammerNo, c.m_HammerNo);
  plat::CopyField(d.m_HammerCertNo, c.m_HammerCertNo);
  plat::CopyField(d.m_Tester, c.m_Tester);
  plat::CopyField(d.m_TesterCertNo, c.m_TesterCertNo);
  d.m_Angle = c.m_Angle;
  d.m_Face = c.m_Face;
  d.m_Pumped = static_cast<std::int16_t>(c.m_Pumped);
  d.m_Rough = c.m_Rough;
  d.m_Wet = c.m_Wet;
  d.m_Valid = static_cast<std::int16_t>(c.m_Valid);
}
