/*
 * Reads, writes and maintains a data file held as one header and a list of components with their
 * test areas. The version text at the start of the header decides which parts follow, so reading
 * goes strictly in sequence: header, extension, attachments, then each component with its areas.
 * Counts are checked against the bytes left before memory is taken for them, and implausible
 * values are repaired on the way in. The reading and writing halves must change together, since
 * both rely on the same field visitors. The remaining methods run over the components in memory,
 * mostly up to CompCount().
 */
#include "HTFile.h"

#include <algorithm>
#include <cstring>

#include "archive/SafeFile.h"
#include "text/CFormat.h"

DataFormatError::DataFormatError() : plat::UserError(kFormatMessage) {}

// The message shown stays the general one; the detail is kept apart for NamedMessage.
DataFormatError::DataFormatError(std::string detail) : plat::UserError(kFormatMessage), detail_(std::move(detail)) {}

DataFormatError::DataFormatError(const std::string& shown, std::string detail)
    : plat::UserError(shown), detail_(std::move(detail)) {}

std::string DataFormatError::NamedMessage(const std::string& path) const {
  return plat::FailureText(kFormatMessage, path, detail_.empty() ? "its bytes do not follow its layout" : detail_);
}

namespace {

// The fields of a packed record, decoded from or encoded into its bytes,
// whose bounds the archive checked once for the whole record.
struct RecordReader {
  // Points at the next field's bytes and moves on as the visitor names the fields, so the order of
  // the visit is the layout of the record.
  const unsigned char* p;
  template <class T> void operator()(const char*, T& field) {
    // Copying the bytes works at unaligned positions, which a packed record has, and takes the
    // values in the machine's own byte order.
    std::memcpy(&field, p, sizeof field);
    p += sizeof field;
  }
};

// The counterpart of RecordReader: it must be given a block as long as the visited fields
// together, because it checks no bounds itself.
struct RecordWriter {
  unsigned char* p;
  template <class T> void operator()(const char*, const T& field) {
    std::memcpy(p, &field, sizeof field);
    p += sizeof field;
  }
};

// An unreadable date is replaced by today's, so later code such as an age calculation finds valid
// text in the field.
void RepairDate(char (&field)[16]) {
  if (!IsValidDateText(field)) plat::SetField(field, TodayDateText());
}

// A count of records of `size` bytes must fit in what is left of the file.
void RequireRecords(plat::ArchiveReader& ar, long long count, long long size) {
  // Negative counts are refused first, because the cast below would turn them into huge unsigned
  // numbers. For example, 3 records of 100 bytes with 250 bytes left throw, since 300 is more than
  // 250. Without this a damaged count could demand an enormous allocation.
  if (count < 0) throw DataFormatError(plat::Format("a count of %lld records", count));
  if (static_cast<unsigned long long>(count * size) > ar.Remaining())
    throw DataFormatError(plat::Format("%lld records of at least %lld bytes announced, %llu bytes follow", count, size,
                                       static_cast<unsigned long long>(ar.Remaining())));
}

void ReadAreas(plat::ArchiveReader& ar, std::vector<TestAreaData>& areas, int count, int version) {
  RequireRecords(ar, count, kAreaSize);
  areas.clear();
  areas.reserve(count);
  // A depth above the limit is stored as -1: 12 becomes -1 in a version 2 file but stays 12 in a
  // version 3 file. The curve's own cap is applied later, by Serialize.
  const float limit = version == 3 ? 30.0f : 10.0f;
  // Each record is decoded into one new area and copied into place whole.
  TestAreaData a;
  a.m_VersionCode = static_cast<std::int16_t>(version);
  for (int i = 0; i < count; ++i) {
    RecordReader r{ar.ReadBlock(kAreaSize)};
    a.VisitFields(r);
    if (a.m_Carbonation > limit) a.m_Carbonation = -1;
    // The bytes have been consumed all the same, so the next record starts at the right place.
    if (version == 0) a.m_CoreStrength = 0;
    areas.push_back(a);
  }
}

void ReadHeader(plat::ArchiveReader& ar, CommonInfo& h) {
  RecordReader head{ar.ReadBlock(kHeaderSize)};
  h.VisitHeader(head);
  RepairDate(h.m_ConsignDate);
  RepairDate(h.m_CalcDate);
  // In files with the first version text, whatever these fields contain is overridden by fixed
  // starting values.
  if (h.VersionText() == kVersionTexts[0]) {
    h.m_CorrectionTestFlag = 0;
    h.m_CorrectionAmount = 0;
    h.m_Confidence = 0.95f;
    h.m_Reserved1026 = 0;
    h.m_OutliersOnly = 0;
  }
  // The comparison is negated on purpose: NaN fails every comparison, so a plain "less than" would
  // let it through. Zero and negative values also become 1.645.
  if (!(static_cast<double>(h.m_BatchK) >= 0.0001)) h.m_BatchK = 1.645f;  // NaN too
  // Older versions have no extension, so reading must stop here, or the first component's bytes
  // would be taken for one.
  if (h.VersionCode() < 2) {
    h.m_BatchMinArea = 0;
    return;
  }
  RecordReader ext{ar.ReadBlock(kExtensionSize)};
  h.VisitExtension(ext);
  if (h.m_HasDataBlocks > 0) {
    const std::int16_t n = ar.ReadI16();
    // Each attachment has at least its 4-byte length, which gives the lower bound. The contents
    // are checked one by one below, as their sizes are not known yet.
    RequireRecords(ar, n, 4);
    h.m_DataBlocks.resize(n);
    for (auto& block : h.m_DataBlocks) {
      const std::uint32_t len = ar.ReadU32();
      if (len > ar.Remaining())
        throw DataFormatError(plat::Format("an attachment of %u bytes announced, %llu bytes follow", len,
                                           static_cast<unsigned long long>(ar.Remaining())));
      block.resize(len);
      ar.Read(block.data(), len);
    }
  }
}

void ReadComponent(plat::ArchiveReader& ar, CompData& c, int version) {
  c.m_VersionCode = static_cast<std::int16_t>(version);
  // Prefix and body are taken as one block and decoded by one reader, so the prefix must be
  // visited first.
  RecordReader r{ar.ReadBlock((version == 3 ? kPrefixSize : 0) + kBodySize)};
  if (version == 3) c.VisitPrefix(r);
  c.VisitBody(r);
  RepairDate(c.m_CastDate);
  RepairDate(c.m_TestDate);
  if (c.m_Temperature < -50 || c.m_Temperature > 100) c.m_Temperature = 25;
  if (c.m_Humidity < -100 || c.m_Humidity > 100) c.m_Humidity = 50;
  // Must come before the areas are read: this flag decides whether a second list of areas follows
  // in the file.
  if (c.m_HasOriginal < 0 || c.m_HasOriginal > 1) c.m_HasOriginal = 0;
  // The count comes straight from the file; ReadAreas refuses it if it is negative or too large
  // for the bytes left.
  ReadAreas(ar, c.m_Areas, c.m_AreaCount, version);
  if (c.m_HasOriginal == 1) {
    ReadAreas(ar, c.m_OrigAreas, c.m_OrigAreaCount, version);
  } else {
    // Runs after the areas have been read, since the file supplied no original list.
    c.SaveOriginal();
    // the code is the name as far as its field holds it, cut between characters
    plat::CopyField(c.m_Code, c.m_Name);
  }
}

// Relies on WriteComponent having compared the count with the vector; it does not check again.
void WriteAreas(plat::ArchiveWriter& ar, std::vector<TestAreaData>& areas, int count) {
  for (int i = 0; i < count; ++i) {
    RecordWriter w{ar.WriteBlock(kAreaSize)};
    areas[i].VisitFields(w);
  }
}

void WriteComponent(plat::ArchiveWriter& ar, CompData& c, int version) {
  // Checked before this component's first byte is written, because a count that disagrees with the
  // records would make the reader lose its place in everything that follows.
  if (c.m_AreaCount < 0 || c.m_AreaCount > static_cast<int>(c.m_Areas.size()) ||
      (c.m_HasOriginal && (c.m_OrigAreaCount < 0 || c.m_OrigAreaCount > static_cast<int>(c.m_OrigAreas.size()))))
    throw std::logic_error("component test-area count does not match its records");
  // Writing also changes the object: the component takes the version it is written in.
  c.m_VersionCode = static_cast<std::int16_t>(version);
  RecordWriter w{ar.WriteBlock((version == 3 ? kPrefixSize : 0) + kBodySize)};
  if (version == 3) c.VisitPrefix(w);
  c.VisitBody(w);
  WriteAreas(ar, c.m_Areas, c.m_AreaCount);
  if (c.m_HasOriginal) WriteAreas(ar, c.m_OrigAreas, c.m_OrigAreaCount);
}

// The curve table gives 8 mm for id 8, 10 mm for id 13 and 6 mm for the other ids.
float DepthCapOf(const CommonInfo& h) { return calc::RulesOf(h.CurveId()).depthCap; }

}  // namespace

