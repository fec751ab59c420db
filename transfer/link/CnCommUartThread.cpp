/*
 * Runs the link to an instrument over a serial port: this thread reads the port and three workers
 * do the rest. Framed bytes become replies in a ring, which the receive worker dispatches, and a
 * reply that moves a fetch on queues the next request. The send worker writes requests and leaves
 * copies for the resend worker, which puts overdue ones back in the send ring. Bytes of unframed
 * kinds go to the window unparsed. stateMutex_ guards the fetch and the chosen components;
 * sendMutex_ is taken before portMutex_, and that before listMutex_.
 */
#include "CnCommUartThread.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "serial/SerialPort.h"

using namespace g386;

const char CCnCommUartThread::kPortListFailedZh[] = "打开注册表失败，请检查无线驱动是否安装完成！";
const char CCnCommUartThread::kPortListFailedEn[] =
    "Open the registry failed，please check whether wireless installation to complete the driver！";
const char CCnCommUartThread::kFrameTooLong[] = "发送数据长度越界！";

namespace {

constexpr int kMaxBridgePorts = 50;
constexpr int kMaxBridgePortNumber = 99;
constexpr int kRawChunk = 100;
constexpr int kMaxSends = 5;
// Block numbers travel in two bytes, which bounds a fetch.
constexpr std::uint64_t kMaxFetchBytes = 65536ull * kBlockBytes;

// The workers take their link from the message, so whoever wakes one must pass the link as wParam.
CCnCommUartThread* LinkOf(const plat::ThreadMessage& m) {
  return reinterpret_cast<CCnCommUartThread*>(m.wParam);
}

}  // namespace

CReceiveDataThread::CReceiveDataThread() {
  On(tolv::kThreadWakeReceive, [](const plat::ThreadMessage& m) { LinkOf(m)->DrainFrameRing(); });
  On(tolv::kThreadLineLost, [](const plat::ThreadMessage& m) { LinkOf(m)->ReportLineLost(); });
}

CSendDataThread::CSendDataThread() {
  On(tolv::kThreadWakeSend, [this](const plat::ThreadMessage& m) { LinkOf(m)->DrainSendRing(*this); });
}

CRepeatSendDataThread::CRepeatSendDataThread() {
  On(tolv::kThreadWakeResend,
     [this](const plat::ThreadMessage& m) { LinkOf(m)->RunResendPasses(*this); });
}

CCnCommUartThread::CCnCommUartThread(plat::MessageWindow* window)
    : CCnCommUartThread(window, Options{}) {}

CCnCommUartThread::CCnCommUartThread(plat::MessageWindow* window, Options options)
    : window_(window),
      options_(std::move(options)),
      frameRing_(std::make_unique<FrameRing>()),
      sendRing_(std::make_unique<SendRing>()),
      resendRing_(std::make_unique<ResendRing>()),
      receiveWorker_(std::make_unique<CReceiveDataThread>()),
      sendWorker_(std::make_unique<CSendDataThread>()),
      resendWorker_(std::make_unique<CRepeatSendDataThread>()) {
  if (!options_.makePort) options_.makePort = [] { return std::make_unique<plat::SerialPort>(); };
  if (!options_.enumeratePorts) options_.enumeratePorts = [] { return plat::EnumerateSerialPorts(); };
  port_ = options_.makePort();
  On(tolv::kThreadComReceive, [this](const plat::ThreadMessage&) {
    // Reading comes before the line check, so bytes that arrived ahead of a loss are still parsed
    // before CheckLine() closes the port and resets the parser.
    OnComReceive();
    CheckLine();
  });
}

CCnCommUartThread::~CCnCommUartThread() { Shutdown(); }

void CCnCommUartThread::Shutdown() {
  // The flag goes up before workerMutex_ is taken: a StartWorkerThreads() already inside the lock
  // finishes and its workers are stopped here, while a later one sees the flag and starts none. It
  // also ends the loop in DrainFrameRing().
  shuttingDown_ = true;
  ClosePort();
  {
    std::lock_guard lock(workerMutex_);
    receiveWorker_->Stop();
    sendWorker_->Stop();
    resendWorker_->Stop();
  }
  Stop();
}

bool CCnCommUartThread::InitInstance() {
  StartWorkerThreads();
  return true;
}

