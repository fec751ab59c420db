// The stream of the thickness gauges W591 and W592: the length of the rest
// (2 bytes), a directory of projects, the units' records, and D9 98 at the
// end. A project entry in the directory: 2 bytes, D9 98, the project's name,
// its unit count and the units' offsets; a unit record at offset x + 2: its
// name, a value, the type flag, the date (BCD), the reading count and the
// readings. Numbers big-endian; names in the gauge's fixed length.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ThicknessLayout {
  int directoryFirst;  // the first entry starts here
  int directoryLast;   // the records start after this
  int nameLength;
};
inline constexpr ThicknessLayout kW591Layout{16, 2015, 4};
inline constexpr ThicknessLayout kW592Layout{48, 2847, 8};

struct ThicknessUnit {
  std::string name;
  int value = 200;  // the design thickness, mm
  bool typeFlag = false;
  std::uint8_t day = 0x08, month = 0x05, year = 0x24;  // BCD
  std::vector<std::uint16_t> readings;
};

struct ThicknessProject {
  std::string name;
  std::vector<ThicknessUnit> units;
};

// Throws std::length_error when the directory cannot hold the projects or
// the stream would pass 65537 bytes.
std::vector<std::uint8_t> MakeThicknessStream(const ThicknessLayout& layout,
                                              const std::vector<ThicknessProject>& projects);
std::vector<ThicknessProject> MakeThicknessSample(const ThicknessLayout& layout, int projects, unsigned seed = 1);

}  // namespace sim
