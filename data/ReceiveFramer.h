// Frames the byte stream that a rebound hammer sends on its own into the
// records it holds, each to be written unchanged into an instrument file
// (".Ht") named after the record. Bytes in, files out; no I/O.
//
// A frame:
//   offset 0, 2 bytes   not interpreted
//   offset 2, 3 bytes   L, the length of the whole frame, big-endian
//   offset 5, 6 bytes   the record's name in codes of the instrument alphabet
//   offset 11           the rest of the record
//
// Bytes are taken one read at a time. A frame ends when its L bytes are in;
// the bytes after it in the same read are dropped (the instrument sends one
// record per burst). Nothing is stored past the buffer: a frame whose L is
// too small to hold its name, or larger than the buffer, is reported and not
// kept; the bytes of a frame too long are counted off without being stored,
// so that the next frame is found where it starts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CReceiveFramer {
 public:
  static constexpr std::size_t kBufferSize = 28672;
  static constexpr std::size_t kNameAt = 5;
  static constexpr std::size_t kNameLength = 6;
  static constexpr std::size_t kMinLength = kNameAt + kNameLength;

  struct Event {
    enum Kind { kFrame, kTooLong, kTooShort } kind = kFrame;
    std::uint32_t length = 0;  // L of the frame
    std::string name;          // kFrame: the file name without extension
    std::string bytes;         // kFrame: the L bytes of the frame
  };

  // Frames the bytes of one read; the events in order.
  std::vector<Event> Append(std::string_view bytes);
  // Bytes of a frame begun but not complete (stored or counted off).
  std::size_t Pending() const { return count_; }
  // Forgets a frame begun (after a stalled sender or a lost line).
  void Reset();

  // The file name of a record: the alphabet's characters of its six name
  // codes (codes past the alphabet give no character); "NONAME" when none
  // gives a character. Never holds a path separator or a dot.
  static std::string FileNameOf(const unsigned char codes[kNameLength]);

 private:
  std::size_t count_ = 0;
  std::uint32_t length_ = 0;
  bool skipping_ = false;
  std::string buffer_;
};
