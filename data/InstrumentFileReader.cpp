/*
 * Turns a hammer's file into components and header values of a target CHTFile. Import reads the
 * bytes and branches on m_Kind: an .hta file goes through ReadHtaBytes and CHTFile::FillFromHta,
 * which replaces the components, while the other kinds go to ImportBytes, which appends to them.
 * ImportBytes recognises the H476 layout by its content and otherwise searches for marked records
 * of the old layout. SetTarget must have supplied a file first, and m_CurveCode must be set before
 * old records are read, because their depth limit depends on it. Malformed input raises
 * DataFormatError, to which Import adds the path.
 */
#include "InstrumentFileReader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "InstrumentCodes.h"
#include "NameAlphabet.h"
#include "RebUtil.h"
#include "bytes/Bytes.h"
#include "notify/UserError.h"
#include "text/Ascii.h"
#include "text/CFormat.h"
#include "text/TextFile.h"

namespace {

// The two mark bytes open each record of the old layout; the offsets in ReadOldRecord count from
// the first of them.
constexpr unsigned char kMark0 = 0xD9;
constexpr unsigned char kMark1 = 0x98;
constexpr std::size_t kQvzHeaderSize = 256;
constexpr std::size_t kOldRecordHead = 32;
// The areas follow the raw carbonation block directly: 90 + 240 bytes = 330.
constexpr std::size_t kH476AreasAt = 330;
// Equals kRawCarbonationGroups, so each area that is let through has a depth group of its own.
constexpr int kH476MaxAreas = 40;
constexpr std::size_t kH476CarbonationAt = 90;
// The header counts components and test areas in 16 bits.
constexpr std::size_t kMaxCount = std::numeric_limits<std::int16_t>::max();
constexpr char kOpenFailedMessage[] = "打开文件失败！";

// Unsigned access matters: as plain char, a byte from 0x80 up could be negative and would never
// equal a mark byte.
const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// A reader of the file's big-endian numbers from `at` on.
plat::ByteReader ReaderAt(std::string_view s, std::size_t at) {
  return plat::ByteReader(plat::ByteSpan(Bytes(s), s.size()), at);
}

bool IsMarkAt(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && Bytes(s)[i] == kMark0 && Bytes(s)[i + 1] == kMark1;
}

// A value stored ten times larger; 0 or below counts as 0.
float Tenths(int value) { return value <= 0 ? 0.0f : static_cast<float>(value / 10.0); }

}  // namespace

// The extension is compared without regard to case. Any other one gives -1, a kind that
// ImportBytes refuses.
std::int16_t CInstrumentFileReader::KindOfPath(const std::string& path) {
  const std::string ext = GetFileExt(path);
  if (plat::EqualsNoCase(ext, "qvz")) return kKindQvz;
  if (plat::EqualsNoCase(ext, "ht")) return kKindHt;
  if (plat::EqualsNoCase(ext, "hta")) return kKindHta;
  return -1;
}

// m_Header points into the file, so the file must outlive its use here. A null file clears both
// pointers, and the import methods then throw.
void CInstrumentFileReader::SetTarget(CHTFile* file) {
  m_Target = file;
  m_Header = file ? &file->m_Header : nullptr;
}

void CInstrumentFileReader::Import() {
  if (!m_Target || !m_Header) throw std::logic_error("the instrument file reader has no target");
  try {
    const std::string bytes = ReadInputBytes(m_Path, m_Kind == kKindHta ? kHtaMaxBytes : kOldLayoutMaxBytes,
                                             kOpenFailedMessage);
    if (bytes.empty()) throw DataFormatError("the file is empty");
    if (m_Kind != kKindHta) return ImportBytes(bytes);
    // The records are read into a local object, so a failure in ReadHtaBytes leaves the target
    // untouched.
    HtaFileData data;
    ReadHtaBytes(bytes, data);
    m_Target->FillFromHta(data);
    m_Header->SetCurveByCode(0, 0);
    m_CurveCode = 0;
    // Must follow SetCurveByCode, since the range is looked up by the curve name which that call
    // sets.
    m_Header->SetStrengthRange();
  } catch (const DataFormatError& e) {
    throw e.InFile(m_Path);
  }
}

