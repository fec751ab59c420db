// Operations on the records between loading and storing.
#include <gtest/gtest.h>

#include "Fixtures.h"

using plat::G;

namespace {
// Builds a component with one test area per depth, where -1 stands for no measurement.
CompData ComponentWithDepths(std::initializer_list<float> depths) {
  CompData c;
  // A new component already has one test area, which would otherwise count as an extra one.
  c.m_Areas.clear();
  for (float d : depths) {
    TestAreaData a;
    a.m_Carbonation = d;
    c.m_Areas.push_back(a);
  }
  // The count is a field of its own and does not follow the vector, so it is set by hand.
  c.m_AreaCount = static_cast<std::int16_t>(c.m_Areas.size());
  c.m_VersionCode = 3;
  return c;
}
}  // namespace

TEST(CompDataOps, CarbonationCountsAndRange) {
  CompData c = ComponentWithDepths({12.0f, -1, 12.5f, 13.0f});
  // The range is 13.0 - 12.0. The -1 is left out; counted as a depth it would give 14.
  EXPECT_FLOAT_EQ(c.GetCarbonationRange(0), 1.0f);
  EXPECT_EQ(c.CountCarbonation(0), 3);
  // With a single depth, or none at all, the range is 0.
  EXPECT_FLOAT_EQ(ComponentWithDepths({4.0f}).GetCarbonationRange(0), 0);
  EXPECT_FLOAT_EQ(ComponentWithDepths({-1, -1}).GetCarbonationRange(0), 0);
  c.SaveOriginal();
  // Argument 1 asks for the originals and 0 for the current areas, so this needs SaveOriginal to
  // have run.
  EXPECT_EQ(c.CountCarbonation(1), 3);
  // version code 3 keeps 30 mm; others are cut at 6, 8 or 10 mm
  CompData old = ComponentWithDepths({6.0f, 7.0f, 9.0f, 11.0f});
  old.m_VersionCode = 1;
  // CutCarbonation changes the component, so each limit starts from a fresh copy of the same four
  // depths.
  CompData copy = old;
  // The result is the number of depths cut. A depth equal to the limit stays, so 6.0 survives and
  // 7, 9 and 11 go.
  EXPECT_EQ(copy.CutCarbonation(6), 3);
  copy = old;
  EXPECT_EQ(copy.CutCarbonation(8), 2);
  copy = old;
  EXPECT_EQ(copy.CutCarbonation(10), 1);
  // With version code 3 the argument 6 is overruled by 30 mm: 29 stays and only 31 is cut.
  EXPECT_EQ(ComponentWithDepths({29.0f, 31.0f}).CutCarbonation(6), 1);
}

TEST(CompDataOps, TestAreasAndOriginals) {
  CompData c;
  c.AddTestArea();
  c.AddTestArea();
  EXPECT_EQ(c.m_AreaCount, 3);
  // The current area is an index from 0, and adding an area moves it to the new last one.
  EXPECT_EQ(c.m_CurrentArea, 2);
  c.m_Areas[0].m_Readings[0] = 40;
  plat::SetField(c.m_TestDate, G("2012年01月01日"));
  c.SaveOriginal();
  c.m_Areas[0].m_Readings[0] = 50;
  // Removing an area touches only the current list. The saved originals keep all three, which lets
  // the restore below bring the count back.
  c.RemoveLastTestArea();
  plat::SetField(c.m_TestDate, G("2013年01月01日"));
  EXPECT_EQ(c.m_AreaCount, 2);
  // Removal puts the current area back to the first, so the index cannot point past the shortened
  // list.
  EXPECT_EQ(c.m_CurrentArea, 0);
  c.RestoreOriginal();
  EXPECT_EQ(c.m_AreaCount, 3);
  EXPECT_EQ(c.m_Areas[0].m_Readings[0], 40);
  EXPECT_EQ(plat::GetField(c.m_TestDate), G("2012年01月01日"));

  CompData one;
  one.RemoveLastTestArea();
  // The last remaining area cannot be removed this way. ClearTestAreas is what goes down to 0, and
  // it drops the originals flag too.
  EXPECT_EQ(one.m_AreaCount, 1);
  // restoring without originals changes nothing
  one.m_Areas[0].m_Readings[3] = 7;
  one.RestoreOriginal();
  EXPECT_EQ(one.m_AreaCount, 1);
  EXPECT_EQ(one.m_Areas[0].m_Readings[3], 7);
  one.ClearTestAreas();
  EXPECT_EQ(one.m_AreaCount, 0);
  EXPECT_EQ(one.m_HasOriginal, 0);
}

