/*
 * Reads and writes measurement files made of a header and units, where a unit holds two statistics
 * records and its lines, and a line its test points and signal samples. The header's version text
 * becomes a code from 0 to 4, which CQrFile hands to each unit and the unit to its lines before
 * they are stored or loaded, because it decides which fields the file has. Store and Load of a
 * type must therefore handle the same fields in the same order. Apart from the file work, a line
 * can sort its points and a unit can fill gaps in its signals.
 */
#include "QrFile.h"

#include <algorithm>
#include <cstring>

#include "RebUtil.h"
#include "UnitFile.h"
#include "text/GbkText.h"

namespace {

// The literal is split because a hex escape takes in every hex digit that follows: without the
// break, \xEA would swallow the 06.
const char kDefaultUnitDate[] = "2005\xC4\xEA" "06\xD4\xC2" "24\xC8\xD5";    // 2005年06月24日

// The whole array is written, including what follows the terminator, so a text takes the same room
// in the file whatever its length.
template <std::size_t N> void Put(plat::ArchiveWriter& ar, const char (&field)[N]) { ar.Write(field, N); }
template <std::size_t N> void Get(plat::ArchiveReader& ar, char (&field)[N]) { ar.Read(field, N); }
// The member has 32 bits but the file 16: 70000 would be stored as 4464. GetLow16 extends the
// sign, so -1 survives the round trip.
void PutLow16(plat::ArchiveWriter& ar, std::int32_t v) { ar.WriteI16(static_cast<std::int16_t>(v)); }
std::int32_t GetLow16(plat::ArchiveReader& ar) { return ar.ReadI16(); }

// Clearing first and copying at most N - 1 characters keeps the field terminated, with longer text
// cut and no stale bytes left to reach the file.
template <std::size_t N> void SetText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

// Throws unless `count` records of `size` bytes can still be read.
void RequireRecords(plat::ArchiveReader& ar, long long count, std::size_t size) {
  // Called before a count from the file sizes a vector, so a damaged count throws instead of
  // causing a large allocation. 65535 test records, for example, need 1572840 bytes still unread.
  // A negative count is refused before the cast could make it huge.
  if (count < 0 || static_cast<unsigned long long>(count) * size > ar.Remaining()) throw DataFormatError();
}

// Sizes in the file, to be changed together with the Store and Load methods: the numbers of a
// signal sample alone make 18 of its 20 bytes.
constexpr std::size_t kTestSize = 24, kSignalSize = 20, kStatSize = 44;
constexpr std::size_t kUnitHeadSize = 104 + 2 * kStatSize;  // the least a unit takes

}  // namespace

// Any other text gives 0, the layout with the fewest fields. In a unit, codes 1, 3 and 4 each add
// fields to those of the code before; code 2 is laid out like code 1.
int QrVersionCode(const std::string& v) {
  if (v == kQrVersion2) return 1;
  if (v == kQrVersion3) return 2;
  if (v == kQrVersion4) return 3;
  if (v == kQrVersion5) return 4;
  return 0;
}

// ---------------------------------------------------------------- header

CQrComInfo::CQrComInfo() {
  // The arrays decay to pointers in this list, so their size is lost and the 20 must fit each
  // field named here.
  for (char* t : {m_Text16, m_Text17, m_Text18, m_Model, m_Text19, m_Text20, m_Text21, m_Text22, m_Text23, m_Text24})
    std::memset(t, 0, 20);
  m_Value1 = m_Value2 = m_Value3 = 0;
  std::memset(m_Bytes1, 0, sizeof m_Bytes1);
  const std::int16_t lows[10] = {-5, -5, -7, -5, -5, -5, -7, -5, -5, -5};
  const std::int16_t highs[10] = {8, 8, 10, 8, 5, 5, 10, 5, 5, 5};
  std::memcpy(m_DeviationLow, lows, sizeof lows);
  std::memcpy(m_DeviationHigh, highs, sizeof highs);
  m_Setting1 = 80;
  m_Setting2 = 50;
  for (float* p : {m_Pair1, m_Pair2, m_Pair3, m_Pair4}) p[0] = p[1] = 0.0f;
  m_Value4[0] = m_Value4[1] = m_Value5[0] = m_Value5[1] = 0;
}

