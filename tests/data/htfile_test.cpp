// Reading and writing rebound data files of all four versions, byte for byte.
#include <cmath>
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

using plat::G;

namespace {
// Adds up the sizes of the fields a Visit method hands over. Fields arrive by reference, so a char
// array counts in full instead of shrinking to a pointer.
struct Counter {
  size_t n = 0;
  template <class T> void operator()(const char*, const T& f) { n += sizeof f; }
};
}  // namespace

// Pins the size of every record that later offsets are built on. The header and extension together
// take 1116 + 320 = 1436 bytes, which is where the first component starts in a version 3 file
// without data blocks.
TEST(HTFileLayout, RecordSizesMatchTheFileLayout) {
  CHTFile f;
  Counter h, e, p, b, a;
  f.m_Header.VisitHeader(h);
  f.m_Header.VisitExtension(e);
  CompData c;
  c.VisitPrefix(p);
  c.VisitBody(b);
  c.m_Areas[0].VisitFields(a);
  EXPECT_EQ(h.n, 1116u);
  EXPECT_EQ(e.n, 320u);
  EXPECT_EQ(p.n, 279u);
  EXPECT_EQ(b.n, 374u);
  EXPECT_EQ(a.n, 80u);
}

// Stores a new object as version 3 and reads the defaults at fixed offsets, so a field that moves
// or changes its default shows up here even if reading and writing still agree with each other.
TEST(HTFileLayout, NewObjectDefaultsAtTheirOffsets) {
  CHTFile f;
  f.m_Header.m_CompCount = 1;
  f.m_Components.emplace_back();
  RawBytes bytes;
  bytes.b = StoreBytes(f, 3);
  // The sum is 2169 bytes. It is asserted rather than expected because the reads below index into
  // the buffer up to offset 2125.
  ASSERT_EQ(bytes.b.size(), 1116u + 320 + 279 + 374 + 80);
  // The explicit length keeps the closing NUL in the comparison. Without it the literal would end
  // at the first NUL.
  EXPECT_EQ(bytes.b.substr(0, 11), std::string("H47607V1.0\0", 11));
  // In GBK each of the three Chinese characters takes two bytes, so eight digits and three
  // characters make 14.
  EXPECT_EQ(bytes.b.substr(848, 14), G("2003年01月01日"));
  EXPECT_EQ(bytes.b.substr(884, 8), std::string("Rep:001\0", 8));
  EXPECT_EQ(bytes.b.substr(958, 4), G("全国"));
  EXPECT_FLOAT_EQ(bytes.GetF32(978), 0.0389f);
  EXPECT_FLOAT_EQ(bytes.GetF32(986), -0.0363f);
  EXPECT_EQ(bytes.GetI16(994), 30);
  EXPECT_EQ(bytes.b.substr(996, 8), G("全国规程"));
  EXPECT_FLOAT_EQ(bytes.GetF32(1022), 0.95f);
  EXPECT_FLOAT_EQ(bytes.GetF32(1100), 1.645f);
  EXPECT_EQ(bytes.GetI16(1338), 100);
  EXPECT_EQ(bytes.GetI16(1340), 600);
  // These come to 1436, 1715 and 2089. Moving one record's start moves all that follow.
  const size_t prefix = 1436, body = prefix + 279, area = body + 374;
  EXPECT_EQ(bytes.b[prefix + 5], 16);
  // The 240 bytes from offset 39 run exactly to the end of the 279-byte prefix.
  EXPECT_EQ(bytes.b.substr(prefix + 39, 240), std::string(240, '\xFF'));
  EXPECT_EQ(bytes.b.substr(body + 2, 6), G("新构件"));
  EXPECT_EQ(bytes.GetI16(body + 236), 1);
  EXPECT_EQ(bytes.GetI16(body + 242), 1);  // pumped
  EXPECT_EQ(bytes.GetI16(body + 250), 1);  // valid
  EXPECT_EQ(bytes.GetI16(body + 254), 25);
  EXPECT_EQ(bytes.GetI16(body + 256), 80);
  EXPECT_FLOAT_EQ(bytes.GetF32(area + 32), -1.0f);
}