// Collects all records in a local list and checks the counts before it changes the target, so a
// refused file adds nothing to it.
void CInstrumentFileReader::ImportBytes(std::string_view buffer) {
  if (!m_Target || !m_Header) throw std::logic_error("the instrument file reader has no target");
  std::vector<CompData> records;
  const bool h476 = IsH476(buffer);
  // the curve code of a .qvz header decides the carbonation limit of its records
  const std::int16_t code = m_Kind == kKindQvz && buffer.size() > 1 ? Bytes(buffer)[1] >> 4 : 0;
  // Stored before the records are read, as ReadOldRecord takes its depth limit from it. The code
  // is the high half of the second byte: 0x3A gives 3.
  m_CurveCode = code;
  if (m_Kind != kKindQvz && m_Kind != kKindHt) throw DataFormatError("not a .qvz or .HT file");
  if (h476) records.push_back(ImportH476(buffer));
  else if (ReadOldRecords(buffer, records) == 0)
    throw plat::InputFailure("该文件中没有有效数据！", m_Path, "no component record in it");
  // the target's components and test areas must stay countable by its header
  std::size_t areas = 0;
  // Counts the areas actually held, not the header's total.
  for (const CompData& c : m_Target->m_Components) areas += c.m_Areas.size();
  for (const CompData& c : records) areas += c.m_Areas.size();
  // The component list and the header's count are checked separately because they may differ; a
  // negative header count is taken as 0.
  if (m_Target->m_Components.size() + records.size() > kMaxCount ||
      static_cast<std::size_t>(std::max<int>(m_Header->m_CompCount, 0)) + records.size() > kMaxCount ||
      areas > kMaxCount)
    throw DataFormatError("more components or test areas than a data file counts");
  // Everything is read: now the target changes, and nothing below can fail.
  m_Header->SetCurveByCode(code, 0);
  for (CompData& c : records) {
    m_Target->m_Components.push_back(std::move(c));
    ++m_Header->m_CompCount;
    ++m_Header->m_ValidCompCount;
  }
  if (h476) {
    const std::int16_t areas = m_Target->m_Components.back().m_AreaCount;
    m_Header->m_AreaTotal = areas;
    m_Header->m_ValidAreaCount = areas;
    // The file's own curve code and pumped flag replace the curve set above. Both offsets exist,
    // because ImportH476 has already demanded at least 330 bytes.
    m_Header->SetCurveByCode(static_cast<std::int8_t>(buffer[46]), Bytes(buffer)[43]);
  }
  m_Header->SetStrengthRange();
}

std::string CInstrumentFileReader::ReadInputBytes(const std::string& path, std::uint64_t maxBytes,
                                                  const char* openFailed) {
  try {
    return plat::ReadFileBytes(plat::ToNativePath(path), maxBytes);  // never waits on a FIFO or a device
  } catch (const plat::InputFileError& e) {
    // Larger than the layout can be: refused as the layout's, without reading it.
    if (e.Fault() == plat::InputFault::TooLarge) throw DataFormatError(e.Cause());
    // Every other read error is reported with the caller's message and keeps its cause.
    throw plat::FileFailure(openFailed, path, e.Cause());
  }
}

// Decides by two byte pairs and not by the extension, so ImportBytes finds this layout under
// either of its kinds. Index 12 is the last one read, hence the minimum of 13 bytes.
bool CInstrumentFileReader::IsH476(std::string_view b) {
  if (b.size() < 13) return false;
  const unsigned char m11 = Bytes(b)[11], m12 = Bytes(b)[12];
  return (m11 == 40 && m12 == 6) || (m11 == 28 && m12 == 7);
}

