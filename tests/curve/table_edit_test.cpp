// The table operations: rows built from first and step, blank rows inserted
// and removed with the keys renumbered, headers from the default lists.
#include <gtest/gtest.h>

#include "TableEdit.h"

namespace {

// A table of `cols` columns whose rows are keyed first + i * step and hold
// 100 * (i + 1) + c in column c, so that moved rows can be told apart.
CRebTable Numbered(int rows, int cols, float first, float step) {
  CRebTable t;
  t.m_Cols = cols;
  t.m_Rows = rows;
  t.m_First = first;
  t.m_Step = step;
  t.m_Last = first + step * static_cast<float>(rows - 1);
  SetHeader(t, DefaultHeader(0));
  BuildRows(t);
  for (int r = 0; r < rows; ++r)
    for (int c = 1; c < cols; ++c) t.Row(r)[c] = static_cast<float>(100 * (r + 1) + c);
  return t;
}

std::vector<float> Keys(const CRebTable& t) {
  std::vector<float> k;
  for (int r = 0; r < t.m_Rows; ++r) k.push_back(t.Row(r)[0]);
  return k;
}

// Column 1 of each row: which former row it holds (0 for a blank one).
std::vector<float> Marks(const CRebTable& t) {
  std::vector<float> m;
  for (int r = 0; r < t.m_Rows; ++r) m.push_back(t.Row(r)[1]);
  return m;
}

TEST(TableEdit, BuildRowsKeysFromFirstAndStep) {
  CRebTable t;
  t.m_Cols = 14;
  t.m_Rows = 151;
  t.m_First = 20.0f;
  t.m_Last = 50.0f;
  t.m_Step = 0.2f;
  SetHeader(t, DefaultHeader(0));
  BuildRows(t);
  ASSERT_EQ(t.m_Rows, 151);
  ASSERT_EQ(t.Data().size(), 151u * 14);
  for (int i = 0; i < 151; ++i) {
    EXPECT_EQ(t.Row(i)[0], static_cast<float>(20.0 + static_cast<double>(0.2f) * i)) << i;
    for (int c = 1; c < 14; ++c) EXPECT_EQ(t.Row(i)[c], 0.0f);
  }
  EXPECT_EQ(t.Row(150)[0], 50.0f);
  // first, last and step stay as they were set
  EXPECT_EQ(t.m_Last, 50.0f);
  EXPECT_EQ(t.m_Step, 0.2f);

  t.m_Rows = 0;
  BuildRows(t);
  EXPECT_EQ(t.m_Rows, 0);
  EXPECT_TRUE(t.Data().empty());
  EXPECT_EQ(t.m_Keys.size(), 14u);
}

TEST(TableEdit, HeadersFromTheDefaultLists) {
  CRebTable t;
  t.m_Cols = 14;
  SetHeader(t, DefaultHeader(0));
  EXPECT_EQ(t.m_Keys.front(), -1.0f);
  EXPECT_EQ(t.m_Keys[1], 0.0f);
  EXPECT_EQ(t.m_Keys.back(), 6.0f);
  t.m_Cols = 10;
  SetHeader(t, DefaultHeader(1));
  EXPECT_EQ(t.m_Keys, (std::vector<float>{-1, 90, 60, 45, 30, 0, -30, -45, -60, -90}));
  t.m_Cols = 4;
  SetHeader(t, DefaultHeader(2));
  EXPECT_EQ(t.m_Keys, (std::vector<float>{-1, 0, 1, 2}));
  // Past the end of a list the values go on in the step of its last two.
  t.m_Cols = 20;
  SetHeader(t, DefaultHeader(0));
  EXPECT_EQ(t.m_Keys[17], 8.0f);
  EXPECT_EQ(t.m_Keys[18], 8.5f);
  EXPECT_EQ(t.m_Keys[19], 9.0f);
  t.m_Cols = 6;
  SetHeader(t, DefaultHeader(2));
  EXPECT_EQ(t.m_Keys, (std::vector<float>{-1, 0, 1, 2, 3, 4}));
}

TEST(TableEdit, InsertAndDeleteRenumberTheKeys) {
  struct Case {
    const char* name;
    int rows;
    void (*op)(CRebTable&, int);
    int index;
    std::vector<float> keys, marks;
    float last;
  } cases[] = {
      {"insert before 1", 3, InsertRowBefore, 1, {20, 21, 22, 23}, {101, 0, 201, 301}, 23},
      {"insert before 0", 3, InsertRowBefore, 0, {20, 21, 22, 23}, {0, 101, 201, 301}, 23},
      {"insert after 2 (the last)", 3, InsertRowAfter, 2, {20, 21, 22, 23}, {101, 201, 301, 0}, 23},
      {"insert after 0", 3, InsertRowAfter, 0, {20, 21, 22, 23}, {101, 0, 201, 301}, 23},
      {"delete 1", 4, DeleteRow, 1, {20, 21, 22}, {101, 301, 401}, 22},
      {"delete the last", 4, DeleteRow, 3, {20, 21, 22}, {101, 201, 301}, 22},
      {"delete the only row", 1, DeleteRow, 0, {}, {}, 19},
      {"index past the end", 3, DeleteRow, 3, {20, 21, 22}, {101, 201, 301}, 22},
      {"negative index", 3, InsertRowBefore, -1, {20, 21, 22}, {101, 201, 301}, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRebTable t = Numbered(c.rows, 3, 20.0f, 1.0f);
    c.op(t, c.index);
    EXPECT_EQ(Keys(t), c.keys);
    EXPECT_EQ(Marks(t), c.marks);
    EXPECT_EQ(t.m_Last, c.last);
    EXPECT_EQ(t.m_Step, 1.0f);
    EXPECT_EQ(t.Data().size(), static_cast<std::size_t>(t.m_Rows) * 3);
    // the other cells of a moved row move with it; a new row is blank
    for (int r = 0; r < t.m_Rows; ++r)
      EXPECT_EQ(t.Row(r)[2], c.marks[r] == 0 ? 0.0f : c.marks[r] + 1) << r;
  }
}

TEST(TableEdit, StepZeroKeysEveryRowAtFirst) {
  CRebTable t = Numbered(2, 3, 20.0f, 0.0f);
  InsertRowAfter(t, 1);
  InsertRowBefore(t, 0);
  EXPECT_EQ(Keys(t), (std::vector<float>{20, 20, 20, 20}));
  EXPECT_EQ(t.m_Last, 20.0f);
}

TEST(TableEdit, TablesByIndex) {
  CRebCurve c;
  EXPECT_EQ(&TableOf(c, 0), &c.m_Strength);
  EXPECT_EQ(&TableOf(c, 1), &c.m_Angle);
  EXPECT_EQ(&TableOf(c, 2), &c.m_Face);
  EXPECT_EQ(&TableOf(c, 3), &c.m_Pumping);
}

}  // namespace
