// The stream of the rebar scanner G385 (kind 5): a header of unit records,
// then the data part of the units' 528-byte blocks.
//   header  bytes 0-1 the record count n (big-endian), then n records of 32
//           bytes; record bytes 11-12 are the unit's block count (big-endian)
//   data    10 bytes, then P x 528 bytes, P the sum of the block counts; the
//           stream is complete when its last byte arrives, which is taken as FF
// n = 0 means the instrument holds nothing (then only the data part's 10
// bytes may follow). The capture file shows the first two bytes as "%02x " on
// a line of their own, the records as "%02x", sixteen to a line, and the data
// part from a new line in the same way. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "RawStream.h"

namespace g385 {

inline constexpr int kRecordBytes = 32;
inline constexpr int kBlockBytes = 528;
inline constexpr int kDataHead = 10;       // bytes before the first block
inline constexpr int kFirstBlock = 46;     // the number of the data part's first block
inline constexpr int kMaxRecords = 720;    // the header's room
inline constexpr int kMaxBlocks = 4050;    // the data part's room
inline constexpr std::size_t kStreamCapacity =
    2 + kRecordBytes * kMaxRecords + std::size_t{kBlockBytes} * kMaxBlocks + kDataHead;

class G385Stream : public kinds::TwoPartStream {
 public:
  // until the header tells: its whole room, and the data part's
  G385Stream()
      : TwoPartStream(kStreamCapacity, 2, 2 + kRecordBytes * kMaxRecords,
                      std::size_t{kBlockBytes} * kMaxBlocks + kDataHead) {}

 private:
  Step HeaderByte(std::size_t count) override;
  std::size_t EmptyTail() const override { return kDataHead; }

  std::size_t blocks_ = 0;
};

std::unique_ptr<kinds::RawStream> MakeStream();

}  // namespace g385
