// The shared report formatting: number patterns, the result-rendering rule,
// standard designations, fixed fields, dates and structure types.
#include <gtest/gtest.h>

#include <cstring>

#include "Formatting.h"
#include "HTRecords.h"
#include "text/GbkText.h"

using namespace report;

// A # place prints a digit only when there is one, while a 0 place always prints: 0.5 gives ".5"
// with "###.0" but "0.5" with "#0.0", and 0 with "###" gives an empty text. The integer part is
// never cut to the pattern's width, ties round away from zero (-2.25 gives "-2.3"), and a result
// that rounds to zero loses its minus sign.
TEST(ReportFormatting, NumberPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {25.25, "###.0", "25.3"}, {0.5, "###.0", ".5"},       {0, "###.0", ".0"},        {0.5, "#0.0", "0.5"},
      {0.5, "#0.00", "0.50"},   {0.5, "##0.00", "0.50"},    {0, "###", ""},            {30, "##", "30"},
      {1.23456, "#0.0##", "1.235"}, {1.2, "#0.0##", "1.2"}, {1, "#0.0##", "1.0"},     {123.45, "#0.0", "123.5"},
      {-2.25, "#0.0", "-2.3"},  {-0.04, "#0.0", "0.0"},     {9.96, "##.0", "10.0"},    {99.95, "###.0", "100.0"},
      {1.5, "##0.#0", "1.50"},  {0.005, "##0.#0", "0.01"},  {7, "0.0", "7.0"},         {1234, "####", "1234"},
      {12, "###", "12"},        {0.4, "###", ""},           {0.5, "###", "1"},         {2, "#0.00", "2.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
  // a float is rounded on the digits it prints, not on its binary value
  EXPECT_EQ(FormatNumber(2.675f, "#0.00"), "2.68");
  // 25.25 is exact in binary, so this is a true tie; rounding half to even would print 25.2.
  EXPECT_EQ(FormatNumber(25.25f, "###.0"), "25.3");
  EXPECT_EQ(FormatNumber(0.15f, "#0.0"), "0.2");
}

// A report marks results against the range Rebound's window and print-out
// use for the same curve, for every curve of the table and a dedicated one.
TEST(ReportFormatting, BoundsAreThoseOfTheWindowForEveryCurve) {
  std::vector<std::string> names = {"某桥专用"};
  for (int id = 0; id < kCurveCount; ++id) names.push_back(plat::GbkToUtf8(CurveName(id)));
  for (const std::string& name : names) {
    CommonInfo h;
    plat::SetFieldUtf8(h.m_CurveName, name);
    // The range follows from the curve name, so the name has to be set first.
    h.SetStrengthRange();
    const StrengthBounds b = BoundsOfCurve(name);
    EXPECT_EQ(b.lower, h.ShownLow()) << name;
    EXPECT_EQ(b.upper, h.ShownHigh()) << name;
  }
  // The loop only compares two calculations with each other; these fixed values also catch both
  // changing together.
  EXPECT_EQ(BoundsOfCurve("港口规程").upper, 100.0f);
  EXPECT_EQ(BoundsOfCurve("安徽高强").lower, 60.0f);
  EXPECT_EQ(RenderEstimate(75.0f, BoundsOfCurve("山东高强")), "75.0");
  EXPECT_EQ(RenderEstimate(58.0f, BoundsOfCurve("青岛高强")), "<60.0");
}

// An estimate outside the range prints as the bound with its sign, and one equal to a bound prints
// as a number. The minimum is checked against the lower bound first; after that, an estimate above
// the range makes it ">" too. So with 10 to 60, an estimate of 65.0 turns a minimum of 58.0 into
// ">60.0" but leaves 9.0 as "<10.0".
TEST(ReportFormatting, ResultRenderingRule) {
  const StrengthBounds national = BoundsOfCurve("全国规程");
  struct Case {
    const char* curve;
    float estimate, minimum;
    const char* estimateText;
    const char* minimumText;
  } cases[] = {
      {"全国规程", 9.6f, 8.1f, "<10.0", "<10.0"},
      {"浙江碎石", 12.9f, 14.0f, "<13.0", "14.0"},
      {"全国规程", 61.2f, 58.0f, ">60.0", ">60.0"},
      {"上海规程", 61.2f, 58.0f, "61.2", "58.0"},
      {"全国规程", 65.0f, 9.0f, ">60.0", "<10.0"},
      {"全国规程", 10.0f, 10.0f, "10.0", "10.0"},
      {"全国规程", 60.0f, 55.5f, "60.0", "55.5"},
      {"云南规程", 14.9f, 16.0f, "<15.0", "16.0"},
      {"贵州规程", 50.5f, 44.0f, ">50.0", ">50.0"},
  };
  for (const Case& c : cases) {
    const StrengthBounds b = BoundsOfCurve(c.curve);
    EXPECT_EQ(RenderEstimate(c.estimate, b), c.estimateText) << c.curve << " " << c.estimate;
    EXPECT_EQ(RenderMinimum(c.minimum, c.estimate, b), c.minimumText) << c.curve << " " << c.minimum;
  }
  // -1 marks a value that was not computed; 0 is a real result and prints as a number.
  EXPECT_EQ(RenderMean(-1), "---");
  EXPECT_EQ(RenderSd(-1), "---");
  EXPECT_EQ(RenderMean(0), ".0");
  EXPECT_EQ(RenderSd(0), "0.00");
  EXPECT_EQ(RenderEstimate(25.0f, national, "##.0"), "25.0");
}

TEST(ReportFormatting, StandardDesignations) {
  EXPECT_EQ(GetStandardName("全国普通"), "JGJ/T 23-2011");
  // The two national designations differ in the space after "T" as well as in the year.
  EXPECT_EQ(GetStandardName("全国规程"), "JGJ/T23-2001");
  EXPECT_EQ(GetStandardName("青岛泵送"), "山东DB37/T 2366-2013");
  EXPECT_EQ(GetStandardName("山东规程"), "山东DBJ14-026-2004");
  EXPECT_EQ(GetStandardName("福建泵送"), "福建DBJ13-71-2015");
  EXPECT_EQ(GetStandardName("水运规程"), "水运JTS239-2015");
  // A curve outside the table gives an empty text, not an error.
  EXPECT_EQ(GetStandardName("某桥专用"), "");
}

TEST(ReportFormatting, FixedFieldsDatesAndStructures) {
  char name[50];
  std::memset(name, 'A', sizeof name);
  // No length is passed, so it has to come from the array's type; a plain pointer would lose it.
  EXPECT_EQ(FixedToText(name), std::string(50, 'A'));  // a full field without NUL: all of it
  const std::string gbk = plat::G("构件");
  char cut[5] = {};
  std::memcpy(cut, (gbk + gbk).data(), 5);  // the third character's first byte
  // The half character at the end is dropped, not turned into a broken one.
  EXPECT_EQ(FixedToText(cut), "构件");
  char text[20] = {};
  std::memcpy(text, gbk.data(), gbk.size());
  EXPECT_EQ(FixedToText(text), "构件");

  // The order of the two dates does not matter, as the distance is never negative.
  EXPECT_EQ(DaysBetween("2015年03月01日", "2015年03月29日"), 28);
  EXPECT_EQ(DaysBetween("2015年03月29日", "2015年03月01日"), 28);
  EXPECT_EQ(DaysBetween("2015年02月28日", "2015年03月01日"), 1);
  EXPECT_EQ(DaysBetween("2016年02月28日", "2016年03月01日"), 2);
  EXPECT_EQ(DaysBetween("2015年13月01日", "2016年01月01日"), 0);  // month 13 rolls into January
  EXPECT_EQ(DaysBetween("2015年01月32日", "2015年02月01日"), 0);
  // An unreadable date gives 0, the same result as two equal dates.
  EXPECT_EQ(DaysBetween("", "2015年02月01日"), 0);
  // The distance is about 73,000 days.
  EXPECT_EQ(DaysBetween("1900年01月01日", "2099年12月31日"), 0);  // more than 16 bits
  // Days count from 1899-12-30 as day 0, which makes 1900-01-01 day 2.
  EXPECT_EQ(ParseDateText("1899年12月30日"), 0);
  EXPECT_EQ(ParseDateText("1900年01月01日"), 2);

  CommonInfoFields h;
  const char* names[] = {"砖混", "框架", "剪力墙", "框架－剪力墙", "筒体"};
  // The type code is the index into names.
  for (int t = 0; t <= 4; ++t) {
    h.m_StructureType = static_cast<std::int16_t>(t);
    EXPECT_EQ(GetStructureType(h), names[t]);
  }
  h.m_StructureType = 5;
  plat::SetFieldUtf8(h.m_StructureText, "排架");
  EXPECT_EQ(GetStructureType(h), "排架");
  // The free text is still set from the step before, so the empty result shows that only code 5
  // reads it.
  h.m_StructureType = 7;
  EXPECT_EQ(GetStructureType(h), "");
  const std::string today = TodayText();
  // Today's date changes, so only the length is checked; it holds only if month and day are padded
  // to two digits.
  EXPECT_EQ(today.size(), std::string("2015年03月05日").size());
}
