// The records of a rebound data file: the header (CommonInfo) with its
// extension and data blocks, the components (CompData) with their version-3
// prefix, and the test areas (TestAreaData). Text fields are fixed-width GBK
// arrays kept byte for byte as read, so that a file is written back unchanged.
//
// Each record lists its file fields once, in file order, through a visitor:
//   v("m_Name", field)
// where field is an int16_t/int32_t/uint8_t/float, a char array (GBK text),
// an unsigned char array (raw bytes) or an int16_t array (numbers). Reading,
// writing and the JSON dump all walk these lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RebUtil.h"
#include "TextExportChoices.h"

namespace plat {
class TextFileWriter;
}
// Records of an .HTA import (HtaData.h).
struct HtaProjectData;
struct HtaPartData;
struct HtaAreaData;
struct CommonInfo;
namespace present {
struct Range;
struct FileValues;
}  // namespace present

inline constexpr int kHeaderSize = 1116;
inline constexpr int kExtensionSize = 320;
inline constexpr int kPrefixSize = 279;
inline constexpr int kBodySize = 374;
inline constexpr int kAreaSize = 80;
inline constexpr int kRawCarbonationGroups = 40;

// Version codes and texts of the rebound data file.
inline constexpr const char* kVersionTexts[4] = {"HT2003V1.0", "H47305V2.0", "H47308V2.0", "H47607V1.0"};
// Version code of a version text: 1..3 for the later texts, 0 for every other text.
int VersionCodeOf(std::string_view text);

struct TestAreaData {
  std::int16_t m_Readings[16] = {};
  float m_Carbonation = -1;
  float m_MeanRebound = 0;
  float m_AngleCorrection = 0;
  float m_FaceCorrection = 0;
  float m_ConvertedStrength = 0;
  float m_PumpedCorrection = 0;
  float m_AreaStrength = 0;
  float m_FinalStrength = 0;
  float m_CoreStrength = 0;
  char m_Name[12] = {};
  // in memory only
  std::int16_t m_VersionCode = 0;
  std::int16_t m_Extremes[6] = {-1, -1, -1, -1, -1, -1};

  template <class V> void VisitFields(V& v) {
    v("m_Readings", m_Readings);
    v("m_Carbonation", m_Carbonation);
    v("m_MeanRebound", m_MeanRebound);
    v("m_AngleCorrection", m_AngleCorrection);
    v("m_FaceCorrection", m_FaceCorrection);
    v("m_ConvertedStrength", m_ConvertedStrength);
    v("m_PumpedCorrection", m_PumpedCorrection);
    v("m_AreaStrength", m_AreaStrength);
    v("m_FinalStrength", m_FinalStrength);
    v("m_CoreStrength", m_CoreStrength);
    v("m_Name", m_Name);
  }

  // Fills m_Extremes: the positions of the three lowest, then the three highest readings.
  void MarkExtremes();
  // 1: one of the three lowest readings, 2: one of the three highest, 0: neither.
  int IsExtreme(std::int16_t position) const;
  void OffsetReadings(int delta);
  void FillFromHtaArea(const HtaAreaData& area);
  // Writes a piece of a text-export row (kind 0..4) for test area `index`;
  // separator 0 comma, 1 blank, any other value tab.
  // With `marks`, the area strength outside that range is written as the
  // bound with its sign (present::Strength), as people read it.
  void WriteAreaRow(plat::TextFileWriter& out, int index, std::int16_t separator, std::int16_t kind,
                    const present::Range* marks = nullptr) const;
};

