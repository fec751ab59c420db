// An H476 object record turned into a component of a rebound data file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "H476Record.h"
#include "h476/H476Objects.h"
#include "text/GbkText.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An object "AB12+_" of 2015-06-03 with `areas` test areas: every reading of
// area a is 30 + a, its carbonation depths 100 * a.
sim::H476ObjectSpec ObjectWithAreas(int areas) {
  sim::H476ObjectSpec s;
  s.name = "AB12+_";
  s.year = 2015;
  s.month = 6;
  s.day = 3;
  // With these limits a fill of 30 + a is kept for areas 0 to 30, so no area built here drops out
  // unless a test changes a reading or a limit.
  s.upper = 60;
  s.lower = 20;
  for (int a = 0; a < areas; ++a) {
    std::array<std::uint8_t, 16> r{};
    r.fill(static_cast<std::uint8_t>(30 + a));
    s.readings.push_back(r);
    // Depths count in hundredths, so area a averages a.00. The different values show which triple
    // a converted area was given.
    s.carbonation.push_back({static_cast<std::uint16_t>(100 * a), static_cast<std::uint16_t>(100 * a),
                             static_cast<std::uint16_t>(100 * a)});
  }
  return s;
}

// The test date of a record: the year big-endian at 17, month 19, day 20.
void PutDate(Bytes& record, int year, int month, int day) {
  // 2015 is 0x07DF, stored as 07 then DF. The casts keep the low byte only, so 65535 and 255 fill
  // their bytes completely.
  record[17] = static_cast<std::uint8_t>(year >> 8);
  record[18] = static_cast<std::uint8_t>(year);
  record[19] = static_cast<std::uint8_t>(month);
  record[20] = static_cast<std::uint8_t>(day);
}

CompData Convert(const sim::H476ObjectSpec& s, const std::string& number = "K71234567") {
  const auto c = ConvertObjectRecord(sim::MakeH476Object(s).record, number);
  // EXPECT, since ASSERT cannot be used in a function that returns a value. A refused record is
  // reported here and yields an empty component, so the caller's checks go on without touching an
  // empty optional.
  EXPECT_TRUE(c.has_value());
  return c.value_or(CompData{});
}

}  // namespace

TEST(H476Record, FieldsOfTheComponent) {
  sim::H476ObjectSpec s = ObjectWithAreas(2);
  s.head = 0x77;
  s.tag = {9, 8, 7, 6};
  s.readingsPerArea = 10;
  s.pumped = 0;
  s.curveCode = 5;
  s.temperature = -7;
  // The two bytes differ, so a swapped byte order would show as 11265 instead of 300.
  s.minimum = 0x012C;  // 30.0 MPa
  s.mean = 355;
  s.deviation = 12;
  s.estimate = 281;
  const Bytes record = sim::MakeH476Object(s).record;
  const CompData c = Convert(s);
  EXPECT_EQ(plat::GetField(c.m_Name), "AB12+_");
  EXPECT_EQ(plat::GetFieldUtf8(c.m_TestDate), "2015年06月03日");
  EXPECT_EQ(plat::GetFieldUtf8(c.m_OrigTestDate), "2015年06月03日");
  EXPECT_EQ(plat::GetFieldUtf8(c.m_CastDate), "2003年01月01日");  // keeps its default
  EXPECT_EQ(plat::GetField(c.m_HammerModel), "H476");
  EXPECT_EQ(plat::GetField(c.m_HammerNo), "1234567");
  EXPECT_EQ(c.m_InstrumentHead, 0x77);
  EXPECT_EQ(0, std::memcmp(c.m_InstrumentTag, record.data() + 3, 4));
  EXPECT_EQ(c.m_ReadingsPerArea, 10);
  EXPECT_EQ(c.m_InstrumentCurveCode, 5);
  EXPECT_EQ(0, std::memcmp(c.m_InstrumentBlock, record.data() + 32, 32));
  // 240 bytes are 40 triples of three 16-bit depths. They are kept raw for all 40 areas, however
  // few the record has, and the readings follow at 315.
  EXPECT_EQ(0, std::memcmp(c.m_RawCarbonation, record.data() + 75, 240));
  EXPECT_EQ(c.m_Pumped, 0);
  EXPECT_EQ(c.m_Temperature, -7);
  EXPECT_EQ(c.m_Min, 30.0f);
  // These comparisons are exact: the conversion must multiply by 0.1f in single precision, as
  // another way of scaling can differ in the last bit.
  EXPECT_EQ(c.m_Mean, 355 * 0.1f);
  EXPECT_EQ(c.m_Sd, 12 * 0.1f);
  EXPECT_EQ(c.m_Estimate, 281 * 0.1f);
  EXPECT_EQ(c.m_AreaCount, 2);
  ASSERT_EQ(c.m_Areas.size(), 2u);
  // All 16 readings are converted even though the record announces 10 per area.
  EXPECT_EQ(c.m_Areas[1].m_Readings[15], 31);
  EXPECT_EQ(c.m_Areas[1].m_Carbonation, 300 * 0.01f / 3);
  EXPECT_EQ(c.m_Areas[0].m_ConvertedStrength, 0.0f);
  EXPECT_EQ(plat::GetField(c.m_Areas[0].m_Name), "");
}

