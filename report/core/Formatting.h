// How the reports turn stored values into texts: fixed-width fields, number
// patterns, the strength bounds with the "<" and ">" texts of the results
// tables, the designation of the testing standard, dates, the structure type
// and the borders of the tables a report adds. Every report format uses these.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "HTRecords.h"
#include "Presented.h"

namespace office::docx {
class Selection;
}

namespace report {

// The text of a fixed-width GBK field, in UTF-8: its bytes up to the first NUL,
// or all of them when it holds none (a double-byte character cut by the field's
// end is dropped).
std::string FixedToText(const char* field, std::size_t width);
template <std::size_t N> std::string FixedToText(const char (&field)[N]) { return FixedToText(field, N); }

// A number in a pattern of digit places and at most one decimal point: "#" shows
// a significant digit, "0" always a digit; the value is rounded half away from
// zero (on its shortest printed digits) to the pattern's decimals; after the
// point a "#" before a "0" counts as "0", and trailing "#" drop trailing zeros.
// "###.0" gives .5 for 0.5, "###" an empty text for 0, "#0.0##" 1.235 for 1.23456.
std::string FormatNumber(double value, std::string_view pattern);
std::string FormatNumber(float value, std::string_view pattern);
inline std::string FormatNumber(int value, std::string_view pattern) {
  return FormatNumber(static_cast<double>(value), pattern);
}

// Strength bounds: the range strengths are marked against (present::Range);
// a report takes the file's (present::RangeOf its header).
using StrengthBounds = present::Range;
// The curve table's range of a curve (its name as the header holds it, UTF-8),
// in whole MPa; a name outside the table (a dedicated curve) has 10 to 60.
StrengthBounds BoundsOfCurve(std::string_view curveName);

// The designation of the testing standard of a curve; empty for other names.
std::string GetStandardName(std::string_view curveName);

// A presented value in a report: "---", a bound with its sign in
// `boundPattern`, or the number in `pattern`.
std::string Shown(const present::Value& value, std::string_view pattern = "###.0",
                  std::string_view boundPattern = "#0.0");

// The result-rendering rule for the columns of a member row. The patterns are
// those of the number in range; the bounds are always written "#0.0".
std::string RenderEstimate(float estimate, const StrengthBounds& b, std::string_view pattern = "###.0");
std::string RenderMinimum(float minimum, float estimate, const StrengthBounds& b, std::string_view pattern = "###.0");
std::string RenderMean(float mean, std::string_view pattern = "###.0");  // "---" when negative
std::string RenderSd(float sd, std::string_view pattern = "#0.00");      // "---" when negative

// The percentage of a design grade that an estimate reaches, in the pattern
// (single precision): outside the bounds that of the bound, with its sign,
// so that "<10.0" of C30 reads "<33.3".
std::string RenderPercent(float estimate, const StrengthBounds& b, float grade, std::string_view pattern);
// What a sentence shows for each value and percentage of an estimate when
// there is none (no valid member).
inline constexpr const auto& kNoEstimate = present::kNone;

// A calendar date as a serial day number (days since 30 December 1899, the zero date).
// Characters 1-4 are the year, 6-7 the month and 9-10 the day of a text such
// as 2015年03月05日; each piece is the number its leading digits form; months
// and days beyond their range roll over. Any failure gives 0 (the zero date).
long ParseDateText(std::string_view utf8);
// |b - a| in days; 0 when either fails or the difference does not fit 16 bits.
std::int16_t DaysBetween(std::string_view a, std::string_view b);
// Today's local date as "yyyy年mm月dd日".
std::string TodayText();

// The structure-type text of a header: 砖混, 框架, 剪力墙, 框架－剪力墙, 筒体,
// the custom text for 5, empty for any other value.
std::string GetStructureType(const CommonInfoFields& header);

// Borders of the table the selection lies in or begins with: outer lines of
// 1.5 pt, inner lines of 0.75 pt, no diagonals, no shadow. Throws when the
// selection is not in a table.
void SetTableBorders(office::docx::Selection& selection);

}  // namespace report
