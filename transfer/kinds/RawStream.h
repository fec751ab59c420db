// How the capture of a raw kind sees its stream. The instrument sends its
// memory as one unframed stream once the user starts the transfer on it;
// each raw kind says, byte by byte, whether the byte belongs to the stream,
// how it is written into the capture file "temp.txt", how far the stream has
// come and when it is complete. The kind's <Kind>Protocol.h implements it;
// RawCapture.h drives it. No I/O. Header only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KindMessages.h"
#include "bytes/Bytes.h"

namespace kinds {

class RawStream {
 public:
  enum class Step {
    More,        // the byte is taken; the stream goes on
    End,         // the stream is complete
    Empty,       // the instrument announced that it holds nothing (see EmptyTail)
    TooLong,     // the stream holds or announces more than the kind can take
    Unreadable,  // the bytes make no stream of the kind (RawCapture decides it)
  };

  virtual ~RawStream() = default;

  // One received byte. What it writes into the capture file is appended to
  // `text` (line breaks as CR LF).
  virtual Step Feed(std::uint8_t byte, std::string& text) = 0;

  // The progress bar: its end (0 while the stream has not told its length)
  // and its position (the bytes taken so far).
  std::int64_t RangeEnd() const { return rangeEnd_; }
  std::int64_t Position() const { return static_cast<std::int64_t>(bytes_.size()); }

  // The bytes taken: what the kind's converter gets at the end.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  // The most bytes the kind's stream can hold: a longer stream is TooLong.
  std::size_t Capacity() const { return capacity_; }

  // Junk in front of a stream can read as the count 0 of an instrument that
  // holds nothing. An instrument that holds nothing sends after its
  // announcement at most this many bytes (the rest of its head) and then
  // falls silent; any byte more shows that the announcement was junk.
  virtual std::size_t EmptyTail() const { return 0; }
  // The language message that tells the user the instrument holds nothing.
  virtual int EmptyMessage() const { return kMsgNoMeasurement; }

 protected:
  explicit RawStream(std::size_t capacity, std::int64_t rangeEnd = 0) : capacity_(capacity), rangeEnd_(rangeEnd) {}

  // Takes a byte; false when the kind's capacity is full.
  bool Store(std::uint8_t b) {
    if (bytes_.size() >= capacity_) return false;
    bytes_.push_back(b);
    return true;
  }
  std::uint8_t Last() const { return bytes_.back(); }
  std::size_t Count() const { return bytes_.size(); }
  // Big-endian 16-bit value of the bytes taken at `at`.
  unsigned Be16At(std::size_t at) const { return plat::ByteReader(bytes_, at).Be16(); }

  std::vector<std::uint8_t> bytes_;
  std::size_t capacity_;
  std::int64_t rangeEnd_;
};

using MakeStream = std::unique_ptr<RawStream> (*)();

// A stream in two parts, as the rebar scanners send it: a header whose first
// bytes tell how long it is, then a data part whose length the header tells.
// The stream is complete when the data part's last byte arrives, which is
// taken as FF. The capture file shows the header's `leadBytes` first bytes as
// "%02x " on a line of their own, the rest of the header as "%02x", sixteen
// to a line, and the data part from a new line in the same way.
class TwoPartStream : public RawStream {
 public:
  Step Feed(std::uint8_t byte, std::string& text) final;

 protected:
  TwoPartStream(std::size_t capacity, std::size_t leadBytes, std::size_t headerLength, std::size_t dataLength)
      : RawStream(capacity), lead_(leadBytes), headerLength_(headerLength), dataLength_(dataLength) {}

  // The kind's look at the header once its `count`th byte is taken: it sets
  // headerLength_, dataLength_ and the bar's end as they become known. Empty
  // or TooLong end the stream before the byte is written, End after it.
  virtual Step HeaderByte(std::size_t count) = 0;

  std::size_t headerCount_ = 0;
  std::size_t lead_;
  std::size_t headerLength_;  // the header's bytes, the lead bytes included
  std::size_t dataLength_;
};

// The text of one byte in the capture file: the byte in `format` ("%03d",
// "%3d", "%02x", "%d"), then a blank, or a line break when `lineEnd`.
inline void AppendByteText(std::string& text, const char* format, std::uint8_t b, bool lineEnd) {
  char buf[8];
  const int n = std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(b));
  text.append(buf, static_cast<std::size_t>(n));
  text += lineEnd ? "\r\n" : " ";
}

inline RawStream::Step TwoPartStream::Feed(std::uint8_t byte, std::string& text) {
  const std::size_t dataCount = Count() - headerCount_;
  if (headerCount_ == headerLength_ && dataCount + 1 == dataLength_) {
    // the last data byte is taken as FF
    Store(0xFF);
    text += "ff ";
    return Step::End;
  }
  if (!Store(byte)) return Step::TooLong;
  if (headerCount_ < headerLength_) {
    const Step step = HeaderByte(++headerCount_);
    if (step == Step::Empty || step == Step::TooLong) return step;
    if (headerCount_ <= lead_) {
      AppendByteText(text, "%02x", byte, false);
      if (headerCount_ == lead_) text += "\r\n";
    } else {
      AppendByteText(text, "%02x", byte, (headerCount_ - lead_) % 16 == 0);
    }
    return step;
  }
  if (dataCount == 0) text += "\r\n";
  AppendByteText(text, "%02x", byte, (dataCount + 1) % 16 == 0);
  return Step::More;
}

}  // namespace kinds