TEST(H476Record, FaceAngleAndHammerNumberTables) {
  const std::pair<int, int> faces[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}};
  for (auto [code, face] : faces) {
    sim::H476ObjectSpec s = ObjectWithAreas(1);
    s.face = static_cast<std::uint8_t>(code);
    EXPECT_EQ(Convert(s).m_Face, face) << code;
  }
  // Codes 0 to 8 run from 90 down to -90 degrees, and codes past 8 count as horizontal.
  const std::pair<int, int> angles[] = {{0, 90}, {3, 30}, {4, 0}, {5, -30}, {8, -90}, {9, 0}, {255, 0}};
  for (auto [code, angle] : angles) {
    sim::H476ObjectSpec s = ObjectWithAreas(1);
    s.angleCode = static_cast<std::uint8_t>(code);
    EXPECT_EQ(Convert(s).m_Angle, angle) << code;
  }
  // The first two characters are dropped and the rest is the hammer number; when nothing remains,
  // the field holds one space.
  const std::pair<std::string, std::string> numbers[] = {
      {"K71234567", "1234567"}, {"K7", " "}, {"K", " "}, {"", " "}, {"K7ABC", "ABC"}};
  for (const auto& [number, hammer] : numbers) EXPECT_EQ(plat::GetField(Convert(ObjectWithAreas(1), number).m_HammerNo), hammer) << number;
  // A name code of 40 or more gives no character.
  Bytes record = sim::MakeH476Object(ObjectWithAreas(1)).record;
  // Bytes 12 and 13 hold the codes of "B" and "1". Both vanish and the remaining characters close
  // up, leaving no gap.
  record[12] = 40;
  record[13] = 200;
  EXPECT_EQ(plat::GetField(ConvertObjectRecord(record, "").value().m_Name), "A2+_");
}

TEST(H476Record, ReadingsOutsideTheLimitsAndSkippedAreas) {
  sim::H476ObjectSpec s = ObjectWithAreas(3);
  s.readings[0] = {15, 35, 70, 20, 60, 61, 19, 40, 40, 40, 40, 40, 40, 40, 40, 40};
  s.carbonation = {{100, 100, 100}, {200, 200, 200}, {150, 160, 170}};
  CompData c = Convert(s);
  // area 0 is skipped: its first reading (15, below 20) became 0
  ASSERT_EQ(c.m_AreaCount, 2);
  // 31 is the fill of source area 1, so the kept areas move up to fill the gap.
  EXPECT_EQ(c.m_Areas[0].m_Readings[0], 31);
  // A kept area takes the triple of its place in the record, not of its place in the result: here
  // the second triple, 2.00.
  EXPECT_FLOAT_EQ(c.m_Areas[0].m_Carbonation, 2.0f);
  // 150 + 160 + 170 is 480; times 0.01f this rounds to 4.7999997, and a third of it lands one step
  // below the float nearest 1.6.
  EXPECT_EQ(c.m_Areas[1].m_Carbonation, 1.5999999f);  // the float just below 1.6

  // With a lower limit of 0 the area stays, its readings outside the limits 0.
  s.lower = 0;
  c = Convert(s);
  ASSERT_EQ(c.m_AreaCount, 3);
  // 70 and 61 exceed the upper limit and become 0, while 60 itself stays. 15 and 19 now pass the
  // lower limit.
  const std::int16_t expected[16] = {15, 35, 0, 20, 60, 0, 19, 40, 40, 40, 40, 40, 40, 40, 40, 40};
  EXPECT_EQ(0, std::memcmp(c.m_Areas[0].m_Readings, expected, sizeof expected));
  // 70 becomes 0 as the first reading, yet the area stays, because 0 is not below a lower limit of
  // 0.
  s.readings[0][0] = 70;
  EXPECT_EQ(Convert(s).m_Areas[0].m_Readings[0], 0);
  EXPECT_EQ(Convert(s).m_AreaCount, 3);

  // An unmeasured triple is taken as it is.
  s.carbonation.pop_back();
  // 655.35 is 65535 hundredths, the mean of three depths with all bits set.
  EXPECT_NEAR(Convert(s).m_Areas[2].m_Carbonation, 655.35, 0.001);
}