void CCnCommUartThread::StartWorkerThreads() {
  // Called for each parsed frame, so the common case returns without the lock. The test is
  // repeated inside it because Shutdown() may have come in between.
  if (workersStarted_ || shuttingDown_) return;
  std::lock_guard lock(workerMutex_);
  if (workersStarted_ || shuttingDown_) return;
  receiveWorker_->Start();
  sendWorker_->Start();
  resendWorker_->Start();
  workersStarted_ = true;
}

// ---------------------------------------------------------------- setup

void CCnCommUartThread::SetFramed(int flag) {
  framed_ = flag;
  if (flag == 1) linkState_ = 0;
}

void CCnCommUartThread::SetChosen(std::vector<std::uint16_t> indexes) {
  std::lock_guard lock(stateMutex_);
  chosen_ = std::move(indexes);
  // Restarted with the list, since position_ indexes chosen_ and an old value would pick the wrong
  // component.
  position_ = 0;
}

void CCnCommUartThread::SetCurrentPosition(int position) {
  std::lock_guard lock(stateMutex_);
  position_ = position;
}

int CCnCommUartThread::CurrentPosition() const {
  std::lock_guard lock(stateMutex_);
  return position_;
}

std::array<std::uint8_t, kDeviceInfoBytes> CCnCommUartThread::DeviceInfo() const {
  std::lock_guard lock(stateMutex_);
  return deviceInfo_;
}

bool CCnCommUartThread::IsOldFirmware() const {
  std::lock_guard lock(stateMutex_);
  return g386::IsOldFirmware(deviceInfo_.data());
}

int CCnCommUartThread::ListCount() const {
  std::lock_guard lock(stateMutex_);
  return listCount_;
}

// ---------------------------------------------------------------- port

bool CCnCommUartThread::EnumBridgePorts() {
  const plat::PortEnumeration all = options_.enumeratePorts();
  if (!all.ok) {
    PostText(language_ == 1 ? kPortListFailedEn : kPortListFailedZh);
    return false;
  }
  std::vector<int> ports = plat::PortsWithUsbId(all, plat::kBridgeVendorId, plat::kBridgeProductId);
  // Port names longer than "COM99" are skipped.
  std::erase_if(ports, [](int n) { return n > kMaxBridgePortNumber; });
  if (ports.size() > kMaxBridgePorts) ports.resize(kMaxBridgePorts);
  std::lock_guard lock(listMutex_);
  bridgePorts_ = std::move(ports);
  return true;
}

std::vector<int> CCnCommUartThread::BridgePorts() const {
  std::lock_guard lock(listMutex_);
  return bridgePorts_;
}

bool CCnCommUartThread::OpenPort() {
  std::lock_guard lock(portMutex_);
  if (portOpen_ && port_->IsOpen()) return true;
  {
    std::lock_guard list(listMutex_);
    // Emptied first, so that a failed enumeration leaves no ports from an earlier call; the window
    // then gets the enumeration's own text and the missing-device message. The lock ends with this
    // block because EnumBridgePorts() takes it again.
    bridgePorts_.clear();
  }
  EnumBridgePorts();
  const std::vector<int> ports = BridgePorts();
  if (ports.empty()) {
    PostToWindow(tolv::kMsgShowMessage, tolv::kMsgNoDevice, 0);
    return false;
  }
  const std::string settings = kinds::RowOf(kind_).settings;
  int opened = 0;
  // Ports are tried in list order and the first that opens is kept. With COM3 and COM7 both
  // refusing, COM7 is tried once more below before the device counts as missing.
  for (int n : ports) {
    const bool ok = port_->Open(n, settings);
    port_->SetNotifyThread(this, tolv::kThreadComReceive);
    if (ok) {
      opened = n;
      break;
    }
  }
  if (opened == 0) {  // the last port gets a second chance
    const int last = ports.back();
    if (port_->Open(last, settings)) opened = last;
    port_->SetNotifyThread(this, tolv::kThreadComReceive);
  }
  if (opened == 0) {
    PostToWindow(tolv::kMsgShowMessage, tolv::kMsgNoDevice, 0);
    return false;
  }
  char name[16];
  std::snprintf(name, sizeof name, "COM%d", opened);
  portName_ = name;
  portOpen_ = true;
  // Lets requests through again: while this is set and the port closed, SendQueuedFrame() drops
  // them instead of opening the port by itself.
  lineLost_ = false;
  return true;
}

void CCnCommUartThread::ClosePort() {
  std::lock_guard lock(portMutex_);
  portOpen_ = false;
  port_->Close();
}

