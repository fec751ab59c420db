// The thickness (*.QTW) and corrosion (*.XS) data files, byte for byte.
#include <cstring>
#include <gtest/gtest.h>

#include "HTFile.h"  // DataFormatError
#include "ThicknessFile.h"
#include "XsFile.h"
#include "text/GbkText.h"

using plat::G;

namespace {

// Serializes into memory, so a test can check sizes and offsets and compare whole files, whichever
// of the two file classes it is given.
template <class File> std::string Bytes(const File& f) {
  plat::ArchiveWriter w;
  f.Serialize(w);
  return w.Bytes();
}

// Copied with memcpy because fields need not be aligned: 1332 + 6 = 1338, read below as 32 bits,
// is no multiple of 4.
std::int16_t I16At(const std::string& b, std::size_t at) {
  std::int16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

std::int32_t I32At(const std::string& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

}  // namespace

TEST(ThicknessFile, LayoutAndDefaults) {
  CQtFile f;
  const std::string empty = Bytes(f);
  ASSERT_EQ(empty.size(), 1408u);
  EXPECT_EQ(empty.substr(0, 13), std::string("QMTTHICK1.00\0", 13));
  // The date text takes 14 bytes in GBK (six digits and three two-byte characters, with 01 twice),
  // so two NULs fill the 16.
  const std::string date = G("2005年01月01日") + std::string(2, '\0');  // the whole field
  EXPECT_EQ(empty.substr(1084, 16), date);
  EXPECT_EQ(empty.substr(1220, 9), std::string("QMT-W591\0", 9));
  // Ten pairs of 16-bit values, 4 bytes apart, fill 1322 to 1361; the next field starts at 1362.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(I16At(empty, 1322 + 4 * i), -5);
    EXPECT_EQ(I16At(empty, 1324 + 4 * i), i < 4 ? 8 : 5);
  }
  EXPECT_EQ(I16At(empty, 1362), 350);
  EXPECT_EQ(I16At(empty, 1364), 50);

  // The counts are set by hand and must match what the vectors hold, or Serialize throws, as the
  // end of this test shows.
  f.m_Header.m_UnitCount = f.m_Header.m_UnitTotal = 1;
  CQtUnitInfo u;
  plat::SetField(u.m_Name, "U1");
  u.m_TestCount = 3;
  u.m_Tests.resize(3);
  u.m_Tests[2].m_Value = 201.5f;
  f.m_Units.push_back(u);
  const std::string one = Bytes(f);
  // One unit adds 122 bytes plus 6 for each of its 3 tests; the last test's value therefore starts
  // 12 bytes into the tests.
  ASSERT_EQ(one.size(), 1408u + 122 + 18);
  EXPECT_EQ(I16At(one, 1408 + 68), 1);   // m_Value3
  EXPECT_EQ(I16At(one, 1408 + 70), 40);  // m_Value4
  EXPECT_EQ(one.substr(1408 + 72, 16), date);
  EXPECT_EQ(one.substr(1408 + 88, 16), date);
  float v;
  std::memcpy(&v, one.data() + 1408 + 122 + 12, 4);
  EXPECT_EQ(v, 201.5f);

  CQtFile back;
  plat::ArchiveReader r(one.data(), one.size());
  back.Serialize(r);
  EXPECT_EQ(Bytes(back), one);
  // a file shorter than its counts
  plat::ArchiveReader shortFile(one.data(), one.size() - 1);
  EXPECT_THROW(back.Serialize(shortFile), DataFormatError);
  // counts beyond what is held are refused before anything is written
  f.m_Units[0].m_TestCount = 4;
  plat::ArchiveWriter w;
  EXPECT_THROW(f.Serialize(w), plat::ArchiveError);
  EXPECT_EQ(w.Written(), 0u);
  // Put back to 3, so that the unit count, 2 against the one unit held, is the only mismatch left.
  f.m_Units[0].m_TestCount = 3;
  f.m_Header.m_UnitCount = 2;
  EXPECT_THROW(f.Serialize(w), plat::ArchiveError);
  EXPECT_EQ(w.Written(), 0u);
}

TEST(CorrosionFile, LayoutAndDefaults) {
  CXSFile f;
  const std::string empty = Bytes(f);
  ASSERT_EQ(empty.size(), 1332u);
  EXPECT_EQ(empty[0], '\0');
  EXPECT_EQ(empty.substr(1084, 16), G("2005年01月01日") + std::string(2, '\0'));
  f.m_Header.m_UnitCount = f.m_Header.m_UnitTotal = 1;
  f.m_Header.m_Int2 = -200;
  f.m_Units.resize(1);
  // Index 233 is the last of the 234 points, so its value must be the last four bytes of the unit.
  f.m_Units[0].m_Points[233].m_Value = -7;
  const std::string one = Bytes(f);
  ASSERT_EQ(one.size(), 1332u + 3782);
  EXPECT_EQ(I32At(one, 1324), -200);
  EXPECT_EQ(I32At(one, 1332 + 6), 234);  // m_PointCount
  EXPECT_EQ(I32At(one, 1332 + 10), 10);  // m_StepX
  EXPECT_EQ(I32At(one, 1332 + 3782 - 4), -7);
  CXSFile back;
  plat::ArchiveReader r(one.data(), one.size());
  back.Serialize(r);
  EXPECT_EQ(Bytes(back), one);
  plat::ArchiveReader shortFile(one.data(), one.size() - 1);
  EXPECT_THROW(back.Serialize(shortFile), DataFormatError);
}
