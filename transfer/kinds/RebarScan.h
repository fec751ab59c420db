// What the rebar scanners G383 and G385 write alike into a rebar data file
// unit: the name of six alphabet codes and the two dates. Header only.
#pragma once
#include <cstdint>
#include <string>

#include "BcdDate.h"
#include "NameAlphabet.h"
#include "QrFile.h"
#include "TransferUtil.h"

namespace kinds {

// m_Name from six alphabet codes (a code past the alphabet gives no character).
inline void SetScanName(CQrUnitInfo& unit, const std::uint8_t (&codes)[6]) {
  plat::SetField(unit.m_Name, DecodeAlphabetName(codes, 6));
}

// m_Date "20yy年mm月dd日" of the BCD bytes, and m_Date2 the same date a month
// earlier.
inline void SetScanDates(CQrUnitInfo& unit, std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  std::string date = BcdDateText(day, month, year);
  plat::SetField(unit.m_Date, date);
  NormalizeDateText(date, 2);
  plat::SetField(unit.m_Date2, date);
}

}  // namespace kinds