// Loading and storing at the same version must lose nothing, so the whole file is compared and not
// single fields.
TEST(HTFileVersions, EveryVersionRoundTripsByteForByte) {
  for (int v = 1; v <= 3; ++v) {
    SCOPED_TRACE(v);
    const std::string raw = RawFile(v, 3, 4);
    CHTFile f;
    LoadBytes(f, raw);
    EXPECT_EQ(f.m_Header.m_CompCount, 3);
    EXPECT_EQ(StoreBytes(f, v), raw);
  }
}

// Files without an extension or prefix get both when stored as version 3, filled with defaults.
TEST(HTFileVersions, OlderFilesStoredAsVersion3GainExtensionAndPrefix) {
  for (int from = 0; from <= 1; ++from) {
    SCOPED_TRACE(from);
    CHTFile f;
    LoadBytes(f, RawFile(from, 2, 3));
    const std::string v3 = StoreBytes(f, 3);
    // Each component was built with three test areas and is stored with six area records, the
    // current ones and the originals: 1436 + 2 * 1133 = 3702 bytes.
    EXPECT_EQ(v3.size(), 1116u + 320 + 2 * (279 + 374 + 6 * 80));
    EXPECT_EQ(v3.substr(0, 11), std::string("H47607V1.0\0", 11));
    // Offset 5 of the prefix holds the same 16 that a new component gets, since the older file had
    // no value for it.
    EXPECT_EQ(v3[1436 + 5], 16);
    EXPECT_EQ(f.m_Components[0].m_VersionCode, 3);  // storing changes the version code
    CHTFile back;
    LoadBytes(back, v3);
    // A second pass changes nothing more: once converted, the file is stable.
    EXPECT_EQ(StoreBytes(back, 3), v3);
    EXPECT_EQ(plat::GetField(back.m_Components[1].m_Name), G("构件1"));
  }
}

// Storing as version 1 has to leave out what that version has no place for, even when the object
// holds it.
TEST(HTFileVersions, Version1DropsExtensionAndDataBlocks) {
  CHTFile f;
  LoadBytes(f, RawFile(3, 2, 3));
  // The flag and a block are both set so that there is really something to drop. The size below
  // would be larger if either the extension or the block were written.
  f.m_Header.m_HasDataBlocks = 1;
  f.m_Header.m_DataBlocks = {std::string("a.HT\0", 5)};
  const std::string v1 = StoreBytes(f, 1);
  EXPECT_EQ(v1.size(), 1116u + 2 * (374 + 6 * 80));
  CHTFile back;
  LoadBytes(back, v1);
  EXPECT_TRUE(back.m_Header.m_DataBlocks.empty());
  EXPECT_EQ(plat::GetField(back.m_Header.m_CompKindName), "");
  EXPECT_EQ(back.m_Header.m_BatchMinArea, 0);
}

TEST(HTFileVersions, DataBlocksAreKeptAsRead) {
  RawBytes f = RawHeader(kVersionTexts[2], 1);
  f.Append(RawExtension(1));
  // Thirteen bytes: the block count, then a length of 3 with its three bytes, then a length of 0
  // with none. The second length therefore sits at 2 + 4 + 3 = 9.
  RawBytes blocks(2 + 4 + 3 + 4 + 0);
  blocks.I16(0, 2).I32(2, 3);
  blocks.b[6] = 'x';
  // A NUL inside the block shows that the stored length decides where it ends, not a terminator.
  blocks.b[7] = '\0';
  blocks.b[8] = 'y';
  blocks.I32(9, 0);
  f.Append(blocks);
  // Two area records follow the body although it announces one area: the current one and its
  // original.
  f.Append(RawBody("c", 1)).Append(RawArea(30)).Append(RawArea(30));
  CHTFile file;
  LoadBytes(file, f.b);
  ASSERT_EQ(file.m_Header.m_DataBlocks.size(), 2u);
  EXPECT_EQ(file.m_Header.m_DataBlocks[0], std::string("x\0y", 3));
  EXPECT_EQ(StoreBytes(file, 2), f.b);
  // a header copy carries the blocks
  CommonInfo copy = file.m_Header;
  EXPECT_EQ(copy.m_DataBlocks, file.m_Header.m_DataBlocks);

  // with the flag set and no block, only the count follows
  RawBytes empty = RawHeader(kVersionTexts[3], 0);
  empty.Append(RawExtension(1));
  empty.b += std::string(2, '\0');
  CHTFile e;
  LoadBytes(e, empty.b);
  EXPECT_EQ(StoreBytes(e, 3), empty.b);
}

