// Import of .HTA files: JSON project and parts, the 32-byte test-area blocks,
// the conversion into header and components, and refusals of bad files.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include "Fixtures.h"
#include "HTJson.h"
#include "InstrumentFileReader.h"
#include "archive/SafeFile.h"
#include "import_fixtures.h"

using namespace fixture;

namespace {

// Takes the array by reference, so the field's size N is deduced and not lost to a pointer; a
// plain char* does not bind here.
template <std::size_t N> std::string Field(const char (&f)[N]) { return plat::GetFieldUtf8(f); }

// Sends the bytes through a real file, since the import works from a path. The extension matters:
// KindOfPath picks the reader from it. The serial gives each call its own file, and written
// receives the path before the import runs, so a caller can build the message it expects.
ImportRun ImportHtaBytes(CHTFile& f, const std::string& bytes, std::string* written = nullptr) {
  static int serial = 0;
  const std::string path = TempFolder() + "/data" + std::to_string(++serial) + ".HTA";
  plat::WriteFileSafely(path, bytes);
  if (written) *written = path;
  return ImportInstrumentFile(f, path, CInstrumentFileReader::KindOfPath(path));
}

// Runs a test body with the local time zone eight hours east of UTC.
class EastTimeZone {
 public:
  EastTimeZone() {
    // The value is copied because the pointer from getenv may no longer hold after setenv changes
    // the same variable.
    if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
    // In a POSIX TZ string the offset counts hours west of UTC, so -8 means eight hours ahead.
    setenv("TZ", "CST-8", 1);
    tzset();
  }
  // Runs at scope exit, so a test body that leaves early through a failed ASSERT still gives the
  // later tests their own zone back.
  ~EastTimeZone() {
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    // The C library keeps the zone it parsed last; without this call the restored variable might
    // not take effect.
    tzset();
  }

 private:
  std::string saved_;
  // Tells a variable that was unset from one set to an empty text, which saved_ alone could not.
  bool had_ = false;
};

}  // namespace

