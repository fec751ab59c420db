// CRebCurve: a strength curve (name, region, kind, formula parameters and four
// tables), read from and written to a curve file (*.cve), and the calculator
// that turns the readings of a rebound data file into strengths: test areas,
// components, the correction by cores and the batch evaluation.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "HTFile.h"
#include "archive/Archive.h"

// A curve file that cannot be a curve: too short, or counts that the bytes
// present cannot hold. what() is the user's message ("文件格式不正确！", and
// the file and the cause once InFile named it); Detail() says what was wrong.
class CurveFormatError : public DataFormatError {
 public:
  explicit CurveFormatError(std::string detail) : DataFormatError(std::move(detail)) {}
  // The same failure, its message naming the file at `path` and the cause.
  CurveFormatError InFile(const std::string& path) const { return CurveFormatError(NamedMessage(path), Detail()); }

 private:
  CurveFormatError(const std::string& shown, std::string detail) : DataFormatError(shown, std::move(detail)) {}
};

// A curve the calculation cannot compute with. what() is the user's message
// (UTF-8), shown as a warning; nothing was computed or changed.
class CurveCalcError : public plat::UserError {
 public:
  explicit CurveCalcError(const std::string& message) : plat::UserError(message, plat::Icon::Warning) {}
};

// The largest table a curve holds, what the curve editor builds and a curve
// text carries: 20 columns (the key column and 19 carbonation columns) and
// 10000 rows (a table covers at most 1000 of its x, a rebound value or a
// strength in MPa, at the finest step a row's key is kept in, 0.1).
inline constexpr std::int32_t kCurveTableMaxColumns = 20;
inline constexpr std::int32_t kCurveTableMaxRows = 10000;
// The head of a curve file (names, flags, formula and text) and the largest
// file: the head and four tables of the largest size, each its 16-byte head,
// its keys and its rows. A larger file is refused without being read.
inline constexpr std::uint64_t kCurveHeadBytes = 110;
inline constexpr std::uint64_t kCurveTableMaxBytes =
    16 + 4ull * kCurveTableMaxColumns * (static_cast<std::uint64_t>(kCurveTableMaxRows) + 1);
inline constexpr std::uint64_t kCurveFileMaxBytes = kCurveHeadBytes + 4 * kCurveTableMaxBytes;

// A two-dimensional table: column 0 of each row is the row's x, columns 1 and
// up hold the values for the keys of those columns.
class CRebTable {
 public:
  std::int32_t m_Cols = 0;
  std::int32_t m_Rows = 0;
  float m_Step = 0;  // (last - first) / (rows - 1); 0 with fewer than two rows
  float m_First = 0;
  float m_Last = 0;
  std::vector<float> m_Keys;  // m_Cols keys

  // The cells are written only through Row() (or Build and Serialize), which
  // tells the lookup that the rows may have changed; a pointer that Row()
  // returns is for writing at once, not for keeping across lookups.
  float* Row(int r) {
    RowsChanged();
    return m_Data.data() + static_cast<std::size_t>(r) * m_Cols;
  }
  const float* Row(int r) const { return m_Data.data() + static_cast<std::size_t>(r) * m_Cols; }
  // m_Rows rows of m_Cols values, row after row.
  const std::vector<float>& Data() const { return m_Data; }

  // Loads one table; on a refused table (CurveFormatError), or without memory
  // for its rows (std::bad_alloc), nothing changes.
  void Serialize(plat::ArchiveReader& ar);
  void Serialize(plat::ArchiveWriter& ar) const;
  // Frees the rows and keys; counts and range become 0.
  void Clear();
  // Sets the shape: the keys given, `rows` rows keyed first + i * step, cells 0.
  // Without memory for them (std::bad_alloc) the table stays as it was.
  void Build(const std::vector<float>& keys, int rows, float first, float step);
  // The table value at x for the column of `key` (interpolated, rounded to 0.1).
  float Lookup(float x, float key) const;

  void RowsChanged() { ordered_ = -1; }

 private:
  std::vector<float> m_Data;
  // Whether the rows' x never fall (the row search may then bisect); -1 not known
  // for the rows at orderedData_ of the shape orderedRows_ x orderedCols_.
  bool RowsInOrder() const;
  mutable int ordered_ = -1;
  mutable const float* orderedData_ = nullptr;
  mutable std::size_t orderedSize_ = 0;
  mutable std::int32_t orderedRows_ = 0, orderedCols_ = 0;
};

// Region names of the calculation, by region index (GBK).
inline constexpr int kRegionCount = 5;
extern const char kRegionNames[kRegionCount][8];  // 全国 江苏 山东 上海 其他
inline constexpr int kRegionOther = 4;

class CRebCurve {
 public:
  // ---- the calculation's state (not stored)
  CHTFile* m_File = nullptr;   // the data file worked on, not owned
  CompData* m_Comp = nullptr;  // the current component
  int m_CompIndex = 0;
  std::vector<float> m_AreaDepths;  // per-area carbonation of the list being converted

  // ---- the curve (stored, in file order)
  char m_Name[20] = {};
  char m_Region[20] = {};
  std::int32_t m_Regulation = 0;  // 1 regulation curve, 0 dedicated curve
  std::int32_t m_UseFormula = 0;  // nonzero: strength = A * R^B * 10^(C * d)
  float m_A = 0, m_B = 0, m_C = 0;
  char m_Text[50] = {};
  CRebTable m_Strength;  // x rebound, key carbonation depth (mm)
  CRebTable m_Angle;     // x mean rebound, key angle (degrees)
  CRebTable m_Face;      // x rebound, key face code (0 side, 1 top, 2 bottom)
  CRebTable m_Pumping;   // x strength (MPa), key carbonation depth (mm)

