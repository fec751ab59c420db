/*
 * Shared helpers for numbers and dates: rounding by decimal digits, the mean of the rebound
 * readings, mean and deviation, critical values for the outlier test, and date texts in GBK.
 * Rounding works on printed text, so results follow the digits a reader would see. Date texts have
 * fixed byte positions: DateText writes them, IsValidDateText checks them, and the conversions to
 * a time or a number of days rely on them.
 */
#include "RebUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include "Presented.h"
#include "fs/InputFile.h"
#include "notify/UserError.h"
#include "text/CFormat.h"

namespace {
#include "GrubbsTable.inc"  // kGrubbsRows[][3]: n, 97.5 %, 99.5 %

struct LocalDate {
  int year, month, day, hour, minute;
};

LocalDate Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm {};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

std::string FormatDate(const LocalDate& d, bool dashes, bool withTime) {
  if (dashes)
    return withTime ? plat::Format("%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour, d.minute)
                    : plat::Format("%04d-%02d-%02d", d.year, d.month, d.day);
  std::string s = DateText(d.year, d.month, d.day);
  if (withTime) s += plat::Format(" %02d", d.hour) + "\xCA\xB1" + plat::Format("%02d", d.minute) + "\xB7\xD6";  // 时 分
  return s;
}
}  // namespace

// The rule itself: print, look at the digits, read back.
float RoundOnPrintedDigits(float value, int decimals) {
  // Works on the absolute value, so negative numbers round as the mirror image of positive ones.
  // To one decimal, 2.25 prints as 2.2500 and stays at 2.2 because the kept 2 is even, 2.35 goes
  // to 2.4 because 3 is odd, and 2.251 goes to 2.3 because a digit other than 0 follows the 5.
  const bool negative = value < 0;
  float x = negative ? -value : value;
  int n = decimals, p = decimals + 3;
  // 12.5 becomes 1.250, is kept as 1.2 and returns as 12; 13.5 becomes 1.350, goes to 1.4 and
  // returns as 14.
  if (decimals <= 0) {  // an integer is rounded as a tenth with one decimal, printed with three
    x = x * 0.1f;
    n = 1;
    p = 3;
  }
  std::string s = plat::Format("%.*f", p, static_cast<double>(x));
  const size_t dot = s.find('.');
  if (dot == std::string::npos) return value;  // inf or nan
  const size_t k = dot + n;  // index of the last kept digit
  const char K = s[k], D = s[k + 1];
  bool up;
  if (D < '5') {
    up = false;
  } else if (D > '5') {
    up = true;
  } else {
    up = false;
    for (size_t i = k + 2; i < s.size(); ++i)
      if (s[i] != '0') up = true;
    // An exact half goes to the even neighbour.
    if (!up) up = ((K - '0') % 2) == 1;
  }
  std::string kept = s.substr(0, k + 1);
  if (up) {
    if (K < '9') {
      kept.back() = static_cast<char>(K + 1);
    } else {
      // A kept 9 cannot simply be raised, as the carry may run through several digits. Adding one
      // unit of the next place and printing again does it: 2.96 becomes 2.97 and prints as 3.0.
      // For 9.96 the text 10.0 is cut to the old length, "10.", which still reads as 10.
      std::string carried = plat::Format("%.*f", n, static_cast<double>(x) + std::pow(10.0, -(n + 1)));
      kept = carried.substr(0, kept.size());
    }
  }
  float r = static_cast<float>(plat::ParseDouble(kept));
  if (decimals <= 0) r *= 10.0f;
  return negative ? -r : r;
}

std::string MarkStrength(float value, float low, float high, const char* format) {
  const present::Value v = present::Strength(value, {low, high});
  // A marked value is shown with one decimal whatever format the caller asked for.
  return v.Marked() ? v.Text("%.1f") : v.Text(format);
}

// Rounds the doubled depth to an integer and halves it: 2.3 becomes 4.6, then 5, then 2.5.
float RoundHalfMm(float depth) { return RoundDecimal(2.0f * depth, 0) * 0.5f; }

// Sorts the caller's array in place, then drops the three lowest and three highest readings and
// averages the ten in between.
float MeanRebound(int readings[16]) {
  SortInts(readings, 16);
  int sum = 0;
  for (int i = 3; i <= 12; ++i) sum += readings[i];
  return static_cast<float>(sum) / 10.0f;
}

void MeanAndSd(int n, const float* values, float* mean, float* sd) {
  *mean = 0;
  *sd = 0;
  if (n <= 0) return;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += values[i];
  const float m = static_cast<float>(sum / n);
  *mean = m;
  const float mr = RoundDecimal(m, 2);
  // A single value has no deviation, and the division by n - 1 below would fail; its mean is
  // returned unrounded.
  if (n == 1) return;
  double squares = 0;
  for (int i = 0; i < n; ++i) squares += static_cast<double>(values[i]) * values[i];
  // The deviation is taken from the mean rounded to two decimals. That can push q below zero:
  // three values of 10.006 round to 10.01 and give about -0.24. In such a case the unrounded mean
  // is used for q and also returned. For 30, 31 and 32, q is 2885 - 2883 = 2 and the deviation
  // 1.00.
  double q = squares - n * static_cast<double>(mr) * mr;
  if (q >= 0.0001) {
    *mean = mr;
  } else {
    q = squares - n * static_cast<double>(m) * m;
  }
  *sd = RoundDecimal(static_cast<float>(std::sqrt(std::fabs(q) / (n - 1))), 2);
}

void SortInts(int* values, int n) {
  if (n != 16) {
    std::sort(values, values + std::max(n, 0));
    return;
  }
  // The readings of a test area: Batcher's merging network of 63 exchanges,
  // on locals, without branches.
  int v[16];
  for (int i = 0; i < 16; ++i) v[i] = values[i];
  auto S = [&v](int a, int b) {
    // The smaller value is saved before v[b] is overwritten. Every call passes the lower index
    // first, which is what makes the result ascending.
    const int lo = std::min(v[a], v[b]);
    v[b] = std::max(v[a], v[b]);
    v[a] = lo;
  };
  // The exchanges build on one another; leaving one out or moving it across a dependent one can
  // leave some inputs unsorted.
  S(0, 1); S(2, 3); S(4, 5); S(6, 7); S(8, 9); S(10, 11); S(12, 13); S(14, 15);
  S(0, 2); S(1, 3); S(4, 6); S(5, 7); S(8, 10); S(9, 11); S(12, 14); S(13, 15);
  S(1, 2); S(5, 6); S(9, 10); S(13, 14); S(0, 4); S(1, 5); S(2, 6); S(3, 7);
  S(8, 12); S(9, 13); S(10, 14); S(11, 15); S(2, 4); S(3, 5); S(10, 12); S(11, 13);
  S(1, 2); S(3, 4); S(5, 6); S(9, 10); S(11, 12); S(13, 14); S(0, 8); S(1, 9);
  S(2, 10); S(3, 11); S(4, 12); S(5, 13); S(6, 14); S(7, 15); S(4, 8); S(5, 9);
  S(6, 10); S(7, 11); S(2, 4); S(3, 5); S(6, 8); S(7, 9); S(10, 12); S(11, 13);
  S(1, 2); S(3, 4); S(5, 6); S(7, 8); S(9, 10); S(11, 12); S(13, 14);
  for (int i = 0; i < 16; ++i) values[i] = v[i];
}
void SortFloats(float* values, int n) { std::sort(values, values + std::max(n, 0)); }

// With no values the starting numbers come back, a minimum of 10000 above a maximum of -10000.
void GetMinMax(int n, const float* values, float* min, float* max) {
  *min = 10000;
  *max = -10000;
  for (int i = 0; i < n; ++i) {
    *min = std::min(*min, values[i]);
    *max = std::max(*max, values[i]);
  }
}

float GrubbsCritical(int n, int level) {
  // The table begins at n = 5 with one row per count, so the clamp keeps the index inside it: n =
  // 3 uses the row for 5 and n = 150 the row for 100.
  n = std::clamp(n, 5, 100);
  const auto& row = kGrubbsRows[n - 5];
  return level == 0 ? row[1] : row[2];
}

int DaysInMonth(int year, int month) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    // Taking every fourth year as a leap year agrees with the calendar from 1901 to 2099.
    case 2: return year % 4 == 0 ? 29 : 28;
    default: return 31;
  }
}

