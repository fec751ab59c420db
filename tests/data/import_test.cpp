// Import of the hammers' binary files: the older layout (.HT, .qvz), the H476
// layout, refusals of bad files, the name alphabet and htdtool import.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

#include "../platform/FifoWatchdog.h"
#include "Fixtures.h"
#include "HTJson.h"
#include "InstrumentFileReader.h"
#include "NameAlphabet.h"
#include "RebUtil.h"
#include "archive/SafeFile.h"
#include "import_fixtures.h"

using namespace fixture;

namespace {

// Writes the bytes under the test folder and returns the full path, which the expected error
// messages repeat. Using a name again replaces the file.
std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = TempFolder() + "/" + name;
  plat::WriteFileSafely(path, bytes);
  return path;
}

// Runs the importer on bytes through a real file. The counter gives each call its own name, so a
// path in a message belongs to exactly one import.
ImportRun ImportBytes(CHTFile& f, const std::string& bytes, std::int16_t kind, const std::string& ext = ".bin") {
  static int serial = 0;
  return ImportInstrumentFile(f, WriteTemp("in" + std::to_string(++serial) + ext, bytes), kind);
}

std::string Utf8(const std::string& gbk) { return plat::GbkToUtf8(gbk); }
// The array length is deduced from the field, so this takes fields of different sizes and gives
// UTF-8 that compares with the literals here.
template <std::size_t N> std::string Field(const char (&f)[N]) { return plat::GetFieldUtf8(f); }

constexpr std::int16_t kQvz = CInstrumentFileReader::kKindQvz;
constexpr std::int16_t kHt = CInstrumentFileReader::kKindHt;

}  // namespace

