// What Rebound's send and receive dialogs need of the serial ports: the list
// of free ports by number, and the link to the port the user chose, on the
// suite's link skeleton (instrument/link/SerialLink.h). The link's threads do
// all the port's work; the dialog's window only gets posted messages, so it
// keeps answering while bytes come in or a long file goes out.
//
// Receiving: Open() the port; every read of at most kReadBytes goes to the
// window as kMsgPortReceived, in order, the chunk's port line in wParam (a
// chunk of an earlier opening is told by its line). A line that goes away is
// told once by kMsgPortLineLost, after the chunks read before it; the link
// has closed the port by then.
//
// Sending: Send() hands the bytes to the link's send worker, which writes them
// in writes of at most kSendPiece bytes, each waited out until it has left
// the port, then the end block in one write. After each write the window
// gets kMsgSendProgress, and once at the end kMsgSendEnded with how the send
// ended: all sent, failed (the port took not every byte, or did not pass
// them on, in time, or the line went away) or cancelled (CancelSend(): the
// write on its way still leaves the port, the rest is not written).
//
// No Qt. Stop the link (destroy it) before its window goes.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "SerialLink.h"

// Numbers 1 to 50 of the ports that exist and can be opened now.
std::vector<int> ListFreePorts();
// "COM7" for port 7.
std::string PortName(int number);

// The window messages of the port link.
inline constexpr unsigned kMsgPortReceived = 0x0400 + 21;  // wParam line, lParam length, data the bytes
inline constexpr unsigned kMsgPortLineLost = 0x0400 + 22;
inline constexpr unsigned kMsgSendProgress = 0x0400 + 23;  // lParam the progress position
inline constexpr unsigned kMsgSendEnded = 0x0400 + 24;     // wParam SendEnd, lParam the bytes that went out

enum class SendEnd : std::uintptr_t { Sent, Failed, Cancelled };

class PortLink : public instrument::SerialLink {
 public:
  // The line a port is opened with, before Open() sets the one asked for.
  static constexpr char kOpenSettings[] = "9600,n,8,1";
  static constexpr std::size_t kReadBytes = 100;
  static constexpr std::size_t kSendPiece = 256;

  explicit PortLink(plat::MessageWindow* owner, Options options = {});
  ~PortLink() override;

  enum class Opening { Opened, NoPort, LineRefused };
  // Opens port `number`, then sets the line `settings` and the handshaking.
  // NoPort: it does not open; LineRefused: it refused the line or the
  // handshaking (and is closed again).
  Opening Open(int number, const std::string& settings, plat::SerialStream::FlowControl flow);

  // Starts sending `body` and then `end` (see above). False, with nothing
  // sent, while another send is on its way or when no port is open.
  bool Send(std::vector<std::uint8_t> body, std::vector<std::uint8_t> end);
  void CancelSend() { cancel_ = true; }
  // From Send() until the send worker has posted kMsgSendEnded.
  bool Sending() const { return sending_; }

 protected:
  std::string LineSettings() const override { return kOpenSettings; }
  std::size_t ReadBytes() const override { return kReadBytes; }
  void TakeChunk(std::span<const std::uint8_t> chunk, std::uint32_t line) override;
  void ResetReceiving() override {}
  void ParseReceived(std::span<const std::uint8_t>) override {}
  void OnLineLost() override;
  void GiveUp(const instrument::SendSlot&) override {}
  // Open() returns why a port did not open; the dialog tells the user.
  void TellNoPort() override {}
  void TellPortListUnreadable() override {}

 private:
  void RunSend();
  // A write of the send; false when the send ends here (told already).
  bool SendPiece(std::span<const std::uint8_t> piece, std::size_t& sent);
  void EndSend(SendEnd end, std::size_t sent);

  plat::MessageThread sendFileWorker_;
  std::mutex sendMutex_;  // the bytes of the send on its way
  std::vector<std::uint8_t> body_, end_;
  std::atomic<bool> sending_{false};
  std::atomic<bool> cancel_{false};
};
