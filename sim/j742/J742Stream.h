// The stream of the corrosion meter J742: the unit count, two header values
// and 2 unused bytes, then per unit 480 bytes: its number, the column and row
// steps (signed bytes), 2 unused bytes, 234 readings (signed, row by row, 18
// to a row) and 6 unused bytes. Numbers big-endian.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace sim {

struct J742Unit {
  int number = 1;
  std::int8_t stepX = 20, stepY = 30;
  std::array<std::int16_t, 234> readings{};
};

std::vector<std::uint8_t> MakeJ742Stream(const std::vector<J742Unit>& units, std::int16_t first = 300,
                                         std::int16_t second = -200);
std::vector<J742Unit> MakeJ742Sample(int count, unsigned seed = 1);

}  // namespace sim