TEST(NameAlphabet, DecodesEveryCodeAndDropsCodesPastTheTable) {
  std::vector<unsigned char> all(41);
  for (int i = 0; i < 41; ++i) all[i] = static_cast<unsigned char>(i);
  // Codes 0 to 9 are digits, 10 to 35 the letters, then four signs. Code 40 is a second Z.
  EXPECT_EQ(DecodeAlphabetName(all.data(), all.size()), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-#_Z");
  const unsigned char codes[] = {20, 41, 6, 200, 0x80, 1};
  // Without an end code, 41, 200 and 0x80 are all past the table and are dropped, and reading goes
  // on to the final 1. With 0x80 as the end code it stops there and gives K6.
  EXPECT_EQ(DecodeAlphabetName(codes, 6), "K61");
  EXPECT_EQ(DecodeAlphabetName(codes, 6, 0x80), "K6");
  EXPECT_EQ(NameAlphabetChar(40), 'Z');
  EXPECT_EQ(NameAlphabetChar(41), '\0');
  EXPECT_EQ(NameAlphabetChar(-1), '\0');
}

TEST(NameAlphabet, EncodesWhatItDecodes) {
  unsigned char codes[8];
  EncodeAlphabetName("KZ-0_#+Z", codes, sizeof codes);
  // Z can be decoded from 35 or 40 but is always encoded as 35 here, so encoding decoded bytes
  // need not give the same bytes back.
  EXPECT_EQ(std::vector<unsigned char>(codes, codes + 8), (std::vector<unsigned char>{20, 35, 37, 0, 39, 38, 36, 35}));
  // a shorter name ends in codes past the table, an unknown character is one
  EncodeAlphabetName("a1", codes, sizeof codes);
  EXPECT_EQ(std::vector<unsigned char>(codes, codes + 8),
            (std::vector<unsigned char>{kNoNameCode, 1, kNoNameCode, kNoNameCode, kNoNameCode, kNoNameCode, kNoNameCode, kNoNameCode}));
  EXPECT_EQ(DecodeAlphabetName(codes, sizeof codes), "1");
  // The lengths are 2, 8 and 4. The eight-character name fills the buffer and leaves no room for
  // an end code.
  for (const char* name : {"B1", "KZ-00001", "#_+-"}) {
    EncodeAlphabetName(name, codes, sizeof codes);
    EXPECT_EQ(DecodeAlphabetName(codes, sizeof codes), name);
  }
}

TEST(InstrumentImport, KindByExtension) {
  // Case does not matter, and the dot in a folder name must not be taken for the extension. A
  // project file is not an instrument file and gives -1.
  const std::pair<const char*, int> cases[] = {{"a.qvz", 1}, {"B.QVZ", 1}, {"dir.x/c.Ht", 2},
                                               {"d.HTA", 3}, {"e.HTD", -1}, {"noext", -1}};
  for (const auto& [path, kind] : cases) EXPECT_EQ(CInstrumentFileReader::KindOfPath(path), kind) << path;
}

TEST(InstrumentImport, HtFileAppendsEveryRecord) {
  OldRecord r0;
  // The two bytes differ, so reading them in the wrong order would give 513 instead of 258.
  r0.number = 0x0102;
  r0.name = {20, 99, 1, 2, 0x80, 5};  // a code past the table is skipped, 0x80 ends the name
  r0.face = 1;
  // In an .HT file the angle is one signed byte in degrees: 0xC4 is 196 - 256 = -60, and 0xA6
  // below is -90.
  r0.angle = 0xC4;
  r0.readings[0][3] = 100;
  r0.readings[0][4] = 99;
  // The bytes are tenths of a millimetre. 64 is the deepest accepted with this curve and 65 is the
  // first refused.
  r0.carbonation = {64, 65};
  OldRecord r1;
  r1.number = 2;
  r1.face = 0;
  r1.angle = 0x5A;
  r1.pumped = 0;
  OldRecord r2;
  r2.number = 3;
  r2.face = 7;
  r2.angle = 0xA6;
  r2.pumped = 2;

  CHTFile f;
  // The target already has a component, so the test shows that an import appends and raises both
  // counts from 1 to 4.
  f.m_Components.emplace_back();
  f.m_Header.m_CompCount = 1;
  f.m_Header.m_ValidCompCount = 1;
  // This curve is replaced by the import, and the strength range follows the new curve.
  plat::SetFieldUtf8(f.m_Header.m_CurveName, "港口规程");
  const ImportRun run = ImportBytes(f, HtFile({r0, r1, r2}), kHt, ".HT");
  ASSERT_EQ(run.result, 1);
  EXPECT_TRUE(run.messages.empty());

  EXPECT_EQ(f.m_Header.m_CompCount, 4);
  EXPECT_EQ(f.m_Header.m_ValidCompCount, 4);
  ASSERT_EQ(f.m_Components.size(), 4u);
  EXPECT_EQ(Field(f.m_Header.m_CurveName), "全国普通");
  EXPECT_EQ(Field(f.m_Header.m_Region), "全国");
  EXPECT_EQ(f.m_Header.m_StrengthLow, 100);
  EXPECT_EQ(f.m_Header.m_StrengthHigh, 600);

  // Index 0 is the component that was there before, so the first record is at 1.
  const CompData& c = f.m_Components[1];
  EXPECT_EQ(c.m_Number, 0x0102);
  EXPECT_EQ(Field(c.m_Name), "K12");
  EXPECT_EQ(Field(c.m_Code), "K12");
  EXPECT_EQ(Field(c.m_HammerModel), "QMT-H474");
  EXPECT_EQ(Field(c.m_CastDate), "2010年06月05日");
  EXPECT_EQ(Field(c.m_TestDate), "2010年06月05日");
  EXPECT_EQ(Field(c.m_OrigTestDate), "2010年06月05日");
  EXPECT_EQ(c.m_DesignGrade, 30);
  EXPECT_EQ(c.m_Valid, 1);
  EXPECT_EQ(c.m_AreaCount, 2);
  ASSERT_EQ(c.m_Areas.size(), 2u);
  EXPECT_EQ(c.m_Areas[0].m_Readings[2], 32);
  EXPECT_EQ(c.m_Areas[0].m_Readings[3], 0);   // 100 or more becomes 0
  EXPECT_EQ(c.m_Areas[0].m_Readings[4], 99);
  EXPECT_EQ(c.m_Areas[1].m_Readings[15], 55);
  EXPECT_FLOAT_EQ(c.m_Areas[0].m_Carbonation, 6.4f);
  EXPECT_EQ(c.m_Areas[1].m_Carbonation, -1);
  EXPECT_EQ(plat::GetField(c.m_Areas[1].m_Name), "No use");
  EXPECT_EQ(c.m_HasOriginal, 1);
  EXPECT_EQ(c.m_OrigAreaCount, 2);
  // Sixteen readings of two bytes each. The import fills the originals as well, so a later restore
  // has something to go back to.
  EXPECT_EQ(std::memcmp(c.m_OrigAreas[0].m_Readings, c.m_Areas[0].m_Readings, 32), 0);

  // face, angle (signed degrees) and pumped of the three records
  const int faces[] = {2, 0, 1}, angles[] = {-60, 90, -90}, pumped[] = {1, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const CompData& k = f.m_Components[1 + i];
    EXPECT_EQ(k.m_Face, faces[i]) << i;
    EXPECT_EQ(k.m_Angle, angles[i]) << i;
    EXPECT_EQ(k.m_Pumped, pumped[i]) << i;
    EXPECT_EQ(Field(k.m_HammerModel), "QMT-H474");
  }
}

TEST(InstrumentImport, QvzReadsTheAnnouncedRecordsWithAngleCodes) {
  OldRecord big;
  // Seventeen areas need two 16-byte carbonation groups, because the groups are padded to full
  // length. The record is 32 + 272 + 32 = 336 bytes, and a reader that skipped only one group
  // would miss the next record.
  big.readings.assign(17, Ramp(20));
  big.carbonation.assign(17, 10);
  big.carbonation[16] = 84;  // the first byte of the second 16-byte group
  // A .qvz file stores a code here, not degrees: 1 means 60. A code outside the table, like the 9
  // below, gives 0.
  big.angle = 1;
  OldRecord small;
  small.angle = 9;  // no such code
  // The header announces two records, so this third one has to be left unread.
  OldRecord extra;
  CHTFile f;
  const ImportRun run = ImportBytes(f, QvzFile({big, small, extra}, 3, 2), kQvz, ".qvz");
  ASSERT_EQ(run.result, 1);
  ASSERT_EQ(f.m_Components.size(), 2u);
  EXPECT_EQ(f.m_Header.m_CompCount, 2);
  EXPECT_EQ(Field(f.m_Header.m_CurveName), "浙江碎石");
  EXPECT_EQ(f.m_Header.m_StrengthLow, 130);
  const CompData& c = f.m_Components[0];
  EXPECT_EQ(c.m_AreaCount, 17);
  EXPECT_FLOAT_EQ(c.m_Areas[16].m_Carbonation, 8.4f);
  EXPECT_FLOAT_EQ(c.m_Areas[15].m_Carbonation, 1.0f);
  EXPECT_EQ(c.m_Angle, 60);
  EXPECT_EQ(f.m_Components[1].m_Angle, 0);
  EXPECT_EQ(Field(c.m_HammerModel), "QMT-H473");
}

// Checks both sides of each limit. It is 6.4 mm with curve code 0 and 8.4 mm with code 3, and only
// a .qvz file has a header to carry such a code.
TEST(InstrumentImport, CarbonationLimitsOfTheOlderLayout) {
  struct Case {
    std::int16_t kind;
    int curveCode, byte;
    float depth;
  } cases[] = {{kHt, 0, 64, 6.4f},   {kHt, 0, 65, -1},   {kQvz, 0, 64, 6.4f},
               {kQvz, 0, 65, -1},     {kQvz, 3, 84, 8.4f}, {kQvz, 3, 85, -1}};
  for (const Case& k : cases) {
    OldRecord r;
    r.readings = {Ramp(30)};
    r.carbonation = {static_cast<std::uint8_t>(k.byte)};
    CHTFile f;
    const std::string bytes = k.kind == kQvz ? QvzFile({r}, k.curveCode, 1) : HtFile({r});
    ASSERT_EQ(ImportBytes(f, bytes, k.kind).result, 1);
    EXPECT_FLOAT_EQ(f.m_Components[0].m_Areas[0].m_Carbonation, k.depth) << k.kind << " " << k.byte;
  }
}

// A date that cannot be right falls back to today instead of failing the import. Year 98 is read
// as 2098, while 99 is refused.
TEST(InstrumentImport, RecordDatesAndTypeCodes) {
  struct DateCase {
    int day, month, year;
    std::string date;  // empty: today
  } dates[] = {{31, 12, 98, "2098年12月31日"}, {32, 6, 10, ""}, {5, 13, 10, ""}, {5, 6, 99, ""}};
  for (const DateCase& d : dates) {
    OldRecord r;
    r.day = d.day;
    r.month = d.month;
    r.year = d.year;
    CHTFile f;
    ASSERT_EQ(ImportBytes(f, HtFile({r}), kHt).result, 1);
    const std::string expected = d.date.empty() ? Utf8(TodayDateText()) : d.date;
    const CompData& c = f.m_Components[0];
    EXPECT_EQ(Field(c.m_CastDate), expected);
    EXPECT_EQ(Field(c.m_TestDate), expected);
    EXPECT_EQ(Field(c.m_OrigTestDate), expected);
  }

  // The first two of the four bytes before a mark are name codes. K4 and K6 are translated to a
  // model, other pairs are kept as their characters, and a code past the table is dropped.
  struct TypeCase {
    std::string prefix;  // the bytes before the first mark
    std::string model;
  } types[] = {{Bytes({20, 4, 0, 0}), "QMT-H471"}, {Bytes({20, 6, 0, 0}), "QMT-H474"},
               {Bytes({10, 11, 0, 0}), "AB"},      {Bytes({10, 77, 0, 0}), "A"},
               {Bytes({20, 6, 0}), ""}};  // a mark within the first four bytes
  for (const TypeCase& t : types) {
    CHTFile f;
    // With three bytes in front there is no room for the type code, so the model stays empty but
    // the record is still imported.
    ASSERT_EQ(ImportBytes(f, t.prefix + OldRecord().Bytes(), kHt).result, 1);
    EXPECT_EQ(Field(f.m_Components[0].m_HammerModel), t.model);
  }
}

// In BCD each half byte is one digit, so 0x31 is day 31. Digits above nine must be caught by
// themselves: 0x1A would work out as 1 * 10 + 10 = 20, a day that looks valid, and 0x0B as month
// 11.
TEST(InstrumentImport, BcdRecordDatesWithADigitAboveNineGiveTheDefaultDate) {
  struct Case {
    int day, month, year;
    std::string date;  // empty: today
  } cases[] = {{0x31, 0x12, 0x14, "2014年12月31日"}, {0x32, 0x12, 0x14, ""}, {0x1A, 0x06, 0x14, ""},
               {0x05, 0x0B, 0x14, ""},             {0x05, 0x06, 0x1F, ""}, {0x05, 0x06, 0xA0, ""}};
  for (const Case& c : cases) {
    // The date is patched at 27, 28 and 30, not at the 18, 19 and 21 that the fixture fills for
    // binary dates.
    std::string record = OldRecord().Bytes();
    record[27] = static_cast<char>(c.day);
    record[28] = static_cast<char>(c.month);
    record[30] = static_cast<char>(c.year);
    CHTFile f;
    // The reader is driven directly because the BCD switch must be set before importing. The empty
    // .qvz header announces the one record appended to it.
    CInstrumentFileReader reader;
    reader.m_Kind = kQvz;
    reader.m_BcdDates = true;
    reader.SetTarget(&f);
    ASSERT_NO_THROW(reader.ImportBytes(QvzFile({}, 0, 1) + record));
    EXPECT_EQ(Field(f.m_Components[0].m_TestDate), c.date.empty() ? Utf8(TodayDateText()) : c.date)
        << std::hex << c.day << " " << c.month << " " << c.year;
  }
}

TEST(InstrumentImport, H476FileAtFixedOffsets) {
  H476File h;
  h.readings = {Ramp(30), Ramp(40), Ramp(50), Ramp(60)};
  // An area whose first reading is 0 counts as not measured and is left out, so four areas in the
  // file become three.
  h.readings[2][0] = 0;    // skipped: its first reading is 0
  h.readings[3][5] = 101;  // above 100 becomes 0
  // 100 is still accepted in this layout, whereas the older one already turns 100 into 0.
  h.readings[3][6] = 100;
  // Values are hundredths of a millimetre. In group 3 the 0 counts, 3000 is the highest in range
  // and 3001 is dropped, so the mean is (0 + 30) / 2 = 15. Group 1 is left at its fill value,
  // which is out of range.
  h.Group(0, 150, 160, 0xFFFF).Group(2, 200, 200, 200).Group(3, 0, 3000, 3001);
  h.face = 1;
  h.angleCode = 2;
  h.pumped = 1;
  h.curveCode = 12;
  h.sd10 = -5;
  const std::string bytes = h.Bytes();

  CHTFile f;
  const ImportRun run = ImportBytes(f, bytes, kHt, ".HT");
  ASSERT_EQ(run.result, 1);
  ASSERT_EQ(f.m_Components.size(), 1u);
  const CompData& c = f.m_Components[0];
  EXPECT_EQ(Field(c.m_Name), "K6-012");
  EXPECT_EQ(Field(c.m_CastDate), "2015年03月09日");
  EXPECT_EQ(Field(c.m_OrigTestDate), "2015年03月09日");
  EXPECT_EQ(Field(c.m_HammerModel), "QMT-H476");
  EXPECT_EQ(c.m_VersionCode, 3);
  EXPECT_EQ(c.m_Face, 2);
  EXPECT_EQ(c.m_Angle, 45);
  EXPECT_EQ(c.m_Pumped, 1);
  EXPECT_EQ(c.m_Temperature, 21);
  EXPECT_FLOAT_EQ(c.m_Min, 25.3f);
  EXPECT_FLOAT_EQ(c.m_Mean, 30.1f);
  EXPECT_EQ(c.m_Sd, 0);  // 0 or below counts as 0
  EXPECT_FLOAT_EQ(c.m_Estimate, 26.2f);
  EXPECT_EQ(c.m_InstrumentHead, 0x5A);
  EXPECT_EQ(c.m_InstrumentTag[3], 0xA3);
  EXPECT_EQ(c.m_ReadingsPerArea, 16);
  EXPECT_EQ(c.m_InstrumentCurveCode, 12);
  EXPECT_EQ(c.m_InstrumentBlock[31], 32);
  // The raw block is kept byte for byte, 120 two-byte values, including the group of the skipped
  // area.
  EXPECT_EQ(std::memcmp(c.m_RawCarbonation, bytes.data() + 90, 240), 0);

  ASSERT_EQ(c.m_AreaCount, 3);
  EXPECT_EQ(c.m_Areas[0].m_Carbonation, 1.5f);  // mean(1.50, 1.60) to half a millimetre
  EXPECT_EQ(c.m_Areas[1].m_Carbonation, -1);    // no reading in range
  EXPECT_EQ(c.m_Areas[2].m_Readings[0], 60);    // the fourth area keeps its own group
  // Group 2, belonging to the skipped area, would have given 2.0. Getting 15 shows that groups
  // follow the position in the file and not the position in the list.
  EXPECT_EQ(c.m_Areas[2].m_Carbonation, 15.0f);
  EXPECT_EQ(c.m_Areas[2].m_Readings[5], 0);
  EXPECT_EQ(c.m_Areas[2].m_Readings[6], 100);
  EXPECT_EQ(c.m_HasOriginal, 1);
  EXPECT_EQ(c.m_OrigAreaCount, 3);

  EXPECT_EQ(f.m_Header.m_CompCount, 1);
  // The totals count the areas that were kept, not the four in the file.
  EXPECT_EQ(f.m_Header.m_AreaTotal, 3);
  EXPECT_EQ(f.m_Header.m_ValidAreaCount, 3);
  // Curve code 12 together with the pumped flag selects this name.
  EXPECT_EQ(Field(f.m_Header.m_CurveName), "贵州泵送");
  EXPECT_EQ(f.m_Header.m_StrengthHigh, 600);

  // the layout is told by bytes 11 and 12 whatever the extension or kind
  H476File other;
  other.mark11 = 28;
  other.mark12 = 7;
  other.curveCode = 20;  // no such curve: the file header's code 0 stays
  CHTFile g;
  // Both the kind and the extension point elsewhere, yet the file is read as H476.
  ASSERT_EQ(ImportBytes(g, other.Bytes(), kQvz, ".dat").result, 1);
  EXPECT_EQ(Field(g.m_Components[0].m_HammerModel), "QMT-H476");
  EXPECT_EQ(g.m_Components[0].m_AreaCount, 2);
  EXPECT_EQ(Field(g.m_Header.m_CurveName), "全国普通");
}

TEST(InstrumentImport, BadFilesAreRefusedAndChangeNothing) {
  // With 17 areas a record needs two carbonation groups, so cutting after the first one tests the
  // rounding up.
  OldRecord seventeen;
  seventeen.readings.assign(17, Ramp(20));
  H476File many;
  many.readings.assign(41, Ramp(30));
  H476File h;
  const std::string headOnly = h.Bytes().substr(0, 200);
  H476File undated;
  undated.month = 13;
  H476File feb30;
  feb30.month = 2;
  feb30.day = 30;
  H476File early;
  early.year = 1999;
  // Each record takes 4 + 32 + 32 + 16 = 84 bytes with its prefix, so the second mark is at 84 + 4
  // = 88, the position named in the message.
  const std::string twoRecords = HtFile({OldRecord(), OldRecord()});
  const std::string noDate = "an H476 file whose test date is no date";
  struct Case {
    const char* what;
    std::int16_t kind;
    std::string bytes;
    bool format;       // refused with the format message, the file and `text`, the cause
    std::string text;  // otherwise the message, then the file and its cause
  } cases[] = {
      {"empty file", kHt, "", true, "the file is empty"},
      {"no record mark", kHt, std::string(300, '\x11'), false, "该文件中没有有效数据！"},
      {"record cut short", kHt, twoRecords.substr(0, twoRecords.size() - 1), true,
       "the record at 88 runs past the end of the file"},
      {"carbonation group missing", kHt, HtFile({seventeen}).substr(0, 4 + 32 + 16 * 17 + 16), true,
       "the record at 4 runs past the end of the file"},
      {"record mark at the end", kHt, Bytes({0, 0, 0, 0, 0xD9, 0x98}), true,
       "the record at 4 runs past the end of the file"},
      {"qvz header cut short", kQvz, QvzFile({}, 0, 1).substr(0, 200), true, "the 256-byte file header is cut short"},
      {"qvz announcing no record", kQvz, QvzFile({OldRecord()}, 0, 0), false, "该文件中没有有效数据！"},
      {"qvz announcing more records than it holds", kQvz, QvzFile({OldRecord(), OldRecord()}, 0, 3), true,
       "the header announces 3 records, the file holds 2"},
      {"H476 test month 13", kHt, undated.Bytes(), true, noDate},
      {"H476 test day 30 February", kHt, feb30.Bytes(), true, noDate},
      {"H476 test year 1999", kHt, early.Bytes(), true, noDate},
      {"H476 with 41 areas", kHt, many.Bytes(), true, "an H476 file of 41 test areas; it holds at most 40"},
      {"H476 areas cut short", kHt, h.Bytes().substr(0, h.Bytes().size() - 1), true,
       "an H476 file of " + std::to_string(h.readings.size()) + " test areas ends after " +
           std::to_string(h.Bytes().size() - 1) + " bytes"},
      {"H476 head cut short", kHt, headOnly, true, "an H476 file of 200 bytes; its test areas start at 330"},
      {"unknown kind", -1, HtFile({OldRecord()}), true, "not a .qvz or .HT file"},
  };
  for (const Case& k : cases) {
    CHTFile f;
    // The target is given content before each case, since an empty one could not show that
    // something was lost.
    f.m_Components.emplace_back();
    f.m_Header.m_CompCount = 1;
    plat::SetFieldUtf8(f.m_Header.m_CurveName, "港口规程");
    // The dump covers the project as a whole, so the comparison after the failed import does not
    // depend on picking the right fields.
    const std::string before = DumpJson(f);
    const ImportRun run = ImportBytes(f, k.bytes, k.kind);
    EXPECT_EQ(run.result, 0) << k.what;
    // Two kinds of refusal: a damaged file gets the format message with file and cause, while a
    // well-formed one without records gets its own text. The list must hold exactly one message.
    EXPECT_EQ(run.messages, std::vector<std::string>{k.format ? "文件格式不正确！\n" + run.path + ": " + k.text
                                                              : k.text + "\n" + run.path + ": no component record in it"})
        << k.what;
    EXPECT_EQ(DumpJson(f), before) << k.what;
  }

  CHTFile f;
  const std::string path = TempFolder() + "/no-such-file.HT";
  // A file that cannot be opened has a third message, with the system's own reason in it.
  const ImportRun missing = ImportInstrumentFile(f, path, kHt);
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(missing.messages,
            std::vector<std::string>{"打开文件失败！\ncannot open " + path + ": " + std::strerror(ENOENT)});
}

TEST(InstrumentImport, FilesLargerThanTheLargestOfTheLayoutAreRefusedUnread) {
  // the largest file is read: one record, the rest of it zeros
  std::string largest = HtFile({OldRecord()});
  // The zeros contain no record mark, so the padding adds no component.
  largest.resize(kOldLayoutMaxBytes, '\0');
  for (const std::int16_t kind : {kHt, kQvz}) {
    CHTFile f;
    std::string bytes = kind == kQvz ? QvzFile({OldRecord()}, 0, 1) : largest;
    bytes.resize(kOldLayoutMaxBytes, '\0');
    const ImportRun run = ImportBytes(f, bytes, kind);
    EXPECT_EQ(run.result, 1) << kind << ": " << (run.messages.empty() ? "" : run.messages[0]);
    EXPECT_EQ(f.CompCount(), 1);
  }
  // one byte more, and a gigabyte: the format message, the file and the cause, at once
  for (const std::uint64_t size : {kOldLayoutMaxBytes + 1, std::uint64_t{1} << 30}) {
    for (const std::int16_t kind : {kHt, kQvz}) {
      // Written anew each time, because the call below changes its size. Only the size matters, so
      // the content can stay valid.
      const std::string path = WriteTemp("large.qvz", largest);
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);  // sparse: no disk space
      CHTFile f;
      const ImportRun run = ImportInstrumentFile(f, path, kind);
      EXPECT_EQ(run.result, 0);
      EXPECT_EQ(run.messages, std::vector<std::string>{"文件格式不正确！\ncannot read " + path + ": larger than " +
                                                       std::to_string(kOldLayoutMaxBytes) + " bytes"});
      EXPECT_EQ(f.CompCount(), 0);
    }
  }
}

