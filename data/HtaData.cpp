// The .HTA import records and their conversion into the rebound data records.
#include "HtaData.h"

#include <cstring>
#include <ctime>

#include "HTFile.h"
#include "InstrumentCodes.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"

namespace {
const char kBlank[] = " ";
}  // namespace

// ---- the import records ------------------------------------------------------

void HtaAreaData::ReadBlock(const unsigned char* block) {
  // 16 readings (signed bytes), 5 depths and the strength little-endian, attributes between
  plat::ByteReader r(block, kHtaBlockSize);
  // The byte is read as signed, so 0xFF becomes -1 and not 255.
  for (std::int16_t& reading : m_Readings) reading = static_cast<std::int8_t>(r.U8());
  int sum = 0, count = 0;
  for (std::int16_t& depth : m_CarbReadings) {
    depth = static_cast<std::int16_t>(r.Le16());
    if (depth > 0) {
      sum += depth;
      ++count;
    }
  }
  // Only depths above 0 enter the mean, and hundredths of a millimetre become millimetres: 150,
  // 250, 0, 0, 0 give 400 * 0.01 / 2 = 2.0. With no such depth the count is 0, and -1 avoids the
  // division.
  m_CarbDepth = count ? static_cast<float>(sum * 0.01 / count) : -1.0f;
  m_Attr1 = r.U8();
  m_Attr2 = r.U8();
  m_Attr3 = r.U8();
  m_Strength = static_cast<std::int16_t>(r.Le16());
  m_Attr4 = r.U8();
}

// The text arrays have no initializers in the struct, so each one must be filled here; a text
// field added there needs a line here too.
HtaPartData::HtaPartData() {
  plat::SetField(m_PartId, "001");
  plat::SetField(m_PartName, kBlank);
  plat::SetField(m_PhotoName, kBlank);
  plat::SetField(m_Tester, kBlank);
  plat::SetField(m_InstrumentModel, kBlank);
  plat::SetField(m_InstrumentNo, kBlank);
  plat::SetField(m_Location, kBlank);
}

HtaProjectData::HtaProjectData() {
  plat::SetField(m_Mark, kBlank);
  plat::SetField(m_Version, kBlank);
  plat::SetField(m_ProjectName, kBlank);
  // These defaults are the fields' own labels. SetFromHtaProject copies them like any other text,
  // so a field that is not overwritten shows its label in the header.
  plat::SetField(m_OwnerUnit, plat::G("建设单位"));
  plat::SetField(m_ProjectAddress, plat::G("工程地址"));
  plat::SetField(m_ClientUnit, plat::G("委托单位"));
  plat::SetField(m_BuildUnit, plat::G("施工单位"));
  plat::SetField(m_ConsignNo, plat::G("委托编号"));
  plat::SetField(m_LocationPicture, kBlank);
  plat::SetField(m_MarkName, kBlank);
}

std::string HtaDateText(std::int64_t milliseconds) {
  // Whole seconds are enough for a date; the division drops the milliseconds.
  const std::time_t t = static_cast<std::time_t>(milliseconds / 1000);
  std::tm tm {};
  // A null result means the time cannot be expressed as a calendar date. A time of 0 is no such
  // case: it gives the local date of the epoch.
  if (!localtime_r(&t, &tm)) return TodayDateText();
  return plat::Format("%4d", tm.tm_year + 1900) + plat::G("年") + plat::Format("%02d", tm.tm_mon + 1) +
         plat::G("月") + plat::Format("%02d", tm.tm_mday) + plat::G("日");
}

// ---- the records filled from them ----------------------------------------------

void TestAreaData::FillFromHtaArea(const HtaAreaData& area) {
  // Both arrays hold 16 numbers of 16 bits; the copy relies on the two declarations staying equal.
  std::memcpy(m_Readings, area.m_Readings, sizeof m_Readings);
  // a measured depth is rounded to half a millimetre; -1 (none) stays
  m_Carbonation = area.m_CarbDepth > 0 ? RoundDecimal(2.0f * area.m_CarbDepth, 0) * 0.5f : area.m_CarbDepth;
  m_CoreStrength = area.m_Strength;
}

