// The firmware upload's YMODEM sender on arbitrary receiver bytes, with the
// blocks written, not written or written twice and the clock moving at any
// point, so that every state meets every byte.
//
// Input: bytes 0-1 the image size (1 to 4096, little-endian, modulo); then
// pairs of (action, byte): action bit 0 writes the blocks queued so far,
// bit 1 writes the last of them once more, bits 2-3 move the clock by
// 0, 1, 5 or 20 seconds, bit 4 hands the byte over together with the next
// pair's byte as one chunk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "YmodemSender.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t imageSize = (data[0] | data[1] << 8) % 4096 + 1;
  h476::FirmwareImage image{"fw.bin", std::vector<std::uint8_t>(imageSize, 0x5A)};
  h476::YmodemSender sender(10000);
  std::int64_t now = 0;
  Check(sender.Begin(image, now));
  const int blocks = sender.BlockCount();
  const std::size_t blockBytes = static_cast<std::size_t>(image.BlockSize()) + h476::kYmodemBlockOverhead;

  std::vector<std::vector<std::uint8_t>> queued;
  int lastProgress = 0;
  bool finished = false, failed = false;
  auto take = [&](const h476::YmodemOutput& out) {
    if (finished || failed) Check(out.blocks.empty() && out.progress.empty() && !out.finished);
    for (const auto& b : out.blocks) {
      Check(b.size() == 1 || b.size() == 133 || b.size() == blockBytes);
      if (b.size() == blockBytes && b.size() != 133) {
        // a data block carries the number of the block after the acknowledged ones
        Check(b[1] == static_cast<std::uint8_t>(sender.Acknowledged() + 1) || !out.progress.empty());
      }
      if (b.size() > 1) Check(static_cast<std::uint8_t>(b[1] + b[2]) == 0xFF);
      queued.push_back(b);
    }
    for (const int p : out.progress) {
      Check(p == lastProgress + 1 && p <= blocks + 2);
      lastProgress = p;
    }
    if (out.finished) {
      Check(lastProgress == blocks + 2 && sender.Acknowledged() == blocks && !sender.Active());
      finished = true;
    }
    if (out.failure != h476::YmodemFailure::None) {
      Check(!out.finished && !sender.Active());
      failed = true;
    }
    Check(sender.State() >= h476::YmodemSender::kWaitHeaderReady &&
          sender.State() <= h476::YmodemSender::kWaitEndAck);
    Check(sender.Acknowledged() <= blocks);
  };

  std::size_t i = 2;
  while (i + 1 < size) {
    const std::uint8_t action = data[i];
    std::vector<std::uint8_t> chunk{data[i + 1]};
    i += 2;
    if ((action & 0x10) && i + 1 < size) {
      chunk.push_back(data[i + 1]);
      i += 2;
    }
    if (action & 1) {
      for (const auto& b : queued) sender.Writing(b);
      if (!queued.empty()) {
        const std::vector<std::uint8_t> last = queued.back();
        queued.clear();
        queued.push_back(last);  // the one that may be repeated
      }
    }
    if ((action & 2) && !queued.empty()) sender.Writing(queued.back());
    static constexpr std::int64_t kSteps[] = {0, 1000, 5000, 20000};
    now += kSteps[(action >> 2) & 3];
    take(sender.Tick(now));
    take(sender.Receive(chunk, now));
  }
  // Success is claimed only with every block acknowledged.
  if (finished) Check(lastProgress == blocks + 2);
  return 0;
}
