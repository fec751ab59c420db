// The units of a G381/G382 stream, the text report written from them and the
// rebar data file built from them. A unit starting at s:
//   s        0 (the first unit: the stream's first byte)
//   s+1, s+2 the unit's number, big-endian, from 1
//   s+3      the preset diameter's code, 0..14 into RebarDiameterKeys
//   s+4 ...  one cover depth (mm) a byte, never 0, up to the pair FF FF
// The next unit starts right after the FF FF; the first of the two closing
// FE follows the last unit. No I/O.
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
// the two closing FE). The stream is read whole from its first byte: nullopt
// when any byte belongs to no unit, as junk in front of the stream, a cut
// unit or the tail of an earlier stream make it (a unit that does not start
// with 0, numbered 0, with a diameter code past the table, a cover of 0 (a
// unit's start), a unit not closed by FF FF, bytes between the units, or no
// end mark after the last). A unit without values ends the list: the units
// after it are checked, not kept.
std::optional<std::vector<G381Unit>> ParseG381Units(std::span<const std::uint8_t> stream);

// The text report of the units (GBK, CR LF line ends).
std::string G381ReportText(const std::vector<G381Unit>& units);

// The rebar data file of the units: default header (empty version text, so
// the file is stored with the code-0 layout), one unit "Unit<number>" with one
// line "X01" each.
CQrFile G381RebarFile(const std::vector<G381Unit>& units);
