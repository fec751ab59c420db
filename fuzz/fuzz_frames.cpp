// The G386 receive state machine on outside bytes, fed directly (the link's
// threads around it have their own tests over a pseudo-terminal).
//
// Input: byte 0 chooses the form (bit 0: 0 raw stream, 1 records) and, in
// bits 1-3, how the bytes are cut into pieces; then
//   raw stream: the received bytes. Every frame the parser gives must be a
//               whole, well-formed reply frame.
//   records:    code (1), payload length (2, big-endian, at most 1024),
//               payload; each becomes a reply frame and the frames are sent
//               back to back. The parser must give exactly these frames.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "g386/G386Protocol.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A frame as the parser gives it: start bytes, LEN in range, 00 marker not
// required (the link drops other markers), the sum over LEN to the payload's
// end, the end byte.
void CheckFrame(const g386::ReplyFrameParser& parser) {
  const std::uint8_t* f = parser.Frame();
  const int length = parser.FrameLength();
  Check(length >= g386::kMinReplyLen + 6 && length <= g386::kMaxFrameBytes);
  const int len = g386::ReplyLen(f);
  Check(len >= g386::kMinReplyLen && len <= g386::kMaxReplyLen && len + 6 == length);
  Check(f[0] == g386::kFrameStart1 && f[1] == g386::kFrameStart2 && f[length - 1] == g386::kFrameEnd);
  std::uint8_t sum = 0;
  for (int i = 2; i < len + 4; ++i) sum = static_cast<std::uint8_t>(sum + f[i]);
  Check(sum == f[len + 4]);
  Check(g386::ReplyPayloadLength(f) == len - 2);
}

// Feeds `bytes` in pieces whose sizes follow `seed`; calls `onFrame` per frame.
template <typename OnFrame>
void FeedInPieces(g386::ReplyFrameParser& parser, const std::uint8_t* bytes, std::size_t size, unsigned seed,
                  OnFrame onFrame) {
  std::size_t pos = 0, piece = seed + 1;
  while (pos < size) {
    const std::size_t n = piece < size - pos ? piece : size - pos;
    for (std::size_t i = 0; i < n; ++i) {
      if (parser.Feed(bytes[pos + i])) onFrame();
      Check(parser.Pending() >= 0 && parser.Pending() < g386::kMaxFrameBytes);
    }
    pos += n;
    piece = piece * 7 % 1031 + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned seed = (data[0] >> 1) & 7;
  g386::ReplyFrameParser parser;

  if ((data[0] & 1) == 0) {
    FeedInPieces(parser, data + 1, size - 1, seed, [&] { CheckFrame(parser); });
    // Whatever came before, a reset parser takes the next frame whole.
    parser.Reset();
    const std::uint8_t status = 1;
    const std::vector<std::uint8_t> frame = g386::BuildReplyFrame(g386::kReplyStatus, &status, 1);
    int got = 0;
    FeedInPieces(parser, frame.data(), frame.size(), seed, [&] {
      ++got;
      Check(parser.FrameLength() == static_cast<int>(frame.size()));
      Check(std::memcmp(parser.Frame(), frame.data(), frame.size()) == 0);
    });
    Check(got == 1);
    return 0;
  }

  std::vector<std::uint8_t> stream;
  std::vector<std::vector<std::uint8_t>> sent;
  std::size_t pos = 1;
  while (pos + 3 <= size) {
    const std::uint8_t code = data[pos];
    std::size_t n = static_cast<std::size_t>(data[pos + 1] << 8 | data[pos + 2]) % (g386::kBlockBytes + 1);
    pos += 3;
    if (n > size - pos) n = size - pos;
    sent.push_back(g386::BuildReplyFrame(code, data + pos, n));
    stream.insert(stream.end(), sent.back().begin(), sent.back().end());
    pos += n;
  }
  std::size_t next = 0;
  FeedInPieces(parser, stream.data(), stream.size(), seed, [&] {
    CheckFrame(parser);
    Check(next < sent.size());
    const std::vector<std::uint8_t>& want = sent[next++];
    Check(parser.FrameLength() == static_cast<int>(want.size()));
    Check(std::memcmp(parser.Frame(), want.data(), want.size()) == 0);
  });
  Check(next == sent.size());
  Check(parser.Pending() == 0);
  return 0;
}
