// A rebound hammer's stream turned into the records of a rebound data file.
// From byte 256 on the stream is a sequence of 16-byte records:
//   component record  values 0-1 D9 98; 2-3 the component's number
//                     (big-endian); 4-9 the name in alphabet codes (128 ends
//                     it); 10 test areas A; 12 face code; 13 angle code;
//                     14 pumped flag
//   date record       the record after it: 11 day, 12 month, 14 year (BCD)
//   area records      A records of 16 readings
//   carbonation       ceil(A / 16) records: value i of record j is the depth
//                     of test area 16 j + i in 0.1 mm (above 80: not measured)
//   erased memory     all FF, between components
// No I/O.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "HTFile.h"

// Fills `file` (version 1, "H47305V2.0") with the header texts of a fetched
// project and one component per component record. `todayGbk` is today's date
// text, for the header and for components whose date is no BCD date. The
// stream is read whole: false, and `file` untouched, when it is not the
// header and whole records, when a record where a component may start is
// neither a component's nor erased memory, when a component's records run
// past the end of the stream, when it holds no component with a test area,
// or when the components or test areas are more than the file's counts hold.
bool ParseReboundStream(std::span<const std::uint8_t> stream, const std::string& todayGbk, CHTFile& file);

// Whether a stream that ParseReboundStream refuses holds nothing to write
// (no byte, the hammer's header alone or with erased memory, components
// without test areas) rather than bytes that cannot be read (a stream that is
// not read whole: junk before it, a cut inside a record or a component).
bool ReboundStreamHoldsNothing(std::span<const std::uint8_t> stream);
