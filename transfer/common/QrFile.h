// The rebar data file (*.QRW) written for the rebar detectors: the header
// CQrComInfo and its units CQrUnitInfo, each with two statistics records and
// its scan lines (CQrLineData) of located bars (CQrTestData) and signal
// samples (CQrSignalData). Five versions share one layout; the version text
// of the header selects the variant of the unit, statistics and line records.
// Texts are fixed-width GBK fields; all numbers are little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "FileHead.h"
#include "archive/Archive.h"

// Version texts of the header.
inline constexpr char kQrVersion1[] = "QMTREBAR1.00";
inline constexpr char kQrVersion2[] = "QMTREBAR2.00";
inline constexpr char kQrVersion3[] = "QMTREBAR3.00";
inline constexpr char kQrVersion4[] = "QMTREBAR4.00";
inline constexpr char kQrVersion5[] = "QMTREBAR5.00";

// Version code of a version text: 2.00 -> 1, 3.00 -> 2, 4.00 -> 3, 5.00 -> 4,
// any other text (1.00 and an empty text included) -> 0.
int QrVersionCode(const std::string& versionText);

// The header: the instrument file head, then the rebar detectors' fields.
class CQrComInfo : public InstrumentFileHead {
 public:
  CQrComInfo();
  CQrComInfo(const CQrComInfo&) = default;
  CQrComInfo& operator=(const CQrComInfo&) = default;

  // Rewrites 1.00, 2.00 and 3.00 to 4.00 (in the object too), then writes the
  // header; the two texts m_Text16 and m_Text17 only for 5.00.
  void Store(plat::ArchiveWriter& ar);
  // Reads the header as stored (no rewrite); an invalid date becomes today.
  void Load(plat::ArchiveReader& ar);

  char m_Text16[20];  // 5.00 only
  char m_Text17[20];  // 5.00 only
  std::int16_t m_Value1;
  char m_Text18[20];
  std::int16_t m_Value2;
  std::uint8_t m_Bytes1[26];
  char m_Model[20];
  char m_Text19[20], m_Text20[20], m_Text21[20], m_Text22[20];
  std::int16_t m_DeviationLow[10];
  std::int16_t m_DeviationHigh[10];
  std::int16_t m_Setting1;
  std::int16_t m_Setting2;
  char m_Text23[20];
  std::int16_t m_Value3;
  float m_Pair1[2], m_Pair2[2], m_Pair3[2], m_Pair4[2];
  std::int16_t m_Value4[2];
  std::int16_t m_Value5[2];
  char m_Text24[20];
};

class CQrUnitStatistics {
 public:
  CQrUnitStatistics();
  virtual ~CQrUnitStatistics() = default;
  CQrUnitStatistics(const CQrUnitStatistics&) = default;
  CQrUnitStatistics& operator=(const CQrUnitStatistics&) = default;

  // m_Value8 and m_Value9 are in the file only at version code 4.
  void Store(plat::ArchiveWriter& ar, int code) const;
  void Load(plat::ArchiveReader& ar, int code);

  std::int16_t m_Value1, m_Value2, m_Diameter, m_PointCount, m_Value5, m_Value6, m_Length, m_Maximum, m_Minimum;
  float m_Average;
  char m_Text[12];
  std::int16_t m_Value7, m_Value8, m_Value9;
  float m_Value10;
  char m_ShortText[4];
};

class CQrTestData {
 public:
  CQrTestData();
  virtual ~CQrTestData() = default;
  CQrTestData(const CQrTestData&) = default;
  CQrTestData& operator=(const CQrTestData&) = default;

  void Store(plat::ArchiveWriter& ar) const;
  void Load(plat::ArchiveReader& ar);

  std::int16_t m_Index, m_Cover, m_Position, m_Value4, m_Value5;
  std::int32_t m_Value6;  // stored as its low 16 bits
  std::int16_t m_Value7, m_Value8;
  char m_Text[8];
};

class CQrSignalData {
 public:
  CQrSignalData();
  virtual ~CQrSignalData() = default;
  CQrSignalData(const CQrSignalData&) = default;
  CQrSignalData& operator=(const CQrSignalData&) = default;

  void Store(plat::ArchiveWriter& ar) const;
  void Load(plat::ArchiveReader& ar);

  std::int16_t m_Index, m_Position;
  std::int32_t m_Signal;
  std::int16_t m_Cover;
  std::int32_t m_SignalA, m_SignalB;
  char m_Text[2];
};

class CQrLineData {
 public:
  CQrLineData();
  virtual ~CQrLineData() = default;
  CQrLineData(const CQrLineData&) = default;
  CQrLineData& operator=(const CQrLineData&) = default;
  CQrLineData(CQrLineData&&) noexcept = default;
  CQrLineData& operator=(CQrLineData&&) noexcept = default;

