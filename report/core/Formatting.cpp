/*
 * Turns the stored fields, strengths and dates of a data file into the UTF-8 texts a report shows.
 * A strength is first presented by the functions of `present`, which settle whether it appears as
 * a number, a bound or a dash; Shown then picks the pattern and FormatNumber prints the digits.
 * Numbers are rounded on their decimal digits rather than in binary, so the result depends on the
 * type the value arrives in. Dates are cut by character position and become serial day numbers,
 * where 0 marks a failure. No state is kept between calls.
 */
#include "Formatting.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "CurveTable.h"
#include "docx/Document.h"
#include "text/GbkText.h"

namespace report {

std::string FixedToText(const char* field, std::size_t width) {
  // The search stops at the field's width, because a field filled to its end holds no NUL.
  const void* nul = std::memchr(field, 0, width);
  const std::size_t len = nul ? static_cast<const char*>(nul) - field : width;
  // a lead byte whose second byte lies past the field is dropped
  std::size_t whole = 0;
  // Walking from the start keeps the byte pairs aligned: the second byte of a GBK character can
  // itself look like a lead byte, so testing the last byte alone could not tell whether a
  // character was cut.
  while (whole < len) {
    const std::size_t step = plat::IsGbkLeadByte(static_cast<unsigned char>(field[whole])) ? 2 : 1;
    if (whole + step > len) break;
    whole += step;
  }
  return plat::GbkToUtf8(std::string_view(field, whole));
}

namespace {

// The shortest digits that print the value, without exponent: "25.25", "0.5".
template <class T> std::string ShortestFixed(T value) {
  // Fixed notation can be long: the largest finite double has 309 digits before the point, and the
  // smallest ones need over 320 after it. Both fit here.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

// A template, so that a float is printed from its own shortest digits: 0.1f gives "0.1", while the
// same value widened to double would give 0.10000000149011612 and could round differently.
template <class T> std::string Format(T value, std::string_view pattern) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
  const std::size_t point = pattern.find('.');
  const std::string_view intPattern = pattern.substr(0, point);
  const std::string_view fracPattern = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  int minInt = 0;
  // Each place from the first "0" to the point must show a digit: "#0" asks for at least one,
  // "0##" for three.
  if (const std::size_t z = intPattern.find('0'); z != std::string_view::npos)
    minInt = static_cast<int>(intPattern.size() - z);
  const int decimals = static_cast<int>(fracPattern.size());
  int minFrac = 0;
  // The last "0" after the point fixes how many decimals stay: "0##" keeps at least one, "#0" two.
  if (const std::size_t z = fracPattern.rfind('0'); z != std::string_view::npos) minFrac = static_cast<int>(z) + 1;

  // Rounding reads these digits, not the binary value: 2.675 in "#0.00" has the digits "675" after
  // the point, the third is 5, and the result is 2.68 although the stored double lies slightly
  // below 2.675.
  std::string digits = ShortestFixed(value);
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  std::size_t dot = digits.find('.');
  std::string intDigits = digits.substr(0, dot);
  std::string fracDigits = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
  // round half away from zero at `decimals`
  const bool up = static_cast<int>(fracDigits.size()) > decimals && fracDigits[decimals] >= '5';
  // This both cuts surplus digits and pads missing ones, so the digit that decides the rounding
  // has to be read before it.
  fracDigits.resize(decimals, '0');
  if (up) {
    // Both parts are joined so that a carry can cross the point: 9.96 with one decimal gives "99",
    // which becomes "00", then "100" with the inserted 1, and splits into "10" and "0".
    std::string all = intDigits + fracDigits;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
    }
    if (i < 0) all.insert(all.begin(), '1');
    // Split by counting from the right, since the carry may have made the integer part one digit
    // longer.
    intDigits = all.substr(0, all.size() - decimals);
    fracDigits = all.substr(all.size() - decimals);
  }
  // leading zeros of the integer part are no significant digits
  std::size_t nz = intDigits.find_first_not_of('0');
  // A lone "0" before the point goes too, so 0.5 in "###.0" reads ".5"; a "0" in the pattern puts
  // it back on the next line.
  intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
  if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
  while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0') fracDigits.pop_back();
  std::string out = intDigits;
  if (point != std::string_view::npos) out += "." + fracDigits;
  // Tested after rounding, so that -0.04 in "#0.0" reads "0.0" and not "-0.0".
  const bool zero = (intDigits + fracDigits).find_first_not_of('0') == std::string::npos;
  if (negative && !zero) out.insert(0, "-");
  return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) { return Format(value, pattern); }
std::string FormatNumber(float value, std::string_view pattern) { return Format(value, pattern); }

StrengthBounds BoundsOfCurve(std::string_view name) { return present::CurveRange(CurveIdOf(plat::Utf8ToGbk(name))); }

std::string GetStandardName(std::string_view name) { return std::string(calc::ReportStandardOf(name)); }

std::string Shown(const present::Value& v, std::string_view pattern, std::string_view boundPattern) {
  // The callback takes a float, which selects the single-precision overload of FormatNumber.
  return v.Text([&](float x) { return FormatNumber(x, v.Marked() ? boundPattern : pattern); });
}

std::string RenderEstimate(float estimate, const StrengthBounds& b, std::string_view pattern) {
  return Shown(present::Strength(estimate, b), pattern);
}

std::string RenderPercent(float estimate, const StrengthBounds& b, float grade, std::string_view pattern) {
  // The pattern is passed twice so that a percentage marked with a sign has the same decimals as
  // one in range, instead of the default "#0.0" for bounds.
  return Shown(present::Percent(present::Strength(estimate, b), grade), pattern, pattern);
}

std::string RenderMinimum(float minimum, float estimate, const StrengthBounds& b, std::string_view pattern) {
  return Shown(present::MinimumColumn(minimum, estimate, b), pattern);
}

std::string RenderMean(float mean, std::string_view pattern) { return Shown(present::Computed(mean), pattern); }

std::string RenderSd(float sd, std::string_view pattern) { return Shown(present::Computed(sd), pattern); }

namespace {

// Days from 30 December 1899 to a date (proleptic Gregorian).
long SerialOf(long year, long month, long day) {
  // months beyond their range roll into the following years
  year += (month - 1) >= 0 ? (month - 1) / 12 : -((12 - month) / 12);
  // The year has already taken the carry. Month 14 of 2015 becomes February 2016, and month 0,
  // which a text without month digits yields, becomes December 2014.
  month = ((month - 1) % 12 + 12) % 12 + 1;
  // Years are counted from March: a is 1 for January and February, which then belong to the year
  // before, so the leap day falls at the year's end and the month formula needs no leap-year case.
  const long a = (14 - month) / 12;
  const long y = year + 4800 - a;
  const long m = month + 12 * a - 3;
  const long jdn = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
  return jdn - 2415019;  // the Julian day number of 30 December 1899
}

// The number the leading digits of the piece [from, from + len) form.
long LeadingNumber(const std::u32string& s, std::size_t from, std::size_t len) {
  long v = 0;
  for (std::size_t i = from; i < from + len && i < s.size(); ++i) {
    // A piece that starts with another character gives 0, as does one that lies past the end of
    // the text.
    if (s[i] < U'0' || s[i] > U'9') break;
    v = v * 10 + (s[i] - U'0');
  }
  return v;
}

// Dates are decoded to code points because their pieces are found by character position, and 年
// takes three bytes in UTF-8.
std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

long ParseDateText(std::string_view utf8) {
  const std::u32string s = Decode(utf8);
  if (s.size() < 4) return 0;
  const long year = LeadingNumber(s, 0, 4), month = LeadingNumber(s, 5, 2), day = LeadingNumber(s, 8, 2);
  // a date before year 100 or after 9999 is no date
  if (year < 100 || year > 9999) return 0;
  // The day is added to the first of the month, so it may run over: 2015年02月30日 gives 2 March
  // 2015. With month and day both missing, "2015年" gives 30 November 2014, not a failure.
  return SerialOf(year, month, 1) + day - 1;
}

std::int16_t DaysBetween(std::string_view a, std::string_view b) {
  const long da = ParseDateText(a), db = ParseDateText(b);
  if (da == 0 || db == 0) return 0;
  const long diff = std::labs(db - da);
  // The largest difference that fits is 32767 days, a little under 90 years.
  return diff > 32767 ? 0 : static_cast<std::int16_t>(diff);
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  // Two-digit months and days keep the pieces at the character positions where ParseDateText looks
  // for them.
  std::snprintf(buf, sizeof buf, "%04d年%02d月%02d日", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return buf;
}

std::string GetStructureType(const CommonInfoFields& h) {
  switch (h.m_StructureType) {
    case 0: return "砖混";
    case 1: return "框架";
    case 2: return "剪力墙";
    case 3: return "框架－剪力墙";
    case 4: return "筒体";
    case 5: return FixedToText(h.m_StructureText);
    default: return {};
  }
}

void SetTableBorders(office::docx::Selection& selection) {
  office::docx::TableBorders b;
  b.outer = {true, 1.5};
  b.inside = {true, 0.75};
  b.diagonals = false;
  b.shadow = false;
  selection.Tables(1).SetBorders(b);
}

}  // namespace report
