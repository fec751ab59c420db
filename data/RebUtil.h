// Rounding, statistics, curve-name, date and file helpers shared by the data
// file, the strength calculation, the importers and the programs.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "fs/Paths.h"
#include "text/GbkText.h"

// The last year that IsValidDateText accepts.
inline constexpr int kLastDateYear = 2099;
inline constexpr int kFirstDateYear = 2000;

inline constexpr int kCurveCount = 26;
// Curve names and the designation of the standard behind each, GBK, by curve id.
extern const char kCurveNames[kCurveCount][10];
extern const char kCurveStandards[kCurveCount][30];

// Curve ids named by the rules of the calculation.
enum CurveIdValue {
  kCurveNational = 0,      // 全国规程
  kCurveJiangsu = 1,       // 江苏规程
  kCurveShandong = 2,      // 山东普通
  kCurveShanghai = 3,      // 上海规程
  kCurveBeijing = 4,       // 北京规程
  kCurveFujianPebble = 5,  // 福建卵石
  kCurveFujianGravel = 6,  // 福建碎石
  kCurveZhejiangPebble = 7,
  kCurveZhejiangGravel = 8,
  kCurveLiaoning = 9,
  kCurveNationalPlain = 10,   // 全国普通
  kCurveNationalPumped = 11,  // 全国泵送
  kCurveHarbour = 12,         // 港口规程
  kCurveGuizhou = 13,         // 贵州规程
  kCurveRailway = 14,
  kCurveGuizhouPumped = 15,
  kCurveYunnan = 16,
  kCurveAnhuiPlain = 17,
  kCurveAnhuiHigh = 18,
  kCurveFujianPumped = 19,
  kCurveWaterway = 20,
  kCurveShandongPumped = 21,
  kCurveShandongHigh = 22,
  kCurveQingdaoPlain = 23,
  kCurveQingdaoPumped = 24,
  kCurveQingdaoHigh = 25,
};

// Rounds to `decimals` on the printed digit string, half to even.
float RoundDecimal(float value, int decimals);
// Rounds a carbonation depth to the nearest 0.5 mm.
float RoundHalfMm(float depth);
// Sorts the 16 readings ascending in place; mean of positions 3..12.
float MeanRebound(int readings[16]);
void MeanAndSd(int n, const float* values, float* mean, float* sd);
void SortInts(int* values, int n);
void SortFloats(float* values, int n);
void GetMinMax(int n, const float* values, float* min, float* max);
bool IsNearlyEqual(float a, float b);
// n is clamped to 5..100; level 0: 97.5 %, other: 99.5 %.
float GrubbsCritical(int n, int level);
// Position of a GBK curve name in the table; 0 when absent.
int CurveIdOf(std::string_view gbkName);
template <std::size_t N> int CurveIdOf(const char (&field)[N]) { return CurveIdOf(plat::GetField(field)); }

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

// Program folder + "\Tools\*.cve" (native separators).
std::string GetCurveSearchPath();
// Length of a file; 0 after "打开文件失败！" when it cannot be opened.
int GetFileLength(const std::string& path);

// Conversions between UTF-8 and the 8-bit code page (GBK).
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view gbk);
// Round trip through the wide form: unmappable bytes become the replacement character.
void AssignTextViaWide(std::string& target, std::string_view gbk);