std::string CCnCommUartThread::PortName() const {
  std::lock_guard lock(portMutex_);
  return portName_;
}

// ---------------------------------------------------------------- receiving

void CCnCommUartThread::OnComReceive() {
  if (!portOpen_) return;
  const kinds::KindRow& kind = kinds::RowOf(kind_);
  // The one framed protocol this link speaks is the G386's.
  if (kind.framing == kinds::Framing::Framed) {
    std::uint8_t buf[kMaxFrameBytes];
    for (;;) {  // until the port is empty
      const std::size_t n = port_->Read(buf, sizeof buf);
      if (n == 0) break;
      // After the firmware-receive announcement the bytes are not frames.
      if (framed_ == 1) ParseFrameBytes(buf, n);
    }
    if (endTimer_ != 0) endTimer_ = 0;
    return;
  }
  bool any = false;
  for (;;) {
    std::vector<std::uint8_t> chunk(kRawChunk);
    const std::size_t n = port_->Read(chunk.data(), kRawChunk);
    if (n == 0) break;
    chunk.resize(n);
    any = true;
    PostToWindow(tolv::kMsgRawData, 0, static_cast<std::intptr_t>(n), std::move(chunk));
  }
  if (!any) return;
  if (const int silence = kinds::SilenceLimitMs(kind); silence > 0) {
    int expected = 0;
    // Only the first chunk starts the window's end timer (the window
    // restarts it with every chunk).
    if (endTimer_.compare_exchange_strong(expected, tolv::kEndTimerId))
      PostToWindow(tolv::kMsgSetTimer, tolv::kEndTimerId, silence);
  } else if (endTimer_ != 0) {
    PostToWindow(tolv::kMsgKillTimer, tolv::kEndTimerId, 0);
  }
}

void CCnCommUartThread::CheckLine() {
  if (!portOpen_ || !port_->LineLost()) return;
  {
    std::lock_guard lock(sendMutex_);
    // sendMutex_ keeps the send worker out until both rings are cleared: it cannot write to the
    // closing port, reopen it, or add a copy to the resend ring after that was emptied. What is
    // queued later is dropped because of lineLost_.
    lineLost_ = true;
    ClosePort();
    sendRing_->Clear();
    resendRing_->Clear();
  }
  // A half-received frame is dropped, so that its start is not joined to the first bytes after the
  // port is opened again.
  parser_.Reset();
  // Reported by the receive worker, behind the frames that came before.
  StartWorkerThreads();
  plat::PostThreadMessage(receiveWorker_.get(), tolv::kThreadLineLost, reinterpret_cast<std::uintptr_t>(this));
}

void CCnCommUartThread::ReportLineLost() {
  {
    std::lock_guard lock(stateMutex_);
    EndFetchLocked();
  }
  PostToWindow(tolv::kMsgLinkLost, 0, 0);
}

void CCnCommUartThread::ParseFrameBytes(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!parser_.Feed(bytes[i])) continue;
    frameRing_->Append(parser_.Frame(), parser_.FrameLength());
    StartWorkerThreads();
    plat::PostThreadMessage(receiveWorker_.get(), tolv::kThreadWakeReceive,
                            reinterpret_cast<std::uintptr_t>(this));
  }
}

void CCnCommUartThread::DrainFrameRing() {
  FrameSlot slot;
  while (!shuttingDown_ && frameRing_->Take(slot)) DispatchReply(slot.data, slot.length);
}

