// The date texts of the instruments' BCD date bytes. Header only.
#pragma once
#include <cstdint>
#include <string>

#include "text/CFormat.h"
#include "text/GbkText.h"

namespace kinds {

// "20yy年mm月dd日" (GBK) with each byte printed as two hexadecimal digits,
// which shows the two decimal digits of a BCD byte.
inline std::string BcdDateText(unsigned day, unsigned month, unsigned year) {
  static const std::string y = plat::G("年"), m = plat::G("月"), d = plat::G("日");
  return plat::Format("20%02x", year & 0xFF) + y + plat::Format("%02x", month & 0xFF) + m +
         plat::Format("%02x", day & 0xFF) + d;
}

}  // namespace kinds
