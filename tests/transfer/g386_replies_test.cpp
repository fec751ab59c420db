// The G386 link's reply dispatch without threads or ports: what each reply
// posts and asks for next, and the fetches block by block.
#include <gtest/gtest.h>

#include <numeric>

#include "G386Replies.h"
#include "bytes/Bytes.h"

using namespace g386;
using Bytes = std::vector<std::uint8_t>;

namespace {

Dispatched Reply(ReplyDispatcher& d, std::uint8_t code, const Bytes& payload = {}) {
  const Bytes f = BuildReplyFrame(code, payload.data(), payload.size());
  return d.Dispatch(f);
}

std::vector<unsigned> Messages(const Dispatched& d) {
  std::vector<unsigned> m;
  for (const plat::WindowMessage& p : d.posts) m.push_back(p.message);
  return m;
}

Bytes Be32(std::uint32_t v) {
  Bytes b;
  plat::ByteWriter(b).Be32(v);
  return b;
}

TEST(G386Replies, RepliesOutsideAFetchChangeNothing) {
  ReplyDispatcher d;
  // A block nobody asked for, short payloads, unknown codes: answered, but
  // nothing posted or asked.
  for (const auto& [code, payload] : std::vector<std::pair<std::uint8_t, Bytes>>{
           {kReplyBlock, Bytes(1024, 1)}, {kReplyDeviceInfo, Bytes(37, 1)}, {kReplyListHeader, Bytes{0, 1}}, {9, {}}}) {
    SCOPED_TRACE(int(code));
    const Dispatched r = Reply(d, code, payload);
    EXPECT_TRUE(r.answered);
    EXPECT_TRUE(r.posts.empty());
    EXPECT_TRUE(r.requests.empty());
  }
  // A marker byte other than 0, and a frame whose length field does not fit
  // it: not a reply at all.
  Bytes marked = BuildReplyFrame(kReplyMeasuring, nullptr, 0);
  marked[4] = 1;
  marked[marked.size() - 2] = static_cast<std::uint8_t>(marked[marked.size() - 2] + 1);
  EXPECT_FALSE(d.Dispatch(marked).answered);
  const Bytes whole = BuildReplyFrame(kReplyEnd, nullptr, 0);
  EXPECT_FALSE(d.Dispatch({whole.data(), whole.size() - 1}).answered);

  // A size no block number can reach fails its request.
  const Dispatched huge = Reply(d, kReplyAllSize, Bytes{0x7F, 0xFF, 0xFF, 0xFF});
  ASSERT_EQ(Messages(huge), std::vector<unsigned>{tolv::kMsgSendFailed});
  EXPECT_EQ(huge.posts[0].wParam, kCmdAnnounceAll);
  EXPECT_TRUE(huge.requests.empty());
}

TEST(G386Replies, ShortLastBlockAndOverlongBlocks) {
  ReplyDispatcher d;
  // The list announces 3 entries (48 bytes) but a block brings 1024: only
  // the announced bytes are kept.
  const Dispatched header = Reply(d, kReplyListHeader, Bytes{0, 3, 0, 0, 0, 48});
  EXPECT_EQ(header.requests, std::vector<Request>{BlockRequest(kModeList, 0, 0)});
  EXPECT_EQ(d.ListCount(), 3);
  Bytes block(1024, 0xEE);
  std::iota(block.begin(), block.begin() + 48, 0);
  const Dispatched list = Reply(d, kReplyBlock, block);
  ASSERT_EQ(Messages(list), std::vector<unsigned>{tolv::kMsgComponentList});
  EXPECT_EQ(list.posts[0].lParam, 48);
  EXPECT_EQ(list.posts[0].data, Bytes(block.begin(), block.begin() + 48));
  EXPECT_TRUE(list.requests.empty());
  // A further block after the list is complete is dropped.
  EXPECT_TRUE(Reply(d, kReplyBlock, block).posts.empty());
  // An empty instrument: the empty list at once.
  const Dispatched none = Reply(d, kReplyListHeader, Bytes{0, 0, 0, 0, 0, 0});
  ASSERT_EQ(Messages(none), std::vector<unsigned>{tolv::kMsgComponentList});
  EXPECT_EQ(none.posts[0].lParam, 0);
}

TEST(G386Replies, ChosenComponentsBlockByBlockThenTheEnd) {
  ReplyDispatcher d;
  d.SetChosen({3, 7});
  // Component 3: 1500 bytes, two blocks.
  EXPECT_EQ(Reply(d, kReplyOneSize, Be32(1500)).requests, std::vector<Request>{BlockRequest(kModeOne, 3, 0)});
  EXPECT_EQ(Reply(d, kReplyBlock, Bytes(1024, 1)).requests, std::vector<Request>{BlockRequest(kModeOne, 3, 1)});
  const Dispatched first = Reply(d, kReplyBlock, Bytes(1024, 2));
  EXPECT_EQ(Messages(first), (std::vector<unsigned>{tolv::kMsgProgress, tolv::kMsgComponentData}));
  EXPECT_EQ(first.posts[0].lParam, 1);
  Bytes expected(1024, 1);
  expected.insert(expected.end(), 476, 2);
  EXPECT_EQ(first.posts[1].data, expected);
  EXPECT_EQ(first.requests, std::vector<Request>{ComponentRequest(7)});
  EXPECT_EQ(d.Position(), 1);
  // Component 7 is empty: done at once, then the end of the transfer.
  const Dispatched last = Reply(d, kReplyOneSize, Be32(0));
  EXPECT_EQ(Messages(last),
            (std::vector<unsigned>{tolv::kMsgProgress, tolv::kMsgComponentData, tolv::kMsgTransferDone}));
  EXPECT_EQ(last.posts[2].lParam, 0);
  EXPECT_EQ(last.requests, std::vector<Request>{EndRequest()});
  EXPECT_TRUE(Reply(d, kReplyEnd).closePort);
  // A size reply past the chosen ones asks nothing.
  EXPECT_TRUE(Reply(d, kReplyOneSize, Be32(10)).requests.empty());
}

TEST(G386Replies, AllComponentsWithProgressAndALostLine) {
  ReplyDispatcher d;
  const Dispatched size = Reply(d, kReplyAllSize, Be32(2048 + 10));
  ASSERT_EQ(Messages(size), std::vector<unsigned>{tolv::kMsgProgress});
  EXPECT_EQ(size.posts[0].wParam, 3u);  // three blocks
  EXPECT_EQ(size.requests, std::vector<Request>{BlockRequest(kModeAll, 0, 0)});
  const Dispatched one = Reply(d, kReplyBlock, Bytes(1024, 9));
  EXPECT_EQ(one.posts[0].lParam, 1);
  EXPECT_EQ(one.requests, std::vector<Request>{BlockRequest(kModeAll, 0, 1)});
  // The line goes: the fetch ends, and its later blocks are nobody's.
  d.EndFetch();
  EXPECT_TRUE(Reply(d, kReplyBlock, Bytes(1024, 9)).posts.empty());
  // An empty instrument tells all of nothing at once.
  const Dispatched empty = Reply(d, kReplyAllSize, Be32(0));
  EXPECT_EQ(Messages(empty), (std::vector<unsigned>{tolv::kMsgProgress, tolv::kMsgComponentData,
                                                    tolv::kMsgTransferDone}));
  EXPECT_EQ(empty.posts[2].lParam, 1);
}

TEST(G386Replies, DeviceInformationStatusDeleteAndMeasuring) {
  ReplyDispatcher d;
  Bytes info(38);
  std::iota(info.begin(), info.end(), 1);
  // The first device information since the list request goes on to the
  // list; the keep-alive answers after it only refresh the copy.
  EXPECT_EQ(Reply(d, kReplyDeviceInfo, info).requests, std::vector<Request>{ListHeaderRequest()});
  info[0] = 99;
  EXPECT_TRUE(Reply(d, kReplyDeviceInfo, info).requests.empty());
  EXPECT_EQ(d.DeviceInfo()[0], 99);
  d.ResetInfoReplies();
  EXPECT_EQ(Reply(d, kReplyDeviceInfo, info).requests, std::vector<Request>{ListHeaderRequest()});

  // Status 0-2: connect again; 4: firmware-receive mode; others nothing.
  for (std::uint8_t s : {0, 1, 2}) EXPECT_EQ(Reply(d, kReplyStatus, Bytes{s}).requests, std::vector<Request>{ConnectRequest()});
  EXPECT_TRUE(Reply(d, kReplyStatus, Bytes{4}).turnRaw);
  const Dispatched other = Reply(d, kReplyStatus, Bytes{3});
  EXPECT_FALSE(other.turnRaw);
  EXPECT_TRUE(other.requests.empty());

  // A delete: acknowledged without progress (old firmware), or its progress.
  EXPECT_TRUE(Reply(d, kReplyDelete).deleteAcknowledged);
  const Dispatched progress = Reply(d, kReplyDelete, Bytes{40});
  ASSERT_EQ(Messages(progress), std::vector<unsigned>{tolv::kMsgDeleteProgress});
  EXPECT_EQ(progress.posts[0].lParam, 40);

  // The measuring screen ends a fetch under way.
  Reply(d, kReplyListHeader, Bytes{0, 70, 0, 0, 4, 0x60});
  EXPECT_EQ(Messages(Reply(d, kReplyMeasuring)), std::vector<unsigned>{tolv::kMsgMeasuringScreen});
  EXPECT_TRUE(Reply(d, kReplyBlock, Bytes(1024, 1)).posts.empty());
}

}  // namespace