TEST(HTFileRules, HeaderRulesOnReading) {
  // version 0 fixes the fields it does not hold; an unknown text keeps them
  for (const char* version : {"HT2003V1.0", "SOMETHING"}) {
    SCOPED_TRACE(version);
    RawBytes f = RawHeader(version, 1);
    // Offsets 1022, 1018 and 1016 hold the confidence, the correction amount and its test flag.
    // The values differ from the defaults, so it shows whether the reader kept or replaced them.
    // The 0.0 at 1100 is too small a k and becomes 1.645 for both texts.
    f.F32(1022, 0.5f).F32(1018, 3.0f).I16(1016, 2).F32(1100, 0.0f).F32(1096, 7.0f);
    f.Append(RawBody("c", 1)).Append(RawArea(30, 2.0f, 33.0f)).Append(RawArea(30, 2.0f, 33.0f));
    CHTFile file;
    LoadBytes(file, f.b);
    const bool v0 = std::string(version) == "HT2003V1.0";
    EXPECT_FLOAT_EQ(file.m_Header.m_Confidence, v0 ? 0.95f : 0.5f);
    EXPECT_FLOAT_EQ(file.m_Header.m_CorrectionAmount, v0 ? 0.0f : 3.0f);
    EXPECT_EQ(file.m_Header.m_CorrectionTestFlag, v0 ? 0 : 2);
    EXPECT_FLOAT_EQ(file.m_Header.m_BatchK, 1.645f);
    EXPECT_EQ(file.m_Header.m_BatchMinArea, 0);
    EXPECT_EQ(file.m_Components[0].m_Areas[0].m_CoreStrength, 0);  // version code 0 either way
  }
  // a k that is not at least 0.0001 (the float nearest 0.0001 lies below it, NaN too) reads 1.645
  const std::pair<float, float> ks[] = {{1.0f, 1.0f}, {0.0002f, 0.0002f}, {0.0001f, 1.645f}, {-2.0f, 1.645f},
                                        {NAN, 1.645f}};
  for (const auto& [stored, expected] : ks) {
    RawBytes k = RawHeader(kVersionTexts[1], 0);
    k.F32(1100, stored);
    CHTFile file;
    LoadBytes(file, k.b);
    // Exact equality is right here because the value is either passed through unchanged or
    // replaced by the constant.
    EXPECT_EQ(file.m_Header.m_BatchK, expected) << stored;
  }
}

// A depth over the limit reads as -1, meaning no value, and is not cut down to the limit. Version
// 3 accepts 30 mm with the same curve for which version 1 refuses 7.5 mm. In older versions the
// curve name decides: 7.5 passes for two of the curves, and 8.5 fails for one of them.
TEST(HTFileRules, CarbonationLimitsByVersionAndCurve) {
  struct Case {
    int version;
    const char* curve;
    float depth;
    float expected;
  } cases[] = {
      {3, "全国规程", 25.0f, 25.0f}, {2, "全国规程", 25.0f, -1},   {2, "贵州规程", 10.0f, 10.0f},
      {3, "全国规程", 30.0f, 30.0f}, {3, "全国规程", 31.0f, -1},   {1, "全国规程", 7.5f, -1},
      {1, "贵州规程", 7.5f, 7.5f},   {1, "浙江碎石", 7.5f, 7.5f},  {1, "浙江碎石", 8.5f, -1},
      {3, "贵州规程", 7.5f, 7.5f},   {1, "全国规程", 6.0f, 6.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.curve << " " << c.depth);
    RawBytes f = RawHeader(kVersionTexts[c.version], 1, G(c.curve));
    // The extension comes with version 2, the component prefix only with version 3. The parts must
    // be appended in file order.
    if (c.version >= 2) f.Append(RawExtension());
    if (c.version == 3) f.Append(RawPrefix());
    f.Append(RawBody("c", 1)).Append(RawArea(30, c.depth)).Append(RawArea(30, c.depth));
    CHTFile file;
    LoadBytes(file, f.b);
    EXPECT_FLOAT_EQ(file.m_Components[0].m_Areas[0].m_Carbonation, c.expected);
    // The originals go through the same limit as the current areas.
    EXPECT_FLOAT_EQ(file.m_Components[0].m_OrigAreas[0].m_Carbonation, c.expected);
  }
}