TEST(HtaImport, ProjectAndPartsBecomeHeaderAndComponents) {
  // Must stand before the import: the dates expected below are calendar days in the local zone.
  EastTimeZone zone;
  CHTFile f;
  // The document starts with one component and a curve name of its own. The import has to replace
  // both: two components are expected afterwards, not three.
  f.m_Components.emplace_back();
  f.m_Header.m_CompCount = 1;
  plat::SetFieldUtf8(f.m_Header.m_CurveName, "港口规程");
  plat::SetFieldUtf8(f.m_Header.m_DesignUnit, "设计院");
  const ImportRun run = ImportHtaBytes(f, HtaFile(HtaJson(), HtaBlocks()));
  ASSERT_EQ(run.result, 1);
  EXPECT_TRUE(run.messages.empty());

  const CommonInfo& h = f.m_Header;
  EXPECT_EQ(Field(h.m_ProjectName), "滨江大桥");
  EXPECT_EQ(Field(h.m_ProjectAddress), "江滨路8号");
  EXPECT_EQ(Field(h.m_OwnerUnit), "城建集团");
  EXPECT_EQ(Field(h.m_BuildUnit), "一建公司");
  EXPECT_EQ(Field(h.m_ClientUnit), "监理公司");
  EXPECT_EQ(Field(h.m_ConsignNo), "WT-2020-07");
  EXPECT_EQ(Field(h.m_ConsignDate), "2010年01月01日");
  EXPECT_EQ(Field(h.m_CalcDate), "2020年01月01日");  // 20:00 UTC is the next day here
  EXPECT_EQ(Field(h.m_DesignUnit), "设计院");        // not in the import: kept
  // The first part brings three test areas and the second two, hence the total of 5.
  EXPECT_EQ(h.m_CompCount, 2);
  EXPECT_EQ(h.m_ValidCompCount, 2);
  EXPECT_EQ(h.m_AreaTotal, 5);
  EXPECT_EQ(h.m_ValidAreaCount, 5);
  EXPECT_EQ(Field(h.m_CurveName), "全国普通");
  EXPECT_EQ(h.m_StrengthLow, 100);
  EXPECT_EQ(h.m_StrengthHigh, 600);

  ASSERT_EQ(f.m_Components.size(), 2u);
  const CompData& a = f.m_Components[0];
  EXPECT_EQ(a.m_Number, 12);
  EXPECT_EQ(Field(a.m_Name), "一层柱");
  // In GBK the kept text takes 1 + 2 + 2 + 1 + 2 = 8 bytes; the ninth would be the first half of
  // the next character.
  EXPECT_EQ(Field(a.m_Code), " 12柱A第");  // the first 9 bytes, cut before a half character
  EXPECT_EQ(a.m_DesignGrade, 30);
  EXPECT_EQ(Field(a.m_CastDate), "2019年12月02日");
  EXPECT_EQ(Field(a.m_TestDate), "2020年01月01日");
  EXPECT_EQ(Field(a.m_OrigTestDate), "2020年01月01日");
  EXPECT_EQ(Field(a.m_HammerModel), "HM-07");
  EXPECT_EQ(Field(a.m_HammerNo), "No.88");
  EXPECT_EQ(Field(a.m_Tester), " ");
  EXPECT_EQ(a.m_Angle, 60);
  EXPECT_EQ(a.m_Face, 1);
  EXPECT_EQ(a.m_Pumped, 1);
  EXPECT_EQ(a.m_Rough, 1);
  EXPECT_EQ(a.m_Wet, 1);
  EXPECT_EQ(a.m_Valid, 1);
  EXPECT_EQ(a.m_Temperature, 25);
  EXPECT_EQ(a.m_Humidity, 80);
  EXPECT_EQ(a.m_VersionCode, 0);
  EXPECT_EQ(a.m_RawCarbonation[0], 0xFF);
  ASSERT_EQ(a.m_AreaCount, 3);
  ASSERT_EQ(a.m_Areas.size(), 3u);
  EXPECT_EQ(a.m_Areas[0].m_Readings[15], 45);
  EXPECT_EQ(a.m_Areas[0].m_Carbonation, 2.0f);  // (1.50 + 2.50) / 2; 0 and -5 do not count
  // The whole number 325 of the block arrives unscaled, unlike the carbonation readings, which are
  // stored in hundredths.
  EXPECT_EQ(a.m_Areas[0].m_CoreStrength, 325.0f);
  EXPECT_EQ(a.m_Areas[1].m_Carbonation, -1);
  EXPECT_EQ(a.m_Areas[2].m_Readings[0], -1);  // signed bytes
  EXPECT_EQ(a.m_Areas[2].m_Readings[1], -2);
  // 1.30 / 0.5 = 2.6, which rounds to 3 half steps, so 1.5.
  EXPECT_EQ(a.m_Areas[2].m_Carbonation, 1.5f);  // 1.30 to half a millimetre
  EXPECT_EQ(a.m_Areas[2].m_CoreStrength, -2.0f);
  // The import fills the original areas as well as the current ones; the same -2 is expected in
  // both lists.
  EXPECT_EQ(a.m_HasOriginal, 1);
  EXPECT_EQ(a.m_OrigAreaCount, 3);
  EXPECT_EQ(a.m_OrigAreas[2].m_Readings[1], -2);

  const CompData& b = f.m_Components[1];
  EXPECT_EQ(b.m_Number, 7);
  EXPECT_EQ(b.m_DesignGrade, 40);
  EXPECT_EQ(b.m_Angle, 0);  // "testAngle" 9 is outside the table
  EXPECT_EQ(b.m_Face, 0);
  EXPECT_EQ(b.m_Pumped, 0);
  EXPECT_EQ(Field(b.m_HammerModel), "");  // an absent key reads as an empty text
  // The first part used three blocks, so this part's first block starts 3 * 32 = 96 bytes into the
  // block area.
  ASSERT_EQ(b.m_AreaCount, 2);
  EXPECT_EQ(b.m_Areas[0].m_Readings[0], 40);  // the blocks follow in part order
  EXPECT_EQ(b.m_Areas[0].m_Carbonation, 3.0f);
  // 0.75 / 0.5 = 1.5 lies halfway between two steps and goes up to 2, so 1.0.
  EXPECT_EQ(b.m_Areas[1].m_Carbonation, 1.0f);  // 0.75 to half a millimetre
}