void CCnCommUartThread::DispatchReply(const std::uint8_t* frame, int length) {
  // The length field leaves out six bytes of the frame: a field of 10 belongs to a frame of 16,
  // and any other length is ignored.
  if (length < 8 || ReplyLen(frame) + 6 != length) return;
  if (ReplyMarker(frame) != 0) return;
  ClearSendTables();
  const std::uint8_t code = ReplyCode(frame);
  const std::uint8_t* p = ReplyPayload(frame);
  const int n = ReplyPayloadLength(frame);
  plat::ByteReader payload(p, static_cast<std::size_t>(n));

  switch (code) {
    case kReplyMeasuring: {
      std::lock_guard lock(stateMutex_);
      EndFetchLocked();  // the instrument left the transfer
      PostToWindow(tolv::kMsgMeasuringScreen, 0, 0);
      break;
    }
    case kReplyDeviceInfo: {
      if (n < kDeviceInfoBytes) break;
      {
        std::lock_guard lock(stateMutex_);
        std::copy(p, p + kDeviceInfoBytes, deviceInfo_.begin());
      }
      // Only the first answer since the list request goes on to the list;
      // later ones are the keep-alive answers.
      if (++infoReplies_ == 1) RequestListHeader();
      break;
    }
    case kReplyStatus:
      if (n < 1) break;
      // States 0 to 2 ask for the connection again. State 4 ends framing, after which
      // OnComReceive() discards what it reads until framed_ is 1 again. State 3 and those above 4
      // change nothing.
      if (p[0] <= 2) {
        RequestConnect();
      } else if (p[0] == 4) {
        framed_ = 0;
        linkState_ = 2;
      }
      break;
    case kReplyListHeader: {
      if (n < 6) break;
      std::lock_guard lock(stateMutex_);
      listCount_ = payload.Be16();
      const std::uint32_t total = payload.Be32();
      // A count of 0 and, further down, a total of 0 both answer with an empty list at once, as no
      // block reply would come to finish the fetch.
      if (listCount_ == 0) {
        EndFetchLocked();
        PostToWindow(tolv::kMsgComponentList, 0, 0);
        break;
      }
      if (!BeginFetchLocked(total, kModeList)) {
        PostToWindow(tolv::kMsgSendFailed, kCmdListHeader, 0);
        break;
      }
      if (blocks_ == 0) {
        EndFetchLocked();
        PostToWindow(tolv::kMsgComponentList, 0, 0);
        break;
      }
      RequestBlock(kModeList, 0, 0);
      break;
    }
    case kReplyAllSize: {
      if (n < 4) break;
      std::lock_guard lock(stateMutex_);
      if (!BeginFetchLocked(payload.Be32(), kModeAll)) {
        PostToWindow(tolv::kMsgSendFailed, kCmdAnnounceAll, 0);
        break;
      }
      // The number of blocks to come travels in wParam here; the later progress posts carry the
      // blocks done in lParam.
      PostToWindow(tolv::kMsgProgress, blocks_, 0);
      if (blocks_ == 0) {
        PostToWindow(tolv::kMsgComponentData, 0, 0);
        PostToWindow(tolv::kMsgTransferDone, 0, 1);
        EndFetchLocked();
        break;
      }
      RequestBlock(kModeAll, 0, 0);
      break;
    }
    case kReplyOneSize: {
      if (n < 4) break;
      std::lock_guard lock(stateMutex_);
      // SetCurrentPosition() stores any value it is given, so position_ is tested before it
      // indexes chosen_.
      if (position_ < 0 || position_ >= static_cast<int>(chosen_.size())) break;
      if (!BeginFetchLocked(payload.Be32(), kModeOne)) {
        PostToWindow(tolv::kMsgSendFailed, kCmdAnnounceOne, 0);
        break;
      }
      if (blocks_ == 0) {
        CompleteComponentLocked();
        break;
      }
      RequestBlock(kModeOne, chosen_[position_], 0);
      break;
    }
    case kReplyBlock: {
      std::lock_guard lock(stateMutex_);
      OnBlockLocked(p, n);
      break;
    }
    case kReplyDelete:
      if (n == 0) deleteAcknowledged_ = true;
      else PostToWindow(tolv::kMsgDeleteProgress, 0, p[0]);
      break;
    case kReplyEnd:
      // Does not set lineLost_, so after a normal end, unlike after a lost line, the next queued
      // request opens the port again through SendQueuedFrame().
      ClosePort();
      break;
    default:
      break;
  }
}

bool CCnCommUartThread::BeginFetchLocked(std::uint32_t total, int mode) {
  // The limit of 65536 blocks gives numbers 0 to 65535, the most two bytes can hold. A larger
  // total also drops the fetch that was running.
  if (total > kMaxFetchBytes) {
    EndFetchLocked();
    return false;
  }
  total_ = total;
  // Rounded up: 2 * kBlockBytes + 1 bytes take 3 blocks. A total of 0 takes none, which the
  // callers test for before they ask for block 0.
  blocks_ = total / kBlockBytes + (total % kBlockBytes ? 1 : 0);
  nextBlock_ = 0;
  received_ = 0;
  dataMode_ = mode;
  // The buffer grows as the blocks arrive: an announced size alone never
  // claims memory.
  buffer_.clear();
  buffer_.reserve(std::min<std::uint32_t>(total, 1u << 20));
  return true;
}

