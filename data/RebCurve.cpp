// The curve and its tables: storage in a curve file, table lookup, corrections.
#include "RebCurve.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "CurveTable.h"
#include "archive/SafeFile.h"
#include "fs/InputFile.h"
#include "text/CFormat.h"

// Moves a curve and its four tables between memory and a curve file, and answers the calculation's
// correction lookups. Loading checks each table's shape against the bytes left before memory is
// taken for its cells, and assigns members only after every read has succeeded. ReadCurveHead runs
// the same checks but skips the cells. The order and widths of the fields are the file format, so
// both Serialize methods and ReadCurveHead must change together. Lookups keep the row order, curve
// id and region index in mutable members, so even const calls can write to the object.
const char kRegionNames[kRegionCount][8] = {
    "\xC8\xAB\xB9\xFA",  // 全国
    "\xBD\xAD\xCB\xD5",  // 江苏
    "\xC9\xBD\xB6\xAB",  // 山东
    "\xC9\xCF\xBA\xA3",  // 上海
    "\xC6\xE4\xCB\xFB",  // 其他
};

// ---- CRebTable -------------------------------------------------------------

namespace {

// A table's head: its shape and range.
struct TableHead {
  std::int32_t cols = 0, rows = 0;
  float first = 0, last = 0;
  // The keys and rows that follow the head.
  std::uint64_t DataBytes() const {
    // The keys count as one more row of floats: 3 columns and 10 rows give 4 * 3 * 11 = 132 bytes.
    // Negative counts would wrap to huge values, so ReadTableHead refuses them before it calls
    // this.
    return 4ull * static_cast<std::uint64_t>(cols) * (static_cast<std::uint64_t>(rows) + 1);
  }
};

// Reads a table's head and checks its shape: counts that are not negative,
// within the largest table and whose keys and rows the bytes left hold.
TableHead ReadTableHead(plat::ArchiveReader& ar) {
  if (ar.Remaining() < 16)
    throw CurveFormatError(plat::Format("table cut short: 16 bytes needed, %llu left",
                                        static_cast<unsigned long long>(ar.Remaining())));
  TableHead h;
  h.cols = ar.ReadI32();
  h.rows = ar.ReadI32();
  h.first = ar.ReadF32();
  h.last = ar.ReadF32();
  if (h.cols < 0 || h.rows < 0) throw CurveFormatError(plat::Format("table of %d columns and %d rows", h.cols, h.rows));
  // Without columns DataBytes is 0 for any number of rows, so the size check below would let such
  // a table pass.
  if (h.cols == 0 && h.rows > 0) throw CurveFormatError(plat::Format("table of %d rows without columns", h.rows));
  if (h.cols > kCurveTableMaxColumns || h.rows > kCurveTableMaxRows)
    throw CurveFormatError(plat::Format("table of %d columns and %d rows; a curve table holds at most %d and %d",
                                        h.cols, h.rows, kCurveTableMaxColumns, kCurveTableMaxRows));
  // Remaining no longer includes the 16 head bytes here. The check comes before the caller sizes
  // its vectors, so a short file cannot claim memory for cells it does not hold.
  if (h.DataBytes() > ar.Remaining())
    throw CurveFormatError(plat::Format("table of %d columns and %d rows needs more than the %llu bytes left", h.cols,
                                        h.rows, static_cast<unsigned long long>(ar.Remaining())));
  return h;
}

// The order must match the tables array in Serialize, since EachTable pairs names and tables by
// index.
constexpr const char* kTableNames[4] = {"strength", "angle", "face", "pumping"};

// Runs read(i) for the four tables in file order; a refused table names itself.
template <class Read> void EachTable(Read read) {
  for (int i = 0; i < 4; ++i) {
    try {
      read(i);
    } catch (const CurveFormatError& e) {
      // Built from Detail(), the cause, because what() carries the user's message. Other
      // exceptions pass through unchanged.
      throw CurveFormatError(std::string(kTableNames[i]) + " " + e.Detail());
    }
  }
}

void RequireHead(const plat::ArchiveReader& ar) {
  if (ar.Remaining() < kCurveHeadBytes)
    throw CurveFormatError(plat::Format("curve cut short: %llu bytes, at least %llu needed",
                                        static_cast<unsigned long long>(ar.Remaining()),
                                        static_cast<unsigned long long>(kCurveHeadBytes)));
}

// Opens a curve file for reading; one larger than the largest curve file is refused unread.
template <class Use> auto WithCurveFile(const std::string& path, Use use) {
  plat::ArchiveReader ar(plat::ToNativePath(path));
  try {
    if (ar.Size() > kCurveFileMaxBytes) throw CurveFormatError(plat::TooLargeText(path, kCurveFileMaxBytes));
    return use(ar);
  } catch (const CurveFormatError& e) {
    throw e.InFile(path);
  }
}

}  // namespace

