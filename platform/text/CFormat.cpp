/*
 * Formats text printf-style and parses numbers. Format hands its arguments to FormatV, which keeps
 * the calling thread in one shared "C" locale while it prints; ParseDouble gives that same locale
 * to strtod_l. ParseWholeNumber alone reports failure apart from the value.
 */
#include "text/CFormat.h"

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace plat {
namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return loc;
}

// Switches the calling thread to the C locale for the lifetime of the object.
struct CLocaleScope {
  locale_t old;
  CLocaleScope() : old(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(old); }
};

}  // namespace

std::string FormatV(const char* fmt, va_list args) {
  CLocaleScope scope;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  // Printing uses up a va_list, so this pass takes the copy and leaves args for the second. n
  // excludes the NUL: 255 characters still fit in small, 256 need the second pass.
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
  std::string out(n + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(n);
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = FormatV(fmt, args);
  va_end(args);
  return s;
}

bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

double ParseDouble(std::string_view text) {
  std::string s(text);
  return strtod_l(s.c_str(), nullptr, CLocale());
}

long long ParseInt64(std::string_view text) {
  std::string s(text);
  return std::strtoll(s.c_str(), nullptr, 10);
}

int ParseInt(std::string_view text) {
  return static_cast<int>(ParseInt64(text));
}

bool ParseWholeNumber(std::string_view text, long long& value) {
  const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
  if (first == std::string_view::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t\n\v\f\r");
  const char* b = text.data() + first;
  const char* e = text.data() + last + 1;
  // from_chars takes a '-' but no '+'; a '+' takes no further sign.
  if (*b == '+' && ++b != e && *b == '-') return false;
  long long v = 0;
  // "12 3" stops at the inner blank, so r.ptr differs from e; a lone "+" leaves an empty range,
  // which from_chars refuses.
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) return false;
  value = v;
  return true;
}

}  // namespace plat
