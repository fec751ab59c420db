// What the rebar scanners G383 and G385 share: their units' parts must fill
// the data part, and they write alike into a rebar data file unit the name
// of six alphabet codes and the two dates. Header only.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BcdDate.h"
#include "NameAlphabet.h"
#include "QrFile.h"
#include "TransferUtil.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace kinds {

// Whether the parts (start, length) lie one after the other, in any order,
// from 0 to `total` without a gap or an overlap: every byte of a data part
// belongs to exactly one unit.
inline bool FillExactly(std::vector<std::pair<std::size_t, std::size_t>> parts, std::size_t total) {
  std::sort(parts.begin(), parts.end());
  std::size_t at = 0;
  for (const auto& [start, length] : parts) {
    if (start != at || length > total - at) return false;
    at += length;
  }
  return at == total;
}

// m_Name from six alphabet codes (a code past the alphabet gives no character).
inline void SetScanName(CQrUnitInfo& unit, const std::uint8_t (&codes)[6]) {
  plat::SetField(unit.m_Name, DecodeAlphabetName(codes, 6));
}

// m_Date "20yy年mm月dd日" of the BCD bytes, and m_Date2 the same date a month
// earlier. The units of one stream mostly share their date: the texts of the
// last date are kept.
class ScanDates {
 public:
  void Set(CQrUnitInfo& unit, std::uint8_t day, std::uint8_t month, std::uint8_t year) {
    const unsigned key = 1u << 24 | static_cast<unsigned>(year) << 16 | static_cast<unsigned>(month) << 8 | day;
    if (key != key_) {
      key_ = key;
      date_ = BcdDateText(day, month, year);
      before_ = date_;
      NormalizeDateText(before_, 2);
    }
    plat::SetField(unit.m_Date, date_);
    plat::SetField(unit.m_Date2, before_);
  }

 private:
  unsigned key_ = 0;
  std::string date_, before_;
};

}  // namespace kinds
