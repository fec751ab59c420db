/*
 * Runs the serial link to the instrument: a message thread that owns the port, with worker threads
 * joined by rings. Received bytes go from OnComReceive through the raw ring to the parser, then as
 * frames through the frame ring to the dispatcher, which yields messages for the owner window.
 * Requests are written directly by SendCommand; upload blocks pass through the send ring and, if
 * they may be repeated, a repeat table. A firmware start moves linkState_ forward and clears
 * framed_, after which bytes bypass the parser. Line numbers mark data from an earlier opening of
 * the port, run numbers an abandoned firmware start.
 */
#include "CnCommThreadEx.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "YmodemSender.h"
#include "notify/Messages.h"
#include "serial/SerialPort.h"

using namespace h476;

const char CnCommThreadEx::kBlockTooLong[] = "发送数据长度越界！";
const char CnCommThreadEx::kLineSettings[] = "115200,n,8,1";

namespace {

constexpr int kMaxBridgePorts = 50;
constexpr int kMaxBridgePortNumber = 99;  // "COM100" does not fit the port name
constexpr int kMaxPortNumber = 1024;
// A queued block whose retry count has reached this is reported as unanswered instead of being
// written.
constexpr int kMaxBlockWrites = 10;
constexpr int kFirmwareStartTries = 2;

// Undoes the cast in Wake, which puts the link's address into wParam; a wake message posted
// without it must not reach these handlers.
CnCommThreadEx* LinkOf(const plat::ThreadMessage& m) { return reinterpret_cast<CnCommThreadEx*>(m.wParam); }

}  // namespace

CReceiveOrgDataThread::CReceiveOrgDataThread() {
  On(kThreadWakeRaw, [](const plat::ThreadMessage& m) { LinkOf(m)->DrainRawRing(); });
}
CReceiveDataThread::CReceiveDataThread() {
  On(kThreadWakeFrames, [](const plat::ThreadMessage& m) { LinkOf(m)->DrainFrameRing(); });
}
// The sender passes itself along so that its pauses and stop checks act on its own thread. The
// workers below do the same.
CSendDataThread::CSendDataThread() {
  On(kThreadWakeSend, [this](const plat::ThreadMessage& m) { LinkOf(m)->DrainSendRing(*this); });
}
CRepeatSendDataThread::CRepeatSendDataThread() {
  On(kThreadWakeResend, [this](const plat::ThreadMessage& m) { LinkOf(m)->RunResendPasses(*this); });
}
// lParam carries the firmware run the wake belongs to, so a worker can tell when that start has
// been given up.
CSendRequestGetDeviceInfoThread::CSendRequestGetDeviceInfoThread() {
  On(kThreadWakeRequest, [this](const plat::ThreadMessage& m) {
    LinkOf(m)->RequestDeviceInfoForFirmware(*this, static_cast<unsigned>(m.lParam));
  });
}
CSendRequestUploadFirmwareThread::CSendRequestUploadFirmwareThread() {
  On(kThreadWakeRequest,
     [this](const plat::ThreadMessage& m) { LinkOf(m)->RequestFirmwareMode(*this, static_cast<unsigned>(m.lParam)); });
}
CWaitReceiveCThread::CWaitReceiveCThread() {
  On(kThreadWakeRequest,
     [this](const plat::ThreadMessage& m) { LinkOf(m)->WaitForReceiver(*this, static_cast<unsigned>(m.lParam)); });
}

CnCommThreadEx::CnCommThreadEx(plat::MessageWindow* owner) : CnCommThreadEx(owner, Options{}) {}

// The parser and the rings read options_.profile while they are being built, so options_ has to
// stay declared ahead of them. No thread is started here.
CnCommThreadEx::CnCommThreadEx(plat::MessageWindow* owner, Options options)
    : owner_(owner),
      options_(std::move(options)),
      parser_(options_.profile.stopAfterFirstFrame),
      rawRing_(std::make_unique<RawRing>(options_.profile.ringSlots)),
      frameRing_(std::make_unique<FrameRing>(options_.profile.ringSlots)),
      sendRing_(std::make_unique<SendRing>()),
      repeatTable_(std::make_unique<RepeatTable>()),
      rawWorker_(std::make_unique<CReceiveOrgDataThread>()),
      frameWorker_(std::make_unique<CReceiveDataThread>()),
      sendWorker_(std::make_unique<CSendDataThread>()),
      resendWorker_(std::make_unique<CRepeatSendDataThread>()),
      infoWorker_(std::make_unique<CSendRequestGetDeviceInfoThread>()),
      firmwareWorker_(std::make_unique<CSendRequestUploadFirmwareThread>()),
      waitWorker_(std::make_unique<CWaitReceiveCThread>()) {
  // Empty hooks get the real serial port functions; this must come before makePort is called
  // below.
  if (!options_.makePort) options_.makePort = [] { return std::make_unique<plat::SerialPort>(); };
  if (!options_.enumeratePorts) options_.enumeratePorts = [] { return plat::EnumerateSerialPorts(); };
  port_ = options_.makePort();
  On(kThreadComReceive, [this](const plat::ThreadMessage&) { OnComReceive(); });
  On(kThreadStartFirmware, [this](const plat::ThreadMessage& m) { OnStartFirmwareMode(static_cast<int>(m.lParam)); });
}

