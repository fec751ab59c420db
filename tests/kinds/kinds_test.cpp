// The kind table: every kind's radio, line, framing, output and converter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "KindTable.h"

namespace {

TEST(KindTable, RowsOfTheEightKinds) {
  struct Expected {
    kinds::Kind kind;
    int radio;
    const char* settings;
    bool framed;
    int silenceMs;
    bool file;
    int filter;
    const char* extension;
    bool converter;
  };
  // Only the rebound row has a silence limit, because its stream carries no end mark. Rows that do
  // not write to a single file have filter message 0.
  const Expected expected[] = {
      {kinds::kRebound, 1001, "9600,n,8,1", false, 15000, true, 11, "HTD", true},
      {kinds::kG381, 1002, "57600,n,8,1", false, 0, true, 12, "TXT", true},
      {kinds::kW591, 1005, "57600,n,8,1", false, 0, false, 0, "QTW", true},
      {kinds::kG383, 1003, "57600,n,8,1", false, 0, true, 13, "QRW", true},
      {kinds::kW592, 1006, "57600,n,8,1", false, 0, false, 0, "QTW", true},
      {kinds::kG385, 1004, "57600,n,8,1", false, 0, true, 14, "QRW", true},
      {kinds::kJ742, 1007, "57600,n,8,1", false, 0, true, 15, "XS", true},
      {kinds::kG386, 1008, "115200,n,8,1", true, 0, false, 0, "QRW", true},
  };
  // A kind added to the table without a row here fails at this count.
  ASSERT_EQ(kinds::KindTable().size(), std::size(expected));
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.kind);
    const kinds::KindRow& row = kinds::RowOf(e.kind);
    EXPECT_EQ(row.kind, e.kind);
    EXPECT_EQ(row.radioId, e.radio);
    // Addresses are compared: both lookups must lead to the same row of the table, not to an equal
    // copy.
    EXPECT_EQ(kinds::RowOfRadio(e.radio), &row);
    EXPECT_STREQ(row.settings, e.settings);
    EXPECT_EQ(row.framing == kinds::Framing::Framed, e.framed);
    EXPECT_EQ(row.silenceMs, e.silenceMs);
    // A framed kind has no stream factory, so the framing must be checked before makeStream is
    // called.
    EXPECT_EQ(row.makeStream != nullptr, !e.framed);
    EXPECT_EQ(row.output == kinds::Output::File, e.file);
    EXPECT_EQ(row.filterMessage, e.filter);
    EXPECT_STREQ(row.extension, e.extension);
    EXPECT_EQ(row.makeConverter != nullptr, e.converter);
    EXPECT_NE(std::string(row.label), "");
  }
  EXPECT_STREQ(kinds::RowOf(kinds::kG386).label, "钢筋检测数据（G386）");
  // An unknown radio id gives null, which the caller has to check, while an unknown kind throws.
  EXPECT_EQ(kinds::RowOfRadio(1009), nullptr);
  EXPECT_THROW(kinds::RowOf(8), std::logic_error);
  EXPECT_THROW(kinds::RowOf(-1), std::logic_error);
  for (const kinds::KindRow& row : kinds::KindTable()) EXPECT_NE(row.makeConverter(), nullptr);
}

TEST(KindTable, SilenceLimitOfTheReboundStream) {
  const kinds::KindRow& rebound = kinds::RowOf(kinds::kRebound);
  ::unsetenv(kinds::kSilenceVariable);
  // The variable is cleared first, as a value inherited from the environment would replace the
  // row's own limit.
  EXPECT_EQ(kinds::SilenceLimitMs(rebound), 15000);
  ::setenv(kinds::kSilenceVariable, "250", 1);
  // The same row now gives another limit, so the variable is read at each call and not kept from
  // the first.
  EXPECT_EQ(kinds::SilenceLimitMs(rebound), 250);
  // The variable still holds 250 here: it replaces an existing limit but does not give one to a
  // row whose limit is 0.
  EXPECT_EQ(kinds::SilenceLimitMs(kinds::RowOf(kinds::kG381)), 0);  // a stream with an end mark
  // A value that is not a positive whole number falls back to the row's limit. So 0 does not
  // switch the limit off, and 12ms is not read as 12.
  for (const char* bad : {"0", "-5", "x", "12ms", ""}) {
    ::setenv(kinds::kSilenceVariable, bad, 1);
    EXPECT_EQ(kinds::SilenceLimitMs(rebound), 15000) << bad;
  }
  ::unsetenv(kinds::kSilenceVariable);
}

}  // namespace