void StepBackOneMonth(int& year, int& month, int& day) {
  if (month > 1) {
    --month;
  } else {
    month = 12;
    --year;
  }
  // Done after the month and year have moved, because the limit is that of the new month: 31 March
  // 2023 becomes 28 February. A day outside 1 to 31 is left alone.
  if (day >= 1 && day <= 31) day = std::min(day, DaysInMonth(year, month));
}

DateParts ScanDateText(std::string_view text) {
  std::size_t from = 0;
  // Each call continues after the mark found before, so the calls must run in the order year,
  // month, day. A missing mark gives 0 and does not move the position, so later marks are still
  // found. At most nine bytes are read, which keeps the number within an int.
  auto number = [&](const char* mark) {
    const std::size_t p = text.find(mark, from);
    int v = 0;
    if (p != std::string_view::npos) {
      if (p > from) v = plat::ParseInt(text.substr(from, std::min<std::size_t>(p - from, 9)));
      from = p + 2;
    }
    return v;
  };
  DateParts d;
  d.year = number(kYearMark);
  d.month = number(kMonthMark);
  d.day = number(kDayMark);
  return d;
}

// The padding makes a four-digit year give exactly 14 bytes, with the marks at offsets 4, 8 and 12
// where IsValidDateText looks for them.
std::string DateText(int year, int month, int day) {
  return plat::Format("%04d", year) + kYearMark + plat::Format("%02d", month) + kMonthMark + plat::Format("%02d", day) +
         kDayMark;
}

