// The real H476 link against the simulated instrument on a pseudo-terminal,
// found through SUITE_SERIAL_PORTS like the USB bridge; and the link's port
// handling, block resends and firmware start over an in-memory pipe.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "H476Link.h"
#include "SimulatedPort.h"
#include "bytes/Bytes.h"
#include "h476/H476Device.h"
#include "serial/MemoryPipe.h"
#include "serial/PortDiscovery.h"

using namespace std::chrono_literals;
using namespace h476;
using Bytes = std::vector<std::uint8_t>;

namespace {

const std::uint8_t kZero = 0;

LinkCommand Read(std::uint8_t sub) { return LinkCommand(kCmdRead, sub, {&kZero, 1}); }
LinkCommand Indexed(std::uint8_t command, std::uint8_t sub, std::uint16_t index) {
  const std::uint8_t be[2] = {static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
  return LinkCommand(command, sub, be);
}

struct SimRig {
  explicit SimRig(int objects, int areas = 10, h476::H476Link::Options options = {})
      : device(sim::MakeH476Store(objects, areas, 3)), line(device) {
    EXPECT_TRUE(line.Start());
    port.emplace(line, 7);
    link = std::make_unique<h476::H476Link>(&window, std::move(options));
    link->Start();
  }
  ~SimRig() {
    link.reset();
    line.Stop();
  }
  plat::WindowMessage Expect(unsigned number, std::chrono::milliseconds timeout = 10s) {
    plat::WindowMessage m;
    EXPECT_TRUE(window.WaitFor(number, m, timeout, &before)) << "no message " << number;
    return m;
  }
  // Asks for the device information and keeps it, as the windows do.
  void KnowDevice() {
    link->SendCommand(Read(kReadDeviceInfo));
    const plat::WindowMessage m = Expect(kMsgDeviceReply);
    DeviceInfo info;
    ASSERT_TRUE(DeviceInfo::Parse(m.data, info));
    link->SetDeviceInfo(info);
  }
  sim::H476Device device;
  sim::PtySimulator line;
  std::optional<SimulatedPort> port;
  plat::MessageQueueWindow window;
  std::unique_ptr<h476::H476Link> link;
  std::vector<plat::WindowMessage> before;
};

}  // namespace

TEST(HammerLink, DeviceInformationListsAndObjects) {
  SimRig rig(9);
  ASSERT_TRUE(rig.link->OpenPort());
  EXPECT_EQ(rig.link->PortName(), "COM7");
  rig.link->SendCommand(Read(kReadDeviceInfo));
  plat::WindowMessage m = rig.Expect(kMsgDeviceReply);
  EXPECT_EQ(m.lParam, 28);
  ASSERT_EQ(m.data.size(), 29u);
  const auto info = rig.device.DeviceInfo();
  EXPECT_TRUE(std::equal(info.begin(), info.end(), m.data.begin() + 1));
  // the request carried the time stamp; the list request does not
  rig.link->SendCommand(Read(kReadObjectList));
  m = rig.Expect(kMsgObjectList);
  EXPECT_EQ(m.data, rig.device.ListData());
  EXPECT_EQ(m.lParam, 2 + 9 * 17);
  const auto requests = rig.device.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].hasTimeStamp);
  EXPECT_EQ(requests[0].headerByte6, 0x10);
  EXPECT_FALSE(requests[1].hasTimeStamp);
  EXPECT_EQ(requests[1].sequence & 0x0F, (requests[0].sequence + 1) & 0x0F);

  // a list of several frames
  rig.device.SetListEntriesPerFrame(2);
  rig.link->SendCommand(Read(kReadObjectList));
  m = rig.Expect(kMsgObjectList);
  EXPECT_EQ(m.data, rig.device.ListData());

  // objects, one frame each
  for (std::uint16_t i : {0, 8}) {
    rig.link->SendCommand(Indexed(kCmdRead, kReadObject, i));
    m = rig.Expect(kMsgObjectData);
    EXPECT_EQ(m.data, rig.device.Objects()[i].record);
    EXPECT_EQ(m.lParam, static_cast<std::intptr_t>(m.data.size()));
  }
}