// The header counts are signed 16-bit numbers, so 32767 is the most that a project can hold, and
// an import that would pass it is refused as a whole.
TEST(InstrumentImport, ImportsPastTheHeaderCountsAreRefused) {
  OldRecord full;  // 255 test areas
  full.readings.assign(255, Ramp(30));
  OldRecord two;
  struct Case {
    const char* what;
    std::size_t targetComps, targetAreas;  // what the target holds before
    std::string bytes;
    int result;
  } cases[] = {
      {"129 records of 255 areas", 0, 0, HtFile(std::vector<OldRecord>(129, full)), 0},
      {"one component too many", 32767, 0, HtFile({two}), 0},
      {"one test area too many", 1, 32766, HtFile({two}), 0},
      {"the last test area that fits", 1, 32765, HtFile({two}), 1},
  };
  for (const Case& k : cases) {
    CHTFile f;
    f.m_Components.resize(k.targetComps);
    // Only the vector grows here and m_AreaCount is not touched, so the refusal shows that the
    // importer counts the areas really held.
    if (k.targetAreas) f.m_Components[0].m_Areas.resize(k.targetAreas);
    f.m_Header.m_CompCount = static_cast<std::int16_t>(k.targetComps);
    const ImportRun run = ImportBytes(f, k.bytes, kHt);
    EXPECT_EQ(run.result, k.result) << k.what;
    if (k.result == 0) {
      EXPECT_EQ(run.messages, std::vector<std::string>{"文件格式不正确！\n" + run.path +
                                                       ": more components or test areas than a data file counts"})
          << k.what;
      EXPECT_EQ(f.m_Components.size(), k.targetComps) << k.what;
      EXPECT_EQ(f.m_Header.m_CompCount, static_cast<std::int16_t>(k.targetComps)) << k.what;
    }
  }
}

