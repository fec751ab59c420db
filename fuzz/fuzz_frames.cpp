// The link's receive path on outside bytes: the state machine over a raw
// stream, and the reply handling over well-formed frames of any content (so
// that list and block assembly is reached past the checksums).
//
// Input: byte 0 chooses the form (bit 0: 0 raw stream, 1 records) and, in
// bits 1-3, how many components are chosen; then
//   raw stream: the received bytes, fed in pieces of varying size;
//   records:    code (1), payload length (2, big-endian, at most 1024),
//               payload; each becomes a reply frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CnCommUartThread.h"

namespace {

class DropWindow : public plat::MessageWindow {
 public:
  bool PostWindowMessage(plat::WindowMessage m) override {
    // Whatever is handed over must be what its length says.
    if (!m.data.empty() && static_cast<std::size_t>(m.lParam) != m.data.size()) __builtin_trap();
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  DropWindow window;
  CCnCommUartThread link(&window);
  std::vector<std::uint16_t> chosen;
  for (int i = 0; i < ((data[0] >> 1) & 7); ++i) chosen.push_back(static_cast<std::uint16_t>(i * 3));
  link.SetChosen(chosen);

  g386::ReplyFrameParser parser;
  auto feed = [&](const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!parser.Feed(bytes[i])) continue;
      const int len = parser.FrameLength();
      if (len < 8 || len > g386::kMaxFrameBytes) __builtin_trap();
      link.DispatchReply(parser.Frame(), len);
    }
  };

  if ((data[0] & 1) == 0) {
    std::size_t pos = 1, piece = 1;
    while (pos < size) {
      const std::size_t n = piece < size - pos ? piece : size - pos;
      feed(data + pos, n);
      pos += n;
      piece = piece * 3 % 17 + 1;
    }
    return 0;
  }
  std::size_t pos = 1;
  while (pos + 3 <= size) {
    const std::uint8_t code = data[pos];
    std::size_t n = static_cast<std::size_t>(data[pos + 1] << 8 | data[pos + 2]) % 1025;
    pos += 3;
    if (n > size - pos) n = size - pos;
    const std::vector<std::uint8_t> frame = g386::BuildReplyFrame(code, data + pos, n);
    pos += n;
    feed(frame.data(), frame.size());
  }
  return 0;
}
