/*
 * Drives a YMODEM sender from three sides: raw bytes from the link, blocks about to be written,
 * and a clock tick. Start() begins the sender, puts the link in its idle state and sets off the
 * firmware start; received bytes and ticks then go through the sender, and Apply() turns its
 * answers into queued blocks, link states and messages to the owner. mutex_ covers the sender and
 * the image; a callback from the link takes the guard's mutex first and mutex_ second.
 */
#include "FirmwareUpload.h"

#include <chrono>

namespace h476 {
namespace {

constexpr unsigned kTickLoop = 1;

}  // namespace

// The link calls back from its own threads and may hold a copy of a callback
// while the upload goes; the callbacks reach the upload through this guard.
struct FirmwareUpload::Guard {
  std::mutex mutex;
  FirmwareUpload* upload = nullptr;
};

FirmwareUpload::FirmwareUpload(H476Link& link, plat::MessageWindow* owner)
    : FirmwareUpload(link, owner, Options{}) {}

FirmwareUpload::FirmwareUpload(H476Link& link, plat::MessageWindow* owner, Options options)
    : link_(link), owner_(owner), options_(options), sender_(options.silenceLimitMs), guard_(std::make_shared<Guard>()) {
  guard_->upload = this;
  const std::shared_ptr<Guard> guard = guard_;
  link_.SetRawReceiver([guard](std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(guard->mutex);
    if (guard->upload) guard->upload->OnRaw(bytes);
  });
  link_.SetBlockObserver([guard](std::span<const std::uint8_t> block) {
    std::lock_guard lock(guard->mutex);
    if (guard->upload) guard->upload->OnWriting(block);
  });
  // The handler keeps the ticker thread until active_ falls or SleepFor returns false, so each
  // Start() has to post a new loop.
  ticker_.On(kTickLoop, [this](const plat::ThreadMessage&) {
    while (active_ && ticker_.SleepFor(std::chrono::milliseconds(options_.tickMs))) OnTick();
  });
  ticker_.Start();
}

FirmwareUpload::~FirmwareUpload() {
  active_ = false;
  ticker_.Stop();
  link_.SetRawReceiver({});
  link_.SetBlockObserver({});
  // Waits for a callback that is running now; a copy called later finds a null pointer and does
  // nothing.
  std::lock_guard lock(guard_->mutex);
  guard_->upload = nullptr;
}

std::int64_t FirmwareUpload::NowMs() {
  // A steady clock, so that setting the system time does not change the measured silence.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool FirmwareUpload::Prepare(FirmwareImage image) {
  std::lock_guard lock(mutex_);
  if (active_ || image.bytes.empty() || image.bytes.size() > kMaxFirmwareBytes) return false;
  image_ = std::move(image);
  prepared_ = true;
  return true;
}

int FirmwareUpload::BlockCount() const {
  std::lock_guard lock(mutex_);
  return prepared_ ? image_.BlockCount() : 0;
}

bool FirmwareUpload::Start() {
  {
    std::lock_guard lock(mutex_);
    if (active_ || !prepared_ || !sender_.Begin(image_, NowMs())) return false;
    active_ = true;
    link_.SetFramed(1);
    // The request worker of the firmware start sends only in the idle state, so this must come
    // before the post below.
    link_.SetLinkState(kStateIdle);
  }
  link_.PostStartFirmwareMode(kModeFirmwareStart);
  ticker_.Post(kTickLoop);
  return true;
}

void FirmwareUpload::Stop() {
  std::lock_guard lock(mutex_);
  if (active_) EndLocked(true);
}

bool FirmwareUpload::HeardReceiver() const {
  std::lock_guard lock(mutex_);
  return sender_.Heard();
}

void FirmwareUpload::EndLocked(bool closePort) {
  sender_.Stop();
  active_ = false;
  link_.StopFirmwarePath();
  if (closePort) link_.ClosePort();
}

void FirmwareUpload::OnRaw(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  if (!active_) return;  // nothing is under way: the bytes mean nothing
  Apply(sender_.Receive(bytes, NowMs()));
}

void FirmwareUpload::OnWriting(std::span<const std::uint8_t> block) {
  std::lock_guard lock(mutex_);
  sender_.Writing(block);
}

void FirmwareUpload::OnTick() {
  std::lock_guard lock(mutex_);
  if (active_) Apply(sender_.Tick(NowMs()));
}

void FirmwareUpload::Apply(const YmodemOutput& out) {
  // An answered block must not be written again. Clearing has to come before the queueing, or it
  // would drop the new blocks too.
  if (out.answered) link_.ClearSendTables();
  // Of three blocks the first two are queued with 0 and the last with writesSoFar.
  for (std::size_t i = 0; i < out.blocks.size(); ++i)
    link_.QueueBlock(out.blocks[i], i + 1 == out.blocks.size() ? out.writesSoFar : 0);
  // Up to this state the link's own start workers steer by the link state, and overwriting it
  // would upset their checks.
  if (sender_.State() > kStateWaitReceiver) link_.SetLinkState(sender_.State());
  for (const int value : out.progress)
    if (owner_) owner_->PostMessage(kMsgUploadProgress, static_cast<std::uintptr_t>(value));
  if (out.finished) {
    active_ = false;
    link_.ClosePort();
  }
  if (out.failure != YmodemFailure::None) {
    EndLocked(true);
    const std::uintptr_t why = out.failure == YmodemFailure::Refused     ? kUploadRefused
                               : out.failure == YmodemFailure::Cancelled ? kUploadCancelled
                                                                         : kUploadNoAnswer;
    if (owner_) owner_->PostMessage(kMsgUploadFailed, why);
  }
}

}  // namespace h476
