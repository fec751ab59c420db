// The G383's stream turned into a rebar data file. An entry of the header:
//   bytes 0-1   offset g of the unit's record in the data part
//   byte 2      bits 7-6 the unit's data kind k, bits 5-0 with byte 3 the
//               record's length m (14 bits)
// A record, offsets from g (p = 13 for kind 2, else 11):
//   2      bit 7 the type flag, bits 6-0 the first name code; 3-7 name codes
//   8, 9   X direction: diameter (mm) and second value; 10, 11 the same of Y
//          (kinds 2 and 3)
//   p+3 .. p+5  day, month, year (BCD)
//   from 17 (kinds 0, 1) or 19 (kinds 2, 3) the items:
//     kind 0   one byte (the cover), or FE v c (cover c, extra value v)
//     kind 1   three bytes: cover, position (big-endian)
//     kinds 2, 3  markers FD FD (X lines follow), FC FC (Y lines), FF FF
//              (end), and three-byte items as kind 1; a marker first
//   every record closes with FF FF
// The records lie one after the other in the data part (in any order of the
// entries) and fill it. No I/O.
#pragma once
#include <cstdint>
#include <span>

#include "QrFile.h"

// Fills `file` ("QMTREBAR3.00", stored as 4.00; model "QMT-G383") with one
// unit per entry whose record yields a line. The stream is read whole: false,
// `file` untouched, when it is not exactly as long as its header says, when
// its records do not fill the data part, when a record is not whole (items
// that do not end at its closing FF FF, kinds 2 and 3 without a marker
// first), as junk in front of the stream or a cut unit make it, or when no
// unit is left.
bool BuildG383File(std::span<const std::uint8_t> stream, CQrFile& file);
