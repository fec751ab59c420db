// The stream of the rebar scanner G385: the record count (2 bytes), a 32-byte
// record per unit, then the data part: 10 bytes and the units' 528-byte
// blocks. A record: R0 the data code (0 kind 3, 1 kind 1, 2 kind 2, 3 kind 0)
// and in bit 2 the type, R1-R2 the unit's first block (the data part's first
// is 46), R8 the cover range, R11-R12 the unit's block count, R13-R15 its
// counts, R16-R21 the name, R22-R25 diameters and second values, R29-R31 the
// date (BCD). A unit's blocks, by its kind:
//   0  the cover items (a byte, or FE v c) one after the other
//   1  position-cover items (3 bytes), 175 a block; then a block of
//      position-extra-cover items (4 bytes)
//   2  one line a block: FD (X) or FC (Y), 0, the item count, the items
//   3  signal samples (4 bytes), 132 a block; then a block of 3-byte items
//      and a block of 4-byte items
// Numbers big-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "g383/G383Stream.h"  // ScanItem, ScanLine

namespace sim {

struct G385Unit {
  int kind = 1;  // 0..3
  bool typeZero = true;    // bit 2 of R0
  bool largeRange = false; // R8
  std::string name = "S1";
  std::uint8_t diameterX = 20, valueX = 25, diameterY = 16, valueY = 30;
  std::uint8_t day = 0x15, month = 0x01, year = 0x14;  // BCD
  std::vector<ScanItem> items;    // kind 0 covers; kinds 1, 3 three-byte items
  std::vector<ScanItem> extras;   // kinds 1, 3: four-byte items
  std::vector<ScanLine> lines;    // kind 2
  std::vector<std::int32_t> signals;  // kind 3
};

std::vector<std::uint8_t> MakeG385Stream(const std::vector<G385Unit>& units);
std::vector<G385Unit> MakeG385Sample(int count, unsigned seed = 1);

}  // namespace sim