TEST(HammerLink, ListFramesLostOrOutOfOrderAreReported) {
  SimRig rig(12);
  rig.device.SetListEntriesPerFrame(3);  // four frames
  for (int fault = 0; fault < 2; ++fault) {
    sim::H476Faults f;
    if (fault == 0) f.dropListFrame = 2;
    else f.swapListFrames = true;
    rig.device.SetFaults(f);
    rig.before.clear();
    rig.link->SendCommand(Read(kReadObjectList));
    const plat::WindowMessage m = rig.Expect(kMsgListSequenceError);
    EXPECT_EQ(m.wParam, kListSequenceError);
  }
  // A list after the faults arrives whole.
  rig.device.SetFaults({});
  rig.link->SendCommand(Read(kReadObjectList));
  EXPECT_EQ(rig.Expect(kMsgObjectList).data, rig.device.ListData());
  for (const auto& m : rig.before) EXPECT_NE(m.message, kMsgObjectList);
}

TEST(HammerLink, DeletesCarryTheAuthenticationBlock) {
  SimRig rig(4);
  // Without the device information the block is wrong: refused.
  rig.link->SendCommand(Indexed(kCmdDelete, kDeleteObject, 3));
  EXPECT_EQ(rig.Expect(kMsgWriteResult).wParam, kResultRefused);
  EXPECT_EQ(rig.device.ObjectCount(), 4u);
  ASSERT_TRUE(rig.device.Requests().back().hasAuth);
  EXPECT_FALSE(rig.device.Requests().back().authOk);

  rig.KnowDevice();
  const auto objects = rig.device.Objects();
  rig.link->SendCommand(Indexed(kCmdDelete, kDeleteObject, 3));
  EXPECT_EQ(rig.Expect(kMsgWriteResult).wParam, kResultAccepted);
  rig.link->SendCommand(Indexed(kCmdDelete, kDeleteObject, 1));
  EXPECT_EQ(rig.Expect(kMsgWriteResult).wParam, kResultAccepted);
  const auto left = rig.device.Objects();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].record, objects[0].record);
  EXPECT_EQ(left[1].record, objects[2].record);
  EXPECT_TRUE(rig.device.Requests().back().authOk);
  EXPECT_FALSE(rig.device.Requests().back().hasTimeStamp);

  // A write changes the device information: the old block no longer counts.
  std::array<std::uint8_t, 9> number{'K', '7', '7', '6', '5', '4', '3', '2', '1'};
  rig.link->SendInstrumentNumber(number);
  EXPECT_EQ(rig.Expect(kMsgWriteResult).wParam, kResultAccepted);
  rig.link->SendCommand(Indexed(kCmdDelete, kDeleteObject, 0));
  EXPECT_EQ(rig.Expect(kMsgWriteResult).wParam, kResultRefused);
  rig.KnowDevice();
  rig.link->SendCommand(Indexed(kCmdDelete, kDeleteObject, 0));
  EXPECT_EQ(rig.Expect(kMsgWriteResult).wParam, kResultAccepted);
  EXPECT_EQ(rig.device.ObjectCount(), 1u);
}

TEST(HammerLink, NoiseSplitFramesAndBadSums) {
  SimRig rig(5);
  sim::H476Faults f;
  f.garbage = true;
  f.split = true;
  f.badSums = 1;
  rig.device.SetFaults(f);
  rig.link->SendCommand(Read(kReadObjectList));  // its answer has a bad sum: dropped
  rig.link->SendCommand(Indexed(kCmdRead, kReadObject, 2));
  const plat::WindowMessage m = rig.Expect(kMsgObjectData);
  EXPECT_EQ(m.data, rig.device.Objects()[2].record);
  for (const auto& b : rig.before) EXPECT_NE(b.message, kMsgObjectList);
  rig.link->SendCommand(Read(kReadObjectList));
  EXPECT_EQ(rig.Expect(kMsgObjectList).data, rig.device.ListData());
}