// Not const: versions 1 to 3 are raised to version 4 in the header itself, so the object in memory
// changes too. This must come before StoreHead and the test for version 5. A version 5 header
// stays as it is, and so does an unknown version text.
void CQrComInfo::Store(plat::ArchiveWriter& ar) {
  const std::string v = plat::GetField(m_Version);
  if (v == kQrVersion1 || v == kQrVersion2 || v == kQrVersion3) plat::SetField(m_Version, kQrVersion4);
  const bool v5 = plat::GetField(m_Version) == kQrVersion5;
  StoreHead(ar);
  if (v5) {
    Put(ar, m_Text16);
    Put(ar, m_Text17);
  }
  ar.WriteI16(m_Value1);
  Put(ar, m_Text18);
  ar.WriteI16(m_Value2);
  ar.Write(m_Bytes1, sizeof m_Bytes1);
  Put(ar, m_Model);
  Put(ar, m_Text19);
  Put(ar, m_Text20);
  Put(ar, m_Text21);
  Put(ar, m_Text22);
  // Low and high limits alternate in the file, pair by pair, although memory keeps them in two
  // arrays.
  for (int i = 0; i < 10; ++i) {
    ar.WriteI16(m_DeviationLow[i]);
    ar.WriteI16(m_DeviationHigh[i]);
  }
  ar.WriteI16(m_Setting1);
  ar.WriteI16(m_Setting2);
  Put(ar, m_Text23);
  ar.WriteI16(m_Value3);
  for (const float* p : {m_Pair1, m_Pair2, m_Pair3, m_Pair4}) {
    ar.WriteF32(p[0]);
    ar.WriteF32(p[1]);
  }
  ar.WriteI16(m_Value4[0]);
  ar.WriteI16(m_Value4[1]);
  ar.WriteI16(m_Value5[0]);
  ar.WriteI16(m_Value5[1]);
  Put(ar, m_Text24);
}

void CQrComInfo::Load(plat::ArchiveReader& ar) {
  LoadHead(ar);
  // A date that cannot be used is replaced by today's, so loading and saving such a file changes
  // its date.
  if (!IsValidDateText(m_Date)) plat::SetField(m_Date, TodayDateText());
  // Relies on LoadHead having filled m_Version; asked any earlier, the two extra texts would be
  // missed and each later field read from the wrong place.
  const bool v5 = plat::GetField(m_Version) == kQrVersion5;
  if (v5) {
    Get(ar, m_Text16);
    Get(ar, m_Text17);
  }
  m_Value1 = ar.ReadI16();
  Get(ar, m_Text18);
  m_Value2 = ar.ReadI16();
  ar.Read(m_Bytes1, sizeof m_Bytes1);
  Get(ar, m_Model);
  Get(ar, m_Text19);
  Get(ar, m_Text20);
  Get(ar, m_Text21);
  Get(ar, m_Text22);
  for (int i = 0; i < 10; ++i) {
    m_DeviationLow[i] = ar.ReadI16();
    m_DeviationHigh[i] = ar.ReadI16();
  }
  m_Setting1 = ar.ReadI16();
  m_Setting2 = ar.ReadI16();
  Get(ar, m_Text23);
  m_Value3 = ar.ReadI16();
  for (float* p : {m_Pair1, m_Pair2, m_Pair3, m_Pair4}) {
    p[0] = ar.ReadF32();
    p[1] = ar.ReadF32();
  }
  m_Value4[0] = ar.ReadI16();
  m_Value4[1] = ar.ReadI16();
  m_Value5[0] = ar.ReadI16();
  m_Value5[1] = ar.ReadI16();
  Get(ar, m_Text24);
}

// ---------------------------------------------------------------- statistics

CQrUnitStatistics::CQrUnitStatistics() {
  m_Value1 = m_Value2 = m_Diameter = m_PointCount = m_Value5 = m_Value6 = m_Length = m_Maximum = m_Minimum = 0;
  m_Average = 0.0f;
  std::memset(m_Text, 0, sizeof m_Text);
  m_Value7 = m_Value8 = m_Value9 = 0;
  m_Value10 = 0.0f;
  std::memset(m_ShortText, 0, sizeof m_ShortText);
}