int CInstrumentFileReader::ReadOldRecords(std::string_view buffer, std::vector<CompData>& records) const {
  std::size_t expected = 0, start = 0;
  if (m_Kind == kKindQvz) {
    if (buffer.size() < kQvzHeaderSize)
      throw DataFormatError(plat::Format("the %zu-byte file header is cut short", kQvzHeaderSize));
    // The header's announced count, big-endian, limits the search: marks beyond that many records
    // are not read.
    expected = ReaderAt(buffer, 6).Be16();
    start = kQvzHeaderSize;
  } else {
    // This kind has no announced count, so the marks in the whole buffer are counted first.
    for (std::size_t i = 0; i + 1 < buffer.size(); ++i) expected += IsMarkAt(buffer, i);
  }
  int appended = 0;
  std::size_t areas = 0;
  for (std::size_t i = start; static_cast<std::size_t>(appended) < expected && i + 1 < buffer.size(); ++i) {
    if (!IsMarkAt(buffer, i)) continue;
    CompData comp;
    ReadOldRecord(comp, buffer, i);
    // more components or test areas than a data file can count
    areas += comp.m_Areas.size();
    if (records.size() >= kMaxCount || areas > kMaxCount)
      throw DataFormatError("more components or test areas than a data file counts");
    records.push_back(std::move(comp));
    ++appended;
    ++i;  // go on after the mark
  }
  // a .qvz header that announces records the file does not hold
  if (appended > 0 && static_cast<std::size_t>(appended) < expected)
    throw DataFormatError(plat::Format("the header announces %zu records, the file holds %d", expected, appended));
  // Zero is returned without an error, even if a header announced records; ImportBytes reports it
  // as a file with no valid data.
  return appended;
}

