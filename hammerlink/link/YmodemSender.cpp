/*
 * Runs the sending half of a firmware upload as a state machine whose results are returned, not
 * carried out. Begin stores the image and waits for the receiver; Receive then turns incoming
 * bytes into blocks to queue, progress values and an ending. The newest block is also held in
 * awaited_, and the caller must report its departure through Writing, because an ACK or NAK counts
 * only after that. Tick has to be called regularly, or a silent receiver goes unnoticed.
 */
#include "YmodemSender.h"

#include <algorithm>

namespace h476 {

int FirmwareImage::BlockSize() const {
  // The limit is inclusive: 1024 bytes go out as eight blocks of 128, 1025 bytes as two blocks of
  // 1024.
  return bytes.size() <= static_cast<std::size_t>(kYmodemLargeBlock) ? kYmodemSmallBlock : kYmodemLargeBlock;
}

int FirmwareImage::BlockCount() const {
  const std::size_t size = static_cast<std::size_t>(BlockSize());
  // Rounds up, so a partial last block counts: (1025 + 1023) / 1024 = 2.
  return static_cast<int>((bytes.size() + size - 1) / size);
}

namespace {

std::vector<std::uint8_t> Block(std::uint8_t type, std::uint8_t number, std::span<const std::uint8_t> data,
                                std::size_t size) {
  std::vector<std::uint8_t> b;
  b.reserve(size + kYmodemBlockOverhead);
  b.push_back(type);
  b.push_back(number);
  b.push_back(static_cast<std::uint8_t>(0xFF - number));
  b.insert(b.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), size)));
  // Cuts or zero-fills to the full block length; the 3 stands for type, number and complement.
  b.resize(3 + size, 0x00);
  b.push_back(0x00);  // the check bytes: the receiver computes no CRC
  b.push_back(0x00);
  return b;
}

}  // namespace

std::vector<std::uint8_t> YmodemHeaderBlock(const FirmwareImage& image) {
  std::vector<std::uint8_t> info;
  // An empty name would put a 0 first in the data, just as in the closing block, so a space takes
  // its place.
  const std::string name = image.name.empty() ? std::string(" ") : image.name.substr(0, kYmodemNameBytes);
  info.insert(info.end(), name.begin(), name.end());
  info.push_back(0x00);
  const std::string length = std::to_string(image.bytes.size());
  info.insert(info.end(), length.begin(), length.end());
  return Block(kYmodemSoh, 0, info, kYmodemSmallBlock);
}

std::vector<std::uint8_t> YmodemDataBlock(const FirmwareImage& image, int index) {
  const std::size_t size = static_cast<std::size_t>(image.BlockSize());
  // Clamped to the image size so that the unsigned subtraction below cannot wrap for an index past
  // the end.
  const std::size_t from = std::min(image.bytes.size(), static_cast<std::size_t>(index) * size);
  const std::size_t n = std::min(size, image.bytes.size() - from);
  // The cast wraps the number: index 254 gives 255, index 255 gives 0.
  return Block(size == kYmodemSmallBlock ? kYmodemSoh : kYmodemStx, static_cast<std::uint8_t>(index + 1),
               std::span<const std::uint8_t>(image.bytes.data() + from, n), size);
}

std::vector<std::uint8_t> YmodemClosingBlock() { return Block(kYmodemSoh, 0, {}, kYmodemSmallBlock); }

bool YmodemSender::Begin(FirmwareImage image, std::int64_t nowMs) {
  if (image.bytes.empty() || image.bytes.size() > kMaxFirmwareBytes) return false;
  // A refused image returns before this point, leaving an upload already under way untouched.
  image_ = std::move(image);
  blockCount_ = image_.BlockCount();
  acknowledged_ = 0;
  state_ = kWaitHeaderReady;
  active_ = true;
  heard_ = false;
  lastHeardMs_ = nowMs;
  awaited_.clear();
  awaitedWritten_ = false;
  awaitedWrites_ = 0;
  return true;
}

void YmodemSender::Queue(std::vector<std::uint8_t> block, YmodemOutput& out) {
  // Copied before the move below, since a NAK needs the same bytes again.
  awaited_ = block;
  awaitedWritten_ = false;
  awaitedWrites_ = 0;
  out.blocks.push_back(std::move(block));
  out.writesSoFar = 0;
}

