// The two settings records: their defaults at the offsets of the files, reads
// of short files, and whole writes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>

#include "DefaultSetInfo.h"
#include "PrintSetInfo.h"
#include "ReboundFixture.h"
#include "text/GbkText.h"

namespace {

// Treats each settings record as the exact image of its file, so a field's place in memory is its
// place on disk. A test lists Expect rows, and CheckFields looks each one up by raw byte offset,
// not by member name, which catches a moved or resized field. The file tests write bytes into
// their own temporary folder, load them and check the returned flag, the cause text and the
// record. The store tests close the circle by comparing the written file with the record's memory.
struct Expect {
  std::size_t offset;
  char type;  // 's' GBK text (given in UTF-8), 'h' int16, 'i' int32, 'f' float
  std::string text;
  double number;
};

// The record is read as plain bytes, so one function serves both record types. The offset is
// printed on a mismatch, since a row has no field name. A new type letter needs its own case here,
// because a row with an unknown letter compares nothing.
template <class Record>
void CheckFields(const Record& r, const std::vector<Expect>& fields) {
  const char* b = reinterpret_cast<const char*>(&r);
  for (const Expect& e : fields) {
    switch (e.type) {
      // The text is read up to its first zero byte, so what lies behind the terminator is not
      // compared, and a field checked here must hold a terminator.
      case 's': EXPECT_EQ(std::string(b + e.offset), plat::G(e.text)) << e.offset; break;
      case 'h': {
        std::int16_t v;
        // Copying the bytes out avoids reading through a cast pointer, which would break the
        // aliasing and alignment rules. The comparison with the double is exact, since a double
        // holds every int16 and int32 value.
        std::memcpy(&v, b + e.offset, 2);
        EXPECT_EQ(v, e.number) << e.offset;
        break;
      }
      case 'i': {
        std::int32_t v;
        std::memcpy(&v, b + e.offset, 4);
        EXPECT_EQ(v, e.number) << e.offset;
        break;
      }
      case 'f': {
        float v;
        std::memcpy(&v, b + e.offset, 4);
        // The expected number is narrowed to float first: 0.95 as a double is not the value a
        // float field holds for 0.95. EXPECT_FLOAT_EQ then allows a few units in the last place.
        EXPECT_FLOAT_EQ(v, static_cast<float>(e.number)) << e.offset;
        break;
      }
    }
  }
}

TEST(DefaultSetInfo, FreshRecordHoldsTheDefaultsAtTheirOffsets) {
  DefaultSetInfo d;
  // Text rows leave the number at 0 and number rows leave the text empty, as CheckFields reads
  // only the one its type letter selects. The offsets also show the room a text has: the date at
  // 820 takes 14 GBK bytes and a terminator, 15 of the 16 bytes before the field at 836.
  CheckFields(d, {{0, 's', "", 0},           {820, 's', "2013年01月01日", 0}, {836, 's', "2013年01月01日", 0},
                  {878, 'h', "", 0},         {882, 's', "全国", 0},           {902, 's', "全国规程", 0},
                  {960, 'f', "", 1.0},       {964, 'h', "", 30},              {966, 'h', "", 0},
                  {968, 's', "新构件", 0},   {1018, 'h', "", 30},             {1020, 's', "2013年01月01日", 0},
                  {1036, 's', "2013年11月01日", 0}, {1156, 'h', "", 1},       {1162, 'h', "", 1},
                  {1164, 'f', "", 0.95},     {1570, 'h', "", 0},              {1574, 'h', "", 0},
                  {1576, 'h', "", 1},        {1586, 'h', "", 1},              {1588, 'f', "", 1.645},
                  {1592, 'h', "", 1},        {1622, 'h', "", 1},              {1624, 'h', "", 0}});
}

TEST(DefaultSetInfo, ShortFileFillsOnlyWhatItHoldsAndMissingFileClearsTheMark) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/rebound.ini";
  std::string bytes(800, '\0');
  // In GBK the text is two characters of 2 bytes and one digit, 5 bytes, so copying 6 takes the
  // terminator along. The eight texts start at 0, 100, up to 700, one for each 100-byte field the
  // 800 bytes cover.
  for (int i = 0; i < 8; ++i) std::memcpy(&bytes[100 * i], plat::G("项目" + std::to_string(i)).c_str(), 6);
  WriteBytes(path, bytes);
  DefaultSetInfo d;
  ASSERT_TRUE(LoadDefaults(path, d));
  EXPECT_EQ(plat::GetFieldUtf8(d.m_ProjectName), "项目0");
  EXPECT_EQ(plat::GetFieldUtf8(d.m_TestUnit), "项目7");
  // This field and the component name (at 968) lie beyond byte 800, so they keep what the
  // constructor gave them.
  EXPECT_EQ(plat::GetFieldUtf8(d.m_ConsignDate), "2013年01月01日");
  EXPECT_EQ(plat::GetFieldUtf8(d.m_CompName), "新构件");

