#include "g385/G385Protocol.h"

namespace g385 {

kinds::RawStream::Step G385Stream::Feed(std::uint8_t byte, std::string& text) {
  const std::size_t headerEnd = recordBytes_ + 2;
  const std::size_t dataCount = Count() - headerCount_;
  if (headerCount_ == headerEnd && dataCount + 1 == dataLength_) {
    // the last data byte is taken as FF
    Store(0xFF);
    text += "ff ";
    return Step::End;
  }
  if (headerCount_ < headerEnd) {
    if (!Store(byte)) return Step::TooLong;
    ++headerCount_;
    if (headerCount_ == 2) {
      const unsigned records = Be16At(0);
      if (records == 0) return Step::Empty;
      if (records > kMaxRecords) return Step::TooLong;
      recordBytes_ = records * kRecordBytes;
    } else if ((headerCount_ - 2) % kRecordBytes == 13) {
      blocks_ += Be16At(headerCount_ - 2);  // record bytes 11 and 12
    }
    if (headerCount_ <= 2) {
      kinds::AppendByteText(text, "%02x", byte, false);
      if (headerCount_ == 2) text += "\r\n";
    } else {
      kinds::AppendByteText(text, "%02x", byte, (headerCount_ - 2) % 16 == 0);
    }
    if (headerCount_ == recordBytes_ + 2) {
      if (blocks_ > kMaxBlocks) return Step::TooLong;
      dataLength_ = blocks_ * kBlockBytes + kDataHead;
      rangeEnd_ = static_cast<std::int64_t>(dataLength_ + headerCount_);
    }
    return Step::More;
  }
  if (!Store(byte)) return Step::TooLong;
  if (dataCount == 0) text += "\r\n";
  kinds::AppendByteText(text, "%02x", byte, (dataCount + 1) % 16 == 0);
  return Step::More;
}

std::unique_ptr<kinds::RawStream> MakeStream() { return std::make_unique<G385Stream>(); }

}  // namespace g385
