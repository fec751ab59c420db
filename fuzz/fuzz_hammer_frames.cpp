// The H476 link's receive path on outside bytes: the frame parser over a raw
// stream in pieces of varying size (as Dunmere parses and as Pellisor does,
// stopping after a chunk's first frame), and the reply dispatch over
// well-formed frames of any content, so that the list assembly is reached
// past the sums.
//
// Input: byte 0 chooses the form (bit 0: 0 raw stream, 1 records) and the
// mode word (bit 1: 0 data, 1 firmware start); then
//   raw stream: the received bytes;
//   records:    command (1), sequence (1), data length (2, big-endian, at
//               most 1049), data; each becomes a reply frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "HammerReplies.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void Dispatch(h476::ReplyDispatcher& d, const h476::FrameHeader& f, int mode) {
  // A delivered frame always fits its record and carries at least one data byte.
  Check(f.length >= h476::kMinLength && f.length <= h476::kMaxLength);
  Check(f.dataCount == f.length - h476::kHeadBytes);
  const h476::Dispatched r = d.Dispatch(f, mode);
  for (const plat::WindowMessage& p : r.posts) {
    // Whatever is handed over is what its length says.
    if (p.message == h476::kMsgDeviceReply) Check(p.lParam + 1 == static_cast<std::intptr_t>(p.data.size()));
    else Check(p.lParam == static_cast<std::intptr_t>(p.data.size()));
    Check(p.data.size() <= 65535u * h476::kListEntryBytes + 2);
    if (p.message == h476::kMsgObjectList) {
      const auto entries = h476::ParseObjectList(p.data);
      Check(entries.size() * h476::kListEntryBytes + 2 <= p.data.size() || entries.empty());
      for (const auto& e : entries) Check(e.name.size() <= 6 && e.TimeText().size() >= 19);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int mode = (data[0] & 2) ? h476::kModeFirmwareStart : h476::kModeData;
  h476::ReplyDispatcher dispatcher;
  if ((data[0] & 1) == 0) {
    h476::FrameParser dunmere, pellisor(true);
    std::size_t pos = 1, piece = 1;
    while (pos < size) {
      const std::size_t n = piece < size - pos ? piece : size - pos;
      const std::span<const std::uint8_t> chunk(data + pos, n);
      dunmere.Feed(chunk, [&](const h476::FrameHeader& f) { Dispatch(dispatcher, f, mode); });
      Check(pellisor.Feed(chunk, [](const h476::FrameHeader&) {}) <= 1);
      pos += n;
      piece = piece * 7 % 1201 + 1;
    }
    return 0;
  }
  h476::FrameParser parser;
  std::size_t pos = 1;
  while (pos + 4 <= size) {
    const std::uint8_t command = data[pos], sequence = data[pos + 1];
    std::size_t n = static_cast<std::size_t>(data[pos + 2] << 8 | data[pos + 3]) % (h476::kMaxDataBytes + 1);
    pos += 4;
    if (n > size - pos) n = size - pos;
    if (n == 0) continue;
    const std::vector<std::uint8_t> frame = h476::BuildReplyFrame(command, sequence, {data + pos, n});
    pos += n;
    Check(parser.Feed(frame, [&](const h476::FrameHeader& f) { Dispatch(dispatcher, f, mode); }) == 1);
  }
  return 0;
}
