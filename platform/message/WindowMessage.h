// A message posted to a window: its number, two parameters and the bytes it
// carries. Header only, no threads: code that only builds messages (the
// links' reply parsers) takes it without the message queues.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// `data` is handed over with the message: the receiver owns it from then on
// (the sender keeps no reference to it).
struct WindowMessage {
  unsigned message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::vector<std::uint8_t> data;
};

}  // namespace plat
