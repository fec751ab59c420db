// The rebound data file as the reports read it: records in file order, raw,
// with the layouts of the data library and none of Rebound's read rules
// (dates, carbonation limits and other repairs are not applied; nothing is
// recomputed). Every section that needs members opens the file itself, reads
// from the start and closes it; a read past the end throws.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "HTRecords.h"
#include "Presented.h"
#include "archive/Archive.h"

namespace report {

using Header = CommonInfoFields;  // the header and its extension
using Member = CompDataFields;    // the version-3 prefix and the member record
using Area = TestAreaData;

// The version code of a version text (the header's first 20 bytes up to the
// first NUL), compared exactly: "H47607V1.0" 3, "H47308V2.0" 2, "H47305V2.0" 1,
// any other text 0.
std::int16_t GetFileVersion(std::string_view versionText);
std::int16_t GetFileVersion(const Header& header);

// Records with every field zero, as a section holds them when a read fails.
Header ZeroHeader();
Member ZeroMember();

class DataReader {
 public:
  // Opens the file for binary reading; throws plat::ArchiveError when it cannot.
  explicit DataReader(const std::string& path);
  // Reads bytes in memory that outlive the reader.
  DataReader(const void* data, std::size_t size);
  ~DataReader();
  DataReader(const DataReader&) = delete;
  DataReader& operator=(const DataReader&) = delete;

  // The header only (1116 bytes).
  void ReadHeaderRecord(Header& h);
  // The header, and for versions 2 and 3 its extension and the skip of the
  // attachment block when its flag is above 0 (steps 2 to 4 of the reading).
  void ReadHeader(Header& h);
  int Version() const { return version_; }

  // The version-3 prefix (in version 3) and the member record; the test areas
  // follow and are the caller's to read or skip.
  void ReadMemberRecord(Member& m);
  void ReadArea(Area& a);
  void SkipAreas(int count);
  // The areas of a member that were not read, and its original areas when its
  // original-list flag is 1.
  void SkipRestOfMember(const Member& m, int areasRead = 0);
  // A whole member: record, test areas and original areas.
  void ReadMember(Member& m);
  // Reads whole members until one for which `counts` holds; false when the
  // header's member count runs out first (`left` counts down the members).
  template <class Pred> bool NextMember(Member& m, int& left, Pred counts) {
    while (left > 0) {
      --left;
      ReadMember(m);
      if (counts(m)) return true;
    }
    return false;
  }

  void Close();

 private:
  std::unique_ptr<plat::ArchiveReader> in_;
  int version_ = 0;
};

// The byte length of the attachment block, 0 when there is none or on any failure.
std::int32_t GetBlobBlockLength(const std::string& path);
// The tests of a member's valid flag that the results tables apply.
using MemberTest = present::MemberTest;
using present::ValidNonzero;
using present::ValidOne;

// What a report states of the file over the members a table lists: those for
// which `test` holds, in file order, at most the header's valid member count
// of them with `cappedByHeader`. A file that cannot be read whole gives no
// member and no batch result.
present::FileValues PresentFile(const std::string& path, MemberTest test, bool cappedByHeader = true);
// The header and the first member record, valid or not, as the header sections
// read them: what fails to read stays zero, and no failure passes.
void ReadHeaderAndFirstMember(const std::string& path, Header& h, Member& first);

// The whole file walked in the reading order, so that a file that is no
// rebound data file (a negative count, records past its end) is refused before
// a report is begun. Returns the number of members present whose valid flag
// is not 0: the most that any section may take the header's valid member
// count for. Throws DataFormatError ("文件格式不正确！"), or plat::ArchiveError
// when the file cannot be opened.
int CheckDataFile(const std::string& path);
// The same walk over a reader at its start.
int CheckData(DataReader& reader);

}  // namespace report
