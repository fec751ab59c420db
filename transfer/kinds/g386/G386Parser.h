// What the G386 rebar detector sends, turned into records: the entries of
// its component list, and its component blocks as rebar-file units with the
// cover of every located bar computed from its signal through the
// instrument's calibration curves. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QrFile.h"

// One entry of the component list as the window shows it: the name, and the
// time of the measurement as "%d-%d-%d %d:%d:%d" (year, month, day, hour,
// minute, second).
struct G386ListEntry {
  std::string name;
  std::string time;
};
// The entries of list data, 16 bytes each (a shorter rest is not an entry).
std::vector<G386ListEntry> ParseComponentList(const std::uint8_t* data, std::size_t length);

// One calibration curve: signals at depth 1, 2, 3 ... mm; only depths from
// `first` to `last` are searched, and signals outside (lower, upper) give 0.
struct G386Curve {
  int first, last, lower, upper;
  const std::uint16_t* signal;  // 120 (first curve) or 200 (second curve) values
};
// Family 0 (A), 1 (B) or 2 (C); diameter row 0..14; curve 0 (up to 120 mm) or 1 (up to 200 mm).
G386Curve G386CalibrationCurve(int family, int row, int curve);
// The spacing correction (mm) for a row, curve and bar spacing (40, 60, 80
// or 100 mm); 0 for rows above 32 mm and other spacings.
int G386SpacingCorrection(int row, int curve, int spacing);

// Depth (mm) of a signal on a curve; 0 when it is outside the curve's bounds.
int SignalToDepth(const G386Curve& curve, int signal);
// Cover (mm) of a located bar: the depth of its signal on the unit's
// calibration curve, corrected for the bar spacing.
int CoverFromSignal(const CQrUnitInfo& unit, int direction, int curveChoice, int signal);

// Appends one unit per component block found in `data` to `file` and sets the
// header counts to the number of units held. A unit is kept when at least one
// of its line records could be read; lines of a unit type or curve without
// entries are not kept (such a unit keeps no line). Malformed blocks are skipped.
void ParseComponentData(CQrFile& file, const std::uint8_t* data, std::size_t length);
