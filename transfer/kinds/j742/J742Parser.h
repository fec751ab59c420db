// The J742's stream turned into a corrosion data file.
//   0-1  unit count u (unsigned); 2-3 and 4-5 two header values (signed);
//   then from 8 the units, 480 bytes each:
//     0-1 the unit's number (unsigned), 2 column step, 3 row step (signed),
//     from 6 the 234 readings (signed, 2 bytes), row by row, 18 to a row
// The bytes the layout leaves unused (6-7 of the head, 4-5 and 474-479 of a
// unit) are 0. Numbers big-endian. No I/O.
#pragma once
#include <cstdint>
#include <span>

#include "XsFile.h"

// Fills `file` ("QMTREBAR3.00") with the units of the stream as the capture
// keeps it (its last byte, in the last unit's unused tail, not taken). The
// stream is read whole: false, `file` untouched, when it holds no unit, is not
// exactly as long as its count says, or a unit is numbered 0 or holds bytes
// where the layout leaves them unused, as junk in front of the stream or a cut
// unit make it.
bool BuildCorrosionFile(std::span<const std::uint8_t> stream, CXSFile& file);

// Whether a stream that BuildCorrosionFile refuses holds nothing to write (it
// announces no unit) rather than bytes that cannot be read.
bool CorrosionStreamHoldsNothing(std::span<const std::uint8_t> stream);
