// The G385's stream turned into a rebar data file. A header record R0-R31:
//   R0      bits 1-0 the data code (0: kind 3, 1: kind 1, 2: kind 2,
//           3: kind 0); bit 2 set: type 0, clear: type 2
//   R1-R2   the unit's first block s; it starts at (s - 46) x 528 + 10 in the
//           data part
//   R8      1: the large cover range
//   R11-R12 the unit's block count P; R13, R14, R15 counts by the kind
//   R16-R21 name codes; R22, R23 X diameter and second value; R24, R25 the
//           same of Y (kind 2); R29-R31 day, month, year (BCD)
// The unit's blocks, by its kind:
//   0  R13 x 256 + R14 items: one byte (the cover), or FE v c
//   1  R14 three-byte items (position, cover), 175 a block; when R15 > 0,
//      R15 four-byte items (position, extra value, cover) in block P - 1
//      (behind the three-byte items when P is 1)
//   2  one line a block: byte 0 FD an X line (else Y), byte 2 the count c,
//      from byte 3 c three-byte items (position, cover)
//   3  S = P - (R14 > 0) - (R15 > 0) blocks of four-byte signal samples,
//      132 a block, R13 in block S - 1; R14 three-byte items in block P - 2
//      (P - 1 when R15 is 0); R15 four-byte items in block P - 1
// The units' blocks lie one after the other (in any order of the records) and
// fill the data part. Positions and samples are big-endian. No I/O.
#pragma once
#include <cstdint>
#include <span>

#include "QrFile.h"

// Fills `file` ("QMTREBAR3.00", stored as 4.00; model "QMT-G385") with one
// unit per record. The stream is read whole: false, `file` untouched, when it
// has no record, is not exactly as long as its header says, when the units'
// blocks do not fill the data part (a unit starting before block 46, gaps,
// overlaps), as junk in front of the stream or a cut unit make it, or when a
// unit's blocks do not hold what its counts say.
bool BuildG385File(std::span<const std::uint8_t> stream, CQrFile& file);