TEST(HtaImport, TextFieldsPhotosAndCounts) {
  // 25 characters of two GBK bytes each: 50 bytes, cut to 48 so that no half character remains
  std::string wide;
  for (int i = 0; i < 25; ++i) wide += "梁";
  const std::string json = R"({"partData": [
    {"partName": ")" + std::string(60, 'n') + R"(", "photoNames": []},
    {"partName": ")" + wide + R"(", "photoNames": [{"photoName": "a.jpg"}], "areaCount": -3},
    {"infoStrings": {"构件部位": "三层"}}]})";
  HtaFileData data;
  // The empty block area is accepted because no part here asks for a block: two give no count and
  // one gives a negative count.
  CInstrumentFileReader::ReadHtaBytes(HtaFile(json, ""), data);
  ASSERT_EQ(data.m_PartCount, 3);
  ASSERT_EQ(data.m_Parts.size(), 3u);
  // 60 one-byte characters are cut to 49, the most the field gives back as text.
  EXPECT_EQ(plat::GetField(data.m_Parts[0].m_PartName), std::string(49, 'n'));
  // Measured with GetField because the limit counts GBK bytes; the same 24 characters would be 72
  // bytes in UTF-8.
  EXPECT_EQ(plat::GetField(data.m_Parts[1].m_PartName).size(), 48u);
  // An empty photo list and a missing one both read as a single blank, while a missing part id
  // reads as an empty text.
  EXPECT_EQ(Field(data.m_Parts[0].m_PhotoName), " ");
  EXPECT_EQ(Field(data.m_Parts[1].m_PhotoName), "a.jpg");
  EXPECT_EQ(Field(data.m_Parts[2].m_PhotoName), " ");
  EXPECT_EQ(Field(data.m_Parts[2].m_Location), "三层");
  EXPECT_EQ(Field(data.m_Parts[2].m_PartId), "");
  EXPECT_EQ(data.m_AreaTotal, 0);  // a negative count reads no block

  CompData c;
  // The part described with an area count of -3 must become a component with no areas, not one
  // with a negative count.
  c.FillFromHtaPart(data.m_Parts[1]);
  EXPECT_EQ(c.m_AreaCount, 0);
  EXPECT_TRUE(c.m_Areas.empty());

  // the angle and face tables of a part
  const std::pair<int, int> angles[] = {{-1, 0}, {0, 90}, {4, 0}, {5, -30}, {8, -90}, {9, 0}};
  // The component c is reused, so a code outside the table has to write 0 itself: 9 follows 8, and
  // a skipped assignment would leave -90 behind.
  for (const auto& [code, angle] : angles) {
    HtaPartData p;
    p.m_TestAngle = code;
    c.FillFromHtaPart(p);
    EXPECT_EQ(c.m_Angle, angle) << code;
  }
  const std::pair<int, int> faces[] = {{0, 1}, {1, 0}, {2, 2}, {-4, 2}};
  // 0 and 1 swap their values, and both 2 and the negative -4 give 2.
  for (const auto& [side, face] : faces) {
    HtaPartData p;
    p.m_TestSide = side;
    c.FillFromHtaPart(p);
    EXPECT_EQ(c.m_Face, face) << side;
  }
}

