// The presented values every output states (tests/report/presented_test.cpp
// walks the outputs): the range a file's strengths are marked against, the
// members an output lists with the counts over them, and the batch result.
#include <gtest/gtest.h>

#include "HTFile.h"
#include "Presented.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace {

CompData Part(int valid, float estimate, float min, int areas) {
  CompData c;
  c.m_Valid = valid;
  c.m_Estimate = estimate;
  c.m_Min = min;
  c.m_DesignGrade = 30;
  c.m_AreaCount = static_cast<std::int16_t>(areas);
  c.m_Areas.assign(static_cast<std::size_t>(areas), TestAreaData{});
  for (int i = 0; i < areas; ++i) c.m_Areas[static_cast<std::size_t>(i)].m_FinalStrength = min + static_cast<float>(i);
  return c;
}

}  // namespace

TEST(PresentedValues, TheRangeIsTheHeadersOrTheCurveTables) {
  struct Case {
    const char* curve;
    const char* version;
    std::int16_t low, high;  // in tenths, as the header stores them
    float lower, upper;      // marked against
  } cases[] = {
      {"全国规程", "H47607V1.0", 100, 600, 10, 60},
      {"专用曲线甲", "H47607V1.0", 100, 1100, 10, 110},  // a dedicated curve's own range
      {"安徽高强", "H47308V2.0", 602, 909, 60, 90},       // whole MPa, the tenth dropped
      {"安徽高强", "H47305V2.0", 100, 600, 60, 90},       // before version 2 the header holds none
      {"安徽高强", "H47607V1.0", 602, 109, 60, 90},       // crossed bounds are none
      {"云南规程", "H47607V1.0", 0, 0, 15, 60},           // nor is an empty range
      {"专用曲线甲", "HT2003V1.0", 100, 1100, 10, 60},   // a dedicated curve without one: the table's first row
  };
  for (const Case& c : cases) {
    CommonInfo h;
    plat::SetFieldUtf8(h.m_CurveName, c.curve);
    plat::SetField(h.m_Version, c.version);
    h.m_StrengthLow = c.low;
    h.m_StrengthHigh = c.high;
    const present::Range r = present::RangeOf(h);
    EXPECT_EQ(r.lower, c.lower) << c.curve << " " << c.version;
    EXPECT_EQ(r.upper, c.upper) << c.curve << " " << c.version;
    // the windows' marks follow the same range
    EXPECT_EQ(h.MarkStrength(c.lower - 0.1f), "<" + plat::Format("%.1f", static_cast<double>(c.lower)));
  }
  // a strength on a bound is a number; the minimum column shows the upper bound
  // where only the estimate lies above the range
  const present::Range r{10, 60};
  EXPECT_EQ(present::Strength(60.0f, r).Text(), "60.0");
  EXPECT_EQ(present::Strength(60.1f, r).Text(), ">60.0");
  EXPECT_EQ(present::MinimumColumn(58.0f, 61.2f, r).Text(), ">60.0");
  EXPECT_EQ(present::MinimumColumn(61.2f, 58.0f, r).Text(), ">60.0");
  EXPECT_EQ(present::MinimumColumn(8.1f, 61.2f, r).Text(), "<10.0");
  EXPECT_EQ(present::Percent(present::Strength(8.5f, r), 30).Text(), "<33.3");
  EXPECT_EQ(present::Percent(present::Value{}, 30).Text(), "---");
}

TEST(PresentedValues, CountsAndTheBatchResultOverTheMembersListed) {
  CHTFile f;
  CommonInfo& h = f.m_Header;
  h.m_ValidCompCount = 32767;  // the header's counts are not what is stated
  h.m_ValidAreaCount = 4321;
  f.m_Components = {Part(1, 25, 24, 2), Part(2, 40, 39, 3), Part(-1, 8.5f, 7.5f, 1), Part(0, 50, 49, 4)};
  h.m_CompCount = 4;
  std::vector<unsigned> listed;
  present::FileValues v = present::Present(f, {}, &listed);
  EXPECT_EQ(listed, (std::vector<unsigned>{0, 1, 2}));
  EXPECT_EQ(std::make_pair(v.held, v.heldAreas), std::make_pair(4, 10));
  EXPECT_EQ(std::make_pair(v.listed, v.listedAreas), std::make_pair(3, 6));
  EXPECT_EQ(v.qualified, 1);  // 40 above C30; the member not valid does not count
  EXPECT_EQ(v.lowestEstimate.Text() + v.highestEstimate.Text(), "<10.040.0");
  EXPECT_EQ(v.lowestMinimum.Text() + v.highestArea.Text(), "<10.041.0");
  // by the flag 1, at most as many as the header counts
  h.m_ValidCompCount = 1;
  v = present::Present(f, present::CappedByHeader(present::ValidOne, h));
  EXPECT_EQ(std::make_pair(v.listed, v.qualified), std::make_pair(1, 0));

  // never evaluated: no result and no value, whatever the members
  EXPECT_FALSE(v.batch.result);
  EXPECT_EQ(v.batch.estimate.Text() + v.batch.mean.Text(), "------");
  h.m_BatchEstimate = 8.5f;  // evaluated, without a mean (the evaluation's -1)
  h.m_BatchMean = -1;
  h.m_BatchSd = -1;
  h.m_BatchGrade = 30;
  v = present::Present(f, {});
  EXPECT_TRUE(v.batch.result);
  EXPECT_EQ(v.batch.estimate.Text() + v.batch.mean.Text() + v.batch.sd.Text() + v.batch.characteristic.Text(),
            "<10.0---------");
  EXPECT_FALSE(v.batch.reached);
  // no member listed: no result
  for (CompData& c : f.m_Components) c.m_Valid = 0;
  v = present::Present(f, {});
  EXPECT_FALSE(v.batch.result);
  EXPECT_FALSE(v.lowestMinimum.Has());  // no starting value of the search
  // the harbour curve's verdict is the evaluation's
  f.m_Components[0].m_Valid = 1;
  plat::SetFieldUtf8(h.m_CurveName, "港口规程");
  h.m_BatchQualified = 1;
  EXPECT_TRUE(present::Present(f, {}).batch.reached);
}