struct CommonInfoFields {
  char m_Version[20] = "H47607V1.0";
  std::int16_t m_CompCount = 0;
  std::int16_t m_AreaTotal = 0;
  std::int16_t m_ValidCompCount = 0;
  std::int16_t m_ValidAreaCount = 0;
  char m_ProjectName[100] = {};
  char m_ProjectAddress[100] = {};
  char m_DesignUnit[100] = {};
  char m_BuildUnit[100] = {};
  char m_OwnerUnit[100] = {};
  char m_SupervisionUnit[100] = {};
  char m_ClientUnit[100] = {};
  char m_TestUnit[100] = {};
  char m_TestUnitCertNo[20] = {};
  char m_ConsignDate[16] = {};
  char m_CalcDate[16] = {};
  std::int16_t m_StructureType = 0;
  std::int16_t m_CorrectionMethod = 0;
  char m_ReportNo[20] = "Rep:001";
  char m_ConsignNo[20] = {};
  char m_InspectionNo[20] = {};
  unsigned char m_Reserved944[10] = {};
  std::int16_t m_CurveKind = 0;
  std::int16_t m_CurveOption = 0;
  char m_Region[20] = {};
  float m_CoefA = 0.0389f;
  float m_CoefB = 1.96f;
  float m_CoefC = -0.0363f;
  float m_CorrectionFactor = 1.0f;
  std::int16_t m_BatchGrade = 30;
  char m_CurveName[20] = {};
  std::int16_t m_CorrectionTestFlag = 0;
  float m_CorrectionAmount = 0;
  float m_Confidence = 0.95f;
  float m_Reserved1026 = 0;
  std::int16_t m_OutliersOnly = 0;
  std::int16_t m_UseAmount = 0;
  unsigned char m_Reserved1034[12] = {};
  std::int32_t m_BatchMode = 0;
  float m_BatchEstimate = 0;
  float m_BatchMean = 0;
  float m_BatchSd = 0;
  float m_BatchMinMean = 0;
  char m_StructureText[30] = {};
  float m_BatchMinArea = 0;
  float m_BatchK = 1.645f;
  std::int16_t m_BatchQualified = 0;
  unsigned char m_Reserved1106[10] = {};
  // extension (versions 2 and 3)
  char m_CompKindName[50] = {};
  char m_TestUnitAddress[100] = {};
  char m_ContactPerson[20] = {};
  char m_ContactPhone[20] = {};
  char m_ContactFax[20] = {};
  char m_PostCode[10] = {};
  std::int16_t m_HasDataBlocks = 0;
  std::int16_t m_StrengthLow = 100;
  std::int16_t m_StrengthHigh = 600;
  unsigned char m_Reserved1342[94] = {};
  // in memory: the data-block list, kept as read
  std::vector<std::string> m_DataBlocks;

  // The 1116-byte header, in file order.
  template <class V> void VisitHeader(V& v) {
    v("m_Version", m_Version);
    v("m_CompCount", m_CompCount);
    v("m_AreaTotal", m_AreaTotal);
    v("m_ValidCompCount", m_ValidCompCount);
    v("m_ValidAreaCount", m_ValidAreaCount);
    v("m_ProjectName", m_ProjectName);
    v("m_ProjectAddress", m_ProjectAddress);
    v("m_DesignUnit", m_DesignUnit);
    v("m_BuildUnit", m_BuildUnit);
    v("m_OwnerUnit", m_OwnerUnit);
    v("m_SupervisionUnit", m_SupervisionUnit);
    v("m_ClientUnit", m_ClientUnit);
    v("m_TestUnit", m_TestUnit);
    v("m_TestUnitCertNo", m_TestUnitCertNo);
    v("m_ConsignDate", m_ConsignDate);
    v("m_CalcDate", m_CalcDate);
    v("m_StructureType", m_StructureType);
    v("m_CorrectionMethod", m_CorrectionMethod);
    v("m_ReportNo", m_ReportNo);
    v("m_ConsignNo", m_ConsignNo);
    v("m_InspectionNo", m_InspectionNo);
    v("m_Reserved944", m_Reserved944);
    v("m_CurveKind", m_CurveKind);
    v("m_CurveOption", m_CurveOption);
    v("m_Region", m_Region);
    v("m_CoefA", m_CoefA);
    v("m_CoefB", m_CoefB);
    v("m_CoefC", m_CoefC);
    v("m_CorrectionFactor", m_CorrectionFactor);
    v("m_BatchGrade", m_BatchGrade);
    v("m_CurveName", m_CurveName);
    v("m_CorrectionTestFlag", m_CorrectionTestFlag);
    v("m_CorrectionAmount", m_CorrectionAmount);
    v("m_Confidence", m_Confidence);
    v("m_Reserved1026", m_Reserved1026);
    v("m_OutliersOnly", m_OutliersOnly);
    v("m_UseAmount", m_UseAmount);
    v("m_Reserved1034", m_Reserved1034);
    v("m_BatchMode", m_BatchMode);
    v("m_BatchEstimate", m_BatchEstimate);
    v("m_BatchMean", m_BatchMean);
    v("m_BatchSd", m_BatchSd);
    v("m_BatchMinMean", m_BatchMinMean);
    v("m_StructureText", m_StructureText);
    v("m_BatchMinArea", m_BatchMinArea);
    v("m_BatchK", m_BatchK);
    v("m_BatchQualified", m_BatchQualified);
    v("m_Reserved1106", m_Reserved1106);
  }
  // The 320-byte extension, in file order.
  template <class V> void VisitExtension(V& v) {
    v("m_CompKindName", m_CompKindName);
    v("m_TestUnitAddress", m_TestUnitAddress);
    v("m_ContactPerson", m_ContactPerson);
    v("m_ContactPhone", m_ContactPhone);
    v("m_ContactFax", m_ContactFax);
    v("m_PostCode", m_PostCode);
    v("m_HasDataBlocks", m_HasDataBlocks);
    v("m_StrengthLow", m_StrengthLow);
    v("m_StrengthHigh", m_StrengthHigh);
    v("m_Reserved1342", m_Reserved1342);
  }
};

