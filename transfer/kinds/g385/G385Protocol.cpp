/*
 * Works out both part lengths while the header arrives: the record count fixes the header's
 * length, and the block counts, summed record by record, fix the data part's.
 */
#include "g385/G385Protocol.h"

namespace g385 {

kinds::RawStream::Step G385Stream::HeaderByte(std::size_t count) {
  if (count == 2) {
    const unsigned records = Be16At(0);
    if (records == 0) return Step::Empty;
    if (records > kMaxRecords) return Step::TooLong;
    headerLength_ = 2 + records * kRecordBytes;
  } else if ((count - 2) % kRecordBytes == 13) {
    // For the first record this runs at count 15, when its two count bytes stand at stream offsets
    // 13 and 14.
    blocks_ += Be16At(count - 2);  // record bytes 11 and 12
  }
  if (count == headerLength_) {
    if (blocks_ > kMaxBlocks) return Step::TooLong;
    dataLength_ = blocks_ * kBlockBytes + kDataHead;
    rangeEnd_ = static_cast<std::int64_t>(dataLength_ + headerLength_);
  }
  return Step::More;
}

std::unique_ptr<kinds::RawStream> MakeStream() { return std::make_unique<G385Stream>(); }

}  // namespace g385
