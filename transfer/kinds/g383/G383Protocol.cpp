#include "g383/G383Protocol.h"

namespace g383 {

kinds::RawStream::Step G383Stream::Feed(std::uint8_t byte, std::string& text) {
  const std::size_t headerEnd = entryBytes_ + 4;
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
      const unsigned entries = Be16At(0);
      if (entries == 0) return Step::Empty;
      if (entries > kMaxEntries) return Step::TooLong;
      entryBytes_ = entries * kEntryBytes;
    } else if (headerCount_ == 4) {
      dataLength_ = Be16At(2);
      rangeEnd_ = static_cast<std::int64_t>(entryBytes_ + dataLength_);
    }
    if (headerCount_ <= 4) {
      kinds::AppendByteText(text, "%02x", byte, false);
      if (headerCount_ == 4) text += "\r\n";
    } else {
      kinds::AppendByteText(text, "%02x", byte, (headerCount_ - 4) % 16 == 0);
    }
    // a data part of no bytes ends the stream with the header
    if (headerCount_ == entryBytes_ + 4 && dataLength_ == 0) return Step::End;
    return Step::More;
  }
  if (!Store(byte)) return Step::TooLong;
  if (dataCount == 0) text += "\r\n";
  kinds::AppendByteText(text, "%02x", byte, (dataCount + 1) % 16 == 0);
  return Step::More;
}

std::unique_ptr<kinds::RawStream> MakeStream() { return std::make_unique<G383Stream>(); }

}  // namespace g383