// The code must be that of the enclosing unit: code 4 adds two 16-bit values in the middle of the
// record, so a wrong code shifts the fields after them.
void CQrUnitStatistics::Store(plat::ArchiveWriter& ar, int code) const {
  for (std::int16_t v : {m_Value1, m_Value2, m_Diameter, m_PointCount, m_Value5, m_Value6, m_Length, m_Maximum,
                         m_Minimum})
    ar.WriteI16(v);
  ar.WriteF32(m_Average);
  Put(ar, m_Text);
  ar.WriteI16(m_Value7);
  if (code == 4) {
    ar.WriteI16(m_Value8);
    ar.WriteI16(m_Value9);
  }
  ar.WriteF32(m_Value10);
  Put(ar, m_ShortText);
}

void CQrUnitStatistics::Load(plat::ArchiveReader& ar, int code) {
  for (std::int16_t* v : {&m_Value1, &m_Value2, &m_Diameter, &m_PointCount, &m_Value5, &m_Value6, &m_Length,
                          &m_Maximum, &m_Minimum})
    *v = ar.ReadI16();
  m_Average = ar.ReadF32();
  Get(ar, m_Text);
  m_Value7 = ar.ReadI16();
  // For lower codes both values keep what they held before the call, which is 0 in a new object.
  if (code == 4) {
    m_Value8 = ar.ReadI16();
    m_Value9 = ar.ReadI16();
  }
  m_Value10 = ar.ReadF32();
  Get(ar, m_ShortText);
}

// ---------------------------------------------------------------- test point and signal sample

CQrTestData::CQrTestData() {
  m_Index = m_Cover = m_Position = m_Value4 = m_Value5 = 0;
  m_Value6 = 0;
  m_Value7 = m_Value8 = 0;
  std::memset(m_Text, 0, sizeof m_Text);
}

void CQrTestData::Store(plat::ArchiveWriter& ar) const {
  // one write of the whole record: lines hold many of them
  const std::int16_t numbers[8] = {m_Index, m_Cover, m_Position, m_Value4, m_Value5,
                                   static_cast<std::int16_t>(m_Value6), m_Value7, m_Value8};
  // The numbers are copied in the machine's byte order, which has to be the one Load's ReadI16
  // expects. Their order in the array must also match Load.
  unsigned char record[sizeof numbers + sizeof m_Text];
  std::memcpy(record, numbers, sizeof numbers);
  std::memcpy(record + sizeof numbers, m_Text, sizeof m_Text);
  ar.Write(record, sizeof record);
}

void CQrTestData::Load(plat::ArchiveReader& ar) {
  for (std::int16_t* v : {&m_Index, &m_Cover, &m_Position, &m_Value4, &m_Value5}) *v = ar.ReadI16();
  m_Value6 = GetLow16(ar);
  m_Value7 = ar.ReadI16();
  m_Value8 = ar.ReadI16();
  Get(ar, m_Text);
}

CQrSignalData::CQrSignalData() {
  m_Index = m_Position = 0;
  m_Signal = 0;
  m_Cover = 0;
  m_SignalA = m_SignalB = 0;
  std::memset(m_Text, 0, sizeof m_Text);
}

// Written field by field, because a copy of the struct could carry the padding placed before a
// 32-bit member. The signals keep all 32 bits here.
void CQrSignalData::Store(plat::ArchiveWriter& ar) const {
  ar.WriteI16(m_Index);
  ar.WriteI16(m_Position);
  ar.WriteI32(m_Signal);
  ar.WriteI16(m_Cover);
  ar.WriteI32(m_SignalA);
  ar.WriteI32(m_SignalB);
  Put(ar, m_Text);
}

void CQrSignalData::Load(plat::ArchiveReader& ar) {
  m_Index = ar.ReadI16();
  m_Position = ar.ReadI16();
  m_Signal = ar.ReadI32();
  m_Cover = ar.ReadI16();
  m_SignalA = ar.ReadI32();
  m_SignalB = ar.ReadI32();
  Get(ar, m_Text);
}

