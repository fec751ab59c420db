// What the H476 sends, turned into what its owner is told: the reply
// dispatch (acknowledgements, device information and parameter records, the
// object list assembled from its frames, single object records) and the
// entries of an object list. No I/O and no threads: the link applies what
// the dispatcher returns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "HammerProtocol.h"
#include "LinkMessages.h"
#include "message/WindowMessage.h"

namespace h476 {

// What one reply asks of the link.
struct Dispatched {
  std::vector<plat::WindowMessage> posts;  // posted to the owner as they are
  // Reply 0x20: the link turns raw (framed flag 0) and waits for 'C' (state 2).
  bool turnRaw = false;
  // A device-information or parameter reply in mode 0 (firmware start): the
  // link goes to state 1 and wakes the firmware-mode request worker.
  bool firmwareDeviceInfo = false;
  // The reply data (sub-command first) of that reply.
  std::vector<std::uint8_t> replyData;
};

// Turns parsed frames into messages, keeping the object-list assembly
// between the frames of one list. Frames of one list carry the first mark
// (0x80), the last mark (0x40) or neither, and frame numbers that run modulo
// 16; a list is assembled into count x 17 + 2 bytes and never beyond.
class ReplyDispatcher {
 public:
  Dispatched Dispatch(const FrameHeader& frame, int modeWord);
  // Forgets a list being assembled, as before the first frame.
  void Reset();

  // The list assembly, for tests.
  int ListErrorFlag() const { return errorFlag_; }
  std::size_t ListBytes() const { return list_.size(); }

 private:
  void OnListFrame(const FrameHeader& frame, Dispatched& out);
  void AppendToList(std::span<const std::uint8_t> bytes);

  std::uint8_t lastFrame_ = 0;
  int errorFlag_ = 1;  // no list begun
  bool reported_ = false;  // this list's sequence error was posted
  std::size_t capacity_ = 0;
  std::vector<std::uint8_t> list_;
};

// One entry of the object list, as the list window shows it.
struct ObjectListEntry {
  std::string name;  // the six name codes as NameCharset characters
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // "%04d-%02d-%02d %02d:%02d:%02d"
  std::string TimeText() const;
};

// The entries of list data: the count at its start, but never more entries
// than the data hold whole.
std::vector<ObjectListEntry> ParseObjectList(std::span<const std::uint8_t> list);

}  // namespace h476
