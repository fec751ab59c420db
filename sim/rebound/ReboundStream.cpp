/*
 * Lays out hammer components as a header followed by 16-byte records, and generates seeded samples
 * to feed it. The sample varies face, angle, pumped flag, unmeasured depths and erased records by
 * component or area index, while the seed changes only readings and depths.
 */
#include "rebound/ReboundStream.h"

#include <random>

#include "StreamDevice.h"

namespace sim {

std::vector<std::uint8_t> MakeReboundStream(const std::vector<ReboundComponent>& components) {
  std::vector<std::uint8_t> s(256, 0);
  // the hammer's own header: model, serial number, record count
  const char model[] = "H470";
  for (int i = 0; i < 4; ++i) s[i] = static_cast<std::uint8_t>(model[i]);
  s[8] = 0x12;
  s[9] = 0x34;
  s[16] = static_cast<std::uint8_t>(components.size() >> 8);
  s[17] = static_cast<std::uint8_t>(components.size());
  // Taking a fixed array of 16 keeps everything after the 256-byte header aligned to whole
  // records. A component of ten areas adds 1 + 1 + 10 + 1 records, or 208 bytes.
  auto record = [&s](std::array<std::uint8_t, 16> r) { s.insert(s.end(), r.begin(), r.end()); };
  for (const ReboundComponent& c : components) {
    std::array<std::uint8_t, 16> head{};
    head[0] = 0xD9;
    head[1] = 0x98;
    head[2] = static_cast<std::uint8_t>(c.number >> 8);
    head[3] = static_cast<std::uint8_t>(c.number);
    const std::vector<std::uint8_t> name = NameCodes(c.name, 6, 128);
    std::copy(name.begin(), name.end(), head.begin() + 4);
    head[10] = static_cast<std::uint8_t>(c.areas.size());
    head[12] = c.face;
    head[13] = c.angle;
    head[14] = c.pumped;
    record(head);
    std::array<std::uint8_t, 16> date{};
    date[11] = c.day;
    date[12] = c.month;
    date[14] = c.year;
    record(date);
    for (const auto& area : c.areas) record(area);
    // Rounds up to whole records: 10 areas need one, 17 need two. Places without a value stay
    // 0xFF, which reads as not measured.
    for (std::size_t j = 0; j < (c.areas.size() + 15) / 16; ++j) {
      std::array<std::uint8_t, 16> carb;
      carb.fill(0xFF);
      for (std::size_t i = 0; i < 16 && 16 * j + i < c.carbonation.size(); ++i) carb[i] = c.carbonation[16 * j + i];
      record(carb);
    }
    std::array<std::uint8_t, 16> erased;
    erased.fill(0xFF);
    for (int k = 0; k < c.fillerAfter; ++k) record(erased);
  }
  return s;
}

std::vector<ReboundComponent> MakeReboundSample(int count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> reading(22, 48), depth(0, 60);
  const std::uint8_t angles[] = {0, 90, 166, 196, 211, 226};
  std::vector<ReboundComponent> out;
  for (int n = 0; n < count; ++n) {
    ReboundComponent c;
    c.number = n + 1;
    char name[8];
    std::snprintf(name, sizeof name, "C%03d", (n + 1) % 1000);
    c.name = name;
    c.face = static_cast<std::uint8_t>(n % 3);
    c.angle = angles[n % 6];
    c.pumped = static_cast<std::uint8_t>(n % 2);
    // Adding 0 to 8 to 0x10 stays within valid BCD, days 10 to 18.
    c.day = static_cast<std::uint8_t>(0x10 + n % 9);
    c.areas.resize(10);
    for (auto& a : c.areas)
      for (auto& v : a) v = static_cast<std::uint8_t>(reading(gen));
    // Areas 4 and 8 are left unmeasured and draw no random number, so changing this pattern shifts
    // the values that follow for the same seed.
    for (int i = 0; i < 10; ++i) c.carbonation.push_back(i % 4 == 3 ? 0xFF : static_cast<std::uint8_t>(depth(gen)));
    c.fillerAfter = n % 4 == 1 ? 1 : 0;
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace sim