TEST(CompDataOps, CopiesCarryPrefixButNotTheBatchMark) {
  CompData c;
  c.m_VersionCode = 3;
  c.m_RawCarbonation[0] = 0;
  c.m_RawCarbonation[239] = 0x12;
  c.m_BatchExcluded = 1;
  CompData copy(c);
  EXPECT_EQ(std::memcmp(copy.m_RawCarbonation, c.m_RawCarbonation, 240), 0);
  // The copy constructor starts the batch mark at 0, while assignment leaves the target's own mark
  // alone, here 2. Code that copies components must not expect the mark to travel.
  EXPECT_EQ(copy.m_BatchExcluded, 0);
  CompData target;
  target.m_BatchExcluded = 2;
  target = c;
  EXPECT_EQ(target.m_BatchExcluded, 2);
  EXPECT_EQ(target.m_VersionCode, 3);

  CommonInfo h;
  h.m_Reserved944[0] = 9;
  h.m_Reserved1106[9] = 9;
  h.m_Reserved1026 = 5;
  CommonInfo hc(h);
  // Copying a header clears two of the reserved ranges but carries the value at 1026.
  EXPECT_EQ(hc.m_Reserved944[0], 0);
  EXPECT_EQ(hc.m_Reserved1106[9], 0);
  EXPECT_EQ(hc.m_Reserved1026, 5);
}

TEST(TestAreaOps, MarkExtremes) {
  TestAreaData a;
  // Readings 0 to 2 are 30 and the rest rise from 43 to 55, so the three lowest and three highest
  // are known.
  for (int i = 0; i < 16; ++i) a.m_Readings[i] = static_cast<std::int16_t>(i < 3 ? 30 : 40 + i);
  a.MarkExtremes();
  // The first three entries are the positions of the lowest readings, and among equal ones the
  // later position comes first.
  EXPECT_EQ(a.m_Extremes[0], 2);
  EXPECT_EQ(a.m_Extremes[1], 1);
  EXPECT_EQ(a.m_Extremes[2], 0);
  // IsExtreme answers 2 for one of the highest, 1 for one of the lowest and 0 for a reading that
  // stays in.
  EXPECT_EQ(a.IsExtreme(15), 2);
  EXPECT_EQ(a.IsExtreme(1), 1);
  EXPECT_EQ(a.IsExtreme(7), 0);
  TestAreaData same;
  for (auto& r : same.m_Readings) r = 35;
  same.MarkExtremes();
  // With 16 equal readings the six marks must still be six different positions, taken from the
  // end.
  const std::int16_t expected[6] = {15, 14, 13, 12, 11, 10};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(same.m_Extremes[i], expected[i]);
}

