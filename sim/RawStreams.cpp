/*
 * Holds the table of the seven simulated kinds and turns a kind into bytes: a repeatable sample, a
 * very large stream, and the length of its first unit. The byte layouts belong to the included
 * builders; the code here picks one by the kind's number and fills the structs it takes.
 * FirstUnitBytes reads offsets inside streams those builders made, so it must change together with
 * their layouts.
 */
#include "RawStreams.h"

#include "g381/G381Stream.h"
#include "g383/G383Stream.h"
#include "g385/G385Stream.h"
#include "j742/J742Stream.h"
#include "rebound/ReboundStream.h"
#include "thickness/ThicknessStream.h"

namespace sim {
namespace {

// Positions fall by 7 from item to item, so they come unsorted: Items(15, 0) runs from 105 down to
// 7.
std::vector<ScanItem> Items(int count, int start) {
  std::vector<ScanItem> v(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    v[i].position = static_cast<std::uint16_t>(start + 7 * (count - i));
    v[i].cover = static_cast<std::uint8_t>(20 + i % 60);
    v[i].extra = static_cast<std::uint8_t>(i);
  }
  return v;
}

std::vector<std::uint8_t> LargestThickness(const ThicknessLayout& layout, int readings) {
  std::vector<ThicknessProject> projects = MakeThicknessSample(layout, 8, 3);
  for (ThicknessProject& p : projects) {
    // Longer unit lists are cut to 20 and shorter ones filled with copies of the first unit, so
    // each sample project must have one.
    p.units.resize(20, p.units.front());
    for (ThicknessUnit& u : p.units) u.readings.assign(static_cast<std::size_t>(readings), 200);
  }
  return MakeThicknessStream(layout, projects);
}

}  // namespace

const std::vector<RawKindSim>& RawKindSims() {
  // Built once and never changed, so the pointers the lookups return stay valid until the program
  // ends.
  static const std::vector<RawKindSim> kinds = {
      {"rebound", 0, 9600, 5, "components"}, {"g381", 1, 57600, 8, "units"}, {"w591", 2, 57600, 3, "projects"},
      {"g383", 3, 57600, 8, "units"},        {"w592", 4, 57600, 3, "projects"}, {"g385", 5, 57600, 8, "units"},
      {"j742", 6, 57600, 3, "units"},
  };
  return kinds;
}

const RawKindSim* FindRawKindSim(const std::string& name) {
  for (const RawKindSim& k : RawKindSims())
    if (name == k.name) return &k;
  return nullptr;
}

const RawKindSim* RawKindSimOf(int tolvaneKind) {
  for (const RawKindSim& k : RawKindSims())
    if (k.tolvaneKind == tolvaneKind) return &k;
  return nullptr;
}

std::vector<std::uint8_t> SampleStream(const RawKindSim& kind, int count, unsigned seed) {
  const int n = count > 0 ? count : kind.sampleCount;
  switch (kind.tolvaneKind) {
    case 0: return MakeReboundStream(MakeReboundSample(n, seed));
    case 1: return MakeG381Stream(MakeG381Sample(n, seed));
    case 2: return MakeThicknessStream(kW591Layout, MakeThicknessSample(kW591Layout, n, seed));
    case 3: return MakeG383Stream(MakeG383Sample(n, seed));
    case 4: return MakeThicknessStream(kW592Layout, MakeThicknessSample(kW592Layout, n, seed));
    case 5: return MakeG385Stream(MakeG385Sample(n, seed));
    default: return MakeJ742Stream(MakeJ742Sample(n, seed));
  }
}

std::vector<std::uint8_t> LargestStream(const RawKindSim& kind) {
  switch (kind.tolvaneKind) {
    case 0: {
      // as many components as the data file counts, one test area each
      std::vector<ReboundComponent> cs = MakeReboundSample(1, 5);
      cs.front().areas.resize(1);
      cs.front().carbonation.resize(1);
      cs.resize(32767, cs.front());
      return MakeReboundStream(cs);
    }
    case 1: {
      std::vector<G381Unit> units = MakeG381Sample(255, 5);
      // A unit then takes 4 + 250 + 2 = 256 bytes, and 255 units with the closing FE FE take
      // 65282.
      for (G381Unit& u : units) u.covers.resize(250, 33);
      return MakeG381Stream(units);
    }
    case 2: return LargestThickness(kW591Layout, 190);
    case 4: return LargestThickness(kW592Layout, 185);
    case 3: {
      // A kind 1 record takes 17 + 15 * 3 + 2 = 64 bytes, 65472 for 1023 units; one unit more
      // would reach 65536 and make MakeG383Stream throw.
      std::vector<G383Unit> units(1023);
      for (std::size_t i = 0; i < units.size(); ++i) {
        units[i].kind = 1;
        units[i].items = Items(15, static_cast<int>(i));
      }
      return MakeG383Stream(units);
    }
    case 5: {
      // 450 signal units of 6 blocks and 270 line units of 5: 720 records, 4050 blocks
      std::vector<G385Unit> units(720);
      for (std::size_t i = 0; i < units.size(); ++i) {
        G385Unit& u = units[i];
        if (i < 450) {
          u.kind = 3;
          u.signals.resize(4 * 132);
          // k ends at 527, where 8000000 - 7905000 leaves 95000, so the unsigned subtraction never
          // wraps.
          for (std::size_t k = 0; k < u.signals.size(); ++k)
            u.signals[k] = static_cast<std::int32_t>(8000000 - 15000 * k) * (k % 9 != 4);
          u.items = Items(100, 3);
          u.extras = Items(100, 5);
        } else {
          u.kind = 2;
          for (int l = 0; l < 5; ++l) u.lines.push_back({l % 2 == 0, Items(175, l)});
        }
      }
      return MakeG385Stream(units);
    }
    default: return MakeJ742Stream(MakeJ742Sample(136, 5));
  }
}

std::size_t FirstUnitBytes(const RawKindSim& kind, const std::vector<std::uint8_t>& stream) {
  switch (kind.tolvaneKind) {
    case 0: {
      // at() throws on a stream under 267 bytes. With 17 areas the component takes 2 + 17 + 2 rows
      // of 16 bytes, so the result is 256 + 336 = 592.
      const std::size_t areas = stream.at(256 + 10);  // of the first component record
      return 256 + 16 * (2 + areas + (areas + 15) / 16);
    }
    case 1: {
      // Starts behind the unit's four head bytes, so that a unit number of 65535 isn't taken for
      // the closing FF FF.
      std::size_t p = 4;
      while (p + 1 < stream.size() && !(stream[p] == 0xFF && stream[p + 1] == 0xFF)) ++p;
      return p + 2;
    }
    case 2: return static_cast<std::size_t>(kW591Layout.directoryLast) + 2;
    case 4: return static_cast<std::size_t>(kW592Layout.directoryLast) + 2;
    case 3: return 4 + 4;
    case 5: return 2 + 32;
    default: return 8 + 480;
  }
}

}  // namespace sim