TEST(HtaImport, RecordsHoldTheFieldsThatNoComponentTakes) {
  HtaFileData data;
  CInstrumentFileReader::ReadHtaBytes(HtaFile(HtaJson(), HtaBlocks()), data);
  const HtaProjectData& p = data.m_Project;
  EXPECT_EQ(Field(p.m_Mark), "HT");
  EXPECT_EQ(Field(p.m_Version), "1.2");
  EXPECT_EQ(Field(p.m_LocationPicture), "loc.jpg");
  EXPECT_EQ(p.m_Latitude, 30.5);
  EXPECT_EQ(p.m_Longitude, 120.25);
  EXPECT_EQ(p.m_Accuracy, 5.0);
  // The value needs more than 32 bits, so any narrowing on the way from the JSON text would show
  // here.
  EXPECT_EQ(p.m_LocationTime, 1577880000000);
  EXPECT_EQ(Field(p.m_MarkName), "m");
  EXPECT_TRUE(p.m_ResultModified);
  EXPECT_FALSE(p.m_ResultModified2);
  EXPECT_EQ(p.m_StrengthModifyMode, 2);
  EXPECT_EQ(data.m_PartCount, 2);
  EXPECT_EQ(data.m_AreaTotal, 5);

  const HtaPartData& part = data.m_Parts[0];
  EXPECT_EQ(part.m_TestPointCount, 16);
  EXPECT_EQ(part.m_CarbTestCount, 3);
  EXPECT_EQ(part.m_CalMode, 1);
  EXPECT_EQ(part.m_PartEvaluation, 2);
  EXPECT_EQ(part.m_Offset, 0.5);
  EXPECT_EQ(Field(part.m_PhotoName), "p1.jpg");
  EXPECT_EQ(Field(part.m_Location), "轴3");
  const HtaAreaData& area = part.m_Areas[0];
  // The record keeps the raw readings, even the -5 that the average leaves out. They are
  // hundredths of a millimetre: 250 counts as 2.50.
  EXPECT_EQ(area.m_CarbReadings[2], -5);
  EXPECT_EQ(area.m_CarbReadings[3], 250);
  // Four different values, so that two attributes read in the wrong order would be noticed.
  EXPECT_EQ(area.m_Attr1, 1);
  EXPECT_EQ(area.m_Attr2, 2);
  EXPECT_EQ(area.m_Attr3, 3);
  EXPECT_EQ(area.m_Attr4, 4);
  EXPECT_EQ(area.m_Strength, 325);
  EXPECT_FLOAT_EQ(area.m_CarbDepth, 2.0f);

  // keys are taken as written: other spellings fill nothing
  HtaFileData other;
  CInstrumentFileReader::ReadHtaBytes(
      HtaFile(R"({"ProjectName": "x", "specInfo": {"strengthModifyMode": 3}, "PartData": [{}]})", ""), other);
  EXPECT_EQ(Field(other.m_Project.m_ProjectName), "");
  EXPECT_EQ(other.m_Project.m_StrengthModifyMode, 0);
  // A missing "partData" is no error; it gives a file without parts.
  EXPECT_TRUE(other.m_Parts.empty());
}

