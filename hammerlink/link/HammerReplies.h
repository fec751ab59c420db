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

// List data as a window shows it: the count of the entries ParseObjectList
// takes, then those entries.
std::vector<std::uint8_t> ShownList(std::span<const std::uint8_t> list);
// The 17 bytes of entry `index` of a shown list; empty when it has none.
std::span<const std::uint8_t> ShownListEntry(std::span<const std::uint8_t> shown, std::size_t index);
// A shown list less its entry `index` (as the instrument's list is once that
// object is deleted).
std::vector<std::uint8_t> ShownListWithout(std::span<const std::uint8_t> shown, std::size_t index);
// Whether two shown lists name the same objects in the same order: the same
// count, and entries with the same name and test time (the first four bytes
// of an entry, which no window reads, may differ).
bool SameObjects(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
// Whether an object record (reply 0x04/0x07 after its sub-command) is the
// object of a list entry: the record carries no index, so its name codes
// (offsets 11-16) and test date (17-20) must be the entry's (4-9, 10-13).
bool RecordIsEntry(std::span<const std::uint8_t> record, std::span<const std::uint8_t> entry);

}  // namespace h476
