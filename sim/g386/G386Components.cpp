/*
 * Turns a readable component description into the bytes a simulated G386 holds for it, a 16-byte
 * list entry and a data block, and makes up sample components to fill a store. The block is
 * appended front to back in one vector, and its line records form a chain of offsets that are
 * patched in once the next record's place is known. The sample functions feed the same builders.
 */
#include "g386/G386Components.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "NameAlphabet.h"
#include "bytes/Bytes.h"

namespace sim {
namespace {

// The unit type the conversion derives from the type code.
int UnitType(std::uint8_t code) {
  // The result picks the entry format in both the block builder and the sample generator: 1 and 2
  // mean points, 3 and 4 signals, 5 covers. Codes 1 and 4 pass through unchanged.
  switch (code) {
    case 0: return 5;
    case 2: return 3;
    case 3: return 2;
    default: return code;
  }
}

std::array<std::uint8_t, 8> NameCodes(const std::string& name) {
  std::array<std::uint8_t, 8> codes{};
  EncodeAlphabetName(name, codes.data(), codes.size());
  return codes;
}

}  // namespace

std::vector<std::uint8_t> BuildComponentBlock(const G386Component& c) {
  std::vector<std::uint8_t> v{0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00};
  const auto codes = NameCodes(c.name);
  v.insert(v.end(), codes.begin(), codes.end());
  v.push_back(c.typeCode);
  v.push_back(static_cast<std::uint8_t>(c.year - 2000));
  v.push_back(static_cast<std::uint8_t>(c.month));
  v.push_back(static_cast<std::uint8_t>(c.day));
  v.push_back(static_cast<std::uint8_t>(c.hour));
  v.push_back(static_cast<std::uint8_t>(c.minute));
  v.push_back(static_cast<std::uint8_t>(c.second));
  const std::size_t firstOffsetAt = v.size();  // M+21
  v.insert(v.end(), 4, 0);
  v.push_back(c.xDiameterCode);
  v.push_back(c.yDiameterCode);
  v.push_back(c.xLayer);
  v.push_back(c.yLayer);
  v.push_back(c.typeByte);
  v.insert(v.end(), c.flags.begin(), c.flags.end());

  const int type = UnitType(c.typeCode);
  // The first slot lies in the header, each later one in the line record before. With a header of
  // 34 bytes the first line gets offset 34, and its own slot at 36 is filled when a second line
  // comes. The last line's slot stays 0 and ends the chain, as does the header's slot for a
  // component without lines.
  std::size_t linkAt = firstOffsetAt;  // where the offset of the next line goes
  for (const G386Line& line : c.lines) {
    plat::StoreBe32(v, linkAt, static_cast<std::uint32_t>(v.size()));
    v.push_back(0xFE);
    v.push_back(0xFE);
    linkAt = v.size();
    v.insert(v.end(), 4, 0);  // next line, 0 = last
    v.push_back(line.byteA);
    v.push_back(static_cast<std::uint8_t>(line.number - 1));
    v.push_back(line.direction);
    v.push_back(line.curve);

    // Stays empty for signals, which carry no cover, so their maximum, minimum and average are
    // written as 0.
    std::vector<int> covers;
    std::size_t count = 0;
    if (type == 1 || type == 2) {
      count = line.points.size();
      for (const auto& p : line.points) covers.push_back(p.second);
    } else if (type == 3 || type == 4) {
      count = line.signals.size();
    } else if (type == 5) {
      count = line.covers.size();
      covers.assign(line.covers.begin(), line.covers.end());
    }
    int maxCover = 0, minCover = 0, avgCover = 0;
    if (!covers.empty()) {
      maxCover = *std::max_element(covers.begin(), covers.end());
      minCover = *std::min_element(covers.begin(), covers.end());
      long sum = 0;
      for (int x : covers) sum += x;
      // Integer division drops the fraction: covers 20, 21 and 23 give 64 / 3 = 21.
      avgCover = static_cast<int>(sum / static_cast<long>(covers.size()));
    }
    plat::ByteWriter w(v);
    w.Be16(static_cast<std::uint32_t>(count)).U8(line.step);
    w.U8(static_cast<std::uint32_t>(maxCover)).U8(static_cast<std::uint32_t>(minCover)).U8(static_cast<std::uint32_t>(avgCover));
    w.Be16(line.limit);
    if (type == 1 || type == 2) {
      for (const auto& p : line.points) w.Be16(p.first).U8(p.second);
    } else if (type == 3 || type == 4) {
      // The mask keeps the position out of bit 15, which marks a bar: position 100 on a bar is
      // stored as 0x8064.
      for (const auto& s : line.signals) w.Be16((s.position & 0x7FFFu) | (s.bar ? 0x8000u : 0u)).Be24(s.a).Be24(s.b);
    } else if (type == 5) {
      v.insert(v.end(), line.covers.begin(), line.covers.end());
    }
    v.push_back(0xFF);
    v.push_back(0xFF);
  }
  return v;
}

std::array<std::uint8_t, 16> BuildListEntry(const G386Component& c, std::uint16_t index) {
  std::array<std::uint8_t, 16> e{};
  plat::StoreBe16(e, 0, index);
  const auto codes = NameCodes(c.name);
  std::copy(codes.begin(), codes.end(), e.begin() + 2);
  e[10] = static_cast<std::uint8_t>(c.year - 2000);
  e[11] = static_cast<std::uint8_t>(c.month);
  e[12] = static_cast<std::uint8_t>(c.day);
  e[13] = static_cast<std::uint8_t>(c.hour);
  e[14] = static_cast<std::uint8_t>(c.minute);
  e[15] = static_cast<std::uint8_t>(c.second);
  return e;
}

SimComponent MakeSimComponent(const G386Component& c, std::uint16_t index) {
  return SimComponent{BuildListEntry(c, index), BuildComponentBlock(c)};
}

std::vector<G386Component> MakeSampleComponents(int count, unsigned seed) {
  static const std::uint8_t kTypeCodes[] = {2, 0, 3, 4, 1};
  std::vector<G386Component> out;
  for (int i = 0; i < count; ++i) {
    // A generator of its own makes component i depend on the seed and i alone, so a larger count
    // leaves the earlier components as they were. The picks share it in order: adding or moving
    // one changes the values drawn after it in that component.
    std::mt19937 rng(seed * 7919u + static_cast<unsigned>(i));
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    G386Component c;
    char name[16];
    // The remainder keeps the number to five digits, so the name fills the eight name bytes
    // exactly; the 100000th component is KZ-00000.
    std::snprintf(name, sizeof name, "KZ-%05d", (i + 1) % 100000);
    c.name = name;
    c.typeCode = kTypeCodes[i % 5];
    c.year = 2023 + pick(0, 2);
    c.month = pick(1, 12);
    c.day = pick(1, 28);
    c.hour = pick(7, 18);
    c.minute = pick(0, 59);
    c.second = pick(0, 59);
    c.xDiameterCode = static_cast<std::uint8_t>(pick(1, 11));
    c.yDiameterCode = static_cast<std::uint8_t>(pick(1, 11));
    c.xLayer = static_cast<std::uint8_t>(pick(1, 2));
    c.yLayer = static_cast<std::uint8_t>(pick(1, 2));
    c.typeByte = static_cast<std::uint8_t>(pick(0, 1) ? 1 : 2);
    static const std::uint8_t kSpacings[] = {40, 60, 80, 100, 120};
    c.flags = {0, kSpacings[pick(0, 4)], static_cast<std::uint8_t>(pick(0, 2)), 0};

    const int type = UnitType(c.typeCode);
    const int lines = pick(1, 3);
    for (int l = 0; l < lines; ++l) {
      G386Line line;
      line.byteA = 1;
      line.number = static_cast<std::uint8_t>(l + 1);
      line.direction = static_cast<std::uint8_t>(l % 2);
      line.curve = static_cast<std::uint8_t>(pick(0, 1));
      line.step = static_cast<std::uint8_t>(pick(5, 20));
      // A flag of 120 lays the bars 150 apart; the other values are the distance itself.
      const int spacing = c.flags[1] == 120 ? 150 : c.flags[1];
      const int cover = pick(18, 60);
      if (type == 1 || type == 2) {
        const int n = pick(15, 45);
        for (int k = 0; k < n; ++k)
          line.points.emplace_back(static_cast<std::uint16_t>(20 + k * spacing),
                                   static_cast<std::uint8_t>(cover + pick(-4, 4)));
        // One spacing past the last point: 15 points 100 apart end at 1420, and the limit is 1520.
        line.limit = static_cast<std::uint16_t>(20 + n * spacing);
      } else if (type == 3 || type == 4) {
        const int n = pick(50, 120);
        const int stepMm = 5;
        for (int k = 0; k < n; ++k) {
          G386Signal s;
          s.position = static_cast<std::uint16_t>(stepMm * (k + 1));
          const int phase = s.position % spacing;
          s.bar = phase < stepMm;  // one sample per bar carries the mark
          // The signal peaks over a bar and falls off between bars.
          const int closeness = spacing / 2 - std::min(phase, spacing - phase);
          // closeness runs from 0 midway between bars to half the spacing on a bar. With a spacing
          // of 100, a starts from 2500 in the middle and from 5500 on the bar, before the random
          // part.
          s.a = static_cast<std::uint32_t>(2500 + closeness * 60 + pick(0, 200));
          s.b = static_cast<std::uint32_t>(800 + closeness * 20 + pick(0, 100));
          line.signals.push_back(s);
        }
        line.limit = static_cast<std::uint16_t>(stepMm * (n + 1));
      } else {
        const int n = pick(20, 80);
        for (int k = 0; k < n; ++k) line.covers.push_back(static_cast<std::uint8_t>(cover + pick(-5, 5)));
        line.limit = 0;
      }
      c.lines.push_back(std::move(line));
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<SimComponent> MakeSampleStore(int count, unsigned seed) {
  std::vector<SimComponent> store;
  const auto comps = MakeSampleComponents(count, seed);
  // The position in the store becomes the index in the list entry, the same number by which
  // G386Device looks a component up.
  for (std::size_t i = 0; i < comps.size(); ++i)
    store.push_back(MakeSimComponent(comps[i], static_cast<std::uint16_t>(i)));
  return store;
}

}  // namespace sim