CnCommThreadEx::~CnCommThreadEx() { Shutdown(); }

void CnCommThreadEx::Shutdown() {
  // Set before the workers are stopped: StartWorkerThreads tests it again under workerMutex_, so a
  // start that was waiting for the lock does not bring them back.
  shuttingDown_ = true;
  ClosePort();
  {
    std::lock_guard lock(workerMutex_);
    for (plat::MessageThread* w : std::initializer_list<plat::MessageThread*>{
             rawWorker_.get(), frameWorker_.get(), sendWorker_.get(), resendWorker_.get(), infoWorker_.get(),
             firmwareWorker_.get(), waitWorker_.get()})
      w->Stop();
  }
  // The link's own thread stops after the workers, which hold a plain pointer to this object in
  // their messages.
  Stop();
}

bool CnCommThreadEx::InitInstance() {
  StartWorkerThreads();
  return true;
}

// Called from several threads and often. The first test avoids the lock once the workers run; the
// second, under the lock, keeps two callers from starting them twice.
void CnCommThreadEx::StartWorkerThreads() {
  if (workersStarted_ || shuttingDown_) return;
  std::lock_guard lock(workerMutex_);
  if (workersStarted_ || shuttingDown_) return;
  for (plat::MessageThread* w : std::initializer_list<plat::MessageThread*>{
           rawWorker_.get(), frameWorker_.get(), sendWorker_.get(), resendWorker_.get(), infoWorker_.get(),
           firmwareWorker_.get(), waitWorker_.get()})
    w->Start();
  workersStarted_ = true;
}

void CnCommThreadEx::Wake(plat::MessageThread* worker, unsigned message, std::intptr_t lParam) {
  plat::PostThreadMessage(worker, message, reinterpret_cast<std::uintptr_t>(this), lParam);
}

// Without an owner the message is dropped.
void CnCommThreadEx::PostToOwner(LinkPost post) {
  if (owner_)
    owner_->PostWindowMessage(plat::WindowMessage{post.message, post.wParam, post.lParam, std::move(post.data)});
}

TimeStamp CnCommThreadEx::Now() const { return options_.clock ? options_.clock() : TimeStampNow(); }

// ---------------------------------------------------------------- fields

void CnCommThreadEx::SetDeviceInfo(const h476::DeviceInfo& info) {
  std::lock_guard lock(infoMutex_);
  deviceInfo_ = info;
}

// Returns a copy made under the lock, so a frame is built from one consistent set of values even
// if a reply replaces them meanwhile.
h476::DeviceInfo CnCommThreadEx::DeviceInfo() const {
  std::lock_guard lock(infoMutex_);
  return deviceInfo_;
}

// A reply that does not parse leaves the stored information unchanged.
void CnCommThreadEx::KeepInstrumentNumber(std::span<const std::uint8_t> reply) {
  h476::DeviceInfo info;
  if (h476::DeviceInfo::Parse(reply, info)) SetDeviceInfo(info);
}

// ---------------------------------------------------------------- port

void CnCommThreadEx::EnumBridgePorts() {
  std::vector<int> ports;
  const plat::PortEnumeration all = options_.enumeratePorts();
  if (!all.ok) {
    // No port list at all: the bridge's driver is missing.
    PostToOwner({kMsgShowMessage, kLangNoBridgeDriver, 0, {}});
  } else {
    ports = plat::PortsWithUsbId(all, plat::kBridgeVendorId, plat::kBridgeProductId);
    std::erase_if(ports, [](int n) { return n > kMaxBridgePortNumber; });
    if (ports.size() > kMaxBridgePorts) ports.resize(kMaxBridgePorts);
  }
  // The lock covers just the exchange of the lists; the slow enumeration runs before it. After a
  // failed enumeration the list becomes empty.
  std::lock_guard lock(listMutex_);
  bridgePorts_ = std::move(ports);
}

