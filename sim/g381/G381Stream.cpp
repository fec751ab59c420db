/*
 * Builds the byte stream of a list of units, and a repeatable list of sample units to feed it.
 */
#include "g381/G381Stream.h"

#include <random>

namespace sim {

std::vector<std::uint8_t> MakeG381Stream(const std::vector<G381Unit>& units) {
  std::vector<std::uint8_t> s;
  for (const G381Unit& u : units) {
    s.push_back(0);
    // Number 300 goes out as 1, 44.
    s.push_back(static_cast<std::uint8_t>(u.number >> 8));
    s.push_back(static_cast<std::uint8_t>(u.number));
    s.push_back(u.diameterCode);
    // Covers go out as they are; two 0xFF in a row would read as the unit's end.
    s.insert(s.end(), u.covers.begin(), u.covers.end());
    s.push_back(0xFF);
    s.push_back(0xFF);
  }
  s.push_back(0xFE);
  s.push_back(0xFE);
  return s;
}

std::vector<G381Unit> MakeG381Sample(int count, unsigned seed) {
  std::mt19937 gen(seed);
  // Covers of 12 to 90 can't be mistaken for the FF and FE markers.
  std::uniform_int_distribution<int> cover(12, 90), values(3, 24);
  std::vector<G381Unit> out;
  for (int n = 0; n < count; ++n) {
    G381Unit u;
    u.number = n + 1;
    u.diameterCode = static_cast<std::uint8_t>(n % 15);
    const int k = values(gen);
    for (int i = 0; i < k; ++i) u.covers.push_back(static_cast<std::uint8_t>(cover(gen)));
    out.push_back(std::move(u));
  }
  return out;
}

}  // namespace sim
