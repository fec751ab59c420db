#include "g383/G383Protocol.h"

namespace g383 {

kinds::RawStream::Step G383Stream::HeaderByte(std::size_t count) {
  if (count == 2) {
    const unsigned entries = Be16At(0);
    if (entries == 0) return Step::Empty;
    if (entries > kMaxEntries) return Step::TooLong;
    headerLength_ = 4 + entries * kEntryBytes;
  } else if (count == 4) {
    dataLength_ = Be16At(2);
    rangeEnd_ = static_cast<std::int64_t>(headerLength_ - 4 + dataLength_);
  }
  // a data part of no bytes ends the stream with the header
  if (count == headerLength_ && dataLength_ == 0) return Step::End;
  return Step::More;
}

std::unique_ptr<kinds::RawStream> MakeStream() { return std::make_unique<G383Stream>(); }

}  // namespace g383
