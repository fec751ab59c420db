/*
 * Writes corrosion meter units as one big-endian byte stream and makes seeded sample units to fill
 * it, with potentials from -450 to 120.
 */
#include "j742/J742Stream.h"

#include <random>

#include "bytes/Bytes.h"

namespace sim {

// Two units take 8 + 2 * 480 = 968 bytes. Signed values pass through an unsigned type of equal
// width, which keeps their two's complement bits: -200 goes out as FF 38.
std::vector<std::uint8_t> MakeJ742Stream(const std::vector<J742Unit>& units, std::int16_t first, std::int16_t second) {
  std::vector<std::uint8_t> s;
  plat::ByteWriter w(s);
  w.Be16(static_cast<std::uint32_t>(units.size()))
      .Be16(static_cast<std::uint16_t>(first))
      .Be16(static_cast<std::uint16_t>(second))
      .Fill(2, 0);
  for (const J742Unit& u : units) {
    w.Be16(static_cast<std::uint32_t>(u.number))
        .U8(static_cast<std::uint8_t>(u.stepX))
        .U8(static_cast<std::uint8_t>(u.stepY))
        .Fill(2, 0);
    for (std::int16_t r : u.readings) w.Be16(static_cast<std::uint16_t>(r));
    w.Fill(6, 0);
  }
  return s;
}

std::vector<J742Unit> MakeJ742Sample(int count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> potential(-450, 120);
  std::vector<J742Unit> out;
  for (int n = 0; n < count; ++n) {
    J742Unit u;
    u.number = n + 1;
    // Alternating signs exercise the signed byte; -10 is sent as F6.
    u.stepX = static_cast<std::int8_t>(n % 2 == 0 ? 20 : -10);
    u.stepY = 30;
    for (auto& r : u.readings) r = static_cast<std::int16_t>(potential(gen));
    out.push_back(u);
  }
  return out;
}

}  // namespace sim