// ---------------------------------------------------------------- line

CQrLineData::CQrLineData() {
  SetText(m_Name, "X");
  m_Direction = 0;
  m_TestCount = m_SignalCount = 0;
  // Stored for code 4 alone; lines loaded from older files keep these defaults.
  m_Byte1 = m_Byte2 = 255;
  m_Value = 0;
  m_VersionCode = 4;
}

void CQrLineData::Store(plat::ArchiveWriter& ar) const {
  // The counts, not the vector sizes, decide how many records are written: surplus records are
  // left out, and too few throw before any byte of this line is written.
  if (m_TestCount > m_Tests.size() || m_SignalCount > m_Signals.size())
    throw plat::ArchiveError("line counts exceed the records held");
  Put(ar, m_Name);
  PutLow16(ar, m_Direction);
  ar.WriteU16(m_TestCount);
  ar.WriteU16(m_SignalCount);
  if (m_VersionCode == 4) {
    ar.WriteU8(m_Byte1);
    ar.WriteU8(m_Byte2);
    PutLow16(ar, m_Value);
  }
  for (std::size_t i = 0; i < m_TestCount; ++i) m_Tests[i].Store(ar);
  for (std::size_t i = 0; i < m_SignalCount; ++i) m_Signals[i].Store(ar);
}

// The caller sets m_VersionCode first, as it decides whether four more bytes follow the counts.
// Without signals the file has no signal count at all, so none may be read.
void CQrLineData::Load(plat::ArchiveReader& ar, bool withSignals) {
  Get(ar, m_Name);
  m_Direction = GetLow16(ar);
  m_TestCount = ar.ReadU16();
  m_SignalCount = withSignals ? ar.ReadU16() : 0;
  if (m_VersionCode == 4) {
    m_Byte1 = ar.ReadU8();
    m_Byte2 = ar.ReadU8();
    m_Value = GetLow16(ar);
  }
  RequireRecords(ar, m_TestCount, kTestSize);
  m_Tests.assign(m_TestCount, CQrTestData());
  for (CQrTestData& t : m_Tests) t.Load(ar);
  // Checked only now, when the test points have been read and the bytes left are those the signals
  // can use.
  RequireRecords(ar, m_SignalCount, kSignalSize);
  m_Signals.assign(m_SignalCount, CQrSignalData());
  for (CQrSignalData& s : m_Signals) s.Load(ar);
}

// Sorts the counted points by position and numbers them anew from 0. Positions compare as unsigned
// 16-bit values, so a stored -1 counts as 65535 and goes last.
void CQrLineData::SortTestsByPosition() {
  const std::size_t n = std::min<std::size_t>(m_TestCount, m_Tests.size());
  auto key = [](const CQrTestData& t) { return static_cast<std::uint16_t>(t.m_Position); };
  // Without two equal positions every sort gives the exchange sort's order;
  // equal positions keep the order the exchange sort leaves them in.
  std::vector<std::uint16_t> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = key(m_Tests[i]);
  std::sort(keys.begin(), keys.end());
  // Sorted copies of the keys bring equal positions side by side, which shows whether the fast
  // sort may be used.
  if (std::adjacent_find(keys.begin(), keys.end()) == keys.end()) {
    std::sort(m_Tests.begin(), m_Tests.begin() + static_cast<std::ptrdiff_t>(n),
              [&](const CQrTestData& a, const CQrTestData& b) { return key(a) < key(b); });
  } else {
    // Not a stable sort, so std::stable_sort cannot stand in for it. With positions 5, 5, 3 the
    // first pass swaps the first 5 with the 3, which leaves the two 5s in reversed order.
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < n; ++b)
        if (key(m_Tests[b]) < key(m_Tests[a])) std::swap(m_Tests[a], m_Tests[b]);
  }
  for (std::size_t i = 0; i < n; ++i) m_Tests[i].m_Index = static_cast<std::int16_t>(i);
}