  // Set to a nonzero value first, so that the 0 found below can only come from the failed load.
  d.m_Reserved876 = 5;
  EXPECT_FALSE(LoadDefaults(dir.path().toStdString() + "/none.ini", d));
  EXPECT_EQ(d.m_Reserved876, 0);

  // The path still holds the 800-byte file, so a size of 1672 shows that the store writes the
  // whole record and not just the part once read.
  ASSERT_TRUE(StoreDefaults(path, d));
  const std::string stored = ReadBytes(path);
  ASSERT_EQ(stored.size(), 1672u);
  EXPECT_EQ(0, std::memcmp(stored.data(), &d, sizeof d));
  EXPECT_FALSE(StoreDefaults(dir.path().toStdString() + "/no/such/folder/rebound.ini", d));
}

// A file that is no defaults record is not read, naming the file and the
// cause; in one that is, each value outside its field's range takes the
// field's default and the cause names them, while the rest is taken as read.
TEST(DefaultSetInfo, FilesThatHoldNoDefaultsAreRefusedAndValuesOutOfRangeTakeTheirDefaults) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/rebound.ini";
  const DefaultSetInfo defaults;
  std::string whole(sizeof defaults, '\0');
  std::memcpy(whole.data(), static_cast<const void*>(&defaults), whole.size());
  // The seed is fixed and the standard defines this generator's sequence, so the noise is the same
  // in every run. The expected cause relies on that: these bytes have no zero among the first 100.
  // Another seed could be refused for a different reason.
  std::mt19937 rng(51);
  std::string noise(1024, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  std::string unended = whole;
  // Fills all 100 bytes of the field, leaving no room for a terminator, while the rest of the
  // record stays valid.
  std::memset(unended.data() + offsetof(DefaultSetInfo, m_ProjectName), 'x', 100);
  // Each row should fail for one reason only. The cut row keeps one of the two bytes of an int16,
  // and the last row is one byte over the record's 1672.
  const struct {
    const char* what;
    std::string bytes;
    std::string cause;  // after the file's name
  } refused[] = {
      {"empty", "", ": not a defaults file: 0 bytes hold no default"},
      {"cut inside a number", whole.substr(0, offsetof(DefaultSetInfo, m_StructureType) + 1),
       ": not a defaults file: it ends inside the structure type"},
      {"noise", noise, ": not a defaults file: a project name that does not end within its 100 bytes"},
      {"a text without its end", unended, ": not a defaults file: a project name that does not end within its 100 bytes"},
      {"larger than the record", whole + "x", ": larger than 1672 bytes"},
  };
  for (const auto& c : refused) {
    WriteBytes(path, c.bytes);
    DefaultSetInfo d;
    // A value that is neither the default nor in any of the files, so finding it again after the
    // refusal shows that the record's text was not touched.
    plat::SetFieldUtf8(d.m_CompName, "之前");
    std::string why;
    EXPECT_FALSE(LoadDefaults(path, d, &why)) << c.what;
    EXPECT_EQ(why.substr(why.find(path) + path.size()), c.cause) << c.what;
    EXPECT_EQ(plat::GetFieldUtf8(d.m_CompName), "之前") << c.what;
    EXPECT_EQ(d.m_Reserved876, 0) << c.what;
  }
  // The old text must be gone after the call: the load empties the cause even when it has nothing
  // to report.
  std::string why = "stale";
  DefaultSetInfo none;
  EXPECT_FALSE(LoadDefaults(dir.path().toStdString() + "/none.ini", none, &why));
  EXPECT_EQ(why, "");  // a file not there yet says nothing

  // every number at its largest, every float infinite, a date that is none
  DefaultSetInfo wild = defaults;
  // A valid value among the wild ones; it has to survive the load, which shows that fields are
  // replaced one by one and not the record as a whole.
  plat::SetFieldUtf8(wild.m_CompName, "柱");
  // Well formed but not in the calendar, so a check of the pattern alone would let it through.
  plat::SetFieldUtf8(wild.m_CastDate, "2013年02月30日");
  for (std::int16_t* f : {&wild.m_StructureType, &wild.m_CorrectionMethod, &wild.m_CurveKind, &wild.m_CurveOption,
                          &wild.m_BatchGrade, &wild.m_BatchMode, &wild.m_DesignGrade, &wild.m_Angle, &wild.m_Face,
                          &wild.m_Pumped, &wild.m_Rough, &wild.m_Wet, &wild.m_Valid, &wild.m_OutliersOnly,
                          &wild.m_ExportChoices.m_Separator, &wild.m_ApplyToAll[15]})
    *f = 32767;
  // Has to come after the loop, which sets this field to 32767 too. It covers the low side of a
  // range and a minus sign in the cause.
  wild.m_DesignGrade = -14081;
  for (float* f : {&wild.m_CorrectionFactor, &wild.m_Confidence, &wild.m_BatchK}) *f = INFINITY;
  std::string bytes(sizeof wild, '\0');
  std::memcpy(bytes.data(), static_cast<const void*>(&wild), bytes.size());
  WriteBytes(path, bytes);
  DefaultSetInfo d;
  ASSERT_TRUE(LoadDefaults(path, d, &why));
  // Twenty fields were made wild: sixteen int16, three floats and a date. Eighteen are named here,
  // as the curve option and the batch factor are not checked. The load still returns true, so a
  // caller learns of the replaced values only from this text.
  EXPECT_EQ(why, path + ": values outside their range take their defaults: structure type 32767, "
                        "correction method 32767, curve kind 32767, correction factor inf, batch design grade 32767, "
                        "batch mode 32767, design grade -14081, casting date \"2013年02月30日\", test angle 32767, "
                        "test face 32767, pumped flag 32767, rough-surface flag 32767, wet-surface flag 32767, "
                        "valid flag 32767, confidence inf, outlier choice 32767, text export choice 32767, "
                        "apply-to-all choice 32767");
  // Built up from the defaults because memcmp compares every byte, including those behind a text's
  // terminator. The name is set with the same call as in the wild record so that those bytes agree
  // too.
  DefaultSetInfo expected = defaults;
  plat::SetFieldUtf8(expected.m_CompName, "柱");
  expected.m_CurveOption = 32767;  // kept as read: no one reads it
  expected.m_BatchK = INFINITY;    // never read back
  EXPECT_EQ(std::memcmp(&d, &expected, sizeof d), 0);

  // a record the program wrote is taken whole, without a word
  DefaultSetInfo changed = defaults;
  changed.m_DesignGrade = 45;
  changed.m_CorrectionFactor = 1.2f;
  changed.m_Confidence = 0.8f;
  changed.m_Angle = -90;
  std::memcpy(bytes.data(), static_cast<const void*>(&changed), bytes.size());
  WriteBytes(path, bytes);
  // Both arguments still carry the previous load: the cause its long text, the record an infinite
  // batch factor and a curve option of 32767. The checks below pass only if this load clears the
  // one and overwrites all of the other.
  ASSERT_TRUE(LoadDefaults(path, d, &why));
  EXPECT_EQ(why, "");
  EXPECT_EQ(std::memcmp(&d, &changed, sizeof d), 0);
}