// The highest upper bound of any curve's strength range (MPa, CurveTable.h):
// the largest strength a result can show, and the largest a typed strength (a
// core, a curve's table) may be.
float HighestStrengthBound();

struct CommonInfo : CommonInfoFields {
  CommonInfo();
  // A copy carries every field and the data blocks, but not the reserved blocks
  // of the header (offsets 944, 1034 and 1106), which it sets to zero.
  CommonInfo(const CommonInfo& other);
  CommonInfo& operator=(const CommonInfo& other);
  CommonInfo(CommonInfo&&) = default;
  CommonInfo& operator=(CommonInfo&&) = default;

  // Sets region, curve name and kind by an instrument's curve code.
  void SetCurveByCode(std::int16_t code, std::int16_t pumped);
  // Sets m_StrengthLow and m_StrengthHigh by the curve id of m_CurveName:
  // the range of the curve table's row.
  void SetStrengthRange();
  // That range as strengths are marked against it: whole MPa, the tenth dropped.
  float ShownLow() const { return static_cast<float>(m_StrengthLow / 10); }
  float ShownHigh() const { return static_cast<float>(m_StrengthHigh / 10); }
  // A strength marked against the range every output marks against
  // (present::RangeOf: this one, or the curve table's where the header holds none).
  std::string MarkStrength(float value, const char* format = "%.1f") const;
  void SetFromHtaProject(const HtaProjectData& project);
  // Writes one of the text report's sections about the project: the project
  // information, the calculation settings or the batch result, its counts and
  // batch values those of `values` (the file's presented values).
  void ExportText(plat::TextFileWriter& out, HeaderSection section, const present::FileValues& values) const;

  // The header's version text, and its code.
  std::string VersionText() const { return plat::GetField(m_Version); }
  int VersionCode() const { return VersionCodeOf(VersionText()); }
  int CurveId() const { return CurveIdOf(m_CurveName); }

 private:
  void ClearReserved();
};

struct CompDataFields {
  // version-3 prefix
  std::uint8_t m_InstrumentHead = 0;
  unsigned char m_InstrumentTag[4] = {};
  std::uint8_t m_ReadingsPerArea = 16;
  std::uint8_t m_InstrumentCurveCode = 0;
  unsigned char m_InstrumentBlock[32] = {};
  unsigned char m_RawCarbonation[240];
  // body
  std::int16_t m_Number = 0;
  char m_Name[50] = {};
  std::int16_t m_DesignGrade = 30;
  char m_CastDate[16] = {};
  char m_TestDate[16] = {};
  char m_HammerModel[20] = {};
  char m_HammerNo[20] = {};
  char m_HammerCertNo[20] = {};
  char m_Tester[20] = {};
  char m_TesterCertNo[20] = {};
  char m_Code[10] = {};
  char m_OrigTestDate[16] = {};
  std::int16_t m_Calibration1 = 0;
  std::int16_t m_Calibration2 = 0;
  unsigned char m_Reserved216[20] = {};
  std::int16_t m_AreaCount = 1;
  std::int16_t m_Angle = 0;
  std::int16_t m_Face = 0;
  std::int32_t m_Pumped = 1;
  std::int16_t m_Rough = 0;
  std::int16_t m_Wet = 0;
  std::int32_t m_Valid = 1;
  std::int16_t m_Temperature = 25;
  std::int16_t m_Humidity = 80;
  std::int16_t m_HasOriginal = 0;
  std::int16_t m_OrigAreaCount = 0;
  unsigned char m_Reserved262[42] = {};
  float m_Carbonation = 0;
  float m_Mean = 0;
  float m_Sd = 0;
  float m_Min = 0;
  float m_Estimate = 0;
  std::int16_t m_Qualified = 0;
  unsigned char m_Reserved326[48] = {};
  // in memory only
  std::int16_t m_VersionCode = 0;
  int m_CurrentArea = 0;
  std::vector<TestAreaData> m_Areas;
  std::vector<TestAreaData> m_OrigAreas;