CHTFile::CHTFile() { m_Components.clear(); }

// Reads into local objects and moves them into the members only at the end, so a damaged file
// throws and leaves the present header and components as they were.
void CHTFile::Serialize(plat::ArchiveReader& ar) {
  CommonInfo header;
  std::vector<CompData> comps;
  try {
    ReadHeader(ar, header);
    const int version = header.VersionCode();
    const int minComp = (version == 3 ? kPrefixSize : 0) + kBodySize;
    // The size leaves out the test areas, so it is a lower bound; it is enough to stop an absurd
    // count before the list is allocated.
    RequireRecords(ar, header.m_CompCount, minComp);
    // Every component starts as a new one whose test areas all come from the file.
    CompData blank;
    blank.m_Areas = {};
    comps.assign(header.m_CompCount, blank);
    // The depths too deep for the curve are cut while each component is at hand.
    const float depthCap = DepthCapOf(header);
    for (auto& c : comps) {
      ReadComponent(ar, c, version);
      c.CutCarbonation(depthCap);
    }
  } catch (const plat::ArchiveError& e) {
    throw DataFormatError(e.Cause());  // the file ends inside a record
  }
  m_Header = std::move(header);
  m_Components = std::move(comps);
}

// Not const: the version text in the header and the version of each component are brought up to
// the version being written. Only the first m_CompCount components are stored, even if the list is
// longer.
void CHTFile::Serialize(plat::ArchiveWriter& ar) {
  const int version = WriteVersionCode();
  if (m_Header.VersionText() != kVersionTexts[version]) plat::SetField(m_Header.m_Version, kVersionTexts[version]);
  // The attachment count is stored as a signed 16-bit number, so 32767 is the most that can be
  // read back; 32768 would return as a negative count and be refused.
  if (m_Header.m_CompCount > static_cast<int>(m_Components.size()) ||
      (version >= 2 && m_Header.m_HasDataBlocks > 0 && m_Header.m_DataBlocks.size() > 0x7FFF))
    throw std::logic_error("header counts do not match the records");
  RecordWriter head{ar.WriteBlock(kHeaderSize)};
  m_Header.VisitHeader(head);
  // Mirrors ReadHeader: the condition, the order and the widths of the counts have to match it.
  if (version >= 2) {
    RecordWriter ext{ar.WriteBlock(kExtensionSize)};
    m_Header.VisitExtension(ext);
    if (m_Header.m_HasDataBlocks > 0) {
      ar.WriteI16(static_cast<std::int16_t>(m_Header.m_DataBlocks.size()));
      for (const auto& block : m_Header.m_DataBlocks) {
        ar.WriteU32(static_cast<std::uint32_t>(block.size()));
        ar.Write(block.data(), block.size());
      }
    }
  }
  for (int i = 0; i < m_Header.m_CompCount; ++i) WriteComponent(ar, m_Components[i], version);
}

