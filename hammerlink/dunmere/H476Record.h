// An object record of the H476 (the data of reply 0x04/0x07 after its
// sub-command byte) turned into one component of a rebound data file. No Qt
// and no I/O.
//
// Record (offsets, numbers big-endian, bytes unsigned):
//    2 head byte, 3 tag (4 bytes)     kept in the component's version-3 prefix
//   11 name: six codes of NameCharset
//   17 year (2), 19 month, 20 day     the test date "2015年06月03日"
//   24 test areas A                   16 reading bytes each, from offset 315
//   25 readings per area (prefix)     26 face code (1 and 2 exchanged)
//   27 angle code 0..8                28 pumped flag
//   29 upper, 30 lower limit of a valid reading
//   31 curve code (prefix)            32 instrument block (32 bytes, prefix)
//   64 temperature (signed)
//   67 minimum, 69 mean, 71 deviation, 73 estimate: 0.1 MPa
//   75 carbonation: 40 triples in 0.01 mm (prefix); triple j is area j's
//  315 + 16 j: the 16 readings of area j
// A reading outside the limits is stored as 0; an area whose first reading
// (after that) lies outside the limits is not kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "HTFile.h"

inline constexpr std::size_t kH476RecordHead = 315;
inline constexpr std::size_t kH476AreaBytes = 16;
inline constexpr int kH476MaxAreas = 40;
// The most a record can be: the data of one reply frame holds at most 1049
// bytes, the sub-command byte first.
inline constexpr std::size_t kH476MaxRecordBytes = 1048;

// The component of a record, with its test areas. `instrumentNumber` is the
// number of the device information; from its third character on it becomes
// the hammer number. Nothing (std::nullopt) for a record that is no record:
// shorter than its test areas, longer than a reply can carry, with more than
// 40 test areas, or with a test date that is no date (a year 2000 to 2099, a
// month, a day of that month). Codes outside their tables (angle, name) give
// neutral values; the layout has nothing else to check.
std::optional<CompData> ConvertObjectRecord(std::span<const std::uint8_t> record, const std::string& instrumentNumber);

// Appends a component and raises the header's four counts (components and
// valid components by 1, test areas and valid test areas by its areas).
// False, and the file unchanged, when a count would pass what its 16 bits hold.
bool AppendComponent(CHTFile& file, const CompData& component);