// The default component: the fields a component leaves in the defaults are
// the ones a new component takes from them, and nothing else.
TEST(DefaultSetInfo, TheDefaultComponentGoesBothWays) {
  CompData c;
  plat::SetFieldUtf8(c.m_Name, "三层柱");
  c.m_DesignGrade = 45;
  plat::SetFieldUtf8(c.m_CastDate, "2020年01月02日");
  plat::SetFieldUtf8(c.m_TestDate, "2020年03月04日");
  plat::SetFieldUtf8(c.m_HammerModel, "HT225");
  plat::SetFieldUtf8(c.m_HammerNo, "No.7");
  plat::SetFieldUtf8(c.m_HammerCertNo, "检-1");
  plat::SetFieldUtf8(c.m_Tester, "张工");
  plat::SetFieldUtf8(c.m_TesterCertNo, "证-2");
  c.m_Angle = -45;
  c.m_Face = 2;
  // Zero here and for the valid flag is deliberate: both default to 1 in a fresh record, so a copy
  // that was left out would show.
  c.m_Pumped = 0;
  c.m_Rough = 1;
  c.m_Wet = 1;
  c.m_Valid = 0;
  // The one field set here that must not travel: the defaults have no row for it below, and the
  // new component has to end up with its own initial temperature instead of 31.
  c.m_Temperature = 31;
  DefaultSetInfo d;
  StoreComponentInDefaults(c, d);
  // Checking by offset between the two copies keeps a matching mistake in both directions from
  // cancelling out, for instance two fields swapped on the way in and swapped back on the way out.
  CheckFields(d, {{968, 's', "三层柱", 0},  {1018, 'h', "", 45},      {1020, 's', "2020年01月02日", 0},
                  {1036, 's', "2020年03月04日", 0}, {1052, 's', "HT225", 0}, {1072, 's', "No.7", 0},
                  {1092, 's', "检-1", 0},   {1112, 's', "张工", 0},   {1132, 's', "证-2", 0},
                  {1152, 'h', "", -45},     {1154, 'h', "", 2},       {1156, 'h', "", 0},
                  {1158, 'h', "", 1},       {1160, 'h', "", 1},       {1162, 'h', "", 0}});
  CompData fresh;
  FillComponentFromDefaults(d, fresh);
  EXPECT_EQ(plat::GetFieldUtf8(fresh.m_Name), "三层柱");
  EXPECT_EQ(fresh.m_DesignGrade, 45);
  EXPECT_EQ(plat::GetFieldUtf8(fresh.m_TesterCertNo), "证-2");
  EXPECT_EQ(fresh.m_Angle, -45);
  EXPECT_EQ(fresh.m_Pumped, 0);
  EXPECT_EQ(fresh.m_Valid, 0);
  EXPECT_EQ(fresh.m_Temperature, CompData().m_Temperature);
}