namespace {
// atoi of a date's number: read straight when it is all digits, as it is in
// every date a program wrote.
int DateNumber(std::string_view s) {
  // Callers pass at most four bytes, so the sum cannot overflow.
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return plat::ParseInt(s);
    v = v * 10 + (c - '0');
  }
  return v;
}
}  // namespace

// Text after the first 14 bytes is ignored.
bool IsValidDateText(std::string_view t) {
  if (t.size() < 14) return false;
  if (t.substr(4, 2) != kYearMark || t.substr(8, 2) != kMonthMark || t.substr(12, 2) != kDayMark) return false;
  const int year = DateNumber(t.substr(0, 4));
  const int month = DateNumber(t.substr(6, 2));
  const int day = DateNumber(t.substr(10, 2));
  // atoi would read past the two bytes into the mark; the marks are not digits, so it stops there
  if (year < kFirstDateYear || year > kLastDateYear) return false;
  if (month < 1 || month > 12) return false;
  return day >= 1 && day <= DaysInMonth(year, month);
}

// Expects a text that IsValidDateText accepts; on a shorter one substr can throw. The result is
// local midnight, with mktime deciding about daylight saving time.
std::time_t DateTextToTime(std::string_view t) {
  std::tm tm {};
  tm.tm_year = plat::ParseInt(t.substr(0, 4)) - 1900;
  tm.tm_mon = plat::ParseInt(t.substr(6, 2)) - 1;
  tm.tm_mday = plat::ParseInt(t.substr(10, 2));
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

void FormatDateText(std::string& text, bool dashes, bool withTime) { text = FormatDate(Now(), dashes, withTime); }

void FormatDateText(std::string& text, std::string_view src, bool dashes, bool withTime) {
  const DateParts parts = ScanDateText(src);
  LocalDate d{parts.year, parts.month, parts.day, 0, 0};
  const LocalDate now = Now();
  // Each part is replaced on its own, so a text without a readable month keeps its year and day
  // and takes the current month. The time of day is 00:00.
  if (d.year < 1900 || d.year > 2500) d.year = now.year;
  if (d.month < 1 || d.month > 12) d.month = now.month;
  if (d.day < 1 || d.day > 31) d.day = now.day;
  text = FormatDate(d, dashes, withTime);
}

std::string DateTextOfTime(std::time_t t) {
  std::tm tm {};
  localtime_r(&t, &tm);
  return FormatDate({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0}, false, false);
}

std::string TodayDateText() { return FormatDate(Now(), false, false); }

namespace {
// Days from 1970-01-01 of a civil date.
long DaysOfDate(int y, int m, int d) {
  // Counts years from March, which puts the leap day at the end of the year, and groups them in
  // eras of 400 years with 146097 days. For 1970-01-01 the year is 1969, era 4 and doe 135080, so
  // 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

// An invalid date gives 0, the same as two equal dates, and a test before the casting gives a
// negative age. From 28 February to 1 March 2024 it is 2.
int AgeInDays(std::string_view cast, std::string_view test) {
  if (!IsValidDateText(cast) || !IsValidDateText(test)) return 0;
  auto days = [](std::string_view t) {
    return DaysOfDate(plat::ParseInt(t.substr(0, 4)), plat::ParseInt(t.substr(6, 2)), plat::ParseInt(t.substr(10, 2)));
  };
  return static_cast<int>(days(test) - days(cast));
}

int ShownTenths(float v) {
  // A float times ten is exact in double precision, so rounding the product
  // to the nearest integer is what printing the value with one decimal does.
  const double product = static_cast<double>(v) * 10.0;
  if (std::isnan(product)) return 0;
  // Converting a double outside the int range is undefined, so such values stop at the limits.
  if (product <= INT_MIN) return INT_MIN;
  if (product >= INT_MAX) return INT_MAX;
  // In the default rounding mode a half goes to the even integer: 25.25 gives 252.5 and then 252,
  // matching the printed 25.2.
  return static_cast<int>(std::nearbyint(product));
}

std::string GetCurveSearchPath() { return plat::JoinPath(plat::SuiteFolder(), "\\Tools\\*.cve"); }

int GetFileLength(const std::string& path) {
  std::uint64_t size = 0;
  const int fd = plat::OpenInputFile(plat::ToNativePath(path), &size);  // never waits on a FIFO or a device
  if (fd < 0) throw plat::UserError("打开文件失败！");
  ::close(fd);
  // A file longer than an int can express reports 2147483647.
  return static_cast<int>(std::min<std::uint64_t>(size, INT32_MAX));
}

std::string Utf8ToAnsi(std::string_view utf8) { return plat::Utf8ToGbk(utf8); }
std::string AnsiToUtf8(std::string_view gbk) { return plat::GbkToUtf8(gbk); }
// The text passes through both conversions, so the target receives what they make of it rather
// than a plain byte copy.
void AssignTextViaWide(std::string& target, std::string_view gbk) { target = plat::Utf8ToGbk(plat::GbkToUtf8(gbk)); }
