// The stream of the corrosion meter J742 (kind 6): bytes 0-1 the unit count
// u (big-endian), then u x 480 + 6 bytes more; the stream is complete when
// its last byte arrives, which is not taken (it lies in a unit's unused
// tail). A count of 0 announces that the meter holds nothing: its stream is
// the 8 bytes of the head. The capture file shows the first six bytes as
// "%02x " on a line of their own, the others as "%02x", sixteen to a line.
// No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "RawStream.h"

namespace j742 {

inline constexpr int kHeadBytes = 8;
inline constexpr int kUnitBytes = 480;
inline constexpr int kMaxUnits = 136;  // the stream's room
inline constexpr std::size_t kStreamCapacity = 65538;

class J742Stream : public kinds::RawStream {
 public:
  J742Stream() : RawStream(kStreamCapacity) {}
  Step Feed(std::uint8_t byte, std::string& text) override;
  std::size_t EmptyTail() const override { return kHeadBytes - 2; }
  int EmptyMessage() const override { return kinds::kMsgNoData; }

 private:
  std::size_t length_ = 65538;  // until the count tells
};

std::unique_ptr<kinds::RawStream> MakeStream();

}  // namespace j742
