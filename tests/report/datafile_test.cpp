// The data file as the reports read it: versions, the attachment block,
// original areas, the estimate range.
#include <gtest/gtest.h>

#include "DataFile.h"
#include "Formatting.h"
#include "HTFile.h"
#include "ReportFixtures.h"
#include "archive/SafeFile.h"

using namespace report;

namespace {
bool Above0(const Member& m) { return m.m_Valid > 0; }

// The lowest and highest estimate a report quotes over the members its table
// lists (PresentFile), as numbers; {-1, -1} when it quotes none.
std::pair<float, float> Estimates(const std::string& path, MemberTest test, bool capped = true) {
  const present::FileValues v = PresentFile(path, test, capped);
  if (!v.lowestEstimate.Has()) return {-1.0f, -1.0f};
  return {v.lowestEstimate.number, v.highestEstimate.number};
}
}  // namespace

TEST(ReportDataFile, VersionTexts) {
  EXPECT_EQ(GetFileVersion("H47607V1.0"), 3);
  EXPECT_EQ(GetFileVersion("H47308V2.0"), 2);
  EXPECT_EQ(GetFileVersion("H47305V2.0"), 1);
  EXPECT_EQ(GetFileVersion("HT2003V1.0"), 0);
  EXPECT_EQ(GetFileVersion("h47607v1.0"), 0);
  EXPECT_EQ(GetFileVersion("H47607V1.0x"), 0);
  EXPECT_EQ(GetFileVersion(std::string_view("H47308V2.0\0junk", 15)), 2);
}

TEST(ReportDataFile, EveryVersionReadsItsMembersInFileOrder) {
  for (int version = 0; version <= 3; ++version) {
    FileSpec content;
    content.version = version;
    content.members = Members(3);
    content.members[1].originals = 3;  // followed by three more area records
    content.members[2].areas = 0;
    content.attachments = {"abc", "defgh"};  // ignored below version 2
    const std::string path = WriteDataFile("v" + std::to_string(version) + ".HTD", content);
    DataReader reader(path);
    Header h;
    reader.ReadHeader(h);
    EXPECT_EQ(reader.Version(), version);
    Member m;
    for (int i = 0; i < 3; ++i) {
      reader.ReadMember(m);
      EXPECT_EQ(FixedToText(m.m_Name), "构件" + std::to_string(i + 1)) << version;
    }
    EXPECT_EQ(GetBlobBlockLength(path), version >= 2 ? 2 + 4 + 3 + 4 + 5 : 0);
    EXPECT_EQ(Estimates(path, Above0), std::make_pair(20.0f, 21.0f)) << version;
    EXPECT_NO_THROW(CheckDataFile(path));
  }
  // a flag above 0 with no entries is a block of two bytes
  FileSpec empty;
  empty.members = Members(1);
  empty.attachmentFlag = true;
  const std::string path = WriteDataFile("noblocks.HTD", empty);
  EXPECT_EQ(GetBlobBlockLength(path), 2);
  DataReader reader(path);
  Header h;
  reader.ReadHeader(h);
  Member m;
  reader.ReadMember(m);
  EXPECT_EQ(FixedToText(m.m_Name), "构件1");
}

TEST(ReportDataFile, EstimateRangeOverTheMembersATableLists) {
  FileSpec content;
  content.members = Members(4);
  content.members[0].valid = 0;   // 20.0, not counted
  content.members[3].valid = -1;  // 21.5, not counted (not above 0)
  content.members[2].valid = 2;   // 21.0, counted
  content.validCount = 4;
  const std::string path = WriteDataFile("extremes.HTD", content);
  EXPECT_EQ(Estimates(path, Above0), std::make_pair(20.5f, 21.0f));
  // the members a table lists: by its own test, at most as many as the header counts
  EXPECT_EQ(Estimates(path, ValidNonzero), std::make_pair(20.5f, 21.5f));
  EXPECT_EQ(Estimates(path, ValidOne), std::make_pair(20.5f, 20.5f));
  content.validCount = 2;
  const std::string two = WriteDataFile("extremes2.HTD", content);
  EXPECT_EQ(Estimates(two, ValidNonzero), std::make_pair(20.5f, 21.0f));
  EXPECT_EQ(Estimates(two, ValidNonzero, false), std::make_pair(20.5f, 21.5f));
  content.validCount = 0;
  EXPECT_EQ(Estimates(WriteDataFile("extremes0.HTD", content), ValidNonzero), std::make_pair(-1.0f, -1.0f));
  EXPECT_EQ(PresentFile(path, ValidOne).listed, 1);
  // the check counts every member whose valid flag is not 0
  EXPECT_EQ(CheckDataFile(path), 3);
  // a file shorter than its counts (its last member cut): the reading fails,
  // no estimate although valid members come before the cut
  const std::string bytes = BuildDataFile(content);
  const std::string shortPath = TempFolder() + "/short.HTD";
  plat::WriteFileSafely(shortPath, bytes.substr(0, bytes.size() - 100));
  EXPECT_EQ(Estimates(shortPath, Above0), std::make_pair(-1.0f, -1.0f));
  for (auto& m : content.members) m.valid = 0;
  content.validCount = 4;
  const std::string none = WriteDataFile("novalid.HTD", content);
  EXPECT_EQ(Estimates(none, ValidNonzero), std::make_pair(-1.0f, -1.0f));  // no estimate, not the start values
  EXPECT_EQ(CheckDataFile(none), 0);
  EXPECT_EQ(Estimates(TempFolder() + "/missing.HTD", ValidNonzero), std::make_pair(-1.0f, -1.0f));
  EXPECT_THROW(CheckDataFile(shortPath), DataFormatError);
  DataReader reader(shortPath);
  Header h;
  reader.ReadHeader(h);
  Member m;
  int left = h.m_CompCount;
  EXPECT_THROW(while (reader.NextMember(m, left, [](const Member&) { return true; })) {}, plat::ArchiveError);
}
