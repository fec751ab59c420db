// The simulated instruments of Tolvane's seven raw kinds by name, with the
// line rate each sends at and the streams of their folders' builders: a
// sample memory, and the largest stream the kind can send.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct RawKindSim {
  const char* name;   // rebound, g381, w591, g383, w592, g385, j742
  int tolvaneKind;    // the kind's number in Tolvane's kind table
  int baud;           // the instrument's line rate
  int sampleCount;    // components, units or projects of the sample
  const char* what;   // what the count counts
};

// The seven, in Tolvane's kind order.
const std::vector<RawKindSim>& RawKindSims();
// nullptr for a name that is none of them.
const RawKindSim* FindRawKindSim(const std::string& name);
// The simulator of Tolvane's kind `tolvaneKind`; nullptr for a kind without one.
const RawKindSim* RawKindSimOf(int tolvaneKind);

// A plausible memory of `count` components, units or projects (the sample's
// own number when `count` is 0 or less), the same for the same seed.
std::vector<std::uint8_t> SampleStream(const RawKindSim& kind, int count = 0, unsigned seed = 1);
// The largest stream the kind can send that Tolvane converts whole.
std::vector<std::uint8_t> LargestStream(const RawKindSim& kind);
// The bytes from a stream's start to the end of its first unit, where a
// stream cut short leaves a cut first unit: the G381's first unit; the
// rebound hammer's header and first component; the thickness gauges' length
// and directory; the scanners' counts and the first unit's entry or record
// in their header; the corrosion meter's head and first unit.
std::size_t FirstUnitBytes(const RawKindSim& kind, const std::vector<std::uint8_t>& stream);

}  // namespace sim
