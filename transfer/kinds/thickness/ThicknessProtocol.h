// The stream of the thickness gauges W591 (kind 2) and W592 (kind 4), one
// layout with other constants: bytes 0-1 the big-endian length L of the rest
// (the stream is L + 2 bytes), then a directory of projects and the units'
// records; the stream ends with D9 98. The 98 ends it only when more bytes
// than the gauge's directory holds have come (a D9 98 inside the directory is
// data); it is not taken. The capture file shows the first two bytes as "%d "
// on a line of their own, the others as "%3d", sixteen to a line. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "RawStream.h"

namespace thickness {

struct Gauge {
  const char* model;
  int directoryFirst;  // project entries are looked for from here...
  int directoryLast;   // ...up to (not including) here; the end mark only counts after it
  int nameLength;      // characters of project and unit names
};
inline constexpr Gauge kW591{"QMT-W591", 16, 2015, 4};
inline constexpr Gauge kW592{"QMT-W592", 48, 2847, 8};

inline constexpr std::uint8_t kEndMark1 = 0xD9;
inline constexpr std::uint8_t kEndMark2 = 0x98;
inline constexpr std::size_t kStreamCapacity = 65538;

class ThicknessStream : public kinds::RawStream {
 public:
  explicit ThicknessStream(const Gauge& gauge) : RawStream(kStreamCapacity), gauge_(gauge) {}
  Step Feed(std::uint8_t byte, std::string& text) override;

 private:
  Gauge gauge_;
};

std::unique_ptr<kinds::RawStream> MakeW591Stream();
std::unique_ptr<kinds::RawStream> MakeW592Stream();

}  // namespace thickness
