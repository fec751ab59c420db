// The curve text: its bytes as written, what reading it makes (byte for byte
// as a curve file), and the texts that are refused with the curve unchanged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "CurveBytes.h"
#include "CurveParams.h"
#include "CurveText.h"
#include "TableEdit.h"
#include "archive/SafeFile.h"

namespace {

using plat::G;

std::string Stored(const CRebCurve& c) {
  plat::ArchiveWriter w;
  c.Serialize(w);
  return w.Bytes();
}

// A small curve: 3 strength columns of 2 rows, a one-row angle table, an
// empty face table and a pumping table of 2 rows.
CRebCurve SmallCurve() {
  CRebCurve c;
  plat::SetField(c.m_Name, G("江苏专用"));
  plat::SetField(c.m_Region, G("江苏"));
  c.m_UseFormula = 1;
  c.m_A = 2;
  auto fill = [](CRebTable& t, int index, int cols, int rows, float first, float step) {
    t.m_Cols = cols;
    t.m_Rows = rows;
    t.m_First = first;
    t.m_Step = step;
    t.m_Last = first + step * static_cast<float>(rows > 0 ? rows - 1 : 0);
    SetHeader(t, DefaultHeader(index));
    BuildRows(t);
    for (int r = 0; r < rows; ++r)
      for (int col = 1; col < cols; ++col) t.Row(r)[col] = 10.0f * static_cast<float>(r) + 0.25f * static_cast<float>(col);
  };
  fill(c.m_Strength, 0, 3, 2, 20.0f, 0.2f);
  fill(c.m_Angle, 1, 4, 1, 20.0f, 1.0f);
  fill(c.m_Face, 2, 4, 0, 20.0f, 1.0f);
  fill(c.m_Pumping, 3, 2, 2, 20.0f, 5.0f);
  c.m_Pumping.Row(1)[1] = -3.45f;
  return c;
}

TEST(CurveText, WrittenBytes) {
  plat::TextFileWriter out;
  WriteText(SmallCurve(), out);
  const std::string want = G("江苏专用  江苏") + "\r\n" +
                           "3 2 20.0 20.2\r\n"
                           "20.0\t0.2\t0.5\t\r\n"
                           "20.2\t10.2\t10.5\t\r\n"
                           "4 1 20.0 20.0\r\n"
                           "20.0\t0.2\t0.5\t0.8\t\r\n"
                           "4 0 20.0 20.0\r\n"
                           "2 2 20.0 25.0\r\n"
                           "20.0\t0.2\t\r\n"
                           "25.0\t-3.5\t\r\n";
  EXPECT_EQ(out.Bytes(), want);
}

TEST(CurveText, ReadBackAsARegulationCurve) {
  const CRebCurve small = SmallCurve();
  plat::TextFileWriter out;
  WriteText(small, out);
  CRebCurve c;
  c.m_A = 7;
  plat::SetField(c.m_Text, "kept");
  ReadCurveText(out.Bytes(), c);

  using namespace curvebytes;
  Curve want;
  want.name = "江苏专用";
  want.region = "江苏";
  want.regulation = 1;
  want.tables[0] = {3, 20.0f, 20.2f, Carbonation(3), {{20.0f, 0.2f, 0.5f}, {20.2f, 10.2f, 10.5f}}};
  want.tables[1] = {4, 20.0f, 20.0f, Angles(), {{20.0f, 0.2f, 0.5f, 0.8f}}};
  want.tables[1].header.resize(4);
  want.tables[2] = {4, 20.0f, 20.0f, Faces(), {}};
  want.tables[3] = {2, 20.0f, 25.0f, Carbonation(2), {{20.0f, 0.2f}, {25.0f, -3.5f}}};
  std::string bytes = FileBytes(want);
  bytes.replace(60, 4, "kept");  // the 50-byte text stays as it was
  EXPECT_EQ(Stored(c), bytes);
  EXPECT_NEAR(c.m_Strength.m_Step, 0.2f, 1e-5);
  EXPECT_EQ(c.m_Angle.m_Step, 0.0f);  // one row: step 0
  EXPECT_EQ(c.m_Face.m_Step, 0.0f);
  EXPECT_EQ(c.m_Pumping.m_Step, 5.0f);
}

TEST(CurveText, TokensWhereverTheLinesBreak) {
  const std::string text = G("全国规程 全国") +
                           "\n14 2 20 20.2\n"
                           "20 1 2 3 4 5 6 7 8 9 10 11 12 13\n20.2 1 2 3 4 5\n6 7 8 9 10 11 12 13"
                           "   10 0 0 0 \t 4 0 1 +2\r\n0 0\n0 0 ";
  CRebCurve c;
  ReadCurveText(text, c);
  EXPECT_EQ(c.m_Strength.m_Rows, 2);
  EXPECT_EQ(c.m_Strength.Row(1)[13], 13.0f);
  ASSERT_EQ(c.m_Strength.m_Keys.size(), 14u);
  EXPECT_EQ(c.m_Strength.m_Keys[13], 6.0f);  // 14 columns: carbonation 0.0 to 6.0
  EXPECT_EQ(c.m_Angle.m_Rows, 0);
  EXPECT_EQ(c.m_Face.m_Last, 2.0f);
  EXPECT_EQ(c.m_Pumping.m_Cols, 0);
  EXPECT_EQ(c.m_Regulation, 1);
}

TEST(CurveText, RefusedTextsLeaveTheCurve) {
  const std::string head = "a  b\n";
  const std::string rest = "0 0 0 0\n0 0 0 0\n0 0 0 0\n";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"name only", "a"},
      {"21 columns", head + "21 0 0 0\n" + rest},
      {"negative columns", head + "-1 0 0 0\n" + rest},
      {"negative rows", head + "2 -1 0 0\n" + rest},
      {"rows without columns", head + "0 1 0 0\n" + rest},
      {"a count that is no whole number", head + "2.0 0 0 0\n" + rest},
      {"a value that is no number", head + "2 1 20 20\n20 abc\n" + rest},
      {"a value that is not finite", head + "2 1 20 20\n20 nan\n" + rest},
      {"a value past float", head + "2 1 20 20\n20 1e39\n" + rest},
      {"rows out of order", head + "2 2 20 21\n21 1\n20 1\n" + rest},
      {"the text ends in the rows", head + "2 3 20 22\n20 1\n21 1\n" + rest},
      {"more rows than announced", head + "2 1 20 20\n20 1\n21 1\n" + rest},
      {"a token of 20 bytes", "abcdefghijklmnopqrst  b\n" + rest + "0 0 0 0\n"},
      {"a value of 20 bytes", head + "2 1 20 20\n20 1.000000000000000000\n" + rest},
      {"a huge row count", head + "20 2000000000 20 20\n" + rest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRebCurve curve;
    MakeNewCurve(curve, NewCurveParams());
    curve.m_Strength.Row(2)[3] = 4.5f;
    const std::string before = Stored(curve);
    try {
      ReadCurveText(c.text, curve);
      ADD_FAILURE() << "read";
    } catch (const CurveFormatError& e) {
      EXPECT_STREQ(e.what(), "文件格式不正确！");
      EXPECT_FALSE(e.Detail().empty());
    }
    EXPECT_EQ(Stored(curve), before);
  }
  // 19 bytes are still a token
  CRebCurve curve;
  EXPECT_NO_THROW(ReadCurveText("abcdefghijklmnopqrs  b\n" + rest + "0 0 0 0\n", curve));
  EXPECT_EQ(plat::GetField(curve.m_Name), "abcdefghijklmnopqrs");
}

