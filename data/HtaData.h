// The records of an .HTA import: the project and part objects of the file's
// JSON text and its 32-byte test-area blocks. Text fields hold GBK bytes
// (converted from the JSON's UTF-8 by CInstrumentFileReader::CopyUtf8Field).
// CHTFile::FillFromHta turns an HtaFileData into a header and components.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kHtaBlockSize = 32;

// One test area: one 32-byte block of the file.
struct HtaAreaData {
  std::int16_t m_Readings[16] = {};
  std::int16_t m_CarbReadings[5] = {};  // hundredths of mm
  std::uint8_t m_Attr1 = 0;
  std::uint8_t m_Attr2 = 0;
  std::uint8_t m_Attr3 = 0;
  std::int16_t m_Strength = 0;
  std::uint8_t m_Attr4 = 0;
  float m_CarbDepth = -1;  // mm, mean of the readings above 0; -1 when none is

  // Fills the record from a block of kHtaBlockSize bytes.
  void ReadBlock(const unsigned char* block);
};

// One element of "partData".
struct HtaPartData {
  char m_PartId[20];
  char m_PartName[50];
  std::int32_t m_AreaCount = 0;
  bool m_IsPump = false;
  char m_PhotoName[100];
  std::int32_t m_TestPointCount = 0;
  std::int32_t m_CarbTestCount = 0;
  std::int32_t m_CalMode = 0;
  std::int32_t m_DesignClass = 0;
  std::int64_t m_TestDate = 0;  // milliseconds since 1970-01-01 UTC
  std::int64_t m_PourDate = 0;
  double m_Offset = 0;
  std::int32_t m_PartEvaluation = 0;
  std::int32_t m_TestAngle = 0;
  std::int32_t m_TestSide = 0;
  std::int32_t m_TestEnvironment = 0;
  std::int32_t m_TestSurface = 0;
  char m_Tester[20];
  char m_InstrumentModel[20];
  char m_InstrumentNo[20];
  char m_Location[50];
  std::vector<HtaAreaData> m_Areas;

  HtaPartData();
};

// The project: the top level of the JSON object.
struct HtaProjectData {
  char m_Mark[20];
  char m_Version[10];
  char m_ProjectName[100];
  std::int64_t m_ConsignDate = 0;  // milliseconds since 1970-01-01 UTC
  std::int64_t m_CreateDate = 0;
  char m_OwnerUnit[100];       // 建设单位
  char m_ProjectAddress[100];  // 工程地址
  char m_ClientUnit[100];      // 委托单位
  char m_BuildUnit[100];       // 施工单位
  char m_ConsignNo[20];        // 委托编号
  char m_LocationPicture[100];
  double m_Latitude = 0;
  double m_Longitude = 0;
  double m_Accuracy = 0;
  std::int64_t m_LocationTime = 0;
  char m_MarkName[50];
  bool m_ResultModified = false;
  bool m_ResultModified2 = false;
  std::int32_t m_StrengthModifyMode = 0;

  HtaProjectData();
};

// What reading an .HTA file produces.
struct HtaFileData {
  HtaProjectData m_Project;
  std::int32_t m_PartCount = 0;
  std::int16_t m_AreaTotal = 0;  // sum of the parts' area counts
  std::vector<HtaPartData> m_Parts;
};

// Date text "%4d年%02d月%02d日" (GBK) of a time in milliseconds since
// 1970-01-01 UTC, in local time; today's date when the time has no local date.
std::string HtaDateText(std::int64_t milliseconds);