void YmodemSender::TakeNak(YmodemOutput& out) {
  if (awaited_.empty() || !awaitedWritten_) return;  // nothing written waits for it
  // The count survives a requeue: NAKs after writes 1 to 9 queue the block again, the one after
  // write 10 ends the upload.
  if (awaitedWrites_ >= kYmodemMaxSends) {
    Fail(YmodemFailure::Refused, out);
    return;
  }
  awaitedWritten_ = false;
  out.answered = true;
  out.blocks.push_back(awaited_);
  out.writesSoFar = awaitedWrites_;
}

bool YmodemSender::TakeAck() {
  if (!awaitedWritten_) return false;  // an answer to an earlier write
  // Clearing the flag lets one write be answered once; a second ACK finds it false.
  awaitedWritten_ = false;
  return true;
}

void YmodemSender::Writing(std::span<const std::uint8_t> block) {
  // Compares whole contents, so a block other than the awaited one does not count as its write.
  if (active_ && !awaited_.empty() && std::equal(block.begin(), block.end(), awaited_.begin(), awaited_.end())) {
    awaitedWritten_ = true;
    ++awaitedWrites_;
  }
}

void YmodemSender::Fail(YmodemFailure why, YmodemOutput& out) {
  active_ = false;
  out.failure = why;
}

YmodemOutput YmodemSender::Receive(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
  YmodemOutput out;
  for (const std::uint8_t b : bytes) {
    if (!active_) break;
    heard_ = true;
    // Any byte restarts the silence clock, even one the current state ignores.
    lastHeardMs_ = nowMs;
    if (b == kYmodemNak) {
      TakeNak(out);
      continue;
    }
    if (b == kYmodemCan) {
      Fail(YmodemFailure::Cancelled, out);
      break;
    }
    switch (state_) {
      case kWaitHeaderReady:
        if (b != kYmodemReady) break;
        // Stops at 3 and is not reset by Begin, so later uploads pass the test below on their
        // first 'C'.
        if (readyCount_ < kYmodemFirstStartReady) ++readyCount_;
        if (readyCount_ >= kYmodemFirstStartReady) {
          Queue(YmodemHeaderBlock(image_), out);
          state_ = kWaitHeaderAck;
        }
        break;
      case kWaitHeaderAck:
        // The byte is tested first because TakeAck uses up the written flag.
        if (b == kYmodemAck && TakeAck()) {
          out.answered = true;
          state_ = kWaitDataReady;
        }
        break;
      case kWaitDataReady:
        if (b != kYmodemReady) break;
        Queue(YmodemDataBlock(image_, 0), out);
        state_ = kWaitDataAck;
        break;
      case kWaitDataAck:
        if (b != kYmodemAck || !TakeAck()) break;
        out.answered = true;
        ++acknowledged_;
        out.progress.push_back(acknowledged_);
        if (acknowledged_ < blockCount_) {
          // The number of blocks taken is also the zero-based index of the next one.
          Queue(YmodemDataBlock(image_, acknowledged_), out);
        } else {
          Queue({kYmodemEot}, out);
          // With three blocks the values run 1, 2, 3, then 4 here and 5 from FinalProgress.
          out.progress.push_back(blockCount_ + 1);
          state_ = kWaitEotAck;
        }
        break;
      case kWaitEotAck:
        if (b == kYmodemAck && TakeAck()) {
          out.answered = true;
          // With nothing awaited, a late repeat of the EOT is not recorded by Writing and a NAK to
          // it is ignored.
          awaited_.clear();
          state_ = kWaitEndReady;
        }
        break;
      case kWaitEndReady:
        if (b != kYmodemReady) break;
        Queue(YmodemClosingBlock(), out);
        state_ = kWaitEndAck;
        break;
      case kWaitEndAck:
        if (b != kYmodemAck || !TakeAck()) break;
        out.answered = true;
        out.finished = true;
        out.progress.push_back(FinalProgress());
        active_ = false;
        break;
      default:
        break;
    }
  }
  return out;
}

YmodemOutput YmodemSender::Tick(std::int64_t nowMs) {
  YmodemOutput out;
  // Strictly greater: with a limit of 10000 ms, silence of exactly 10000 still passes. Our own
  // writes do not restart the clock.
  if (active_ && nowMs - lastHeardMs_ > silenceLimitMs_) Fail(YmodemFailure::NoAnswer, out);
  return out;
}

}  // namespace h476