void CHTFile::Load(const std::string& path) {
  // Opened outside the try, so a failure to open keeps its own error; a format error found while
  // reading is rethrown with the path.
  plat::ArchiveReader ar(plat::ToNativePath(path));
  try {
    Serialize(ar);
  } catch (const DataFormatError& e) {
    throw e.InFile(path);
  }
}

void CHTFile::Store(const std::string& path) {
  plat::SaveFileSafely(plat::ToNativePath(path), [&](plat::ArchiveWriter& w) { Serialize(w); });
}

// Empties the measurements but keeps the rest of the header, such as the project texts and the
// attachments.
void CHTFile::Clear() {
  RemoveComponents();
  m_Header.m_CompCount = 0;
  m_Header.m_AreaTotal = 0;
  m_Header.m_ValidCompCount = 0;
  m_Header.m_ValidAreaCount = 0;
  m_ValidIndex.clear();
}

// Leaves the header's counts alone; a caller other than Clear has to bring them into line.
void CHTFile::RemoveComponents() {
  m_Components.clear();
  m_CurrentComp = 0;
}

// The list holds positions, so it must be built again after components are added, removed or
// reordered or their valid flags change.
void CHTFile::BuildValidList() {
  m_ValidIndex.clear();
  for (int i = 0; i < CompCount(); ++i)
    if (m_Components[i].m_Valid) m_ValidIndex.push_back(static_cast<unsigned>(i));
}