TEST(HTFileRules, ComponentClampsAndBuiltOriginals) {
  const std::string name = G("一二三四五六七八九十甲乙");  // 12 characters, 24 bytes
  RawBytes body = RawBody(name, 2, 2);
  // Temperature 120 and humidity -101 are out of range and become 25 and 50. The humidity fallback
  // is not the 80 a new component starts with.
  body.I16(254, 120).I16(256, -101).Text(70, G("2011年02月30日"));
  RawBytes f = RawHeader(kVersionTexts[1], 1);
  // Only the two current areas are in the file, so the originals have to be built from them while
  // loading.
  f.Append(body).Append(RawArea(30, 1.0f)).Append(RawArea(31, 2.0f));
  CHTFile file;
  LoadBytes(file, f.b);
  const CompData& c = file.m_Components[0];
  EXPECT_EQ(c.m_Temperature, 25);
  EXPECT_EQ(c.m_Humidity, 50);
  EXPECT_EQ(c.m_HasOriginal, 1);
  EXPECT_EQ(c.m_OrigAreaCount, 2);
  ASSERT_EQ(c.m_OrigAreas.size(), 2u);
  EXPECT_EQ(c.m_OrigAreas[1].m_Readings[0], 31);
  EXPECT_EQ(plat::GetField(c.m_TestDate), TodayDateText());  // 30 February is repaired
  EXPECT_EQ(plat::GetField(c.m_OrigTestDate), TodayDateText());
  EXPECT_EQ(plat::GetField(c.m_Code), name.substr(0, 8));  // four characters, not half of the fifth
  // and storing writes the originals
  EXPECT_EQ(StoreBytes(file, 1).size(), 1116u + 374 + 4 * 80);
}

// A year before the window and a month 13 both become today's date, while the valid calculation
// date from the fixture stays as it is.
TEST(HTFileRules, DatesOutsideTheWindowAreRepaired) {
  RawBytes f = RawHeader(kVersionTexts[1], 1);
  f.Text(848, G("1999年05月06日"));
  RawBytes body = RawBody("c", 1);
  body.Text(54, G("2010年13月01日"));
  f.Append(body).Append(RawArea(30)).Append(RawArea(30));
  CHTFile file;
  LoadBytes(file, f.b);
  EXPECT_EQ(plat::GetField(file.m_Header.m_ConsignDate), TodayDateText());
  EXPECT_EQ(plat::GetField(file.m_Header.m_CalcDate), G("2011年07月08日"));
  EXPECT_EQ(plat::GetField(file.m_Components[0].m_CastDate), TodayDateText());
}

