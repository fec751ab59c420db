// DefaultSetInfo: what a new project and a new component start from and the
// last choices of several dialogs, kept whole (1672 bytes, the same layout in
// memory and on disk) in "rebound.ini" in the program folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "HTRecords.h"
#include "TextExportChoices.h"

#pragma pack(push, 1)
struct DefaultSetInfo {
  // the project
  char m_ProjectName[100];
  char m_ProjectAddress[100];
  char m_DesignUnit[100];
  char m_BuildUnit[100];
  char m_OwnerUnit[100];
  char m_SupervisionUnit[100];
  char m_ClientUnit[100];
  char m_TestUnit[100];
  char m_TestUnitCertNo[20];
  char m_ConsignDate[16];
  char m_CalcDate[16];  // read only by the project dialog's 缺省值 button
  std::int16_t m_StructureType;
  std::int16_t m_CorrectionMethod;
  char m_ReportNo[20];
  std::int16_t m_Reserved876;  // set to 0 when the file cannot be read
  std::int16_t m_CurveKind;
  std::int16_t m_CurveOption;
  char m_Region[20];
  char m_CurveName[22];
  unsigned char m_Reserved924[36];
  float m_CorrectionFactor;
  std::int16_t m_BatchGrade;
  std::int16_t m_BatchMode;
  // the default component (offsets 968 to 1163)
  char m_CompName[50];
  std::int16_t m_DesignGrade;
  char m_CastDate[16];
  char m_TestDate[16];
  char m_HammerModel[20];
  char m_HammerNo[20];
  char m_HammerCertNo[20];
  char m_Tester[20];
  char m_TesterCertNo[20];
  std::int16_t m_Angle;
  std::int16_t m_Face;
  std::int16_t m_Pumped;
  std::int16_t m_Rough;
  std::int16_t m_Wet;
  std::int16_t m_Valid;
  // statistics and further project texts
  float m_Confidence;
  std::int16_t m_OutliersOnly;
  char m_ReservedText1170[100];
  char m_ReservedText1270[100];
  char m_StructureText[28];
  std::int16_t m_Reserved1398;
  char m_TestUnitAddress[100];
  char m_ContactPerson[20];
  char m_ContactPhone[20];
  char m_ContactFax[20];
  char m_PostCode[10];
  TextExportChoices m_ExportChoices;
  float m_BatchK;                  // last entered in the batch form; never read back
  std::int16_t m_ApplyToAll[16];   // choices of the apply-to-all dialog
  std::int16_t m_Reserved1624;
  std::int16_t m_Reserved1626;
  unsigned char m_Reserved1628[40];
  std::int16_t m_Reserved1668;
  unsigned char m_Fill1670[2];

  // The values of a program that finds no "rebound.ini".
  DefaultSetInfo();
};
#pragma pack(pop)

static_assert(sizeof(DefaultSetInfo) == 1672);
static_assert(offsetof(DefaultSetInfo, m_Reserved876) == 876);
static_assert(offsetof(DefaultSetInfo, m_CorrectionFactor) == 960);
static_assert(offsetof(DefaultSetInfo, m_CompName) == 968);
static_assert(offsetof(DefaultSetInfo, m_Confidence) == 1164);
static_assert(offsetof(DefaultSetInfo, m_StructureText) == 1370);
static_assert(offsetof(DefaultSetInfo, m_ExportChoices) == 1570);
static_assert(offsetof(DefaultSetInfo, m_ApplyToAll) == 1592);

// Checks a record that a file of `bytes` bytes filled from its start, field
// by field. A file that is no defaults file (empty, cut inside a number, a
// text that does not end within its field) changes nothing and gives the
// cause, starting "not a defaults file"; otherwise each value outside the
// range its dialog or form gives it (a date that is none, a choice past its
// list, a grade past 80, a factor that is no positive number up to 100, a
// confidence that is none of the dialog's) takes the field's default, and the
// result names them (empty when none did).
std::string CheckDefaults(DefaultSetInfo& record, std::size_t bytes);
// Reads `path` (at most 1672 bytes) over `record`, checked by CheckDefaults
// (a shorter file leaves the rest as it was). Returns false, with the record
// as it was but m_Reserved876 set to 0, when the file is missing, cannot be
// read, is larger or is no defaults file. `why`, when given, names the file
// and the cause of a file that is there but was not read, or the values that
// took their defaults; it is empty otherwise.
bool LoadDefaults(const std::string& path, DefaultSetInfo& record, std::string* why = nullptr);
// Writes the whole record through a safe save; false when it could not be
// written (the old file stays).
bool StoreDefaults(const std::string& path, const DefaultSetInfo& record);

// The default component: into a component, and from one.
void FillComponentFromDefaults(const DefaultSetInfo& d, CompData& c);
void StoreComponentInDefaults(const CompData& c, DefaultSetInfo& d);