void CRebTable::Serialize(plat::ArchiveReader& ar) {
  const TableHead h = ReadTableHead(ar);
  // Keys and cells are read into locals first; if an allocation or a read throws, the table keeps
  // its old contents.
  std::vector<float> keys(static_cast<std::size_t>(h.cols));
  std::vector<float> data(static_cast<std::size_t>(h.cols) * static_cast<std::size_t>(h.rows));
  if (!keys.empty()) ar.Read(keys.data(), keys.size() * sizeof(float));
  if (!data.empty()) ar.Read(data.data(), data.size() * sizeof(float));
  m_Cols = h.cols;
  m_Rows = h.rows;
  m_First = h.first;
  m_Last = h.last;
  // The step is not stored in the file but derived: 41 rows from 20 to 60 give 40 / 40 = 1. A
  // single row would divide by zero, hence the 0.
  m_Step = h.rows > 1 ? (h.last - h.first) / static_cast<float>(h.rows - 1) : 0.0f;
  m_Keys = std::move(keys);
  m_Data = std::move(data);
  // A new buffer can land at the old address with the same shape, which RowsInOrder could not tell
  // apart without this reset.
  RowsChanged();
}

void CRebTable::Serialize(plat::ArchiveWriter& ar) const {
  // The counts are public and can drift from the vectors; the mismatch is caught before this
  // table's first byte is written.
  if (m_Cols < 0 || m_Rows < 0 || m_Keys.size() != static_cast<std::size_t>(m_Cols) ||
      m_Data.size() != static_cast<std::size_t>(m_Cols) * static_cast<std::size_t>(m_Rows))
    throw std::logic_error("table counts do not match its keys and rows");
  ar.WriteI32(m_Cols);
  ar.WriteI32(m_Rows);
  ar.WriteF32(m_First);
  ar.WriteF32(m_Last);
  if (!m_Keys.empty()) ar.Write(m_Keys.data(), m_Keys.size() * sizeof(float));
  if (!m_Data.empty()) ar.Write(m_Data.data(), m_Data.size() * sizeof(float));
}

void CRebTable::Clear() {
  m_Cols = m_Rows = 0;
  m_Step = m_First = m_Last = 0;
  m_Keys.clear();
  m_Data.clear();
  RowsChanged();
}

void CRebTable::Build(const std::vector<float>& keys, int rows, float first, float step) {
  // the new rows first: without memory for them the table stays as it was
  const std::int32_t cols = static_cast<std::int32_t>(keys.size());
  // No columns means no rows either, so the loop below finds a column 0 in each row it writes.
  const std::int32_t rowCount = cols > 0 ? std::max(rows, 0) : 0;
  std::vector<float> newKeys = keys;
  std::vector<float> data(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rowCount), 0.0f);
  m_Cols = cols;
  m_Rows = rowCount;
  m_Keys = std::move(newKeys);
  m_Data = std::move(data);
  RowsChanged();
  // Each x comes from its index, not from adding the step repeatedly, so rounding errors do not
  // build up down the table.
  for (int r = 0; r < m_Rows; ++r) Row(r)[0] = first + static_cast<float>(r) * step;
  m_First = first;
  // Taken from the row itself, so that clamping in Lookup reaches exactly the last row's x.
  m_Last = m_Rows > 0 ? Row(m_Rows - 1)[0] : first;
  m_Step = m_Rows > 1 ? step : 0.0f;
}

