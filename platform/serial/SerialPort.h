// A serial port over POSIX termios. The port is opened by number (the device
// comes from PortDiscovery.h) or by device path, in raw mode with the settings
// of a settings text and without flow control; what waits in its input when
// it opens is dropped. A listener thread waits for
// arriving bytes and posts the notification message to the chosen thread.
//
// Read and Write may run on different threads at the same time; Close may be
// called from any thread and waits until a running Read or Write returns (a
// ReadWithTimeout that is waiting is woken and returns 0 at once).
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "serial/SerialStream.h"

namespace plat {

class SerialPort : public SerialStream {
 public:
  SerialPort();
  ~SerialPort() override;

  bool Open(int number, const std::string& settings) override;
  // Opens a device by path (e.g. a pseudo-terminal) with the settings text.
  bool OpenDevice(const std::string& device, const std::string& settings);
  bool IsOpen() const override;
  std::size_t Read(void* buffer, std::size_t max) override;
  std::size_t ReadWithTimeout(void* buffer, std::size_t max, std::chrono::milliseconds timeout) override;
  std::size_t Write(const void* data, std::size_t count) override;
  // Until the driver holds none of the written bytes, and never sooner than
  // their time on the line at the port's rate: a device that keeps no output
  // queue of its own (a pseudo-terminal) reports them gone at once. Close()
  // ends the wait (false), and so does a line that takes none of them for as
  // long as Write() waits (false): a handshake that holds the line back never
  // keeps the caller, or a Close() from another thread, waiting for good.
  bool Drain() override;
  void Purge() override;
  void Close() override;
  void SetNotifyThread(MessageThread* thread, unsigned message = kSerialReceiveMessage) override;

  // The device path while open.
  std::string Device() const;

  bool Configure(const std::string& settings) override;
  bool SetFlowControl(FlowControl flow) override;
  // True when the open line has hung up or failed (an unplugged adapter, a
  // pseudo-terminal whose other side is gone, a read that failed).
  bool LineLost() const override;

 private:
  void Listen(int fd, int wakeFd);
  void StopListener();

  mutable std::shared_mutex life_;  // shared: Read/Write; exclusive: Open/Close
  std::mutex writeMutex_;
  std::mutex readMutex_;
  int fd_ = -1;
  std::string device_;
  // The time one byte takes on the line at the port's settings, and when the
  // last byte written will have left (guarded by writeMutex_).
  std::chrono::nanoseconds byteTime_{0};
  std::chrono::steady_clock::time_point lineFreeAt_{};

  mutable std::mutex notifyMutex_;
  std::condition_variable notifyCv_;
  MessageThread* notifyThread_ = nullptr;
  unsigned notifyMessage_ = kSerialReceiveMessage;
  bool notifyPending_ = false;
  bool listenerStop_ = false;
  bool hungUp_ = false;                 // the listener saw the line go
  std::atomic<bool> readFailed_{false};  // a read failed with an error
  int wakePipe_[2] = {-1, -1};
  std::thread listener_;
};

// Applies a settings text to an open terminal in raw mode; false when the
// text is malformed or the terminal refuses it.
bool ApplySerialSettings(int fd, const std::string& settings);
// Sets a rate that has no termios constant (14400, 56000 ...) on an open
// terminal; false when the terminal refuses it.
bool SetCustomBaudRate(int fd, int baud);

}  // namespace plat