// ---------------------------------------------------------------- unit

CQrUnitInfo::CQrUnitInfo() {
  std::memset(m_Name, 0, sizeof m_Name);
  m_Type = 0;
  std::memset(m_Text1, 0, sizeof m_Text1);
  std::memset(m_Text2, 0, sizeof m_Text2);
  m_Value1 = 0;
  m_Value2 = 20;
  SetText(m_Date2, kDefaultUnitDate);
  SetText(m_Date, kDefaultUnitDate);
  m_Value3 = 0;
  m_Kind = 0;
  m_LineCount = 0;
  m_LookupMode = 0;
  m_Value4 = m_Value5 = m_Value6 = 10;
  std::memset(m_Label, 0, sizeof m_Label);
  std::memset(m_Text3, 0, sizeof m_Text3);
  std::memset(m_Text4, 0, sizeof m_Text4);
  m_Flags[0] = 1;
  m_Flags[1] = m_Flags[2] = m_Flags[3] = 0;
  std::memset(m_Text5, 0, sizeof m_Text5);
  m_VersionCode = 4;
}

void CQrUnitInfo::Store(plat::ArchiveWriter& ar) {
  // A negative count passes and is written as it stands, with no lines after it; Load treats it as
  // no lines.
  if (m_LineCount > 0 && static_cast<std::size_t>(m_LineCount) > m_Lines.size())
    throw plat::ArchiveError("line count exceeds the lines held");
  const int code = m_VersionCode;
  Put(ar, m_Name);
  PutLow16(ar, m_Type);
  Put(ar, m_Text1);
  Put(ar, m_Text2);
  ar.WriteI16(m_Value1);
  ar.WriteI16(m_Value2);
  Put(ar, m_Date2);
  Put(ar, m_Date);
  PutLow16(ar, m_Value3);
  PutLow16(ar, m_Kind);
  ar.WriteI16(m_LineCount);
  if (code >= 1) {
    PutLow16(ar, m_LookupMode);
    ar.WriteI16(m_Value4);
    ar.WriteI16(m_Value5);
    ar.WriteI16(m_Value6);
  }
  if (code >= 3) {
    Put(ar, m_Label);
    Put(ar, m_Text3);
    Put(ar, m_Text4);
    ar.Write(m_Flags, sizeof m_Flags);
    Put(ar, m_Text5);
  }
  m_StatX.Store(ar, code);
  m_StatY.Store(ar, code);
  for (int i = 0; i < m_LineCount; ++i) {
    // Lines take the unit's code whatever they were loaded with, so a unit and its lines share one
    // layout.
    m_Lines[i].m_VersionCode = code;
    m_Lines[i].Store(ar);
  }
}

// m_VersionCode must be set before the call. With oldLayout the lines are read without signal
// counts.
void CQrUnitInfo::Load(plat::ArchiveReader& ar, bool oldLayout) {
  const int code = m_VersionCode;
  Get(ar, m_Name);
  m_Type = GetLow16(ar);
  Get(ar, m_Text1);
  Get(ar, m_Text2);
  m_Value1 = ar.ReadI16();
  m_Value2 = ar.ReadI16();
  Get(ar, m_Date2);
  Get(ar, m_Date);
  m_Value3 = GetLow16(ar);
  m_Kind = GetLow16(ar);
  // Applies to code 1 alone; a unit of code 0 or 2 keeps kind 0.
  if (code == 1 && m_Kind == 0) m_Kind = 3;
  m_LineCount = ar.ReadI16();
  if (code >= 1) {
    m_LookupMode = GetLow16(ar);
    m_Value4 = ar.ReadI16();
    m_Value5 = ar.ReadI16();
    m_Value6 = ar.ReadI16();
  }
  if (code >= 3) {
    Get(ar, m_Label);
    Get(ar, m_Text3);
    Get(ar, m_Text4);
    ar.Read(m_Flags, sizeof m_Flags);
    Get(ar, m_Text5);
  } else {
    // Units before code 3 have no label in the file, so the name serves as one, and the other
    // fields get the constructor's values.
    plat::CopyField(m_Label, m_Name);
    std::memset(m_Text3, 0, sizeof m_Text3);
    std::memset(m_Text4, 0, sizeof m_Text4);
    std::memset(m_Text5, 0, sizeof m_Text5);
    m_Flags[0] = 1;
    m_Flags[1] = m_Flags[2] = m_Flags[3] = 0;
  }
  m_StatX.Load(ar, code);
  m_StatY.Load(ar, code);
  // The least bytes a line takes: 12 in the old layout, 2 more for the signal count, and 4 more
  // for the two bytes and the 16-bit value of code 4. A unit claiming 100 lines of code 4 thus
  // needs 1800 bytes left.
  const std::size_t head = oldLayout ? 12 : (code == 4 ? 18 : 14);
  RequireRecords(ar, std::max<int>(m_LineCount, 0), head);
  m_Lines.assign(std::max<int>(m_LineCount, 0), CQrLineData());
  for (CQrLineData& line : m_Lines) {
    line.m_VersionCode = code;
    line.Load(ar, !oldLayout);
  }
}

