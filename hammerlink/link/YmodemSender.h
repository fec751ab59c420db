// The sending side of the H476's firmware upload, a simplified YMODEM, as a
// state machine: received bytes, the clock and the blocks as they go out on
// the line come in; the blocks to queue, the progress values and the end of
// the upload come out. No I/O, no threads, no clock of its own: the link
// (FirmwareUpload.h) feeds it and carries out what it returns.
//
// The receiver sends 'C' when it is ready for the header block, for the
// first data block and for the closing block, ACK when it has taken a block,
// NAK when it refuses one and CAN when it gives up. Blocks on the wire (the
// two check bytes are always 0; the receiver computes no CRC):
//
//   header block 0   SOH 00 FF, file name (at most 99 bytes, one space when
//                    empty), 00, file length in decimal digits, zeros up to
//                    128 bytes, 00 00                                  133 bytes
//   data block k     SOH k ~k, 128 bytes  (files of at most 1024 bytes)  133 bytes
//                    STX k ~k, 1024 bytes (longer files)               1029 bytes
//                    k = 1, 2, 3 ... modulo 256; the last block padded with 00
//   EOT              04                                                   1 byte
//   closing block 0  SOH 00 FF, 128 zeros, 00 00                        133 bytes
//
// States (the link state word):
//   2 waiting for 'C': the header block goes out on the third 'C' the sender
//     has seen since it was made (so on the first 'C' of every later upload)
//   3 header sent, waiting for ACK     4 waiting for 'C' for the data
//   5 data block sent, waiting for ACK (progress 1 .. B, one per block; after
//     the last block the EOT goes out and progress B + 1)
//   6 EOT sent, waiting for ACK        7 waiting for 'C' for the closing block
//   8 closing block sent, waiting for ACK; then progress B + 2: the upload
//     succeeded, and the sender stays in 8.
//
// Every byte of a received chunk is looked at. An ACK or NAK counts only for
// the block it answers: one that arrives before that block has gone out (a
// second answer to a block written twice) is ignored. Every counted answer
// frees the send tables of the answered block. A counted NAK queues the
// block again at once; a block that has been written kYmodemMaxSends times
// and is refused once more ends the upload. CAN in any state, or no byte at
// all from the receiver for the silence limit, ends the upload without
// success.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace h476 {

inline constexpr std::uint8_t kYmodemSoh = 0x01;
inline constexpr std::uint8_t kYmodemStx = 0x02;
inline constexpr std::uint8_t kYmodemEot = 0x04;
inline constexpr std::uint8_t kYmodemAck = 0x06;
inline constexpr std::uint8_t kYmodemNak = 0x15;
inline constexpr std::uint8_t kYmodemCan = 0x18;
inline constexpr std::uint8_t kYmodemReady = 'C';

inline constexpr int kYmodemSmallBlock = 128;
inline constexpr int kYmodemLargeBlock = 1024;
inline constexpr int kYmodemBlockOverhead = 5;  // type, number, complement, two check bytes
inline constexpr int kYmodemNameBytes = 99;
// Writes of one block without its ACK after which a NAK ends the upload.
inline constexpr int kYmodemMaxSends = 10;
// The 'C's that start the first upload of a sender.
inline constexpr int kYmodemFirstStartReady = 3;
// Progress values go to a progress bar with a 16-bit range, so an image has
// at most 32765 blocks (32767 with EOT and closing block): 32765 KiB.
inline constexpr int kMaxProgressValue = 32767;
inline constexpr std::size_t kMaxFirmwareBytes =
    static_cast<std::size_t>(kMaxProgressValue - 2) * kYmodemLargeBlock;

// A firmware image: the file name as sent (8-bit code page bytes) and the
// file's bytes.
struct FirmwareImage {
  std::string name;
  std::vector<std::uint8_t> bytes;

