// The reply dispatch without threads: acknowledgements, device information,
// object records, the object list assembled from its frames, and the list
// entries as the window shows them and tells its objects by.
#include <gtest/gtest.h>

#include "HammerReplies.h"

using namespace h476;
using Bytes = std::vector<std::uint8_t>;

namespace {

FrameHeader Frame(std::uint8_t command, std::uint8_t sequence, const Bytes& data) {
  FrameHeader f;
  f.command = command;
  f.sequence = sequence;
  f.dataCount = static_cast<std::uint16_t>(data.size());
  std::copy(data.begin(), data.end(), f.data.begin());
  return f;
}

// A list frame: sub-command 0x06, then the payload.
FrameHeader ListFrame(std::uint8_t sequence, const Bytes& payload) {
  Bytes data{kReadObjectList};
  data.insert(data.end(), payload.begin(), payload.end());
  return Frame(kCmdRead, sequence, data);
}

// The count and `n` entries of 17 bytes, entry k filled with k + 1.
Bytes ListPayload(int count, int n) {
  Bytes b{static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
  for (int k = 0; k < n; ++k) b.insert(b.end(), kListEntryBytes, static_cast<std::uint8_t>(k + 1));
  return b;
}

Bytes Entries(int from, int n) {
  Bytes b;
  for (int k = from; k < from + n; ++k) b.insert(b.end(), kListEntryBytes, static_cast<std::uint8_t>(k + 1));
  return b;
}

std::vector<unsigned> Messages(const Dispatched& d) {
  std::vector<unsigned> m;
  for (const plat::WindowMessage& p : d.posts) m.push_back(p.message);
  return m;
}

// Dispatches the frames in order and gathers every post.
std::vector<plat::WindowMessage> DispatchAll(ReplyDispatcher& d, const std::vector<FrameHeader>& frames, int mode = kModeData) {
  std::vector<plat::WindowMessage> posts;
  for (const FrameHeader& f : frames) {
    Dispatched r = d.Dispatch(f, mode);
    for (auto& p : r.posts) posts.push_back(std::move(p));
  }
  return posts;
}

}  // namespace

TEST(HammerDispatch, AcknowledgementsDeviceInformationAndObjects) {
  ReplyDispatcher d;
  const struct {
    std::uint8_t result;
    std::vector<unsigned> messages;
    std::uintptr_t wParam;
  } acks[] = {{1, {kMsgWriteResult}, kResultAccepted}, {2, {kMsgWriteResult}, kResultRefused}, {3, {}, 0}};
  for (const auto& a : acks) {
    const Dispatched r = d.Dispatch(Frame(kCmdAck, 0xC0, {a.result}), kModeData);
    EXPECT_EQ(Messages(r), a.messages) << int(a.result);
    if (!r.posts.empty()) EXPECT_EQ(r.posts[0].wParam, a.wParam);
  }

  Bytes info(29, 0x31);
  info[0] = kReadDeviceInfo;
  Dispatched r = d.Dispatch(Frame(kCmdRead, 0xC0, info), kModeData);
  ASSERT_EQ(Messages(r), std::vector<unsigned>{kMsgDeviceReply});
  EXPECT_EQ(r.posts[0].lParam, 28);
  EXPECT_EQ(r.posts[0].data, info);
  // In mode 0 the reply starts the firmware path instead.
  r = d.Dispatch(Frame(kCmdRead, 0xC0, info), kModeFirmwareStart);
  EXPECT_TRUE(r.posts.empty());
  EXPECT_TRUE(r.firmwareDeviceInfo);
  EXPECT_EQ(r.replyData, info);
  EXPECT_TRUE(d.Dispatch(Frame(kCmdFirmware, 0xC0, {0}), kModeData).turnRaw);

  // An object comes in one frame; a piece of one is ignored.
  Bytes object{kReadObject, 9, 8, 7};
  r = d.Dispatch(Frame(kCmdRead, 0xC3, object), kModeData);
  ASSERT_EQ(Messages(r), std::vector<unsigned>{kMsgObjectData});
  EXPECT_EQ(r.posts[0].data, (Bytes{9, 8, 7}));
  EXPECT_EQ(r.posts[0].lParam, 3);
  EXPECT_TRUE(d.Dispatch(Frame(kCmdRead, 0x83, object), kModeData).posts.empty());
  EXPECT_TRUE(d.Dispatch(Frame(kCmdRead, 0x43, object), kModeData).posts.empty());
  // Sub-commands and commands not in the table
  for (std::uint8_t sub : {0x04, 0x05, 0x08, 0xFF}) EXPECT_TRUE(d.Dispatch(Frame(kCmdRead, 0xC0, {sub, 1}), kModeData).posts.empty());
  EXPECT_TRUE(d.Dispatch(Frame(0x05, 0xC0, {1}), kModeData).posts.empty());
}

TEST(HammerDispatch, ListsOfOneAndSeveralFrames) {
  struct Case {
    const char* what;
    std::vector<FrameHeader> frames;
    std::vector<unsigned> messages;
    Bytes list;  // of the 1733, when one comes
  };
  const Case cases[] = {
      {"empty list", {ListFrame(0xC4, ListPayload(0, 0))}, {kMsgObjectList}, ListPayload(0, 0)},
      {"one frame", {ListFrame(0xC4, ListPayload(2, 2))}, {kMsgObjectList}, ListPayload(2, 2)},
      {"frames 1, 2, 3",
       {ListFrame(0x81, ListPayload(5, 2)), ListFrame(0x02, Entries(2, 2)), ListFrame(0x43, Entries(4, 1))},
       {kMsgObjectList},
       ListPayload(5, 5)},
      {"frames 15, 0, 1 (numbers run modulo 16)",
       {ListFrame(0x8F, ListPayload(3, 1)), ListFrame(0x00, Entries(1, 1)), ListFrame(0x41, Entries(2, 1))},
       {kMsgObjectList},
       ListPayload(3, 3)},
      {"frames 1, 3, 4",
       {ListFrame(0x81, ListPayload(3, 1)), ListFrame(0x03, Entries(1, 1)), ListFrame(0x44, Entries(2, 1))},
       {kMsgListSequenceError},
       {}},
      {"frames 0, 15, 1: a step back is out of order",
       {ListFrame(0x80, ListPayload(3, 1)), ListFrame(0x0F, Entries(1, 1)), ListFrame(0x41, Entries(2, 1))},
       {kMsgListSequenceError},
       {}},
      {"a lost middle frame before the last",
       {ListFrame(0x81, ListPayload(3, 1)), ListFrame(0x43, Entries(2, 1))},
       {kMsgListSequenceError},
       {}},
      {"a last frame before any first", {ListFrame(0x41, Entries(0, 1))}, {}, {}},
      {"more than the count announces",
       {ListFrame(0x81, ListPayload(2, 2)), ListFrame(0x42, Entries(2, 3))},
       {kMsgObjectList},
       ListPayload(2, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplyDispatcher d;
    const std::vector<plat::WindowMessage> posts = DispatchAll(d, c.frames);
    std::vector<unsigned> messages;
    for (const auto& p : posts) messages.push_back(p.message);
    EXPECT_EQ(messages, c.messages);
    for (const auto& p : posts) {
      if (p.message == kMsgListSequenceError) EXPECT_EQ(p.wParam, kListSequenceError);
      if (p.message != kMsgObjectList) continue;
      EXPECT_EQ(p.data, c.list);
      EXPECT_EQ(p.lParam, static_cast<std::intptr_t>(c.list.size()));
    }
  }

  // After a list is complete, a stray last frame posts nothing; a new first frame starts over.
  ReplyDispatcher d;
  DispatchAll(d, {ListFrame(0x81, ListPayload(2, 1)), ListFrame(0x42, Entries(1, 1))});
  EXPECT_TRUE(DispatchAll(d, {ListFrame(0x43, Entries(0, 1))}).empty());
  const auto again = DispatchAll(d, {ListFrame(0x85, ListPayload(2, 1)), ListFrame(0x46, Entries(1, 1))});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].data, ListPayload(2, 2));
  // An error is told once for its list.
  const auto errors = DispatchAll(d, {ListFrame(0x81, ListPayload(9, 1)), ListFrame(0x05, Entries(1, 1)),
                              ListFrame(0x09, Entries(2, 1)), ListFrame(0x4A, Entries(3, 1))});
  EXPECT_EQ(errors.size(), 1u);
}

TEST(HammerDispatch, ListEntriesAsTheWindowShowsThem) {
  Bytes list{0x00, 0x0A};  // ten announced
  for (int k = 0; k < 5; ++k) {
    // name codes: A, B, 0..3 and, in the last entry, 40 (no character)
    Bytes e = {0, 0, 0, static_cast<std::uint8_t>(k), 10, 11, 0, 1, 2, static_cast<std::uint8_t>(k == 4 ? 40 : 3),
               0x07, 0xDF, 6, 3, 14, 5, static_cast<std::uint8_t>(k)};
    list.insert(list.end(), e.begin(), e.end());
  }
  list.push_back(0x55);  // a piece of a sixth entry
  const auto entries = ParseObjectList(list);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].name, "AB0123");
  EXPECT_EQ(entries[0].TimeText(), "2015-06-03 14:05:00");
  EXPECT_EQ(entries[4].name, "AB012");
  EXPECT_EQ(entries[4].TimeText(), "2015-06-03 14:05:04");
  EXPECT_TRUE(ParseObjectList(Bytes{0x00}).empty());
  EXPECT_TRUE(ParseObjectList(Bytes{0x00, 0x00, 1, 2, 3}).empty());

  // the list as shown: the five whole entries, and what names an object in it
  const Bytes shown = ShownList(list);
  ASSERT_EQ(shown.size(), 2u + 5 * kListEntryBytes);
  EXPECT_EQ(shown[1], 5);
  EXPECT_TRUE(ShownListEntry(shown, 5).empty());
  Bytes record(315, 0);
  const auto entry = ShownListEntry(shown, 2);
  std::copy(entry.begin() + 4, entry.begin() + 14, record.begin() + 11);  // name codes and date
  EXPECT_TRUE(RecordIsEntry(record, entry));
  EXPECT_FALSE(RecordIsEntry(record, ShownListEntry(shown, 4)));  // another name
  EXPECT_FALSE(RecordIsEntry(Bytes(record.begin(), record.begin() + 20), entry));  // too short to name one
  // the same objects: the entries' first four bytes, which no window reads, aside
  Bytes renumbered = shown;
  renumbered[2 + kListEntryBytes] = 0x77;
  EXPECT_TRUE(SameObjects(shown, renumbered));
  renumbered[2 + 2 * kListEntryBytes - 1] = 0x77;  // entry 1's second
  EXPECT_FALSE(SameObjects(shown, renumbered));
  const Bytes less = ShownListWithout(shown, 2);
  EXPECT_EQ(ParseObjectList(less).size(), 4u);
  EXPECT_EQ(Bytes(ShownListEntry(less, 2).begin(), ShownListEntry(less, 2).end()),
            Bytes(ShownListEntry(shown, 3).begin(), ShownListEntry(shown, 3).end()));
  EXPECT_FALSE(SameObjects(less, shown));
}

