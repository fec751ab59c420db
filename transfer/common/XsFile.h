// The corrosion data file (*.XS) of the corrosion meter: the header
// CXSComInfo, then its units CXSUnitInfo of exactly 234 test points each
// (18 columns by 13 rows). Numbers little-endian, texts fixed-width GBK
// fields, records packed.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FileHead.h"

inline constexpr int kXsPoints = 234;
inline constexpr int kXsColumns = 18;

// The header: 1332 bytes.
class CXSComInfo : public GaugeFileHead {
 public:
  CXSComInfo();
  void Store(plat::ArchiveWriter& ar) const;
  void Load(plat::ArchiveReader& ar);

  char m_Text16[20], m_Text17[20], m_Text18[20], m_Text19[20], m_Text20[20];
  std::int32_t m_Int1;
  std::int32_t m_Int2;
  std::int32_t m_Int3;
};

// One test point: 16 bytes.
struct CXSTestData {
  std::int32_t m_Index = 0;
  std::int32_t m_X = 0;
  std::int32_t m_Y = 0;
  std::int32_t m_Value = 0;
};

// One unit: 3782 bytes.
class CXSUnitInfo {
 public:
  CXSUnitInfo();
  virtual ~CXSUnitInfo() = default;
  CXSUnitInfo(const CXSUnitInfo&) = default;
  CXSUnitInfo& operator=(const CXSUnitInfo&) = default;

  void Store(plat::ArchiveWriter& ar) const;
  void Load(plat::ArchiveReader& ar);

  std::int32_t m_Number;
  std::int16_t m_Flag;
  std::int32_t m_PointCount;
  std::int32_t m_StepX;
  std::int32_t m_StepY;
  char m_Name[20];
  std::array<CXSTestData, kXsPoints> m_Points;
};

class CXSFile {
 public:
  // Stores the header and its first m_UnitCount units; a count beyond the
  // units held is refused with plat::ArchiveError.
  void Serialize(plat::ArchiveWriter& ar) const;
  // Loads a whole file; a file shorter than its counts require throws
  // DataFormatError and leaves the object as it was.
  void Serialize(plat::ArchiveReader& ar);
  void Store(const std::string& path) const;
  void Load(const std::string& path);

  CXSComInfo m_Header;
  std::vector<CXSUnitInfo> m_Units;
};