// Works on the first line only and replaces runs without signal by a straight slope between their
// neighbours. The first and last samples are never changed, so fewer than three samples means
// nothing to do.
void CQrUnitInfo::FillSignalGaps() {
  if (m_Lines.empty()) return;
  CQrLineData& line = m_Lines.front();
  const int n = static_cast<int>(std::min<std::size_t>(line.m_SignalCount, line.m_Signals.size()));
  std::vector<CQrSignalData>& s = line.m_Signals;
  for (int i = 1; i <= n - 2; ++i) {
    // Only an exact 0 starts a gap, but once started it runs on over negative values too, and
    // those are overwritten.
    if (s[i].m_Signal != 0) continue;
    int k = i;
    while (k < n - 1 && s[k].m_Signal <= 0) ++k;
    // The ends are taken before the loop writes anything, and in 64 bits because the product below
    // can exceed 32. If no positive sample follows, s1 is the last sample, whatever its value.
    const long long s0 = s[i - 1].m_Signal, s1 = s[k].m_Signal;
    for (int m = i; m < k; ++m) {
      // Samples 100, 0, 0, 400 give i = 1 and k = 3, so the difference of 300 is split in three
      // and the gap becomes 200 and 300. The division drops any fraction.
      s[m].m_Signal = static_cast<std::int32_t>(s0 + (s1 - s0) * (m - i + 1) / (k - i + 1));
      // The cover follows from the signal, so it is looked up again for each filled sample, with
      // the diameter from the X statistics.
      s[m].m_Cover = static_cast<std::int16_t>(LookupRebarTable(s[m].m_Signal, m_StatX.m_Diameter, m_LookupMode));
    }
  }
}

// ---------------------------------------------------------------- file

void CQrFile::Serialize(plat::ArchiveWriter& ar) {
  // the units take the version the header is written with (it rewrites older ones)
  unit_file::Store(ar, m_Header, m_Units, [&](CQrUnitInfo& unit) {
    // Taken from the header's present text, not from the code the unit was loaded with: a file of
    // kQrVersion3 is saved as kQrVersion4, so its units go from code 2 to 3 and gain the label and
    // flags.
    unit.m_VersionCode = QrVersionCode(plat::GetField(m_Header.m_Version));
    unit.Store(ar);
  });
}

void CQrFile::Serialize(plat::ArchiveReader& ar) {
  unit_file::Load(*this, ar, kUnitHeadSize, [&](const CQrComInfo& header, CQrUnitInfo& unit) {
    const std::string version = plat::GetField(header.m_Version);
    const int code = QrVersionCode(version);
    // Files of code 0 with an empty version text are written with signal
    // counts in every line; the old instruments' code-0 files have none.
    unit.m_VersionCode = code;
    // Code 0 alone cannot tell the two layouts apart, so the text itself is tested as well.
    unit.Load(ar, code == 0 && !version.empty());
  });
}

void CQrFile::Store(const std::string& path) { unit_file::StoreFile(*this, path); }

void CQrFile::Load(const std::string& path) { unit_file::LoadFile(*this, path); }