// Several files become one project, with components in the order of the command line.
TEST(InstrumentImport, HtdtoolImportsFilesInOrder) {
  OldRecord a, b;
  a.number = 11;
  b.number = 22;
  const std::string first = WriteTemp("first.HT", HtFile({a}));
  const std::string second = WriteTemp("second.HT", HtFile({b}));
  const std::string out = TempFolder() + "/imported.HTD";
  ASSERT_EQ(RunHtdtoolCommand("import ht " + out + " " + first + " " + second).code, 0);
  CHTFile f;
  f.Load(out);
  EXPECT_EQ(f.m_Header.VersionCode(), 3);
  ASSERT_EQ(f.m_Header.m_CompCount, 2);
  EXPECT_EQ(f.m_Components[0].m_Number, 11);
  EXPECT_EQ(f.m_Components[1].m_Number, 22);

  const std::string bad = WriteTemp("bad.HT", "no records here");
  const std::string never = TempFolder() + "/never.HTD";
  // The bad file stands between two good ones. Nothing may be written then, although the first had
  // already been read without error.
  const HtdtoolRun r = RunHtdtoolCommand("import ht " + never + " " + first + " " + bad + " " + second);
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.out, "该文件中没有有效数据！\n" + bad + ": no component record in it\n");  // which file, and why
  EXPECT_FALSE(std::filesystem::exists(never));
  EXPECT_NE(RunHtdtoolCommand("import xyz " + never + " " + first).code, 0);
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, so the reader has
// to recognise it and refuse.
TEST(InstrumentImport, AFifoIsRefusedWithoutWaiting) {
  const std::string fifo = TempFolder() + "/fifo.HT";
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  // Set up before the first access, so that a reader that does wait cannot hang the whole test
  // run.
  testing_fifo::FifoWatchdog watchdog(fifo);
  CHTFile f;
  const ImportRun run = ImportInstrumentFile(f, fifo, kHt);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.messages, std::vector<std::string>{"打开文件失败！\ncannot open " + fifo + ": not a regular file"});
  EXPECT_TRUE(f.m_Components.empty());
  // GetFileLength reaches the path on its own and must refuse the FIFO as well.
  EXPECT_EQ(ErrorTexts([&] { GetFileLength(fifo); }), std::vector<std::string>{"打开文件失败！"});
  EXPECT_FALSE(watchdog.Stop()) << "the reader waited on the FIFO";
}

