// The stream of the rebar detectors G381 and G382: per unit a 0 byte, the
// unit's number (big-endian), the code of the preset diameter and one cover
// depth (mm) a byte, closed by FF FF; after the last unit FE FE.
#pragma once
#include <cstdint>
#include <vector>

namespace sim {

struct G381Unit {
  int number = 1;
  std::uint8_t diameterCode = 3;  // 12 mm
  std::vector<std::uint8_t> covers;
};

std::vector<std::uint8_t> MakeG381Stream(const std::vector<G381Unit>& units);
std::vector<G381Unit> MakeG381Sample(int count, unsigned seed = 1);

}  // namespace sim
