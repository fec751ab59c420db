/*
 * Derives the authentication block with a chained checksum; the overload with three fields only
 * lays them out as the 15 input bytes and calls the other.
 */
#include "HammerAuth.h"

#include <algorithm>

#include "bytes/Bytes.h"

namespace h476 {

AuthBlock MakeAuthBlock(std::span<const std::uint8_t, kAuthInputBytes> input) {
  AuthBlock block{};
  const std::uint16_t base = plat::Crc16Xmodem(plat::ByteSpan(input.data(), input.size()));
  for (std::uint8_t k = 0; k < 8; ++k) {
    // Going on from base equals a CRC over the input and k together; k = 3 fills bytes 6 and 7.
    const std::uint16_t v = plat::Crc16Xmodem(plat::ByteSpan(&k, 1), base);
    plat::StoreBe16(block, 2 * k, v);
  }
  return block;
}

AuthBlock MakeAuthBlock(std::span<const std::uint8_t, 9> number, std::span<const std::uint8_t, 4> hardware,
                        std::span<const std::uint8_t, 4> software) {
  std::array<std::uint8_t, kAuthInputBytes> input{};
  auto out = std::copy(number.begin(), number.end(), input.begin());
  out = std::copy(hardware.begin(), hardware.end(), out);
  std::copy(software.begin(), software.begin() + 2, out);
  return MakeAuthBlock(input);
}

}  // namespace h476