std::int16_t CHTFile::CountCoreValues() const {
  int n = 0;
  for (int i = 0; i < CompCount(); ++i) n += m_Components[i].CountCoreValues();
  return static_cast<std::int16_t>(n);
}

// Gives 0 when no component is valid.
float CHTFile::GetMaxAreaStrength() const {
  float best = 0;
  for (int i = 0; i < CompCount(); ++i)
    if (m_Components[i].m_Valid) best = std::max(best, m_Components[i].GetMaxAreaStrength());
  return best;
}

float CHTFile::GetMinComponentStrength() const {
  // The starting value is also the result when no component is valid, so a caller must be ready
  // for 1000.
  float least = 1000;
  for (int i = 0; i < CompCount(); ++i)
    if (m_Components[i].m_Valid) least = std::min(least, m_Components[i].m_Min);
  return least;
}

int CHTFile::CountQualified() const {
  int n = 0;
  for (int i = 0; i < CompCount(); ++i) {
    const CompData& c = m_Components[i];
    // Strictly greater: with design grade 30, an estimate of 30.0 is not counted and 30.1 is.
    if (c.m_Valid && c.m_Estimate > c.m_DesignGrade) ++n;
  }
  return n;
}

// Applies to invalid components as well, so one that is made valid later has the same offset as
// the others.
void CHTFile::OffsetReadings(int delta) {
  for (int i = 0; i < CompCount(); ++i) m_Components[i].OffsetReadings(delta);
}

void CHTFile::SaveOriginalAll() {
  for (int i = 0; i < CompCount(); ++i) m_Components[i].SaveOriginal();
}

void CHTFile::SetAllValid(int value) {
  for (int i = 0; i < CompCount(); ++i) m_Components[i].m_Valid = value;
}

void CHTFile::SetAllPumped(int value) {
  for (int i = 0; i < CompCount(); ++i) m_Components[i].m_Pumped = value;
}

float CHTFile::CurveDepthCap() const { return DepthCapOf(m_Header); }

// The component is returned but not added, and the header's count is unchanged.
CompData CHTFile::NewComponent() const {
  CompData c;
  c.m_VersionCode = static_cast<std::int16_t>(WriteVersionCode());
  return c;
}

// Runs to the end of the list itself and not to CompCount(), so components just appended are
// covered even if the header's count has not been raised yet. Those before first keep their
// version.
void CHTFile::AdoptComponents(std::size_t first) {
  for (std::size_t i = first; i < m_Components.size(); ++i)
    m_Components[i].m_VersionCode = static_cast<std::int16_t>(WriteVersionCode());
}

// Needed again when the curve changes to one with a smaller cap, for instance from 8 to 6 mm.
// Going back to the larger cap does not restore the depths already cut.
std::int16_t CHTFile::CheckCarbonation() {
  const float cap = CurveDepthCap();
  int n = 0;
  for (int i = 0; i < CompCount(); ++i) n += m_Components[i].CutCarbonation(cap);
  return static_cast<std::int16_t>(n);
}
