// printf-style formatting and number parsing in the C locale, whatever locale
// the process runs in (Qt sets the user's locale at start-up).
#pragma once
#include <cstdarg>
#include <string>
#include <string_view>

namespace plat {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// A value a float holds: finite and within the float's range.
bool FitsFloat(double v);

// atof/atoi semantics: leading blanks, the longest valid prefix, 0 when none.
double ParseDouble(std::string_view text);
int ParseInt(std::string_view text);
long long ParseInt64(std::string_view text);

// A typed whole number: the whole text, blanks around it allowed, one sign
// at most, decimal and within long long; false (value untouched) otherwise.
bool ParseWholeNumber(std::string_view text, long long& value);

}  // namespace plat
