// The components (objects) a simulated H476 holds: each as the object record
// the instrument sends for request 0x04/0x07, and the time of its test that
// its list entry adds. The record layout (offsets after the sub-command byte,
// numbers big-endian):
//    2 head byte | 3 tag (4) | 11 name codes (6) | 17 year (2) | 19 month
//   20 day | 24 test areas | 25 readings per area | 26 face | 27 angle code
//   28 pumped | 29 upper limit | 30 lower limit | 31 curve code
//   32 instrument block (32) | 64 temperature (2, signed)
//   67 minimum, 69 mean, 71 deviation, 73 estimate (2 each, 0.1 MPa)
//   75 carbonation: 40 triples of 2-byte values in 0.01 mm
//  315 readings: 16 bytes per test area
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

inline constexpr int kH476RecordHead = 315;
inline constexpr int kH476AreaBytes = 16;
inline constexpr int kH476Triples = 40;

struct H476ObjectSpec {
  std::string name = "000001";  // up to six characters of 0-9, A-Z, + - # _
  int year = 2024, month = 1, day = 1, hour = 8, minute = 0, second = 0;
  std::uint8_t head = 0x5A;
  std::array<std::uint8_t, 4> tag{1, 2, 3, 4};
  std::uint8_t readingsPerArea = 16;
  std::uint8_t face = 0;
  std::uint8_t angleCode = 4;
  std::uint8_t pumped = 1;
  std::uint8_t upper = 60;
  std::uint8_t lower = 20;
  std::uint8_t curveCode = 0;
  std::int16_t temperature = 25;
  std::uint16_t minimum = 0, mean = 0, deviation = 0, estimate = 0;  // 0.1 MPa
  // Per test area: the 16 readings and the three carbonation values
  // (0.01 mm); triples past the areas are 0xFFFF.
  std::vector<std::array<std::uint8_t, 16>> readings;
  std::vector<std::array<std::uint16_t, 3>> carbonation;
};

struct H476Object {
  std::vector<std::uint8_t> record;
  int hour = 0, minute = 0, second = 0;
};

// The code of a name character; 0 for a character outside the alphabet.
std::uint8_t H476NameCode(char c);

H476Object MakeH476Object(const H476ObjectSpec& desc);

// `count` objects of `areas` test areas with names C00001, C00002 ... and
// varied readings, carbonation and test settings.
std::vector<H476Object> MakeH476Store(int count, int areas, unsigned seed);

// The list entry of an object (17 bytes): its index in bytes 0-3, the name
// codes, the date and the time of its test.
std::array<std::uint8_t, 17> H476ListEntry(const H476Object& object, std::uint32_t index);

}  // namespace sim