TEST(PrintSetInfo, FreshRecordHoldsTheDefaultsAndShortFilesFillTheirPart) {
  PrintSetInfo p;
  // Some offsets are spelled as sums to show the tables. Item names are 20 bytes each: 0x230 + 17
  // * 20 is 0x384, so the second table starts right after the 17 entries of the first. The last
  // row, 0x5C0 or 1472, covers the final 4 of the file's 1476 bytes.
  CheckFields(p, {{0x000, 'i', "", 5},   {0x010, 'i', "", 8},    {0x014, 'i', "", 3},    {0x018, 'i', "", 15},
                  {0x028, 'i', "", 210}, {0x02C, 'i', "", 297},  {0x030, 's', "宋体", 0}, {0x050, 'i', "", 1},
                  {0x058, 'i', "", 0},   {0x0C0, 'i', "", 1},    {0x0CC, 'i', "", 1},    {0x0DC, 'i', "", 8},
                  {0x0E0, 's', "工程名称：             检测单位：", 0},
                  {0x150, 's', "检测:          审核:          计算:          日期:", 0},
                  {0x230, 's', "工程名称", 0},       {0x230 + 16 * 20, 's', "检验编号", 0},
                  {0x384, 's', "构件名称", 0},       {0x384 + 17 * 20, 's', "率定值", 0},
                  {0x508, 'i', "", 18},  {0x508 + 28, 's', "宋体", 0}, {0x580, 'i', "", 18},
                  {0x5BC, 'i', "", 1},   {0x5C0, 'i', "", 1}});

  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/printset.ini";
  std::string bytes(100, '\0');
  // Only the low byte of each 4-byte number is set and the others stay zero, which reads as 20 to
  // 23 on a little-endian machine. The four margins take the first 16 bytes.
  for (int i = 0; i < 4; ++i) bytes[4 * i] = static_cast<char>(20 + i);
  bytes[0x10] = 6;   // row height
  bytes[0x18] = 12;  // gutter
  WriteBytes(path, bytes);
  PrintSetInfo q;
  ASSERT_TRUE(LoadPrintSet(path, q));
  EXPECT_EQ(q.m_MarginTop, 20);
  EXPECT_EQ(q.m_MarginRight, 23);
  EXPECT_EQ(q.m_RowHeight, 6);  // inside the 100 bytes
  EXPECT_EQ(q.m_Landscape, 0);
  // The page number flag sits at 0xC0, or 192, past the 100 bytes read, so its default of 1 stays.
  EXPECT_EQ(q.m_PrintPageNo, 1);  // beyond them
  EXPECT_EQ(plat::GetFieldUtf8(q.m_ComponentItems[0]), "构件名称");

  // A second fresh record is stored and compared with the first, so the constructor has to give
  // the same bytes each time, including any the fields do not use.
  ASSERT_TRUE(StorePrintSet(path, PrintSetInfo{}));
  const std::string stored = ReadBytes(path);
  ASSERT_EQ(stored.size(), 1476u);
  EXPECT_EQ(0, std::memcmp(stored.data(), &p, sizeof p));
}

