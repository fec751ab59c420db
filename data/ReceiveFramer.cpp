/*
 * Gathers bytes in buffer_ across calls until the fifth completes the frame's length, which
 * decides whether the frame is kept, refused or counted off unstored. count_ and length_ carry
 * that progress from one Append to the next, and Reset returns it to the start of a frame.
 */
#include "ReceiveFramer.h"

#include "NameAlphabet.h"
#include "bytes/Bytes.h"

std::string CReceiveFramer::FileNameOf(const unsigned char codes[kNameLength]) {
  std::string name = DecodeAlphabetName(codes, kNameLength);
  return name.empty() ? "NONAME" : name;
}

void CReceiveFramer::Reset() {
  count_ = 0;
  length_ = 0;
  skipping_ = false;
  buffer_.clear();
}

std::vector<CReceiveFramer::Event> CReceiveFramer::Append(std::string_view bytes) {
  std::vector<Event> events;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (skipping_) {
      // A frame too long for the buffer: its bytes are counted, not kept.
      const std::size_t n = std::min<std::size_t>(bytes.size() - i, length_ - count_);
      count_ += n;
      // The loop's own ++i makes up the last step. While skipping, length_ is greater than count_,
      // so n is at least 1.
      i += n - 1;
      if (count_ == length_) {
        Reset();
        break;  // the rest of this read goes with the frame
      }
      continue;
    }
    buffer_.push_back(bytes[i]);
    ++count_;
    if (count_ == 5) {
      length_ = plat::ByteReader(reinterpret_cast<const std::uint8_t*>(buffer_.data()) + 2, 3).Be24();
      if (length_ < kMinLength) {
        events.push_back({Event::kTooShort, length_, {}, {}});
        Reset();
        break;
      }
      if (length_ > kBufferSize) {
        events.push_back({Event::kTooLong, length_, {}, {}});
        buffer_.clear();
        skipping_ = true;
      }
      continue;
    }
    if (count_ > 5 && count_ == length_) {
      // The braces evaluate left to right, so the name is decoded before buffer_ is moved away.
      Event e{Event::kFrame, length_, FileNameOf(reinterpret_cast<const unsigned char*>(buffer_.data()) + kNameAt),
              std::move(buffer_)};
      events.push_back(std::move(e));
      Reset();
      break;
    }
  }
  return events;
}