TEST(InstrumentImport, NoiseIsRefused) {
  // The largest file of random bytes: as a .qvz file its header announces
  // more records than the marks that chance puts in it; marked as an H476
  // file its test date is no date. (An .HT file gives every byte a value:
  // dates out of range become today, codes outside their tables neutral
  // values; only whole records and the header counts are checked there.)
  std::mt19937 rng(10);
  std::string noise(kOldLayoutMaxBytes, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  // The H476 mark is looked at before the kind, so noise that happened to carry it would never
  // reach the .qvz reader.
  if (CInstrumentFileReader::IsH476(noise)) noise[11] = 0;
  CHTFile f;
  const ImportRun qvz = ImportBytes(f, noise, kQvz, ".qvz");
  EXPECT_EQ(qvz.result, 0);
  ASSERT_EQ(qvz.messages.size(), 1u);
  // rfind from position 0 tests whether the message starts with this text. The numbers after it
  // depend on the noise.
  EXPECT_EQ(qvz.messages[0].rfind("文件格式不正确！\n" + qvz.path + ": the header announces ", 0), 0u) << qvz.messages[0];
  // These two bytes turn the same noise into an H476 file. Only the start of the message is
  // compared again, without fixing the cause.
  noise[11] = 40;
  noise[12] = 6;
  const ImportRun h476 = ImportBytes(f, noise, kHt, ".HT");
  EXPECT_EQ(h476.result, 0);
  ASSERT_EQ(h476.messages.size(), 1u);
  EXPECT_EQ(h476.messages[0].rfind("文件格式不正确！\n" + h476.path + ": an H476 file", 0), 0u) << h476.messages[0];
  EXPECT_TRUE(f.m_Components.empty());
}
