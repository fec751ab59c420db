#include "SerialLink.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "serial/SerialPort.h"

namespace instrument {

const char SerialLink::kTooLong[] = "发送数据长度越界！";

namespace {

constexpr std::size_t kMaxBridgePorts = 50;
constexpr int kMaxBridgePortNumber = 99;  // "COM100" does not fit the port name
constexpr int kMaxPortNumber = 1024;

}  // namespace

SerialLink::SerialLink(plat::MessageWindow* owner, Profile profile, Options options)
    : owner_(owner),
      profile_(profile),
      options_(std::move(options)),
      chunkRing_(profile.receiveSlots) {
  if (!options_.makePort) options_.makePort = [] { return std::make_unique<plat::SerialPort>(); };
  if (!options_.enumeratePorts) options_.enumeratePorts = [] { return plat::EnumerateSerialPorts(); };
  port_ = options_.makePort();
  On(kThreadComReceive, [this](const plat::ThreadMessage&) { OnComReceive(); });
  receiveWorker_.On(kThreadWakeReceive, [this](const plat::ThreadMessage&) { DrainReceived(); });
  receiveWorker_.On(kThreadLineLost, [this](const plat::ThreadMessage&) {
    if (!shuttingDown_) OnLineLost();
  });
  sendWorker_.On(kThreadWakeSend, [this](const plat::ThreadMessage&) { DrainSendRing(); });
  resendWorker_.On(kThreadWakeResend, [this](const plat::ThreadMessage&) { RunResendPasses(); });
}

SerialLink::~SerialLink() { Shutdown(); }

std::vector<plat::MessageThread*> SerialLink::Workers() {
  std::vector<plat::MessageThread*> all{&receiveWorker_, &sendWorker_, &resendWorker_};
  all.insert(all.end(), extraWorkers_.begin(), extraWorkers_.end());
  return all;
}

void SerialLink::Shutdown() {
  shuttingDown_ = true;
  ClosePort();
  {
    std::lock_guard lock(workerMutex_);
    for (plat::MessageThread* w : Workers()) w->Stop();
  }
  Stop();
}

bool SerialLink::InitInstance() {
  StartWorkerThreads();
  return true;
}

void SerialLink::AddWorker(plat::MessageThread& worker) {
  std::lock_guard lock(workerMutex_);
  extraWorkers_.push_back(&worker);
}

void SerialLink::StartWorkerThreads() {
  if (workersStarted_ || shuttingDown_) return;
  std::lock_guard lock(workerMutex_);
  if (workersStarted_ || shuttingDown_) return;
  for (plat::MessageThread* w : Workers()) w->Start();
  workersStarted_ = true;
}

void SerialLink::Wake(plat::MessageThread& worker, unsigned message, std::intptr_t lParam) {
  plat::PostThreadMessage(&worker, message, 0, lParam);
}

void SerialLink::PostToOwner(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::vector<std::uint8_t> data) {
  PostToOwner(plat::WindowMessage{message, wParam, lParam, std::move(data)});
}

void SerialLink::PostToOwner(plat::WindowMessage post) {
  if (owner_) owner_->PostWindowMessage(std::move(post));
}

void SerialLink::PostText(const char* utf8) {
  std::vector<std::uint8_t> text(utf8, utf8 + std::strlen(utf8));
  const auto length = static_cast<std::intptr_t>(text.size());
  PostToOwner(profile_.textMessage, 0, length, std::move(text));
}

// ---------------------------------------------------------------- port

bool SerialLink::EnumBridgePorts() {
  std::vector<int> ports;
  const plat::PortEnumeration all = options_.enumeratePorts();
  if (all.ok) {
    ports = plat::PortsWithUsbId(all, plat::kBridgeVendorId, plat::kBridgeProductId);
    std::erase_if(ports, [](int n) { return n > kMaxBridgePortNumber; });
    if (ports.size() > kMaxBridgePorts) ports.resize(kMaxBridgePorts);
  } else {
    // No port list at all: the bridge's driver is missing.
    TellPortListUnreadable();
  }
  std::lock_guard lock(listMutex_);
  bridgePorts_ = std::move(ports);
  return all.ok;
}

std::vector<int> SerialLink::BridgePorts() const {
  std::lock_guard lock(listMutex_);
  return bridgePorts_;
}

void SerialLink::BeginNewLineLocked() {
  ++line_;
  chunkRing_.Clear();
}

bool SerialLink::OpenPort() {
  std::lock_guard lock(portMutex_);
  if (portOpen_ && port_->IsOpen()) return true;
  portOpen_ = false;
  BeginNewLineLocked();
  EnumBridgePorts();
  const std::vector<int> ports = BridgePorts();
  const std::string settings = LineSettings();
  auto tryPort = [&](int n) { return OpenNumberLocked(n, settings); };
  bool opened = false;
  for (int n : ports)
    if ((opened = tryPort(n))) break;
  // The last candidate gets a second chance.
  if (!opened && !ports.empty()) opened = tryPort(ports.back());
  if (!opened) TellNoPort();
  return opened;
}

bool SerialLink::OpenNumberLocked(int n, const std::string& settings) {
  if (n < 1 || n > kMaxPortNumber) return false;
  if (!port_->Open(n, settings)) return false;
  portName_ = plat::ComPortName(n);
  portOpen_ = true;
  lineLost_ = false;
  // Told of arrivals only now: the notice of bytes already waiting must
  // find the port open, or they are never read (nor anything after them).
  port_->SetNotifyThread(this, kThreadComReceive);
  return true;
}

bool SerialLink::OpenChosenPort(int number) {
  std::lock_guard lock(portMutex_);
  portOpen_ = false;
  BeginNewLineLocked();
  if (OpenNumberLocked(number, LineSettings())) return true;
  port_->Close();
  return false;
}

bool SerialLink::SetUpLine(const std::string& settings, plat::SerialStream::FlowControl flow) {
  std::lock_guard lock(portMutex_);
  return portOpen_ && port_->Configure(settings) && port_->SetFlowControl(flow);
}

void SerialLink::ClosePort() {
  std::lock_guard lock(portMutex_);
  portOpen_ = false;
  BeginNewLineLocked();
  port_->Close();
}

std::string SerialLink::PortName() const {
  std::lock_guard lock(portMutex_);
  return portName_;
}

// ---------------------------------------------------------------- receiving

void SerialLink::OnComReceive() {
  ReadUntilEmpty();
  if (profile_.watchLine) CheckLine();
}

void SerialLink::ReadUntilEmpty() {
  if (!portOpen_) return;
  const std::size_t max = std::min<std::size_t>(ReadBytes(), kMaxSlotBytes);
  std::uint8_t buf[kSlotBytes];
  bool any = false;
  for (;;) {
    std::size_t n = 0;
    std::uint32_t line = 0;
    {
      // The read and its line together: an opening or closing never falls between them.
      std::lock_guard lock(portMutex_);
      if (!portOpen_) break;
      line = line_;
      n = port_->Read(buf, max);
    }
    if (n == 0) break;
    any = true;
    TakeChunk({buf, n}, line);
    // Counted once taken: a reader that sees the count sees the chunk passed on.
    bytesRead_ += n;
  }
  AfterReading(any);
}

void SerialLink::CheckLine() {
  if (!portOpen_ || !port_->LineLost()) return;
  {
    std::lock_guard write(writeMutex_);
    lineLost_ = true;
    {
      // Closed without a new line: what was read before the loss is still parsed.
      std::lock_guard lock(portMutex_);
      portOpen_ = false;
      port_->Close();
    }
    sendRing_.Clear();
    repeatTable_.Clear();
  }
  StartWorkerThreads();
  Wake(receiveWorker_, kThreadLineLost);
}

void SerialLink::QueueReceived(std::span<const std::uint8_t> chunk, std::uint32_t line) {
  chunkRing_.Put(chunk, line);
  StartWorkerThreads();
  Wake(receiveWorker_, kThreadWakeReceive);
}

bool SerialLink::Idle() const {
  // The ring first: the receive worker marks itself busy before it takes a chunk.
  if (chunkRing_.Count() != 0 || receiving_) return false;
  std::unique_lock write(writeMutex_, std::try_to_lock);
  return write.owns_lock() && sendRing_.Count() == 0 && repeatTable_.Count() == 0;
}

void SerialLink::DrainReceived() {
  // Set before the first chunk is taken: Idle() never falls between the
  // taking and the parsing.
  receiving_ = true;
  ChunkSlot slot;
  while (!shuttingDown_ && chunkRing_.Take(slot)) {
    if (slot.line != line_) continue;  // read before the port was closed or opened again
    if (slot.line != receiveLine_) {
      // The first bytes of a new line: nothing begun before belongs to them.
      ResetReceiving();
      receiveLine_ = slot.line;
    }
    ParseReceived(slot.Bytes());
  }
  receiving_ = false;
}

// ---------------------------------------------------------------- writing

bool SerialLink::Queue(std::span<const std::uint8_t> bytes, int retries) {
  if (bytes.empty()) return false;
  if (bytes.size() > static_cast<std::size_t>(profile_.maxWriteBytes)) {
    PostText(kTooLong);
    return false;
  }
  if (!sendRing_.Put(bytes, retries)) return false;
  Wake(sendWorker_, kThreadWakeSend);
  return true;
}

bool SerialLink::WriteNow(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(writeMutex_);
  if (!portOpen_ && !OpenPort()) return false;  // told by OpenPort; nothing is written
  WriteLocked(bytes);
  return true;
}

bool SerialLink::WriteToOpenPort(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(writeMutex_);
  if (!portOpen_) return false;
  return WriteLocked(bytes);
}

bool SerialLink::WriteLocked(std::span<const std::uint8_t> bytes) {
  // The port object serialises its own reads, writes and closing.
  if (port_->Write(bytes.data(), bytes.size()) == bytes.size()) return true;
  port_->Purge();
  return false;
}

void SerialLink::WriteQueued(const SendSlot& slot) {
  std::lock_guard lock(writeMutex_);
  WriteQueuedLocked(slot);
}

void SerialLink::WriteQueuedLocked(const SendSlot& slot) {
  if (slot.length <= 0) return;
  if (lineLost_ && !portOpen_) return;  // told already; written again only after OpenPort()
  if (slot.retries >= profile_.maxWrites) {
    GiveUp(slot);
    return;
  }
  if (!portOpen_ && !OpenPort() && profile_.giveUpWithoutPort) {
    // Told by OpenPort; a write that waits for its answer ends as an
    // unanswered one, never retried against a missing instrument.
    if (slot.retries >= 0) GiveUp(slot);
    return;
  }
  BeforeWrite(slot.Bytes());
  if (slot.retries >= 0) {
    // Into the repeat table before the write, so that a quick answer always
    // finds it there and clears it.
    repeatTable_.Add(slot);
    Wake(resendWorker_, kThreadWakeResend);
  }
  if (portOpen_) WriteLocked(slot.Bytes());
}

bool SerialLink::PauseAfterWrite() {
  thread_local std::minstd_rand jitter{std::random_device{}()};
  const int pause =
      options_.pacingMs + (options_.pacingJitterMs > 0 ? static_cast<int>(jitter() % options_.pacingJitterMs) : 0);
  // Whole, even when the instrument answers at once.
  return sendWorker_.SleepFor(std::chrono::milliseconds(pause)) && !shuttingDown_;
}

void SerialLink::DrainSendRing() {
  SendSlot slot;
  for (;;) {
    {
      std::lock_guard lock(writeMutex_);
      if (sendWorker_.Stopping() || shuttingDown_ || !sendRing_.Take(slot)) return;
      WriteQueuedLocked(slot);
    }
    // The pause begins when the bytes have left the port, not when the write
    // has handed them over: the instrument gets the whole pause between two
    // writes on any line.
    port_->Drain();
    if (!PauseAfterWrite()) return;
  }
}

void SerialLink::RunResendPasses() {
  SendSlot slot;
  while (repeatTable_.Count() != 0) {
    for (int i = 0; i < kSendSlots; ++i) {
      // From the table into the ring under the write lock, so that Idle()
      // never sees the write in neither.
      std::unique_lock write(writeMutex_);
      if (!repeatTable_.TakeIfDue(i, resendTick_, slot)) continue;
      sendRing_.Put(slot.Bytes(), slot.retries);
      write.unlock();
      Wake(sendWorker_, kThreadWakeSend);
    }
    if (!resendWorker_.SleepFor(std::chrono::milliseconds(options_.resendTickMs))) return;
    ++resendTick_;
  }
  if (chunkRing_.Count() == 0 && sendRing_.Count() == 0) resendTick_ = 0;
}

}  // namespace instrument