TEST(HTFileErrors, ImpossibleFilesAreRefusedAndChangeNothing) {
  const std::string good = RawFile(3, 2, 3);
  std::vector<std::pair<const char*, std::string>> bad;
  bad.emplace_back("empty", "");
  bad.emplace_back("truncated header", good.substr(0, 500));
  bad.emplace_back("truncated area", good.substr(0, good.size() - 1));
  std::string negative = good;
  // Bytes 20 and 21 hold the component count as a signed little-endian number, so FF FF is -1.
  negative[20] = '\xFF';
  negative[21] = '\xFF';
  bad.emplace_back("negative component count", negative);
  std::string many = good;
  many[20] = '\x00';
  // 00 70 reads as 0x7000, 28672 components in a file that holds two.
  many[21] = '\x70';
  bad.emplace_back("component count beyond the data", many);
  std::string areas = good;
  areas[1436 + 279 + 236] = '\x00';
  // The area count is at offset 236 of the first body. 00 40 reads as 0x4000, 16384 areas.
  areas[1436 + 279 + 237] = '\x40';
  bad.emplace_back("area count beyond the data", areas);
  RawBytes blockLen = RawHeader(kVersionTexts[2], 0);
  blockLen.Append(RawExtension(1));
  RawBytes count(6);
  // One block of 1000 bytes is announced and the file ends right after its length.
  count.I16(0, 1).I32(2, 1000);
  blockLen.Append(count);
  bad.emplace_back("data block longer than the file", blockLen.b);

  for (const auto& [what, bytes] : bad) {
    SCOPED_TRACE(what);
    CHTFile f;
    // The target holds a valid project first, because a failed load must leave the old content
    // whole and not a half-read mixture.
    LoadBytes(f, RawFile(1, 1, 1));
    const std::string before = StoreBytes(f, 1);
    try {
      LoadBytes(f, bytes);
      ADD_FAILURE() << "accepted";
    } catch (const DataFormatError& e) {
      // The text is part of the contract, which is why the exception is caught here. An exception
      // of another type leaves the test body and fails it.
      EXPECT_STREQ(e.what(), "文件格式不正确！");
    }
    EXPECT_EQ(StoreBytes(f, 1), before);
  }
}

TEST(HTFileErrors, EmptyProjectAndReuse) {
  CHTFile f;
  LoadBytes(f, RawFile(3, 2, 2));
  // The second file has no components, blocks or extension. Whatever the first load left in the
  // object must be gone, or old data would leak into the next project.
  LoadBytes(f, RawHeader(kVersionTexts[1], 0).b);
  EXPECT_TRUE(f.m_Components.empty());
  EXPECT_TRUE(f.m_Header.m_DataBlocks.empty());
  EXPECT_EQ(plat::GetField(f.m_Header.m_CompKindName), "");
  EXPECT_EQ(StoreBytes(f, 2).size(), 1116u + 320);
}

TEST(HTFileFiles, LoadAndStoreByPath) {
  const std::string path = TempFolder() + "/p.HTD";
  CHTFile f;
  LoadBytes(f, RawFile(2, 1, 2));
  // Store takes no version argument, so the version to write has to be set on the object first.
  f.m_WriteVersion = 2;
  f.Store(path);
  CHTFile g;
  g.Load(path);
  EXPECT_EQ(StoreBytes(g, 2), RawFile(2, 1, 2));
  EXPECT_THROW(g.Load(TempFolder() + "/missing.HTD"), plat::ArchiveError);
}

TEST(HTFileFiles, FilesLargerThanTheReadBufferRoundTripByteForByte) {
  // Records of 80, 374 and 653 bytes fall across the reader's 64 KB fills;
  // a file cut inside a record past the first fill is refused whole.
  for (int version = 1; version <= 3; ++version) {
    const std::string raw = RawFile(version, 120, 7);
    // The files run from 180396 to 214196 bytes, so each needs at least two refills of the
    // reader's buffer. The assertion keeps the test meaningful if the fixture ever shrinks.
    ASSERT_GT(raw.size(), 2u * 65536) << version;
    const std::string path = TempFolder() + "/big" + std::to_string(version) + ".HTD";
    plat::WriteFileSafely(path, raw);
    CHTFile f;
    f.Load(path);
    ASSERT_EQ(f.m_Components.size(), 120u) << version;
    EXPECT_EQ(StoreBytes(f, version), raw) << version;
    f.m_WriteVersion = version;
    f.Store(path);
    EXPECT_EQ(plat::ReadFileBytes(path), raw) << version;

    // Dropping 41 bytes leaves 39 of the last 80-byte area, so the cut lies inside a record.
    plat::WriteFileSafely(path, raw.substr(0, raw.size() - 41));
    EXPECT_THROW(f.Load(path), DataFormatError) << version;
    // f still holds the project loaded before, although most of the cut file could be read.
    EXPECT_EQ(StoreBytes(f, version), raw) << version;
  }
}
