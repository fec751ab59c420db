// The G386 link over an in-memory pipe: raw streams, a lost line, the ports,
// and the send and resend rules of single requests, without a simulator.
#include <gtest/gtest.h>

#include <thread>

#include "G386Link.h"
#include "serial/MemoryPipe.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A link whose port is one end of a memory pipe; the test holds the other.
struct PipeRig {
  explicit PipeRig(bool start) {
    auto [a, b] = plat::MakeMemoryPipe();
    instrument = std::move(b);
    auto linkEnd = std::make_shared<std::unique_ptr<plat::SerialStream>>(std::move(a));
    g386::G386Link::Options options;
    options.makePort = [linkEnd] { return std::move(*linkEnd); };
    options.enumeratePorts = [] {
      plat::PortEnumeration e;
      e.ok = true;
      e.ports.push_back({5, "memory", plat::kBridgeVendorId, plat::kBridgeProductId});
      return e;
    };
    link = std::make_unique<g386::G386Link>(&window, options);
    if (start) link->Start();
  }

  Bytes Written() {
    Bytes all;
    std::uint8_t buf[256];
    for (std::size_t n; (n = instrument->Read(buf, sizeof buf)) > 0;) all.insert(all.end(), buf, buf + n);
    return all;
  }

  plat::MessageQueueWindow window;
  std::unique_ptr<plat::SerialStream> instrument;
  std::unique_ptr<g386::G386Link> link;
};

TEST(G386LinkRaw, ForwardsChunksOfAtMost100Bytes) {
  PipeRig rig(true);
  rig.link->SetKind(kinds::kRebound);
  ASSERT_TRUE(rig.link->OpenPort());
  Bytes stream(250);
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i * 7);
  rig.instrument->Write(stream.data(), stream.size());

  std::vector<plat::WindowMessage> chunks;
  plat::WindowMessage timer;
  ASSERT_TRUE(rig.window.WaitFor(tolv::kMsgSetTimer, timer, 5s, &chunks));
  EXPECT_EQ(timer.wParam, 2u);
  EXPECT_EQ(timer.lParam, 15000);
  ASSERT_EQ(chunks.size(), 3u);
  Bytes joined;
  for (const auto& c : chunks) {
    EXPECT_EQ(c.message, tolv::kMsgRawData);
    EXPECT_EQ(c.lParam, static_cast<std::intptr_t>(c.data.size()));
    joined.insert(joined.end(), c.data.begin(), c.data.end());
  }
  EXPECT_EQ(chunks[0].data.size(), 100u);
  EXPECT_EQ(chunks[1].data.size(), 100u);
  EXPECT_EQ(chunks[2].data.size(), 50u);
  EXPECT_EQ(joined, stream);

  // Later chunks do not start the timer again.
  rig.instrument->Write("abc", 3);
  plat::WindowMessage m;
  ASSERT_TRUE(rig.window.Wait(m, 5s));
  EXPECT_EQ(m.message, tolv::kMsgRawData);
  EXPECT_EQ(m.data, (Bytes{'a', 'b', 'c'}));
  EXPECT_FALSE(rig.window.Wait(m, 200ms));
}

TEST(G386LinkRaw, OtherKindsStopARunningEndTimer) {
  PipeRig rig(true);
  rig.link->SetKind(kinds::kG383);
  ASSERT_TRUE(rig.link->OpenPort());
  rig.link->SetEndTimerFlag(2);
  rig.instrument->Write("xy", 2);
  plat::WindowMessage m;
  std::vector<plat::WindowMessage> chunks;
  ASSERT_TRUE(rig.window.WaitFor(tolv::kMsgKillTimer, m, 5s, &chunks));
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].data, (Bytes{'x', 'y'}));
}

// The instrument's end of the line goes away, under the framed kind and a raw
// one alike: what came before is still delivered, then the window is told
// once. The link has closed its port and forgotten the request waiting for
// its reply, and writes nothing more, not even to reopen the port, until the
// window opens it again.
TEST(G386LinkLine, ALostLineIsToldOnceAfterWhatCameBefore) {
  for (const kinds::Kind kind : {kinds::kG386, kinds::kRebound}) {
    SCOPED_TRACE(kinds::RowOf(kind).label);
    PipeRig rig(true);
    rig.link->SetKind(kind);
    ASSERT_TRUE(rig.link->OpenPort());
    if (kind == kinds::kG386) {
      ASSERT_TRUE(rig.link->RequestListHeader());
      for (int i = 0; i < 500 && rig.link->RepeatTableForTest().Count() == 0; ++i) std::this_thread::sleep_for(10ms);
      ASSERT_EQ(rig.link->RepeatTableForTest().Count(), 1);
    } else {
      rig.instrument->Write("xy", 2);
    }
    rig.instrument.reset();
    plat::WindowMessage lost;
    std::vector<plat::WindowMessage> before;
    ASSERT_TRUE(rig.window.WaitFor(tolv::kMsgLinkLost, lost, 5s, &before));
    if (kind == kinds::kG386) {
      EXPECT_TRUE(before.empty());
    } else {
      ASSERT_FALSE(before.empty());
      EXPECT_EQ(before[0].data, (Bytes{'x', 'y'}));
    }
    EXPECT_FALSE(rig.link->IsPortOpen());
    EXPECT_TRUE(rig.link->LineLost());
    EXPECT_EQ(rig.link->RepeatTableForTest().Count(), 0);

    // Requests meanwhile go nowhere: no reopening, no MSG_25, no failure.
    rig.link->RequestConnect();
    rig.link->RequestListHeader();
    plat::WindowMessage m;
    EXPECT_FALSE(rig.window.Wait(m, 500ms)) << m.message;
    EXPECT_EQ(rig.link->SendRingForTest().Count(), 0);
    EXPECT_EQ(rig.link->RepeatTableForTest().Count(), 0);
    EXPECT_FALSE(rig.link->IsPortOpen());

    ASSERT_TRUE(rig.link->OpenPort());
    EXPECT_FALSE(rig.link->LineLost());
  }
}

