// The thickness data file (*.QTW) of the thickness gauges: the header
// CComInfo, then its units CQtUnitInfo, each followed by its readings
// CQtTestData. Numbers little-endian, texts fixed-width GBK fields, records
// packed; nothing follows the last unit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "FileHead.h"

inline constexpr char kQtVersion[] = "QMTTHICK1.00";

// The header: 1408 bytes.
class CComInfo : public GaugeFileHead {
 public:
  CComInfo();
  void Store(plat::ArchiveWriter& ar) const;
  void Load(plat::ArchiveReader& ar);

  char m_Model[20];
  char m_Text16[20], m_Text17[20], m_Text18[20], m_Text19[20];
  std::int16_t m_Value1;
  std::int16_t m_DeviationLow[10];
  std::int16_t m_DeviationHigh[10];
  std::int16_t m_Setting1;
  std::int16_t m_Setting2;
  char m_Text20[20];
  std::int16_t m_Value2;
  float m_Float1, m_Float2, m_Float3, m_Float4;
  std::int16_t m_Value3;
  std::int16_t m_Value4;
};

// One reading: 6 bytes.
class CQtTestData {
 public:
  virtual ~CQtTestData() = default;
  float m_Value = 0.0f;
  std::int16_t m_Flag = 0;
};

// One unit (the readings of one component): 122 bytes before its readings.
class CQtUnitInfo {
 public:
  CQtUnitInfo();
  virtual ~CQtUnitInfo() = default;
  CQtUnitInfo(const CQtUnitInfo&) = default;
  CQtUnitInfo& operator=(const CQtUnitInfo&) = default;
  CQtUnitInfo(CQtUnitInfo&&) noexcept = default;
  CQtUnitInfo& operator=(CQtUnitInfo&&) noexcept = default;

  // Writes the unit and its first m_TestCount readings (none for a count of
  // 0 or less); a count beyond the readings held is refused with
  // plat::ArchiveError before anything is written.
  void Store(plat::ArchiveWriter& ar) const;
  void Load(plat::ArchiveReader& ar);
  // Refuses (plat::ArchiveError) a reading count beyond the readings held.
  void CheckCounts() const;

  char m_Name[20];
  std::int16_t m_Type;
  char m_Text1[20];
  char m_Text2[20];
  std::int16_t m_Value1;
  std::int16_t m_Value2;
  std::int16_t m_TestCount;
  std::int16_t m_Value3;
  std::int16_t m_Value4;
  char m_Date[16];
  char m_Date2[16];
  float m_Float1, m_Float2, m_Float3, m_Float4;
  std::int16_t m_Value5;
  std::vector<CQtTestData> m_Tests;
};

class CQtFile {
 public:
  // Stores the header and its first m_UnitCount units; a count beyond the
  // units or readings held is refused with plat::ArchiveError before
  // anything is written.
  void Serialize(plat::ArchiveWriter& ar) const;
  // Loads a whole file; a file shorter than its counts require throws
  // DataFormatError ("文件格式不正确！") and leaves the object as it was.
  void Serialize(plat::ArchiveReader& ar);
  // By path, through a safe save; throws plat::FileFailure when it cannot be written.
  void Store(const std::string& path) const;
  void Load(const std::string& path);

  CComInfo m_Header;
  std::vector<CQtUnitInfo> m_Units;
};