std::vector<int> CnCommThreadEx::BridgePorts() const {
  std::lock_guard lock(listMutex_);
  return bridgePorts_;
}

void CnCommThreadEx::BeginNewLineLocked() {
  ++line_;
  rawRing_->Clear();
  frameRing_->Clear();
}

// Returns at once if the port is open. Otherwise it tries the bridge ports in list order:
// candidates 3 and 5 that both fail give the attempts 3, 5, 5. An empty list gives no attempt,
// just the message.
bool CnCommThreadEx::OpenPort() {
  std::lock_guard lock(portMutex_);
  if (portOpen_ && port_->IsOpen()) return true;
  portOpen_ = false;
  BeginNewLineLocked();
  EnumBridgePorts();
  const std::vector<int> ports = BridgePorts();
  auto tryPort = [this](int n) {
    if (n < 1 || n > kMaxPortNumber) return false;
    if (!port_->Open(n, kLineSettings)) return false;
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", n);
    portName_ = name;
    portOpen_ = true;
    // Told of arrivals only now: the notice of bytes already waiting must
    // find the port open, or they are never read (nor anything after them).
    port_->SetNotifyThread(this, kThreadComReceive);
    return true;
  };
  bool opened = false;
  for (int n : ports)
    if ((opened = tryPort(n))) break;
  // The last candidate gets a second chance.
  if (!opened && !ports.empty()) opened = tryPort(ports.back());
  if (!opened) PostToOwner({kMsgShowMessage, kLangNoDevice, 0, {}});
  return opened;
}

void CnCommThreadEx::ClosePort() {
  std::lock_guard lock(portMutex_);
  portOpen_ = false;
  BeginNewLineLocked();
  port_->Close();
}

// Does the bookkeeping of ClosePort without closing the port object. The next OpenPort then
// searches again instead of returning early.
void CnCommThreadEx::MarkPortClosed() {
  std::lock_guard lock(portMutex_);
  portOpen_ = false;
  BeginNewLineLocked();
}

std::string CnCommThreadEx::PortName() const {
  std::lock_guard lock(portMutex_);
  return portName_;
}

// ---------------------------------------------------------------- requests

void CnCommThreadEx::SendCommand(const LinkCommand& command) {
  // Held over numbering, building and writing, so that requests reach the line whole and in the
  // order of their sequence numbers.
  std::lock_guard lock(txMutex_);
  const bool stamp = CarriesTimeStamp(options_.profile, command.command, command.subCommand);
  const std::uint8_t sequence = RequestSequence(sequence_++, stamp);
  tx_ = MakeRequestHeader(options_.profile, command, sequence);
  WriteFrame(tx_);
}

void CnCommThreadEx::SendInstrumentNumber(std::span<const std::uint8_t, 9> number) {
  SendCommand(LinkCommand(kCmdWrite, kWriteNumber, number));
}

void CnCommThreadEx::SendScanParams(std::span<const std::uint8_t, 16> bytes, std::uint16_t word) {
  // The record's last two bytes (upper and lower limit) as one big-endian word.
  std::array<std::uint8_t, 18> record{};
  std::copy(bytes.begin(), bytes.end(), record.begin());
  // For example, the word 0x5014 becomes the bytes 50 14 after the first sixteen.
  record[16] = static_cast<std::uint8_t>(word >> 8);
  record[17] = static_cast<std::uint8_t>(word);
  SendCommand(LinkCommand(kCmdWrite, kWriteScan, record));
}

void CnCommThreadEx::SendTotalImpacts(std::span<const std::uint8_t, 4> bytes) {
  SendCommand(LinkCommand(kCmdWrite, kWriteImpacts, bytes));
}

namespace {
// Builds selector, length, text and a closing zero that the length does not count: selector 1 with
// "1234" gives 01 04 31 32 33 34 00. Text beyond 255 bytes is cut, since the length is one byte.
LinkCommand BluetoothText(std::uint8_t selector, std::span<const std::uint8_t> text) {
  std::vector<std::uint8_t> data{selector, static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255))};
  data.insert(data.end(), text.begin(), text.begin() + data[1]);
  data.push_back(0);
  return LinkCommand(kCmdWrite, kWriteBluetooth, data);
}
}  // namespace