TEST(G386LinkPorts, OnlyBridgePortsUpToCom99) {
  plat::MessageQueueWindow window;
  g386::G386Link::Options options;
  options.enumeratePorts = [] {
    plat::PortEnumeration e;
    e.ok = true;
    e.ports = {{3, "/dev/a", plat::kBridgeVendorId, plat::kBridgeProductId},
               {4, "/dev/b", 0x0403, 0x6001},  // another maker's bridge
               {99, "/dev/c", plat::kBridgeVendorId, plat::kBridgeProductId},
               {100, "/dev/d", plat::kBridgeVendorId, plat::kBridgeProductId}};  // "COM100" does not fit
    return e;
  };
  g386::G386Link link(&window, options);
  ASSERT_TRUE(link.EnumBridgePorts());
  EXPECT_EQ(link.BridgePorts(), (std::vector<int>{3, 99}));
}

TEST(G386LinkSend, QueueRefusesFramesLongerThanASlot) {
  PipeRig rig(false);
  const Bytes payload(1026, 0);
  // Payload 1025 makes a frame of exactly 1032 bytes.
  EXPECT_TRUE(rig.link->SendFrame(1025, 2, payload.data()));
  EXPECT_EQ(rig.link->SendRingForTest().Count(), 1);
  EXPECT_FALSE(rig.link->SendFrame(1026, 2, payload.data()));
  EXPECT_EQ(rig.link->SendRingForTest().Count(), 1);
  // The text is posted to the window, never shown from the link's thread.
  const std::vector<plat::WindowMessage> posted = rig.window.TakeAll();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, tolv::kMsgShowText);
  EXPECT_EQ(std::string(posted[0].data.begin(), posted[0].data.end()), g386::G386Link::kTooLong);
  EXPECT_EQ(posted[0].lParam, static_cast<std::intptr_t>(posted[0].data.size()));
}

instrument::SendSlot Slot(std::uint8_t command, int retries) {
  const Bytes f = g386::BuildRequestFrame(command, nullptr, 0);
  instrument::SendSlot s;
  s.length = static_cast<int>(f.size());
  s.retries = retries;
  std::copy(f.begin(), f.end(), s.data);
  return s;
}

TEST(G386LinkSend, OnlyResendableRequestsWaitForTheirReply) {
  PipeRig rig(false);
  ASSERT_TRUE(rig.link->OpenPort());
  // Connect and end are written once and forgotten.
  for (std::uint8_t cmd : {1, 8}) {
    rig.link->WriteQueued(Slot(cmd, -1));
    EXPECT_EQ(rig.link->RepeatTableForTest().Count(), 0);
    EXPECT_EQ(rig.Written()[4], cmd);
  }
  // A list request waits in the repeat table until any reply arrives.
  rig.link->WriteQueued(Slot(4, 0));
  EXPECT_EQ(rig.link->RepeatTableForTest().Count(), 1);
  EXPECT_EQ(rig.Written()[4], 4);
  const Bytes reply = g386::BuildReplyFrame(g386::kReplyStatus, Bytes{9}.data(), 1);
  rig.link->TakeReply(reply);
  EXPECT_EQ(rig.link->RepeatTableForTest().Count(), 0);
  // The sixth turn reports instead of writing.
  rig.link->WriteQueued(Slot(4, 5));
  EXPECT_TRUE(rig.Written().empty());
  plat::WindowMessage m;
  ASSERT_TRUE(rig.window.Wait(m, 1s));
  EXPECT_EQ(m.message, tolv::kMsgSendFailed);
  EXPECT_EQ(m.wParam, 4u);
}

TEST(G386LinkSend, APortThatCannotBeOpenedEndsTheRequest) {
  plat::MessageQueueWindow window;
  g386::G386Link::Options options;
  options.enumeratePorts = [] {
    plat::PortEnumeration e;
    e.ok = true;  // a readable list without a bridge
    return e;
  };
  g386::G386Link link(&window, options);
  // Connect is reported once (MSG_25); a request that waits for its reply
  // also fails at once with its command, as if unanswered.
  struct Case {
    std::uint8_t command;
    int retry;
    std::vector<unsigned> messages;
  } cases[] = {{1, -1, {tolv::kMsgLangMessage}}, {6, 0, {tolv::kMsgLangMessage, tolv::kMsgSendFailed}}};
  for (const Case& c : cases) {
    link.WriteQueued(Slot(c.command, c.retry));
    std::vector<unsigned> got;
    for (const plat::WindowMessage& m : window.TakeAll()) {
      got.push_back(m.message);
      if (m.message == tolv::kMsgLangMessage) EXPECT_EQ(m.wParam, 25u);
      if (m.message == tolv::kMsgSendFailed) EXPECT_EQ(m.wParam, c.command);
    }
    EXPECT_EQ(got, c.messages) << int(c.command);
    EXPECT_EQ(link.RepeatTableForTest().Count(), 0);
  }
}

}  // namespace
