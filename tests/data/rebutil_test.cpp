/*
 * Pins the rounding, statistics, curve-name, date and file helpers to literal inputs and results,
 * so that a change in a tie, a limit or a parsing rule fails on a particular case. Larger sets of
 * cases sit in local tables, and the loops over them print the input that failed. Text for the
 * helpers that work on GBK bytes is converted from the source's literals by G(). The tests share
 * no state and need no order, but a few date checks depend on the current day.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "RebUtil.h"
#include "Fixtures.h"
#include "text/CFormat.h"

using plat::G;

// Ties go to the even digit, and the decimal digits decide what a tie is, not the float's binary
// error: 2.45 gives 2.4 and 2.35 gives 2.4, while 2.451 is past the tie and gives 2.5. A plain
// round-half-up would break the first of these.
TEST(RoundDecimal, DigitStringRule) {
  struct Case {
    float value;
    int decimals;
    float expected;
  } cases[] = {
      {2.45f, 1, 2.4f},   {2.35f, 1, 2.4f},   {2.451f, 1, 2.5f},  {0.125f, 2, 0.12f}, {1.96f, 1, 2.0f},
      {9.96f, 1, 10.0f},  {22.5f, 0, 22.0f},  {23.5f, 0, 24.0f},  {-2.35f, 1, -2.4f}, {99.95f, 1, 100.0f},
      {0.135f, 2, 0.14f}, {2.4501f, 1, 2.5f}, {37.5f, 0, 38.0f},  {36.5f, 0, 36.0f},  {36.51f, 0, 37.0f},
      {0.0f, 2, 0.0f},    {12.349f, 2, 12.35f}, {999.96f, 1, 1000.0f}, {9.5f, 0, 10.0f}, {0.05f, 1, 0.0f},
      // an integer is decided by the first two decimals alone, as printed
      {22.504f, 0, 22.0f}, {23.496f, 0, 24.0f}, {36.5049f, 0, 36.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
    EXPECT_FLOAT_EQ(RoundDecimal(c.value, c.decimals), c.expected);
  }
}

TEST(ShownTenths, TheValueTheWindowShowsInTenths) {
  // Every value of one decimal, stored as the float nearest to it (often just
  // below it, as 28.3 and 35.6), gives its own tenths and the digits "%.1f" prints.
  for (int tenths = -1000; tenths <= 20000; ++tenths) {
    // Dividing in double and narrowing once gives the float nearest to the decimal value, the same
    // one a literal such as 28.3f would hold.
    const float v = static_cast<float>(tenths / 10.0);
    ASSERT_EQ(ShownTenths(v), tenths) << v;
    std::string shown = plat::Format("%.1f", static_cast<double>(v));
    // Without its point the printed text is the count of tenths: "28.3" becomes 283 and "-0.5"
    // becomes "-05", read as -5.
    shown.erase(shown.find('.'), 1);
    ASSERT_EQ(std::stoi(shown), tenths);
  }
  // between tenths and at the edges
  EXPECT_EQ(ShownTenths(28.26f), 283);
  EXPECT_EQ(ShownTenths(28.24f), 282);
  EXPECT_EQ(ShownTenths(-0.04f), 0);
  EXPECT_EQ(ShownTenths(std::nanf("")), 0);
  // Ten times this value lies far outside int, and C++ leaves such a conversion undefined, so the
  // result has to be held at the int limits.
  EXPECT_EQ(ShownTenths(3e38f), INT_MAX);
  EXPECT_EQ(ShownTenths(-3e38f), INT_MIN);
}

TEST(RoundDecimal, HalfMillimetres) {
  struct Case {
    float depth, expected;
  } cases[] = {{0.25f, 0.0f}, {0.75f, 1.0f}, {1.3f, 1.5f}, {1.74f, 1.5f}, {1.76f, 2.0f}, {1.25f, 1.0f}, {1.75f, 2.0f},
                 {1.2503f, 1.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(RoundHalfMm(c.depth), c.expected) << c.depth;
}

TEST(Statistics, MeanReboundDropsThreeHighestAndLowest) {
  int r[16];
  for (int i = 0; i < 16; ++i) r[i] = 45 - i;
  // The values 30 to 45 lose 30, 31, 32 and 43, 44, 45; the ten left, 33 to 42, average 37.5.
  EXPECT_FLOAT_EQ(MeanRebound(r), 37.5f);
  EXPECT_EQ(r[0], 30);  // sorted in place
  int z[16] = {0, 0, 0, 0, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40};
  EXPECT_FLOAT_EQ(MeanRebound(z), 36.0f);  // one zero stays among the middle ten
}

TEST(Statistics, MeanAndSd) {
  // Starting at -1 shows that an empty sample writes both results as 0 instead of leaving them
  // alone.
  float mean = -1, sd = -1;
  MeanAndSd(0, nullptr, &mean, &sd);
  EXPECT_EQ(mean, 0);
  EXPECT_EQ(sd, 0);
  const float one[] = {23.456f};
  MeanAndSd(1, one, &mean, &sd);
  // A single value comes back as it is, not rounded to 23.46.
  EXPECT_FLOAT_EQ(mean, 23.456f);
  EXPECT_EQ(sd, 0);
  const float ten[] = {10, 10};
  MeanAndSd(2, ten, &mean, &sd);
  EXPECT_FLOAT_EQ(mean, 10);
  EXPECT_EQ(sd, 0);
  const float same[] = {25.3f, 25.3f, 25.3f};
  MeanAndSd(3, same, &mean, &sd);
  EXPECT_FLOAT_EQ(mean, 25.3f);
  EXPECT_EQ(sd, 0);  // sums in double precision: no 0.01 left over
  const float v[] = {20.1f, 22.3f, 25.0f, 19.8f};
  MeanAndSd(4, v, &mean, &sd);
  EXPECT_FLOAT_EQ(mean, 21.8f);  // 21.8 exactly after rounding to two decimals
  // The squared deviations 2.89, 0.25, 10.24 and 4 add up to 17.38; divided by n - 1 = 3, the root
  // is 2.407, rounded to 2.41. Dividing by n would give 2.08.
  EXPECT_FLOAT_EQ(sd, 2.41f);
}

TEST(Statistics, MinMaxAndGrubbs) {
  float lo, hi;
  GetMinMax(0, nullptr, &lo, &hi);
  // With no values the low bound stays above the high one, so a caller must check the count before
  // using either.
  EXPECT_EQ(lo, 10000);
  EXPECT_EQ(hi, -10000);
  struct Case {
    int n, level;
    float value;
  } cases[] = {{5, 0, 1.715f}, {5, 1, 1.764f}, {3, 0, 1.715f}, {10, 1, 2.482f},
               {30, 0, 2.908f}, {50, 1, 3.483f}, {100, 0, 3.383f}, {150, 1, 3.754f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(GrubbsCritical(c.n, c.level), c.value) << c.n;
}

TEST(Statistics, NearlyEqualBelowOneTenThousandth) {
  EXPECT_TRUE(IsNearlyEqual(0.0001f, 0.0f));  // the float lies just below 0.0001
  EXPECT_TRUE(IsNearlyEqual(30.0f, 30.00009f));
  EXPECT_FALSE(IsNearlyEqual(0.0f, 0.00011f));
  // Fails if the difference is compared without taking its absolute value, since -60 is below the
  // limit too.
  EXPECT_FALSE(IsNearlyEqual(-30.0f, 30.0f));
}

TEST(CurveNames, IdsAndStandards) {
  EXPECT_EQ(CurveIdOf(G("全国规程")), 0);
  EXPECT_EQ(CurveIdOf(G("青岛高强")), 25);
  EXPECT_EQ(CurveIdOf(G("港口规程")), 12);
  // An unknown name gets the id 0, the same as the first curve, so the id alone can't tell the two
  // apart.
  EXPECT_EQ(CurveIdOf(G("我的曲线")), 0);
  EXPECT_STREQ(calc::RulesOf(15).standard, "贵州DBJ 52/T 017-2014");
  EXPECT_EQ(plat::GbkToUtf8(CurveName(20)), "水运规程");
}

TEST(CurveNames, TheReportsSpellTwoStandardsOtherwise) {
  EXPECT_EQ(calc::ReportStandardOf("全国规程"), "JGJ/T23-2001");
  EXPECT_STREQ(calc::RulesOf(0).standard, "JGJ/T 23-2001");
  EXPECT_EQ(calc::ReportStandardOf("上海规程"), "上海DG/TJ 08-2020-2007");
  EXPECT_STREQ(calc::RulesOf(3).standard, "上海DG/TJ08-2020-2007");
  EXPECT_EQ(calc::ReportStandardOf("青岛高强"), "山东DB37/T 2366-2013");
  // a name older data files hold, outside the table's ids
  EXPECT_EQ(CurveIdOf(G("山东规程")), 0);
  // The standard is found by the name: this curve has the id 0 like an unknown one, yet gets its
  // own text, where a lookup by id would give that of curve 0.
  EXPECT_EQ(calc::ReportStandardOf("山东规程"), "山东DBJ14-026-2004");
  EXPECT_EQ(calc::ReportStandardOf("我的曲线"), "");
}

TEST(Dates, ValidDateTexts) {
  EXPECT_TRUE(IsValidDateText(G("2012年02月29日")));
  EXPECT_FALSE(IsValidDateText(G("2013年02月29日")));
  EXPECT_FALSE(IsValidDateText(G("1999年12月31日")));
  EXPECT_FALSE(IsValidDateText(G("2010年04月31日")));
  EXPECT_TRUE(IsValidDateText(G("2099年12月31日")));
  EXPECT_FALSE(IsValidDateText(G("2100年01月01日")));
  EXPECT_FALSE(IsValidDateText(std::string("2010-01-01")));
  // Holds only while the clock's year lies within the accepted range, which ends with 2099.
  EXPECT_TRUE(IsValidDateText(TodayDateText()));
}

TEST(Dates, FormatDateTextFromText) {
  std::string out;
  // The first flag selects dashes over the year, month and day marks, the second appends the time;
  // single digits are padded to two.
  FormatDateText(out, G("2003年1月9日"), true, false);
  EXPECT_EQ(out, "2003-01-09");
  FormatDateText(out, G("2010年12月31日"), false, true);
  EXPECT_EQ(out, G("2010年12月31日 00时00分"));
  FormatDateText(out, G("2010年13月31日"), true, true);
  EXPECT_EQ(out.substr(0, 5), "2010-");
  EXPECT_NE(out.substr(5, 2), "13");  // the month comes from today
  std::time_t t = DateTextToTime(G("2012年03月04日"));
  EXPECT_EQ(DateTextOfTime(t), G("2012年03月04日"));
}

TEST(Dates, ScannerAndMonthEarlier) {
  struct Scan {
    const char* text;
    int year, month, day;
  };
  // Nine digits always fit a 32-bit int. The ten of the last row would not: 4294969296 is 2^32 +
  // 2000 and would wrap to a plausible year 2000.
  const Scan scans[] = {
      {"2003年1月9日", 2003, 1, 9},
      {"年5月6日", 0, 5, 6},           // nothing before a mark: 0
      {"5月6日", 0, 5, 6},             // no year mark: the month is searched from the start
      {"2003年9日", 2003, 0, 9},       // no month mark: the day is the number after the year
      {"0000000002010年1月1日", 0, 1, 1},  // only nine bytes of a number are read
      {"4294969296年1月1日", 429496929, 1, 1},
  };
  for (const Scan& c : scans) {
    SCOPED_TRACE(c.text);
    const DateParts d = ScanDateText(G(c.text));
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
  }
  struct Step {
    int year, month, day, wantYear, wantMonth, wantDay;
  };
  // A day up to 31 is cut to the length of the earlier month, but 40 passes through unchanged, so
  // the result is no proof of a valid date. Month 0 steps back to December as January does.
  const Step steps[] = {
      {2024, 3, 31, 2024, 2, 29}, {2023, 3, 30, 2023, 2, 28}, {2024, 1, 15, 2023, 12, 15},
      {2024, 0, 5, 2023, 12, 5},  {2024, 7, 31, 2024, 6, 30}, {2024, 5, 40, 2024, 4, 40},
  };
  for (const Step& c : steps) {
    // The step changes its arguments in place, so copies keep the row intact for the failure
    // message.
    int y = c.year, m = c.month, d = c.day;
    StepBackOneMonth(y, m, d);
    EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({c.wantYear, c.wantMonth, c.wantDay}))
        << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_EQ(DateText(2003, 1, 9), G("2003年01月09日"));
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2001, 2), 28);
  EXPECT_EQ(DaysInMonth(2001, 11), 30);
}

TEST(Files, LengthReportsUnreadableFiles) {
  const std::vector<plat::UserMessage> expected = {{"打开文件失败！", plat::Icon::None}};
  EXPECT_EQ(ErrorMessages([] { GetFileLength("/no/such/file"); }), expected);
  std::string text;
  // 0x81 opens a two-byte GBK character whose second byte is absent here; the conversion puts a
  // question mark in its place.
  AssignTextViaWide(text, std::string("ok\x81", 3));
  EXPECT_EQ(text, "ok?");
}
