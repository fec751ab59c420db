// The stream of a rebound hammer (kind 0): the hammer sends its memory as
// 16-byte records, the first 256 bytes its own header, and no end mark; the
// stream is taken as complete after a silence (the kind table's limit). The
// capture file shows every byte as "%03d", sixteen to a line. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "RawStream.h"

namespace rebound {

inline constexpr int kRecordBytes = 16;
inline constexpr int kHeaderBytes = 256;          // the hammer's header, skipped
inline constexpr std::uint8_t kComponentMark1 = 0xD9;  // values 0 and 1 of a component record
inline constexpr std::uint8_t kComponentMark2 = 0x98;
inline constexpr std::uint8_t kNameEnd = 128;      // ends a name before its sixth character
// No hammer memory holds more; a longer stream is refused.
inline constexpr std::size_t kStreamCapacity = 4u << 20;
// The progress bar's end while the stream runs.
inline constexpr std::int64_t kProgressEnd = 65538;

class ReboundStream : public kinds::RawStream {
 public:
  ReboundStream() : RawStream(kStreamCapacity, kProgressEnd) {}
  Step Feed(std::uint8_t byte, std::string& text) override;
};

std::unique_ptr<kinds::RawStream> MakeStream();

}  // namespace rebound
