// The date texts of the instruments' BCD date bytes. Header only.
#pragma once
#include <cstdint>
#include <string>

#include "text/GbkText.h"

namespace kinds {

// "20yy年mm月dd日" (GBK) with each byte printed as two hexadecimal digits,
// which shows the two decimal digits of a BCD byte.
inline std::string BcdDateText(unsigned day, unsigned month, unsigned year) {
  static const std::string y = plat::G("年"), m = plat::G("月"), d = plat::G("日");
  auto hex = [](std::string& s, unsigned v) {
    static const char digits[] = "0123456789abcdef";
    s += digits[(v >> 4) & 0xF];
    s += digits[v & 0xF];
  };
  std::string s = "20";
  hex(s, year);
  s += y;
  hex(s, month);
  s += m;
  hex(s, day);
  s += d;
  return s;
}

}  // namespace kinds