// Needs stateMutex_ held, like the other Locked methods. With nextBlock_ and blocks_ both 0 no
// fetch is running, and OnBlockLocked() drops whatever arrives.
void CCnCommUartThread::EndFetchLocked() {
  total_ = 0;
  blocks_ = 0;
  nextBlock_ = 0;
  received_ = 0;
  buffer_ = {};
}

void CCnCommUartThread::OnBlockLocked(const std::uint8_t* data, int count) {
  // A block nobody asked for (no fetch running, or past the announced size)
  // is dropped: the assembly never goes beyond the announced total.
  if (nextBlock_ >= blocks_ || count < 0) return;
  // The block's place comes from nextBlock_ and not from the reply, so only one block may be asked
  // for at a time. With a total of 2 * kBlockBytes + 10, block 2 starts at 2 * kBlockBytes and at
  // most 10 bytes of it are kept.
  const std::uint32_t offset = nextBlock_ * kBlockBytes;
  const std::uint32_t room = total_ - offset;
  const std::uint32_t take = std::min<std::uint32_t>(static_cast<std::uint32_t>(count), room);
  buffer_.resize(offset);  // blocks come in order; a short one leaves no gap
  buffer_.insert(buffer_.end(), data, data + take);
  received_ = offset + take;
  ++nextBlock_;
  const bool allIn = nextBlock_ >= blocks_;

  switch (dataMode_) {
    case kModeList:
      if (allIn) {
        buffer_.resize(received_);
        PostToWindow(tolv::kMsgComponentList, 0, received_, std::move(buffer_));
        EndFetchLocked();
      } else {
        RequestBlock(kModeList, 0, static_cast<std::uint16_t>(nextBlock_));
      }
      break;
    case kModeAll:
      PostToWindow(tolv::kMsgProgress, 0, nextBlock_);
      if (allIn) {
        buffer_.resize(received_);
        PostToWindow(tolv::kMsgComponentData, 0, received_, std::move(buffer_));
        PostToWindow(tolv::kMsgTransferDone, 0, 1);
        EndFetchLocked();
      } else {
        RequestBlock(kModeAll, 0, static_cast<std::uint16_t>(nextBlock_));
      }
      break;
    case kModeOne:
      if (!allIn) {
        if (position_ >= 0 && position_ < static_cast<int>(chosen_.size()))
          RequestBlock(kModeOne, chosen_[position_], static_cast<std::uint16_t>(nextBlock_));
      } else {
        CompleteComponentLocked();
      }
      break;
    default:
      break;
  }
}

// Hands one component to the window and asks for the next. position_ moves first, so it doubles as
// the number of components done: with 3 and 7 chosen, the first call posts 1 and asks for 7, the
// second posts 2, finds the list used up and ends the transfer. A component of 0 bytes comes here
// straight from its size reply and is posted with no data.
void CCnCommUartThread::CompleteComponentLocked() {
  ++position_;
  PostToWindow(tolv::kMsgProgress, 0, position_);
  buffer_.resize(received_);
  PostToWindow(tolv::kMsgComponentData, 0, received_, std::move(buffer_));
  EndFetchLocked();
  if (position_ < static_cast<int>(chosen_.size())) {
    RequestComponent(chosen_[position_]);
  } else {
    PostToWindow(tolv::kMsgTransferDone, 0, 0);
    RequestEnd();
  }
}

// ---------------------------------------------------------------- sending

bool CCnCommUartThread::SendFrame(int payloadLength, std::uint8_t command, const std::uint8_t* payload) {
  if (payloadLength < 0) return false;
  const std::vector<std::uint8_t> frame =
      BuildRequestFrame(command, payload, static_cast<std::size_t>(payloadLength));
  if (frame.size() > static_cast<std::size_t>(kSlotBytes)) {
    PostText(kFrameTooLong);
    return false;
  }
  // A retry of -1 marks a request that is written just once: SendQueuedFrame() makes no resend
  // copy of it and reports no failure for it.
  const bool never = command == kCmdConnect || command == kCmdEndTransfer;
  if (!sendRing_->Append(frame.data(), static_cast<int>(frame.size()), never ? -1 : 0)) return false;
  plat::PostThreadMessage(sendWorker_.get(), tolv::kThreadWakeSend, reinterpret_cast<std::uintptr_t>(this));
  return true;
}

bool CCnCommUartThread::RequestComponent(std::uint16_t index) {
  std::vector<std::uint8_t> payload;
  plat::ByteWriter(payload).Be16(index);
  return SendFrame(static_cast<int>(payload.size()), kCmdAnnounceOne, payload.data());
}

