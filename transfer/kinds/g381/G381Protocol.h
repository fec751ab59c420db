// The stream of the rebar detectors G381 and G382 (kind 1): their units one
// after the other, closed by two bytes FE. The second FE ends the stream (it
// is not taken); the first stays the last byte taken. An instrument without
// units sends the two FE alone. The capture file shows every byte as "%3d",
// sixteen to a line. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "RawStream.h"

namespace g381 {

inline constexpr std::uint8_t kStreamEnd = 0xFE;     // twice at the end of the stream
inline constexpr std::uint8_t kUnitEnd = 0xFF;       // twice at the end of a unit's values
inline constexpr std::size_t kStreamCapacity = 65538;
inline constexpr std::int64_t kProgressEnd = 65538;

class G381Stream : public kinds::RawStream {
 public:
  G381Stream() : RawStream(kStreamCapacity, kProgressEnd) {}
  Step Feed(std::uint8_t byte, std::string& text) override;
  int EmptyMessage() const override { return kinds::kMsgNoData; }
};

std::unique_ptr<kinds::RawStream> MakeStream();

}  // namespace g381