void CnCommThreadEx::SendBluetoothName(std::span<const std::uint8_t> text) { SendCommand(BluetoothText(0, text)); }
void CnCommThreadEx::SendBluetoothPin(std::span<const std::uint8_t> text) { SendCommand(BluetoothText(1, text)); }

// Call with txMutex_ held. It may open the port and so take portMutex_ second; code that holds
// portMutex_ must not then ask for txMutex_, or the two can block each other.
void CnCommThreadEx::WriteFrame(FrameHeader& header) {
  const std::vector<std::uint8_t> frame = BuildFrame(header, DeviceInfo(), Now());
  if (!portOpen_ && !OpenPort()) return;  // reported by OpenPort; the frame is dropped
  // The port object serialises its own reads, writes and closing.
  const std::size_t written = port_->Write(frame.data(), frame.size());
  // A frame that went out short is not sent again here.
  if (written != frame.size()) port_->Purge();
}

// ---------------------------------------------------------------- blocks

bool CnCommThreadEx::QueueBlock(std::span<const std::uint8_t> block, int retries) {
  if (block.empty()) return false;
  if (block.size() > static_cast<std::size_t>(kMaxChunkBytes)) {
    plat::ShowMessage(kBlockTooLong);
    Wake(sendWorker_.get(), kThreadWakeSend);
    return false;
  }
  const bool queued = sendRing_->Put(block.data(), static_cast<int>(block.size()), retries);
  StartWorkerThreads();
  Wake(sendWorker_.get(), kThreadWakeSend);
  return queued;
}

void CnCommThreadEx::ClearSendTables() {
  sendRing_->Clear();
  repeatTable_->Clear();
}

void CnCommThreadEx::SetRawReceiver(RawReceiver receiver) {
  std::lock_guard lock(rawMutex_);
  rawReceiver_ = std::move(receiver);
}

void CnCommThreadEx::SetBlockObserver(BlockObserver observer) {
  std::lock_guard lock(rawMutex_);
  blockObserver_ = std::move(observer);
}

bool CnCommThreadEx::PauseAfterBlock(plat::MessageThread& worker) {
  thread_local std::minstd_rand jitter{std::random_device{}()};
  // With a pacing of 20 and a jitter of 10 the pause is 20 to 29 ms. A jitter of 0 skips the
  // remainder, which would otherwise divide by zero.
  const int pause = options_.pacingMs + (options_.pacingJitterMs > 0 ? static_cast<int>(jitter() % options_.pacingJitterMs) : 0);
  // Whole, even when the instrument answers at once.
  return worker.SleepFor(std::chrono::milliseconds(pause)) && !shuttingDown_;
}

void CnCommThreadEx::SendQueuedBlock(const SendSlot& slot) {
  if (slot.length <= 0) return;
  // Giving up neither writes the block nor returns it to the repeat table, so its repeats end
  // here.
  if (slot.retries >= kMaxBlockWrites) {
    PostToOwner({kMsgBlockUnanswered, 0, 0, {}});
    return;
  }
  // Opened before txMutex_ is taken, and a failure does not end the method: a repeatable block
  // still enters the table and gets another chance in a later pass.
  if (!portOpen_) OpenPort();
  BlockObserver observer;
  {
    // The observer is copied under the lock and called outside it, so it may itself replace the
    // observer without blocking.
    std::lock_guard lock(rawMutex_);
    observer = blockObserver_;
  }
  if (observer) observer({slot.data, static_cast<std::size_t>(slot.length)});
  if (slot.retries >= 0) {
    // Into the repeat table before the write, so that a quick acknowledgement
    // always finds it there and clears it.
    SendSlot copy = slot;
    copy.mark = -1;
    repeatTable_->Add(copy);
    Wake(resendWorker_.get(), kThreadWakeResend);
  }
  // Never before or inside a request frame being written: a firmware start
  // that hears the receiver while its request is going out queues the header
  // block, which must follow that request on the line.
  std::lock_guard lock(txMutex_);
  if (portOpen_ && port_->Write(slot.data, static_cast<std::size_t>(slot.length)) != static_cast<std::size_t>(slot.length))
    port_->Purge();
}

// One wake empties the whole ring, so further wakes for the same blocks find nothing to do.
void CnCommThreadEx::DrainSendRing(plat::MessageThread& worker) {
  SendSlot slot;
  while (!worker.Stopping() && sendRing_->Take(slot)) {
    SendQueuedBlock(slot);
    if (!PauseAfterBlock(worker)) return;
  }
}

