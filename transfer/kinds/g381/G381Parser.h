// The units of a G381/G382 stream, the text report written from them and the
// rebar data file built from them. A unit starting at s:
//   s        0 (the first unit: the stream's first byte)
//   s+1, s+2 the unit's number, big-endian
//   s+3      the preset diameter's code, 0..14 into RebarDiameterKeys
//   s+4 ...  one cover depth (mm) a byte, up to the pair FF FF
// The next unit starts at the first 0 byte after the FF FF. No I/O.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "QrFile.h"

struct G381Unit {
  int number = 0;
  int diameter = 0;  // mm
  std::vector<int> covers;
  int Largest() const;
  int Smallest() const;
  int Mean() const;  // the sum divided by the count, truncated
};

// The units of a stream as the capture took it (its last byte the first of
// the two closing FE). nullopt when the stream does not start with a unit's
// 0 (nor is the end mark alone: junk came in front of it) or a unit is not
// closed by FF FF, which only a cut or damaged stream shows. A diameter code
// past the table gives the first diameter.
std::optional<std::vector<G381Unit>> ParseG381Units(std::span<const std::uint8_t> stream);

// The text report of the units (GBK, CR LF line ends).
std::string G381ReportText(const std::vector<G381Unit>& units);

// The rebar data file of the units: default header (empty version text, so
// the file is stored with the code-0 layout), one unit "Unit<number>" with one
// line "X01" each.
CQrFile G381RebarFile(const std::vector<G381Unit>& units);