float CRebTable::Lookup(float x, float key) const {
  // Values outside the range take its nearer end and are not extrapolated: with a range of 20 to
  // 60, 75 is looked up as 60. Not-a-number passes both tests unchanged.
  if (x < m_First) x = m_First;
  if (x > m_Last) x = m_Last;
  // column 0 holds the rows' x and never matches a key
  int col = 1;
  // The first matching key wins; without a match col stays 1, so an unknown key reads the first
  // value column.
  const int keyCount = std::min(m_Cols, static_cast<std::int32_t>(m_Keys.size()));
  for (int i = 1; i < keyCount; ++i)
    if (IsNearlyEqual(m_Keys[i], key)) {
      col = i;
      break;
    }
  if (m_Rows <= 0 || m_Cols < 2 || m_Data.size() < static_cast<std::size_t>(m_Rows) * m_Cols) return 0;
  // j: the number of leading rows whose x is at most x
  int j = 0;
  if (x != x) {
    j = 0;
  } else if (RowsInOrder()) {
    const float* rows = m_Data.data();
    // Rows before lo are at most x, rows from lo + n on are above it. With x values 20, 21, 22, 23
    // and x = 21.5, row 2 fails, row 1 passes, and lo ends at 2.
    std::size_t lo = 0, n = static_cast<std::size_t>(m_Rows);
    while (n > 0) {
      const std::size_t half = n / 2;
      const bool above = x >= rows[(lo + half) * static_cast<std::size_t>(m_Cols)];
      lo = above ? lo + half + 1 : lo;
      n = above ? n - half - 1 : half;
    }
    j = static_cast<int>(lo);
  } else {
    while (j < m_Rows && x >= Row(j)[0]) ++j;
  }
  // At or beyond the last row there is no upper neighbour; its cell is returned as stored, without
  // rounding.
  if (j == m_Rows) return Row(m_Rows - 1)[col];
  if (j == 0) return 0;
  const float* lo = Row(j - 1);
  const float* hi = Row(j);
  // Row j - 1 passed the test and row j did not, so with numeric row keys the divisor is above 0.
  // Cells 10 at x 20 and 11 at x 21 give 10.5 for 20.5.
  const float v = lo[col] + (hi[col] - lo[col]) * (x - lo[0]) / (hi[0] - lo[0]);
  return RoundDecimal(v, 1);
}

bool CRebTable::RowsInOrder() const {
  // The buffer address is part of the cache key, so a copied table, which has its own buffer,
  // checks its rows again.
  if (ordered_ < 0 || orderedData_ != m_Data.data() || orderedSize_ != m_Data.size() || orderedRows_ != m_Rows ||
      orderedCols_ != m_Cols) {
    ordered_ = 1;
    // Equal neighbours count as ordered; the negated comparison makes a not-a-number x count as
    // unordered, which sends Lookup to the linear scan.
    for (int r = 1; r < m_Rows && ordered_; ++r)
      if (!(Row(r - 1)[0] <= Row(r)[0])) ordered_ = 0;
    orderedData_ = m_Data.data();
    orderedSize_ = m_Data.size();
    orderedRows_ = m_Rows;
    orderedCols_ = m_Cols;
  }
  return ordered_ == 1;
}

// ---- CRebCurve: the curve ----------------------------------------------------

CRebCurve::CRebCurve() {
  plat::SetField(m_Name, CurveName(kDefaultCurveId));
  plat::SetField(m_Region, kRegionNames[0]);
}