// A curve text holds only what the tables' cells take: a value that a cell
// refuses (out of its table's range, more than one decimal, an exponent) or
// a row key of more than one decimal refuses the whole text; -0 is read as 0,
// so that it is written back as 0.0.
TEST(CurveText, ValuesTheCellsRefuseRefuseTheText) {
  const std::string empty = "0 0 0 0\n";
  // One value at the given table (0 strength ... 3 pumping), keyed 20.
  auto text = [&](int table, const std::string& key, const std::string& value) {
    std::string t = "a  b\n";
    for (int i = 0; i < 4; ++i) t += i == table ? "2 1 20 20\n" + key + " " + value + "\n" : empty;
    return t;
  };
  const struct {
    int table;
    const char* key;
    const char* value;
    bool taken;
  } cases[] = {
      {0, "20", "100.0", true},          {0, "20", "100.1", false},  {0, "20", "1e5", false},
      {0, "20", "-5", false},            {0, "20", "123456789012345", false},
      {0, "20", "3.14159", false},       {0, "20", "+7.5", true},    {0, "20", "-0", true},
      {1, "20", "-99.9", true},          {1, "20", "-100", false},   {2, "20", "99.9", true},
      {2, "20", "1e1", false},           {3, "20", "-100", true},    {3, "20", "100.5", false},
      {3, "20", "-0.0", true},           {0, "20.25", "10", false},  {0, "2e1", "10", false},
      {0, "-0", "10", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + " " + c.key + " " + c.value);
    CRebCurve curve;
    const std::string before = Stored(curve);
    try {
      ReadCurveText(text(c.table, c.key, c.value), curve);
      EXPECT_TRUE(c.taken);
    } catch (const CurveFormatError& e) {
      EXPECT_FALSE(c.taken) << e.Detail();
      EXPECT_STREQ(e.what(), "文件格式不正确！");
      EXPECT_EQ(Stored(curve), before);
      continue;
    }
    // What was read is written back as it reads: no "-0.0".
    plat::TextFileWriter out;
    WriteText(curve, out);
    EXPECT_EQ(out.Bytes().find("-0.0"), std::string::npos);
    CRebCurve again;
    ReadCurveText(out.Bytes(), again);
    EXPECT_EQ(Stored(again), Stored(curve));
  }
}