// Moves due blocks from the repeat table back to the send ring, one pass per tick. SendQueuedBlock
// enters a block again and wakes this worker, so the loop may end while a block is on its way
// through the ring.
void CnCommThreadEx::RunResendPasses(plat::MessageThread& worker) {
  SendSlot slot;
  while (repeatTable_->Count() != 0) {
    for (int i = 0; i < kSendSlots; ++i) {
      if (!repeatTable_->TakeIfDue(i, resendTick_, slot)) continue;
      sendRing_->Put(slot.data, slot.length, slot.retries);
      Wake(sendWorker_.get(), kThreadWakeSend);
    }
    if (!worker.SleepFor(std::chrono::milliseconds(options_.resendTickMs))) return;
    ++resendTick_;
  }
  // The count starts over only when nothing is queued either; a block that has left the table but
  // waits in the send ring keeps it running.
  if (frameRing_->Count() == 0 && sendRing_->Count() == 0) resendTick_ = 0;
}

// ---------------------------------------------------------------- receiving

void CnCommThreadEx::OnComReceive() {
  if (!portOpen_) return;
  std::uint8_t buf[kMaxChunkBytes];
  for (;;) {  // until the port is empty
    std::size_t n = 0;
    std::uint32_t line = 0;
    {
      // The read and its line together: an opening or closing never falls between them.
      std::lock_guard lock(portMutex_);
      if (!portOpen_) return;
      line = line_;
      n = port_->Read(buf, sizeof buf);
    }
    if (n == 0) return;
    // The check for the receiver runs only while bytes are framed. When it succeeds, the same
    // chunk takes the other branch, so the raw receiver also gets these first bytes. Without a raw
    // receiver they are discarded.
    if (framed_ == 1 && !TakeReceiverReady({buf, n})) {
      rawRing_->Put(buf, static_cast<int>(n), line);
      StartWorkerThreads();
      Wake(rawWorker_.get(), kThreadWakeRaw);
    } else {
      RawReceiver receiver;
      {
        std::lock_guard lock(rawMutex_);
        receiver = rawReceiver_;
      }
      if (receiver) receiver({buf, n});
    }
  }
}

// Recognises that the instrument already waits for an upload, even if the expected reply was
// missed. The chunk 43 43 passes, 43 00 does not. The comparison relies on the link states being
// numbered in the order they are passed through.
bool CnCommThreadEx::TakeReceiverReady(std::span<const std::uint8_t> chunk) {
  // A reply frame never consists of 'C's alone.
  if (!firmwareStarting_ || linkState_ > kStateDeviceInfo ||
      !std::all_of(chunk.begin(), chunk.end(), [](std::uint8_t b) { return b == kYmodemReady; }))
    return false;
  // Leaving the earlier states also ends the request loops of the two firmware workers, which test
  // linkState_ before each try.
  linkState_ = kStateWaitReceiver;
  framed_ = 0;
  StartWorkerThreads();
  Wake(waitWorker_.get(), kThreadWakeRequest, firmwareRun_);
  return true;
}

void CnCommThreadEx::DrainRawRing() {
  RawSlot slot;
  while (!shuttingDown_ && rawRing_->Take(slot)) {
    if (slot.line != line_) continue;  // read before the port was closed or opened again
    ParseFrameBytes({slot.data, static_cast<std::size_t>(slot.length)}, slot.line);
  }
}

void CnCommThreadEx::ParseFrameBytes(std::span<const std::uint8_t> chunk, std::uint32_t line) {
  if (line != parserLine_) {
    // The first bytes of a new line: nothing of a frame begun before belongs to them.
    parser_.Reset();
    parserLine_ = line;
  }
  // One chunk can complete several frames, or none if the frame continues in the next chunk. Each
  // frame inherits the line number of the chunk that completed it.
  parser_.Feed(chunk, [this, line](const FrameHeader& frame) {
    frameRing_->Put(frame, line);
    StartWorkerThreads();
    Wake(frameWorker_.get(), kThreadWakeFrames);
  });
  parsedBytes_ += chunk.size();
}

void CnCommThreadEx::DrainFrameRing() {
  // The slot is large; one per worker thread.
  thread_local FrameSlot slot;
  while (!shuttingDown_ && frameRing_->Take(slot)) {
    if (slot.line != line_) continue;
    if (slot.line != dispatcherLine_) {
      dispatcher_.Reset();  // no list runs across two lines
      dispatcherLine_ = slot.line;
    }
    DispatchReply(slot.frame);
    ++receivedFrames_;
  }
}

