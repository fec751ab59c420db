// One window message a link posts to its owner, as the links' pure reply
// dispatchers hand them over. Header only, no threads.
#pragma once
#include <cstdint>
#include <vector>

namespace instrument {

struct LinkPost {
  unsigned message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::vector<std::uint8_t> data;  // the owner's once posted
};

}  // namespace instrument
