// Rounding, statistics, curve-name, date and file helpers shared by the data
// file, the strength calculation, the importers and the programs.
#pragma once
#include <cfloat>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "CurveTable.h"
#include "fs/Paths.h"
#include "text/GbkText.h"

// The last year that IsValidDateText accepts.
inline constexpr int kLastDateYear = 2099;
inline constexpr int kFirstDateYear = 2000;

// Rounds to `decimals` on the printed digit string, half to even.
inline float RoundDecimal(float value, int decimals);
// The same by printing the digits; RoundDecimal takes the digits as an
// integer for the values that the calculation meets and this for the rest.
float RoundOnPrintedDigits(float value, int decimals);
// Rounds a carbonation depth to the nearest 0.5 mm.
float RoundHalfMm(float depth);
// Sorts the 16 readings ascending in place; mean of positions 3..12.
float MeanRebound(int readings[16]);
void MeanAndSd(int n, const float* values, float* mean, float* sd);
void SortInts(int* values, int n);
void SortFloats(float* values, int n);
void GetMinMax(int n, const float* values, float* min, float* max);
// |a - b| < 0.0001, compared in double: the float 0.0001f lies below 0.0001.
inline bool IsNearlyEqual(float a, float b) {
  return __builtin_fabs(static_cast<double>(a) - static_cast<double>(b)) < 0.0001;
}
// n is clamped to 5..100; level 0: 97.5 %, other: 99.5 %.
float GrubbsCritical(int n, int level);
// A strength against a range: the upper bound by ">%.1f" above it, the lower
// bound by "<%.1f" below it, else the value by `format`.
std::string MarkStrength(float value, float low, float high, const char* format = "%.1f");
// The curve id of a header or curve field (CurveTable.h).
template <std::size_t N> int CurveIdOf(const char (&field)[N]) { return CurveIdOf(plat::GetField(field)); }

// The marks of a date text, GBK: 年, 月 and 日.
inline constexpr char kYearMark[] = "\xC4\xEA";
inline constexpr char kMonthMark[] = "\xD4\xC2";
inline constexpr char kDayMark[] = "\xC8\xD5";

// Days of a month: 30 for April, June, September and November, 29 for
// February in a year divisible by 4 (the date window has no century year
// that is not a leap year), 28 for other Februaries, else 31.
int DaysInMonth(int year, int month);
// The same day a month earlier: the month before (December of the year
// before for January, and for a month number below 1); a day the earlier
// month lacks becomes its last day. A day outside 1..31 is left as it is.
void StepBackOneMonth(int& year, int& month, int& day);

// The year, month and day of a date text, each the number before its mark
// ("年", "月", "日"), searched from behind the previous mark; a missing mark,
// or one with nothing before it, gives 0. At most nine bytes of a number are
// read, so that a long run of digits cannot overflow.
struct DateParts {
  int year = 0, month = 0, day = 0;
};
DateParts ScanDateText(std::string_view gbk);

// "%04d年%02d月%02d日" (GBK).
std::string DateText(int year, int month, int day);
// Date texts "%04d年%02d月%02d日" (GBK).
bool IsValidDateText(std::string_view gbk);
template <std::size_t N> bool IsValidDateText(const char (&field)[N]) {
  return IsValidDateText(plat::GetField(field));
}
// Local midnight of a date text that IsValidDateText accepts.
std::time_t DateTextToTime(std::string_view gbk);
// Writes today's date (and time) into `text`.
void FormatDateText(std::string& text, bool dashes = false, bool withTime = false);
// Writes the date of a date text into `text`; parts out of range come from today.
void FormatDateText(std::string& text, std::string_view sourceGbk, bool dashes, bool withTime);
// Date text of an epoch time in seconds, local time zone.
std::string DateTextOfTime(std::time_t t);
// Today's date text.
std::string TodayDateText();

// Whole days from a casting date to a test date (date texts, calendar days);
// 0 when either is no date.
int AgeInDays(std::string_view castGbk, std::string_view testGbk);

// A stored value in tenths as the window shows it with one decimal: times
// ten, rounded to the nearest integer (ties to even, as "%.1f" rounds), so
// that 28.3 stored as the float just below it gives 283 and 0.7 gives 7.
// NaN gives 0, values beyond int the nearest limit.
int ShownTenths(float v);

// The suite folder (SuiteFolder) + "\Tools\*.cve" (native separators): the
// curves of the suite, for the programs beside Rebound and those in Tools alike.
std::string GetCurveSearchPath();
// Length of a file (at most INT32_MAX); throws plat::UserError "打开文件失败！"
// when it cannot be opened.
int GetFileLength(const std::string& path);

// Conversions between UTF-8 and the 8-bit code page (GBK).
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view gbk);
// Round trip through the wide form: unmappable bytes become the replacement character.
void AssignTextViaWide(std::string& target, std::string_view gbk);

inline float RoundDecimal(float value, int decimals) {
#if defined(__FAST_MATH__) || FLT_EVAL_METHOD != 0
  // the digits as an integer need float and double arithmetic as IEEE defines it
  return RoundOnPrintedDigits(value, decimals);
#endif
  const bool negative = value < 0;
  float x = negative ? -value : value;
  // n kept decimals of x, printed with p decimals; an integer is rounded as
  // a tenth kept to one decimal and printed with three (the first two
  // decimals of the value)
  int n = decimals, p = decimals + 3;
  if (decimals <= 0) {
    x = x * 0.1f;
    n = 1;
    p = 3;
  }
  if (x == 0) return __builtin_copysignf(0.0f, value);
  // kept digits below 2^24 (and all digits far below 2^53)
  constexpr float kLimit[] = {1.6e7f, 1.6e6f, 1.6e5f, 1.6e4f, 1.6e3f};
  if (!(n >= 0 && n <= 4 && x < kLimit[n])) return RoundOnPrintedDigits(value, decimals);
  // The digits printed with p decimals, as an integer: x times 10^p is exact
  // in double (24 + 17 bits), and printing rounds the exact value to the
  // nearest, ties to even, as adding and taking away 2^52 does (IEEE
  // arithmetic as compiled without -ffast-math).
  constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
  constexpr std::uint64_t kPow10i[] = {1, 10, 100, 1000};
  constexpr double kTwo52 = 4503599627370496.0;
  const double shifted = static_cast<double>(x) * kPow10[p] + kTwo52;
  const auto digits = static_cast<std::uint64_t>(static_cast<std::int64_t>(shifted - kTwo52));
  const std::uint64_t unit = kPow10i[p - n];  // D and the digits after it
  const std::uint64_t kept = digits / unit, rest = digits - kept * unit;
  const std::uint64_t K = kept % 10, D = rest / (unit / 10);
  const bool up = D > 5 || (D == 5 && (rest % (unit / 10) != 0 || K % 2 == 1));
  // The kept digits read back as atof reads them and made a float: with both
  // numbers exact floats (below 2^24), a float division rounds the same.
  constexpr float kPow10f[] = {1, 10, 100, 1e3f, 1e4f};
  float r = static_cast<float>(kept + (up ? 1 : 0)) / kPow10f[n];
  if (decimals <= 0) r *= 10.0f;
  return negative ? -r : r;
}

namespace calc {
// A value rounded to one or two decimals, as the calculation stores its results.
inline float Round1(float v) { return RoundDecimal(v, 1); }
inline float Round2(float v) { return RoundDecimal(v, 2); }
}  // namespace calc