// Overwrites six texts and two dates and leaves the rest of the header alone. The counts are set
// by CHTFile::FillFromHta, the curve by the reader's Import.
void CommonInfo::SetFromHtaProject(const HtaProjectData& p) {
  plat::CopyField(m_ProjectName, p.m_ProjectName);
  plat::CopyField(m_ProjectAddress, p.m_ProjectAddress);
  plat::CopyField(m_BuildUnit, p.m_BuildUnit);
  plat::CopyField(m_OwnerUnit, p.m_OwnerUnit);
  plat::CopyField(m_ClientUnit, p.m_ClientUnit);
  plat::CopyField(m_ConsignNo, p.m_ConsignNo);
  plat::SetField(m_ConsignDate, HtaDateText(p.m_ConsignDate));
  plat::SetField(m_CalcDate, HtaDateText(p.m_CreateDate));
}

void CompData::FillFromHtaPart(const HtaPartData& part) {
  const std::string id = plat::GetField(part.m_PartId);
  m_Number = static_cast<std::int16_t>(plat::ParseInt(id));
  plat::CopyField(m_Name, part.m_PartName);
  // Each class step is worth 5, so class 6 gives grade 30. The product is formed in 64 bits
  // because a large class could overflow 32 bits before the cast.
  m_DesignGrade = static_cast<std::int16_t>(static_cast<std::int64_t>(part.m_DesignClass) * 5);
  plat::SetField(m_CastDate, HtaDateText(part.m_PourDate));
  plat::SetField(m_TestDate, HtaDateText(part.m_TestDate));
  plat::CopyField(m_OrigTestDate, m_TestDate);
  plat::CopyField(m_HammerModel, part.m_InstrumentModel);
  plat::CopyField(m_HammerNo, part.m_InstrumentNo);
  plat::CopyField(m_Tester, part.m_Tester);
  plat::SetField(m_Code, id);  // at most the first 9 bytes
  m_Angle = AngleOfCode(part.m_TestAngle);
  m_Face = FaceOfCode(FaceCoding::HtaSide, part.m_TestSide);
  m_Pumped = part.m_IsPump ? 1 : 0;
  m_Rough = static_cast<std::int16_t>(part.m_TestSurface);
  m_Wet = static_cast<std::int16_t>(part.m_TestEnvironment);
  m_Valid = 1;
  m_Areas.assign(part.m_Areas.size(), TestAreaData());
  // Areas keep their order, so index i means the same area in the import and in the component.
  for (std::size_t i = 0; i < part.m_Areas.size(); ++i) m_Areas[i].FillFromHtaArea(part.m_Areas[i]);
  // the count of the areas read: a negative "areaCount" reads none
  m_AreaCount = static_cast<std::int16_t>(m_Areas.size());
  m_CurrentArea = 0;
  // Comes last, when the current areas, their count and the dates are complete.
  SaveOriginal();
}

// Converts the parts into a local list first, so an exception during that work leaves the file's
// header and components as they were. The finished list then replaces the old components instead
// of being added to them.
void CHTFile::FillFromHta(const HtaFileData& import) {
  std::vector<CompData> comps(import.m_Parts.size());
  for (std::size_t i = 0; i < comps.size(); ++i) comps[i].FillFromHtaPart(import.m_Parts[i]);
  m_Header.SetFromHtaProject(import.m_Project);
  m_Header.m_CompCount = static_cast<std::int16_t>(comps.size());
  m_Header.m_ValidCompCount = m_Header.m_CompCount;
  m_Header.m_AreaTotal = import.m_AreaTotal;
  m_Header.m_ValidAreaCount = import.m_AreaTotal;
  m_Components = std::move(comps);
  // The selection may point past the end of a shorter new list: index 7 with 3 components goes
  // back to 0.
  if (m_CurrentComp >= static_cast<int>(m_Components.size())) m_CurrentComp = 0;
}