TEST(CommonInfoOps, CurveByCodeAndStrengthRange) {
  // Code 12 shows that the pumped flag can change the curve name while the region stays 全国. Codes
  // 5 and 1 are tried with the flag set and still give a name without 泵送.
  struct Case {
    int code, pumped;
    const char *region, *name;
    int kind;
  } cases[] = {{0, 1, "全国", "全国泵送", 0}, {0, 0, "全国", "全国普通", 0}, {12, 1, "全国", "贵州泵送", 0},
               {12, 0, "全国", "贵州规程", 0}, {5, 1, "上海", "上海规程", 1}, {1, 1, "山东", "山东普通", 0},
               {14, 0, "全国", "水运规程", 0}};
  for (const auto& c : cases) {
    CommonInfo h;
    h.SetCurveByCode(static_cast<std::int16_t>(c.code), static_cast<std::int16_t>(c.pumped));
    EXPECT_EQ(plat::GetFieldUtf8(h.m_Region), c.region) << c.code;
    EXPECT_EQ(plat::GetFieldUtf8(h.m_CurveName), c.name) << c.code;
    EXPECT_EQ(h.m_CurveKind, c.kind) << c.code;
  }
  CommonInfo h;
  // Codes outside the table, above or below, leave the curve as it was, here the default of a new
  // header.
  h.SetCurveByCode(15, 1);
  h.SetCurveByCode(-1, 1);
  EXPECT_EQ(plat::GetFieldUtf8(h.m_CurveName), "全国规程");

  struct Range {
    const char* name;
    int low, high;
  } ranges[] = {{"安徽高强", 602, 900}, {"上海规程", 100, 700}, {"浙江碎石", 130, 600}, {"港口规程", 100, 1000},
                {"云南规程", 150, 600}, {"青岛高强", 600, 800}, {"我的曲线", 100, 600}};
  for (const auto& r : ranges) {
    plat::SetFieldUtf8(h.m_CurveName, r.name);
    h.SetStrengthRange();
    EXPECT_EQ(h.m_StrengthLow, r.low) << r.name;
    EXPECT_EQ(h.m_StrengthHigh, r.high) << r.name;
  }
}

TEST(HTFileOps, CountsAndBulkChanges) {
  CHTFile f;
  LoadBytes(f, RawFile(3, 3, 2));
  f.m_Components[0].m_Estimate = 30.0f;  // equal to C30: not counted
  f.m_Components[1].m_Estimate = 30.1f;
  f.m_Components[2].m_Estimate = 45.0f;
  // Component 2 has the highest estimate and the lowest minimum but is not valid, so every figure
  // below would be wrong if it were counted.
  f.m_Components[2].m_Valid = 0;
  f.m_Components[0].m_Min = 22;
  f.m_Components[1].m_Min = 25;
  f.m_Components[2].m_Min = 10;
  f.m_Components[1].m_Areas[1].m_FinalStrength = 41;
  f.m_Components[2].m_Areas[0].m_FinalStrength = 50;
  f.m_Components[0].m_Areas[0].m_CoreStrength = 30;
  EXPECT_EQ(f.CountQualified(), 1);
  EXPECT_FLOAT_EQ(f.GetMinComponentStrength(), 22);
  EXPECT_FLOAT_EQ(f.GetMaxAreaStrength(), 41);
  EXPECT_EQ(f.CountCoreValues(), 1);
  f.BuildValidList();
  // The list holds positions in m_Components, not component numbers.
  EXPECT_EQ(f.m_ValidIndex, (std::vector<unsigned>{0, 1}));
  f.SetAllValid(0);
  // With no valid component left the minimum is 1000, so a caller must not take that for a
  // measured strength.
  EXPECT_FLOAT_EQ(f.GetMinComponentStrength(), 1000);

  const auto orig = f.m_Components[0].m_OrigAreas[0].m_Readings[0];
  f.OffsetReadings(2);
  EXPECT_EQ(f.m_Components[0].m_Areas[0].m_Readings[0], orig + 2);
  // The offset applies to the current readings only, which keeps the originals usable for a
  // restore.
  EXPECT_EQ(f.m_Components[0].m_OrigAreas[0].m_Readings[0], orig);

  f.SetAllPumped(0);
  EXPECT_EQ(f.m_Components[2].m_Pumped, 0);
  f.RemoveComponents();
  // RemoveComponents leaves the header count at 3. Clear sets it to 0 and empties the valid list,
  // but keeps project data such as the name.
  EXPECT_EQ(f.m_Header.m_CompCount, 3);
  f.Clear();
  EXPECT_EQ(f.m_Header.m_CompCount, 0);
  EXPECT_TRUE(f.m_ValidIndex.empty());
  EXPECT_EQ(plat::GetField(f.m_Header.m_ProjectName), G("测试工程"));
}
