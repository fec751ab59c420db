// The byte stream a link talks to: a serial port named by number, or one end
// of an in-memory pipe. Read() never blocks; when bytes arrive, the stream
// posts one notification message to the thread chosen with SetNotifyThread()
// and posts the next one only after a read (so a reader that reads until the
// stream is empty on each notification never misses data and is never
// flooded). When the line is lost, the reader is told once more and then no
// longer: it finds LineLost() true after reading what was left. A link that
// waits for an answer in turn (a block protocol) reads with ReadWithTimeout()
// instead.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

class MessageThread;

// The thread message that tells of arrived bytes.
inline constexpr unsigned kSerialReceiveMessage = 1642;

// A settings text "baud,parity,data bits,stop bits", e.g. "115200,n,8,1".
// Parity: n none, e even, o odd, m mark, s space (either case).
struct SerialSettings {
  int baud = 9600;
  char parity = 'n';
  int dataBits = 8;
  int stopBits = 1;  // 1 or 2 (a text "1.5" gives 2)
};
// False for a text that is not of that form or names unsupported values.
bool ParseSerialSettings(const std::string& text, SerialSettings& out);

class SerialStream {
 public:
  virtual ~SerialStream() = default;

  // Opens port `number` with the settings text; false when the port does not
  // exist, cannot be opened or refuses the settings. An open stream is closed
  // first. The bytes that wait in the port's input when it opens are dropped:
  // whatever is read afterwards arrived after the opening.
  virtual bool Open(int number, const std::string& settings) = 0;
  virtual bool IsOpen() const = 0;
  // Copies up to `max` waiting bytes; 0 when none wait or the stream is closed.
  virtual std::size_t Read(void* buffer, std::size_t max) = 0;
  // Waits up to `timeout` for bytes, then copies up to `max` of them as Read()
  // does. 0 when none came in time, when the stream is closed (also by
  // another thread while this one waits) or when the line has hung up.
  virtual std::size_t ReadWithTimeout(void* buffer, std::size_t max, std::chrono::milliseconds timeout) = 0;
  // Writes all bytes (waiting while the line is busy, up to a few seconds);
  // returns the number written.
  virtual std::size_t Write(const void* data, std::size_t count) = 0;
  // Waits until the bytes written so far have left the port; false when they
  // did not: the stream was closed meanwhile, or the line stayed held back
  // (by its handshake) as long as Write() waits for a busy line. A stream
  // without a line returns true at once.
  virtual bool Drain() { return true; }
  // Drops the bytes waiting in both directions.
  virtual void Purge() = 0;
  // Applies a settings text to the open stream (the handshaking goes back to
  // none); false when the text is malformed or the line refuses it. A stream
  // without a line takes every well-formed text.
  virtual bool Configure(const std::string& settings);
  // The handshaking: Hardware is RTS/CTS, XonXoff the software handshake;
  // false when the line refuses it. A stream without a line takes each.
  enum class FlowControl { None, Hardware, XonXoff };
  virtual bool SetFlowControl(FlowControl flow) {
    (void)flow;
    return IsOpen();
  }
  virtual void Close() = 0;
  // True when the open stream's other side is gone for good (a hang-up, an
  // unplugged adapter, a read that failed): nothing more can arrive, and a
  // reader told of it should close the stream instead of reading on.
  virtual bool LineLost() const { return false; }
  // The thread told of arrived bytes (nullptr: nobody), with its message.
  virtual void SetNotifyThread(MessageThread* thread, unsigned message = kSerialReceiveMessage) = 0;
};

}  // namespace plat
