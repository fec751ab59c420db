/*
 * Reads the rebound data file front to back for the reports. The position in the archive and the
 * version taken from the header are the reader's state, so the header must be read before any
 * member, and every record must be read or skipped in file order. PresentFile and
 * ReadHeaderAndFirstMember turn a failed read into zero or empty results, while CheckData reports
 * it as a DataFormatError.
 */
#include "DataFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "HTFile.h"
#include "fs/Paths.h"
#include "text/CFormat.h"

namespace report {

namespace {

// Handed to the records' Visit methods, which call it field by field. Each field is filled with as
// many raw bytes as its type has, so the field types and the visiting order are the file layout,
// and padding between members plays no part.
struct FieldReader {
  plat::ArchiveReader& ar;
  template <class T> void operator()(const char*, T& field) { ar.Read(&field, sizeof field); }
};

struct FieldZero {
  template <class T> void operator()(const char*, T& field) { std::memset(&field, 0, sizeof field); }
};

// Skips the attachment block after the extension: an int16 count, then for each
// entry a 32-bit length and that many bytes. Returns the block's length.
std::int64_t SkipAttachments(plat::ArchiveReader& in) {
  const std::int16_t count = in.ReadI16();
  // Counts the int16 itself, then 4 bytes plus the data of each entry: entries of 10 and 20 bytes
  // give 2 + 14 + 24 = 40.
  std::int64_t length = 2;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t len = in.ReadU32();
    if (len > in.Remaining()) throw plat::ArchiveError("the attachment block runs past the end of the file");
    in.Skip(len);
    length += 4 + static_cast<std::int64_t>(len);
  }
  return length;
}

}  // namespace

std::int16_t GetFileVersion(std::string_view text) {
  // The header passes its whole fixed-size field; without the cut at the NUL the trailing bytes
  // would make each comparison fail.
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (text == "H47607V1.0") return 3;
  if (text == "H47308V2.0") return 2;
  if (text == "H47305V2.0") return 1;
  return 0;
}

std::int16_t GetFileVersion(const Header& h) {
  return GetFileVersion(std::string_view(h.m_Version, sizeof h.m_Version));
}

Header ZeroHeader() {
  Header h;
  FieldZero z;
  h.VisitHeader(z);
  h.VisitExtension(z);
  return h;
}

Member ZeroMember() {
  Member m;
  FieldZero z;
  m.VisitPrefix(z);
  m.VisitBody(z);
  return m;
}

DataReader::DataReader(const std::string& path)
    : in_(std::make_unique<plat::ArchiveReader>(plat::ToNativePath(path))) {}

DataReader::DataReader(const void* data, std::size_t size)
    : in_(std::make_unique<plat::ArchiveReader>(data, size)) {}

DataReader::~DataReader() = default;

void DataReader::ReadHeaderRecord(Header& h) {
  FieldReader r{*in_};
  h.VisitHeader(r);
  // Later reads depend on this: version_ decides whether the extension and the member prefix are
  // read.
  version_ = GetFileVersion(h);
}

void DataReader::ReadHeader(Header& h) {
  ReadHeaderRecord(h);
  if (version_ >= 2) {
    FieldReader r{*in_};
    h.VisitExtension(r);
    if (h.m_HasDataBlocks > 0) SkipAttachments(*in_);
  }
}

void DataReader::ReadMemberRecord(Member& m) {
  FieldReader r{*in_};
  if (version_ == 3) m.VisitPrefix(r);
  m.VisitBody(r);
}

void DataReader::ReadArea(Area& a) {
  FieldReader r{*in_};
  a.VisitFields(r);
}

void DataReader::SkipAreas(int count) {
  if (count <= 0) return;
  // Widened before multiplying, so a large count cannot overflow an int.
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * kAreaSize;
  in_->Require(bytes, "the test areas run past the end of the file");
  in_->Skip(bytes);
}

void DataReader::SkipRestOfMember(const Member& m, int areasRead) {
  // With 10 areas of which 3 were read, 7 are skipped. The original areas lie behind them, so this
  // order matters.
  SkipAreas(m.m_AreaCount - areasRead);
  if (m.m_HasOriginal == 1) SkipAreas(m.m_OrigAreaCount);
}

void DataReader::ReadMember(Member& m) {
  ReadMemberRecord(m);
  SkipRestOfMember(m);
}

void DataReader::Close() { in_.reset(); }

std::int32_t GetBlobBlockLength(const std::string& path) {
  try {
    plat::ArchiveReader in(plat::ToNativePath(path));
    FieldReader r{in};
    Header h;
    h.VisitHeader(r);
    if (GetFileVersion(h) < 2) return 0;
    h.VisitExtension(r);
    if (h.m_HasDataBlocks <= 0) return 0;
    const std::int64_t len = SkipAttachments(in);
    // A length that does not fit the result gives 0, the same as no block.
    return len > INT32_MAX ? 0 : static_cast<std::int32_t>(len);
  } catch (const std::exception&) {
    return 0;
  }
}

present::FileValues PresentFile(const std::string& path, MemberTest test, bool cappedByHeader) {
  try {
    DataReader reader(path);
    Header h;
    reader.ReadHeader(h);
    present::FileTally tally(h, cappedByHeader ? present::CappedByHeader(test, h) : present::Listing{test});
    Member m;
    for (int i = 0; i < h.m_CompCount; ++i) {
      reader.ReadMember(m);
      tally.Add(m);
    }
    return tally.Finish();
  } catch (const std::exception&) {
    // Starts a fresh tally, so members added before the failure do not show in the result.
    return present::FileTally(ZeroHeader(), {test, 0}).Finish();
  }
}

void ReadHeaderAndFirstMember(const std::string& path, Header& h, Member& first) {
  // Zeroed first because a failure keeps what was read up to then: the header may be filled while
  // the member is still zero.
  h = ZeroHeader();
  first = ZeroMember();
  try {
    DataReader reader(path);
    reader.ReadHeader(h);
    reader.ReadMemberRecord(first);
  } catch (const std::exception&) {
  }
}

int CheckDataFile(const std::string& path) {
  DataReader reader(path);
  return CheckData(reader);
}

int CheckData(DataReader& reader) {
  try {
    Header h;
    reader.ReadHeader(h);
    if (h.m_CompCount < 0) throw DataFormatError(plat::Format("a count of %d components", h.m_CompCount));
    Member m;
    int valid = 0;
    for (int i = 0; i < h.m_CompCount; ++i) {
      reader.ReadMemberRecord(m);
      // SkipAreas treats a negative count as nothing to skip, so it has to be refused here. The
      // original count matters only when the flag is 1, since otherwise no original areas are
      // skipped.
      if (m.m_AreaCount < 0 || (m.m_HasOriginal == 1 && m.m_OrigAreaCount < 0))
        throw DataFormatError(plat::Format("component %d has a negative count of test areas", i + 1));
      reader.SkipRestOfMember(m);
      if (ValidNonzero(m)) ++valid;
    }
    return valid;
  } catch (const plat::ArchiveError& e) {
    throw DataFormatError(e.Cause());  // the file ends inside a record
  }
}

}  // namespace report
