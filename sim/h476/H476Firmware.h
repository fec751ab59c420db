// The simulated H476's firmware receiver: once the instrument has taken the
// firmware-mode request it speaks a simplified YMODEM instead of frames.
//
//   receiver                                  sender
//   'C' every ready interval        ->
//                                   <-   header block 0: SOH 00 FF, name, 00,
//                                        length in decimal, zeros (133 bytes)
//   ACK 'C'                         ->
//                                   <-   data block k: SOH k ~k 128 bytes, or
//                                        STX k ~k 1024 bytes; then 00 00
//   ACK                             ->   (a block again: ACK, and it is dropped)
//                                   <-   EOT
//   ACK 'C'                         ->
//                                   <-   closing block 0: SOH 00 FF, 128 zeros, 00 00
//   ACK                             ->   done: the image is kept and the
//                                        instrument answers frames again
//
// A block with a wrong complement or with check bytes other than 00 00 is
// answered with NAK (the bytes of a block begun by SOH or STX are collected
// whatever they are, so that stray bytes before a block spoil it); a block
// out of order cancels the upload (CAN CAN). A receiver that hears nothing
// for the idle time in the middle of an upload drops what it collected and
// asks for a header block again. No I/O: the device feeds it the bytes and
// the time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "SimDevice.h"

namespace sim {

struct H476FirmwareFaults {
  int readyIntervalMs = 500;   // how often 'C' asks for the header block
  int loseAckBlock = 0;        // the first ACK of data block n is lost
  int nakBlock = -1;           // block n (0: the header block) is answered with NAK
  int nakCount = 1;            // ... this many times
  int cancelBlock = 0;         // data block n is answered with CAN CAN
  int lateReadyMs = 0;         // the 'C' after the header's ACK comes this late
  int silentAfterBlock = -1;   // after data block n (0: the header) nothing more is answered
  int idleRestartMs = 5000;    // silence in the middle of an upload after which it starts over
};

// What the receiver took.
struct H476ReceivedFirmware {
  std::string name;                 // file name bytes of the header block
  long long declaredLength = -1;    // the length the header block gave
  std::vector<std::uint8_t> bytes;  // the data, cut to the declared length
  int blocks = 0;                   // data blocks taken
  int repeats = 0;                  // blocks received again and dropped
  bool complete = false;            // the closing block was taken
};

class H476FirmwareReceiver {
 public:
  void SetFaults(const H476FirmwareFaults& faults) {
    faults_ = faults;
    naksSent_ = 0;
  }
  // The instrument has entered firmware mode at `nowMs`.
  void Begin(long long nowMs);
  bool Active() const { return state_ != State::Off; }
  // Bytes from the sender; what to answer.
  std::vector<SimOutput> Feed(const std::uint8_t* bytes, std::size_t count, long long nowMs);
  // The clock: the 'C's that are due.
  std::vector<SimOutput> Tick(long long nowMs);
  const H476ReceivedFirmware& Received() const { return received_; }
  // Every byte the receiver sent, in order.
  const std::vector<std::uint8_t>& Sent() const { return sent_; }

 private:
  enum class State { Off, WaitHeader, WaitData, WaitEnd, Silent };
  void Send(std::vector<SimOutput>& out, std::vector<std::uint8_t> bytes);
  void TakeBlock(const std::vector<std::uint8_t>& block, std::vector<SimOutput>& out, long long nowMs);
  void TakeData(const std::vector<std::uint8_t>& block, std::vector<SimOutput>& out, long long nowMs);
  // Back to asking for a header block (a given-up or cancelled upload),
  // with nothing collected.
  void StartOver(long long nowMs);
  // Whether block `number` is to be refused under the nakBlock fault.
  bool RefuseBlock(int number);

  H476FirmwareFaults faults_;
  State state_ = State::Off;
  std::vector<std::uint8_t> buffer_;
  long long nextReadyMs_ = 0;
  long long lateReadyAtMs_ = -1;  // a 'C' held back by the lateReady fault
  long long lastByteMs_ = 0;
  int expected_ = 1;              // number of the next data block (1, 2, ... not wrapped)
  bool ackLost_ = false;
  int naksSent_ = 0;              // NAKs given under the nakBlock fault
  H476ReceivedFirmware received_;
  std::vector<std::uint8_t> sent_;
};

}  // namespace sim
