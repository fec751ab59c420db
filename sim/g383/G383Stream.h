// The stream of the rebar detector G383: the entry count and the data part's
// length (2 bytes each), an entry per unit (the record's offset, the unit's
// kind in the top two bits of the 14-bit record length), then the records.
// A record: 2 bytes, the type flag with the first name code, five more name
// codes, the X (and for kinds 2 and 3 the Y) diameter and second value, the
// date (BCD) and the items from byte 17 (kinds 0, 1) or 19 (kinds 2, 3):
//   kind 0   a cover byte, or FE, extra value, cover
//   kind 1   cover, position (2)
//   kinds 2, 3  lines: FD FD (an X line) or FC FC (Y), then cover-position
//            items; FF FF after the last line
// Kinds 0 and 1 close their record with FF FF too. Numbers big-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ScanItem {
  std::uint16_t position = 0;
  std::uint8_t cover = 30;
  bool withExtra = false;  // kind 0: FE v c
  std::uint8_t extra = 0;
};

struct ScanLine {
  bool x = true;
  std::vector<ScanItem> items;
};

struct G383Unit {
  int kind = 1;  // 0..3
  bool typeFlag = false;
  std::string name = "A1";  // up to six characters
  std::uint8_t diameterX = 16, valueX = 25, diameterY = 12, valueY = 30;
  std::uint8_t day = 0x15, month = 0x01, year = 0x14;  // BCD
  std::vector<ScanItem> items;  // kinds 0, 1
  std::vector<ScanLine> lines;  // kinds 2, 3
};

std::vector<std::uint8_t> MakeG383Stream(const std::vector<G383Unit>& units);
std::vector<G383Unit> MakeG383Sample(int count, unsigned seed = 1);

}  // namespace sim
