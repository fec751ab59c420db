/*
 * Puts the H476's frames on the serial skeleton. Requests are built and written on the caller's
 * thread; received chunks go to the frame parser or to the raw receiver, as framed_ says. A
 * firmware start passes from the link thread to the device-information worker, then to the
 * firmware-mode worker and the one that waits for the receiver, with shortcuts when the instrument
 * is in firmware mode already. linkState_ tells how far the start has come, and firmwareRun_ tells
 * a worker whether its start is still the current one.
 */
#include "H476Link.h"

#include <algorithm>

#include "YmodemSender.h"
#include "bytes/Bytes.h"

namespace h476 {

const char H476Link::kLineSettings[] = "115200,n,8,1";

namespace {

constexpr int kFirmwareStartTries = 2;

instrument::SerialLink::Profile SkeletonProfile(const LinkProfile& profile) {
  instrument::SerialLink::Profile p;
  p.receiveSlots = profile.ringSlots;
  p.maxWriteBytes = instrument::kMaxSlotBytes;
  p.maxWrites = kYmodemMaxSends;
  p.giveUpWithoutPort = false;  // a block stays for its resends
  p.watchLine = false;          // the owner watches the port (PortWatcher)
  p.textMessage = kMsgShowText;
  return p;
}

}  // namespace

H476Link::H476Link(plat::MessageWindow* owner) : H476Link(owner, Options{}) {}

H476Link::H476Link(plat::MessageWindow* owner, Options options)
    : SerialLink(owner, SkeletonProfile(options.profile), options),
      options_(std::move(options)),
      parser_(options_.profile.stopAfterFirstFrame) {
  On(kThreadStartFirmware, [this](const plat::ThreadMessage& m) { OnStartFirmwareMode(static_cast<int>(m.lParam)); });
  // The message brings the number of the start that woke the worker; the worker compares it with
  // firmwareRun_ before it acts.
  infoWorker_.On(kThreadWakeRequest,
                 [this](const plat::ThreadMessage& m) { RequestDeviceInfoForFirmware(static_cast<unsigned>(m.lParam)); });
  firmwareWorker_.On(kThreadWakeRequest,
                     [this](const plat::ThreadMessage& m) { RequestFirmwareMode(static_cast<unsigned>(m.lParam)); });
  waitWorker_.On(kThreadWakeRequest,
                 [this](const plat::ThreadMessage& m) { WaitForReceiver(static_cast<unsigned>(m.lParam)); });
  AddWorker(infoWorker_);
  AddWorker(firmwareWorker_);
  AddWorker(waitWorker_);
}

// The threads call this class's overrides and use its members, so they have to end before either
// is gone.
H476Link::~H476Link() { Shutdown(); }

TimeStamp H476Link::Now() const { return options_.clock ? options_.clock() : TimeStampNow(); }

void H476Link::TellNoPort() { PostToOwner(kMsgLangMessage, kLangNoDevice); }
void H476Link::TellPortListUnreadable() { PostToOwner(kMsgLangMessage, kLangNoBridgeDriver); }
void H476Link::GiveUp(const instrument::SendSlot&) { PostToOwner(kMsgBlockUnanswered); }

// ---------------------------------------------------------------- fields

void H476Link::SetDeviceInfo(const h476::DeviceInfo& info) {
  std::lock_guard lock(infoMutex_);
  deviceInfo_ = info;
}

DeviceInfo H476Link::DeviceInfo() const {
  std::lock_guard lock(infoMutex_);
  return deviceInfo_;
}

void H476Link::KeepInstrumentNumber(std::span<const std::uint8_t> reply) {
  h476::DeviceInfo info;
  if (h476::DeviceInfo::Parse(reply, info)) SetDeviceInfo(info);
}

// ---------------------------------------------------------------- requests

void H476Link::SendCommand(const LinkCommand& command) {
  std::lock_guard lock(txMutex_);
  // Decided before the sequence byte is made, because BuildFrame looks only at that byte's flag to
  // see whether a stamp follows.
  const bool stamp = CarriesTimeStamp(options_.profile, command.command, command.subCommand);
  const std::uint8_t sequence = RequestSequence(sequence_++, stamp);
  FrameHeader header = MakeRequestHeader(options_.profile, command, sequence);
  WriteNow(BuildFrame(header, DeviceInfo(), Now()));
}

void H476Link::SendInstrumentNumber(std::span<const std::uint8_t, 9> number) {
  SendCommand(LinkCommand(kCmdWrite, kWriteNumber, number));
}

void H476Link::SendScanParams(std::span<const std::uint8_t, 16> bytes, std::uint16_t word) {
  // The record's last two bytes (upper and lower limit) as one big-endian word.
  std::array<std::uint8_t, 18> record{};
  std::copy(bytes.begin(), bytes.end(), record.begin());
  // A word of 0x1234 puts 0x12 in byte 16 and 0x34 in byte 17, after the 16 bytes copied above.
  plat::StoreBe16(record, 16, word);
  SendCommand(LinkCommand(kCmdWrite, kWriteScan, record));
}

void H476Link::SendTotalImpacts(std::span<const std::uint8_t, 4> bytes) {
  SendCommand(LinkCommand(kCmdWrite, kWriteImpacts, bytes));
}

namespace {
LinkCommand BluetoothText(std::uint8_t selector, std::span<const std::uint8_t> text) {
  // Selector, count, text and a closing zero: "AB" with selector 0 gives 00 02 41 42 00. The count
  // is cut to 255 first, and the text copied is cut to that count.
  std::vector<std::uint8_t> data{selector, static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255))};
  data.insert(data.end(), text.begin(), text.begin() + data[1]);
  data.push_back(0);
  return LinkCommand(kCmdWrite, kWriteBluetooth, data);
}
}  // namespace

