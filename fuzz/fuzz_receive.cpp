// Feeds arbitrary bytes to the receive framing in reads of the sizes that the
// first bytes choose. Every frame it gives holds exactly its announced length
// within the buffer and a name of alphabet characters only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "NameAlphabet.h"
#include "ReceiveFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t sizes[4] = {data[0] + 1u, data[1] * 8u + 1u, data[2] * 64u + 1u, data[3] + 1u};
  std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  CReceiveFramer framer;
  for (std::size_t k = 0; !rest.empty(); ++k) {
    const std::size_t n = std::min(rest.size(), sizes[k % 4]);
    for (const auto& e : framer.Append(rest.substr(0, n))) {
      if (e.kind != CReceiveFramer::Event::kFrame) continue;
      if (e.bytes.size() != e.length || e.length < CReceiveFramer::kMinLength ||
          e.length > CReceiveFramer::kBufferSize || e.name.empty())
        std::abort();
      for (char c : e.name)
        if (std::string_view(kNameAlphabet).find(c) == std::string_view::npos) std::abort();
    }
    if (framer.Pending() >= 0x1000000) std::abort();
    rest.remove_prefix(n);
  }
  return 0;
}