  CRebCurve();  // "全国规程", region "全国", dedicated, empty tables

  // ---- curve file
  // Loads a curve; a refused file throws CurveFormatError and changes nothing.
  void Serialize(plat::ArchiveReader& ar);
  void Serialize(plat::ArchiveWriter& ar) const;
  // Loads by path (CurveFormatError, or plat::ArchiveError when it cannot be
  // opened); a file larger than kCurveFileMaxBytes is refused unread.
  void Load(const std::string& path);
  // Stores by path through a safe save (plat::FileFailure on failure).
  void Store(const std::string& path) const;

  int CurveId() const;
  int RegionIndex() const;
  std::string NameText() const { return plat::GetField(m_Name); }  // GBK

  float AngleCorrection(float meanRebound, std::int16_t angle) const;
  float FaceCorrection(float rebound, std::int16_t face) const;
  float PumpedCorrection(float strength, float carbonation) const;
  // The formula's strength A * R^B * 10^(C * d), rounded to one decimal.
  float FormulaStrength(float rebound, float depth) const;

  // ---- test areas (CalcComponent, CalcAll and CalcBatch throw CurveCalcError,
  // before they change anything, for a curve that CalcRefusal refuses; without
  // memory for a working buffer std::bad_alloc leaves the results half computed)
  void SetFile(CHTFile* file) { m_File = file; }
  // Why the calculation cannot compute with this curve (UTF-8), empty when it
  // can: a table curve (no formula) converts readings by interpolating between
  // the rows of its strength table and needs at least two of them.
  std::string CalcRefusal() const;
  // Makes component `index` current and converts its test areas (and the original ones).
  void CalcComponent(int index);
  // list 0: the current test areas, 1: the original ones.
  void AreaCarbonation(int list);
  float CarbonationMean(int n, float* depths, bool allMeasured, float spread) const;
  void CalcArea(int index, int list);
  float ConvertStrength(float rebound, float carbonation) const;

  // ---- components and correction
  void CalcAll();
  // afterCorrection 0: statistics of the area strengths; 1: corrected statistics.
  void ComponentStats(int afterCorrection);
  float ComponentEstimate(int n, float mean, float sd, float minimum, float maximum) const;
  float CorrectionAmount() const;
  float CorrectionFactor() const;
  float MeanAreaStrength() const;
  void CoreStats(float* mean, float* sd) const;
  void ApplyAreaCorrection(int area);
  void ApplyCorrection(int comp);
  void RangeCheck();
  void QualifyComponents();

  // ---- batch
  // Evaluates the batch; returns the warnings for the user in the order they
  // arose (kBatchCountMessage, then kBatchAnhuiMessage, which stops the
  // evaluation, or kBatchNoComponentMessage, or kBatchSdMessage).
  std::vector<plat::UserMessage> CalcBatch();
  // True when the batch has too few valid test areas or components for the
  // curve's region (kBatchCountMessage).
  bool CountCheck(int validAreas, int validComps) const;
  // False when no component is valid (kBatchNoComponentMessage): all three are 0.
  bool BatchStats(float* mean, float* sd, float* minMean);
  // Drops outliers by Grubbs' test from values (sorted in place); returns the count left.
  int GrubbsReduce(float* values, int n, float* mean, float* sd) const;
  void BatchGrubbs();
  // True when the spread exceeds what the curve admits at that mean (kBatchSdMessage).
  bool CheckBatchSd(float mean, float sd) const;
  float BatchEstimate(float mean, float sd, float minMean) const;
  void BatchQualify();

 private:
  bool FactorCorrection() const;  // this curve corrects by the header's factor
  void RangeCheck(CompData& c) const;
  // Throws CurveCalcError with CalcRefusal's message when there is one.
  void CheckCalculable() const;
  void Qualify(CompData& c) const;
  // curve id and region index of the name and region they were found for
  mutable char idName_[20] = {};
  mutable int id_ = -1;
  mutable char regionName_[20] = {};
  mutable int region_ = -1;
  // The number of test areas of a list that the records hold.
  static int AreaCount(const CompData& c, int list) {
    const int count = list == 1 ? c.m_OrigAreaCount : c.m_AreaCount;
    const int size = static_cast<int>(list == 1 ? c.m_OrigAreas.size() : c.m_Areas.size());
    return count < 0 ? 0 : count < size ? count : size;
  }
  std::vector<TestAreaData>& Areas(int list);
  std::vector<float> values_;         // scratch list of the statistics
  std::vector<float> currentDepths_;  // the current list's depths while the original list converts
};

// What a list of the curve files needs of one: the curve's name (GBK, as
// stored) and its regulation flag.
struct CurveHead {
  std::string name;
  std::int32_t regulation = 0;
};
// Reads the head of the curve file at `path` and the heads of its four
// tables, passing over their keys and rows unread: it refuses (as Load would,
// CurveFormatError naming the file, or plat::ArchiveError) a file whose size
// or table shapes Load refuses, in a time and memory that do not grow with
// the file.
CurveHead ReadCurveHead(const std::string& path);

// Carbonation coefficient of the harbour and waterway curves.
float CarbonationCoef(float strength, float carbonation);
// MeanRebound of a copy of the readings, rounded to one decimal.
float RoundedMeanRebound(const std::int16_t readings[16]);
// The harbour curve's margin by design grade and factor by number of test areas.
float HarbourGradeMargin(std::int16_t grade);
float HarbourCountFactor(std::int16_t count);

// The messages of the batch evaluation (UTF-8).
extern const char kBatchCountMessage[];
extern const char kBatchNoComponentMessage[];
extern const char kBatchSdMessage[];
extern const char kBatchAnhuiMessage[];