void CRebCurve::Serialize(plat::ArchiveReader& ar) {
  RequireHead(ar);
  char name[20], region[20], text[50];
  ar.Read(name, sizeof name);
  ar.Read(region, sizeof region);
  const std::int32_t regulation = ar.ReadI32();
  const std::int32_t useFormula = ar.ReadI32();
  // The declarators are evaluated left to right, which keeps the file order A, B, C.
  const float a = ar.ReadF32(), b = ar.ReadF32(), c = ar.ReadF32();
  ar.Read(text, sizeof text);
  CRebTable tables[4];
  EachTable([&](int i) { tables[i].Serialize(ar); });
  // From here on nothing more is read, so a refused file never gets as far as changing the curve.
  std::memcpy(m_Name, name, sizeof name);
  std::memcpy(m_Region, region, sizeof region);
  m_Regulation = regulation;
  m_UseFormula = useFormula;
  m_A = a;
  m_B = b;
  m_C = c;
  std::memcpy(m_Text, text, sizeof text);
  m_Strength = std::move(tables[0]);
  m_Angle = std::move(tables[1]);
  m_Face = std::move(tables[2]);
  m_Pumping = std::move(tables[3]);
}

void CRebCurve::Serialize(plat::ArchiveWriter& ar) const {
  ar.Write(m_Name, sizeof m_Name);
  ar.Write(m_Region, sizeof m_Region);
  ar.WriteI32(m_Regulation);
  ar.WriteI32(m_UseFormula);
  ar.WriteF32(m_A);
  ar.WriteF32(m_B);
  ar.WriteF32(m_C);
  ar.Write(m_Text, sizeof m_Text);
  m_Strength.Serialize(ar);
  m_Angle.Serialize(ar);
  m_Face.Serialize(ar);
  m_Pumping.Serialize(ar);
}

void CRebCurve::Load(const std::string& path) {
  WithCurveFile(path, [this](plat::ArchiveReader& ar) { Serialize(ar); });
}

CurveHead ReadCurveHead(const std::string& path) {
  return WithCurveFile(path, [](plat::ArchiveReader& ar) {
    RequireHead(ar);
    char name[20];
    ar.Read(name, sizeof name);
    ar.Skip(20);  // the region
    CurveHead head{plat::GetField(name), ar.ReadI32()};
    // Name, region and regulation flag take 20 + 20 + 4 = 44 bytes; the remaining 66 are the
    // formula flag, three floats and the 50-byte text.
    ar.Skip(kCurveHeadBytes - 44);  // the formula and the text
    EachTable([&](int) { ar.Skip(ReadTableHead(ar).DataBytes()); });
    return head;
  });
}

void CRebCurve::Store(const std::string& path) const {
  plat::SaveFileSafely(plat::ToNativePath(path), [&](plat::ArchiveWriter& w) { Serialize(w); });
}

int CRebCurve::CurveId() const {
  // m_Name is public and can change without notice, so the cached id is checked against all 20
  // bytes of the name it was found for.
  if (id_ < 0 || std::memcmp(idName_, m_Name, sizeof m_Name) != 0) {
    std::memcpy(idName_, m_Name, sizeof m_Name);
    id_ = CurveIdOf(m_Name);
  }
  return id_;
}

int CRebCurve::RegionIndex() const {
  if (region_ < 0 || std::memcmp(regionName_, m_Region, sizeof m_Region) != 0) {
    std::memcpy(regionName_, m_Region, sizeof m_Region);
    const std::string region = plat::GetField(m_Region);
    // A region name not in the list gets index 0, the first entry, and not kRegionOther.
    region_ = 0;
    for (int i = 0; i < kRegionCount; ++i)
      if (region == kRegionNames[i]) region_ = i;
  }
  return region_;
}

float CRebCurve::AngleCorrection(float meanRebound, std::int16_t angle) const {
  return m_Angle.Lookup(meanRebound, angle);
}

float CRebCurve::FaceCorrection(float rebound, std::int16_t face) const { return m_Face.Lookup(rebound, face); }

float CRebCurve::PumpedCorrection(float strength, float carbonation) const {
  // Depths between two column keys are not interpolated: one that matches no key reads column 1.
  return m_Pumping.Lookup(strength, carbonation);
}
