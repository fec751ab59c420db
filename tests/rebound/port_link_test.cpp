// Rebound's port link over an in-memory pipe: what arrives reaches the window
// byte for byte in reads of at most 100 bytes, a file goes out byte for byte
// in writes of at most 256 bytes with the progress after each, a line that
// goes away is told after what came before it, and a line held back fails a
// send.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

#include "PortLink.h"
#include "message/MessageThread.h"
#include "serial/MemoryPipe.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Flow = plat::SerialStream::FlowControl;

Bytes Pattern(std::size_t n, int seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed)) % 251);
  return b;
}

// A pipe end whose line is held back (as a handshake holds it) once
// `drained` writes have left: what is written after them never leaves.
class HeldBackLine : public plat::SerialStream {
 public:
  HeldBackLine(std::unique_ptr<plat::SerialStream> inner, int drained)
      : inner_(std::move(inner)), drained_(drained) {}
  bool Open(int number, const std::string& settings) override { return inner_->Open(number, settings); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  std::size_t Read(void* b, std::size_t max) override { return inner_->Read(b, max); }
  std::size_t ReadWithTimeout(void* b, std::size_t max, std::chrono::milliseconds t) override {
    return inner_->ReadWithTimeout(b, max, t);
  }
  std::size_t Write(const void* d, std::size_t n) override { return inner_->Write(d, n); }
  bool Drain() override { return drained_-- > 0; }
  void Purge() override { inner_->Purge(); }
  void Close() override { inner_->Close(); }
  bool LineLost() const override { return inner_->LineLost(); }
  void SetNotifyThread(plat::MessageThread* t, unsigned m) override { inner_->SetNotifyThread(t, m); }

 private:
  std::unique_ptr<plat::SerialStream> inner_;
  int drained_;
};

// The link on one end of a pipe (opened as port 3), the test on the other;
// with `drained` >= 0 the link's line is held back after that many writes.
struct PipeRig {
  explicit PipeRig(int drained = -1) {
    auto [mine, other] = plat::MakeMemoryPipe();
    peer = std::move(other);
    if (drained >= 0) mine = std::make_unique<HeldBackLine>(std::move(mine), drained);
    PortLink::Options o;
    o.makePort = [end = std::make_shared<std::unique_ptr<plat::SerialStream>>(std::move(mine))] {
      return std::move(*end);
    };
    link = std::make_unique<PortLink>(&window, std::move(o));
    link->Start();
  }
  ~PipeRig() { link.reset(); }

  // Reads from the peer until `n` bytes came.
  Bytes PeerRead(std::size_t n) {
    Bytes got;
    std::uint8_t buf[4096];
    while (got.size() < n) {
      const std::size_t k = peer->ReadWithTimeout(buf, sizeof buf, 5s);
      if (k == 0) break;
      got.insert(got.end(), buf, buf + k);
    }
    return got;
  }

  plat::MessageQueueWindow window;
  std::unique_ptr<plat::SerialStream> peer;
  std::unique_ptr<PortLink> link;
};

TEST(PortLink, WhatArrivesReachesTheWindowInOrderAndALostLineLast) {
  PipeRig rig;
  ASSERT_EQ(rig.link->Open(3, "9600,n,8,1", Flow::Hardware), PortLink::Opening::Opened);
  EXPECT_EQ(rig.link->PortName(), "COM3");
  const Bytes sent = Pattern(1234, 1);
  ASSERT_EQ(rig.peer->Write(sent.data(), sent.size()), sent.size());
  rig.peer->Close();  // the cable goes right after

  std::vector<plat::WindowMessage> chunks;
  plat::WindowMessage lost;
  ASSERT_TRUE(rig.window.WaitFor(kMsgPortLineLost, lost, 10s, &chunks));
  Bytes got;
  for (const plat::WindowMessage& m : chunks) {
    ASSERT_EQ(m.message, kMsgPortReceived);
    EXPECT_EQ(m.wParam, rig.link->Line());
    EXPECT_LE(m.data.size(), PortLink::kReadBytes);
    EXPECT_EQ(static_cast<std::size_t>(m.lParam), m.data.size());
    got.insert(got.end(), m.data.begin(), m.data.end());
  }
  EXPECT_EQ(got, sent);
  // the link has closed the port: nothing can be sent on it
  EXPECT_FALSE(rig.link->IsPortOpen());
  EXPECT_FALSE(rig.link->Send(Pattern(10, 2), {}));
}

TEST(PortLink, AFileGoesOutInPiecesWithTheProgressAfterEach) {
  PipeRig rig;
  EXPECT_EQ(rig.link->Open(3, "9600,x,8,1", Flow::None), PortLink::Opening::LineRefused);
  EXPECT_FALSE(rig.link->IsPortOpen());
  ASSERT_EQ(rig.link->Open(3, "115200,n,8,1", Flow::XonXoff), PortLink::Opening::Opened);
  // 3000 bytes: eleven writes of 256 bytes and one of 184, then the end block
  const Bytes body = Pattern(3000, 3), end(16, 0xFA);
  ASSERT_TRUE(rig.link->Send(body, end));
  EXPECT_FALSE(rig.link->Send(body, end));  // one send at a time

  std::vector<plat::WindowMessage> progress;
  plat::WindowMessage ended;
  ASSERT_TRUE(rig.window.WaitFor(kMsgSendEnded, ended, 10s, &progress));
  EXPECT_EQ(static_cast<SendEnd>(ended.wParam), SendEnd::Sent);
  EXPECT_EQ(ended.lParam, 3016);
  std::vector<std::intptr_t> positions;
  for (const plat::WindowMessage& m : progress) {
    ASSERT_EQ(m.message, kMsgSendProgress);
    positions.push_back(m.lParam);
  }
  std::vector<std::intptr_t> expected(12);
  std::iota(expected.begin(), expected.end(), 0);
  for (auto& p : expected) p *= 256;  // the bytes before each write
  expected.push_back(3016);
  EXPECT_EQ(positions, expected);
  EXPECT_FALSE(rig.link->Sending());

  Bytes all = body;
  all.insert(all.end(), end.begin(), end.end());
  EXPECT_EQ(rig.PeerRead(all.size()), all);

  // the peer goes: a send then fails instead of claiming success
  rig.peer->Close();
  plat::WindowMessage lost;
  ASSERT_TRUE(rig.window.WaitFor(kMsgPortLineLost, lost, 10s));
  EXPECT_FALSE(rig.link->Send(body, end));
}

// A line that stops taking bytes (a handshake holding it back) ends the send
// as failed, counting only the writes that left, and the window is told at
// once instead of waiting for the line.
TEST(PortLink, ALineHeldBackFailsTheSend) {
  PipeRig rig(2);
  ASSERT_EQ(rig.link->Open(3, "9600,n,8,1", Flow::Hardware), PortLink::Opening::Opened);
  ASSERT_TRUE(rig.link->Send(Pattern(1000, 4), Bytes(16, 0xFA)));
  std::vector<plat::WindowMessage> progress;
  plat::WindowMessage ended;
  ASSERT_TRUE(rig.window.WaitFor(kMsgSendEnded, ended, 10s, &progress));
  EXPECT_EQ(static_cast<SendEnd>(ended.wParam), SendEnd::Failed);
  EXPECT_EQ(ended.lParam, 2 * static_cast<std::intptr_t>(PortLink::kSendPiece));
  EXPECT_EQ(progress.size(), 2u);
  EXPECT_FALSE(rig.link->Sending());
}

}  // namespace