  CompDataFields();

  // The 279-byte prefix (version 3), in file order.
  template <class V> void VisitPrefix(V& v) {
    v("m_InstrumentHead", m_InstrumentHead);
    v("m_InstrumentTag", m_InstrumentTag);
    v("m_ReadingsPerArea", m_ReadingsPerArea);
    v("m_InstrumentCurveCode", m_InstrumentCurveCode);
    v("m_InstrumentBlock", m_InstrumentBlock);
    v("m_RawCarbonation", m_RawCarbonation);
  }
  // The 374-byte body, in file order.
  template <class V> void VisitBody(V& v) {
    v("m_Number", m_Number);
    v("m_Name", m_Name);
    v("m_DesignGrade", m_DesignGrade);
    v("m_CastDate", m_CastDate);
    v("m_TestDate", m_TestDate);
    v("m_HammerModel", m_HammerModel);
    v("m_HammerNo", m_HammerNo);
    v("m_HammerCertNo", m_HammerCertNo);
    v("m_Tester", m_Tester);
    v("m_TesterCertNo", m_TesterCertNo);
    v("m_Code", m_Code);
    v("m_OrigTestDate", m_OrigTestDate);
    v("m_Calibration1", m_Calibration1);
    v("m_Calibration2", m_Calibration2);
    v("m_Reserved216", m_Reserved216);
    v("m_AreaCount", m_AreaCount);
    v("m_Angle", m_Angle);
    v("m_Face", m_Face);
    v("m_Pumped", m_Pumped);
    v("m_Rough", m_Rough);
    v("m_Wet", m_Wet);
    v("m_Valid", m_Valid);
    v("m_Temperature", m_Temperature);
    v("m_Humidity", m_Humidity);
    v("m_HasOriginal", m_HasOriginal);
    v("m_OrigAreaCount", m_OrigAreaCount);
    v("m_Reserved262", m_Reserved262);
    v("m_Carbonation", m_Carbonation);
    v("m_Mean", m_Mean);
    v("m_Sd", m_Sd);
    v("m_Min", m_Min);
    v("m_Estimate", m_Estimate);
    v("m_Qualified", m_Qualified);
    v("m_Reserved326", m_Reserved326);
  }
};

struct CompData : CompDataFields {
  // The mark of the batch evaluation; not carried by copies.
  std::int16_t m_BatchExcluded = 0;

  CompData() = default;
  CompData(const CompData& other) : CompDataFields(other) {}
  CompData& operator=(const CompData& other) {
    CompDataFields::operator=(other);
    return *this;
  }
  CompData(CompData&&) = default;
  CompData& operator=(CompData&&) = default;

  void SaveOriginal();
  void RestoreOriginal();
  void AddTestArea();
  void RemoveLastTestArea();
  void ClearTestAreas();
  std::int16_t CountCoreValues() const;
  float GetMaxAreaStrength() const;
  // list 1: the original test areas; any other value: the current ones.
  std::int16_t CountCarbonation(std::int16_t list) const;
  float GetCarbonationRange(std::int16_t list) const;
  std::int16_t OffsetReadings(int delta);
  // Sets depths deeper than this component's limit under a curve whose
  // depth cap is `curveCap` to -1; returns how many.
  std::int16_t CutCarbonation(float curveCap);
  std::int16_t CountAreasAbove(float x) const;
  void FillFromHtaPart(const HtaPartData& part);
  // Writes one of the text report's sections about the component: its information
  // (validity, grade, dates), its test settings or its results (the minimum and
  // the estimate marked against the file's range).
  void ExportSection(ComponentSection section, plat::TextFileWriter& out, const present::Range& range) const;
  // Largest measured depth (0 or more) of the current test areas; 0 when none.
  float GetMaxCarbonation() const;

  // Carbonation limit in mm of this component: 30 from version code 3, else
  // the depth cap of the curve (CurveTable.h).
  float CarbonationLimit(float curveCap) const;
};