  // 128 bytes for images of at most 1024 bytes, else 1024.
  int BlockSize() const;
  // Blocks of BlockSize, the last one padded.
  int BlockCount() const;
};

// The blocks on the wire.
std::vector<std::uint8_t> YmodemHeaderBlock(const FirmwareImage& image);
// Data block `index` (0 for the first), numbered index + 1.
std::vector<std::uint8_t> YmodemDataBlock(const FirmwareImage& image, int index);
std::vector<std::uint8_t> YmodemClosingBlock();

enum class YmodemFailure { None, Refused, Cancelled, NoAnswer };

// What one input asks of the link, to be carried out in this order.
struct YmodemOutput {
  // A block was answered (ACK or NAK): the send tables are cleared, so that
  // the resend timer writes nothing of it again.
  bool answered = false;
  // Blocks to queue for writing, in order.
  std::vector<std::vector<std::uint8_t>> blocks;
  // The writes the last of `blocks` has had already (a refused block sent
  // again); 0 for a new block.
  int writesSoFar = 0;
  // Progress values for the owner, in order.
  std::vector<int> progress;
  // The closing block was acknowledged: the upload succeeded; the port is
  // closed.
  bool finished = false;
  // The upload ended without success.
  YmodemFailure failure = YmodemFailure::None;
};

class YmodemSender {
 public:
  static constexpr int kWaitHeaderReady = 2;
  static constexpr int kWaitHeaderAck = 3;
  static constexpr int kWaitDataReady = 4;
  static constexpr int kWaitDataAck = 5;
  static constexpr int kWaitEotAck = 6;
  static constexpr int kWaitEndReady = 7;
  static constexpr int kWaitEndAck = 8;

  // `silenceLimitMs`: how long the receiver may say nothing during an upload.
  explicit YmodemSender(std::int64_t silenceLimitMs = 10000) : silenceLimitMs_(silenceLimitMs) {}

  // Starts an upload of a non-empty image of at most kMaxFirmwareBytes
  // (false, and nothing started, for any other); `nowMs` starts the silence
  // clock. The 'C' counter is kept from the uploads before.
  bool Begin(FirmwareImage image, std::int64_t nowMs);
  // Bytes from the receiver.
  YmodemOutput Receive(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
  // The clock: ends a silent upload.
  YmodemOutput Tick(std::int64_t nowMs);
  // A block is about to be written to the line (first write or a repeat).
  void Writing(std::span<const std::uint8_t> block);
  // Writes of the block whose answer is awaited.
  int AwaitedWrites() const { return awaitedWrites_; }
  // Ends the upload from outside; nothing more comes out.
  void Stop() { active_ = false; }

  bool Active() const { return active_; }
  int State() const { return state_; }
  // Whether the receiver sent any byte since Begin.
  bool Heard() const { return heard_; }
  int Acknowledged() const { return acknowledged_; }
  int BlockCount() const { return blockCount_; }
  int ReadyCount() const { return readyCount_; }
  // The progress value that marks success.
  int FinalProgress() const { return blockCount_ + 2; }

 private:
  void Queue(std::vector<std::uint8_t> block, YmodemOutput& out);
  bool TakeAck();  // an ACK for the block awaited, once it has gone out
  // A NAK for the block awaited, once it has gone out: the block again, or
  // the end of the upload past the limit.
  void TakeNak(YmodemOutput& out);
  void Fail(YmodemFailure why, YmodemOutput& out);

  std::int64_t silenceLimitMs_;
  FirmwareImage image_;
  int state_ = 0;
  bool active_ = false;
  bool heard_ = false;
  std::int64_t lastHeardMs_ = 0;
  int readyCount_ = 0;  // 'C's seen in state 2, over the sender's life
  int blockCount_ = 0;
  int acknowledged_ = 0;
  std::vector<std::uint8_t> awaited_;  // the block whose answer is awaited
  bool awaitedWritten_ = false;
  int awaitedWrites_ = 0;
};

}  // namespace h476
