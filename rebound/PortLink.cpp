#include "PortLink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "serial/PortDiscovery.h"

namespace {

// Wakes the send worker: a send is waiting.
constexpr unsigned kThreadSendFile = 1776;

instrument::SerialLink::Profile LinkProfile() {
  instrument::SerialLink::Profile p;
  p.watchLine = true;
  return p;
}

}  // namespace

std::vector<int> ListFreePorts() {
  std::vector<int> free;
  for (const plat::SerialPortEntry& e : plat::EnumerateSerialPorts().ports) {
    if (e.number < 1 || e.number > 50) continue;
    const int fd = ::open(e.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    const bool tty = ::isatty(fd);
    ::close(fd);
    if (tty) free.push_back(e.number);
  }
  return free;
}

std::string PortName(int number) { return plat::ComPortName(number); }

PortLink::PortLink(plat::MessageWindow* owner, Options options) : SerialLink(owner, LinkProfile(), std::move(options)) {
  sendFileWorker_.On(kThreadSendFile, [this](const plat::ThreadMessage&) { RunSend(); });
  AddWorker(sendFileWorker_);
}

PortLink::~PortLink() {
  cancel_ = true;
  Shutdown();
}

PortLink::Opening PortLink::Open(int number, const std::string& settings, plat::SerialStream::FlowControl flow) {
  if (!OpenChosenPort(number)) return Opening::NoPort;
  if (SetUpLine(settings, flow)) return Opening::Opened;
  ClosePort();
  return Opening::LineRefused;
}

void PortLink::TakeChunk(std::span<const std::uint8_t> chunk, std::uint32_t line) {
  PostToOwner(kMsgPortReceived, line, static_cast<std::intptr_t>(chunk.size()), {chunk.begin(), chunk.end()});
}

void PortLink::OnLineLost() { PostToOwner(kMsgPortLineLost); }

bool PortLink::Send(std::vector<std::uint8_t> body, std::vector<std::uint8_t> end) {
  if (!IsPortOpen()) return false;
  bool idle = false;
  if (!sending_.compare_exchange_strong(idle, true)) return false;
  {
    std::lock_guard lock(sendMutex_);
    body_ = std::move(body);
    end_ = std::move(end);
  }
  cancel_ = false;
  Wake(sendFileWorker_, kThreadSendFile);
  return true;
}

void PortLink::RunSend() {
  std::vector<std::uint8_t> body, end;
  {
    std::lock_guard lock(sendMutex_);
    body.swap(body_);
    end.swap(end_);
  }
  std::size_t sent = 0;
  for (std::size_t at = 0; at < body.size(); at += kSendPiece) {
    const std::size_t n = std::min(kSendPiece, body.size() - at);
    if (!SendPiece({body.data() + at, n}, sent)) return;
    // The position stands at the bytes before the write that went out last.
    PostToOwner(kMsgSendProgress, 0, static_cast<std::intptr_t>(sent - n));
  }
  if (!end.empty() && !SendPiece(end, sent)) return;
  PostToOwner(kMsgSendProgress, 0, static_cast<std::intptr_t>(sent));
  EndSend(SendEnd::Sent, sent);
}

bool PortLink::SendPiece(std::span<const std::uint8_t> piece, std::size_t& sent) {
  if (cancel_ || sendFileWorker_.Stopping()) {
    EndSend(SendEnd::Cancelled, sent);
    return false;
  }
  // Counted once it has left the port: the progress follows the line. A line
  // held back (by its handshake) ends the send as a port that takes nothing does.
  if (!WriteToOpenPort(piece) || !DrainPort()) {
    EndSend(SendEnd::Failed, sent);
    return false;
  }
  sent += piece.size();
  return true;
}

void PortLink::EndSend(SendEnd end, std::size_t sent) {
  // Idle before the window hears of it, so that it may start the next send at once.
  sending_ = false;
  PostToOwner(kMsgSendEnded, static_cast<std::uintptr_t>(end), static_cast<std::intptr_t>(sent));
}
