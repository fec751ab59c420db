// Puts a simulated instrument on a pseudo-terminal: the program under test
// opens the terminal's device path (found through SUITE_SERIAL_PORTS like a
// real USB bridge) and talks to it as to the instrument. Any SimDevice can
// sit on the line; the line reads what the program writes, hands it to the
// device, and writes what the device returns.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "SimDevice.h"

namespace sim {

class PtySimulator {
 public:
  // `baud` > 0 makes the line as slow as a real one at that rate (10 bits a
  // byte, both directions); 0 delivers at once.
  explicit PtySimulator(SimDevice& device, int baud = 0);
  ~PtySimulator();

  // Opens the pseudo-terminal and starts answering; false on failure.
  bool Start();
  void Stop();
  // Asks the device's Tick() at once (from any thread), e.g. after a test
  // told the device to start sending.
  void Wake();

  // The device path to open, e.g. /dev/pts/3.
  const std::string& DevicePath() const { return path_; }
  // The SUITE_SERIAL_PORTS entry that makes the path port `number` of the
  // USB-to-UART bridge: "<number>=<path>,10C4:EA60".
  std::string PortEntry(int number) const;
  // Bytes written to the line so far.
  std::uint64_t BytesWritten() const { return written_; }
  // Nothing the program wrote waits on the line to be read, and the device
  // is not taking bytes or answering: the line has come to rest (for tests
  // that check that nothing more happens).
  bool Idle() const;

 private:
  void Run();
  bool Send(const std::vector<SimOutput>& outputs);
  bool WriteAll(const std::uint8_t* data, std::size_t count);
  // The time `bytes` take on the line.
  std::chrono::nanoseconds LineTime(std::size_t bytes) const;
  // Wait for a time or until a moment (never less); false when the line stops meanwhile.
  bool Pause(std::chrono::nanoseconds time);
  bool PauseUntil(std::chrono::steady_clock::time_point due);

  SimDevice& device_;
  int baud_;
  int master_ = -1;
  int slaveKeep_ = -1;  // held open so the line never hangs up between users
  int stopPipe_[2] = {-1, -1};
  int wakePipe_[2] = {-1, -1};
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> written_{0};
  std::atomic<bool> busy_{false};  // reading, feeding the device or writing its answer
  std::thread thread_;
};

}  // namespace sim