// A settings file the print settings sheet cannot have written is not read:
// the record stays as it was and the cause names the file.
TEST(PrintSetInfo, FilesThatHoldNoSettingsAreNotRead) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/printset.ini";
  const PrintSetInfo defaults;
  std::string whole(sizeof defaults, '\0');
  std::memcpy(whole.data(), static_cast<const void*>(&defaults), whole.size());
  std::mt19937 rng(6);
  // Noise of exactly the record's size, so it can be refused only for its content and not for its
  // length.
  std::string noise(sizeof(PrintSetInfo), '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  std::int32_t noiseTop = 0;
  // The cause quotes the number found, and here that is whatever the first four noise bytes make.
  // It is taken from the noise instead of written out, so it follows a change of seed.
  std::memcpy(&noiseTop, noise.data(), sizeof noiseTop);
  // Returns a changed copy and leaves the valid image alone, so each case built with it differs
  // from an acceptable file in a single number.
  auto with = [&](std::size_t offset, std::int32_t value) {
    std::string b = whole;
    std::memcpy(b.data() + offset, &value, sizeof value);
    return b;
  };
  std::string unended = whole;
  std::memset(unended.data() + offsetof(PrintSetInfo, m_HeaderText), 'x', 100);
  // A file needs at least one whole 4-byte number, so one byte counts as no setting. The cut at
  // 0xC0 + 2 leaves half of a number. For a font, the cause names the font and the offending value
  // but not the member of the font that holds it.
  const struct {
    const char* what;
    std::string bytes;
    std::string cause;
  } cases[] = {
      {"empty", "", "0 bytes hold no setting"},
      {"one byte", "\x05", "1 bytes hold no setting"},
      {"cut inside a number", whole.substr(0, 0xC0 + 2), "the file ends inside the page numbers"},
      {"noise", noise, "a top margin of " + std::to_string(noiseTop)},
      {"row height 0", with(offsetof(PrintSetInfo, m_RowHeight), 0), "a row height of 0"},
      {"margin 51", with(offsetof(PrintSetInfo, m_MarginLeft), 51), "a left margin of 51"},
      {"paper kind 3", with(offsetof(PrintSetInfo, m_PaperKind), 3), "a paper of 3"},
      {"page number format 6", with(offsetof(PrintSetInfo, m_PageNoFormat), 6), "a page number format of 6"},
      {"check box 2", with(offsetof(PrintSetInfo, m_PrintEstimate), 2), "a result block of 2"},
      {"font weight 5000", with(offsetof(PrintSetInfo, m_BodyFont) + offsetof(FontRecord, m_Weight), 5000),
       "a table data font of 5000"},
      {"header text without its end", unended, "a header text that does not end within its 100 bytes"},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    PrintSetInfo record;
    // Differs from the default of 5, so both a load that writes into the record and one that
    // resets it would show. The row height below is left at its default of 8 as a second witness.
    record.m_MarginTop = 7;
    std::string why;
    EXPECT_FALSE(LoadPrintSet(path, record, &why)) << c.what;
    EXPECT_EQ(why, path + ": not a print settings file: " + c.cause) << c.what;
    EXPECT_EQ(record.m_MarginTop, 7) << c.what;
    EXPECT_EQ(record.m_RowHeight, 8) << c.what;
  }
  // what the sheet writes is read, whole or cut between numbers
  for (const std::string& bytes : {whole, whole.substr(0, 0xC0), with(offsetof(PrintSetInfo, m_PaperWidth), -3)}) {
    // The cut file has 192 bytes and ends exactly between two numbers, unlike the refused one of
    // 194. The paper width of -3 shows that this field has no lower limit at zero.
    WriteBytes(path, bytes);
    PrintSetInfo record;
    EXPECT_TRUE(LoadPrintSet(path, record)) << bytes.size();
  }
  std::string why;
  PrintSetInfo record;
  // Unlike LoadDefaults, which leaves the cause empty for a missing file, this load reports it.
  // The system's own error text is looked up because its wording depends on the platform.
  EXPECT_FALSE(LoadPrintSet(dir.path().toStdString() + "/none.ini", record, &why));
  EXPECT_EQ(why, "cannot open " + dir.path().toStdString() + "/none.ini: " + std::strerror(ENOENT));
}

}  // namespace
