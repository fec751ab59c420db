// Components stored on the simulated G386 rebar detector, built from a
// readable description into the block layout the instrument sends:
//
//   M+0   00 FF 00 FF               marker
//   M+4   2 bytes                   (not used)
//   M+6   8 bytes                   name, codes of "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-#_Z"
//                                   (NameAlphabet.h; 0xFF after a shorter name)
//   M+14  type code                 0, 1, 2, 3, 4 (0 cover-only, 2 and 4 signals, 1 and 3 points)
//   M+15  year-2000, month, day
//   M+18  hour, minute, second      (not read by the conversion)
//   M+21  4 bytes                   offset of the first line record's separator
//   M+25  X and Y diameter codes, X and Y layer values, the type byte
//   M+30  4 flag bytes              (0, bar spacing, table family, second table)
//   then per line: FE FE, the line record and its entries, FF FF.
//
// Line record: next line's offset (4, 0 = last), byte A, line number - 1,
// direction (0 X), curve choice, point count (2), step, maximum, minimum and
// average cover, position limit (2), entries. Entries by type: points
// (position 2, cover 1), signal samples (w 2 with bit 15 for a located bar,
// A 3, B 3) or covers (1). All numbers big-endian.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct G386Signal {
  std::uint16_t position = 1;  // 1..0x7FFE
  bool bar = false;
  std::uint32_t a = 0;         // 24 bits
  std::uint32_t b = 0;
};

struct G386Line {
  std::uint8_t byteA = 1;
  std::uint8_t number = 1;     // 1-based; stored as number - 1
  std::uint8_t direction = 0;  // 0 X, 1 Y
  std::uint8_t curve = 0;      // 0 first curve, 1 second
  std::uint8_t step = 10;
  std::uint16_t limit = 5000;  // largest position of the line
  // Entries, by the component's type code: points for codes 1 and 3,
  // signals for 2 and 4, covers for 0.
  std::vector<std::pair<std::uint16_t, std::uint8_t>> points;
  std::vector<G386Signal> signals;
  std::vector<std::uint8_t> covers;
};

struct G386Component {
  std::string name = "00000000";  // up to 8 characters of the alphabet
  std::uint8_t typeCode = 0;
  int year = 2024, month = 1, day = 1, hour = 8, minute = 0, second = 0;
  std::uint8_t xDiameterCode = 7;  // 20 mm
  std::uint8_t yDiameterCode = 5;  // 16 mm
  std::uint8_t xLayer = 1;
  std::uint8_t yLayer = 2;
  std::uint8_t typeByte = 1;
  std::array<std::uint8_t, 4> flags{0, 100, 0, 0};
  std::vector<G386Line> lines;
};

// What the instrument keeps of a component: its 16-byte list entry and its
// data block.
struct SimComponent {
  std::array<std::uint8_t, 16> listEntry{};
  std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> BuildComponentBlock(const G386Component& c);
std::array<std::uint8_t, 16> BuildListEntry(const G386Component& c, std::uint16_t index);
SimComponent MakeSimComponent(const G386Component& c, std::uint16_t index);

// `count` plausible components of every type ("KZ-00001", ...), the same for
// the same seed.
std::vector<G386Component> MakeSampleComponents(int count, unsigned seed = 1);
std::vector<SimComponent> MakeSampleStore(int count, unsigned seed = 1);

}  // namespace sim