  // Writes the head, the first m_TestCount test points and, when
  // m_SignalCount is not 0, the first m_SignalCount samples. Counts beyond
  // the arrays are refused with plat::ArchiveError before anything is written.
  void Store(plat::ArchiveWriter& ar) const;
  // `withSignals`: whether the line head carries the signal count (false only
  // for files of code 0 written by the old instruments).
  void Load(plat::ArchiveReader& ar, bool withSignals);
  // Orders the test points by position (unsigned 16-bit), then renumbers them.
  void SortTestsByPosition();

  char m_Name[8];
  std::int32_t m_Direction;  // stored as its low 16 bits
  std::uint16_t m_TestCount;
  std::uint16_t m_SignalCount;
  std::uint8_t m_Byte1;
  std::uint8_t m_Byte2;
  std::int32_t m_Value;  // stored as its low 16 bits
  std::vector<CQrTestData> m_Tests;
  std::vector<CQrSignalData> m_Signals;
  std::int32_t m_VersionCode;  // not stored; set by the unit
};

class CQrUnitInfo {
 public:
  CQrUnitInfo();
  virtual ~CQrUnitInfo() = default;
  CQrUnitInfo(const CQrUnitInfo&) = default;
  CQrUnitInfo& operator=(const CQrUnitInfo&) = default;
  CQrUnitInfo(CQrUnitInfo&&) noexcept = default;
  CQrUnitInfo& operator=(CQrUnitInfo&&) noexcept = default;

  void Store(plat::ArchiveWriter& ar);
  // `oldLayout`: code 0 lines without signal counts.
  void Load(plat::ArchiveReader& ar, bool oldLayout);
  // Fills runs of zero signals of the first line on the straight line between
  // their neighbours and looks their covers up again.
  void FillSignalGaps();

  char m_Name[20];
  std::int32_t m_Type;  // stored as its low 16 bits
  char m_Text1[20];
  char m_Text2[20];
  std::int16_t m_Value1;
  std::int16_t m_Value2;
  char m_Date2[16];
  char m_Date[16];
  std::int32_t m_Value3;      // stored as its low 16 bits
  std::int32_t m_Kind;        // stored as its low 16 bits
  std::int16_t m_LineCount;
  std::int32_t m_LookupMode;  // stored as its low 16 bits; from code 1
  std::int16_t m_Value4, m_Value5, m_Value6;  // from code 1
  char m_Label[20];                            // from code 3
  char m_Text3[50];
  char m_Text4[30];
  std::uint8_t m_Flags[4];
  char m_Text5[166];
  CQrUnitStatistics m_StatX;
  CQrUnitStatistics m_StatY;
  std::vector<CQrLineData> m_Lines;
  std::int32_t m_VersionCode;  // not stored; set by the file
};

class CQrFile {
 public:
  CQrFile() = default;
  virtual ~CQrFile() = default;
  CQrFile(const CQrFile&) = default;
  CQrFile& operator=(const CQrFile&) = default;
  CQrFile(CQrFile&&) noexcept = default;
  CQrFile& operator=(CQrFile&&) noexcept = default;

  // Stores the header and the first m_UnitCount units. A count beyond the
  // units held (or a line count beyond a unit's lines) is refused with
  // plat::ArchiveError.
  void Serialize(plat::ArchiveWriter& ar);
  // Loads a whole file. A file that ends early or holds impossible counts
  // throws DataFormatError ("文件格式不正确！") and leaves the object as it was.
  void Serialize(plat::ArchiveReader& ar);

  // Stores by path through a safe save; throws plat::FileFailure when it cannot be written.
  void Store(const std::string& path);
  // Loads by path (DataFormatError, or plat::ArchiveError when it cannot be opened).
  void Load(const std::string& path);

  CQrComInfo m_Header;
  std::vector<CQrUnitInfo> m_Units;
};

// Rebar diameters (mm) that key the rows of the cover table.
inline constexpr int kRebarDiameterCount = 15;
extern const std::int16_t RebarDiameterKeys[kRebarDiameterCount];
// Per diameter: the small-range curve (80 entries), the large-range curve
// (141 entries) and three numbers the lookup does not use.
inline constexpr int kRebarRowLength = 224;
inline constexpr int kRebarSmallCount = 80;
inline constexpr int kRebarLargeCount = 141;
extern const std::int32_t RebarCoverTable[kRebarDiameterCount][kRebarRowLength];

// Cover depth (mm) of a signal for a diameter: mode 0 the small range, any
// other mode the large range. A diameter with no key within 100 mm gives 0; a
// signal above a curve's first entry gives its first depth (0) and one below
// its last entry its last depth.
int LookupRebarTable(std::int32_t signal, int diameter, int mode);
