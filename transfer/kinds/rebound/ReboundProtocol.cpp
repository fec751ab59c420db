/*
 * Stores each byte before showing it, so Count() already includes it and the sixteenth byte closes
 * its own line.
 */
#include "rebound/ReboundProtocol.h"

namespace rebound {

kinds::RawStream::Step ReboundStream::Feed(std::uint8_t byte, std::string& text) {
  if (!Store(byte)) return Step::TooLong;
  kinds::AppendByteText(text, "%03d", byte, Count() % kRecordBytes == 0);
  return Step::More;
}

std::unique_ptr<kinds::RawStream> MakeStream() { return std::make_unique<ReboundStream>(); }

}  // namespace rebound