void H476Link::SendBluetoothName(std::span<const std::uint8_t> text) { SendCommand(BluetoothText(0, text)); }
void H476Link::SendBluetoothPin(std::span<const std::uint8_t> text) { SendCommand(BluetoothText(1, text)); }

// ---------------------------------------------------------------- blocks

bool H476Link::QueueBlock(std::span<const std::uint8_t> block, int retries) {
  StartWorkerThreads();
  return Queue(block, retries);
}

void H476Link::ClearSendTables() {
  DropQueued();
  ForgetWaiting();
}

void H476Link::SetRawReceiver(RawReceiver receiver) {
  std::lock_guard lock(rawMutex_);
  rawReceiver_ = std::move(receiver);
}

void H476Link::SetBlockObserver(BlockObserver observer) {
  std::lock_guard lock(rawMutex_);
  blockObserver_ = std::move(observer);
}

void H476Link::BeforeWrite(std::span<const std::uint8_t> block) {
  BlockObserver observer;
  {
    std::lock_guard lock(rawMutex_);
    observer = blockObserver_;
  }
  // Called from a copy, outside the lock: an observer that set another one from inside would
  // otherwise wait for itself. The price is that a replaced observer may still be called once
  // more, which its owner must allow for.
  if (observer) observer(block);
}

// ---------------------------------------------------------------- receiving

void H476Link::TakeChunk(std::span<const std::uint8_t> chunk, std::uint32_t line) {
  // When the receiver's 'C's are recognised, the same chunk falls through to the raw receiver, so
  // the upload gets the very bytes that turned the link raw.
  if (framed_ == 1 && !TakeReceiverReady(chunk)) {
    QueueReceived(chunk, line);
    return;
  }
  RawReceiver receiver;
  {
    std::lock_guard lock(rawMutex_);
    receiver = rawReceiver_;
  }
  if (receiver) receiver(chunk);
}

bool H476Link::TakeReceiverReady(std::span<const std::uint8_t> chunk) {
  // A reply frame never consists of 'C's alone.
  if (!firmwareStarting_ || linkState_ > kStateDeviceInfo ||
      !std::all_of(chunk.begin(), chunk.end(), [](std::uint8_t b) { return b == kYmodemReady; }))
    return false;
  // Leaving the first two states ends the request loops of both start workers at their next check.
  linkState_ = kStateWaitReceiver;
  framed_ = 0;
  StartWorkerThreads();
  Wake(waitWorker_, kThreadWakeRequest, firmwareRun_);
  return true;
}

void H476Link::ResetReceiving() {
  parser_.Reset();
  dispatcher_.Reset();  // no list runs across two lines
}

void H476Link::ParseReceived(std::span<const std::uint8_t> chunk) {
  parser_.Feed(chunk, [this](const FrameHeader& frame) {
    DispatchReply(frame);
    lastFrameTicks_ = std::chrono::steady_clock::now().time_since_epoch().count();
    ++receivedFrames_;
  });
  // Counts the whole chunk, even where the parser stopped after one frame and dropped the rest.
  parsedBytes_ += chunk.size();
}