// A table holds at most the rows a table may have: one more is refused
// before its values are read, the most are read.
TEST(CurveText, ATableOfMoreRowsThanATableMayHaveIsRefused) {
  const std::string rest = "0 0 0 0\n0 0 0 0\n0 0 0 0\n";
  auto table = [](long long rows) {
    std::string t = "1 " + std::to_string(rows) + " 0 0\n";
    for (long long r = 0; r < rows; ++r) t += "0.0\n";
    return t;
  };
  CRebCurve curve;
  ReadCurveText("a  b\n" + table(kMaxRangeRows) + rest, curve);
  EXPECT_EQ(curve.m_Strength.m_Rows, kMaxRangeRows);
  try {
    ReadCurveText("a  b\n" + table(kMaxRangeRows + 1) + rest, curve);
    ADD_FAILURE() << "read";
  } catch (const CurveFormatError& e) {
    EXPECT_EQ(e.Detail(), "line 2: the strength table has 10001 rows; 0 to 10000 are possible");
  }
}

// A file: a refusal names it; one larger than a curve text can be is not read.
TEST(CurveText, AFileRefusedOrLargerThanACurveTextNamesTheFileAndTheCause) {
  const std::string dir = ::testing::TempDir();
  const std::string bad = dir + "/curve_text_bad.txt", big = dir + "/curve_text_big.txt";
  plat::WriteFileSafely(bad, "a  b\n2 2 20 21\n20 1\n20 x\n");
  CRebCurve curve;
  try {
    ReadCurveTextFile(bad, curve);
    ADD_FAILURE() << "read";
  } catch (const CurveFormatError& e) {
    EXPECT_EQ(std::string(e.what()), "文件格式不正确！\n" + bad +
                                         ": line 4: value 2 of the strength table's row 2 is not a number from 0.0 "
                                         "to 100.0 of at most one decimal");
  }
  plat::WriteFileSafely(big, "a  b\n");
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kCurveTextMaxBytes + 1)), 0);  // sparse: no disk space
  try {
    ReadCurveTextFile(big, curve);
    ADD_FAILURE() << "read";
  } catch (const CurveFormatError& e) {
    EXPECT_EQ(std::string(e.what()),
              "文件格式不正确！\ncannot read " + big + ": larger than " + std::to_string(kCurveTextMaxBytes) + " bytes");
  }
  EXPECT_THROW(ReadCurveTextFile(dir + "/curve_text_none.txt", curve), plat::InputFileError);
  std::remove(bad.c_str());
  std::remove(big.c_str());
}

TEST(CurveText, ARefusalNamesTheLine) {
  CRebCurve curve;
  try {
    ReadCurveText("a  b\n2 2 20 21\n20 1\n20 x\n", curve);
    FAIL();
  } catch (const CurveFormatError& e) {
    EXPECT_EQ(e.Detail(), "line 4: value 2 of the strength table's row 2 is not a number from 0.0 to 100.0 of at most one decimal");
  }
}

}  // namespace
