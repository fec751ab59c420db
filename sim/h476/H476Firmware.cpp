/*
 * Plays the receiving end of a firmware upload as a state machine driven by the caller's bytes and
 * clock. Feed cuts the bytes into whole blocks; TakeBlock checks each one and acts by state,
 * passing data blocks on to TakeData. A good upload runs from WaitHeader through WaitData and
 * WaitEnd to Off. Tick works from time alone: it sends the 'C's that are due and restarts an idle
 * upload. Begin must come first, since Feed ignores input while the state is Off.
 */
#include "h476/H476Firmware.h"

#include <algorithm>
#include <cstdlib>

namespace sim {
namespace {

constexpr std::uint8_t kSoh = 0x01, kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kCan = 0x18, kReady = 'C';
constexpr std::size_t kShortBlock = 3 + 128 + 2, kLongBlock = 3 + 1024 + 2;

}  // namespace

void H476FirmwareReceiver::Begin(long long nowMs) {
  StartOver(nowMs);
  ackLost_ = false;
  received_ = {};
  lastByteMs_ = nowMs;
}

void H476FirmwareReceiver::Send(std::vector<SimOutput>& out, std::vector<std::uint8_t> bytes) {
  sent_.insert(sent_.end(), bytes.begin(), bytes.end());
  out.push_back({std::move(bytes), 0});
}

std::vector<SimOutput> H476FirmwareReceiver::Feed(const std::uint8_t* bytes, std::size_t count, long long nowMs) {
  std::vector<SimOutput> out;
  if (state_ == State::Off || state_ == State::Silent) return out;
  lastByteMs_ = nowMs;
  buffer_.insert(buffer_.end(), bytes, bytes + count);
  while (!buffer_.empty() && state_ != State::Off && state_ != State::Silent) {
    const std::uint8_t type = buffer_[0];
    std::size_t size = 0;
    if (type == kEot) size = 1;
    else if (type == kSoh) size = kShortBlock;
    else if (type == kStx) size = kLongBlock;
    if (size == 0) {  // not the start of a block: noise
      buffer_.erase(buffer_.begin());
      continue;
    }
    if (buffer_.size() < size) break;
    const std::vector<std::uint8_t> block(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    // Taken out before TakeBlock runs, because a cancelled upload makes StartOver clear buffer_,
    // and erasing afterwards would reach past its end.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    TakeBlock(block, out, nowMs);
  }
  if (state_ == State::Off || state_ == State::Silent) buffer_.clear();
  return out;
}

void H476FirmwareReceiver::TakeBlock(const std::vector<std::uint8_t>& block, std::vector<SimOutput>& out,
                                     long long nowMs) {
  if (block[0] == kEot) {
    // An EOT before the first data block gets no answer. One repeated in WaitEnd gets the same ACK
    // and 'C' again.
    if (state_ == State::WaitData && received_.blocks > 0) state_ = State::WaitEnd;
    if (state_ == State::WaitEnd) Send(out, {kAck, kReady});
    return;
  }
  const std::uint8_t number = block[1];
  const bool intact = static_cast<std::uint8_t>(number + block[2]) == 0xFF && block[block.size() - 2] == 0 &&
                      block[block.size() - 1] == 0;
  if (!intact) {
    Send(out, {kNak});
    return;
  }
  // The size matters because numbers wrap on the wire: data block 256 also arrives as number 0,
  // and as a long block it is not taken for a header.
  const bool blockZero = number == 0 && block.size() == kShortBlock;
  switch (state_) {
    case State::WaitHeader: {
      if (!blockZero) {
        Send(out, {kCan, kCan});
        return;
      }
      // name, 0, length in decimal digits, zeros
      const std::string info(block.begin() + 3, block.begin() + 3 + 128);
      const std::size_t nameEnd = info.find('\0');
      received_ = {};
      received_.name = info.substr(0, nameEnd);
      // c_str() ends the digits at the next zero byte. With "fw.bin", 0, "2000", 0 the length is
      // 2000; without digits it is -1, and the closing block then cuts nothing.
      const std::string digits = nameEnd == std::string::npos ? "" : info.substr(nameEnd + 1).c_str();
      received_.declaredLength = digits.empty() ? -1 : std::atoll(digits.c_str());
      if (RefuseBlock(0)) {
        Send(out, {kNak});
        return;
      }
      state_ = State::WaitData;
      if (faults_.silentAfterBlock == 0) {
        Send(out, {kAck});
        state_ = State::Silent;
      } else if (faults_.lateReadyMs > 0) {
        Send(out, {kAck});
        lateReadyAtMs_ = nowMs + faults_.lateReadyMs;
      } else {
        Send(out, {kAck, kReady});
      }
      return;
    }
    case State::WaitData:
      if (blockZero && received_.blocks == 0) {  // the header again
        ++received_.repeats;
        Send(out, {kAck});
        return;
      }
      TakeData(block, out, nowMs);
      return;
    case State::WaitEnd:
      if (blockZero) {
        Send(out, {kAck});
        // Drops the padding of the last block: 2000 declared bytes sent in two long blocks arrive
        // as 2048 and are cut back to 2000.
        if (received_.declaredLength >= 0 &&
            received_.bytes.size() > static_cast<std::size_t>(received_.declaredLength))
          received_.bytes.resize(static_cast<std::size_t>(received_.declaredLength));
        received_.complete = true;
        state_ = State::Off;
        return;
      }
      if (number == static_cast<std::uint8_t>(expected_ - 1)) {  // the last block again
        ++received_.repeats;
        Send(out, {kAck});
      }
      return;
    default:
      return;
  }
}

bool H476FirmwareReceiver::RefuseBlock(int number) {
  // The count outlives a restart of the upload; only SetFaults resets it. nakBlock 3 with nakCount
  // 2 refuses block 3 twice and takes it the third time.
  if (faults_.nakBlock != number || naksSent_ >= faults_.nakCount) return false;
  ++naksSent_;
  return true;
}

void H476FirmwareReceiver::StartOver(long long nowMs) {
  state_ = State::WaitHeader;
  buffer_.clear();
  nextReadyMs_ = nowMs + faults_.readyIntervalMs;
  lateReadyAtMs_ = -1;
  expected_ = 1;
}

void H476FirmwareReceiver::TakeData(const std::vector<std::uint8_t>& block, std::vector<SimOutput>& out,
                                    long long nowMs) {
  const std::uint8_t number = block[1];
  // Comparing in eight bits follows the wrap: with expected_ at 257 the last block taken was 256,
  // so its repeat carries number 0.
  if (number == static_cast<std::uint8_t>(expected_ - 1) && received_.blocks > 0) {  // a repeat
    ++received_.repeats;
    Send(out, {kAck});
    return;
  }
  if (number != static_cast<std::uint8_t>(expected_)) {  // a block lost on the way: give up
    Send(out, {kCan, kCan});
    StartOver(nowMs);
    return;
  }
  if (RefuseBlock(expected_)) {
    Send(out, {kNak});
    return;
  }
  if (faults_.cancelBlock == expected_) {
    faults_.cancelBlock = 0;
    Send(out, {kCan, kCan});
    StartOver(nowMs);
    return;
  }
  received_.bytes.insert(received_.bytes.end(), block.begin() + 3, block.end() - 2);
  ++received_.blocks;
  ++expected_;
  // The data is already stored, so when the sender repeats the block, the repeat branch above
  // acknowledges it without storing it twice.
  if (faults_.loseAckBlock == received_.blocks && !ackLost_) {
    ackLost_ = true;  // the ACK goes out and never arrives
  } else {
    Send(out, {kAck});
  }
  if (faults_.silentAfterBlock == received_.blocks) state_ = State::Silent;
}

std::vector<SimOutput> H476FirmwareReceiver::Tick(long long nowMs) {
  std::vector<SimOutput> out;
  if (state_ == State::WaitHeader && nowMs >= nextReadyMs_) {
    Send(out, {kReady});
    // Counted from this tick and not from the time due, so a late tick sends one 'C' and no burst:
    // with an interval of 500, due at 500 and ticked at 1700, the next is due at 2200.
    nextReadyMs_ = nowMs + faults_.readyIntervalMs;
  }
  if (lateReadyAtMs_ >= 0 && nowMs >= lateReadyAtMs_) {
    lateReadyAtMs_ = -1;
    if (state_ == State::WaitData) Send(out, {kReady});
  }
  // A sender that gave up: wait for a new upload.
  if ((state_ == State::WaitData || state_ == State::WaitEnd) && lateReadyAtMs_ < 0 &&
      nowMs - lastByteMs_ > faults_.idleRestartMs) {
    StartOver(nowMs);
  }
  return out;
}

}  // namespace sim