// Turns one frame into state changes first and owner messages last, so the owner hears of a reply
// when the link has already moved on.
void CnCommThreadEx::DispatchReply(const FrameHeader& frame) {
  Dispatched d = dispatcher_.Dispatch(frame, mode_);
  if (d.turnRaw) {
    framed_ = 0;
    linkState_ = kStateWaitReceiver;
  }
  if (d.firmwareDeviceInfo) {
    // Stored before the worker is woken, because the firmware request it sends is built from the
    // stored device information.
    if (options_.profile.keepsDeviceInfoOnFirmwareStart) KeepInstrumentNumber(d.replyData);
    // Must precede the wake: RequestFirmwareMode sends nothing unless it finds this state.
    linkState_ = kStateDeviceInfo;
    Wake(firmwareWorker_.get(), kThreadWakeRequest, firmwareRun_);
  }
  for (LinkPost& p : d.posts) PostToOwner(std::move(p));
}

// ---------------------------------------------------------------- firmware start

bool CnCommThreadEx::PostStartFirmwareMode(int mode) {
  // A new number makes workers still busy with an earlier start stop at their next check. The
  // starting flag is set before the message is posted, so the receiver's bytes are recognised from
  // then on.
  ++firmwareRun_;
  firmwareStarting_ = mode == kModeFirmwareStart;
  return Post(kThreadStartFirmware, 0, static_cast<std::intptr_t>(mode));
}

// Abandons a firmware start or upload: pending workers become outdated, queued and repeatable
// blocks are dropped, and bytes go to the parser again. It also returns linkState_ to idle, which
// the next start needs before it will ask for the device information.
void CnCommThreadEx::StopFirmwarePath() {
  firmwareStarting_ = false;
  ++firmwareRun_;
  ClearSendTables();
  framed_ = 1;
  linkState_ = kStateIdle;
}

void CnCommThreadEx::OnStartFirmwareMode(int mode) {
  mode_ = mode;
  StartWorkerThreads();
  Wake(infoWorker_.get(), kThreadWakeRequest, firmwareRun_);
}

// Asks up to twice, pausing after each request, and stops early once a reply or the receiver has
// moved the state on. In any mode but the firmware start it does nothing.
void CnCommThreadEx::RequestDeviceInfoForFirmware(plat::MessageThread& worker, unsigned run) {
  if (mode_ != kModeFirmwareStart) return;
  const std::uint8_t zero = 0;
  for (int i = 0; i < kFirmwareStartTries && linkState_ == kStateIdle && CurrentRun(run); ++i) {
    SendCommand(LinkCommand(kCmdRead, kReadDeviceInfo, {&zero, 1}));
    if (!worker.SleepFor(std::chrono::milliseconds(options_.requestPauseMs))) return;
  }
  if (linkState_ != kStateIdle || !CurrentRun(run)) return;
  // No answer: the instrument is taken to be in firmware mode already.
  linkState_ = kStateWaitReceiver;
  framed_ = 0;
  Wake(waitWorker_.get(), kThreadWakeRequest, run);
}

// Second step, woken by the device information reply. It repeats the request while the state stays
// at kStateDeviceInfo, so a reply that turns the link raw ends the loop.
void CnCommThreadEx::RequestFirmwareMode(plat::MessageThread& worker, unsigned run) {
  const std::uint8_t zero = 0;
  for (int i = 0; i < kFirmwareStartTries && linkState_ == kStateDeviceInfo && CurrentRun(run); ++i) {
    SendCommand(LinkCommand(kCmdFirmware, 0x00, {&zero, 1}));
    if (!worker.SleepFor(std::chrono::milliseconds(options_.requestPauseMs))) return;
  }
  // A start given up meanwhile, or an upload already under way, stays as it is.
  if (!CurrentRun(run) || linkState_ > kStateWaitReceiver) return;
  // Also reached when a reply has already set this state: that path in DispatchReply starts no
  // wait of its own, so the wake below does it.
  linkState_ = kStateWaitReceiver;
  framed_ = 0;
  Wake(waitWorker_.get(), kThreadWakeRequest, run);
}

void CnCommThreadEx::WaitForReceiver(plat::MessageThread& worker, unsigned run) {
  if (!worker.SleepFor(std::chrono::milliseconds(options_.receiverWaitMs))) return;
  // Reports a missing receiver only if nothing has changed during the wait. A wait begun in run 4
  // stays silent once a stop or a new start has made it run 5.
  if (linkState_ == kStateWaitReceiver && CurrentRun(run)) PostToOwner({kMsgNoReceiverStart, 0, 0, {}});
}