// A record is a 32-byte head, 16 reading bytes per area, then one depth byte per area, padded to a
// multiple of 16.
void CInstrumentFileReader::ReadOldRecord(CompData& c, std::string_view buffer, std::size_t mark) const {
  const bool qvz = m_Kind == kKindQvz;
  // The head must be complete before the area count in it can be read.
  if (buffer.size() < mark + kOldRecordHead)
    throw DataFormatError(plat::Format("the record at %zu runs past the end of the file", mark));
  const unsigned char* r = Bytes(buffer) + mark;
  const int n = r[10];
  const std::size_t carbonationAt = kOldRecordHead + 16u * n;
  // With 10 areas the depths start at 32 + 160 = 192 and the record takes 192 + 16 = 208 bytes;
  // with 17 areas, 304 + 32 = 336.
  const std::size_t size = carbonationAt + 16u * ((n + 15) / 16);
  if (buffer.size() - mark < size)
    throw DataFormatError(plat::Format("the record at %zu runs past the end of the file", mark));

  c.m_Number = static_cast<std::int16_t>(ReaderAt(buffer, mark + 2).Be16());
  const std::string name = DecodeAlphabetName(r + 4, 6, 0x80);
  plat::SetField(c.m_Name, name);
  plat::SetField(c.m_Code, name);
  c.m_AreaCount = static_cast<std::int16_t>(n);
  c.m_Face = FaceOfCode(FaceCoding::Hammer, r[12]);
  // A .qvz record holds an angle code, so 1 means 60 degrees; an .HT record holds the degrees
  // themselves, so 0xC4 means -60.
  c.m_Angle = qvz ? AngleOfCode(r[13]) : AngleOfDegreeByte(r[13]);
  c.m_Pumped = r[14] == 1 ? 1 : 0;
  c.m_DesignGrade = 30;
  c.m_Valid = 1;
  c.m_Rough = 0;
  c.m_Wet = 0;

  // BCD values are checked and written in hexadecimal: their digits are the decimal ones.
  const bool bcd = m_BcdDates;
  const int day = r[bcd ? 27 : 18], month = r[bcd ? 28 : 19], year = r[bcd ? 30 : 21];
  // In BCD mode the bytes 0x05, 0x11 and 0x23 print as 05, 11 and 23, that is day 5, month 11 and
  // year 2023.
  auto two = [bcd](int v) { return bcd ? plat::Format("%02x", v) : plat::Format("%02d", v); };
  std::string date;
  // a byte with a digit above 9 is no BCD value: it gives the default date as one out of range does
  auto isBcd = [](int v) { return (v & 0x0F) <= 9 && (v >> 4) <= 9; };
  if (day <= (bcd ? 0x31 : 31) && month <= (bcd ? 0x12 : 12) && year <= (bcd ? 0x98 : 98) &&
      (!bcd || (isBcd(day) && isBcd(month) && isBcd(year))))
    date = "20" + two(year) + plat::G("年") + two(month) + plat::G("月") + two(day) + plat::G("日");
  else
    FormatDateText(date);
  plat::SetField(c.m_CastDate, date);
  plat::SetField(c.m_TestDate, date);
  plat::SetField(c.m_OrigTestDate, date);

  if (qvz) {
    plat::SetField(c.m_HammerModel, "QMT-H473");
  } else {
    // the instrument's type code: two alphabet codes four bytes before the mark
    std::string type = mark >= 4 ? DecodeAlphabetName(r - 4, 2) : std::string();
    if (plat::EqualsNoCase(type, "K4")) type = "QMT-H471";
    else if (plat::EqualsNoCase(type, "K6")) type = "QMT-H474";
    plat::SetField(c.m_HammerModel, type);
  }
  plat::SetField(c.m_HammerNo, "");
  plat::SetField(c.m_HammerCertNo, "");
  plat::SetField(c.m_Tester, "");
  plat::SetField(c.m_TesterCertNo, "");

  // The limit is in tenths of a millimetre and exclusive: 84 passes as 8.4 mm under curve code 3
  // of a .qvz file, otherwise 64 is the deepest, as 6.4 mm. Deeper values become -1, no measured
  // depth.
  const int limit = qvz && m_CurveCode == 3 ? 85 : 65;
  c.m_Areas.assign(n, TestAreaData());
  for (int j = 0; j < n; ++j) {
    TestAreaData& a = c.m_Areas[j];
    const unsigned char* readings = r + kOldRecordHead + 16 * j;
    for (int k = 0; k < 16; ++k) a.m_Readings[k] = readings[k] >= 100 ? 0 : readings[k];
    const int carbonation = r[carbonationAt + j];
    a.m_Carbonation = carbonation < limit ? static_cast<float>(carbonation * 0.1) : -1.0f;
    plat::SetField(a.m_Name, "No use");
  }
  c.SaveOriginal();
}

