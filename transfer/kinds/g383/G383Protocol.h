// The stream of the rebar detector G383 (kind 3): a header, then the data
// part of the units' records.
//   header  bytes 0-1 the entry count n, 2-3 the data part's length D (both
//           big-endian), then n entries of 4 bytes
//   data    D bytes; the stream is complete when its last byte arrives, which
//           is taken as FF
// n = 0 means the instrument holds nothing (then only D may follow). The
// capture file shows the first four bytes as "%02x " on a line of their own,
// the rest of the header as "%02x", sixteen to a line, and the data part from
// a new line in the same way. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "RawStream.h"

namespace g383 {

inline constexpr int kEntryBytes = 4;
inline constexpr int kMaxEntries = 1023;  // the header's room
inline constexpr std::size_t kStreamCapacity = 4 + kEntryBytes * kMaxEntries + 65538;

class G383Stream : public kinds::TwoPartStream {
 public:
  // until the header tells: its whole room, and the data part's
  G383Stream() : TwoPartStream(kStreamCapacity, 4, 4 + 4096, 65538) {}

 private:
  Step HeaderByte(std::size_t count) override;
  std::size_t EmptyTail() const override { return 2; }
};

std::unique_ptr<kinds::RawStream> MakeStream();

}  // namespace g383