bool CCnCommUartThread::RequestBlock(int mode, std::uint16_t index, std::uint16_t block) {
  std::vector<std::uint8_t> payload;
  plat::ByteWriter w(payload);
  w.U8(static_cast<std::uint32_t>(mode));
  // Only a single component's block needs the index: the payload is 5 bytes in that mode and 3 in
  // the others.
  if (mode == kModeOne) w.Be16(index);
  w.Be16(block);
  return SendFrame(static_cast<int>(payload.size()), kCmdReadBlock, payload.data());
}

void CCnCommUartThread::DrainSendRing(plat::MessageThread& worker) {
  thread_local std::minstd_rand jitter{std::random_device{}()};
  SendSlot slot;
  for (;;) {
    {
      std::lock_guard lock(sendMutex_);
      // sendMutex_ covers the take and the write together, so CheckLine() cannot clear the rings
      // between them. The pause of 100 to 149 ms is slept outside it, so CheckLine() need not wait
      // that long.
      if (worker.Stopping() || !sendRing_->Take(slot)) return;
      SendQueuedFrame(slot);
    }
    if (!worker.SleepFor(std::chrono::milliseconds(100 + jitter() % 50))) return;
  }
}

void CCnCommUartThread::SendQueuedFrame(const SendSlot& slot) {
  if (slot.length <= 0) return;
  if (lineLost_ && !portOpen_) return;  // told already; written again after OpenPort()
  const std::uint8_t command = slot.data[4];
  // retry counts the writes already made: a request is written with 0, 1, 2, 3 and 4, and when it
  // comes back with 5, after five writes without a reply, the window is told.
  if (slot.retry >= kMaxSends) {
    PostToWindow(tolv::kMsgSendFailed, command, 0);
    return;
  }
  // A port that cannot be opened has been reported (MSG_25); the request is
  // not retried against a missing instrument, and one that waits for a reply
  // ends as an unanswered one, so that the window closes its progress.
  if (!portOpen_ && !OpenPort()) {
    if (slot.retry >= 0) PostToWindow(tolv::kMsgSendFailed, command, 0);
    return;
  }
  if (slot.retry >= 0) {
    // Into the resend ring before the write, so that a quick reply always
    // finds it there and takes it out.
    SendSlot copy;
    copy.length = slot.length;
    copy.retry = slot.retry + 1;
    std::copy(slot.data, slot.data + slot.length, copy.data);
    resendRing_->Add(copy);
    plat::PostThreadMessage(resendWorker_.get(), tolv::kThreadWakeResend,
                            reinterpret_cast<std::uintptr_t>(this));
  }
  port_->Write(slot.data, static_cast<std::size_t>(slot.length));
}

void CCnCommUartThread::RunResendPasses(plat::MessageThread& worker) {
  SendSlot slot;
  // Each pass puts every slot to the overdue test, waits a second and moves resendTick_, the clock
  // of that test, on by one. It goes on until replies or the send limit have emptied the ring; the
  // next copy wakes this worker again.
  while (resendRing_->Count() != 0) {
    for (int i = 0; i < kRingSlots; ++i) {
      if (!resendRing_->TakeIfOverdue(i, resendTick_, slot)) continue;
      sendRing_->Append(slot.data, slot.length, slot.retry);
      plat::PostThreadMessage(sendWorker_.get(), tolv::kThreadWakeSend,
                              reinterpret_cast<std::uintptr_t>(this));
    }
    if (!worker.SleepFor(std::chrono::milliseconds(1000))) return;
    ++resendTick_;
  }
  // The clock goes back to 0 only when the other two rings are empty as well as the resend ring.
  if (frameRing_->Count() == 0 && sendRing_->Count() == 0) resendTick_ = 0;
}

void CCnCommUartThread::PostText(const char* utf8) {
  std::vector<std::uint8_t> text(utf8, utf8 + std::strlen(utf8));
  // Taken before the move: a call's arguments have no fixed order of evaluation, so size() inside
  // the call could see an emptied vector. No closing zero is counted or sent.
  const auto length = static_cast<std::intptr_t>(text.size());
  PostToWindow(tolv::kMsgShowText, 0, length, std::move(text));
}

void CCnCommUartThread::PostToWindow(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                     std::vector<std::uint8_t> data) {
  if (window_) window_->PostWindowMessage(plat::WindowMessage{message, wParam, lParam, std::move(data)});
}