// Builds the single component of an H476 file from fixed offsets. It throws on a short buffer, too
// many areas or an impossible date, and does not touch the target.
CompData CInstrumentFileReader::ImportH476(std::string_view buffer) const {
  // Covers every fixed offset read below; only the reading blocks need the second size check.
  if (buffer.size() < kH476AreasAt)
    throw DataFormatError(plat::Format("an H476 file of %zu bytes; its test areas start at %zu", buffer.size(),
                                       kH476AreasAt));
  const unsigned char* b = Bytes(buffer);
  const int n = b[39];
  // Also keeps depths[i] within its 40 entries in the area loop.
  if (n > kH476MaxAreas)
    throw DataFormatError(plat::Format("an H476 file of %d test areas; it holds at most %d", n, kH476MaxAreas));
  if (buffer.size() < kH476AreasAt + 16u * n)
    throw DataFormatError(plat::Format("an H476 file of %d test areas ends after %zu bytes", n, buffer.size()));

  CompData c;
  c.m_InstrumentHead = b[17];
  std::memcpy(c.m_InstrumentTag, b + 18, sizeof c.m_InstrumentTag);
  plat::SetField(c.m_Name, DecodeAlphabetName(b + 26, 6));
  const std::string date = plat::Format("%04d", static_cast<int>(ReaderAt(buffer, 32).Be16())) + plat::G("年") +
                           plat::Format("%02d", b[34]) + plat::G("月") + plat::Format("%02d", b[35]) + plat::G("日");
  // An impossible date refuses the file here, whereas an old record falls back to the default
  // date.
  if (!IsValidDateText(date)) throw DataFormatError("an H476 file whose test date is no date");
  plat::SetField(c.m_CastDate, date);
  plat::SetField(c.m_TestDate, date);
  plat::SetField(c.m_OrigTestDate, date);
  c.m_ReadingsPerArea = b[40];
  c.m_Face = FaceOfCode(FaceCoding::H476, b[41]);
  c.m_Angle = AngleOfCode(b[42]);
  c.m_Pumped = b[43];
  c.m_InstrumentCurveCode = b[46];
  std::memcpy(c.m_InstrumentBlock, b + 47, sizeof c.m_InstrumentBlock);
  // temperature at 79, then (after a byte) minimum, mean, deviation and estimate
  plat::ByteReader numbers = ReaderAt(buffer, 79);
  c.m_Temperature = static_cast<std::int16_t>(numbers.Be16());
  // The skipped byte is at 81; the four results then fill 82 to 89, right up to the carbonation
  // block at 90.
  numbers.Skip(1);
  // The cast keeps the sign, so 0xFFFF is -1 and counts as 0, while 253 becomes 25.3.
  c.m_Min = Tenths(static_cast<std::int16_t>(numbers.Be16()));
  c.m_Mean = Tenths(static_cast<std::int16_t>(numbers.Be16()));
  c.m_Sd = Tenths(static_cast<std::int16_t>(numbers.Be16()));
  c.m_Estimate = Tenths(static_cast<std::int16_t>(numbers.Be16()));
  // The raw bytes are kept unchanged beside the depths worked out from them below.
  std::memcpy(c.m_RawCarbonation, b + kH476CarbonationAt, sizeof c.m_RawCarbonation);

  // depth of each group of three readings: the mean of those from 0 to 30 mm
  float depths[kRawCarbonationGroups];
  plat::ByteReader triples = ReaderAt(buffer, kH476CarbonationAt);
  for (int g = 0; g < kRawCarbonationGroups; ++g) {
    int sum = 0, count = 0;
    for (int k = 0; k < 3; ++k) {
      const int v = static_cast<std::int16_t>(triples.Be16());
      // Values are hundredths of a millimetre. A depth of 0 counts as measured here, unlike in
      // HtaAreaData::ReadBlock, so 0 and 200 average to 1.0 mm.
      if (v >= 0 && v <= 3000) {
        sum += v;
        ++count;
      }
    }
    depths[g] = count ? RoundHalfMm(static_cast<float>(sum * 0.01 / count)) : -1.0f;
  }

  c.m_Areas.clear();
  for (int i = 0; i < n; ++i) {
    TestAreaData a;
    const unsigned char* readings = b + kH476AreasAt + 16 * i;
    for (int k = 0; k < 16; ++k) a.m_Readings[k] = readings[k] > 100 ? 0 : readings[k];
    // An area whose first reading is 0, or was above 100 and so set to 0, is left out.
    if (a.m_Readings[0] == 0) continue;
    // Uses the area's position in the file, not in m_Areas: if area 1 is left out, area 2 still
    // gets depths[2].
    a.m_Carbonation = depths[i];
    c.m_Areas.push_back(a);
  }
  // Counted after the loop, since areas left out make it smaller than n.
  c.m_AreaCount = static_cast<std::int16_t>(c.m_Areas.size());
  plat::SetField(c.m_HammerModel, "QMT-H476");
  // Under version code 3 the carbonation limit is 30 mm, which agrees with the 3000 accepted
  // above.
  c.m_VersionCode = 3;
  c.SaveOriginal();
  return c;
}
