// The stream a rebound hammer of the H4 family sends when the user starts a
// transfer on it: its 256-byte header, then per component a component
// record, a date record, one record per test area and the carbonation
// records, 16 bytes each (see transfer/kinds/rebound for what Tolvane reads
// of them). Records of erased memory (all FF) may lie between components.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ReboundComponent {
  int number = 1;
  std::string name = "C1";     // up to six characters of the alphabet
  std::uint8_t face = 0;       // 0 side, 1 bottom, 2 top
  std::uint8_t angle = 0;      // 0, 90, or 166/196/211/226 for -90/-60/-45/-30
  std::uint8_t pumped = 1;
  std::uint8_t day = 0x15, month = 0x06, year = 0x24;  // BCD
  std::vector<std::array<std::uint8_t, 16>> areas;     // readings
  std::vector<std::uint8_t> carbonation;               // per area, 0.1 mm; above 80 not measured
  int fillerAfter = 0;                                 // erased records after the component
};

std::vector<std::uint8_t> MakeReboundStream(const std::vector<ReboundComponent>& components);
// `count` components C001.. with 10 test areas each, the same for the same seed.
std::vector<ReboundComponent> MakeReboundSample(int count, unsigned seed = 1);

}  // namespace sim