TEST(HtaImport, BadFilesAreRefusedAndChangeNothing) {
  const std::string json = HtaJson();
  const std::string blocks = HtaBlocks();
  // Each case breaks one thing. The length past the end exceeds the data by a single byte, and the
  // missing blocks leave 4 * 32 + 31 = 159 bytes where five areas need 160.
  const std::pair<const char*, std::string> cases[] = {
      {"shorter than the length", "ab"},
      {"JSON that does not parse", HtaFile(R"({"partData": [)", "")},
      {"nesting past the parser's limit", HtaFile(R"({"partData": )" + std::string(5000, '[') + std::string(5000, ']') + "}", "")},
      {"length past the end", HtaFile(json, blocks, static_cast<long>(json.size() + blocks.size() + 1))},
      {"blocks missing", HtaFile(json, blocks.substr(0, 4 * 32 + 31))},
      {"partData not an array", HtaFile(R"({"partData": {"a": 1}})", "")},
      {"count of the wrong kind", HtaFile(R"({"partData": [{"areaCount": "three"}]})", "")},
      {"text of the wrong kind", HtaFile(R"({"projectName": {"x": 1}})", "")},
      {"part of the wrong kind", HtaFile(R"({"partData": [5]})", "")},
      {"root of the wrong kind", HtaFile("[1, 2]", "")},
      {"number out of range", HtaFile(R"({"partData": [{"designClass": 1e20}]})", "")},
  };
  for (const auto& [what, bytes] : cases) {
    CHTFile f;
    f.m_Components.emplace_back();
    f.m_Header.m_CompCount = 1;
    plat::SetFieldUtf8(f.m_Header.m_ProjectName, "原工程");
    // The dump is compared again after the import, so a refusal halfway through that had already
    // altered the header or the components would fail the test.
    const std::string before = DumpJson(f);
    std::string path;
    const ImportRun run = ImportHtaBytes(f, bytes, &path);
    EXPECT_EQ(run.result, 0) << what;
    // the format message, then the file and the cause
    ASSERT_EQ(run.messages.size(), 1u) << what;
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // message and leaves the cause open.
    EXPECT_EQ(run.messages[0].rfind("文件格式不正确！\n" + path + ": ", 0), 0u) << run.messages[0];
    EXPECT_EQ(DumpJson(f), before) << what;
  }

  // more test areas than the counts of the data file can hold
  const std::string many = R"({"partData": [{"areaCount": 20000}, {"areaCount": 12768}]})";
  HtaFileData data;
  EXPECT_THROW(CInstrumentFileReader::ReadHtaBytes(HtaFile(many, std::string(32768 * 32, '\x01')), data),
               DataFormatError);

  const std::string missing = TempFolder() + "/missing.HTA";
  // A file that cannot be opened has its own first line, different from the format message.
  EXPECT_EQ(ErrorTexts([&] { CInstrumentFileReader::ReadHtaFile(missing); }),
            std::vector<std::string>{"打开文件失败\ncannot open " + missing + ": " + std::strerror(ENOENT)});
}

TEST(HtaImport, AFileOrJsonTextLargerThanTheLayoutAllowsIsRefusedUnread) {
  // a JSON length past the largest: refused before anything is parsed
  HtaFileData data;
  std::string text(4, '\0');
  const std::uint64_t tooLong = kHtaMaxJsonBytes + 1;
  // Writes the length with its lowest byte first, as the file stores it.
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((tooLong >> (8 * i)) & 0xFF);
  try {
    // Only two bytes follow the length, so the data is also too short; the message expected below
    // shows that the limit is checked first.
    CInstrumentFileReader::ReadHtaBytes(text + "{}", data);
    ADD_FAILURE() << "not refused";
  } catch (const DataFormatError& e) {
    EXPECT_EQ(e.Detail(), "a JSON text of " + std::to_string(tooLong) + " bytes; it holds at most " +
                              std::to_string(kHtaMaxJsonBytes));
  }
  // a file past the largest: the format message, the file and the cause, and nothing read
  const std::string big = TempFolder() + "/big.HTA";
  // Starts from a file that imports correctly and only lengthens it, so the size is what gets it
  // refused.
  plat::WriteFileSafely(big, HtaFile(HtaJson(), HtaBlocks()));
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kHtaMaxBytes + 1)), 0);  // sparse: no disk space
  CHTFile f;
  const ImportRun run = ImportInstrumentFile(f, big, CInstrumentFileReader::kKindHta);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.messages, std::vector<std::string>{"文件格式不正确！\ncannot read " + big + ": larger than " +
                                                   std::to_string(kHtaMaxBytes) + " bytes"});
  EXPECT_EQ(f.CompCount(), 0);
}