TEST(HammerLink, PortsThatCannotBeFound) {
  struct Case {
    const char* what;
    plat::PortEnumeration ports;
    std::vector<std::uintptr_t> messages;
  };
  plat::PortEnumeration none;
  none.ok = false;
  plat::PortEnumeration noBridge;
  noBridge.ok = true;
  noBridge.ports = {{3, "/dev/null-tty", -1, -1}};
  plat::PortEnumeration com100 = noBridge;
  com100.ports = {{100, "/nonexistent/tty", 0x10C4, 0xEA60}};
  plat::PortEnumeration missing = noBridge;
  missing.ports = {{5, "/nonexistent/tty5", 0x10C4, 0xEA60}};
  const Case cases[] = {{"no port list (driver missing)", none, {kLangNoBridgeDriver, kLangNoDevice}},
                        {"no bridge", noBridge, {kLangNoDevice}},
                        {"bridge on COM100", com100, {kLangNoDevice}},
                        {"bridge that does not open", missing, {kLangNoDevice}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::MessageQueueWindow window;
    h476::H476Link::Options o;
    o.enumeratePorts = [&] { return c.ports; };
    h476::H476Link link(&window, o);
    EXPECT_FALSE(link.OpenPort());
    EXPECT_FALSE(link.IsPortOpen());
    // A request without a port is dropped after the same report.
    link.SendCommand(Read(kReadDeviceInfo));
    std::vector<std::uintptr_t> got;
    for (const auto& m : window.TakeAll()) {
      EXPECT_EQ(m.message, kMsgLangMessage);
      got.push_back(m.wParam);
    }
    std::vector<std::uintptr_t> twice = c.messages;
    twice.insert(twice.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(got, twice);
  }
}

namespace {

// A stream over one end of a memory pipe whose first opens fail.
class FlakyStream : public plat::SerialStream {
 public:
  FlakyStream(std::unique_ptr<plat::SerialStream> inner, int failures, std::vector<int>* opened)
      : inner_(std::move(inner)), failures_(failures), opened_(opened) {}
  bool Open(int number, const std::string& settings) override {
    opened_->push_back(number);
    if (failures_ > 0) {
      --failures_;
      return false;
    }
    return inner_->Open(number, settings);
  }
  bool IsOpen() const override { return inner_->IsOpen(); }
  std::size_t Read(void* b, std::size_t max) override { return inner_->Read(b, max); }
  std::size_t ReadWithTimeout(void* b, std::size_t max, std::chrono::milliseconds t) override {
    return inner_->ReadWithTimeout(b, max, t);
  }
  std::size_t Write(const void* d, std::size_t n) override { return inner_->Write(d, n); }
  void Purge() override { inner_->Purge(); }
  void Close() override { inner_->Close(); }
  void SetNotifyThread(plat::MessageThread* t, unsigned m) override { inner_->SetNotifyThread(t, m); }

 private:
  std::unique_ptr<plat::SerialStream> inner_;
  int failures_;
  std::vector<int>* opened_;
};

struct PipeRig {
  explicit PipeRig(int failures = 0, h476::H476Link::Options o = {}) {
    auto pipe = plat::MakeMemoryPipe();
    peer = std::move(pipe.second);
    auto linkEnd = std::make_shared<std::unique_ptr<plat::SerialStream>>(std::move(pipe.first));
    o.makePort = [linkEnd, failures, this] {
      return std::make_unique<FlakyStream>(std::move(*linkEnd), failures, &opened);
    };
    o.enumeratePorts = [] {
      plat::PortEnumeration e;
      e.ok = true;
      e.ports = {{2, "/dev/ttyS1", -1, -1}, {4, "/dev/ttyUSB0", 0x10C4, 0xEA60}, {9, "/dev/ttyUSB1", 0x10C4, 0xEA60}};
      return e;
    };
    link = std::make_unique<h476::H476Link>(&window, std::move(o));
    link->Start();
  }
  // Reads what the link wrote until `n` bytes came or the time is up.
  Bytes Written(std::size_t n, std::chrono::milliseconds timeout = 5s) {
    Bytes out;
    const auto until = std::chrono::steady_clock::now() + timeout;
    std::uint8_t buf[4096];
    while (out.size() < n && std::chrono::steady_clock::now() < until) {
      const std::size_t got = peer->ReadWithTimeout(buf, sizeof buf, 20ms);
      out.insert(out.end(), buf, buf + got);
    }
    return out;
  }
  std::vector<int> opened;
  std::unique_ptr<plat::SerialStream> peer;
  plat::MessageQueueWindow window;
  std::unique_ptr<h476::H476Link> link;
};

}  // namespace

TEST(HammerLink, TheLastCandidateGetsASecondChance) {
  PipeRig rig(2);
  ASSERT_TRUE(rig.link->OpenPort());
  EXPECT_EQ(rig.opened, (std::vector<int>{4, 9, 9}));
  EXPECT_EQ(rig.link->PortName(), "COM9");
  EXPECT_TRUE(rig.window.TakeAll().empty());
  // received data is processed
  const Bytes ack = BuildReplyFrame(kCmdAck, 0xC0, Bytes{1});
  rig.peer->Write(ack.data(), ack.size());
  plat::WindowMessage m;
  ASSERT_TRUE(rig.window.WaitFor(kMsgWriteResult, m, 5s));
}

TEST(HammerLink, LongFramesAreReadInChunksOfTheLinksSize) {
  PipeRig rig;
  ASSERT_TRUE(rig.link->OpenPort());
  // Three of the largest frames at once: read in chunks of at most 1063 bytes.
  Bytes data(kMaxDataBytes, 0x11);
  data[0] = kReadObject;
  Bytes stream;
  for (int i = 0; i < 3; ++i) {
    const Bytes f = BuildReplyFrame(kCmdRead, 0xC0, data);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  rig.peer->Write(stream.data(), stream.size());
  plat::WindowMessage m;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(rig.window.WaitFor(kMsgObjectData, m, 5s)) << i;
    EXPECT_EQ(m.data.size(), static_cast<std::size_t>(kMaxDataBytes - 1));
  }
}

namespace {

// A frame of the object list: sub-command 0x06, then `payload`.
Bytes ListFrame(std::uint8_t sequence, Bytes payload) {
  payload.insert(payload.begin(), kReadObjectList);
  return BuildReplyFrame(kCmdRead, sequence, payload);
}

}  // namespace

// Closing the port (as the windows do when it goes away) and opening it again
// starts the receiving afresh: half a frame or the first frames of a list from
// before never join what comes after.
TEST(HammerLink, NothingHalfReceivedOutlivesThePort) {
  PipeRig rig;
  ASSERT_TRUE(rig.link->OpenPort());
  const auto reopen = [&] {
    rig.link->ClosePort();
    ASSERT_TRUE(rig.link->OpenPort());
  };

  // half an object, then the port goes: the next reply is whole
  Bytes record(600, 0x22);
  record[0] = kReadObject;
  const Bytes object = BuildReplyFrame(kCmdRead, 0xC0, record);
  std::uint64_t parsed = rig.link->ParsedBytesForTest();
  rig.peer->Write(object.data(), object.size() / 2);
  ASSERT_TRUE(PollUntil([&] { return rig.link->ParsedBytesForTest() >= parsed + object.size() / 2; }));
  reopen();
  const Bytes ack = BuildReplyFrame(kCmdAck, 0xC0, Bytes{1});
  rig.peer->Write(ack.data(), ack.size());
  plat::WindowMessage m;
  ASSERT_TRUE(rig.window.WaitFor(kMsgWriteResult, m, 10s));

  // the first frame of a list of three, then the port goes; the frames
  // that follow it in number make no list with it
  const Bytes e0(17, 1), e1(17, 2), e2(17, 3);
  Bytes first{0x00, 0x03};
  first.insert(first.end(), e0.begin(), e0.end());
  const std::uint64_t frames = rig.link->ReceivedFrames();
  const Bytes f0 = ListFrame(0x80 | 4, first);
  rig.peer->Write(f0.data(), f0.size());
  ASSERT_TRUE(PollUntil([&] { return rig.link->ReceivedFrames() > frames; }));
  reopen();
  Bytes rest = ListFrame(5, e1);
  const Bytes f2 = ListFrame(0x40 | 6, e2);
  rest.insert(rest.end(), f2.begin(), f2.end());
  Bytes whole{0x00, 0x01};
  whole.insert(whole.end(), e2.begin(), e2.end());
  const Bytes single = ListFrame(0xC0 | 7, whole);
  rest.insert(rest.end(), single.begin(), single.end());
  rig.peer->Write(rest.data(), rest.size());
  ASSERT_TRUE(rig.window.WaitFor(kMsgObjectList, m, 10s));
  EXPECT_EQ(m.data, whole);
}

namespace {

// The simulated hammer on its line, and bytes sent of its own accord at the
// test's word (a reply that comes after its port was closed).
class HammerWithLateBytes : public sim::SimDevice {
 public:
  explicit HammerWithLateBytes(sim::H476Device& hammer) : hammer_(hammer) {}
  std::vector<sim::SimOutput> Feed(const std::uint8_t* bytes, std::size_t count) override {
    return hammer_.Feed(bytes, count);
  }
  std::vector<sim::SimOutput> Tick(std::chrono::milliseconds elapsed) override {
    std::vector<sim::SimOutput> out = hammer_.Tick(elapsed);
    std::lock_guard lock(mutex_);
    if (!late_.empty()) out.push_back({std::exchange(late_, {}), 0});
    return out;
  }
  void SendLate(Bytes bytes) {
    std::lock_guard lock(mutex_);
    late_ = std::move(bytes);
  }

 private:
  sim::H476Device& hammer_;
  std::mutex mutex_;
  Bytes late_;
};

}  // namespace

// What reached the port while it was closed (an answer the link no longer
// waited for) is dropped when the port opens: the answer to the next request
// is the instrument's own, on the first opening and on every one after.
TEST(HammerLink, BytesWaitingWhenThePortOpensAreDropped) {
  sim::H476Device hammer(sim::MakeH476Store(3, 10, 3));
  HammerWithLateBytes device(hammer);
  sim::PtySimulator line(device);
  ASSERT_TRUE(line.Start());
  SimulatedPort port(line, 7);
  plat::MessageQueueWindow window;
  auto link = std::make_unique<h476::H476Link>(&window);
  link->Start();
  Bytes stale(29, 0x5A);
  stale[0] = kReadDeviceInfo;
  const Bytes late = BuildReplyFrame(kCmdRead, 0xC0, stale);
  Bytes own(1, kReadDeviceInfo);
  const auto info = hammer.DeviceInfo();
  own.insert(own.end(), info.begin(), info.end());
  std::uint64_t written = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first opening" : "opened again");
    device.SendLate(late);
    line.Wake();
    written += late.size();
    ASSERT_TRUE(PollUntil([&] { return line.BytesWritten() == written; }));
    ASSERT_TRUE(link->OpenPort());
    link->SendCommand(Read(kReadDeviceInfo));
    std::vector<plat::WindowMessage> before;
    plat::WindowMessage m;
    ASSERT_TRUE(window.WaitFor(kMsgDeviceReply, m, 10s, &before));
    EXPECT_EQ(m.data, own);
    EXPECT_FALSE(window.WaitFor(kMsgDeviceReply, m, 300ms));
    written = line.BytesWritten();
    link->ClosePort();
  }
  link.reset();
  line.Stop();
}

TEST(HammerLink, SequenceNumbersRunModulo16) {
  PipeRig rig;
  for (int i = 0; i < 17; ++i) rig.link->SendCommand(Read(kReadObjectList));
  const Bytes out = rig.Written(17 * 18);
  ASSERT_EQ(out.size(), 17u * 18);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(out[18 * i + 13], 0xD0 | (i % 16)) << i;
}

TEST(HammerLink, UnacknowledgedBlocksAreWrittenTenTimes) {
  h476::H476Link::Options o;
  o.pacingMs = 1;
  o.pacingJitterMs = 0;
  o.resendTickMs = 15;
  PipeRig rig(0, o);
  ASSERT_TRUE(rig.link->OpenPort());
  const Bytes block = {0x01, 0x00, 0xFF, 'b', 'l', 'o', 'c', 'k'};
  ASSERT_TRUE(rig.link->QueueBlock(block, 0));
  plat::WindowMessage m;
  ASSERT_TRUE(rig.window.WaitFor(kMsgBlockUnanswered, m, 10s));
  const Bytes out = rig.Written(block.size() * 11, 300ms);
  EXPECT_EQ(out.size(), block.size() * 10);
  EXPECT_FALSE(rig.window.WaitFor(kMsgBlockUnanswered, m, 100ms));  // once

  // A block that never repeats, and one too long for a slot.
  ASSERT_TRUE(rig.link->QueueBlock(block, -1));
  EXPECT_EQ(rig.Written(block.size() + 1, 200ms).size(), block.size());
  EXPECT_FALSE(rig.link->QueueBlock(Bytes(1064, 0), 0));
}

TEST(HammerLink, AnAcknowledgementStopsTheResending) {
  h476::H476Link::Options o;
  o.pacingMs = 1;
  o.pacingJitterMs = 0;
  o.resendTickMs = 150;
  PipeRig rig(0, o);
  const Bytes block = {0x01, 0x01, 0xFE, 'b', 'l', 'o', 'c', 'k'};
  ASSERT_TRUE(rig.link->QueueBlock(block, 0));
  EXPECT_EQ(rig.Written(block.size()).size(), block.size());
  // not acknowledged: written again one to two ticks later
  EXPECT_EQ(rig.Written(block.size(), 1s).size(), block.size());
  rig.link->ClearSendTables();
  EXPECT_TRUE(rig.Written(1, 500ms).empty());
  EXPECT_EQ(rig.link->RepeatTableForTest().Count(), 0);
}

TEST(HammerLink, FirmwareStartAsksForTheDeviceInformationThenFirmwareMode) {
  h476::H476Link::Options o;
  o.profile = kPellisorProfile;
  o.receiverWaitMs = 200;
  SimRig rig(0, 0, o);
  rig.link->SetLinkState(kStateIdle);
  ASSERT_TRUE(rig.link->PostStartFirmwareMode(kModeFirmwareStart));
  rig.Expect(kMsgNoReceiverStart);
  EXPECT_EQ(rig.link->Framed(), 0);
  EXPECT_EQ(rig.link->LinkState(), kStateWaitReceiver);
  EXPECT_TRUE(rig.device.InFirmwareMode());
  const auto requests = rig.device.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].command, kCmdRead);
  EXPECT_EQ(requests[0].headerByte6, 0x03);
  EXPECT_EQ(requests[1].command, kCmdFirmware);
  EXPECT_TRUE(requests[1].authOk);  // Pellisor kept the device information
  EXPECT_FALSE(requests[1].hasTimeStamp);
  for (const auto& m : rig.before) EXPECT_NE(m.message, kMsgDeviceReply);

  // An instrument that does not answer is taken to be in firmware mode already.
  SimRig silent(0, 0, o);
  sim::H476Faults f;
  f.silent = true;
  silent.device.SetFaults(f);
  const auto start = std::chrono::steady_clock::now();
  silent.link->PostStartFirmwareMode(kModeFirmwareStart);
  silent.Expect(kMsgNoReceiverStart);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);  // two requests 100 ms apart, then the wait
  const auto tries = silent.device.Requests();
  ASSERT_EQ(tries.size(), 2u);
  for (const auto& r : tries) EXPECT_EQ(r.command, kCmdRead);
}