void H476Link::DispatchReply(const FrameHeader& frame) {
  Dispatched d = dispatcher_.Dispatch(frame, mode_);
  if (d.turnRaw) {
    framed_ = 0;
    linkState_ = kStateWaitReceiver;
  }
  if (d.firmwareDeviceInfo) {
    // Must come before the wake: the firmware-mode request carries an authentication block built
    // from this copy.
    if (options_.profile.keepsDeviceInfoOnFirmwareStart) KeepInstrumentNumber(d.replyData);
    // Set before the wake, since the woken worker sends its request only in this state.
    linkState_ = kStateDeviceInfo;
    Wake(firmwareWorker_, kThreadWakeRequest, firmwareRun_);
  }
  // Posted last, so that an owner acting on a message finds the link's flags already changed.
  for (plat::WindowMessage& p : d.posts) PostToOwner(std::move(p));
}

// ---------------------------------------------------------------- firmware start

bool H476Link::PostStartFirmwareMode(int mode) {
  // Outdates the workers of an earlier start: one woken for run 3 stops at its next check once
  // this makes it 4.
  ++firmwareRun_;
  firmwareStarting_ = mode == kModeFirmwareStart;
  return Post(kThreadStartFirmware, 0, static_cast<std::intptr_t>(mode));
}

void H476Link::StopFirmwarePath() {
  // Cleared first, so that a late chunk of 'C's does not turn the link raw again. The run number
  // must move before the state goes back to idle, or an old device-information worker would take
  // the idle state as leave to go on asking.
  firmwareStarting_ = false;
  ++firmwareRun_;
  ClearSendTables();
  framed_ = 1;
  linkState_ = kStateIdle;
}

void H476Link::OnStartFirmwareMode(int mode) {
  mode_ = mode;
  StartWorkerThreads();
  Wake(infoWorker_, kThreadWakeRequest, firmwareRun_);
}

void H476Link::RequestDeviceInfoForFirmware(unsigned run) {
  if (mode_ != kModeFirmwareStart) return;
  const std::uint8_t zero = 0;
  // A reply moves the link state on in DispatchReply and so ends the loop. With the default pause
  // of 100 ms, two unanswered requests take about 200 ms before the link turns raw.
  for (int i = 0; i < kFirmwareStartTries && linkState_ == kStateIdle && CurrentRun(run); ++i) {
    SendCommand(LinkCommand(kCmdRead, kReadDeviceInfo, {&zero, 1}));
    if (!infoWorker_.SleepFor(std::chrono::milliseconds(options_.requestPauseMs))) return;
  }
  if (linkState_ != kStateIdle || !CurrentRun(run)) return;
  // No answer: the instrument is taken to be in firmware mode already.
  linkState_ = kStateWaitReceiver;
  framed_ = 0;
  Wake(waitWorker_, kThreadWakeRequest, run);
}

void H476Link::RequestFirmwareMode(unsigned run) {
  const std::uint8_t zero = 0;
  for (int i = 0; i < kFirmwareStartTries && linkState_ == kStateDeviceInfo && CurrentRun(run); ++i) {
    SendCommand(LinkCommand(kCmdFirmware, 0x00, {&zero, 1}));
    if (!firmwareWorker_.SleepFor(std::chrono::milliseconds(options_.requestPauseMs))) return;
  }
  // A start given up meanwhile, or an upload already under way, stays as it is.
  if (!CurrentRun(run) || linkState_ > kStateWaitReceiver) return;
  // Reached whether a reply has already set this state or none came; the wait for the receiver
  // begins here in both cases.
  linkState_ = kStateWaitReceiver;
  framed_ = 0;
  Wake(waitWorker_, kThreadWakeRequest, run);
}

void H476Link::WaitForReceiver(unsigned run) {
  if (!waitWorker_.SleepFor(std::chrono::milliseconds(options_.receiverWaitMs))) return;
  // Once the sender has got past waiting, FirmwareUpload::Apply has raised the link state and
  // nothing is posted.
  if (linkState_ == kStateWaitReceiver && CurrentRun(run)) PostToOwner(kMsgNoReceiverStart);
}

}  // namespace h476