TEST(H476Record, RecordsThatDoNotHoldWhatTheyAnnounceAreRefused) {
  const Bytes record = sim::MakeH476Object(ObjectWithAreas(3)).record;
  EXPECT_EQ(record.size(), 315u + 48);
  EXPECT_TRUE(ConvertObjectRecord(record, "").has_value());
  // Three areas need 315 + 3 * 16 = 363 bytes; one byte less cuts into the last area, and 314
  // bytes cut into the fixed part.
  EXPECT_FALSE(ConvertObjectRecord(Bytes(record.begin(), record.end() - 1), "").has_value());
  EXPECT_FALSE(ConvertObjectRecord(Bytes(record.begin(), record.begin() + 314), "").has_value());
  EXPECT_FALSE(ConvertObjectRecord(Bytes{}, "").has_value());
  // Long enough for 41 areas, so the refusal below comes from the count at byte 24 and not from
  // the length. With 40 the same buffer passes, its last 16 bytes unused.
  Bytes many(315 + 16 * 41, 30);
  PutDate(many, 2015, 6, 3);
  many[24] = 41;
  EXPECT_FALSE(ConvertObjectRecord(many, "").has_value());
  many[24] = 40;
  EXPECT_TRUE(ConvertObjectRecord(many, "").has_value());
  Bytes none(315, 0);
  PutDate(none, 2015, 6, 3);
  EXPECT_EQ(ConvertObjectRecord(none, "").value().m_AreaCount, 0);
  // more than the data of one reply frame
  Bytes longest = record;
  // Trailing bytes beyond the announced areas are accepted up to this size, and one more byte is
  // refused.
  longest.resize(kH476MaxRecordBytes, 0);
  EXPECT_TRUE(ConvertObjectRecord(longest, "").has_value());
  longest.push_back(0);
  EXPECT_FALSE(ConvertObjectRecord(longest, "").has_value());
}

TEST(H476Record, TestDatesThatAreNoDatesAndNoiseAreRefused) {
  struct Case {
    int year, month, day;
    bool taken;
  } cases[] = {{2015, 6, 3, true},    {2000, 1, 1, true},    {2099, 12, 31, true},  {2016, 2, 29, true},
               {1999, 12, 31, false}, {2100, 1, 1, false},   {0, 0, 0, false},      {2015, 0, 3, false},
               {2015, 13, 3, false},  {2015, 6, 0, false},   {2015, 6, 31, false},  {2015, 2, 29, false},
               {65535, 255, 255, false}};
  for (const Case& c : cases) {
    // A fresh record each time, so only the date decides; the accepted years are 2000 to 2099.
    Bytes record = sim::MakeH476Object(ObjectWithAreas(2)).record;
    PutDate(record, c.year, c.month, c.day);
    EXPECT_EQ(ConvertObjectRecord(record, "").has_value(), c.taken) << c.year << "-" << c.month << "-" << c.day;
  }
  // Random bytes of every length a record can have, and far more: none is a record.
  std::mt19937 rng(476);
  // About one random date in 117,000 is acceptable, so noise could pass by chance. The fixed seed
  // keeps the outcome repeatable; a new seed or a higher count may need another look.
  for (int i = 0; i < 2000; ++i) {
    Bytes noise(315 + rng() % (kH476MaxRecordBytes - 315 + 1));
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    EXPECT_FALSE(ConvertObjectRecord(noise, "").has_value()) << i;
  }
  Bytes large(10 << 20);
  for (auto& b : large) b = static_cast<std::uint8_t>(rng());
  EXPECT_FALSE(ConvertObjectRecord(large, "").has_value());
}

TEST(H476Record, AppendingRaisesTheHeaderCounts) {
  CHTFile file;
  file.Clear();
  sim::H476ObjectSpec s = ObjectWithAreas(3);
  // 5 is below the lower limit of 20, so this component brings 2 areas; with the 4 of the next one
  // the totals reach 6.
  s.readings[1][0] = 5;  // skipped
  const CompData c = Convert(s);
  ASSERT_TRUE(AppendComponent(file, c));
  ASSERT_TRUE(AppendComponent(file, Convert(ObjectWithAreas(4))));
  EXPECT_EQ(file.m_Header.m_CompCount, 2);
  EXPECT_EQ(file.m_Header.m_ValidCompCount, 2);
  EXPECT_EQ(file.m_Header.m_AreaTotal, 6);
  EXPECT_EQ(file.m_Header.m_ValidAreaCount, 6);
  ASSERT_EQ(file.m_Components.size(), 2u);
  EXPECT_FLOAT_EQ(file.m_Components[0].m_Areas[1].m_Carbonation, 2.0f);  // from triple 2
  // Counts that would pass 16 bits are refused.
  file.m_Header.m_AreaTotal = 32766;
  // 32766 + 2 is 32768, one past the signed 16-bit maximum. The refusal must leave the file as it
  // was, so the list and the component count both stay at 2.
  EXPECT_FALSE(AppendComponent(file, c));
  EXPECT_EQ(file.m_Components.size(), 2u);
  EXPECT_EQ(file.m_Header.m_CompCount, 2);
}
