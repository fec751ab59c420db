// The projects of a thickness gauge's stream and the thickness data file of
// each. Positions count from the stream's first byte:
//   directory  for i from the gauge's first to its last directory position,
//              D9 98 at i + 2, i + 3 marks a project: its name (the gauge's
//              name length, alphabet codes) at i + 4, then at p = i + 4 + L
//              the unit count t and t unit offsets (big-endian); a unit whose
//              offset is x starts at x + 2
//   unit       its name (L codes), then from e = r + L: e-e+1 a value,
//              e+2 a type flag, e+6 day, e+7 month, e+9 year (BCD),
//              e+10-e+11 the reading count m, from e+12 m readings (2 bytes)
// No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ThicknessFile.h"
#include "thickness/ThicknessProtocol.h"

namespace thickness {

struct Project {
  std::string name;      // as the gauge shows it
  std::size_t position;  // of the name in the stream
};

// Whether the stream, as the capture took it (up to the D9 of its end mark),
// is as long as its bytes 0-1 announce: the L + 2 bytes of the instrument
// less the 98 that ended it. Junk in front of the stream, or bytes lost on
// the line, make the count disagree, and nothing in it can be trusted.
bool HoldsAnnouncedLength(std::span<const std::uint8_t> stream);

// The projects of the directory, in stream order.
std::vector<Project> ScanProjects(std::span<const std::uint8_t> stream, const Gauge& gauge);

// The thickness data file of one project (no unit when its count is 0).
// nullopt when its unit table or one of its units lies past the stream's end.
std::optional<CQtFile> BuildProjectFile(std::span<const std::uint8_t> stream, const Gauge& gauge,
                                        const Project& project);

// The date text of a unit's BCD bytes, "20yy年mm月dd日" (GBK); a day or
// month that is no BCD value from 1 to 31 or 12 becomes 01, a year that is
// none from 1 to 99 becomes 05.
std::string UnitDateText(std::uint8_t day, std::uint8_t month, std::uint8_t year);

}  // namespace thickness
