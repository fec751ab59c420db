/*
 * Turns one parsed frame at a time into messages to post and flags for the link, and reads the
 * list data that such messages carry. Only object-list frames leave state behind: a first frame
 * opens a list, later frames extend it in number order, and the last one posts it. The free
 * functions keep no state. ParseObjectList decides how many entries count, ShownList rewrites the
 * data to that number, and the functions taking a shown list rely on that form.
 */
#include "HammerReplies.h"

#include <algorithm>

#include "NameAlphabet.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"

namespace h476 {
namespace {

constexpr std::uint8_t kFirstAndLast = kSeqFirst | kSeqLast;

std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

Dispatched ReplyDispatcher::Dispatch(const FrameHeader& frame, int modeWord) {
  Dispatched out;
  // The reads of data[0] and the dataCount - 1 below need at least one data byte.
  if (frame.dataCount == 0 || frame.dataCount > kMaxDataBytes) return out;
  switch (frame.command) {
    case kCmdAck:
      if (frame.data[0] == kAckAccepted) out.posts.push_back({kMsgWriteResult, kResultAccepted, 0, {}});
      else if (frame.data[0] == kAckRefused) out.posts.push_back({kMsgWriteResult, kResultRefused, 0, {}});
      break;
    case kCmdFirmware:
      out.turnRaw = true;
      break;
    case kCmdRead: {
      const std::uint8_t sub = frame.SubCommand();
      if (sub <= kReadService) {
        if (modeWord != kModeFirmwareStart) {
          // The number posted leaves out the sub-command byte, but the bytes posted still begin
          // with it: a 29-byte reply posts 28.
          out.posts.push_back({kMsgDeviceReply, 0, frame.dataCount - 1, Copy(frame.Data())});
        } else {
          out.firmwareDeviceInfo = true;
          out.replyData = Copy(frame.Data());
        }
      } else if (sub == kReadObjectList) {
        OnListFrame(frame, out);
      } else if (sub == kReadObject && (frame.sequence & kFirstAndLast) == kFirstAndLast) {
        // An object comes in one frame; a piece of one is not an object.
        const auto payload = frame.Payload();
        out.posts.push_back({kMsgObjectData, 0, static_cast<std::intptr_t>(payload.size()), Copy(payload)});
      }
      break;
    }
    default:
      break;
  }
  return out;
}

void ReplyDispatcher::Reset() {
  lastFrame_ = 0;
  // With the flag at 1 no later frame can post a list until a first frame sets it to 0.
  errorFlag_ = 1;
  reported_ = false;
  capacity_ = 0;
  list_.clear();
}

void ReplyDispatcher::AppendToList(std::span<const std::uint8_t> bytes) {
  // Bytes beyond the announced size are cut off: a count of 2 gives a capacity of 36, so a list
  // holding 30 bytes takes at most 6 more.
  const std::size_t room = capacity_ > list_.size() ? capacity_ - list_.size() : 0;
  const std::size_t n = std::min(room, bytes.size());
  list_.insert(list_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

void ReplyDispatcher::OnListFrame(const FrameHeader& frame, Dispatched& out) {
  const bool first = (frame.sequence & kSeqFirst) != 0;
  const bool last = (frame.sequence & kSeqLast) != 0;
  const std::uint8_t number = frame.sequence & kSeqNumber;
  const auto payload = frame.Payload();

  if (first && last) {  // the whole list in one frame
    list_ = Copy(payload);
    capacity_ = list_.size();
    out.posts.push_back({kMsgObjectList, 0, static_cast<std::intptr_t>(list_.size()), list_});
    errorFlag_ = 1;
    list_.clear();
    return;
  }
  if (first) {  // a new list starts over
    plat::ByteReader r(payload.data(), payload.size());
    const std::size_t count = r.Be16();  // 0 when the frame holds no count
    lastFrame_ = number;
    errorFlag_ = 0;
    reported_ = false;
    capacity_ = count * kListEntryBytes + 2;
    list_.clear();
    AppendToList(payload);
    return;
  }
  // A middle or last frame must follow the previous one (numbers modulo 16);
  // a frame lost on the way is reported once for its list.
  const bool inOrder = ((number - lastFrame_) & kSeqNumber) == 1;
  // Frame 0 after frame 15 is in order, since (0 - 15) & 15 is 1; a repeated frame gives 0 and is
  // not.
  if (!inOrder) {
    // The flag stays 1 until the next first frame, so a list with a gap is never posted, even if
    // the frames after it follow in order.
    errorFlag_ = 1;
    if (!reported_) out.posts.push_back({kMsgListSequenceError, kListSequenceError, 0, {}});
    reported_ = true;
    return;
  }
  lastFrame_ = number;
  AppendToList(payload);
  // The size is not compared with the announced count here; ParseObjectList copes with a list that
  // ends early.
  if (last && errorFlag_ == 0) {
    out.posts.push_back({kMsgObjectList, 0, static_cast<std::intptr_t>(list_.size()), list_});
    errorFlag_ = 1;
    list_.clear();
  }
}

std::string ObjectListEntry::TimeText() const {
  return plat::Format("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

std::vector<ObjectListEntry> ParseObjectList(std::span<const std::uint8_t> list) {
  std::vector<ObjectListEntry> entries;
  if (list.size() < 2) return entries;
  plat::ByteReader r(list.data(), list.size());
  const std::size_t announced = r.Be16();
  // A trailing partial entry is ignored: 40 bytes hold (40 - 2) / 17 = 2 whole entries, so an
  // announced count of 5 yields 2.
  const std::size_t whole = (list.size() - 2) / kListEntryBytes;
  const std::size_t count = std::min(announced, whole);
  entries.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    // 4 bytes the list does not show, the name's 6 codes, the year (big-endian),
    // month, day, hour, minute, second
    plat::ByteReader e(list, 2 + k * kListEntryBytes);
    e.Skip(4);
    ObjectListEntry entry;
    entry.name = DecodeNameCharset(e.Bytes(6).data(), 6);
    entry.year = e.Be16();
    entry.month = e.U8();
    entry.day = e.U8();
    entry.hour = e.U8();
    entry.minute = e.U8();
    entry.second = e.U8();
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::uint8_t> ShownList(std::span<const std::uint8_t> list) {
  const std::size_t count = ParseObjectList(list).size();
  std::vector<std::uint8_t> shown;
  plat::ByteWriter(shown).Be16(static_cast<std::uint32_t>(count));
  // The test also protects the iterators, as a list shorter than two bytes has no begin() + 2.
  if (count > 0) shown.insert(shown.end(), list.begin() + 2, list.begin() + 2 + static_cast<std::ptrdiff_t>(count * kListEntryBytes));
  return shown;
}

std::span<const std::uint8_t> ShownListEntry(std::span<const std::uint8_t> shown, std::size_t index) {
  const std::size_t at = 2 + index * kListEntryBytes;
  // Entry 1 starts at 19 and needs 36 bytes. The result is a view into the caller's bytes and must
  // not outlive them.
  if (shown.size() < at + kListEntryBytes) return {};
  return shown.subspan(at, kListEntryBytes);
}

std::vector<std::uint8_t> ShownListWithout(std::span<const std::uint8_t> shown, std::size_t index) {
  std::vector<std::uint8_t> rest(shown.begin(), shown.end());
  // An index without an entry returns the list unchanged, and the erase below stays within the
  // data.
  if (ShownListEntry(shown, index).empty()) return rest;
  const auto at = rest.begin() + 2 + static_cast<std::ptrdiff_t>(index * kListEntryBytes);
  rest.erase(at, at + kListEntryBytes);
  // The count comes from the remaining size: three entries take 53 bytes, and 36 are left after
  // the erase, which gives 2.
  plat::StoreBe16(rest, 0, static_cast<std::uint32_t>((rest.size() - 2) / kListEntryBytes));
  return rest;
}

bool SameObjects(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != b.size()) return false;
  constexpr std::size_t kUnread = 4;
  for (std::size_t at = 0; at < a.size(); ++at) {
    // Skips bytes 2-5, 19-22 and so on. The test for at >= 2 comes first so that the count bytes
    // are compared and the unsigned subtraction cannot wrap.
    const bool unread = at >= 2 && (at - 2) % kListEntryBytes < kUnread;
    if (!unread && a[at] != b[at]) return false;
  }
  return true;
}

bool RecordIsEntry(std::span<const std::uint8_t> record, std::span<const std::uint8_t> entry) {
  // Ten bytes are six name codes, two of year, month and day, so a record needs at least 21 bytes.
  // The entry's hour, minute and second are not compared.
  constexpr std::size_t kRecordName = 11, kEntryName = 4, kNameAndDate = 10;
  if (record.size() < kRecordName + kNameAndDate || entry.size() != kListEntryBytes) return false;
  return std::equal(entry.begin() + kEntryName, entry.begin() + kEntryName + kNameAndDate, record.begin() + kRecordName);
}

}  // namespace h476
